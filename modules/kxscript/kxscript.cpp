#include "modules/kxscript/kxscript.h"

#include "modules/kxscript/kxscript_analyzer.h"
#include "modules/kxscript/kxscript_cache.h"
#include "modules/kxscript/kxscript_compiler.h"
#include "modules/kxscript/kxscript_function_cache.h"
#include "modules/kxscript/kxscript_function_state.h"
#include "modules/kxscript/kxscript_language.h"

#include "core/object/class_db.h"
#include "core/object/method_bind_t.h"
#include "core/object/object_db.h"
#include "core/os/os.h"
#include "core/string/print_string.h"

// Construction and teardown ----------------------------------------------

KXScript::KXScript() :
		script_list(this) {
	KXScriptLanguage *language = KXScriptLanguage::get_singleton();
	if (language != nullptr) {
		MutexLock lock(language->mutex);
		language->script_list.add(&script_list);
	}
	path = "kxscript://" + String::num_uint64(uint64_t(get_instance_id())) + ".kx";
	member_layout_key.store(take_member_layout_key(), std::memory_order_release);
}

uint32_t KXScript::take_member_layout_key() {
	// Numbers are never used twice: once they run out every script has 0,
	// which names no layout.
	static std::atomic<uint32_t> next_key{ 1 };
	uint32_t key = next_key.load(std::memory_order_relaxed);
	while (key != 0 && !next_key.compare_exchange_weak(key, key + 1, std::memory_order_relaxed)) {
	}
	return key;
}

void KXScript::member_layout_changed() {
	KXScriptNameCache::changed();
	member_layout_key.store(take_member_layout_key(), std::memory_order_release);
}

KXScript::~KXScript() {
	ERR_FAIL_COND_MSG(destructing, "KXScript bug (please report): Double free on KXScript.");
	destructing = true;

	if (OS::get_singleton() && OS::get_singleton()->is_stdout_verbose()) {
		MutexLock lock(updatable_func_ptrs_mutex);
		if (updatable_func_ptrs.size() != 0) {
			print_line(vformat("KXScript: %d orphaned lambdas becoming invalid at destruction of script '%s'.", updatable_func_ptrs.size(), fully_qualified_name));
		}
	}

	clear();

	// Holders that outlive the script (a lambda bound to an object that is
	// not reference-counted) must not reach back into it.
	{
		MutexLock lock(updatable_func_ptrs_mutex);
		for (UpdatableFuncPtr *updatable : updatable_func_ptrs) {
			updatable->list_element = nullptr;
		}
		updatable_func_ptrs.clear();
	}

	if (script_list.in_list()) {
		KXScriptLanguage *language = KXScriptLanguage::get_singleton();
		if (language != nullptr) {
			MutexLock lock(language->mutex);
			script_list.root()->remove(&script_list);
		} else {
			script_list.root()->remove(&script_list);
		}
	}
}

void KXScript::clear() {
	// What calls by name resolve to on this script is about to change.
	member_layout_changed();
	if (clearing) {
		return;
	}
	clearing = true;

	KXScriptLanguage *language = KXScriptLanguage::get_singleton();
	ERR_FAIL_NULL_MSG(language, vformat("KXScript bug (please report): KXScript '%s' was not cleared before language shutdown.", fully_qualified_name));

	{
		MutexLock lock(updatable_func_ptrs_mutex);
		for (UpdatableFuncPtr *updatable : updatable_func_ptrs) {
			updatable->ptr = nullptr;
		}
	}

	// Every function is deleted once, whichever table holds it.
	HashSet<KXScriptFunction *> functions_to_delete;
	for (KeyValue<StringName, KXScriptFunction *> &E : member_functions) {
		functions_to_delete.insert(E.value);
	}
	member_functions.clear();
	initializer = nullptr;

	for (KeyValue<StringName, MemberInfo> &E : member_indices) {
		E.value.data_type.script_type_ref = Ref<RefCounted>();
	}
	member_indices.clear();
	static_variables.clear();
	static_variable_indices.clear();

	for (KXScriptFunction **generated : { &implicit_initializer, &implicit_ready, &static_initializer }) {
		if (*generated != nullptr) {
			functions_to_delete.insert(*generated);
			*generated = nullptr;
		}
	}

	// Inner classes still used elsewhere outlive this class as orphans, so a
	// recompile can find and reuse them.
	LocalVector<Pair<ObjectID, String>> inner_classes;
	for (KeyValue<StringName, Ref<KXScript>> &E : subclasses) {
		if (E.value.is_valid()) {
			E.value->outer_script = nullptr;
			inner_classes.push_back(Pair<ObjectID, String>(E.value->get_instance_id(), E.value->fully_qualified_name));
		}
	}
	subclasses.clear();
	constants.clear();
	for (const Pair<ObjectID, String> &inner : inner_classes) {
		if (ObjectDB::get_instance(inner.first) != nullptr) {
			language->orphan_inner_classes[inner.second] = inner.first;
		}
	}

	for (KXScriptFunction *function : functions_to_delete) {
		memdelete(function);
	}

	base = Ref<KXScript>();
	clear_pending_func_states();

	MutexLock lock(language->mutex);
	if (script_list.in_list()) {
		script_list.root()->remove(&script_list);
	}
}

