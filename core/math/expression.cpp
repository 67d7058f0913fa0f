#include "core/math/expression.h"

#include "core/object/method_bind_t.h"
#include "core/variant/dictionary.h"

// The evaluator's messages are translated before formatting, like every
// message shown to users.
#define EXPR_TR(m_text) translate_text(m_text, String())

void Expression::_clear_nodes() {
	// Iterative, so that a long list cannot exhaust the stack.
	while (nodes) {
		ENode *next = nodes->next;
		memdelete(nodes);
		nodes = next;
	}
	root = nullptr;
}

Error Expression::parse(const String &p_expression, const Vector<String> &p_input_names) {
	_clear_nodes();

	error_text = String();
	error_set = false;
	offset = 0;
	depth = 0;
	input_names = p_input_names;
	text = p_expression;

	root = _parse_expression();
	if (error_set) {
		_clear_nodes();
		return ERR_INVALID_PARAMETER;
	}
	// Tokens after a complete expression are ignored.
	return OK;
}

Variant Expression::execute(const Array &p_inputs, Object *p_base, bool p_show_error, bool p_const_calls_only) {
	ERR_FAIL_COND_V_MSG(error_set, Variant(), vformat("There was previously a parse error: %s.", error_text));

	execution_error = false;
	depth = 0;
	Variant output;
	String error_txt;
	const bool err = evaluate_node(p_inputs, p_base, root, output, p_const_calls_only, error_txt);
	if (err) {
		execution_error = true;
		error_text = error_txt;
		ERR_FAIL_COND_V_MSG(p_show_error, Variant(), error_text);
	}
	return output;
}

bool Expression::_evaluate_arguments(const Array &p_inputs, Object *p_instance, const Vector<ENode *> &p_nodes, Vector<Variant> &r_values, bool p_const_calls_only, String &r_error_str) {
	r_values.resize(p_nodes.size());
	for (int i = 0; i < p_nodes.size(); i++) {
		Variant value;
		if (evaluate_node(p_inputs, p_instance, p_nodes[i], value, p_const_calls_only, r_error_str)) {
			return true;
		}
		r_values.write[i] = value;
	}
	return false;
}

namespace expression_evaluation {

struct EvaluationDepth {
	int &depth;
	explicit EvaluationDepth(int &p_depth) :
			depth(p_depth) { depth++; }
	~EvaluationDepth() { depth--; }
};

// Pointers to the values, for the call interfaces.
static void argument_pointers(const Vector<Variant> &p_values, Vector<const Variant *> &r_ptrs) {
	r_ptrs.resize(p_values.size());
	for (int i = 0; i < p_values.size(); i++) {
		r_ptrs.write[i] = &p_values[i];
	}
}

} // namespace expression_evaluation

