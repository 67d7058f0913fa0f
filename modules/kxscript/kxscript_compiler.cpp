// The compiler's entry: the order of the passes over one script file, the
// script objects of its classes and the lambda replacement after a
// recompile.

#include "modules/kxscript/kxscript_compiler.h"

#include "modules/kxscript/kxscript.h"
#include "modules/kxscript/kxscript_cache.h"
#include "modules/kxscript/kxscript_language.h"

#include "core/object/object_db.h"

KXScriptCompiler::KXScriptCompiler() {}

// Clears every registered function pointer of a script and its inner
// scripts: after a failed compile the old functions are gone.
static void clear_function_pointers(KXScript *p_script) {
	p_script->redirect_updatable_func_ptrs(HashMap<KXScriptFunction *, KXScriptFunction *>());
}

Error KXScriptCompiler::compile(KXScriptParser *p_parser, KXScript *p_script, bool p_keep_state) {
	parser = p_parser;
	parsed_classes.clear();
	parsing_classes.clear();
	main_script = p_script;
	error_line = -1;
	error_column = -1;
	error_message = String();
	current_await_operand = nullptr;
	has_static_data = false;

	const KXScriptParser::ClassNode *root = parser->get_tree();
	ERR_FAIL_NULL_V(root, ERR_INVALID_DATA);

	const ScriptReplacementInfo old_info = get_script_replacement_info(p_script);

	prepare_class_scripts(p_script, root, p_keep_state);
	p_script->outer_script = nullptr;

	Error error = populate_class_members(p_script, root);
	if (error == OK) {
		error = compile_class(p_script, root);
	}
	if (error != OK) {
		// Population deleted the old functions: no callable may keep
		// pointing at them.
		clear_function_pointers(p_script);
		return error;
	}

	const ScriptReplacementInfo new_info = get_script_replacement_info(p_script);
	HashMap<KXScriptFunction *, KXScriptFunction *> replacements;
	_get_function_ptr_replacements(replacements, old_info, &new_info);
	p_script->redirect_updatable_func_ptrs(replacements);

	if (has_static_data && !root->annotated_static_unload) {
		KXScriptCache::add_static_script(Ref<KXScript>(p_script));
	}
	return OK;
}

void KXScriptCompiler::prepare_class_scripts(KXScript *p_script, const KXScriptParser::ClassNode *p_class, bool p_keep_state) {
	p_script->fully_qualified_name = p_class->fqcn;
	p_script->local_name = p_class->identifier ? p_class->identifier->name : StringName();
	p_script->global_name = (p_class->outer == nullptr && p_class->identifier != nullptr) ? p_class->identifier->name : StringName();
	p_script->icon_path = p_class->simplified_icon_path;

	HashMap<StringName, Ref<KXScript>> old_subclasses;
	if (p_keep_state) {
		old_subclasses = p_script->subclasses;
	}
	p_script->subclasses.clear();

	KXScriptLanguage *language = KXScriptLanguage::get_singleton();
	for (const KXScriptParser::ClassNode::Member &member : p_class->members) {
		if (member.type != KXScriptParser::ClassNode::Member::CLASS) {
			continue;
		}
		const KXScriptParser::ClassNode *inner_class = member.m_class;
		const StringName name = inner_class->identifier->name;
		Ref<KXScript> inner;
		const Ref<KXScript> *kept = old_subclasses.getptr(name);
		if (kept != nullptr) {
			inner = *kept;
		} else if (language != nullptr) {
			MutexLock lock(language->mutex);
			const ObjectID *orphan = language->orphan_inner_classes.getptr(inner_class->fqcn);
			if (orphan != nullptr) {
				const ObjectID id = *orphan;
				language->orphan_inner_classes.erase(inner_class->fqcn);
				// Only a script that is still alive (not being released) is
				// taken back.
				KXScript *orphan_script = Object::cast_to<KXScript>(ObjectDB::get_instance(id));
				if (orphan_script != nullptr) {
					inner = Ref<KXScript>(orphan_script);
				}
			}
		}
		if (inner.is_null()) {
			inner.instantiate();
		}
		inner->outer_script = p_script;
		inner->path = p_script->path;
		inner->path_valid = p_script->path_valid;
		p_script->subclasses[name] = inner;
		prepare_class_scripts(inner.ptr(), inner_class, p_keep_state);
	}
}

// Lambda replacement ---------------------------------------------------------

