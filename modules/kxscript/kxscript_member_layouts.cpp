#include "modules/kxscript/kxscript.h"

#include "modules/kxscript/kxscript_language.h"

// Member layouts across a recompile: the instances of the recompiled classes
// and the scripts of other files built on them follow the new layout.

void KXScript::record_member_layouts(LocalVector<MemberLayout> &r_layouts) {
	MemberLayout layout;
	layout.script = Ref<KXScript>(this);
	for (const KeyValue<StringName, MemberInfo> &E : member_indices) {
		layout.indices[E.key] = E.value.index;
	}
	r_layouts.push_back(layout);
	for (KeyValue<StringName, Ref<KXScript>> &E : subclasses) {
		if (E.value.is_valid()) {
			E.value->record_member_layouts(r_layouts);
		}
	}
}

void KXScript::remap_recorded_instances(const LocalVector<MemberLayout> &p_layouts) {
	for (const MemberLayout &layout : p_layouts) {
		layout.script->remap_instance_members(layout.indices);
	}
}

static bool same_layout(const HashMap<StringName, KXScript::MemberInfo> &p_members, const HashMap<StringName, int> &p_indices) {
	if (p_members.size() != p_indices.size()) {
		return false;
	}
	for (const KeyValue<StringName, KXScript::MemberInfo> &E : p_members) {
		const int *index = p_indices.getptr(E.key);
		if (index == nullptr || *index != E.value.index) {
			return false;
		}
	}
	return true;
}

void KXScript::recompile_derived_scripts(const LocalVector<MemberLayout> &p_layouts) {
	HashSet<const KXScript *> moved;
	for (const MemberLayout &layout : p_layouts) {
		if (!same_layout(layout.script->member_indices, layout.indices)) {
			moved.insert(layout.script.ptr());
		}
	}
	KXScriptLanguage *language = KXScriptLanguage::get_singleton();
	if (moved.is_empty() || language == nullptr) {
		return;
	}

	// The root scripts of the files to recompile, each once. A script of
	// this file was compiled with it; a script that does not compile has no
	// layout in use.
	LocalVector<Ref<KXScript>> derived;
	HashSet<const KXScript *> listed;
	{
		MutexLock lock(language->mutex);
		for (SelfList<KXScript> *E = language->script_list.first(); E != nullptr; E = E->next()) {
			KXScript *script = E->self();
			if (script == nullptr || !script->valid || script->base.is_null() || !moved.has(script->base.ptr())) {
				continue;
			}
			KXScript *root = script;
			while (root->outer_script != nullptr) {
				root = root->outer_script;
			}
			if (root == this) {
				continue;
			}
			if (listed.has(root)) {
				continue;
			}
			listed.insert(root);
			const Ref<KXScript> root_ref(root);
			if (root_ref.is_valid()) {
				derived.push_back(root_ref);
			}
		}
	}
	// Each of them does the same for the scripts that extend it in turn.
	for (const Ref<KXScript> &script : derived) {
		script->reload(true);
	}
}
