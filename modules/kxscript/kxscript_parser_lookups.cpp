// Parser lookups used by the analysis: the parsers of other scripts, the
// classes of this tree by qualified name.

#include "modules/kxscript/kxscript_parser.h"

#include "modules/kxscript/kxscript_cache.h"

Ref<KXScriptParserRef> KXScriptParser::get_dependency_parser(const String &p_path) {
	Ref<RefCounted> *stored = dependency_parsers.getptr(p_path);
	if (stored != nullptr) {
		return Ref<KXScriptParserRef>(*stored);
	}
	Error err = OK;
	Ref<KXScriptParserRef> ref = KXScriptCache::get_parser(p_path, KXScriptParserRef::EMPTY, err, script_path);
	if (ref.is_valid()) {
		dependency_parsers[p_path] = ref;
	}
	return ref;
}

KXScriptParser::ClassNode *KXScriptParser::find_class(const String &p_qualified_name) const {
	if (head == nullptr) {
		return nullptr;
	}
	const int separator = p_qualified_name.find("::");
	const String first = separator < 0 ? p_qualified_name : p_qualified_name.substr(0, separator);

	Vector<String> names;
	ClassNode *current = nullptr;
	if (first.is_empty() || (head->identifier != nullptr && String(head->identifier->name) == first)) {
		names = p_qualified_name.split("::");
		current = head;
	} else if (p_qualified_name.begins_with(script_path)) {
		names = p_qualified_name.substr(script_path.length()).split("::");
		current = head;
	} else if (head->has_member(first)) {
		names = p_qualified_name.split("::");
		const ClassNode::Member &member = head->get_member(first);
		if (member.type != ClassNode::Member::CLASS) {
			return nullptr;
		}
		current = member.m_class;
	} else {
		return nullptr;
	}

	for (int i = 1; i < names.size(); i++) {
		const StringName name = names[i];
		if (!current->has_member(name)) {
			return nullptr;
		}
		const ClassNode::Member &member = current->get_member(name);
		if (member.type != ClassNode::Member::CLASS) {
			return nullptr;
		}
		current = member.m_class;
	}
	return current;
}
