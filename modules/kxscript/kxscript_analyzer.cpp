// The analyzer object, its entry points and the member name check.

#include "modules/kxscript/kxscript_analyzer.h"

#include "modules/kxscript/kxscript_cache.h"

KXScriptAnalyzer::KXScriptAnalyzer(KXScriptParser *p_parser) :
		parser(p_parser) {
}

KXScriptAnalyzer::~KXScriptAnalyzer() {
}

void KXScriptAnalyzer::push_error(const String &p_message, const Node *p_origin) {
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
}
