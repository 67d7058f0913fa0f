// Type compatibility, operator types and folding, assignments, awaits and
// array literals.

#include "modules/kxscript/kxscript_analyzer.h"

#include "core/object/class_db.h"
#include "core/object/script_language.h"

using DataType = KXScriptParser::DataType;

// The element type of a typed container at p_index: equal on both sides.
static bool same_element(const DataType &p_a, const DataType &p_b, int p_index) {
	return p_a.container_element_types[p_index] == p_b.container_element_types[p_index];
}

bool KXScriptAnalyzer::check_type_compatibility(const DataType &p_target, const DataType &p_source, bool p_allow_implicit_conversion, const Node *p_source_node) {
	ERR_FAIL_COND_V_MSG(!p_target.is_set(), true, "Parser bug (please report): Trying to check compatibility of unset target type");
	ERR_FAIL_COND_V_MSG(!p_source.is_set(), true, "Parser bug (please report): Trying to check compatibility of unset value type");

	if (p_target.kind == DataType::VARIANT || p_source.kind == DataType::VARIANT) {
		return true;
	}

	if (p_target.kind == DataType::ENUM) {
		if (p_source.kind == DataType::BUILTIN && p_source.builtin_type == Variant::INT) {
			return true;
		}
		return p_source.kind == DataType::ENUM && p_source.native_type == p_target.native_type;
	}

	if (p_target.kind == DataType::BUILTIN) {
		bool valid = p_source.kind == DataType::BUILTIN && p_target.builtin_type == p_source.builtin_type;
		if (!valid && p_allow_implicit_conversion) {
			valid = Variant::can_convert_strict(p_source.builtin_type, p_target.builtin_type);
		}
		if (valid && p_target.builtin_type == Variant::ARRAY && p_source.builtin_type == Variant::ARRAY) {
			if (p_target.has_container_element_type(0) && p_source.has_container_element_type(0)) {
				return same_element(p_target, p_source, 0);
			}
			return true;
		}
		if (!valid && p_target.builtin_type == Variant::INT && p_source.kind == DataType::ENUM && !p_source.is_meta_type) {
			// An enum value is an integer.
			valid = true;
		}
		if (valid && p_target.builtin_type == Variant::DICTIONARY && p_source.builtin_type == Variant::DICTIONARY) {
			if (!p_target.has_container_element_types()) {
				return true;
			}
			if (p_source.has_container_element_types()) {
				if (!same_element(p_target, p_source, 0)) {
					return false;
				}
				if (p_target.has_container_element_type(1) && p_source.has_container_element_type(1)) {
					return same_element(p_target, p_source, 1);
				}
			}
			return true;
		}
		return valid;
	}

	if (p_target.kind != DataType::NATIVE && p_target.kind != DataType::SCRIPT && p_target.kind != DataType::CLASS) {
		return false;
	}

	if (p_source.kind == DataType::BUILTIN && p_source.builtin_type == Variant::NIL) {
		// null fits every object type.
		return true;
	}

	StringName src_native;
	Ref<Script> src_script;
	const ClassNode *src_class = nullptr;
	switch (p_source.kind) {
		case DataType::NATIVE:
			if (p_target.kind != DataType::NATIVE) {
				return false;
			}
			src_native = p_source.is_meta_type ? SNAME("KXScriptNativeClass") : p_source.native_type;
			break;
		case DataType::SCRIPT:
			if (p_target.kind == DataType::CLASS || p_source.script_type.is_null()) {
				return false;
			}
			if (p_source.is_meta_type) {
				src_native = p_source.script_type->get_class_name();
			} else {
				src_script = p_source.script_type;
				src_native = src_script->get_instance_base_type();
			}
			break;
		case DataType::CLASS:
			if (p_source.is_meta_type) {
				src_native = SNAME("KXScript");
			} else {
				src_class = p_source.class_type;
				const ClassNode *root = src_class;
				while (root != nullptr && root->base_type.kind == DataType::CLASS) {
					root = root->base_type.class_type;
				}
				if (root != nullptr) {
					src_native = root->base_type.native_type;
					src_script = root->base_type.script_type;
				}
			}
			break;
		default:
			break;
	}

	switch (p_target.kind) {
		case DataType::NATIVE:
			if (p_target.is_meta_type) {
				return ClassDB::is_parent_class(src_native, SNAME("KXScriptNativeClass"));
			}
			return ClassDB::is_parent_class(src_native, p_target.native_type);
		case DataType::SCRIPT:
			if (p_target.is_meta_type) {
				return p_target.script_type.is_valid() && ClassDB::is_parent_class(src_native, p_target.script_type->get_class_name());
			}
			for (Ref<Script> script = src_script; script.is_valid(); script = script->get_base_script()) {
				if (script == p_target.script_type) {
					return true;
				}
			}
			return false;
		case DataType::CLASS:
			if (p_target.is_meta_type) {
				return ClassDB::is_parent_class(src_native, SNAME("KXScript"));
			}
			for (const ClassNode *step = src_class; step != nullptr; step = step->base_type.class_type) {
				if (step == p_target.class_type || (p_target.class_type != nullptr && step->fqcn == p_target.class_type->fqcn)) {
					return true;
				}
			}
			return false;
		default:
			return false;
	}
}

