// Assignments, plain and compound: native properties, variables with their
// setters, static variables, and nested targets.
//
// Value types (vectors, colours, strings...) are copied on every read, so a
// store into a nested target such as `pos.x` changes a copy: each enclosing
// value is then written back into its container, up to the root variable.
// Shared types (objects, arrays, dictionaries, packed arrays) change in place
// and need no write-back. An assignment has no value: the nil address.

#include "modules/kxscript/kxscript_compiler.h"

#include "modules/kxscript/kxscript.h"

using Parser = KXScriptParser;
using Address = KXScriptCompiler::Address;

namespace {

// Where the root of an assignment is stored, when it is not a plain local.
struct RootVariable {
	StringName native_property;
	bool is_member = false;
	bool is_static = false;
	Address member;
	StringName setter;
	bool has_setter = false;
	bool in_setter = false;
	Address static_class;
	int static_index = 0;
	KXScriptDataType static_type;
};

// One level of a nested target, to be written back after the inner store.
struct WriteBack {
	bool is_attribute = false;
	Address base;
	Address key;
	StringName name;
};

// Statically shared: a known type whose values are changed in place.
bool is_shared_type(const KXScriptDataType &p_type) {
	if (p_type.kind == KXScriptDataType::VARIANT) {
		return false;
	}
	switch (p_type.builtin_type) {
		case Variant::OBJECT:
		case Variant::DICTIONARY:
		case Variant::ARRAY:
		case Variant::PACKED_BYTE_ARRAY:
		case Variant::PACKED_INT32_ARRAY:
		case Variant::PACKED_INT64_ARRAY:
		case Variant::PACKED_FLOAT32_ARRAY:
		case Variant::PACKED_FLOAT64_ARRAY:
		case Variant::PACKED_STRING_ARRAY:
		case Variant::PACKED_VECTOR2_ARRAY:
		case Variant::PACKED_VECTOR3_ARRAY:
		case Variant::PACKED_COLOR_ARRAY:
		case Variant::PACKED_VECTOR4_ARRAY:
			return true;
		default:
			return false;
	}
}

// A store that only a value type needs: at run time it is skipped for a
// shared value when the static type cannot tell.
template <typename Store>
void write_unless_shared(KXScriptCodeGenerator *p_generator, const Address &p_value, Store p_store) {
	const bool untyped = p_value.type.kind == KXScriptDataType::VARIANT;
	if (untyped) {
		p_generator->write_jump_if_shared(p_value);
	}
	p_store();
	if (untyped) {
		p_generator->end_jump_if_shared();
	}
}

} // namespace

// Finds the member or static variable a root name stores into. False when
// the name is neither (a local, a parameter or something else).
static bool find_root_variable(KXScriptCompiler::CodeGenContext &p_context, const StringName &p_name, RootVariable &r_root) {
	KXScript *script = p_context.script;
	if (const KXScript::MemberInfo *member = script->member_indices.getptr(p_name)) {
		r_root.is_member = true;
		r_root.member = Address(Address::MEMBER, member->index, member->data_type);
		r_root.setter = member->setter;
		r_root.has_setter = !member->setter.is_empty();
		r_root.in_setter = r_root.has_setter && member->setter == p_context.function_name;
		return true;
	}
	for (KXScript *scope = script; scope != nullptr; scope = scope->base.ptr()) {
		const KXScript::MemberInfo *variable = scope->static_variable_indices.getptr(p_name);
		if (variable == nullptr) {
			continue;
		}
		r_root.is_member = true;
		r_root.is_static = true;
		r_root.setter = variable->setter;
		r_root.has_setter = !variable->setter.is_empty();
		r_root.in_setter = r_root.has_setter && variable->setter == p_context.function_name;
		r_root.static_class = p_context.add_constant(Variant(scope));
		r_root.static_index = variable->index;
		r_root.static_type = variable->data_type;
		return true;
	}
	return false;
}