void KXScript::clear_pending_func_states() {
	KXScriptLanguage *language = KXScriptLanguage::get_singleton();
	ERR_FAIL_NULL(language);
	MutexLock lock(language->mutex);
	while (SelfList<KXScriptFunctionState> *E = pending_func_states.first()) {
		Ref<KXScriptFunctionState> state = E->self();
		state->clear();
		if (E == pending_func_states.first()) {
			// Never loop on a state that refuses to leave.
			pending_func_states.remove(E);
		}
	}
}

void KXScript::redirect_updatable_func_ptrs(const HashMap<KXScriptFunction *, KXScriptFunction *> &p_replacements) {
	MutexLock lock(updatable_func_ptrs_mutex);
	for (UpdatableFuncPtr *updatable : updatable_func_ptrs) {
		KXScriptFunction *const *replacement = p_replacements.getptr(updatable->ptr);
		updatable->ptr = replacement ? *replacement : nullptr;
	}
	for (KeyValue<StringName, Ref<KXScript>> &E : subclasses) {
		if (E.value.is_valid()) {
			E.value->redirect_updatable_func_ptrs(p_replacements);
		}
	}
}

UpdatableFuncPtr::UpdatableFuncPtr(KXScriptFunction *p_function) {
	ptr = p_function;
	script = p_function ? p_function->get_script() : nullptr;
	ERR_FAIL_NULL(script);
	MutexLock lock(script->updatable_func_ptrs_mutex);
	list_element = script->updatable_func_ptrs.push_back(this);
}

UpdatableFuncPtr::~UpdatableFuncPtr() {
	ERR_FAIL_NULL(script);
	if (list_element != nullptr) {
		MutexLock lock(script->updatable_func_ptrs_mutex);
		script->updatable_func_ptrs.erase(list_element);
		list_element = nullptr;
	}
}

// Object-level behaviour of the script object -------------------------------

bool KXScript::_get(const StringName &p_name, Variant &r_ret) const {
	KXScriptLanguage *language = KXScriptLanguage::get_singleton();
	if (language != nullptr && p_name == language->strings._script_source) {
		r_ret = get_source_code();
		return true;
	}

	for (const KXScript *top = this; top != nullptr; top = top->base.ptr()) {
		const Variant *constant = top->constants.getptr(p_name);
		if (constant != nullptr) {
			r_ret = *constant;
			return true;
		}

		const MemberInfo *static_variable = top->static_variable_indices.getptr(p_name);
		if (static_variable != nullptr) {
			if (top->valid && !static_variable->getter.is_empty()) {
				// The getter runs on the script object the read was made on.
				Callable::CallError ce;
				const Variant result = const_cast<KXScript *>(this)->call_method(static_variable->getter, nullptr, 0, ce);
				r_ret = ce.error == Callable::CallError::CALL_OK ? result : Variant();
			} else {
				r_ret = top->static_variables[static_variable->index];
			}
			return true;
		}

		if (top->valid) {
			KXScriptFunction *const *function = top->member_functions.getptr(p_name);
			if (function != nullptr && (*function)->is_static) {
				r_ret = Callable(const_cast<KXScript *>(top), p_name);
				return true;
			}
		}

		const Ref<KXScript> *inner = top->subclasses.getptr(p_name);
		if (inner != nullptr) {
			r_ret = *inner;
			return true;
		}
	}
	return false;
}

