#include "core/variant/variant_call_register.h"
#include "core/variant/variant_method_binder.h"

#include "core/object/object.h"
#include "core/string/node_path.h"
#include "core/templates/rid.h"
#include "core/variant/array.h"
#include "core/variant/callable.h"
#include "core/variant/container_type_validate.h"
#include "core/variant/dictionary.h"

// The methods of RID, NodePath, Callable, Signal and Dictionary, and the
// group step that registers every engine type that is not a vector, a
// rectangle, a plane, a quaternion or a colour.
//
// Helpers are named after their type and method (unity build). Methods that
// return an unsigned 32-bit hash widen it without sign.

// ---------------------------------------------------------------------------
// RID and NodePath

// The 64 bits of the id as a script integer (the top bit makes it negative).
int64_t rid_method_get_id(const RID &p_self) {
	return int64_t(p_self.get_id());
}

void register_builtin_methods_rid_node_path() {
	bind_builtin_method<&RID::is_valid>("is_valid");
	bind_builtin_method<&rid_method_get_id>("get_id");

	bind_builtin_method<&NodePath::is_absolute>("is_absolute");
	bind_builtin_method<&NodePath::get_name_count>("get_name_count");
	bind_builtin_method<&NodePath::get_name>("get_name");
	bind_builtin_method<&NodePath::get_subname_count>("get_subname_count");
	bind_builtin_method<&NodePath::hash>("hash");
	bind_builtin_method<&NodePath::get_subname>("get_subname");
	bind_builtin_method<&NodePath::get_concatenated_names>("get_concatenated_names");
	bind_builtin_method<&NodePath::get_concatenated_subnames>("get_concatenated_subnames");
	bind_builtin_method<&NodePath::slice>("slice", { 2147483647 });
	bind_builtin_method<&NodePath::get_as_property_path>("get_as_property_path");
	bind_builtin_method<&NodePath::is_empty>("is_empty");
}

// ---------------------------------------------------------------------------
// Callable

int64_t callable_method_get_object_id(const Callable &p_self) {
	return int64_t(uint64_t(p_self.get_object_id()));
}

int callable_method_get_argument_count(const Callable &p_self) {
	return p_self.get_argument_count();
}

const Callable &callable_method_self(const Variant *p_base) {
	return *VariantInternal::get_ptr<Callable>(p_base);
}

// Calls now; the callee's result and call error are the method's.
void callable_method_call(Variant *p_base, const Variant **p_args, int p_argcount, Variant &r_ret, Callable::CallError &r_error) {
	callable_method_self(p_base).callp(p_args, p_argcount, r_ret, r_error);
}

// Queued on the calling thread's message queue (else the main one); the
// result and the call error stay as the caller left them.
void callable_method_call_deferred(Variant *p_base, const Variant **p_args, int p_argcount, Variant &r_ret, Callable::CallError &r_error) {
	(void)r_ret;
	(void)r_error;
	callable_method_self(p_base).call_deferredp(p_args, p_argcount);
}

void callable_method_rpc(Variant *p_base, const Variant **p_args, int p_argcount, Variant &r_ret, Callable::CallError &r_error) {
	(void)r_ret;
	callable_method_self(p_base).rpcp(0, p_args, p_argcount, r_error);
}

// The first argument is the peer id and must be an int (no conversion); the
// rest go to the remote call.
void callable_method_rpc_id(Variant *p_base, const Variant **p_args, int p_argcount, Variant &r_ret, Callable::CallError &r_error) {
	(void)r_ret;
	if (p_argcount == 0) {
		r_error.error = Callable::CallError::CALL_ERROR_TOO_FEW_ARGS;
		r_error.arg_index = 0;
		r_error.expected = 1;
		return;
	}
	if (p_args[0]->get_type() != Variant::INT) {
		r_error.error = Callable::CallError::CALL_ERROR_ARGUMENT_TYPE;
		r_error.arg_index = 0;
		r_error.expected = Variant::INT;
		return;
	}
	const int peer_id = int(int32_t(uint32_t(uint64_t(*VariantInternal::get_ptr<int64_t>(p_args[0])))));
	callable_method_self(p_base).rpcp(peer_id, &p_args[1], p_argcount - 1, r_error);
}

