// Values of the binary resource format: strings, names and tagged values.
// Every count read from the file is held against the bytes still left before
// anything is sized by it, and nesting stops at the shared recursion limit.

#include "core/config/project_settings.h"
#include "core/io/resource_format_binary.h"
#include "core/math/aabb.h"
#include "core/math/basis.h"
#include "core/math/color.h"
#include "core/math/plane.h"
#include "core/math/projection.h"
#include "core/math/quaternion.h"
#include "core/math/rect2.h"
#include "core/math/rect2i.h"
#include "core/math/transform_2d.h"
#include "core/math/transform_3d.h"
#include "core/math/vector2i.h"
#include "core/math/vector3i.h"
#include "core/math/vector4.h"
#include "core/math/vector4i.h"
#include "core/string/node_path.h"
#include "core/variant/array.h"
#include "core/variant/callable.h"
#include "core/variant/dictionary.h"
#include "core/variant/variant.h"

#include <bit>
#include <cstring>

namespace {

using BRF = BinaryResourceFormat;

// The fewest payload bytes a tag can have, in reals of p_real bytes; 0 for a
// tag the format does not define (see is_defined_tag).
uint64_t fixed_payload_size(uint32_t p_tag, uint64_t p_real) {
	switch (p_tag) {
		case BRF::TAG_NIL:
		case BRF::TAG_CALLABLE:
		case BRF::TAG_SIGNAL:
			return 0;
		case BRF::TAG_FLOAT:
			return p_real;
		case BRF::TAG_VECTOR2:
			return 2 * p_real;
		case BRF::TAG_VECTOR3:
			return 3 * p_real;
		case BRF::TAG_RECT2:
		case BRF::TAG_PLANE:
		case BRF::TAG_QUATERNION:
		case BRF::TAG_VECTOR4:
			return 4 * p_real;
		case BRF::TAG_AABB:
		case BRF::TAG_TRANSFORM2D:
			return 6 * p_real;
		case BRF::TAG_BASIS:
			return 9 * p_real;
		case BRF::TAG_TRANSFORM3D:
			return 12 * p_real;
		case BRF::TAG_PROJECTION:
			return 16 * p_real;
		case BRF::TAG_INT64:
		case BRF::TAG_DOUBLE:
		case BRF::TAG_VECTOR2I:
			return 8;
		case BRF::TAG_VECTOR3I:
			return 12;
		case BRF::TAG_COLOR:
		case BRF::TAG_RECT2I:
		case BRF::TAG_VECTOR4I:
			return 16;
		default:
			// Every other defined tag starts with one u32 (a value, a count
			// or a kind).
			return 4;
	}
}

bool is_defined_tag(uint32_t p_tag) {
	switch (p_tag) {
		case BRF::TAG_NIL:
		case BRF::TAG_BOOL:
		case BRF::TAG_INT:
		case BRF::TAG_FLOAT:
		case BRF::TAG_STRING:
		case BRF::TAG_VECTOR2:
		case BRF::TAG_RECT2:
		case BRF::TAG_VECTOR3:
		case BRF::TAG_PLANE:
		case BRF::TAG_QUATERNION:
		case BRF::TAG_AABB:
		case BRF::TAG_BASIS:
		case BRF::TAG_TRANSFORM3D:
		case BRF::TAG_TRANSFORM2D:
		case BRF::TAG_COLOR:
		case BRF::TAG_NODE_PATH:
		case BRF::TAG_RID:
		case BRF::TAG_OBJECT:
		case BRF::TAG_DICTIONARY:
		case BRF::TAG_ARRAY:
		case BRF::TAG_INT64:
		case BRF::TAG_DOUBLE:
		case BRF::TAG_CALLABLE:
		case BRF::TAG_SIGNAL:
		case BRF::TAG_STRING_NAME:
		case BRF::TAG_VECTOR2I:
		case BRF::TAG_RECT2I:
		case BRF::TAG_VECTOR3I:
		case BRF::TAG_VECTOR4:
		case BRF::TAG_VECTOR4I:
		case BRF::TAG_PROJECTION:
			return true;
		default:
			return p_tag >= BRF::TAG_PACKED_BYTE_ARRAY && p_tag <= BRF::TAG_PACKED_VECTOR4_ARRAY && p_tag != 38 && p_tag != 39;
	}
}

// Reads p_count elements of T: one block read when the file's byte order is
// the machine's and T's components are what the file stores, else element by
// element through p_read_one.
template <typename T, typename F>
Error read_packed(const Ref<FileAccess> &p_file, uint32_t p_count, bool p_block, Vector<T> &r_array, F p_read_one) {
	if (r_array.resize(p_count) != OK) {
		return ERR_OUT_OF_MEMORY;
	}
	T *w = r_array.ptrw();
	if (p_block && !p_file->is_big_endian() && std::endian::native == std::endian::little) {
		const uint64_t bytes = uint64_t(p_count) * sizeof(T);
		if (p_file->get_buffer(reinterpret_cast<uint8_t *>(w), bytes) != bytes) {
			return ERR_FILE_CORRUPT;
		}
		return OK;
	}
	for (uint32_t i = 0; i < p_count; i++) {
		p_read_one(w[i]);
	}
	return OK;
}

} // namespace

