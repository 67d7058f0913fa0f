// Blocks and statements, and the scopes of the locals they declare.

#include "modules/kxscript/kxscript_compiler.h"

#include "modules/kxscript/kxscript.h"


void KXScriptCompiler::CodeGenContext::push_scope() {
	saved_locals.push_back(locals);
	generator->open_block();
}

void KXScriptCompiler::CodeGenContext::pop_scope() {
	ERR_FAIL_COND(saved_locals.is_empty());
	locals = saved_locals[saved_locals.size() - 1];
	saved_locals.resize(saved_locals.size() - 1);
	generator->close_block();
}

KXScriptCompiler::Address KXScriptCompiler::CodeGenContext::bind_local(const StringName &p_name, const KXScriptDataType &p_type) {
	const uint32_t slot = generator->declare_local(p_name, p_type);
	const Address address(Address::LOCAL_VARIABLE, slot, p_type);
	locals[p_name] = address;
	return address;
}

LocalVector<KXScriptCompiler::Address> KXScriptCompiler::declare_block_locals(CodeGenContext &p_context, const KXScriptParser::SuiteNode *p_block) {
	LocalVector<Address> addresses;
	for (const KXScriptParser::SuiteNode::Local &local : p_block->locals) {
		if (local.type == KXScriptParser::SuiteNode::Local::PARAMETER || local.type == KXScriptParser::SuiteNode::Local::FOR_ITERATOR) {
			continue;
		}
		KXScriptParser::DataType datatype;
		switch (local.type) {
			case KXScriptParser::SuiteNode::Local::CONSTANT:
				datatype = local.constant->datatype;
				break;
			case KXScriptParser::SuiteNode::Local::VARIABLE:
				datatype = local.variable->datatype;
				break;
			case KXScriptParser::SuiteNode::Local::PATTERN_BIND:
				datatype = local.bind->datatype;
				break;
			default:
				break;
		}
		addresses.push_back(p_context.bind_local(local.name, runtime_type_from_parser_type(datatype, p_context.script)));
	}
	return addresses;
}

void KXScriptCompiler::reset_locals(CodeGenContext &p_context, const LocalVector<Address> &p_locals) {
	for (const Address &local : p_locals) {
		if (local.type.can_contain_object()) {
			p_context.generator->write_reset_address(local);
		}
	}
}

// Releases an operand once the instruction consuming it was requested.
static void pop_if_temporary(KXScriptCodeGenerator *p_generator, const KXScriptCodeGenerator::Address &p_address) {
	if (p_address.mode == KXScriptCodeGenerator::Address::TEMPORARY) {
		p_generator->pop_temporary();
	}
}

namespace {

// The statement kinds of a block, one function each; every one answers OK
// or the first error.
struct StatementCompiler {
	KXScriptCompiler *compiler;
	KXScriptCompiler::CodeGenContext &context;
	using Address = KXScriptCompiler::Address;

	KXScriptCodeGenerator *gen() const { return context.generator; }

	Error local_constant(const KXScriptParser::ConstantNode *p_constant) {
		const KXScriptParser::ExpressionNode *initializer = p_constant->initializer;
		if (initializer == nullptr || !initializer->is_constant) {
			compiler->record_error("Local constant must have a constant value as initializer.", initializer ? static_cast<const KXScriptParser::Node *>(initializer) : p_constant);
			return ERR_PARSE_ERROR;
		}
		const StringName name = p_constant->identifier->name;
		const uint32_t index = gen()->declare_local_constant(name, initializer->reduced_value);
		context.locals[name] = Address(Address::CONSTANT, index);
		return OK;
	}

	Error local_variable(const KXScriptParser::VariableNode *p_variable, bool p_in_loop) {
		const StringName name = p_variable->identifier->name;
		const Address *target = context.locals.getptr(name);
		if (target == nullptr) {
			compiler->record_error("Compiler bug (please report): local variable without a slot.", p_variable);
			return ERR_COMPILATION_FAILED;
		}
		const KXScriptDataType type = compiler->runtime_type_from_parser_type(p_variable->datatype, context.script);
		if (p_variable->initializer != nullptr) {
			Error error = OK;
			const Address value = compiler->compile_expression(context, error, p_variable->initializer);
			if (error != OK) {
				return error;
			}
			if (p_variable->needs_conversion) {
				gen()->write_assign_with_conversion(*target, value);
			} else {
				gen()->write_assign(*target, value);
			}
			pop_if_temporary(gen(), value);
		} else if (type.kind == KXScriptDataType::BUILTIN || gen()->is_local_dirty(*target) || p_in_loop) {
			gen()->write_reset_address(*target);
		}
		return OK;
	}

