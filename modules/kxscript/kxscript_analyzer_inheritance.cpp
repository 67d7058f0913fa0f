// Class inheritance: the base of each class, the classes visible from a
// class, and the parser references owning classes of other scripts.

#include "modules/kxscript/kxscript_analyzer.h"

#include "modules/kxscript/kxscript_cache.h"
#include "modules/kxscript/kxscript_language.h"

#include "core/config/engine.h"
#include "core/config/project_settings.h"
#include "core/object/class_db.h"
#include "core/object/script_language.h"
#include "core/templates/hash_set.h"

using DataType = KXScriptParser::DataType;

Ref<KXScriptParserRef> KXScriptAnalyzer::find_class_parser_in_dependencies(const ClassNode *p_class, KXScriptParser *p_parser) {
	if (p_parser == nullptr) {
		return Ref<KXScriptParserRef>();
	}
	const Ref<RefCounted> *stored = p_parser->dependency_parsers.getptr(p_class->datatype.script_path);
	if (stored == nullptr) {
		return Ref<KXScriptParserRef>();
	}
	Ref<KXScriptParserRef> ref = *stored;
	if (ref.is_null()) {
		return ref;
	}
	ref->raise_status(KXScriptParserRef::PARSED);
	if (ref->get_parser()->owns_class(p_class)) {
		return ref;
	}
	return Ref<KXScriptParserRef>();
}

Ref<KXScriptParserRef> KXScriptAnalyzer::find_class_parser_from_ref(const ClassNode *p_class, const Ref<KXScriptParserRef> &p_ref) {
	if (p_ref.is_null()) {
		return Ref<KXScriptParserRef>();
	}
	const Ref<KXScriptParserRef> *known = p_ref->get_analyzer()->external_parser_cache.getptr(p_class);
	if (known != nullptr && known->is_valid()) {
		Ref<KXScriptParserRef> ref = *known;
		ref->raise_status(KXScriptParserRef::PARSED);
		if (ref->get_parser()->owns_class(p_class)) {
			return ref;
		}
	}
	if (p_ref->get_parser()->owns_class(p_class)) {
		return p_ref;
	}
	p_ref->raise_status(KXScriptParserRef::PARSED);
	return find_class_parser_in_dependencies(p_class, p_ref->get_parser());
}

Ref<KXScriptParserRef> KXScriptAnalyzer::get_external_parser_for_class(const ClassNode *p_class, const ClassNode *p_from_class, const String &p_context, const Node *p_source) {
	if (p_class == nullptr) {
		return Ref<KXScriptParserRef>();
	}
	const Ref<KXScriptParserRef> *cached = external_parser_cache.getptr(p_class);
	if (cached != nullptr) {
		return *cached;
	}
	if (parser->owns_class(p_class)) {
		return Ref<KXScriptParserRef>();
	}

	Ref<KXScriptParserRef> found;
	for (const ClassNode *step = p_from_class != nullptr ? p_from_class : parser->head; step != nullptr && found.is_null(); step = step->base_type.class_type) {
		if (parser->owns_class(step)) {
			found = find_class_parser_in_dependencies(p_class, parser);
			if (found.is_valid()) {
				break;
			}
		}
		const Ref<KXScriptParserRef> *step_ref = external_parser_cache.getptr(step);
		if (step_ref != nullptr) {
			found = find_class_parser_from_ref(p_class, *step_ref);
			if (found.is_valid()) {
				break;
			}
		}
		const Ref<RefCounted> *dependency = parser->dependency_parsers.getptr(step->datatype.script_path);
		if (dependency != nullptr) {
			found = find_class_parser_from_ref(p_class, Ref<KXScriptParserRef>(*dependency));
		}
	}
	if (found.is_null()) {
		push_error(vformat(R"(Parser bug (please report): Could not find external parser for class "%s". (%s))", p_class->fqcn, p_context), p_source);
	}
	external_parser_cache.insert(p_class, found);
	return found;
}

void KXScriptAnalyzer::get_class_node_current_scope_classes(ClassNode *p_node, List<ClassNode *> *p_list, const Node *p_source) {
	ERR_FAIL_NULL(p_node);
	// Depth first, each class's base chain before its enclosing class; a
	// class already listed ends the branch, so each class is visited once.
	// The base chains are walked with an explicit stack: a long chain of
	// classes must not deepen the native stack.
	HashSet<const ClassNode *> listed;
	for (ClassNode *listed_class : *p_list) {
		listed.insert(listed_class);
	}
	LocalVector<ClassNode *> pending;
	pending.push_back(p_node);
	while (!pending.is_empty()) {
		ClassNode *current = pending[pending.size() - 1];
		pending.remove_at(pending.size() - 1);
		while (current != nullptr) {
			if (listed.has(current)) {
				break;
			}
			listed.insert(current);
			p_list->push_back(current);
			ClassNode *base = current->base_type.class_type;
			ClassNode *outer = current->outer;
			if (base != nullptr) {
				get_external_parser_for_class(base, current, "Trying to fetch classes in the current scope", p_source);
			}
			if (outer != nullptr) {
				get_external_parser_for_class(outer, current, "Trying to fetch classes in the current scope", p_source);
				if (base != nullptr) {
					// Visited after the base and everything reached from it.
					pending.push_back(outer);
				}
			}
			current = base != nullptr ? base : outer;
		}
	}
}

