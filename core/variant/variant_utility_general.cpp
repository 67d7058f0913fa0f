// The general utility functions that inspect and convert values and handle
// object and RID identities.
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
#include "core/io/marshalls.h"
#include "core/object/object_db.h"
#include "core/object/ref_counted.h"
#include "core/reporting/error_list.h"
#include "core/templates/rid_owner.h"
#include "core/variant/variant_parser.h"
#include "core/variant/variant_utility_bind.h"

// The shared RID id counter, which the RID allocators draw their validators
// from as well.
class VariantUtilityRIDCounter : public RID_AllocBase {
public:
	static uint64_t next() { return _gen_id(); }
};

struct VariantUtilityGeneral {
	using CallError = Callable::CallError;

	static Variant weakref(CallError &r_error, const Variant &p_obj) {
		if (p_obj.get_type() == Variant::NIL) {
			Ref<WeakRef> wref;
			wref.instantiate();
			return wref;
		}
		if (p_obj.get_type() != Variant::OBJECT) {
			r_error.error = CallError::CALL_ERROR_ARGUMENT_TYPE;
			r_error.arg_index = 0;
			r_error.expected = Variant::OBJECT;
			return Variant();
		}
		Ref<WeakRef> wref;
		wref.instantiate();
		Object *object = p_obj.get_validated_object();
		if (object && object->is_ref_counted()) {
			// Held meanwhile; one whose count already reached zero is gone.
			Ref<RefCounted> held;
			held.assign_variant(p_obj);
			wref->set_obj(held.ptr());
		} else {
			wref->set_obj(object);
		}
		return wref;
	}

	// "_typeof": `typeof` is a compiler keyword; registration drops the "_".
	static int64_t _typeof(const Variant &p_variable) { return p_variable.get_type(); }

	static Variant type_convert(const Variant &p_variant, int64_t p_type) {
		const uint32_t type = (uint32_t)p_type;
		switch (type) {
			case Variant::NIL:
				return Variant();
			case Variant::BOOL:
				return !p_variant.is_zero();
			case Variant::INT:
				return p_variant.operator int64_t();
			case Variant::FLOAT:
				return p_variant.operator double();
			case Variant::STRING:
				return p_variant.stringify();
			case Variant::TRANSFORM2D: {
				if (p_variant.get_type() == Variant::TRANSFORM2D) {
					return p_variant;
				}
				if (p_variant.get_type() == Variant::TRANSFORM3D) {
					const Transform3D t = p_variant.operator Transform3D();
					Transform2D result;
					result.columns[0] = Vector2(t.basis.rows[0].x, t.basis.rows[1].x);
					result.columns[1] = Vector2(t.basis.rows[0].y, t.basis.rows[1].y);
					result.columns[2] = Vector2(t.origin.x, t.origin.y);
					return result;
				}
				return Transform2D();
			}
			case Variant::PLANE:
				return p_variant.get_type() == Variant::PLANE ? p_variant : Variant(Plane());
			case Variant::AABB:
				return p_variant.get_type() == Variant::AABB ? p_variant : Variant(::AABB());
			case Variant::OBJECT:
				// Through the object database, so a freed object is never read.
				return Variant(p_variant.get_validated_object());
			case Variant::CALLABLE:
				return p_variant.get_type() == Variant::CALLABLE ? p_variant : Variant(Callable());
			case Variant::SIGNAL:
				return p_variant.get_type() == Variant::SIGNAL ? p_variant : Variant(Signal());
#define KX_TYPE_CONVERT(m_tag, m_type) \
	case Variant::m_tag:               \
		return Variant(p_variant.operator m_type());
				KX_TYPE_CONVERT(VECTOR2, Vector2)
				KX_TYPE_CONVERT(VECTOR2I, Vector2i)
				KX_TYPE_CONVERT(RECT2, Rect2)
				KX_TYPE_CONVERT(RECT2I, Rect2i)
				KX_TYPE_CONVERT(VECTOR3, Vector3)
				KX_TYPE_CONVERT(VECTOR3I, Vector3i)
				KX_TYPE_CONVERT(VECTOR4, Vector4)
				KX_TYPE_CONVERT(VECTOR4I, Vector4i)
				KX_TYPE_CONVERT(QUATERNION, Quaternion)
				KX_TYPE_CONVERT(BASIS, Basis)
				KX_TYPE_CONVERT(TRANSFORM3D, Transform3D)
				KX_TYPE_CONVERT(PROJECTION, Projection)
				KX_TYPE_CONVERT(COLOR, Color)
				KX_TYPE_CONVERT(STRING_NAME, StringName)
				KX_TYPE_CONVERT(NODE_PATH, NodePath)
				KX_TYPE_CONVERT(RID, ::RID)
				KX_TYPE_CONVERT(DICTIONARY, Dictionary)
				KX_TYPE_CONVERT(ARRAY, Array)
				KX_VARIANT_PACKED_TYPES(KX_TYPE_CONVERT)
#undef KX_TYPE_CONVERT
			case Variant::VARIANT_MAX:
				print_error_full(__FUNCTION__, UTILITY_FUNCTION_SOURCE, __LINE__, "Method/function failed. Returning: p_variant", "Invalid type argument p_to type_convert(), use the TYPE_* constants. Returning the unconverted Variant.", false, ERROR_TYPE_ERROR);
				return p_variant;
			default:
				return p_variant;
		}
	}