uint64_t BinaryResourceReader::_bytes_left() const {
	const uint64_t position = file->get_position();
	const uint64_t length = file->get_length();
	return position < length ? length - position : 0;
}

bool BinaryResourceReader::_fits(uint64_t p_count, uint64_t p_size) const {
	return p_size == 0 || p_count <= _bytes_left() / p_size;
}

Error BinaryResourceReader::_read_text(uint32_t p_length, String &r_string) {
	ERR_FAIL_COND_V_MSG(!_fits(p_length, 1), ERR_FILE_CORRUPT, "String length is larger than the data left in the file.");
	scratch.resize(p_length + 1);
	if (file->get_buffer(reinterpret_cast<uint8_t *>(scratch.ptr()), p_length) != p_length) {
		return ERR_FILE_CORRUPT;
	}
	scratch[p_length] = 0;
	r_string = String::from_utf8(scratch.ptr(), int(strnlen(scratch.ptr(), p_length)));
	return OK;
}

Error BinaryResourceReader::read_string(String &r_string) {
	const uint32_t length = file->get_32();
	if (length == 0) {
		r_string = String();
		return OK;
	}
	// Bit 31 marks inline names only; in a plain string it is corruption.
	ERR_FAIL_COND_V_MSG(length & 0x80000000, ERR_FILE_CORRUPT, "String length is larger than the data left in the file.");
	return _read_text(length, r_string);
}

Error BinaryResourceReader::read_name(StringName &r_name) {
	const uint32_t word = file->get_32();
	if (word & 0x80000000) {
		String text;
		const Error err = _read_text(word & 0x7FFFFFFF, text);
		if (err != OK) {
			return err;
		}
		r_name = StringName(text);
		return OK;
	}
	ERR_FAIL_INDEX_V_MSG(int64_t(word), string_table.size(), ERR_FILE_CORRUPT, "Name index outside the string table.");
	r_name = string_table[word];
	return OK;
}

void BinaryResourceReader::_read_reals(real_t *r_values, int p_count) {
	for (int i = 0; i < p_count; i++) {
		r_values[i] = file->get_real();
	}
}

String BinaryResourceReader::_resolve_relative(const String &p_path) const {
	if (p_path.find("://") != -1 || !p_path.is_relative_path()) {
		return p_path;
	}
	const String joined = base_path.get_base_dir().path_join(p_path);
	const ProjectSettings *settings = ProjectSettings::get_singleton();
	return settings ? settings->localize_path(joined) : joined.simplify_path();
}

Error BinaryResourceReader::_parse_object(Variant &r_value) {
	const uint32_t kind = file->get_32();
	switch (kind) {
		case BRF::OBJ_EMPTY: {
			r_value = Variant();
		} break;
		case BRF::OBJ_EXTERNAL_PATH: {
			String ext_type;
			String path;
			Error err = read_string(ext_type);
			if (err == OK) {
				err = read_string(path);
			}
			if (err != OK) {
				return err;
			}
			path = _resolve_relative(path);
			if (const String *remapped = remaps.getptr(path)) {
				path = *remapped;
			}
			r_value = Variant();
			if (!start_dependency_loads) {
				break;
			}
			Ref<Resource> res = ResourceLoader::load(path, ext_type, dependency_cache_mode);
			if (res.is_null()) {
				WARN_PRINT(vformat("Couldn't load resource: %s.", path));
			} else {
				r_value = res;
			}
		} break;
		case BRF::OBJ_INTERNAL: {
			const uint32_t number = file->get_32();
			String path;
			if (named_ids) {
				ERR_FAIL_INDEX_V(int64_t(number), internal.size(), ERR_PARSE_ERROR);
				path = internal[number].path;
			} else {
				path = base_path + "::" + String::num_int64(number);
			}
			r_value = Variant();
			if (const Ref<Resource> *cached = internal_cache.getptr(path)) {
				r_value = *cached;
			} else {
				WARN_PRINT(vformat("Couldn't load resource (no cache): %s.", path));
			}
		} break;
		case BRF::OBJ_EXTERNAL_INDEX: {
			const uint32_t index = file->get_32();
			r_value = Variant();
			if (index >= uint32_t(external.size())) {
				WARN_PRINT("Broken external resource! (index out of size)");
				break;
			}
			const Ref<ResourceLoader::LoadToken> token = external[index].load_token;
			if (token.is_null()) {
				break;
			}
			Error err = OK;
			Ref<Resource> res = ResourceLoader::_finish_load(token, &err);
			if (res.is_valid()) {
				r_value = res;
			} else if (!ResourceLoader::is_shutting_down() && ResourceLoader::get_abort_on_missing_resources()) {
				error = ERR_FILE_MISSING_DEPENDENCIES;
				ERR_FAIL_V_MSG(ERR_FILE_MISSING_DEPENDENCIES, vformat("Can't load dependency: '%s'.", external[index].path));
			}
		} break;
		default:
			ERR_FAIL_V(ERR_FILE_CORRUPT);
	}
	return OK;
}