bool KXScriptAnalyzer::check_type_compatibility_strict(const DataType &p_target, const DataType &p_source) {
	for (Variant::Type container : { Variant::ARRAY, Variant::DICTIONARY }) {
		if (p_target.builtin_type == container && p_source.builtin_type == container && p_target.has_container_element_types() && !p_source.has_container_element_types()) {
			return false;
		}
	}
	return check_type_compatibility(p_target, p_source, false);
}

// The Variant type an operand stands for in the operator table.
static Variant::Type operand_variant_type(const DataType &p_type) {
	if (p_type.kind == DataType::ENUM) {
		return p_type.is_meta_type ? Variant::DICTIONARY : Variant::INT;
	}
	return p_type.builtin_type;
}

KXScriptParser::DataType KXScriptAnalyzer::get_operation_type(Variant::Operator p_operation, const DataType &p_a, const DataType &p_b, bool &r_valid) {
	if (p_operation == Variant::OP_AND || p_operation == Variant::OP_OR) {
		r_valid = true;
		DataType result = make_builtin_type(Variant::BOOL, DataType::ANNOTATED_INFERRED);
		return result;
	}

	const Variant::Type a_type = operand_variant_type(p_a);
	const Variant::Type b_type = operand_variant_type(p_b);
	const bool hard_operation = p_a.is_hard_type() && p_b.is_hard_type();
	const DataType::TypeSource source = hard_operation ? DataType::ANNOTATED_INFERRED : DataType::INFERRED;

	if (p_operation == Variant::OP_ADD && a_type == Variant::ARRAY && b_type == Variant::ARRAY && p_a.has_container_element_type(0) && p_b.has_container_element_type(0) && same_element(p_a, p_b, 0)) {
		r_valid = true;
		DataType result = p_a;
		result.type_source = source;
		return result;
	}

	if (Variant::get_validated_operator_evaluator(p_operation, a_type, b_type) != nullptr) {
		r_valid = true;
		return make_builtin_type(Variant::get_operator_return_type(p_operation, a_type, b_type), source);
	}

	DataType result;
	// Weak operands may still work at run time.
	r_valid = !hard_operation;
	result.kind = DataType::VARIANT;
	result.type_source = DataType::UNDETECTED;
	return result;
}

static bool is_null_type(const DataType &p_type) {
	return p_type.kind == DataType::BUILTIN && p_type.builtin_type == Variant::NIL;
}

void KXScriptAnalyzer::reduce_binary_op(BinaryOpNode *p_binary_op) {
	reduce_expression(p_binary_op->left_operand);
	reduce_expression(p_binary_op->right_operand);

	DataType left_type;
	if (p_binary_op->left_operand != nullptr) {
		left_type = p_binary_op->left_operand->datatype;
	}
	DataType right_type;
	if (p_binary_op->right_operand != nullptr) {
		right_type = p_binary_op->right_operand->datatype;
	}
	if (!left_type.is_set() || !right_type.is_set()) {
		return;
	}

	const Variant::Operator op = p_binary_op->variant_op;
	const ExpressionNode *left = p_binary_op->left_operand;
	const ExpressionNode *right = p_binary_op->right_operand;
	if (left->is_constant && right->is_constant && !is_shared_builtin_type(left->reduced_value.get_type()) && !is_shared_builtin_type(right->reduced_value.get_type())) {
		p_binary_op->is_constant = true;
		if (op < Variant::OP_MAX) {
			bool valid = false;
			Variant::evaluate(op, left->reduced_value, right->reduced_value, p_binary_op->reduced_value, valid);
			if (!valid) {
				if (p_binary_op->reduced_value.get_type() == Variant::STRING) {
					push_error(vformat("%s in operator %s.", p_binary_op->reduced_value, Variant::get_operator_name(op)), p_binary_op);
				} else {
					push_error(vformat("Invalid operands to operator %s, %s and %s.", Variant::get_operator_name(op), Variant::get_type_name(left->reduced_value.get_type()), Variant::get_type_name(right->reduced_value.get_type())), p_binary_op);
				}
			}
		} else {
			ERR_PRINT("Parser bug: unknown binary operation.");
		}
		p_binary_op->datatype = type_from_value(p_binary_op->reduced_value, p_binary_op);
		return;
	}

	DataType result;
	if ((op == Variant::OP_EQUAL || op == Variant::OP_NOT_EQUAL) && (is_null_type(left_type) || is_null_type(right_type))) {
		result = make_builtin_type(Variant::BOOL, DataType::ANNOTATED_EXPLICIT);
	} else if (op == Variant::OP_MODULE && left_type.builtin_type == Variant::STRING) {
		// String formatting accepts any right side.
		result = make_builtin_type(Variant::STRING, left_type.type_source);
	} else if (left_type.is_variant() || right_type.is_variant()) {
		result = make_variant_type();
	} else if (op >= Variant::OP_MAX) {
		ERR_PRINT("Parser bug: unknown binary operation.");
	} else {
		bool valid = false;
		result = get_operation_type(op, left_type, right_type, valid);
		if (!valid) {
			push_error(vformat(R"(Invalid operands "%s" and "%s" for "%s" operator.)", left_type.to_string(), right_type.to_string(), Variant::get_operator_name(op)), p_binary_op);
		}
	}
	p_binary_op->datatype = result;
}