// Stores p_value into a member or static variable: through its setter
// (except inside that setter), else directly.
static void write_root_store(KXScriptCompiler::CodeGenContext &p_context, const RootVariable &p_root, const Address &p_value, bool p_use_conversion, const Address &p_target) {
	KXScriptCodeGenerator *gen = p_context.generator;
	if (p_root.has_setter && !p_root.in_setter) {
		Vector<Address> arguments;
		arguments.push_back(p_value);
		gen->write_call(Address(), Address(p_root.is_static ? Address::CLASS : Address::SELF), p_root.setter, arguments);
	} else if (p_root.is_static) {
		Address temporary = p_context.add_temporary(p_root.static_type);
		if (p_use_conversion) {
			gen->write_assign_with_conversion(temporary, p_value);
		} else {
			gen->write_assign(temporary, p_value);
		}
		gen->write_set_static_variable(temporary, p_root.static_class, p_root.static_index);
		gen->pop_temporary();
	} else if (p_use_conversion) {
		gen->write_assign_with_conversion(p_target, p_value);
	} else {
		gen->write_assign(p_target, p_value);
	}
}

Address KXScriptCompiler::_compile_assignment(CodeGenContext &p_context, Error &r_error, const KXScriptParser::AssignmentNode *p_assignment) {
	KXScriptCodeGenerator *gen = p_context.generator;
	const bool compound = p_assignment->operation != Parser::AssignmentNode::OP_NONE;
	const Parser::ExpressionNode *assignee = p_assignment->assignee;

	if (assignee->type == Parser::Node::SUBSCRIPT) {
		const Parser::SubscriptNode *outer = static_cast<const Parser::SubscriptNode *>(assignee);

		// The subscripts inside the outermost one, innermost last.
		LocalVector<const Parser::SubscriptNode *> chain;
		const Parser::ExpressionNode *root_node = outer->base;
		while (root_node->type == Parser::Node::SUBSCRIPT) {
			chain.push_back(static_cast<const Parser::SubscriptNode *>(root_node));
			root_node = static_cast<const Parser::SubscriptNode *>(root_node)->base;
		}

		RootVariable root;
		if (root_node->type == Parser::Node::IDENTIFIER) {
			const StringName &name = static_cast<const Parser::IdentifierNode *>(root_node)->name;
			if (_is_class_member_property(p_context, name)) {
				root.native_property = name;
			} else if (!is_parameter_or_local(p_context, name)) {
				find_root_variable(p_context, name, root);
			}
		}

		Address base = compile_expression(p_context, r_error, root_node);
		if (r_error) {
			return Address();
		}
		// A member with a setter is changed in a copy, then set as a whole.
		Address current = base;
		if (base.mode == Address::MEMBER && root.has_setter && !root.in_setter && !is_shared_type(base.type)) {
			current = p_context.add_temporary(base.type);
			gen->write_assign(current, base);
		}

		// Reads down to the container of the outermost subscript; the links
		// come out outermost first.
		LocalVector<WriteBack> links;
		for (int i = int(chain.size()) - 1; i >= 0; i--) {
			const Parser::SubscriptNode *element_node = chain[i];
			Address element = p_context.add_temporary(runtime_type_from_parser_type(element_node->datatype, p_context.script));
			WriteBack link;
			link.is_attribute = element_node->is_attribute;
			link.base = current;
			if (element_node->is_attribute) {
				link.name = element_node->attribute->name;
				gen->write_get_named(element, link.name, current);
			} else {
				link.key = compile_expression(p_context, r_error, element_node->index);
				if (r_error) {
					return Address();
				}
				gen->write_get_keyed(element, link.key, current);
			}
			links.insert(0, link);
			current = element;
		}

		Address assigned = compile_expression(p_context, r_error, p_assignment->assigned_value);
		if (r_error) {
			return Address();
		}
		Address key;
		if (!outer->is_attribute) {
			key = compile_expression(p_context, r_error, outer->index);
			if (r_error) {
				return Address();
			}
		}
		const StringName name = outer->is_attribute ? outer->attribute->name : StringName();

		if (compound) {
			Address op_result = p_context.add_temporary(runtime_type_from_parser_type(p_assignment->datatype, p_context.script));
			Address old = p_context.add_temporary(runtime_type_from_parser_type(outer->datatype, p_context.script));
			if (outer->is_attribute) {
				gen->write_get_named(old, name, current);
			} else {
				gen->write_get_keyed(old, key, current);
			}
			gen->write_binary_operator(op_result, p_assignment->variant_op, old, assigned);
			gen->pop_temporary();
			pop_if_temporary(gen, assigned);
			assigned = op_result;
		}

		if (outer->is_attribute) {
			gen->write_set_named(current, name, assigned);
		} else {
			gen->write_set_keyed(current, key, assigned);
		}
		pop_if_temporary(gen, key);
		pop_if_temporary(gen, assigned);
		assigned = current;

		for (const WriteBack &link : links) {
			if (!is_shared_type(assigned.type)) {
				write_unless_shared(gen, assigned, [&]() {
					if (link.is_attribute) {
						gen->write_set_named(link.base, link.name, assigned);
					} else {
						gen->write_set_keyed(link.base, link.key, assigned);
					}
				});
			}
			pop_if_temporary(gen, link.key);
			pop_if_temporary(gen, assigned);
			assigned = link.base;
		}

		if (!is_shared_type(assigned.type)) {
			if (!root.native_property.is_empty()) {
				write_unless_shared(gen, assigned, [&]() { gen->write_set_member(assigned, root.native_property); });
			} else if (root.is_member) {
				write_unless_shared(gen, assigned, [&]() { write_root_store(p_context, root, assigned, false, root.member); });
			}
		}
		pop_if_temporary(gen, assigned);
		return Address();
	}

	if (assignee->type != Parser::Node::IDENTIFIER) {
		record_error("Compiler bug (please report): Expected the assignee to be an identifier here.", assignee);
		r_error = ERR_COMPILATION_FAILED;
		return Address();
	}

	const StringName &name = static_cast<const Parser::IdentifierNode *>(assignee)->name;
	if (_is_class_member_property(p_context, name)) {
		Address value = compile_expression(p_context, r_error, p_assignment->assigned_value);
		if (r_error) {
			return Address();
		}
		Address to_store = value;
		if (compound) {
			Address op_result = p_context.add_temporary(runtime_type_from_parser_type(p_assignment->datatype, p_context.script));
			Address current = p_context.add_temporary(runtime_type_from_parser_type(assignee->datatype, p_context.script));
			gen->write_get_member(current, name);
			gen->write_binary_operator(op_result, p_assignment->variant_op, current, value);
			gen->pop_temporary();
			to_store = op_result;
		}
		gen->write_set_member(to_store, name);
		pop_if_temporary(gen, to_store);
		if (compound) {
			pop_if_temporary(gen, value);
		}
		return Address();
	}

	RootVariable root;
	if (!is_parameter_or_local(p_context, name)) {
		find_root_variable(p_context, name, root);
	}
	Address target = root.member;
	if (!root.is_member) {
		target = compile_expression(p_context, r_error, assignee);
		if (r_error) {
			return Address();
		}
	}
	Address value = compile_expression(p_context, r_error, p_assignment->assigned_value);
	if (r_error) {
		return Address();
	}
	Address to_store = value;
	if (compound) {
		Address op_result = p_context.add_temporary(runtime_type_from_parser_type(p_assignment->datatype, p_context.script));
		// A member with a getter is read through it here.
		Address current = compile_expression(p_context, r_error, assignee);
		if (r_error) {
			return Address();
		}
		gen->write_binary_operator(op_result, p_assignment->variant_op, current, value);
		pop_if_temporary(gen, current);
		to_store = op_result;
	}
	write_root_store(p_context, root, to_store, p_assignment->needs_conversion, target);

	pop_if_temporary(gen, to_store);
	if (compound) {
		pop_if_temporary(gen, value);
	}
	pop_if_temporary(gen, target);
	return Address();
}
