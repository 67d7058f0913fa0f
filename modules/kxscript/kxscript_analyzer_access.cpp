// Attribute and index access: `base.name` and `base[index]`, typed, checked
// against the base type and folded when the base (and index) are constant.

#include "modules/kxscript/kxscript_analyzer.h"

#include "core/core_constants.h"
#include "modules/kxscript/kxscript.h"

namespace {

using DataType = KXScriptParser::DataType;

// Kind VARIANT, source UNDETECTED: the type of a subscript nothing is known of.
DataType fresh_variant_type() {
	DataType result;
	result.kind = DataType::VARIANT;
	return result;
}

bool is_string_type(Variant::Type p_type) {
	return p_type == Variant::STRING || p_type == Variant::STRING_NAME;
}

bool is_packed_array(Variant::Type p_type) {
	return p_type >= Variant::PACKED_BYTE_ARRAY && p_type <= Variant::PACKED_VECTOR4_ARRAY;
}

// Whether a built-in base accepts an index of the given built-in type.
bool builtin_index_allowed(const DataType &p_base, const DataType &p_index) {
	const Variant::Type index_type = p_index.builtin_type;
	switch (p_base.builtin_type) {
		case Variant::STRING:
		case Variant::ARRAY:
			return index_type == Variant::INT || index_type == Variant::FLOAT;
		case Variant::VECTOR2:
		case Variant::VECTOR2I:
		case Variant::VECTOR3:
		case Variant::VECTOR3I:
		case Variant::VECTOR4:
		case Variant::VECTOR4I:
		case Variant::TRANSFORM2D:
		case Variant::BASIS:
		case Variant::TRANSFORM3D:
		case Variant::PROJECTION:
			return index_type == Variant::INT || index_type == Variant::FLOAT || is_string_type(index_type);
		case Variant::COLOR:
			return index_type == Variant::INT || is_string_type(index_type);
		case Variant::RECT2:
		case Variant::RECT2I:
		case Variant::PLANE:
		case Variant::QUATERNION:
		case Variant::AABB:
		case Variant::OBJECT:
			return is_string_type(index_type);
		case Variant::DICTIONARY: {
			if (!p_base.has_container_element_type(0)) {
				return true;
			}
			const DataType key = p_base.get_container_element_type(0);
			if (!key.is_hard_type() || key.is_variant()) {
				return true;
			}
			switch (index_type) {
				case Variant::NIL:
					return key.builtin_type == Variant::OBJECT;
				case Variant::INT:
					return key.builtin_type == Variant::INT || key.builtin_type == Variant::FLOAT;
				case Variant::STRING:
				case Variant::STRING_NAME:
					return is_string_type(key.builtin_type);
				case Variant::OBJECT:
					return (key.builtin_type == Variant::OBJECT && key.can_reference(p_index)) || key.builtin_type == Variant::NIL;
				default:
					return key.builtin_type == index_type;
			}
		}
		default:
			if (is_packed_array(p_base.builtin_type)) {
				return index_type == Variant::INT || index_type == Variant::FLOAT;
			}
			// Nil, bool, int, float, StringName, NodePath, RID, Callable,
			// Signal: the result step refuses the non-indexable ones.
			return true;
	}
}

// The built-in type of an element read by index, or VARIANT_MAX when the
// element has no fixed built-in type.
Variant::Type builtin_element_type(Variant::Type p_base) {
	switch (p_base) {
		case Variant::STRING:
		case Variant::PACKED_STRING_ARRAY:
			return Variant::STRING;
		case Variant::VECTOR2:
		case Variant::VECTOR3:
		case Variant::VECTOR4:
		case Variant::QUATERNION:
		case Variant::PACKED_FLOAT32_ARRAY:
		case Variant::PACKED_FLOAT64_ARRAY:
			return Variant::FLOAT;
		case Variant::VECTOR2I:
		case Variant::VECTOR3I:
		case Variant::VECTOR4I:
		case Variant::PACKED_BYTE_ARRAY:
		case Variant::PACKED_INT32_ARRAY:
		case Variant::PACKED_INT64_ARRAY:
			return Variant::INT;
		case Variant::RECT2:
		case Variant::TRANSFORM2D:
		case Variant::PACKED_VECTOR2_ARRAY:
			return Variant::VECTOR2;
		case Variant::RECT2I:
			return Variant::VECTOR2I;
		case Variant::AABB:
		case Variant::BASIS:
		case Variant::PACKED_VECTOR3_ARRAY:
			return Variant::VECTOR3;
		case Variant::PACKED_COLOR_ARRAY:
			return Variant::COLOR;
		case Variant::PACKED_VECTOR4_ARRAY:
			return Variant::VECTOR4;
		default:
			return Variant::VARIANT_MAX;
	}
}

bool is_indexable_builtin(Variant::Type p_type) {
	switch (p_type) {
		case Variant::NIL:
		case Variant::BOOL:
		case Variant::INT:
		case Variant::FLOAT:
		case Variant::STRING_NAME:
		case Variant::NODE_PATH:
		case Variant::RID:
		case Variant::CALLABLE:
		case Variant::SIGNAL:
			return false;
		default:
			return true;
	}
}

} // namespace