bool KXScript::_accept_value(const MemberInfo &p_member, const Variant &p_value, Variant &r_value) {
	if (p_member.data_type.accepts_value(p_value, false)) {
		r_value = p_value;
		return true;
	}
	const Variant *args = &p_value;
	Callable::CallError ce;
	Variant::construct(p_member.data_type.builtin_type, r_value, &args, 1, ce);
	return ce.error == Callable::CallError::CALL_OK && p_member.data_type.accepts_value(r_value, false);
}

bool KXScript::_set(const StringName &p_name, const Variant &p_value) {
	KXScriptLanguage *language = KXScriptLanguage::get_singleton();
	if (language != nullptr && p_name == language->strings._script_source) {
		set_source_code(p_value);
		reload(true);
		return true;
	}

	for (KXScript *top = this; top != nullptr; top = top->base.ptr()) {
		const MemberInfo *static_variable = top->static_variable_indices.getptr(p_name);
		if (static_variable == nullptr) {
			continue;
		}
		// The setter runs on the script object the write was made on.
		return _write_variable(*static_variable, top->valid, p_value, top->static_variables, [this](const StringName &p_setter, const Variant &p_converted) {
			const Variant *args = &p_converted;
			Callable::CallError ce;
			call_method(p_setter, &args, 1, ce);
			return ce.error == Callable::CallError::CALL_OK;
		});
	}
	return false;
}

// The static variables of a chain, root-most base class first.
static void add_static_variable_properties(const KXScript *p_script, List<PropertyInfo> *p_properties) {
	if (p_script->base.is_valid()) {
		add_static_variable_properties(p_script->base.ptr(), p_properties);
	}
	Vector<const PropertyInfo *> by_index;
	by_index.resize(p_script->static_variable_indices.size());
	for (const KeyValue<StringName, KXScript::MemberInfo> &E : p_script->static_variable_indices) {
		if (E.value.index >= 0 && E.value.index < by_index.size()) {
			by_index.write[E.value.index] = &E.value.property_info;
		}
	}
	for (const PropertyInfo *info : by_index) {
		if (info != nullptr) {
			p_properties->push_back(*info);
		}
	}
}

void KXScript::_get_property_list(List<PropertyInfo> *p_properties) const {
	p_properties->push_back(PropertyInfo(Variant::STRING, "script/source", PROPERTY_HINT_NONE, "", PROPERTY_USAGE_NO_EDITOR | PROPERTY_USAGE_INTERNAL));
	add_static_variable_properties(this, p_properties);
}

void KXScript::get_script_property_list(List<PropertyInfo> *p_list) const {
	for (const KXScript *top = this; top != nullptr; top = top->base.ptr()) {
		Vector<const PropertyInfo *> by_index;
		int count = 0;
		for (const KeyValue<StringName, MemberInfo> &E : top->member_indices) {
			count = count > E.value.index + 1 ? count : E.value.index + 1;
		}
		by_index.resize(count);
		for (const KeyValue<StringName, MemberInfo> &E : top->member_indices) {
			if (top->members.has(E.key) && E.value.index >= 0) {
				by_index.write[E.value.index] = &E.value.property_info;
			}
		}
		for (const PropertyInfo *info : by_index) {
			if (info != nullptr) {
				p_list->push_back(*info);
			}
		}
	}
}

KXScriptFunction *KXScript::find_called_function(const StringName &p_method) const {
	for (const KXScript *top = this; top != nullptr; top = top->base.ptr()) {
		if (!top->valid) {
			continue;
		}
		KXScriptFunction *const *function = top->member_functions.getptr(p_method);
		if (function != nullptr) {
			return *function;
		}
	}
	return nullptr;
}

