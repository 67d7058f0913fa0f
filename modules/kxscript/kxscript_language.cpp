#include "modules/kxscript/kxscript_language.h"

#include "modules/kxscript/kxscript.h"
#include "modules/kxscript/kxscript_cache.h"
#include "modules/kxscript/kxscript_native_class.h"

#include "core/config/engine.h"
#include "core/config/project_settings.h"
#include "core/core_constants.h"
#include "core/object/class_db.h"
#include "core/variant/array.h"

#include <cstring>

KXScriptLanguage *KXScriptLanguage::singleton = nullptr;

void KXScriptLanguage::_add_global(const StringName &p_name, const Variant &p_value) {
	const int *index = global_indices.getptr(p_name);
	if (index != nullptr) {
		// Compiled code that captured the index sees the new value.
		global_values.set(*index, p_value);
		return;
	}
	const int new_index = global_values.append(p_value);
	if (new_index >= 0) {
		global_indices[p_name] = new_index;
	}
}

void KXScriptLanguage::add_global_constant(const StringName &p_variable, const Variant &p_value) {
	_add_global(p_variable, p_value);
}

void KXScriptLanguage::add_named_global_constant(const StringName &p_name, const Variant &p_value) {
	named_globals[p_name] = p_value;
}

void KXScriptLanguage::remove_named_global_constant(const StringName &p_name) {
	ERR_FAIL_COND(!named_globals.has(p_name));
	named_globals.erase(p_name);
}

Variant KXScriptLanguage::get_any_global_constant(const StringName &p_name) {
	const Variant *named = named_globals.getptr(p_name);
	if (named != nullptr) {
		return *named;
	}
	const int *index = global_indices.getptr(p_name);
	if (index != nullptr) {
		return global_values.get(*index);
	}
	ERR_FAIL_V_MSG(Variant(), vformat("Could not find any global constant with name: %s.", p_name));
}

void KXScriptLanguage::init() {
	// The engine's global constants, as integers.
	const int constant_count = CoreConstants::get_global_constant_count();
	for (int i = 0; i < constant_count; i++) {
		_add_global(StringName(CoreConstants::get_global_constant_name(i)), CoreConstants::get_global_constant_value(i));
	}

	_add_global(StringName("PI"), 3.141592653589793);
	_add_global(StringName("TAU"), 6.283185307179586);
	_add_global(StringName("INF"), std::numeric_limits<double>::infinity());
	// The quiet NaN with only the highest fraction bit set.
	const uint64_t nan_bits = 0x7ff8000000000000ULL;
	double nan_value;
	memcpy(&nan_value, &nan_bits, sizeof(nan_value));
	_add_global(StringName("NAN"), nan_value);

	// A wrapper for every exposed engine class.
	LocalVector<StringName> class_list;
	ClassDB::get_class_list(class_list);
	for (const StringName &name : class_list) {
		if (global_indices.has(name)) {
			continue;
		}
		if (ClassDB::class_exists(name) && ClassDB::is_class_exposed(name)) {
			Ref<KXScriptNativeClass> native_class = memnew(KXScriptNativeClass(name));
			_add_global(name, native_class);
		}
	}

	// Every engine singleton; one named like a class replaces its wrapper.
	if (Engine::get_singleton() != nullptr) {
		List<Engine::Singleton> singletons;
		Engine::get_singleton()->get_singletons(&singletons);
		for (const Engine::Singleton &singleton_entry : singletons) {
			_add_global(singleton_entry.name, singleton_entry.ptr);
		}
	}
}

// Strong references to every listed script, in list order.
static void collect_scripts(SelfList<KXScript>::List &p_list, LocalVector<Ref<KXScript>> &r_scripts) {
	for (SelfList<KXScript> *E = p_list.first(); E != nullptr; E = E->next()) {
		ERR_CONTINUE_MSG(E->self() == nullptr, "KXScript bug (please report): `nullptr` in `script_list`.");
		Ref<KXScript> script = Ref<KXScript>(E->self());
		if (script.is_valid()) {
			r_scripts.push_back(script);
		}
	}
}

