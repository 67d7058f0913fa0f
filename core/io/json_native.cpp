// JSON::from_native and JSON::to_native: any value to a value built only
// from JSON-compatible types (null, bools, prefixed texts, arrays, and
// dictionaries with a "type" and "args"), and back.

#include "core/io/json.h"

#include "core/io/resource_loader.h"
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
#include "core/math/vector2.h"
#include "core/math/vector2i.h"
#include "core/math/vector3.h"
#include "core/math/vector3i.h"
#include "core/math/vector4.h"
#include "core/math/vector4i.h"
#include "core/object/class_db.h"
#include "core/object/script_language.h"
#include "core/reporting/error_macros.h"
#include "core/variant/container_type_validate.h"

#include <cmath>

namespace {

const char *const TYPE_KEY = "type";
const char *const ARGS_KEY = "args";

// {"type": the type's name, "args": the numbers}.
Dictionary typed_args(Variant::Type p_type, const Array &p_args) {
	Dictionary result;
	result[TYPE_KEY] = Variant::get_type_name(p_type);
	result[ARGS_KEY] = p_args;
	return result;
}

// Every component of a math value, in the written order, as floats for the
// real types and ints for the integer ones.
Array math_args(const Variant &p_value) {
	Array args;
	auto add = [&args](double p_component) { args.push_back(p_component); };
	auto add_int = [&args](int64_t p_component) { args.push_back(p_component); };
	switch (p_value.get_type()) {
		case Variant::VECTOR2: {
			const Vector2 v = p_value;
			add(v.x), add(v.y);
		} break;
		case Variant::VECTOR2I: {
			const Vector2i v = p_value;
			add_int(v.x), add_int(v.y);
		} break;
		case Variant::RECT2: {
			const Rect2 r = p_value;
			add(r.position.x), add(r.position.y), add(r.size.x), add(r.size.y);
		} break;
		case Variant::RECT2I: {
			const Rect2i r = p_value;
			add_int(r.position.x), add_int(r.position.y), add_int(r.size.x), add_int(r.size.y);
		} break;
		case Variant::VECTOR3: {
			const Vector3 v = p_value;
			add(v.x), add(v.y), add(v.z);
		} break;
		case Variant::VECTOR3I: {
			const Vector3i v = p_value;
			add_int(v.x), add_int(v.y), add_int(v.z);
		} break;
		case Variant::TRANSFORM2D: {
			const Transform2D t = p_value;
			for (int c = 0; c < 3; c++) {
				add(t.columns[c].x), add(t.columns[c].y);
			}
		} break;
		case Variant::VECTOR4: {
			const Vector4 v = p_value;
			add(v.x), add(v.y), add(v.z), add(v.w);
		} break;
		case Variant::VECTOR4I: {
			const Vector4i v = p_value;
			add_int(v.x), add_int(v.y), add_int(v.z), add_int(v.w);
		} break;
		case Variant::PLANE: {
			const Plane p = p_value;
			add(p.normal.x), add(p.normal.y), add(p.normal.z), add(p.d);
		} break;
		case Variant::QUATERNION: {
			const Quaternion q = p_value;
			add(q.x), add(q.y), add(q.z), add(q.w);
		} break;
		case Variant::AABB: {
			const ::AABB box = p_value;
			add(box.position.x), add(box.position.y), add(box.position.z), add(box.size.x), add(box.size.y), add(box.size.z);
		} break;
		case Variant::BASIS:
		case Variant::TRANSFORM3D: {
			// Column by column: row r of column c at index 3c + r.
			const bool is_basis = p_value.get_type() == Variant::BASIS;
			const Transform3D t = is_basis ? Transform3D(Basis(p_value), Vector3()) : Transform3D(p_value);
			for (int c = 0; c < 3; c++) {
				for (int r = 0; r < 3; r++) {
					add(t.basis.rows[r][c]);
				}
			}
			if (!is_basis) {
				add(t.origin.x), add(t.origin.y), add(t.origin.z);
			}
		} break;
		case Variant::PROJECTION: {
			const Projection p = p_value;
			for (int c = 0; c < 4; c++) {
				add(p.columns[c].x), add(p.columns[c].y), add(p.columns[c].z), add(p.columns[c].w);
			}
		} break;
		case Variant::COLOR: {
			const Color color = p_value;
			add(color.r), add(color.g), add(color.b), add(color.a);
		} break;
		default:
			break;
	}
	return args;
}

// The elements of a packed array, vectors and colours flattened into their
// components; bytes and integers as ints, floats as floats, texts as texts.
Array packed_args(const Variant &p_value) {
	Array args;
	const Array elements = p_value;
	for (int i = 0; i < elements.size(); i++) {
		const Variant &element = elements[i];
		const Variant::Type type = element.get_type();
		if (type == Variant::VECTOR2 || type == Variant::VECTOR3 || type == Variant::VECTOR4 || type == Variant::COLOR) {
			args.append_array(math_args(element));
		} else {
			args.push_back(element);
		}
	}
	return args;
}

// Writes the element type of a typed container under p_key; false when it
// cannot be written.
bool encode_container_type(Dictionary &r_result, const char *p_key, const ContainerTypeValidate &p_type, bool p_full_objects) {
	if (p_type.type == Variant::NIL) {
		return true;
	}
	const Ref<Script> script = p_type.script;
	if (script.is_valid()) {
		ERR_FAIL_COND_V(!p_full_objects, false);
		const String path = script->get_path();
		ERR_FAIL_COND_V_MSG(path.is_empty() || !path.begins_with("res://"), false, "Failed to encode a path to a custom script for a container type.");
		r_result[p_key] = path;
		return true;
	}
	if (p_type.class_name != StringName()) {
		ERR_FAIL_COND_V(!p_full_objects, false);
		r_result[p_key] = String(p_type.class_name);
		return true;
	}
	r_result[p_key] = Variant::get_type_name(p_type.type);
	return true;
}

Variant from_native(const Variant &p_value, bool p_full_objects, int p_depth);

Variant object_from_native(const Variant &p_value, bool p_full_objects, int p_depth) {
	ERR_FAIL_COND_V(!p_full_objects, Variant());
	ERR_FAIL_COND_V_MSG(p_depth > Variant::MAX_RECURSION_DEPTH, Variant(), "Variant is too deep. Bailing.");
	Object *obj = p_value.get_validated_object();
	if (obj == nullptr) {
		return Variant();
	}
	ERR_FAIL_COND_V(!ClassDB::can_instantiate(obj->get_class()), Variant());
	List<PropertyInfo> properties;
	obj->get_property_list(&properties);
	Array props;
	for (const PropertyInfo &property : properties) {
		if (!(property.usage & PROPERTY_USAGE_STORAGE)) {
			continue;
		}
		Variant value;
		if (property.name == "script") {
			const Ref<Script> script = obj->get_script();
			if (script.is_valid()) {
				const String path = script->get_path();
				ERR_FAIL_COND_V_MSG(path.is_empty() || !path.begins_with("res://"), Variant(), "Failed to encode a path to a custom script.");
				value = path;
			}
		} else {
			value = obj->get(property.name);
		}
		props.push_back(String(property.name));
		props.push_back(from_native(value, true, p_depth + 1));
	}
	Dictionary result;
	result[TYPE_KEY] = String(obj->get_class());
	result["props"] = props;
	return result;
}

Variant from_native(const Variant &p_value, bool p_full_objects, int p_depth) {
	const Variant::Type type = p_value.get_type();
	switch (type) {
		case Variant::NIL:
		case Variant::BOOL:
			return p_value;
		case Variant::INT:
			return "i:" + p_value.stringify();
		case Variant::FLOAT:
			return "f:" + p_value.stringify();
		case Variant::STRING:
			return "s:" + p_value.stringify();
		case Variant::STRING_NAME:
			return "sn:" + p_value.stringify();
		case Variant::NODE_PATH:
			return "np:" + p_value.stringify();
		case Variant::RID:
		case Variant::CALLABLE:
		case Variant::SIGNAL: {
			Dictionary result;
			result[TYPE_KEY] = Variant::get_type_name(type);
			return result;
		}
		case Variant::OBJECT:
			return object_from_native(p_value, p_full_objects, p_depth);
		case Variant::DICTIONARY: {
			const Dictionary dictionary = p_value;
			Dictionary result;
			result[TYPE_KEY] = Variant::get_type_name(type);
			if (!encode_container_type(result, "key_type", dictionary.get_key_typing(), p_full_objects) || !encode_container_type(result, "value_type", dictionary.get_value_typing(), p_full_objects)) {
				return Variant();
			}
			Array args;
			result[ARGS_KEY] = args;
			ERR_FAIL_COND_V_MSG(p_depth > Variant::MAX_RECURSION_DEPTH, result, "Variant is too deep. Bailing.");
			for (const Variant *key = dictionary.next(nullptr); key; key = dictionary.next(key)) {
				args.push_back(from_native(*key, p_full_objects, p_depth + 1));
				args.push_back(from_native(dictionary[*key], p_full_objects, p_depth + 1));
			}
			return result;
		}
		case Variant::ARRAY: {
			const Array array = p_value;
			Array args;
			Variant result = args;
			if (array.is_typed()) {
				Dictionary typed;
				typed[TYPE_KEY] = Variant::get_type_name(type);
				if (!encode_container_type(typed, "elem_type", array.get_typing(), p_full_objects)) {
					return Variant();
				}
				typed[ARGS_KEY] = args;
				result = typed;
			}
			ERR_FAIL_COND_V_MSG(p_depth > Variant::MAX_RECURSION_DEPTH, result, "Variant is too deep. Bailing.");
			for (int i = 0; i < array.size(); i++) {
				args.push_back(from_native(array[i], p_full_objects, p_depth + 1));
			}
			return result;
		}
		default:
			break;
	}
	if (type >= Variant::PACKED_BYTE_ARRAY && type < Variant::VARIANT_MAX) {
		return typed_args(type, packed_args(p_value));
	}
	if (type > Variant::STRING && type < Variant::COLOR + 1) {
		return typed_args(type, math_args(p_value));
	}
	ERR_FAIL_V_MSG(Variant(), vformat("Unhandled Variant type \"%s\".", Variant::get_type_name(type)));
}

// ---------------------------------------------------------------------------
// Back to engine values

Variant to_native(const Variant &p_json, bool p_allow_objects, int p_depth);

// The number of components a math type is written with (0 for others).
int math_arg_count(Variant::Type p_type) {
	Variant value;
	Callable::CallError error;
	Variant::construct(p_type, value, nullptr, 0, error);
	return int(math_args(value).size());
}

// A math value from its written components (checked for count already).
Variant math_from_args(Variant::Type p_type, const Array &p_args) {
	auto f = [&p_args](int p_index) { return real_t(double(p_args[p_index])); };
	auto i = [&p_args](int p_index) { return int32_t(int64_t(p_args[p_index])); };
	switch (p_type) {
		case Variant::VECTOR2:
			return Vector2(f(0), f(1));
		case Variant::VECTOR2I:
			return Vector2i(i(0), i(1));
		case Variant::RECT2:
			return Rect2(f(0), f(1), f(2), f(3));
		case Variant::RECT2I:
			return Rect2i(i(0), i(1), i(2), i(3));
		case Variant::VECTOR3:
			return Vector3(f(0), f(1), f(2));
		case Variant::VECTOR3I:
			return Vector3i(i(0), i(1), i(2));
		case Variant::TRANSFORM2D:
			return Transform2D(Vector2(f(0), f(1)), Vector2(f(2), f(3)), Vector2(f(4), f(5)));
		case Variant::VECTOR4:
			return Vector4(f(0), f(1), f(2), f(3));
		case Variant::VECTOR4I:
			return Vector4i(i(0), i(1), i(2), i(3));
		case Variant::PLANE:
			return Plane(Vector3(f(0), f(1), f(2)), f(3));
		case Variant::QUATERNION:
			return Quaternion(f(0), f(1), f(2), f(3));
		case Variant::AABB:
			return ::AABB(Vector3(f(0), f(1), f(2)), Vector3(f(3), f(4), f(5)));
		case Variant::BASIS:
		case Variant::TRANSFORM3D: {
			Transform3D t;
			for (int c = 0; c < 3; c++) {
				for (int r = 0; r < 3; r++) {
					t.basis.rows[r][c] = f(3 * c + r);
				}
			}
			if (p_type == Variant::BASIS) {
				return t.basis;
			}
			t.origin = Vector3(f(9), f(10), f(11));
			return t;
		}
		case Variant::PROJECTION: {
			Projection p;
			for (int c = 0; c < 4; c++) {
				p.columns[c] = Vector4(f(4 * c), f(4 * c + 1), f(4 * c + 2), f(4 * c + 3));
			}
			return p;
		}
		case Variant::COLOR:
			return Color(f(0), f(1), f(2), f(3));
		default:
			return Variant();
	}
}

// The math type of a packed array's elements when they are vectors or
// colours, else NIL.
Variant::Type packed_math_element(Variant::Type p_type) {
	static const Variant::Type pairs[][2] = {
		{ Variant::PACKED_VECTOR2_ARRAY, Variant::VECTOR2 },
		{ Variant::PACKED_VECTOR3_ARRAY, Variant::VECTOR3 },
		{ Variant::PACKED_VECTOR4_ARRAY, Variant::VECTOR4 },
		{ Variant::PACKED_COLOR_ARRAY, Variant::COLOR },
	};
	for (const Variant::Type *pair : pairs) {
		if (pair[0] == p_type) {
			return pair[1];
		}
	}
	return Variant::NIL;
}

// A packed array from its written elements; vectors and colours take their
// components in groups (the count was checked already).
Variant packed_from_args(Variant::Type p_type, const Array &p_args) {
	const Variant::Type math = packed_math_element(p_type);
	const int group = math == Variant::NIL ? 1 : math_arg_count(math);
	Array elements;
	for (int at = 0; at + group <= p_args.size(); at += group) {
		elements.push_back(group == 1 ? p_args[at] : math_from_args(math, p_args.slice(at, at + group)));
	}
	const Variant elements_value = elements;
	const Variant *argument = &elements_value;
	Variant result;
	Callable::CallError error;
	Variant::construct(p_type, result, &argument, 1, error);
	return result;
}

// Reports a failed count check the way a condition check reads.
void report_condition(const String &p_condition) {
	ERR_PRINT(vformat("Condition \"%s\" is true. Returning: Variant()", p_condition));
}

// Reads an element type written by encode_container_type.
bool decode_container_type(const Variant &p_text, bool p_allow_objects, ContainerType &r_type) {
	const String text = p_text;
	const Variant::Type builtin = Variant::get_type_by_name(text);
	if (builtin != Variant::VARIANT_MAX && builtin != Variant::OBJECT) {
		r_type.builtin_type = builtin;
		return true;
	}
	if (text == "Object" || ClassDB::class_exists(text)) {
		ERR_FAIL_COND_V(!p_allow_objects, false);
		r_type.builtin_type = Variant::OBJECT;
		r_type.class_name = text;
		return true;
	}
	if (text.begins_with("res://")) {
		ERR_FAIL_COND_V(!p_allow_objects, false);
		const Ref<Script> script = ResourceLoader::load(text, "Script");
		ERR_FAIL_COND_V_MSG(script.is_null(), false, vformat("Can't load script at path \"%s\".", text));
		r_type.builtin_type = Variant::OBJECT;
		r_type.class_name = script->get_instance_base_type();
		r_type.script = script.ptr();
		return true;
	}
	ERR_FAIL_V_MSG(false, vformat("Invalid type \"%s\".", text));
}

Variant object_to_native(const Dictionary &dict, const String &p_type, bool p_allow_objects, int p_depth) {
	ERR_FAIL_COND_V(!p_allow_objects, Variant());
	ERR_FAIL_COND_V_MSG(p_depth > Variant::MAX_RECURSION_DEPTH, Variant(), "Variant is too deep. Bailing.");
	ERR_FAIL_COND_V(!dict.has("props"), Variant());
	const Array props = dict["props"];
	ERR_FAIL_COND_V(props.size() % 2 != 0, Variant());
	ERR_FAIL_COND_V(!ClassDB::can_instantiate(dict["type"]), Variant());
	Object *object = ClassDB::instantiate(p_type);
	const Variant result = object;
	for (int i = 0; i < props.size(); i += 2) {
		const String name = props[i];
		const Variant value = to_native(props[i + 1], true, p_depth + 1);
		if (name == "script") {
			if (value.get_type() == Variant::NIL) {
				continue;
			}
			const String path = value;
			ERR_FAIL_COND_V_MSG(!path.begins_with("res://") || !ResourceLoader::exists(path, "Script"), result, vformat("Invalid script path \"%s\".", path));
			const Ref<Script> script = ResourceLoader::load(path, "Script");
			ERR_FAIL_COND_V_MSG(script.is_null(), result, vformat("Can't load script at path \"%s\".", path));
			object->set_script(script);
		} else {
			object->set(name, value);
		}
	}
	return result;
}

Variant container_to_native(const Dictionary &p_dict, Variant::Type p_type, bool p_allow_objects, int p_depth) {
	const Array args = p_dict.has(ARGS_KEY) ? Array(p_dict[ARGS_KEY]) : Array();
	if (p_type == Variant::DICTIONARY) {
		ContainerType key_type;
		ContainerType value_type;
		if (p_dict.has("key_type") && !decode_container_type(p_dict["key_type"], p_allow_objects, key_type)) {
			return Variant();
		}
		if (p_dict.has("value_type") && !decode_container_type(p_dict["value_type"], p_allow_objects, value_type)) {
			return Variant();
		}
		if (args.size() % 2 != 0) {
			report_condition("args.size() % (2) != 0");
			return Variant();
		}
		Dictionary result;
		if (key_type.builtin_type != Variant::NIL || value_type.builtin_type != Variant::NIL) {
			result.set_typed(key_type, value_type);
		}
		ERR_FAIL_COND_V_MSG(p_depth > Variant::MAX_RECURSION_DEPTH, result, "Variant is too deep. Bailing.");
		for (int i = 0; i < args.size(); i += 2) {
			result[to_native(args[i], p_allow_objects, p_depth + 1)] = to_native(args[i + 1], p_allow_objects, p_depth + 1);
		}
		return result;
	}
	ContainerType element_type;
	if (p_dict.has("elem_type") && !decode_container_type(p_dict["elem_type"], p_allow_objects, element_type)) {
		return Variant();
	}
	Array result;
	if (element_type.builtin_type != Variant::NIL) {
		result.set_typed(element_type);
	}
	ERR_FAIL_COND_V_MSG(p_depth > Variant::MAX_RECURSION_DEPTH, result, "Variant is too deep. Bailing.");
	for (int i = 0; i < args.size(); i++) {
		result.push_back(to_native(args[i], p_allow_objects, p_depth + 1));
	}
	return result;
}

Variant dictionary_to_native(const Dictionary &dict, bool p_allow_objects, int p_depth) {
	ERR_FAIL_COND_V(!dict.has("type"), Variant());
	const String type_name = dict[TYPE_KEY];
	const Variant::Type type = Variant::get_type_by_name(type_name);
	switch (type) {
		case Variant::NIL:
		case Variant::BOOL:
			ERR_FAIL_V_MSG(Variant(), vformat("Unexpected \"%s\": Variant type \"%s\" is JSON-compliant.", TYPE_KEY, type_name));
		case Variant::INT:
		case Variant::FLOAT:
		case Variant::STRING:
		case Variant::STRING_NAME:
		case Variant::NODE_PATH:
			ERR_FAIL_V_MSG(Variant(), vformat("Unexpected \"%s\": Variant type \"%s\" must be represented as a string.", TYPE_KEY, type_name));
		case Variant::RID:
		case Variant::CALLABLE:
		case Variant::SIGNAL: {
			Variant empty;
			Callable::CallError error;
			Variant::construct(type, empty, nullptr, 0, error);
			return empty;
		}
		case Variant::DICTIONARY:
		case Variant::ARRAY:
			return container_to_native(dict, type, p_allow_objects, p_depth);
		case Variant::OBJECT:
			return object_to_native(dict, type_name, p_allow_objects, p_depth);
		case Variant::VARIANT_MAX:
			if (ClassDB::class_exists(type_name)) {
				return object_to_native(dict, type_name, p_allow_objects, p_depth);
			}
			ERR_FAIL_V_MSG(Variant(), vformat("Invalid type \"%s\".", type_name));
		default:
			break;
	}
	ERR_FAIL_COND_V(!dict.has("args"), Variant());
	const Array args = dict[ARGS_KEY];
	if (type >= Variant::PACKED_BYTE_ARRAY) {
		const Variant::Type math = packed_math_element(type);
		const int group = math == Variant::NIL ? 1 : math_arg_count(math);
		if (args.size() % group != 0) {
			report_condition(vformat("args.size() %% (%d) != 0", group));
			return Variant();
		}
		return packed_from_args(type, args);
	}
	const int count = math_arg_count(type);
	if (args.size() != count) {
		report_condition(vformat("args.size() != (%d)", count));
		return Variant();
	}
	return math_from_args(type, args);
}

Variant to_native(const Variant &p_json, bool p_allow_objects, int p_depth) {
	switch (p_json.get_type()) {
		case Variant::NIL:
		case Variant::BOOL:
			return p_json;
		case Variant::STRING: {
			const String text = p_json;
			if (text.begins_with("i:")) {
				return text.substr(2).to_int();
			}
			if (text.begins_with("f:")) {
				const String number = text.substr(2);
				if (number == "inf") {
					return INFINITY;
				}
				if (number == "-inf") {
					return -INFINITY;
				}
				if (number == "nan") {
					return NAN;
				}
				return number.is_empty() ? 0.0 : number.to_float();
			}
			if (text.begins_with("s:")) {
				return text.substr(2);
			}
			if (text.begins_with("sn:")) {
				return StringName(text.substr(3));
			}
			if (text.begins_with("np:")) {
				return NodePath(text.substr(3));
			}
			ERR_FAIL_V_MSG(Variant(), "Invalid string, the type prefix is not recognized.");
		}
		case Variant::ARRAY: {
			const Array items = p_json;
			Array result;
			ERR_FAIL_COND_V_MSG(p_depth > Variant::MAX_RECURSION_DEPTH, result, "Variant is too deep. Bailing.");
			for (int i = 0; i < items.size(); i++) {
				result.push_back(to_native(items[i], p_allow_objects, p_depth + 1));
			}
			return result;
		}
		case Variant::DICTIONARY:
			return dictionary_to_native(p_json, p_allow_objects, p_depth);
		default:
			ERR_FAIL_V_MSG(Variant(), vformat("Variant type \"%s\" is not JSON-compliant.", Variant::get_type_name(p_json.get_type())));
	}
}

} // namespace

Variant JSON::from_native(const Variant &p_value, bool p_full_objects) {
	return ::from_native(p_value, p_full_objects, 0);
}

Variant JSON::to_native(const Variant &p_json, bool p_allow_objects) {
	return ::to_native(p_json, p_allow_objects, 0);
}