Variant KXScript::call_method(const StringName &p_method, const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
	KXScriptFunction *function = find_called_function(p_method);
	if (function != nullptr) {
		if (function->is_static) {
			return function->execute(nullptr, p_args, p_argcount, r_error);
		}
		r_error.error = Callable::CallError::CALL_ERROR_METHOD_NOT_FOUND;
		return "Can't call non-static function '" + String(p_method) + "' in script.";
	}

	Variant result = Object::call_method(p_method, p_args, p_argcount, r_error);
	if (r_error.error != Callable::CallError::CALL_ERROR_METHOD_NOT_FOUND) {
		return result;
	}
	result = Variant();
	if (_is_abstract && p_method == StringName("new")) {
		r_error.error = Callable::CallError::CALL_ERROR_METHOD_NOT_FOUND;
		return "Can't instantiate an abstract class.";
	}
	// Static methods of the engine class are offered only by a class that
	// extends it directly; a class extending a script class offers its own.
	if (native.is_valid() && base.is_null()) {
		r_error = Callable::CallError();
		return native->call_method(p_method, p_args, p_argcount, r_error);
	}
	r_error.error = Callable::CallError::CALL_ERROR_METHOD_NOT_FOUND;
	return result;
}

void KXScript::_bind_methods() {
	MethodInfo info("new");
	info.return_val.usage |= PROPERTY_USAGE_NIL_IS_VARIANT;
	ClassDB::bind_vararg_method(METHOD_FLAGS_DEFAULT, "new", &KXScript::_new, info);
}

// Script interface -------------------------------------------------------

Ref<Script> KXScript::get_base_script() const {
	if (base.is_valid()) {
		return Ref<Script>(base.ptr());
	}
	return Ref<Script>();
}

bool KXScript::inherits_script(const Ref<Script> &p_script) const {
	const KXScript *other = Object::cast_to<KXScript>(p_script.ptr());
	if (other == nullptr) {
		return false;
	}
	for (const KXScript *s = this; s != nullptr; s = s->base.ptr()) {
		if (s == other) {
			return true;
		}
	}
	return false;
}

StringName KXScript::get_instance_base_type() const {
	if (native.is_valid()) {
		return native->get_name();
	}
	if (base.is_valid() && base->is_valid()) {
		return base->get_instance_base_type();
	}
	return StringName();
}

void KXScript::set_source_code(const String &p_code) {
	if (source == p_code) {
		return;
	}
	source = p_code;
}

bool KXScript::has_static_method(const StringName &p_method) const {
	KXScriptFunction *const *function = member_functions.getptr(p_method);
	return function != nullptr && (*function)->is_static;
}

int KXScript::get_script_method_argument_count(const StringName &p_method, bool *r_is_valid) const {
	KXScriptFunction *const *function = member_functions.getptr(p_method);
	if (function == nullptr) {
		if (r_is_valid) {
			*r_is_valid = false;
		}
		return 0;
	}
	if (r_is_valid) {
		*r_is_valid = true;
	}
	return (*function)->argument_count;
}

MethodInfo KXScript::get_method_info(const StringName &p_method) const {
	KXScriptFunction *const *function = member_functions.getptr(p_method);
	if (function == nullptr) {
		return MethodInfo();
	}
	return (*function)->method_info;
}

ScriptLanguage *KXScript::get_language() const {
	return KXScriptLanguage::get_singleton();
}

bool KXScript::has_script_signal(const StringName &p_signal) const {
	for (const KXScript *s = this; s != nullptr; s = s->base.ptr()) {
		if (s->signals.has(p_signal)) {
			return true;
		}
	}
	return false;
}

void KXScript::get_script_signal_list(List<MethodInfo> *r_signals) const {
	for (const KXScript *s = this; s != nullptr; s = s->base.ptr()) {
		for (const KeyValue<StringName, MethodInfo> &E : s->signals) {
			r_signals->push_back(E.value);
		}
	}
}

void KXScript::get_script_method_list(List<MethodInfo> *p_list) const {
	for (const KXScript *s = this; s != nullptr; s = s->base.ptr()) {
		for (const KeyValue<StringName, KXScriptFunction *> &E : s->member_functions) {
			p_list->push_back(E.value->method_info);
		}
	}
}

void KXScript::get_constants(HashMap<StringName, Variant> *p_constants) {
	for (const KeyValue<StringName, Variant> &E : constants) {
		(*p_constants)[E.key] = E.value;
	}
}