void KXScriptAnalyzer::reduce_subscript(SubscriptNode *p_subscript, bool p_can_be_pseudo_type) {
	if (p_subscript->base == nullptr) {
		return;
	}
	if (p_subscript->base->type == Node::IDENTIFIER) {
		reduce_identifier(static_cast<IdentifierNode *>(p_subscript->base), true);
	} else if (p_subscript->base->type == Node::SUBSCRIPT) {
		reduce_subscript(static_cast<SubscriptNode *>(p_subscript->base), true);
	} else {
		reduce_expression(p_subscript->base);
	}

	DataType result_type;

	if (p_subscript->is_attribute) {
		if (p_subscript->attribute == nullptr) {
			return;
		}
		IdentifierNode *attribute = p_subscript->attribute;
		const DataType base_type = p_subscript->base->datatype;
		bool valid = false;

		if (p_subscript->base->is_constant && !base_type.is_meta_type) {
			const Variant &base_value = p_subscript->base->reduced_value;
			Object *base_object = base_value.get_type() == Variant::OBJECT ? base_value.get_validated_object() : nullptr;
			KXScript *script = Object::cast_to<KXScript>(base_object);
			if (script != nullptr) {
				DataType script_meta_type = type_from_value(base_value, p_subscript);
				reduce_identifier_from_base(attribute, &script_meta_type);
				if (attribute->datatype.is_set()) {
					valid = !attribute->datatype.is_pseudo_type || p_can_be_pseudo_type;
					result_type = attribute->datatype;
					p_subscript->is_constant = attribute->is_constant;
					p_subscript->reduced_value = attribute->reduced_value;
				}
				if (!valid) {
					attribute->datatype = DataType();
				}
			} else {
				bool got = false;
				const Variant member = base_value.get_named(attribute->name, got);
				if (got) {
					p_subscript->is_constant = true;
					p_subscript->reduced_value = member;
					result_type = type_from_value(member, p_subscript);
					valid = true;
				}
			}
		}

		if (!valid) {
			if (!base_type.is_variant()) {
				if (!base_type.is_hard_type()) {
					valid = !base_type.is_pseudo_type || p_can_be_pseudo_type;
					result_type.kind = DataType::VARIANT;
				} else {
					DataType base_copy = base_type;
					reduce_identifier_from_base(attribute, &base_copy);
					const DataType attribute_type = attribute->datatype;
					if (!attribute_type.is_set()) {
						// A member only known at run time is fine on an object,
						// not on a built-in value or on a type name.
						if (!(base_type.is_meta_type && base_type.is_constant)) {
							valid = base_type.kind != DataType::BUILTIN;
							result_type.kind = DataType::VARIANT;
						}
					} else if (base_type.builtin_type == Variant::DICTIONARY && base_type.has_container_element_types()) {
						// An attribute of a typed dictionary reads a key.
						const Variant::Type key_type = base_type.get_container_element_type(0).builtin_type;
						valid = key_type == Variant::NIL || is_string_type(key_type);
						if (base_type.has_container_element_type(1)) {
							result_type = base_type.get_container_element_type(1);
							result_type.type_source = base_type.type_source;
						} else {
							result_type = fresh_variant_type();
						}
					} else {
						valid = !attribute_type.is_pseudo_type || p_can_be_pseudo_type;
						result_type = attribute_type;
						p_subscript->is_constant = attribute->is_constant;
						p_subscript->reduced_value = attribute->reduced_value;
					}
				}
			} else {
				valid = p_can_be_pseudo_type || !base_type.is_pseudo_type;
				result_type.kind = DataType::VARIANT;
				if (base_type.is_meta_type && base_type.is_hard_type() && base_type.is_pseudo_type) {
					// A global enum reached through a pseudo type, as "Variant.Type".
					String name;
					if (p_subscript->base->type == Node::IDENTIFIER) {
						name = String(static_cast<IdentifierNode *>(p_subscript->base)->name) + "." + String(attribute->name);
					}
					if (CoreConstants::is_global_enum(name)) {
						result_type = enum_type_from_global_enum(name, StringName(), true);
					} else {
						valid = false;
					}
				}
			}
		}

		if (!valid) {
			const DataType attribute_type = attribute->datatype;
			const String base_text = value_type_from_meta_type(base_type).to_string();
			if (!p_can_be_pseudo_type && (attribute_type.is_pseudo_type || result_type.is_pseudo_type)) {
				push_error(vformat(R"(Type "%s" in base "%s" cannot be used on its own.)", attribute->name, base_text), attribute);
			} else {
				push_error(vformat(R"(Cannot find member "%s" in base "%s".)", attribute->name, base_text), attribute);
			}
			// Variant, with the source of the step that refused the access;
			// nothing of the refused member's type is kept, so a call on the
			// result is not looked up in it (one message for the fault).
			DataType refused;
			refused.kind = DataType::VARIANT;
			refused.type_source = result_type.type_source;
			result_type = refused;
		}
	} else {
		if (p_subscript->index == nullptr) {
			return;
		}
		reduce_expression(p_subscript->index);
		ExpressionNode *index = p_subscript->index;

		if (p_subscript->base->is_constant && index->is_constant) {
			bool got = false;
			const Variant element = p_subscript->base->reduced_value.get(index->reduced_value, &got);
			if (got) {
				p_subscript->is_constant = true;
				p_subscript->reduced_value = element;
				result_type = type_from_value(element, p_subscript);
			} else {
				push_error(vformat(R"(Cannot get index "%s" from "%s".)", index->reduced_value, p_subscript->base->reduced_value), index);
				result_type.kind = DataType::VARIANT;
			}
		} else {
			const DataType base_type = p_subscript->base->datatype;
			const DataType index_type = index->datatype;
			if (base_type.is_variant()) {
				result_type.kind = DataType::VARIANT;
			} else {
				if (!index_type.is_variant()) {
					if (base_type.kind != DataType::BUILTIN) {
						if (!is_string_type(index_type.builtin_type)) {
							push_error(vformat(R"(Only "String" or "StringName" can be used as index for type "%s", but received "%s".)", base_type.to_string(), index_type.to_string()), index);
						}
					} else if (index_type.kind == DataType::BUILTIN || base_type.builtin_type == Variant::DICTIONARY) {
						if (!builtin_index_allowed(base_type, index_type)) {
							push_error(vformat(R"(Invalid index type "%s" for a base of type "%s".)", index_type.to_string(), base_type.to_string()), index);
						}
					}
				}

				result_type.kind = DataType::BUILTIN;
				result_type.builtin_type = Variant::NIL;
				result_type.type_source = base_type.is_hard_type() ? DataType::ANNOTATED_INFERRED : DataType::INFERRED;

				if (base_type.kind != DataType::BUILTIN) {
					result_type = fresh_variant_type();
				} else if (base_type.builtin_type == Variant::ARRAY) {
					if (base_type.has_container_element_type(0)) {
						result_type = base_type.get_container_element_type(0);
						result_type.type_source = base_type.type_source;
					} else {
						result_type = fresh_variant_type();
					}
				} else if (base_type.builtin_type == Variant::DICTIONARY) {
					if (base_type.has_container_element_type(1)) {
						result_type = base_type.get_container_element_type(1);
						result_type.type_source = base_type.type_source;
					} else {
						result_type = fresh_variant_type();
					}
				} else if (!is_indexable_builtin(base_type.builtin_type)) {
					push_error(vformat(R"(Cannot use subscript operator on a base of type "%s".)", base_type.to_string()), p_subscript->base);
					result_type.kind = DataType::VARIANT;
				} else {
					const Variant::Type element = builtin_element_type(base_type.builtin_type);
					if (element == Variant::VARIANT_MAX) {
						// Plane, Transform3D, Projection, Color, Object.
						result_type = fresh_variant_type();
					} else {
						result_type.builtin_type = element;
					}
				}
			}
		}
	}

	p_subscript->datatype = result_type;
}