Vector<KXScriptCompiler::FunctionReplacementInfo> KXScriptCompiler::_get_function_replacement_info(KXScriptFunction *p_function) {
	Vector<FunctionReplacementInfo> result;
	for (KXScriptFunction *lambda : p_function->lambdas) {
		FunctionReplacementInfo info;
		info.function = lambda;
		info.script = lambda->get_script();
		if (info.script == nullptr) {
			ERR_PRINT("Parameter \"info.script\" is null.");
		} else {
			const KXScript::LambdaInfo *captures = info.script->lambda_info.getptr(lambda);
			if (captures != nullptr) {
				info.capture_count = captures->capture_count;
				info.use_self = captures->use_self;
			}
		}
		info.arg_count = lambda->argument_count;
		info.default_arg_count = lambda->default_argument_count;
		info.sub_functions = _get_function_replacement_info(lambda);
		result.push_back(info);
	}
	return result;
}

KXScriptCompiler::ScriptReplacementInfo KXScriptCompiler::get_script_replacement_info(KXScript *p_script) {
	ScriptReplacementInfo info;
	if (p_script->implicit_initializer != nullptr) {
		info.implicit_initializer_info = _get_function_replacement_info(p_script->implicit_initializer);
	}
	if (p_script->implicit_ready != nullptr) {
		info.implicit_ready_info = _get_function_replacement_info(p_script->implicit_ready);
	}
	if (p_script->static_initializer != nullptr) {
		info.static_initializer_info = _get_function_replacement_info(p_script->static_initializer);
	}
	for (const KeyValue<StringName, KXScriptFunction *> &E : p_script->member_functions) {
		info.member_function_infos[E.key] = _get_function_replacement_info(E.value);
	}
	for (const KeyValue<StringName, Ref<KXScript>> &E : p_script->subclasses) {
		if (E.value.is_valid()) {
			info.subclass_info[E.key] = get_script_replacement_info(E.value.ptr());
		}
	}
	return info;
}

void KXScriptCompiler::_get_function_ptr_replacements(HashMap<KXScriptFunction *, KXScriptFunction *> &r_replacements, const FunctionReplacementInfo &p_old_info, const FunctionReplacementInfo *p_new_info) {
	ERR_FAIL_COND(r_replacements.has(p_old_info.function));
	const int32_t old_required = p_old_info.arg_count - p_old_info.default_arg_count;
	const bool compatible = p_new_info != nullptr &&
			p_new_info->capture_count == p_old_info.capture_count &&
			p_new_info->use_self == p_old_info.use_self &&
			old_required >= p_new_info->arg_count - p_new_info->default_arg_count &&
			old_required <= p_new_info->arg_count;
	r_replacements[p_old_info.function] = compatible ? p_new_info->function : nullptr;
	_get_function_ptr_replacements(r_replacements, p_old_info.sub_functions, compatible ? &p_new_info->sub_functions : nullptr);
}

void KXScriptCompiler::_get_function_ptr_replacements(HashMap<KXScriptFunction *, KXScriptFunction *> &r_replacements, const Vector<FunctionReplacementInfo> &p_old_infos, const Vector<FunctionReplacementInfo> *p_new_infos) {
	// Lambdas pair by position, and only when both functions make as many.
	const bool paired = p_new_infos != nullptr && p_new_infos->size() == p_old_infos.size();
	for (int i = 0; i < p_old_infos.size(); i++) {
		_get_function_ptr_replacements(r_replacements, p_old_infos[i], paired ? &(*p_new_infos)[i] : nullptr);
	}
}

void KXScriptCompiler::_get_function_ptr_replacements(HashMap<KXScriptFunction *, KXScriptFunction *> &r_replacements, const ScriptReplacementInfo &p_old_info, const ScriptReplacementInfo *p_new_info) {
	_get_function_ptr_replacements(r_replacements, p_old_info.implicit_initializer_info, p_new_info ? &p_new_info->implicit_initializer_info : nullptr);
	_get_function_ptr_replacements(r_replacements, p_old_info.implicit_ready_info, p_new_info ? &p_new_info->implicit_ready_info : nullptr);
	_get_function_ptr_replacements(r_replacements, p_old_info.static_initializer_info, p_new_info ? &p_new_info->static_initializer_info : nullptr);
	for (const KeyValue<StringName, Vector<FunctionReplacementInfo>> &E : p_old_info.member_function_infos) {
		const Vector<FunctionReplacementInfo> *new_infos = p_new_info ? p_new_info->member_function_infos.getptr(E.key) : nullptr;
		_get_function_ptr_replacements(r_replacements, E.value, new_infos);
	}
	for (const KeyValue<StringName, ScriptReplacementInfo> &E : p_old_info.subclass_info) {
		const ScriptReplacementInfo *new_info = p_new_info ? p_new_info->subclass_info.getptr(E.key) : nullptr;
		_get_function_ptr_replacements(r_replacements, E.value, new_info);
	}
}