Error BinaryResourceReader::_parse_container(uint32_t p_tag, Variant &r_value, int p_depth) {
	// Bit 31 of the count is not part of it.
	const uint32_t count = file->get_32() & 0x7FFFFFFF;
	if (p_tag == BRF::TAG_DICTIONARY) {
		// Every entry holds at least a key tag and a value tag.
		ERR_FAIL_COND_V_MSG(!_fits(count, 8), ERR_FILE_CORRUPT, "Dictionary size is larger than the data left in the file.");
		Dictionary d;
		for (uint32_t i = 0; i < count; i++) {
			Variant key;
			Variant value;
			Error err = parse_variant(key, p_depth + 1);
			ERR_FAIL_COND_V_MSG(err != OK, ERR_FILE_CORRUPT, "Error when trying to parse Variant.");
			err = parse_variant(value, p_depth + 1);
			ERR_FAIL_COND_V_MSG(err != OK, ERR_FILE_CORRUPT, "Error when trying to parse Variant.");
			d[key] = value;
		}
		r_value = d;
		return OK;
	}
	ERR_FAIL_COND_V_MSG(!_fits(count, 4), ERR_FILE_CORRUPT, "Array size is larger than the data left in the file.");
	Array a;
	if (a.resize(int(count)) != OK) {
		return ERR_OUT_OF_MEMORY;
	}
	for (uint32_t i = 0; i < count; i++) {
		Variant element;
		const Error err = parse_variant(element, p_depth + 1);
		ERR_FAIL_COND_V_MSG(err != OK, ERR_FILE_CORRUPT, "Error when trying to parse Variant.");
		a[int(i)] = element;
	}
	r_value = a;
	return OK;
}

