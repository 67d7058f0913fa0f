// The global class a script file declares, as the project's class list needs
// it: the name, the first engine or global class name its extends chain
// writes (following extends clauses that name files), the icon and the
// abstract and tool flags. Nothing is reported: unreadable files, parse
// errors and broken chains give empty or unchanged answers.

#include "modules/kxscript/kxscript_language.h"

#include "core/io/file_access.h"
#include "core/templates/local_vector.h"
#include "core/templates/vector.h"
#include "modules/kxscript/kxscript_parser.h"

namespace {

String read_script_text(const String &p_path) {
	Ref<FileAccess> file = FileAccess::open(p_path, FileAccess::READ);
	if (file.is_null()) {
		return String();
	}
	return file->get_as_utf8_string();
}

String global_class_name(const String &p_path, String *r_base_type, String *r_icon_path, bool *r_is_abstract, bool *r_is_tool, Vector<String> &r_visited);

// Walks the extends chain from p_class (parsed from p_path) to the first
// class name an extends clause writes, or "RefCounted" at a class without
// one. Leaves r_base_type alone when the chain cannot be followed.
void resolve_base_type(const KXScriptParser::ClassNode *p_class, const String &p_path, String *r_base_type, Vector<String> &r_visited) {
	// Parsers of the files reached by path, kept while their classes are read.
	LocalVector<KXScriptParser *> parsers;
	const KXScriptParser::ClassNode *current = p_class;
	String current_path = p_path;
	while (current != nullptr) {
		if (!current->extends_used) {
			*r_base_type = "RefCounted";
			break;
		}
		if (!current->extends_path.is_empty()) {
			String base_path = current->extends_path;
			if (!base_path.is_absolute_path()) {
				base_path = current_path.get_base_dir().path_join(base_path).simplify_path();
			}
			if (current->extends.is_empty()) {
				global_class_name(base_path, r_base_type, nullptr, nullptr, nullptr, r_visited);
				break;
			}
			const String source = read_script_text(base_path);
			if (source.is_empty()) {
				break;
			}
			KXScriptParser *parser = memnew(KXScriptParser);
			parsers.push_back(parser);
			if (parser->parse(source, base_path) != OK || parser->get_tree() == nullptr) {
				break;
			}
			current_path = base_path;
			const KXScriptParser::ClassNode *reached = parser->get_tree();
			for (const KXScriptParser::IdentifierNode *name : current->extends) {
				if (!reached->has_member(name->name) || reached->get_member(name->name).type != KXScriptParser::ClassNode::Member::CLASS) {
					reached = nullptr;
					break;
				}
				reached = reached->get_member(name->name).m_class;
			}
			current = reached;
			continue;
		}
		if (current->extends.size() == 1) {
			*r_base_type = current->extends[0]->name;
		}
		break;
	}
	for (KXScriptParser *parser : parsers) {
		memdelete(parser);
	}
}

String global_class_name(const String &p_path, String *r_base_type, String *r_icon_path, bool *r_is_abstract, bool *r_is_tool, Vector<String> &r_visited) {
	if (r_visited.has(p_path)) {
		return String();
	}
	r_visited.push_back(p_path);
	Ref<FileAccess> file = FileAccess::open(p_path, FileAccess::READ);
	if (file.is_null()) {
		return String();
	}
	const String source = file->get_as_utf8_string();
	file.unref();

	// Only the header: annotations, the class name and the extends clause. A
	// parse error still leaves whatever was built.
	KXScriptParser parser;
	parser.parse(source, p_path, false);
	const KXScriptParser::ClassNode *head = parser.get_tree();
	if (head == nullptr) {
		return String();
	}
	if (r_base_type != nullptr) {
		resolve_base_type(head, p_path, r_base_type, r_visited);
	}
	if (r_icon_path != nullptr) {
		*r_icon_path = head->simplified_icon_path;
	}
	if (r_is_abstract != nullptr) {
		*r_is_abstract = head->is_abstract;
	}
	if (r_is_tool != nullptr) {
		*r_is_tool = parser.is_tool();
	}
	return head->identifier != nullptr ? String(head->identifier->name) : String();
}

} // namespace

String KXScriptLanguage::get_global_class_name(const String &p_path, String *r_base_type, String *r_icon_path, bool *r_is_abstract, bool *r_is_tool) const {
	Vector<String> visited;
	return global_class_name(p_path, r_base_type, r_icon_path, r_is_abstract, r_is_tool, visited);
}