void KXScriptAnalyzer::reduce_unary_op(UnaryOpNode *p_unary_op) {
	reduce_expression(p_unary_op->operand);
	if (p_unary_op->operand == nullptr) {
		p_unary_op->datatype = make_variant_type();
		return;
	}

	const ExpressionNode *operand = p_unary_op->operand;
	DataType result = make_variant_type();
	if (operand->is_constant) {
		p_unary_op->is_constant = true;
		bool valid = false;
		Variant::evaluate(p_unary_op->variant_op, operand->reduced_value, Variant(), p_unary_op->reduced_value, valid);
		result = type_from_value(p_unary_op->reduced_value, p_unary_op);
	}

	if (operand->datatype.is_variant()) {
		result.kind = DataType::VARIANT;
		p_unary_op->datatype = result;
		return;
	}

	// The missing operand is hard, so the operation is hard exactly when the
	// operand is.
	DataType nil_type;
	nil_type.kind = DataType::UNRESOLVED;
	nil_type.builtin_type = Variant::NIL;
	nil_type.type_source = DataType::ANNOTATED_INFERRED;
	bool valid = false;
	p_unary_op->datatype = get_operation_type(p_unary_op->variant_op, operand->datatype, nil_type, valid);
	if (!valid) {
		push_error(vformat(R"(Invalid operand of type "%s" for unary operator "%s".)", operand->datatype.to_string(), Variant::get_operator_name(p_unary_op->variant_op)), p_unary_op);
	}
}

// The assignment checks that refuse writing into constants and read-only
// properties; true when the assignee may be written.
static bool check_assignee_writable(KXScriptAnalyzer *p_analyzer, const KXScriptParser::ExpressionNode *p_assignee) {
	const DataType &assignee_type = p_assignee->datatype;
	const KXScriptParser::SubscriptNode *subscript = p_assignee->type == KXScriptParser::Node::SUBSCRIPT ? static_cast<const KXScriptParser::SubscriptNode *>(p_assignee) : nullptr;

	if (assignee_type.is_constant) {
		p_analyzer->push_error("Cannot assign a new value to a constant.", p_assignee);
		return false;
	}
	if (subscript != nullptr && subscript->base != nullptr && subscript->base->is_constant) {
		// A static member reached through its class may be written.
		const DataType::Kind base_kind = subscript->base->datatype.kind;
		if (base_kind != DataType::SCRIPT && base_kind != DataType::CLASS) {
			p_analyzer->push_error("Cannot assign a new value to a constant.", p_assignee);
			return false;
		}
		return true;
	}
	if (assignee_type.is_read_only) {
		p_analyzer->push_error("Cannot assign a new value to a read-only property.", p_assignee);
		return false;
	}
	if (subscript != nullptr) {
		// A field of a read-only plain value cannot change; an element of a
		// read-only shared container can.
		const KXScriptParser::ExpressionNode *base = subscript->base;
		while (base != nullptr) {
			const DataType &base_type = base->datatype;
			if (!base_type.is_hard_type() || !base_type.is_read_only) {
				break;
			}
			if (base_type.kind == DataType::BUILTIN && !KXScriptAnalyzer::is_shared_builtin_type(base_type.builtin_type)) {
				p_analyzer->push_error("Cannot assign a new value to a read-only property.", p_assignee);
				return false;
			}
			if (base->type != KXScriptParser::Node::SUBSCRIPT) {
				break;
			}
			base = static_cast<const KXScriptParser::SubscriptNode *>(base)->base;
		}
	}
	return true;
}