// Every argument of rpc_id, the peer id and the remote call's, is an int.
Variant::Type callable_method_rpc_id_argument_type(int p_arg) {
	(void)p_arg;
	return Variant::INT;
}

// Always a new binding callable, even with no arguments.
void callable_method_bind(Variant *p_base, const Variant **p_args, int p_argcount, Variant &r_ret, Callable::CallError &r_error) {
	(void)r_error;
	r_ret = callable_method_self(p_base).bindp(p_args, p_argcount);
}

void register_builtin_methods_callable() {
	bind_builtin_static_method<&Callable::create, Callable>("create");
	bind_builtin_method<&Callable::callv>("callv");
	bind_builtin_method<&Callable::is_null>("is_null");
	bind_builtin_method<&Callable::is_custom>("is_custom");
	bind_builtin_method<&Callable::is_standard>("is_standard");
	bind_builtin_method<&Callable::is_valid>("is_valid");
	bind_builtin_method<&Callable::get_object>("get_object");
	bind_builtin_method<&callable_method_get_object_id>("get_object_id");
	bind_builtin_method<&Callable::get_method>("get_method");
	bind_builtin_method<&callable_method_get_argument_count>("get_argument_count");
	bind_builtin_method<&Callable::get_bound_arguments_count>("get_bound_arguments_count");
	bind_builtin_method<&Callable::get_bound_arguments>("get_bound_arguments");
	bind_builtin_method<&Callable::get_unbound_arguments_count>("get_unbound_arguments_count");
	bind_builtin_method<&Callable::hash>("hash");
	// Scripts see bindv as changing its callable, although it does not.
	BuiltinMethodInfo bindv = make_builtin_method<&Callable::bindv>();
	bindv.is_const = false;
	register_builtin_method(Variant::CALLABLE, StringName("bindv"), bindv);
	bind_builtin_method<&Callable::unbind>("unbind");
	bind_builtin_vararg_method<&callable_method_call, Callable, Variant>("call");
	bind_builtin_vararg_method<&callable_method_call_deferred, Callable, void>("call_deferred");
	bind_builtin_vararg_method<&callable_method_rpc, Callable, void>("rpc");
	Vector<String> rpc_id_names;
	rpc_id_names.push_back("peer_id");
	bind_builtin_vararg_method<&callable_method_rpc_id, Callable, void, int64_t>("rpc_id", true, rpc_id_names, &callable_method_rpc_id_argument_type);
	bind_builtin_vararg_method<&callable_method_bind, Callable, Callable>("bind");
}

// ---------------------------------------------------------------------------
// Signal

int64_t signal_method_get_object_id(const Signal &p_self) {
	return int64_t(p_self.get_object_id());
}

// The flags travel as an unsigned 32-bit value.
Error signal_method_connect(Signal &p_self, const Callable &p_callable, uint32_t p_flags) {
	return p_self.connect(p_callable, int(p_flags));
}

void signal_method_emit(Variant *p_base, const Variant **p_args, int p_argcount, Variant &r_ret, Callable::CallError &r_error) {
	(void)r_ret;
	(void)r_error;
	VariantInternal::get_ptr<Signal>(p_base)->emit(p_args, p_argcount);
}

void register_builtin_methods_signal() {
	bind_builtin_method<&Signal::is_null>("is_null");
	bind_builtin_method<&Signal::get_object>("get_object");
	bind_builtin_method<&signal_method_get_object_id>("get_object_id");
	bind_builtin_method<&Signal::get_name>("get_name");
	bind_builtin_method<&signal_method_connect>("connect", { 0 });
	bind_builtin_method<&Signal::disconnect>("disconnect");
	bind_builtin_method<&Signal::is_connected>("is_connected");
	bind_builtin_method<&Signal::get_connections>("get_connections");
	bind_builtin_method<&Signal::has_connections>("has_connections");
	bind_builtin_vararg_method<&signal_method_emit, Signal, void>("emit");
}

void register_builtin_methods_callable_signal() {
	register_builtin_methods_callable();
	register_builtin_methods_signal();
}

// ---------------------------------------------------------------------------
// Dictionary