void KXScript::get_members(HashSet<StringName> *p_members) {
	for (const StringName &E : members) {
		p_members->insert(E);
	}
}

// Paths ------------------------------------------------------------------

String KXScript::normalize_script_path(const String &p_path) {
	if (p_path.get_extension() == "kxc") {
		return p_path.get_basename() + ".kx";
	}
	return p_path;
}

String KXScript::get_script_path() const {
	if (!path_valid && !get_path().is_empty()) {
		return get_path();
	}
	return path;
}

void KXScript::set_path(const String &p_path, bool p_take_over) {
	if (outer_script == nullptr) {
		Resource::set_path(p_path, p_take_over);
	}
	const String old_path = path;
	path = p_path;
	path_valid = true;

	const String old_prefix = normalize_script_path(old_path);
	if (!old_prefix.is_empty() && fully_qualified_name.begins_with(old_prefix)) {
		fully_qualified_name = normalize_script_path(p_path) + fully_qualified_name.substr(old_prefix.length());
	}

	if (outer_script == nullptr) {
		KXScriptCache::move_script(old_path, p_path);
	}

	for (KeyValue<StringName, Ref<KXScript>> &E : subclasses) {
		if (E.value.is_valid()) {
			E.value->set_path(p_path, p_take_over);
		}
	}
}

void KXScript::set_path_cache(const String &p_path) {
	if (outer_script == nullptr) {
		Resource::set_path_cache(p_path);
	}
	path = p_path;
	path_valid = true;
	for (KeyValue<StringName, Ref<KXScript>> &E : subclasses) {
		if (E.value.is_valid()) {
			E.value->set_path_cache(p_path);
		}
	}
}

// Compilation --------------------------------------------------------------

Error KXScript::reload(bool p_keep_state) {
	if (reloading) {
		return OK;
	}
	reloading = true;
	const String error_path = path.is_empty() ? String("built-in") : path;

	bool has_instances;
	{
		MutexLock lock(KXScriptLanguage::get_singleton()->mutex);
		has_instances = instances.first() != nullptr;
	}
	if (!p_keep_state && has_instances) {
		reloading = false;
		ERR_FAIL_V_MSG(ERR_ALREADY_IN_USE, "Cannot reload script while instances exist.");
	}
	// Compiling deletes the old functions: never while one of them runs (a
	// script writing its own source, or another thread inside it).
	if (has_running_function()) {
		reloading = false;
		print_error("KXScript::reload", error_path.utf8().get_data(), 0, "Cannot reload a script while one of its functions is running.", false, ERROR_TYPE_SCRIPT);
		return ERR_ALREADY_IN_USE;
	}

	// The cached parse of this path is dropped when this script's input
	// changed since it was made.
	const String source_path = path.is_empty() ? get_path() : path;
	if (!source_path.is_empty() && KXScriptCache::get_singleton() != nullptr) {
		if (KXScriptCache::get_cached_script(source_path).is_null()) {
			KXScriptCache::add_shallow_script(source_path, Ref<KXScript>(this));
		}
		if (KXScriptCache::has_parser(source_path)) {
			Error err = OK;
			Ref<KXScriptParserRef> cached = KXScriptCache::get_parser(source_path, KXScriptParserRef::EMPTY, err);
			const uint32_t hash = binary_tokens.is_empty() ? KXScriptCache::hash_source(source) : KXScriptCache::hash_binary_tokens(binary_tokens);
			if (cached.is_valid() && cached->get_source_hash() != hash) {
				KXScriptCache::remove_parser(source_path);
			}
		}
	}

	const bool was_valid = valid;
	valid = false;
	member_layout_changed();

	KXScriptParser parser;
	Error err = binary_tokens.is_empty() ? parser.parse(source, path) : parser.parse_binary(binary_tokens, path);
	if (err != OK) {
		const KXScriptParser::ParserError &error = parser.get_errors()[0];
		print_error("KXScript::reload", error_path.utf8().get_data(), error.line, "Parse Error: " + error.message, false, ERROR_TYPE_SCRIPT);
		reloading = false;
		return ERR_PARSE_ERROR;
	}

	KXScriptAnalyzer analyzer(&parser);
	err = analyzer.resolve_inheritance();
	if (err == OK) {
		analyzer.resolve_interface();
		analyzer.resolve_body();
		if (parser.get_errors().is_empty()) {
			for (const KeyValue<String, Ref<RefCounted>> &E : parser.get_dependency_parsers()) {
				KXScriptParserRef *dependency = Object::cast_to<KXScriptParserRef>(E.value.ptr());
				if (dependency == nullptr || dependency->raise_status(KXScriptParserRef::INHERITANCE_SOLVED) != OK) {
					err = ERR_PARSE_ERROR;
				}
			}
		}
	}
	if (err != OK || !parser.get_errors().is_empty()) {
		for (const KXScriptParser::ParserError &error : parser.get_errors()) {
			print_error("KXScript::reload", error_path.utf8().get_data(), error.line, "Parse Error: " + error.message, false, ERROR_TYPE_SCRIPT);
		}
		reloading = false;
		return ERR_PARSE_ERROR;
	}

	// Where each member of the live instances of this class and its inner
	// classes sits now, so a kept-state recompile can carry the values over
	// by name to the new layout.
	LocalVector<MemberLayout> old_layouts;
	record_member_layouts(old_layouts);

	KXScriptCompiler compiler;
	err = compiler.compile(&parser, this, p_keep_state);
	if (err == OK) {
		remap_recorded_instances(old_layouts);
	}
	if (err == OK) {
		err = KXScriptCache::get_singleton() != nullptr ? KXScriptCache::finish_compiling(source_path) : OK;
		if (err != OK) {
			compiler.record_error("Failed to compile depended scripts.", nullptr);
			err = ERR_COMPILATION_FAILED;
		}
	}
	if (err != OK) {
		const int line = compiler.get_error_line() < 0 ? 0 : compiler.get_error_line();
		print_error("KXScript::reload", error_path.utf8().get_data(), line, "Compile Error: " + compiler.get_error(), false, ERROR_TYPE_SCRIPT);
		reloading = false;
		return ERR_COMPILATION_FAILED;
	}

	err = run_static_init();
	reloading = false;
	// Only a class that was compiled before has scripts built on its layout.
	if (was_valid) {
		recompile_derived_scripts(old_layouts);
	}
	return err;
}