Error BinaryResourceReader::_parse_packed(uint32_t p_tag, Variant &r_value) {
	const uint32_t count = file->get_32();
	const bool reals_are_float = !file->get_reals_are_double() && sizeof(real_t) == 4;
	const uint64_t real_size = file->get_reals_are_double() ? 8 : 4;
	uint64_t element_size = 4;
	switch (p_tag) {
		case BRF::TAG_PACKED_BYTE_ARRAY:
			element_size = 1;
			break;
		case BRF::TAG_PACKED_INT64_ARRAY:
		case BRF::TAG_PACKED_FLOAT64_ARRAY:
			element_size = 8;
			break;
		case BRF::TAG_PACKED_VECTOR2_ARRAY:
			element_size = 2 * real_size;
			break;
		case BRF::TAG_PACKED_VECTOR3_ARRAY:
			element_size = 3 * real_size;
			break;
		case BRF::TAG_PACKED_VECTOR4_ARRAY:
			element_size = 4 * real_size;
			break;
		case BRF::TAG_PACKED_COLOR_ARRAY:
			element_size = 16;
			break;
		default:
			break; // int32, float32 and strings (each at least its count).
	}
	ERR_FAIL_COND_V_MSG(!_fits(count, element_size), ERR_FILE_CORRUPT, "Array size is larger than the data left in the file.");

	Error err = OK;
	switch (p_tag) {
		case BRF::TAG_PACKED_BYTE_ARRAY: {
			PackedByteArray array;
			err = read_packed(file, count, true, array, [&](uint8_t &r_v) { r_v = file->get_8(); });
			// Zero bytes pad the data up to a multiple of 4.
			if (err == OK && count % 4 != 0) {
				file->seek(file->get_position() + 4 - count % 4);
			}
			r_value = array;
		} break;
		case BRF::TAG_PACKED_INT32_ARRAY: {
			PackedInt32Array array;
			err = read_packed(file, count, true, array, [&](int32_t &r_v) { r_v = int32_t(file->get_32()); });
			r_value = array;
		} break;
		case BRF::TAG_PACKED_INT64_ARRAY: {
			PackedInt64Array array;
			err = read_packed(file, count, true, array, [&](int64_t &r_v) { r_v = int64_t(file->get_64()); });
			r_value = array;
		} break;
		case BRF::TAG_PACKED_FLOAT32_ARRAY: {
			PackedFloat32Array array;
			err = read_packed(file, count, true, array, [&](float &r_v) { r_v = file->get_float(); });
			r_value = array;
		} break;
		case BRF::TAG_PACKED_FLOAT64_ARRAY: {
			PackedFloat64Array array;
			err = read_packed(file, count, true, array, [&](double &r_v) { r_v = file->get_double(); });
			r_value = array;
		} break;
		case BRF::TAG_PACKED_STRING_ARRAY: {
			PackedStringArray array;
			if (array.resize(count) != OK) {
				return ERR_OUT_OF_MEMORY;
			}
			String *w = array.ptrw();
			for (uint32_t i = 0; i < count && err == OK; i++) {
				err = read_string(w[i]);
			}
			r_value = array;
		} break;
		case BRF::TAG_PACKED_VECTOR2_ARRAY: {
			PackedVector2Array array;
			err = read_packed(file, count, reals_are_float, array, [&](Vector2 &r_v) { _read_reals(r_v.coord, 2); });
			r_value = array;
		} break;
		case BRF::TAG_PACKED_VECTOR3_ARRAY: {
			PackedVector3Array array;
			err = read_packed(file, count, reals_are_float, array, [&](Vector3 &r_v) { _read_reals(r_v.coord, 3); });
			r_value = array;
		} break;
		case BRF::TAG_PACKED_VECTOR4_ARRAY: {
			PackedVector4Array array;
			err = read_packed(file, count, reals_are_float, array, [&](Vector4 &r_v) { _read_reals(r_v.coord, 4); });
			r_value = array;
		} break;
		case BRF::TAG_PACKED_COLOR_ARRAY: {
			PackedColorArray array;
			err = read_packed(file, count, true, array, [&](Color &r_v) {
				r_v.r = file->get_float();
				r_v.g = file->get_float();
				r_v.b = file->get_float();
				r_v.a = file->get_float();
			});
			r_value = array;
		} break;
		default:
			ERR_FAIL_V(ERR_FILE_CORRUPT);
	}
	return err;
}

