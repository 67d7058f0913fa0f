// Match patterns: each pattern folds whether the tested value matches into
// the branch's test through short-circuit and/or sequences.

#include "modules/kxscript/kxscript_compiler.h"


namespace {

// Variant type numbers compared against "typeof" results.
constexpr int64_t TYPE_NUMBER_STRING = Variant::STRING;
constexpr int64_t TYPE_NUMBER_STRING_NAME = Variant::STRING_NAME;
constexpr int64_t TYPE_NUMBER_DICTIONARY = Variant::DICTIONARY;
constexpr int64_t TYPE_NUMBER_ARRAY = Variant::ARRAY;

// Where a pattern's result goes: the first pattern of a branch stores it,
// later ones are or-ed in, nested ones are and-ed into the enclosing test.
struct PatternFold {
	KXScriptCodeGenerator *gen;
	const KXScriptCompiler::Address &previous;
	bool first;
	bool nested;

	void open() const {
		if (nested) {
			gen->write_and_left_operand(previous);
		} else if (!first) {
			gen->write_or_left_operand(previous);
		}
	}
	void close(const KXScriptCompiler::Address &p_result) const {
		if (nested) {
			gen->write_and_right_operand(p_result);
			gen->write_and_end(previous);
		} else if (first) {
			gen->write_assign(previous, p_result);
		} else {
			gen->write_or_right_operand(p_result);
			gen->write_or_end(previous);
		}
	}
};

Vector<KXScriptCompiler::Address> one_argument(const KXScriptCompiler::Address &p_argument) {
	Vector<KXScriptCompiler::Address> arguments;
	arguments.push_back(p_argument);
	return arguments;
}

} // namespace