// The base named by the first name of "extends" (rule C.2), or the error
// that ends the resolution.
static Error resolve_base_by_name(KXScriptAnalyzer *p_analyzer, KXScriptParser::ClassNode *p_class, DataType &r_base);

// Steps 5 to 12 of the resolution for a class of this parser; the caller
// restores the parser's current class.
static Error resolve_own_class_inheritance(KXScriptAnalyzer *p_analyzer, KXScriptParser::ClassNode *p_class);

Error KXScriptAnalyzer::resolve_class_inheritance(ClassNode *p_class, const Node *p_source) {
	ERR_FAIL_NULL_V(p_class, ERR_INVALID_PARAMETER);
	if (p_source == nullptr && parser->owns_class(p_class)) {
		p_source = p_class;
	}
	Ref<KXScriptParserRef> owner = get_external_parser_for_class(p_class, nullptr, "Trying to resolve class inheritance", p_source);

	Error result = OK;
	if (p_class->base_type.kind == DataType::RESOLVING) {
		DataType own = p_class->datatype;
		own.is_meta_type = false;
		own.is_pseudo_type = false;
		push_error(vformat(R"(Could not resolve class "%s": Cyclic reference.)", own.to_string()), p_source);
		result = ERR_PARSE_ERROR;
	} else if (p_class->base_type.type_source != DataType::UNDETECTED) {
		result = OK;
	} else if (!parser->owns_class(p_class)) {
		if (owner.is_null()) {
			result = ERR_PARSE_ERROR;
		} else {
			const Error err = owner->raise_status(KXScriptParserRef::PARSED);
			if (err != OK) {
				push_error(vformat(R"(Could not parse script "%s": %s.)", p_class->datatype.script_path, error_name(err)), p_source);
				result = ERR_PARSE_ERROR;
			} else {
				const int error_count = int(owner->get_parser()->errors.size());
				owner->get_analyzer()->resolve_class_inheritance(p_class);
				if (int(owner->get_parser()->errors.size()) > error_count) {
					push_error(vformat(R"(Could not resolve inheritance for class "%s".)", p_class->fqcn), p_source);
					result = ERR_PARSE_ERROR;
				}
			}
		}
	} else {
		ClassNode *previous_class = parser->current_class;
		parser->current_class = p_class;
		result = resolve_own_class_inheritance(this, p_class);
		parser->current_class = previous_class;
	}

	// Every foreign class on the resulting base chain gets its owner cached.
	for (ClassNode *step = p_class; step != nullptr; step = step->base_type.class_type) {
		get_external_parser_for_class(step->base_type.class_type, step, "Trying to resolve class inheritance", p_source);
	}
	return result;
}

// The reference of a script path raised to inheritance resolved. Reports
// p_missing_message (with p_missing_arg) when there is none, and the
// raise's failure with p_name; r_error is what the resolution returns.
static Ref<KXScriptParserRef> dependency_with_inheritance(KXScriptAnalyzer *p_analyzer, const String &p_path, const String &p_missing_message, const String &p_name, const KXScriptParser::Node *p_error_at, Error &r_error) {
	Ref<KXScriptParserRef> ref = p_analyzer->parser->get_dependency_parser(p_path);
	if (ref.is_null()) {
		p_analyzer->push_error(p_missing_message, p_error_at);
		r_error = ERR_PARSE_ERROR;
		return ref;
	}
	r_error = ref->raise_status(KXScriptParserRef::INHERITANCE_SOLVED);
	if (r_error != OK) {
		p_analyzer->push_error(vformat(R"(Could not resolve super class inheritance from "%s".)", p_name), p_error_at);
		return Ref<KXScriptParserRef>();
	}
	return ref;
}