	static String str(const Variant **p_args, int p_argcount, CallError &r_error) {
		if (p_argcount < 1) {
			r_error.error = CallError::CALL_ERROR_TOO_FEW_ARGS;
			r_error.expected = 1;
			return String();
		}
		return variant_utility_join(p_args, p_argcount, nullptr);
	}

	// Only the low 32 bits count.
	static String error_string(int64_t p_error) { return error_name((int)(uint32_t)p_error); }

	static String type_string(int64_t p_type) {
		if ((int)p_type < 0 || (int)p_type >= (int)Variant::VARIANT_MAX) {
			print_index_error(__FUNCTION__, UTILITY_FUNCTION_SOURCE, __LINE__, (int)p_type, (int)Variant::VARIANT_MAX, "(int)p_type", "(int)Variant::VARIANT_MAX", "Invalid type argument p_to type_string(), use the TYPE_* constants.");
			return "<invalid type>";
		}
		return Variant::get_type_name(Variant::Type((int)p_type));
	}

	static String var_to_str(const Variant &p_variable) {
		String text;
		VariantWriter::write_to_string(p_variable, text, false, nullptr, nullptr, true);
		return text;
	}

	// The first value of the text; Nil for empty text or a parse error.
	// Objects are never instanced from text here.
	static Variant str_to_var(const String &p_string) {
		VariantParser::StreamString stream;
		stream.s = p_string;
		String error_text;
		int line = 0;
		VariantParser::Token token;
		Error err = VariantParser::get_token(&stream, token, line, error_text);
		if (err != OK || token.type == VariantParser::TOKEN_EOF) {
			return Variant();
		}
		Variant value;
		err = VariantParser::parse_value(token, value, &stream, line, error_text, nullptr, false);
		return err == OK ? value : Variant();
	}

	// Measured first, then written into an array of exactly that length; an
	// encoding error gives an empty array.
	static PackedByteArray encode(const Variant &p_variable, bool p_full_objects) {
		int len = 0;
		Error err = encode_variant(p_variable, nullptr, len, p_full_objects);
		if (err != OK) {
			return PackedByteArray();
		}
		PackedByteArray bytes;
		bytes.resize(len);
		err = encode_variant(p_variable, bytes.ptrw(), len, p_full_objects);
		return err == OK ? bytes : PackedByteArray();
	}
	static Variant decode(const PackedByteArray &p_bytes, bool p_allow_objects) {
		Variant value;
		const Error err = decode_variant(value, p_bytes.ptr(), (int)p_bytes.size(), nullptr, p_allow_objects);
		return err == OK ? value : Variant();
	}
	static PackedByteArray var_to_bytes(const Variant &p_variable) { return encode(p_variable, false); }
	static Variant bytes_to_var(const PackedByteArray &p_bytes) { return decode(p_bytes, false); }
	static PackedByteArray var_to_bytes_with_objects(const Variant &p_variable) { return encode(p_variable, true); }
	static Variant bytes_to_var_with_objects(const PackedByteArray &p_bytes) { return decode(p_bytes, true); }

	static int64_t hash(const Variant &p_variable) { return p_variable.recursive_hash(0); }

	static Object *instance_from_id(int64_t p_instance_id) {
		return ObjectDB::get_instance(ObjectID((uint64_t)p_instance_id));
	}
	static bool is_instance_id_valid(int64_t p_id) {
		return ObjectDB::get_instance(ObjectID((uint64_t)p_id)) != nullptr;
	}
	static bool is_instance_valid(const Variant &p_instance) {
		return p_instance.get_validated_object() != nullptr;
	}

	static int64_t rid_allocate_id() { return (int64_t)VariantUtilityRIDCounter::next(); }
	// The bits of a negative value are kept.
	static ::RID rid_from_int64(int64_t p_base) { return ::RID::from_uint64((uint64_t)p_base); }
	static bool is_same(const Variant &p_a, const Variant &p_b) { return p_a.identity_equal(p_b); }
};

#define KX_GENERAL(m_number, m_func, ...) KX_UTILITY(r_stage, m_number, VariantUtilityGeneral, m_func, UTILITY_CATEGORY_GENERAL, __VA_ARGS__)

void variant_utility_bind_general(UtilityFunctionStage &r_stage) {
	KX_GENERAL(87, weakref, "obj");
	KX_GENERAL(88, _typeof, "variable");
	KX_GENERAL(89, type_convert, "variant", "type");
	KX_UTILITY_VARARG(r_stage, 90, VariantUtilityGeneral, str, UTILITY_CATEGORY_GENERAL, 1);
	KX_GENERAL(91, error_string, "error");
	KX_GENERAL(92, type_string, "type");
	KX_GENERAL(102, var_to_str, "variable");
	KX_GENERAL(103, str_to_var, "string");
	KX_GENERAL(104, var_to_bytes, "variable");
	KX_GENERAL(105, bytes_to_var, "bytes");
	KX_GENERAL(106, var_to_bytes_with_objects, "variable");
	KX_GENERAL(107, bytes_to_var_with_objects, "bytes");
	KX_GENERAL(108, hash, "variable");
	KX_GENERAL(109, instance_from_id, "instance_id");
	KX_GENERAL(110, is_instance_id_valid, "id");
	KX_GENERAL(111, is_instance_valid, "instance");
	KX_GENERAL(112, rid_allocate_id);
	KX_GENERAL(113, rid_from_int64, "base");
	KX_GENERAL(114, is_same, "a", "b");
}

#undef KX_GENERAL
