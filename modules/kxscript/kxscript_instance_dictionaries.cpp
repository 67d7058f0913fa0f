// The instance-dictionary built-ins: an instance of a KXScript class as a
// dictionary of its script's location and member values, and back.
//
// A dictionary may come from outside (a save file), so dict_to_inst accepts
// only resource paths for "@path" (the form inst_to_dict writes) and fits
// every member value to the member's declared type, refusing what does not
// fit: compiled code reads typed members without checking them.

#include "modules/kxscript/kxscript_instance_dictionaries.h"

#include "core/io/resource_loader.h"
#include "modules/kxscript/kxscript.h"

namespace {

void fail_instance_dictionary(Variant *r_ret, Callable::CallError &r_error, Variant::Type p_expected, const String &p_message) {
	*r_ret = p_message;
	r_error.error = Callable::CallError::CALL_ERROR_ARGUMENT_TYPE;
	r_error.arg_index = 0;
	r_error.expected = p_expected;
}

} // namespace

void kxscript_inst_to_dict(Variant *r_ret, const Variant &p_instance, Callable::CallError &r_error) {
	Object *object = p_instance.get_type() == Variant::OBJECT ? p_instance.get_validated_object() : nullptr;
	if (!object) {
		*r_ret = Variant();
		return;
	}
	KXScriptInstance *instance = kxscript_instance_of_object(object);
	if (!instance) {
		fail_instance_dictionary(r_ret, r_error, Variant::OBJECT, "Not a script with an instance.");
		return;
	}
	Ref<KXScript> script = instance->get_script();
	if (script.is_null()) {
		fail_instance_dictionary(r_ret, r_error, Variant::OBJECT, "Not based on a script.");
		return;
	}
	const String path = script->get_script_path();
	Vector<StringName> subpath;
	for (const KXScript *current = script.ptr(); current->outer_script; current = current->outer_script) {
		subpath.push_back(current->local_name);
	}
	subpath.reverse();
	if (!path.is_resource_file()) {
		fail_instance_dictionary(r_ret, r_error, Variant::OBJECT, "Not based on a resource file.");
		return;
	}
	Dictionary dictionary;
	dictionary["@subpath"] = NodePath(subpath, false);
	dictionary["@path"] = path;
	const Vector<Variant> &members = instance->get_members();
	for (const KeyValue<StringName, KXScript::MemberInfo> &E : script->member_indices) {
		const Variant key = E.key;
		if (!dictionary.has(key)) {
			dictionary[key] = members[E.value.index];
		}
	}
	*r_ret = dictionary;
}

void kxscript_dict_to_inst(Variant *r_ret, const Variant &p_dictionary, Callable::CallError &r_error) {
	const Dictionary dictionary = p_dictionary;
	if (!dictionary.has("@path")) {
		fail_instance_dictionary(r_ret, r_error, Variant::DICTIONARY, "Invalid instance dictionary format (missing @path).");
		return;
	}
	const String path = dictionary["@path"].stringify();
	// Only script resources, never an arbitrary file the data names.
	if (!path.is_resource_file()) {
		fail_instance_dictionary(r_ret, r_error, Variant::DICTIONARY, "Invalid instance dictionary format (invalid script at @path).");
		return;
	}
	Ref<Script> loaded = ResourceLoader::load(path, "", ResourceLoader::CACHE_MODE_REUSE);
	if (loaded.is_null()) {
		fail_instance_dictionary(r_ret, r_error, Variant::DICTIONARY, "Invalid instance dictionary format (can't load script at @path).");
		return;
	}
	KXScript *script = Object::cast_to<KXScript>(loaded.ptr());
	if (!script) {
		fail_instance_dictionary(r_ret, r_error, Variant::DICTIONARY, "Invalid instance dictionary format (invalid script at @path).");
		return;
	}
	if (dictionary.has("@subpath")) {
		const NodePath subpath = dictionary["@subpath"];
		for (int i = 0; i < subpath.get_name_count(); i++) {
			const Ref<KXScript> *inner = script->subclasses.getptr(subpath.get_name(i));
			if (!inner) {
				fail_instance_dictionary(r_ret, r_error, Variant::DICTIONARY, "Invalid instance dictionary (invalid subclasses).");
				return;
			}
			script = inner->ptr();
		}
	}

	// Every value must fit its member's type before the object exists.
	HashMap<int, Variant> values;
	for (const KeyValue<StringName, KXScript::MemberInfo> &E : script->member_indices) {
		const Variant key = E.key;
		if (!dictionary.has(key)) {
			continue;
		}
		Variant fitted;
		if (!E.value.data_type.fit_value(dictionary[key], fitted)) {
			fail_instance_dictionary(r_ret, r_error, Variant::DICTIONARY, vformat("Invalid instance dictionary (the value of member \"%s\" does not fit its type).", String(E.key)));
			return;
		}
		values[E.value.index] = fitted;
	}

	Variant object = script->_new(nullptr, -1, r_error);
	if (r_error.error != Callable::CallError::CALL_OK) {
		*r_ret = "Cannot instantiate KXScript class.";
		return;
	}
	KXScriptInstance *instance = kxscript_instance_of_object(object.get_validated_object());
	if (instance) {
		Vector<Variant> &members = instance->get_members();
		for (const KeyValue<int, Variant> &E : values) {
			if (E.key >= 0 && E.key < members.size()) {
				members.write[E.key] = E.value;
			}
		}
	}
	*r_ret = object;
}