static Error resolve_own_class_inheritance(KXScriptAnalyzer *p_analyzer, KXScriptParser::ClassNode *p_class) {
	using ClassNode = KXScriptParser::ClassNode;
	KXScriptParser *parser = p_analyzer->parser;

	if (p_class->identifier != nullptr) {
		const StringName &name = p_class->identifier->name;
		if (KXScriptParser::builtin_type_from_name(name) < Variant::VARIANT_MAX) {
			p_analyzer->push_error(vformat(R"(Class "%s" hides a built-in type.)", name), p_class->identifier);
		} else if (ClassDB::class_exists(name) && ClassDB::is_class_exposed(name)) {
			p_analyzer->push_error(vformat(R"(Class "%s" hides a native class.)", name), p_class->identifier);
		} else if (ScriptServer::is_global_class(name) && (KXScriptParser::canonical_script_path(ScriptServer::get_global_class_path(name)) != KXScriptParser::canonical_script_path(parser->get_script_path()) || p_class != parser->get_tree())) {
			p_analyzer->push_error(vformat(R"(Class "%s" hides a global script class.)", name), p_class->identifier);
		} else if (ProjectSettings::get_singleton() != nullptr && ProjectSettings::get_singleton()->has_autoload(name) && ProjectSettings::get_singleton()->get_autoload(name).is_singleton) {
			p_analyzer->push_error(vformat(R"(Class "%s" hides an autoload singleton.)", name), p_class->identifier);
		}
	}

	// In progress from here on; a failure leaves the class so for good.
	p_class->base_type = DataType();
	p_class->base_type.kind = DataType::RESOLVING;
	DataType own_type;
	own_type.kind = DataType::CLASS;
	own_type.type_source = DataType::ANNOTATED_EXPLICIT;
	own_type.is_constant = true;
	own_type.is_meta_type = true;
	own_type.builtin_type = Variant::OBJECT;
	own_type.class_type = p_class;
	own_type.script_path = parser->get_script_path();
	p_class->datatype = own_type;

	DataType base;
	if (!p_class->extends_used) {
		base.kind = DataType::NATIVE;
		base.type_source = DataType::ANNOTATED_INFERRED;
		base.builtin_type = Variant::OBJECT;
		base.native_type = SNAME("RefCounted");
	} else {
		int next_name = 1;
		if (!p_class->extends_path.is_empty()) {
			if (!p_class->extends_path.is_absolute_path()) {
				p_class->extends_path = own_type.script_path.get_base_dir().path_join(p_class->extends_path).simplify_path();
			}
			const String &path = p_class->extends_path;
			Error err = OK;
			Ref<KXScriptParserRef> ref = dependency_with_inheritance(p_analyzer, path, vformat(R"(Could not resolve super class path "%s".)", path), path, p_class, err);
			if (ref.is_null()) {
				return err;
			}
			base = ref->get_parser()->get_tree()->datatype;
			next_name = 0;
		} else {
			const Error err = resolve_base_by_name(p_analyzer, p_class, base);
			if (err != OK) {
				return err;
			}
		}
		base.type_source = DataType::ANNOTATED_EXPLICIT;

		for (int i = next_name; i < p_class->extends.size(); i++) {
			KXScriptParser::IdentifierNode *name = p_class->extends[i];
			if (base.kind != DataType::CLASS) {
				p_analyzer->push_error(vformat(R"(Cannot get nested types for extension from non-KXScript type "%s".)", base.to_string()), name);
				return ERR_PARSE_ERROR;
			}
			p_analyzer->reduce_identifier_from_base(name, &base);
			const DataType nested = name->datatype;
			if (!nested.is_set()) {
				p_analyzer->push_error(vformat(R"(Could not find nested type "%s".)", name->name), name);
				return ERR_PARSE_ERROR;
			}
			if (nested.kind != DataType::SCRIPT && nested.kind != DataType::CLASS) {
				p_analyzer->push_error(vformat(R"(Identifier "%s" is not a preloaded script or class.)", name->name), name);
				return ERR_PARSE_ERROR;
			}
			if (nested.class_type == p_class) {
				p_analyzer->push_error(i == p_class->extends.size() - 1 ? "Cyclic inheritance." : "Classes can not inherit from their own members.", name);
				return ERR_PARSE_ERROR;
			}
			base = nested;
		}
	}

	if (!base.is_set() || base.type_source == DataType::UNDETECTED) {
		const String name = p_class->identifier != nullptr ? String(p_class->identifier->name) : String("<main>");
		p_analyzer->push_error(vformat(R"(Could not resolve inheritance for class "%s".)", name), p_class);
		return ERR_PARSE_ERROR;
	}

	// A cycle through the chain, possibly across scripts. The walk is
	// bounded: a chain that comes back to a class it passed is a cycle too.
	HashSet<const ClassNode *> seen;
	for (const ClassNode *step = base.class_type; step != nullptr; step = step->base_type.class_type) {
		if (step->fqcn == p_class->fqcn || seen.has(step)) {
			p_analyzer->push_error("Cyclic inheritance.", p_class);
			return ERR_PARSE_ERROR;
		}
		seen.insert(step);
	}

	p_class->base_type = base;
	own_type.native_type = base.native_type;
	p_class->datatype = own_type;

	for (KXScriptParser::AnnotationNode *annotation : p_class->annotations) {
		p_analyzer->resolve_annotation(annotation);
		annotation->apply(parser, p_class, p_class->outer);
	}
	return OK;
}