bool Expression::evaluate_node(const Array &p_inputs, Object *p_instance, ENode *p_node, Variant &r_ret, bool p_const_calls_only, String &r_error_str) {
	using namespace expression_evaluation;

	EvaluationDepth guard(depth);
	if (depth > MAX_DEPTH) {
		r_error_str = "Expression is nested too deeply.";
		return true;
	}

	switch (p_node->type) {
		case ENode::TYPE_INPUT: {
			const InputNode *in = static_cast<const InputNode *>(p_node);
			if (in->index < 0 || in->index >= p_inputs.size()) {
				r_error_str = vformat(EXPR_TR("Invalid input %d (not passed) in expression"), in->index);
				return true;
			}
			r_ret = p_inputs[in->index];
		} break;
		case ENode::TYPE_CONSTANT: {
			r_ret = static_cast<const ConstantNode *>(p_node)->value;
		} break;
		case ENode::TYPE_SELF: {
			if (!p_instance) {
				r_error_str = EXPR_TR("self can't be used because instance is null (not passed)");
				return true;
			}
			r_ret = p_instance;
		} break;
		case ENode::TYPE_OPERATOR: {
			const OperatorNode *op = static_cast<const OperatorNode *>(p_node);

			Variant a;
			if (evaluate_node(p_inputs, p_instance, op->operands[0], a, p_const_calls_only, r_error_str)) {
				return true;
			}
			Variant b;
			if (op->operands[1] && evaluate_node(p_inputs, p_instance, op->operands[1], b, p_const_calls_only, r_error_str)) {
				return true;
			}

			bool valid = true;
			Variant::evaluate(op->op, a, b, r_ret, valid);
			if (!valid) {
				r_error_str = vformat(EXPR_TR("Invalid operands to operator %s, %s and %s."), Variant::get_operator_name(op->op), Variant::get_type_name(a.get_type()), Variant::get_type_name(b.get_type()));
				return true;
			}
		} break;
		case ENode::TYPE_INDEX: {
			const IndexNode *index = static_cast<const IndexNode *>(p_node);

			Variant base;
			if (evaluate_node(p_inputs, p_instance, index->base, base, p_const_calls_only, r_error_str)) {
				return true;
			}
			Variant idx;
			if (evaluate_node(p_inputs, p_instance, index->index, idx, p_const_calls_only, r_error_str)) {
				return true;
			}

			bool valid;
			r_ret = base.get(idx, &valid);
			if (!valid) {
				r_error_str = vformat(EXPR_TR("Invalid index of type %s for base type %s"), Variant::get_type_name(idx.get_type()), Variant::get_type_name(base.get_type()));
				return true;
			}
		} break;
		case ENode::TYPE_NAMED_INDEX: {
			const NamedIndexNode *index = static_cast<const NamedIndexNode *>(p_node);

			Variant base;
			if (evaluate_node(p_inputs, p_instance, index->base, base, p_const_calls_only, r_error_str)) {
				return true;
			}

			bool valid;
			r_ret = base.get_named(index->name, valid);
			if (!valid) {
				r_error_str = vformat(EXPR_TR("Invalid named index '%s' for base type %s"), String(index->name), Variant::get_type_name(base.get_type()));
				return true;
			}
		} break;
		case ENode::TYPE_ARRAY: {
			const ArrayNode *array = static_cast<const ArrayNode *>(p_node);

			Array arr;
			arr.resize(array->elements.size());
			for (int i = 0; i < array->elements.size(); i++) {
				Variant value;
				if (evaluate_node(p_inputs, p_instance, array->elements[i], value, p_const_calls_only, r_error_str)) {
					return true;
				}
				arr[i] = value;
			}
			r_ret = arr;
		} break;
		case ENode::TYPE_DICTIONARY: {
			const DictionaryNode *dictionary = static_cast<const DictionaryNode *>(p_node);

			Dictionary d;
			for (int i = 0; i + 1 < dictionary->entries.size(); i += 2) {
				Variant key;
				if (evaluate_node(p_inputs, p_instance, dictionary->entries[i], key, p_const_calls_only, r_error_str)) {
					return true;
				}
				Variant value;
				if (evaluate_node(p_inputs, p_instance, dictionary->entries[i + 1], value, p_const_calls_only, r_error_str)) {
					return true;
				}
				d[key] = value;
			}
			r_ret = d;
		} break;
		case ENode::TYPE_CONSTRUCTOR: {
			const ConstructorNode *constructor = static_cast<const ConstructorNode *>(p_node);

			Vector<Variant> arr;
			if (_evaluate_arguments(p_inputs, p_instance, constructor->arguments, arr, p_const_calls_only, r_error_str)) {
				return true;
			}
			Vector<const Variant *> argp;
			argument_pointers(arr, argp);

			Callable::CallError ce;
			Variant::construct(constructor->data_type, r_ret, argp.ptrw(), argp.size(), ce);
			if (ce.error != Callable::CallError::CALL_OK) {
				r_error_str = vformat(EXPR_TR("Invalid arguments to construct '%s'"), Variant::get_type_name(constructor->data_type));
				return true;
			}
		} break;
		case ENode::TYPE_BUILTIN_FUNC: {
			const BuiltinFuncNode *bifunc = static_cast<const BuiltinFuncNode *>(p_node);

			Vector<Variant> arr;
			if (_evaluate_arguments(p_inputs, p_instance, bifunc->arguments, arr, p_const_calls_only, r_error_str)) {
				return true;
			}
			Vector<const Variant *> argp;
			argument_pointers(arr, argp);

			r_ret = Variant();
			Callable::CallError ce;
			Variant::call_utility_function(bifunc->function, &r_ret, argp.ptrw(), argp.size(), ce);
			if (ce.error != Callable::CallError::CALL_OK) {
				r_error_str = "Builtin call failed: " + Variant::get_call_error_text(nullptr, bifunc->function, argp.ptrw(), argp.size(), ce);
				return true;
			}
		} break;
		case ENode::TYPE_CALL: {
			const CallNode *call = static_cast<const CallNode *>(p_node);

			Variant base;
			if (evaluate_node(p_inputs, p_instance, call->base, base, p_const_calls_only, r_error_str)) {
				return true;
			}
			Vector<Variant> arr;
			if (_evaluate_arguments(p_inputs, p_instance, call->arguments, arr, p_const_calls_only, r_error_str)) {
				return true;
			}
			Vector<const Variant *> argp;
			argument_pointers(arr, argp);

			Callable::CallError ce;
			if (p_const_calls_only) {
				base.call_const(call->method, argp.ptrw(), argp.size(), r_ret, ce);
			} else {
				base.callp(call->method, argp.ptrw(), argp.size(), r_ret, ce);
			}
			if (ce.error != Callable::CallError::CALL_OK) {
				r_error_str = vformat(EXPR_TR("On call to '%s':"), String(call->method));
				return true;
			}
		} break;
	}
	return false;
}

Expression::~Expression() {
	_clear_nodes();
}

void Expression::_bind_methods() {
	ClassDB::bind_method(D_METHOD("parse", "expression", "input_names"), &Expression::parse, DEFVAL(Vector<String>()));
	ClassDB::bind_method(D_METHOD("execute", "inputs", "base_instance", "show_error", "const_calls_only"), &Expression::execute, DEFVAL(Array()), DEFVAL(Variant()), DEFVAL(true), DEFVAL(false));
	ClassDB::bind_method(D_METHOD("has_execute_failed"), &Expression::has_execute_failed);
	ClassDB::bind_method(D_METHOD("get_error_text"), &Expression::get_error_text);
}

#undef EXPR_TR