void KXScriptAnalyzer::reduce_assignment(AssignmentNode *p_assignment) {
	reduce_expression(p_assignment->assigned_value);
	reduce_expression(p_assignment->assignee);
	if (p_assignment->assigned_value == nullptr || p_assignment->assignee == nullptr) {
		return;
	}

	const DataType assignee_type = p_assignment->assignee->datatype;
	if (!check_assignee_writable(this, p_assignment->assignee)) {
		return;
	}

	ExpressionNode *assigned = p_assignment->assigned_value;
	if (assignee_type.is_hard_type()) {
		if (assigned->type == Node::DICTIONARY && assignee_type.has_container_element_types()) {
			apply_dictionary_literal_element_types(static_cast<DictionaryNode *>(assigned), assignee_type.get_container_element_type_or_variant(0), assignee_type.get_container_element_type_or_variant(1));
		} else if (assigned->type == Node::ARRAY && assignee_type.has_container_element_type(0)) {
			apply_array_literal_element_type(static_cast<ArrayNode *>(assigned), assignee_type.get_container_element_type(0));
		}
		if (p_assignment->operation == AssignmentNode::OP_NONE && assigned->is_constant) {
			convert_constant_expression(assigned, assignee_type, "assign");
		}
	}

	const DataType value_type = assigned->datatype;
	DataType op_type = value_type;
	bool valid = true;
	bool downgrade_assignee = false;
	bool downgrade_assigned = false;

	if (p_assignment->operation != AssignmentNode::OP_NONE && !value_type.is_variant()) {
		op_type = get_operation_type(p_assignment->variant_op, assignee_type, value_type, valid);
		if (assignee_type.is_variant()) {
			p_assignment->datatype = op_type;
			return;
		}
		if (!valid) {
			push_error(vformat(R"(Invalid operands "%s" and "%s" for assignment operator.)", assignee_type.to_string(), value_type.to_string()), p_assignment);
		} else if (op_type.type_source == DataType::UNDETECTED) {
			downgrade_assignee = !assignee_type.is_hard_type();
			downgrade_assigned = !value_type.is_hard_type();
		}
	} else if (assignee_type.is_variant()) {
		p_assignment->datatype = op_type;
		return;
	}

	p_assignment->datatype = op_type;
	if (!value_type.is_hard_type() && assignee_type.is_hard_type()) {
		p_assignment->needs_conversion = true;
		if (!value_type.is_variant() && !check_type_compatibility(assignee_type, op_type, true)) {
			downgrade_assigned = true;
		}
	} else if (!valid) {
		// Already reported.
	} else if (op_type.is_variant()) {
		if (assignee_type.is_hard_type()) {
			p_assignment->needs_conversion = true;
		} else {
			downgrade_assignee = true;
		}
	} else if (check_type_compatibility(assignee_type, op_type, assignee_type.is_hard_type())) {
		// Accepted as it is.
	} else if (!assignee_type.is_hard_type()) {
		downgrade_assignee = true;
	} else if (check_type_compatibility(op_type, assignee_type, false)) {
		// The value's type is a supertype of the target's: it may fit at run time.
		p_assignment->needs_conversion = true;
	} else {
		push_error(vformat(R"(Value of type "%s" cannot be assigned to a variable of type "%s".)", value_type.to_string(), assignee_type.to_string()), assigned);
	}

	if (downgrade_assignee) {
		make_source_untyped(p_assignment->assignee);
	}
	if (downgrade_assigned) {
		make_source_untyped(assigned);
	}
}

void KXScriptAnalyzer::reduce_await(AwaitNode *p_await) {
	ExpressionNode *awaited = p_await->to_await;
	if (awaited == nullptr) {
		p_await->datatype = make_variant_type();
		return;
	}
	if (awaited->type == Node::CALL) {
		if (!awaited->reduced) {
			awaited->reduced = true;
			reduce_call(static_cast<CallNode *>(awaited), true, false);
			if (awaited->datatype.kind == DataType::UNRESOLVED) {
				awaited->datatype = make_variant_type();
			}
		}
	} else {
		reduce_expression(awaited);
	}

	DataType awaited_type = awaited->datatype;
	if (awaited_type.is_hard_type() && awaited_type.kind == DataType::BUILTIN && awaited_type.builtin_type == Variant::SIGNAL) {
		// What a signal passes on is not known.
		awaited_type = make_variant_type();
	} else if (awaited->is_constant) {
		p_await->is_constant = true;
		p_await->reduced_value = awaited->reduced_value;
	}
	awaited_type.is_coroutine = false;
	p_await->datatype = awaited_type;
}

void KXScriptAnalyzer::reduce_array(ArrayNode *p_array) {
	for (ExpressionNode *element : p_array->elements) {
		reduce_expression(element);
	}
	DataType type = make_builtin_type(Variant::ARRAY, DataType::ANNOTATED_EXPLICIT);
	type.is_constant = true;
	p_array->datatype = type;
}