KXScriptCompiler::Address KXScriptCompiler::compile_match_pattern(CodeGenContext &p_context, Error &r_error, const KXScriptParser::PatternNode *p_pattern, const KXScriptCompiler::Address &p_value, const KXScriptCompiler::Address &p_type, const KXScriptCompiler::Address &p_previous_test, bool p_is_first, bool p_is_nested) {
	KXScriptCodeGenerator *gen = p_context.generator;
	const PatternFold fold{ gen, p_previous_test, p_is_first, p_is_nested };
	const KXScriptDataType bool_type = KXScriptDataType::make_builtin(Variant::BOOL);

	switch (p_pattern->pattern_type) {
		case KXScriptParser::PatternNode::PT_LITERAL: {
			fold.open();
			const Variant::Type literal_type = p_pattern->literal->value.get_type();
			const KXScriptCompiler::Address test = p_context.add_temporary(bool_type);
			gen->write_binary_operator(test, Variant::OP_EQUAL, p_type, p_context.add_constant(int64_t(literal_type)));
			// A String literal matches a StringName value and the reverse.
			const int64_t other = literal_type == Variant::STRING_NAME ? TYPE_NUMBER_STRING : (literal_type == Variant::STRING ? TYPE_NUMBER_STRING_NAME : -1);
			if (other >= 0) {
				const KXScriptCompiler::Address alternative = p_context.add_temporary(bool_type);
				gen->write_binary_operator(alternative, Variant::OP_EQUAL, p_type, p_context.add_constant(other));
				gen->write_binary_operator(test, Variant::OP_OR, test, alternative);
				gen->pop_temporary();
			}
			gen->write_and_left_operand(test);
			const KXScriptCompiler::Address literal = compile_expression(p_context, r_error, p_pattern->literal);
			if (r_error != OK) {
				return KXScriptCompiler::Address();
			}
			const KXScriptCompiler::Address equal = p_context.add_temporary(bool_type);
			gen->write_binary_operator(equal, Variant::OP_EQUAL, p_value, literal);
			gen->write_and_right_operand(equal);
			gen->write_and_end(test);
			gen->pop_temporary();
			if (literal.mode == KXScriptCompiler::Address::TEMPORARY) {
				gen->pop_temporary();
			}
			fold.close(test);
			gen->pop_temporary();
			return p_previous_test;
		}
		case KXScriptParser::PatternNode::PT_EXPRESSION: {
			fold.open();
			const KXScriptCompiler::Address string_type = p_context.add_constant(TYPE_NUMBER_STRING);
			const KXScriptCompiler::Address string_name_type = p_context.add_constant(TYPE_NUMBER_STRING_NAME);
			const KXScriptCompiler::Address test = p_context.add_temporary(bool_type);
			const KXScriptCompiler::Address first = p_context.add_temporary(bool_type);
			const KXScriptCompiler::Address second = p_context.add_temporary(bool_type);
			const KXScriptCompiler::Address equal = p_context.add_temporary(bool_type);
			const KXScriptCompiler::Address expression_type = p_context.add_temporary();

			const KXScriptCompiler::Address expression = compile_expression(p_context, r_error, p_pattern->expression);
			if (r_error != OK) {
				return KXScriptCompiler::Address();
			}
			gen->write_call_utility(expression_type, "typeof", one_argument(expression));

			gen->write_binary_operator(test, Variant::OP_EQUAL, p_type, expression_type);
			gen->write_binary_operator(first, Variant::OP_EQUAL, p_type, string_type);
			gen->write_binary_operator(second, Variant::OP_EQUAL, expression_type, string_name_type);
			gen->write_binary_operator(first, Variant::OP_AND, first, second);
			gen->write_binary_operator(test, Variant::OP_OR, test, first);
			gen->write_binary_operator(first, Variant::OP_EQUAL, p_type, string_name_type);
			gen->write_binary_operator(second, Variant::OP_EQUAL, expression_type, string_type);
			gen->write_binary_operator(first, Variant::OP_AND, first, second);
			gen->write_binary_operator(test, Variant::OP_OR, test, first);
			gen->pop_temporary();
			gen->pop_temporary();
			gen->pop_temporary();

			gen->write_and_left_operand(test);
			gen->write_binary_operator(equal, Variant::OP_EQUAL, p_value, expression);
			gen->write_and_right_operand(equal);
			gen->write_and_end(test);
			if (expression.mode == KXScriptCompiler::Address::TEMPORARY) {
				gen->pop_temporary();
			}
			gen->pop_temporary();

			fold.close(test);
			gen->pop_temporary();
			return p_previous_test;
		}
		case KXScriptParser::PatternNode::PT_BIND: {
			fold.open();
			const KXScriptCompiler::Address *bind = p_context.locals.getptr(p_pattern->bind->name);
			if (bind == nullptr) {
				record_error("Compiler bug (please report): pattern bind without a slot.", p_pattern);
				r_error = ERR_COMPILATION_FAILED;
				return p_previous_test;
			}
			gen->write_assign(*bind, p_value);
			if (p_is_first && !p_is_nested) {
				gen->write_assign_true(p_previous_test);
			} else {
				fold.close(p_context.add_constant(true));
			}
			return p_previous_test;
		}
		case KXScriptParser::PatternNode::PT_WILDCARD:
			if (p_is_first && !p_is_nested) {
				gen->write_assign_true(p_previous_test);
			} else {
				fold.open();
				fold.close(p_context.add_constant(true));
			}
			return p_previous_test;
		case KXScriptParser::PatternNode::PT_REST:
			return p_previous_test;
		case KXScriptParser::PatternNode::PT_ARRAY:
		case KXScriptParser::PatternNode::PT_DICTIONARY: {
			const bool is_array = p_pattern->pattern_type == KXScriptParser::PatternNode::PT_ARRAY;
			fold.open();
			const KXScriptCompiler::Address test = p_context.add_temporary(bool_type);
			gen->write_binary_operator(test, Variant::OP_EQUAL, p_type, p_context.add_constant(is_array ? TYPE_NUMBER_ARRAY : TYPE_NUMBER_DICTIONARY));
			gen->write_and_left_operand(test);

			const int64_t count = is_array ? int64_t(p_pattern->array.size()) : int64_t(p_pattern->dictionary.size());
			const int64_t rest = p_pattern->rest_used ? 1 : 0;
			const KXScriptCompiler::Address length = p_context.add_temporary(KXScriptDataType::make_builtin(Variant::INT));
			gen->write_call_kxscript_utility(length, "len", one_argument(p_value));
			const KXScriptCompiler::Address size_test = p_context.add_temporary(bool_type);
			if (rest == 1) {
				gen->write_binary_operator(size_test, Variant::OP_GREATER_EQUAL, length, p_context.add_constant(count - rest));
			} else {
				gen->write_binary_operator(size_test, Variant::OP_EQUAL, length, p_context.add_constant(count));
			}
			gen->write_and_right_operand(size_test);
			gen->write_and_end(test);
			gen->pop_temporary();
			gen->pop_temporary();

			const KXScriptCompiler::Address element_type = p_context.add_temporary();
			const KXScriptCompiler::Address element = p_context.add_temporary();
			if (is_array) {
				for (uint32_t i = 0; i < p_pattern->array.size(); i++) {
					const KXScriptParser::PatternNode *sub_pattern = p_pattern->array[i];
					if (sub_pattern->pattern_type == KXScriptParser::PatternNode::PT_REST) {
						break;
					}
					gen->write_and_left_operand(test);
					gen->write_get_keyed(element, p_context.add_constant(int64_t(i)), p_value);
					gen->write_call_utility(element_type, "typeof", one_argument(element));
					compile_match_pattern(p_context, r_error, sub_pattern, element, element_type, test, false, true);
					if (r_error != OK) {
						return KXScriptCompiler::Address();
					}
					gen->write_and_right_operand(test);
					gen->write_and_end(test);
				}
			} else {
				for (const KXScriptParser::PatternNode::Pair &pair : p_pattern->dictionary) {
					if (pair.value_pattern != nullptr && pair.value_pattern->pattern_type == KXScriptParser::PatternNode::PT_REST) {
						break;
					}
					gen->write_and_left_operand(test);
					const KXScriptCompiler::Address key = compile_expression(p_context, r_error, pair.key);
					if (r_error != OK) {
						return KXScriptCompiler::Address();
					}
					gen->write_call(test, p_value, "has", one_argument(key));
					if (pair.value_pattern != nullptr) {
						gen->write_and_left_operand(test);
						gen->write_get_keyed(element, key, p_value);
						gen->write_call_utility(element_type, "typeof", one_argument(element));
						compile_match_pattern(p_context, r_error, pair.value_pattern, element, element_type, test, false, true);
						if (r_error != OK) {
							return KXScriptCompiler::Address();
						}
						gen->write_and_right_operand(test);
						gen->write_and_end(test);
					}
					gen->write_and_right_operand(test);
					gen->write_and_end(test);
					if (key.mode == KXScriptCompiler::Address::TEMPORARY) {
						gen->pop_temporary();
					}
				}
			}
			gen->pop_temporary();
			gen->pop_temporary();
			fold.close(test);
			gen->pop_temporary();
			return p_previous_test;
		}
	}
	record_error("Compiler bug (please report): Reaching the end of pattern compilation without matching a pattern.", p_pattern);
	r_error = ERR_COMPILATION_FAILED;
	return p_previous_test;
}