	Error if_statement(const KXScriptParser::IfNode *p_if) {
		Error error = OK;
		const Address condition = compiler->compile_expression(context, error, p_if->condition);
		if (error != OK) {
			return error;
		}
		gen()->write_if(condition);
		pop_if_temporary(gen(), condition);
		error = compiler->compile_block(context, p_if->true_block, true, true);
		if (error != OK) {
			return error;
		}
		if (p_if->false_block != nullptr) {
			gen()->write_else();
			error = compiler->compile_block(context, p_if->false_block, true, true);
			if (error != OK) {
				return error;
			}
		}
		gen()->write_endif();
		return OK;
	}

	Error while_statement(const KXScriptParser::WhileNode *p_while) {
		context.push_scope();
		gen()->begin_while_condition();
		Error error = OK;
		const Address condition = compiler->compile_expression(context, error, p_while->condition);
		if (error != OK) {
			return error;
		}
		gen()->write_while(condition);
		pop_if_temporary(gen(), condition);
		// The body's locals get their slots outside the iteration.
		const LocalVector<Address> loop_locals = compiler->declare_block_locals(context, p_while->loop);
		error = compiler->compile_block(context, p_while->loop, false, true);
		if (error != OK) {
			return error;
		}
		gen()->write_endwhile();
		compiler->reset_locals(context, loop_locals);
		context.pop_scope();
		return OK;
	}

	static bool is_range_call(const KXScriptParser::ExpressionNode *p_list) {
		if (p_list == nullptr || p_list->type != KXScriptParser::Node::CALL) {
			return false;
		}
		const KXScriptParser::CallNode *call = static_cast<const KXScriptParser::CallNode *>(p_list);
		return call->callee != nullptr && call->callee->type == KXScriptParser::Node::IDENTIFIER && static_cast<const KXScriptParser::IdentifierNode *>(call->callee)->name == StringName("range");
	}

	Error for_statement(const KXScriptParser::ForNode *p_for) {
		context.push_scope();
		const KXScriptDataType iterator_type = compiler->runtime_type_from_parser_type(p_for->variable->datatype, context.script);
		const Address iterator = context.bind_local(p_for->variable->name, iterator_type);
		const bool is_range = is_range_call(p_for->list);
		gen()->begin_for(iterator_type, compiler->runtime_type_from_parser_type(p_for->list->datatype, context.script), is_range);

		Error error = OK;
		if (is_range) {
			const KXScriptParser::CallNode *call = static_cast<const KXScriptParser::CallNode *>(p_for->list);
			Vector<Address> arguments;
			for (const KXScriptParser::ExpressionNode *argument : call->arguments) {
				const Address address = compiler->compile_expression(context, error, argument);
				if (error != OK) {
					return error;
				}
				arguments.push_back(address);
			}
			switch (arguments.size()) {
				case 1: {
					// Interned in argument order, so the constant pool does
					// not depend on the C++ compiler's evaluation order.
					const Address from = context.add_constant(int64_t(0));
					const Address step = context.add_constant(int64_t(1));
					gen()->write_for_range_assignment(from, arguments[0], step);
				} break;
				case 2:
					gen()->write_for_range_assignment(arguments[0], arguments[1], context.add_constant(int64_t(1)));
					break;
				case 3:
					gen()->write_for_range_assignment(arguments[0], arguments[1], arguments[2]);
					break;
				default:
					compiler->record_error("Analyzer bug: Wrong \"range()\" argument count.", p_for->list);
					return ERR_BUG;
			}
			for (const Address &argument : arguments) {
				pop_if_temporary(gen(), argument);
			}
		} else {
			const Address list = compiler->compile_expression(context, error, p_for->list);
			if (error != OK) {
				return error;
			}
			gen()->write_for_list_assignment(list);
			pop_if_temporary(gen(), list);
		}

		gen()->write_for(iterator, p_for->use_conversion_assign, is_range);
		const LocalVector<Address> loop_locals = compiler->declare_block_locals(context, p_for->loop);
		error = compiler->compile_block(context, p_for->loop, false, true);
		if (error != OK) {
			return error;
		}
		gen()->write_endfor(is_range);
		compiler->reset_locals(context, loop_locals);
		context.pop_scope();
		return OK;
	}