void KXScriptLanguage::finish() {
	ERR_FAIL_COND_MSG(finishing, "KXScript bug (please report): KXScriptLanguage double finish.");
	finishing = true;

	KXScriptCache::clear();

	// Static variables can hold references back to scripts: drop them first.
	{
		LocalVector<Ref<KXScript>> scripts;
		collect_scripts(script_list, scripts);
		for (Ref<KXScript> &script : scripts) {
			script->static_variable_indices.clear();
			script->static_variables.clear();
		}
	}

	// Every owner loses its instance before any script is cleared.
	{
		LocalVector<Ref<KXScript>> scripts;
		collect_scripts(script_list, scripts);
		for (Ref<KXScript> &script : scripts) {
			script->clear_pending_func_states();
			while (SelfList<KXScriptInstance> *elem = script->instances.first()) {
				Variant owner = elem->self()->get_owner();
				Object *object = owner.get_validated_object();
				if (object != nullptr) {
					object->set_script(Variant());
				}
				owner = Variant();
				ERR_BREAK_MSG(script->instances.first() == elem, "KXScript bug (please report): Detaching a script does not destruct instance.");
			}
		}
	}

	while (SelfList<KXScript> *E = script_list.first()) {
		Ref<KXScript> s = Ref<KXScript>(E->self());
		if (s.is_null()) {
			ERR_PRINT("KXScript bug (please report): `nullptr` in `script_list`.");
			script_list.remove(E);
			continue;
		}
		s->clear();
		if (script_list.first() == E || E->in_list()) {
			ERR_PRINT("KXScript bug (please report): cleared script in `script_list`.");
			s = Ref<KXScript>();
			if (script_list.first() != nullptr) {
				ERR_PRINT("KXScript bug (please report): Dangling script in script_list after language shutdown.");
				while (SelfList<KXScript> *rest = script_list.first()) {
					script_list.remove(rest);
				}
			}
			break;
		}
	}

	finishing = false;
}

void KXScriptLanguage::reload_tool_script(const Ref<Script> &p_script, bool p_soft_reload) {
	Array scripts;
	scripts.push_back(p_script);
	reload_scripts(scripts, p_soft_reload);
}

KXScriptLanguage::KXScriptLanguage() {
	ERR_FAIL_COND(singleton);
	singleton = this;

	strings._init = StringName("_init");
	strings._static_init = StringName("_static_init");
	strings._notification = StringName("_notification");
	strings._set = StringName("_set");
	strings._get = StringName("_get");
	strings._get_property_list = StringName("_get_property_list");
	strings._validate_property = StringName("_validate_property");
	strings._property_can_revert = StringName("_property_can_revert");
	strings._property_get_revert = StringName("_property_get_revert");
	strings._script_source = StringName("script/source");

	// The debugging switches; without a settings store the defaults apply.
	if (ProjectSettings::get_singleton() != nullptr) {
		max_call_stack = ProjectSettings::define_setting("debug/settings/kxscript/max_call_stack", 1024, true);
		ProjectSettings::get_singleton()->set_custom_property_info(PropertyInfo(Variant::INT, "debug/settings/kxscript/max_call_stack", PROPERTY_HINT_RANGE, "512," + String::num_int64(2047) + ",1"));
		always_track_call_stacks = !ProjectSettings::define_setting("debug/settings/kxscript/always_track_call_stacks", false, true).is_zero();
		always_track_local_variables = !ProjectSettings::define_setting("debug/settings/kxscript/always_track_local_variables", false, true).is_zero();
	}
	// The interpreter and the byte-code generator read them from here.
	KXScriptFunction::max_call_stack = max_call_stack;
	KXScriptFunction::track_call_stacks = always_track_call_stacks;
	KXScriptFunction::track_local_variables = always_track_local_variables;
}

KXScriptLanguage::~KXScriptLanguage() {
	if (singleton == this) {
		singleton = nullptr;
	}
}
