// The analyzer object, its entry points and the member name check.

#include "modules/kxscript/kxscript_analyzer.h"

#include "modules/kxscript/kxscript_cache.h"

#include "core/object/class_db.h"

KXScriptAnalyzer::KXScriptAnalyzer(KXScriptParser *p_parser) :
		parser(p_parser) {
}

KXScriptAnalyzer::~KXScriptAnalyzer() {
}

void KXScriptAnalyzer::push_error(const String &p_message, const Node *p_origin) {
	// Two steps may find the same fault at the same node (a member lookup
	// and the access around it); the script gets one message for it.
	if (p_origin != nullptr && !parser->errors.is_empty()) {
		const KXScriptParser::ParserError &last = parser->errors[parser->errors.size() - 1];
		if (last.message == p_message && last.line == p_origin->start_line && last.column == p_origin->start_column && last.end_line == p_origin->end_line && last.end_column == p_origin->end_column) {
			return;
		}
	}
	parser->push_error(p_message, p_origin);
}

Error KXScriptAnalyzer::resolve_inheritance() {
	ERR_FAIL_NULL_V(parser->head, ERR_INVALID_DATA);
	return resolve_class_inheritance_tree(parser->head);
}

void KXScriptAnalyzer::resolve_interface() {
	ERR_FAIL_NULL(parser->head);
	resolve_class_interface_tree(parser->head);
}

void KXScriptAnalyzer::resolve_body() {
	ERR_FAIL_NULL(parser->head);
	resolve_class_body_tree(parser->head);
}

Error KXScriptAnalyzer::analyze() {
	ERR_FAIL_NULL_V(parser->head, ERR_INVALID_DATA);
	Error err = resolve_inheritance();
	if (err != OK) {
		return err;
	}
	resolve_interface();
	resolve_body();
	if (!parser->errors.is_empty()) {
		return ERR_PARSE_ERROR;
	}
	return OK;
}

void KXScriptAnalyzer::check_member_name_against_parents(const ClassNode *p_class, const StringName &p_name, const Node *p_member) {
	DataType base = p_class->base_type;
	while (base.kind == DataType::CLASS && base.class_type != nullptr) {
		const ClassNode *base_class = base.class_type;
		if (base_class->has_member(p_name)) {
			const ClassNode::Member &member = base_class->get_member(p_name);
			const bool redefinable = member.type == ClassNode::Member::UNDEFINED || member.type == ClassNode::Member::GROUP || (member.type == ClassNode::Member::FUNCTION && p_member != nullptr && p_member->type == Node::FUNCTION);
			if (!redefinable) {
				const String base_name = base_class->identifier != nullptr ? String(base_class->identifier->name) : base_class->fqcn;
				push_error(vformat(R"(The member "%s" already exists in parent class %s.)", p_name, base_name), p_member);
				return;
			}
		}
		base = base_class->base_type;
	}
	if (base.kind != DataType::NATIVE || base.native_type == StringName()) {
		return;
	}
	const StringName &native = base.native_type;
	bool has_constant = false;
	ClassDB::get_integer_constant(native, p_name, &has_constant);
	if (ClassDB::has_signal(native, p_name) || ClassDB::has_property(native, p_name) || has_constant || p_name == SNAME("script")) {
		push_error(vformat("Member \"%s\" redefined (original in native class '%s')", p_name, native), p_member);
	} else if (ClassDB::class_exists(p_name) && ClassDB::is_class_exposed(p_name)) {
		push_error(vformat(R"(The member "%s" shadows a native class.)", p_name), p_member);
	} else if (KXScriptParser::builtin_type_from_name(p_name) < Variant::VARIANT_MAX) {
		push_error(vformat(R"(The member "%s" cannot have the same name as a builtin type.)", p_name), p_member);
	}
}

KXScriptParser::DataType KXScriptAnalyzer::make_variant_type() {
	DataType type;
	type.kind = DataType::VARIANT;
	type.type_source = DataType::UNDETECTED;
	return type;
}

KXScriptParser::DataType KXScriptAnalyzer::make_builtin_type(Variant::Type p_type, DataType::TypeSource p_source) {
	DataType type;
	type.kind = DataType::BUILTIN;
	type.type_source = p_source;
	type.builtin_type = p_type;
	return type;
}

bool KXScriptAnalyzer::is_shared_builtin_type(Variant::Type p_type) {
	return p_type == Variant::OBJECT || p_type == Variant::DICTIONARY || p_type == Variant::ARRAY || (p_type >= Variant::PACKED_BYTE_ARRAY && p_type <= Variant::PACKED_VECTOR4_ARRAY);
}