Error BinaryResourceReader::parse_variant(Variant &r_value, int p_depth) {
	ERR_FAIL_COND_V_MSG(p_depth > Variant::MAX_RECURSION_DEPTH, ERR_FILE_CORRUPT, "Variant is too deep. Bailing.");
	ERR_FAIL_COND_V_MSG(!_fits(1, 4), ERR_FILE_CORRUPT, "Value past the end of the data.");
	const uint32_t tag = file->get_32();
	if (!is_defined_tag(tag)) {
		ERR_FAIL_V(ERR_FILE_CORRUPT);
	}
	const uint64_t real_size = file->get_reals_are_double() ? 8 : 4;
	ERR_FAIL_COND_V_MSG(!_fits(1, fixed_payload_size(tag, real_size)), ERR_FILE_CORRUPT, "Value past the end of the data.");

	real_t r[16];
	switch (tag) {
		case BRF::TAG_NIL:
			r_value = Variant();
			break;
		case BRF::TAG_BOOL:
			r_value = file->get_32() != 0;
			break;
		case BRF::TAG_INT:
			r_value = int64_t(int32_t(file->get_32()));
			break;
		case BRF::TAG_FLOAT:
			r_value = double(float(file->get_real()));
			break;
		case BRF::TAG_INT64:
			r_value = int64_t(file->get_64());
			break;
		case BRF::TAG_DOUBLE:
			r_value = file->get_double();
			break;
		case BRF::TAG_STRING:
		case BRF::TAG_STRING_NAME: {
			String text;
			const Error err = read_string(text);
			if (err != OK) {
				return err;
			}
			if (tag == BRF::TAG_STRING) {
				r_value = text;
			} else {
				r_value = StringName(text);
			}
		} break;
		case BRF::TAG_VECTOR2:
			_read_reals(r, 2);
			r_value = Vector2(r[0], r[1]);
			break;
		case BRF::TAG_RECT2:
			_read_reals(r, 4);
			r_value = Rect2(r[0], r[1], r[2], r[3]);
			break;
		case BRF::TAG_VECTOR3:
			_read_reals(r, 3);
			r_value = Vector3(r[0], r[1], r[2]);
			break;
		case BRF::TAG_VECTOR4:
			_read_reals(r, 4);
			r_value = Vector4(r[0], r[1], r[2], r[3]);
			break;
		case BRF::TAG_PLANE:
			_read_reals(r, 4);
			r_value = Plane(r[0], r[1], r[2], r[3]);
			break;
		case BRF::TAG_QUATERNION:
			_read_reals(r, 4);
			r_value = Quaternion(r[0], r[1], r[2], r[3]);
			break;
		case BRF::TAG_AABB:
			_read_reals(r, 6);
			r_value = AABB(Vector3(r[0], r[1], r[2]), Vector3(r[3], r[4], r[5]));
			break;
		case BRF::TAG_BASIS:
			_read_reals(r, 9);
			r_value = Basis(r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7], r[8]);
			break;
		case BRF::TAG_TRANSFORM3D:
			_read_reals(r, 12);
			r_value = Transform3D(Basis(r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7], r[8]), Vector3(r[9], r[10], r[11]));
			break;
		case BRF::TAG_TRANSFORM2D:
			_read_reals(r, 6);
			r_value = Transform2D(r[0], r[1], r[2], r[3], r[4], r[5]);
			break;
		case BRF::TAG_PROJECTION:
			_read_reals(r, 16);
			r_value = Projection(Vector4(r[0], r[1], r[2], r[3]), Vector4(r[4], r[5], r[6], r[7]), Vector4(r[8], r[9], r[10], r[11]), Vector4(r[12], r[13], r[14], r[15]));
			break;
		case BRF::TAG_COLOR: {
			Color c;
			c.r = file->get_float();
			c.g = file->get_float();
			c.b = file->get_float();
			c.a = file->get_float();
			r_value = c;
		} break;
		case BRF::TAG_VECTOR2I: {
			const int32_t x = int32_t(file->get_32());
			r_value = Vector2i(x, int32_t(file->get_32()));
		} break;
		case BRF::TAG_RECT2I: {
			int32_t v[4];
			for (int32_t &e : v) {
				e = int32_t(file->get_32());
			}
			r_value = Rect2i(v[0], v[1], v[2], v[3]);
		} break;
		case BRF::TAG_VECTOR3I: {
			int32_t v[3];
			for (int32_t &e : v) {
				e = int32_t(file->get_32());
			}
			r_value = Vector3i(v[0], v[1], v[2]);
		} break;
		case BRF::TAG_VECTOR4I: {
			int32_t v[4];
			for (int32_t &e : v) {
				e = int32_t(file->get_32());
			}
			r_value = Vector4i(v[0], v[1], v[2], v[3]);
		} break;
		case BRF::TAG_NODE_PATH: {
			const uint32_t name_count = file->get_16();
			const uint32_t word = file->get_16();
			uint32_t subname_count = word & 0x7FFF;
			const bool absolute = word & 0x8000;
			// Files before version 3 count one subname less than they hold.
			if (format_version < 3) {
				subname_count++;
			}
			ERR_FAIL_COND_V_MSG(!_fits(name_count + subname_count, 4), ERR_FILE_CORRUPT, "Node path is larger than the data left in the file.");
			Vector<StringName> names;
			Vector<StringName> subnames;
			for (uint32_t i = 0; i < name_count + subname_count; i++) {
				StringName name;
				const Error err = read_name(name);
				if (err != OK) {
					return err;
				}
				(i < name_count ? names : subnames).push_back(name);
			}
			r_value = NodePath(names, subnames, absolute);
		} break;
		case BRF::TAG_RID:
			r_value = int64_t(file->get_32());
			break;
		case BRF::TAG_OBJECT:
			return _parse_object(r_value);
		case BRF::TAG_CALLABLE:
			r_value = Callable();
			break;
		case BRF::TAG_SIGNAL:
			r_value = Signal();
			break;
		case BRF::TAG_DICTIONARY:
		case BRF::TAG_ARRAY:
			return _parse_container(tag, r_value, p_depth);
		default:
			return _parse_packed(tag, r_value);
	}
	return OK;
}