static Error resolve_base_by_name(KXScriptAnalyzer *p_analyzer, KXScriptParser::ClassNode *p_class, DataType &r_base) {
	using ClassNode = KXScriptParser::ClassNode;
	KXScriptParser *parser = p_analyzer->parser;

	if (p_class->extends.is_empty()) {
		p_analyzer->push_error("Could not resolve an empty super class path.", p_class);
		return ERR_PARSE_ERROR;
	}
	KXScriptParser::IdentifierNode *id = p_class->extends[0];
	const StringName &name = id->name;

	if (ScriptServer::is_global_class(name)) {
		const String path = ScriptServer::get_global_class_path(name);
		if (KXScriptParser::canonical_script_path(path) == KXScriptParser::canonical_script_path(parser->get_script_path())) {
			r_base = parser->get_tree()->datatype;
			return OK;
		}
		Error err = OK;
		Ref<KXScriptParserRef> ref = dependency_with_inheritance(p_analyzer, path, vformat(R"(Could not resolve super class "%s".)", name), name, id, err);
		if (ref.is_null()) {
			return err;
		}
		r_base = ref->get_parser()->get_tree()->datatype;
		return OK;
	}

	ProjectSettings *settings = ProjectSettings::get_singleton();
	if (settings != nullptr && settings->has_autoload(name) && settings->get_autoload(name).is_singleton) {
		const ProjectSettings::AutoloadInfo info = settings->get_autoload(name);
		if (info.path.get_extension().to_lower() != KXScriptLanguage::get_singleton()->get_extension()) {
			p_analyzer->push_error(vformat("Singleton %s is not a KXScript.", info.name), id);
			return ERR_PARSE_ERROR;
		}
		Error err = OK;
		Ref<KXScriptParserRef> ref = dependency_with_inheritance(p_analyzer, info.path, vformat(R"(Could not parse singleton from "%s".)", info.path), name, id, err);
		if (ref.is_null()) {
			return err;
		}
		r_base = ref->get_parser()->get_tree()->datatype;
		return OK;
	}

	if (ClassDB::class_exists(name) && ClassDB::is_class_exposed(name)) {
		if (Engine::get_singleton() != nullptr && Engine::get_singleton()->has_singleton(name)) {
			p_analyzer->push_error(vformat(R"(Cannot inherit native class "%s" because it is an engine singleton.)", name), id);
			return ERR_PARSE_ERROR;
		}
		r_base.kind = DataType::NATIVE;
		r_base.builtin_type = Variant::OBJECT;
		r_base.native_type = name;
		return OK;
	}

	List<ClassNode *> scope;
	p_analyzer->get_class_node_current_scope_classes(p_class, &scope, id);
	for (ClassNode *candidate : scope) {
		if (candidate == p_class) {
			continue;
		}
		if (candidate->identifier != nullptr && candidate->identifier->name == name) {
			if (!candidate->datatype.is_set()) {
				const Error err = p_analyzer->resolve_class_inheritance(candidate, id);
				if (err != OK) {
					return err;
				}
			}
			r_base = candidate->datatype;
			return OK;
		}
		if (!candidate->has_member(name)) {
			continue;
		}
		p_analyzer->resolve_class_member(candidate, name, id);
		const ClassNode::Member &member = candidate->get_member(name);
		const DataType member_type = member.get_datatype();
		if (member.type == ClassNode::Member::CONSTANT) {
			if (member_type.kind != DataType::SCRIPT && member_type.kind != DataType::CLASS) {
				p_analyzer->push_error(vformat(R"(Constant "%s" is not a preloaded script or class.)", name), id);
				return ERR_PARSE_ERROR;
			}
		} else if (member.type != ClassNode::Member::CLASS) {
			p_analyzer->push_error(vformat(R"(Cannot use %s "%s" in extends chain.)", member.get_type_name(), name), id);
			return ERR_PARSE_ERROR;
		}
		if (member_type.class_type == p_class) {
			p_analyzer->push_error(p_class->extends.size() == 1 ? "Cyclic inheritance." : "Classes can not inherit from their own members.", id);
			return ERR_PARSE_ERROR;
		}
		r_base = member_type;
		return OK;
	}
	p_analyzer->push_error(vformat(R"(Could not find base class "%s".)", name), id);
	return ERR_PARSE_ERROR;
}