void KXScript::remap_instance_members(const HashMap<StringName, int> &p_old_indices) {
	MutexLock lock(KXScriptLanguage::get_singleton()->mutex);
	for (SelfList<KXScriptInstance> *E = instances.first(); E != nullptr; E = E->next()) {
		KXScriptInstance *instance = E->self();
		Vector<Variant> remapped;
		remapped.resize(member_indices.size());
		for (const KeyValue<StringName, MemberInfo> &member : member_indices) {
			const int *old_index = p_old_indices.getptr(member.key);
			if (old_index != nullptr && *old_index >= 0 && *old_index < instance->members.size() && member.value.index >= 0 && member.value.index < remapped.size()) {
				remapped.write[member.value.index] = instance->members[*old_index];
			}
		}
		instance->members = remapped;
	}
}

bool KXScript::has_running_function() const {
	for (const KeyValue<StringName, KXScriptFunction *> &E : member_functions) {
		if (E.value->is_running()) {
			return true;
		}
	}
	for (const KXScriptFunction *generated : { implicit_initializer, implicit_ready, static_initializer }) {
		if (generated != nullptr && generated->is_running()) {
			return true;
		}
	}
	for (const KeyValue<StringName, Ref<KXScript>> &E : subclasses) {
		if (E.value.is_valid() && E.value->has_running_function()) {
			return true;
		}
	}
	return false;
}

Error KXScript::run_static_init() {
	if (valid && static_initializer != nullptr) {
		Callable::CallError call_err;
		static_initializer->execute(nullptr, nullptr, 0, call_err);
		if (call_err.error != Callable::CallError::CALL_OK) {
			return ERR_CANT_CREATE;
		}
	}
	for (KeyValue<StringName, Ref<KXScript>> &E : subclasses) {
		if (E.value.is_null()) {
			continue;
		}
		const Error err = E.value->run_static_init();
		if (err != OK) {
			return err;
		}
	}
	return OK;
}