	Error match_statement(const KXScriptParser::MatchNode *p_match) {
		context.push_scope();
		const Address value = context.bind_local("@match_value", compiler->runtime_type_from_parser_type(p_match->test->datatype, context.script));
		Error error = OK;
		const Address tested = compiler->compile_expression(context, error, p_match->test);
		if (error != OK) {
			return error;
		}
		gen()->write_assign(value, tested);
		pop_if_temporary(gen(), tested);

		const Address type = context.bind_local("@match_type", KXScriptDataType::make_builtin(Variant::INT));
		Vector<Address> typeof_arguments;
		typeof_arguments.push_back(value);
		gen()->write_call_utility(type, "typeof", typeof_arguments);

		for (uint32_t i = 0; i < p_match->branches.size(); i++) {
			const KXScriptParser::MatchBranchNode *branch = p_match->branches[i];
			if (i > 0) {
				gen()->write_else();
			}
			context.push_scope();
			const LocalVector<Address> branch_locals = compiler->declare_block_locals(context, branch->block);
			gen()->write_newline(branch->start_line);

			Address test = context.add_temporary();
			for (uint32_t j = 0; j < branch->patterns.size(); j++) {
				test = compiler->compile_match_pattern(context, error, branch->patterns[j], value, type, test, j == 0, false);
				if (error != OK) {
					return error;
				}
			}

			if (branch->guard_body != nullptr && !branch->guard_body->statements.is_empty() && branch->guard_body->statements[0]->is_expression()) {
				gen()->write_and_left_operand(test);
				const Address guard = compiler->compile_expression(context, error, static_cast<const KXScriptParser::ExpressionNode *>(branch->guard_body->statements[0]));
				if (error != OK) {
					return error;
				}
				gen()->write_and_right_operand(guard);
				gen()->write_and_end(test);
				pop_if_temporary(gen(), guard);
			}

			gen()->write_if(test);
			gen()->pop_temporary();

			error = compiler->compile_block(context, branch->block, false, true);
			if (error != OK) {
				return error;
			}
			compiler->reset_locals(context, branch_locals);
			context.pop_scope();
		}
		for (uint32_t i = 0; i < p_match->branches.size(); i++) {
			gen()->write_endif();
		}
		context.pop_scope();
		return OK;
	}

	Error return_statement(const KXScriptParser::ReturnNode *p_return) {
		Address value;
		if (p_return->return_value != nullptr) {
			Error error = OK;
			value = compiler->compile_expression(context, error, p_return->return_value);
			if (error != OK) {
				return error;
			}
		}
		if (p_return->void_return) {
			// A value-less function returning a call's result: the call ran
			// for its effects, the function still returns nil.
			gen()->write_return(context.add_constant(Variant()), false);
		} else {
			gen()->write_return(value, p_return->use_conversion_assign);
		}
		pop_if_temporary(gen(), value);
		return OK;
	}

	Error statement(const KXScriptParser::Node *p_statement, bool p_in_loop) {
		switch (p_statement->type) {
			case KXScriptParser::Node::PASS:
			case KXScriptParser::Node::ASSERT:
			case KXScriptParser::Node::BREAKPOINT:
				return OK;
			case KXScriptParser::Node::BREAK:
				gen()->write_break();
				return OK;
			case KXScriptParser::Node::CONTINUE:
				gen()->write_continue();
				return OK;
			case KXScriptParser::Node::CONSTANT:
				return local_constant(static_cast<const KXScriptParser::ConstantNode *>(p_statement));
			case KXScriptParser::Node::VARIABLE:
				return local_variable(static_cast<const KXScriptParser::VariableNode *>(p_statement), p_in_loop);
			case KXScriptParser::Node::IF:
				return if_statement(static_cast<const KXScriptParser::IfNode *>(p_statement));
			case KXScriptParser::Node::WHILE:
				return while_statement(static_cast<const KXScriptParser::WhileNode *>(p_statement));
			case KXScriptParser::Node::FOR:
				return for_statement(static_cast<const KXScriptParser::ForNode *>(p_statement));
			case KXScriptParser::Node::MATCH:
				return match_statement(static_cast<const KXScriptParser::MatchNode *>(p_statement));
			case KXScriptParser::Node::RETURN:
				return return_statement(static_cast<const KXScriptParser::ReturnNode *>(p_statement));
			default:
				break;
		}
		if (p_statement->is_expression()) {
			Error error = OK;
			const Address result = compiler->compile_expression(context, error, static_cast<const KXScriptParser::ExpressionNode *>(p_statement), true);
			if (error != OK) {
				return error;
			}
			pop_if_temporary(gen(), result);
			return OK;
		}
		compiler->record_error("Compiler bug (please report): unexpected node in parse tree while parsing statement.", p_statement);
		return ERR_INVALID_DATA;
	}
};

} // namespace

Error KXScriptCompiler::compile_block(CodeGenContext &p_context, const KXScriptParser::SuiteNode *p_block, bool p_add_locals, bool p_reset_locals) {
	KXScriptCodeGenerator *generator = p_context.generator;
	generator->clear_pending_temporaries();
	p_context.push_scope();

	LocalVector<Address> block_locals;
	if (p_add_locals) {
		block_locals = declare_block_locals(p_context, p_block);
	}

	StatementCompiler statements{ this, p_context };
	for (const KXScriptParser::Node *statement : p_block->statements) {
		generator->write_newline(statement->start_line);
		const Error error = statements.statement(statement, p_block->is_in_loop);
		if (error != OK) {
			return error;
		}
		generator->clear_pending_temporaries();
	}

	if (p_add_locals && p_reset_locals) {
		reset_locals(p_context, block_locals);
	}
	p_context.pop_scope();
	return OK;
}