int64_t dictionary_method_hash(const Dictionary &p_self) {
	return int64_t(p_self.recursive_hash(0));
}

// A deep copy that hands the resource duplication mode (0 none, 1 internal,
// 2 all) on to the nested values.
Dictionary dictionary_method_duplicate_deep(const Dictionary &p_self, int64_t p_deep_subresources_mode) {
	return p_self.recursive_duplicate(true, int(p_deep_subresources_mode), 0);
}

// A typing's script as an Object value; a null Object value when there is
// none, so scripts always get the same type back.
Variant dictionary_method_typing_script(const ContainerTypeValidate &p_typing) {
	if (p_typing.script.get_type() == Variant::OBJECT) {
		return p_typing.script;
	}
	return Variant(static_cast<const Object *>(nullptr));
}

Variant dictionary_method_get_typed_key_script(const Dictionary &p_self) {
	return dictionary_method_typing_script(p_self.get_key_typing());
}

Variant dictionary_method_get_typed_value_script(const Dictionary &p_self) {
	return dictionary_method_typing_script(p_self.get_value_typing());
}

void register_builtin_methods_dictionary() {
	bind_builtin_method<&Dictionary::size>("size");
	bind_builtin_method<&Dictionary::is_empty>("is_empty");
	bind_builtin_method<&Dictionary::clear>("clear");
	bind_builtin_method<&Dictionary::assign>("assign");
	bind_builtin_method<&Dictionary::sort>("sort");
	bind_builtin_method<&Dictionary::merge>("merge", { false });
	bind_builtin_method<&Dictionary::merged>("merged", { false });
	bind_builtin_method<&Dictionary::has>("has");
	bind_builtin_method<&Dictionary::has_all>("has_all");
	bind_builtin_method<&Dictionary::find_key>("find_key");
	bind_builtin_method<&Dictionary::erase>("erase");
	bind_builtin_method<&dictionary_method_hash>("hash");
	bind_builtin_method<&Dictionary::keys>("keys");
	bind_builtin_method<&Dictionary::values>("values");
	bind_builtin_method<&Dictionary::duplicate>("duplicate", { false });
	bind_builtin_method<&dictionary_method_duplicate_deep>("duplicate_deep", { 1 });
	bind_builtin_method<&Dictionary::get>("get", { Variant() });
	bind_builtin_method<&Dictionary::get_or_add>("get_or_add", { Variant() });
	bind_builtin_method<&Dictionary::set>("set");
	bind_builtin_method<&Dictionary::is_typed>("is_typed");
	bind_builtin_method<&Dictionary::is_typed_key>("is_typed_key");
	bind_builtin_method<&Dictionary::is_typed_value>("is_typed_value");
	bind_builtin_method<&Dictionary::is_same_typed>("is_same_typed");
	bind_builtin_method<&Dictionary::is_same_typed_key>("is_same_typed_key");
	bind_builtin_method<&Dictionary::is_same_typed_value>("is_same_typed_value");
	bind_builtin_method<&Dictionary::get_typed_key_builtin>("get_typed_key_builtin");
	bind_builtin_method<&Dictionary::get_typed_value_builtin>("get_typed_value_builtin");
	bind_builtin_method<&Dictionary::get_typed_key_class_name>("get_typed_key_class_name");
	bind_builtin_method<&Dictionary::get_typed_value_class_name>("get_typed_value_class_name");
	bind_builtin_method<&dictionary_method_get_typed_key_script>("get_typed_key_script");
	bind_builtin_method<&dictionary_method_get_typed_value_script>("get_typed_value_script");
	bind_builtin_method<&Dictionary::make_read_only>("make_read_only");
	bind_builtin_method<&Dictionary::is_read_only>("is_read_only");
	bind_builtin_method<&Dictionary::recursive_equal>("recursive_equal");
}

void Variant::register_builtin_methods_misc() {
	register_builtin_methods_rid_node_path();
	register_builtin_methods_callable_signal();
	register_builtin_methods_transform2d();
	register_builtin_methods_basis();
	register_builtin_methods_aabb();
	register_builtin_methods_transform3d();
	register_builtin_methods_projection();
	register_builtin_methods_dictionary();
}
