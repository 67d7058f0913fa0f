#include "modules/kxscript/kxscript_lambda_callable.h"

#include "core/object/object.h"
#include "core/object/object_db.h"
#include "core/reporting/error_macros.h"
#include "core/templates/hashfuncs.h"
#include "modules/kxscript/kxscript.h"
#include "modules/kxscript/kxscript_function.h"
#include "modules/kxscript/kxscript_vm_runtime.h"

namespace {

constexpr uint32_t LAMBDA_HASH_SEED = 0x7F07C65;
// Argument lists up to this many entries are built on the native stack.
constexpr int MAX_STACK_ARGUMENTS = 32;

uint32_t address_hash(const void *p_address) {
	uint64_t address = uint64_t(uintptr_t(p_address));
	uint32_t hash = hash_murmur3_one_32(uint32_t(address), LAMBDA_HASH_SEED);
	return hash_murmur3_one_32(uint32_t(address >> 32), hash);
}

String lambda_text(const KXScriptFunction *p_function, const char *p_invalid, const char *p_anonymous, const char *p_suffix) {
	if (!p_function) {
		return p_invalid;
	}
	if (p_function->get_name() == StringName()) {
		return p_anonymous;
	}
	return String(p_function->get_name()) + p_suffix;
}

// Runs the lambda with its captures in front of the given arguments and
// shifts the argument errors back to the caller's view.
void call_with_captures(KXScriptFunction *p_function, KXScriptInstance *p_instance, const Vector<Variant> &p_captures, const Variant **p_arguments, int p_argcount, Variant &r_return_value, Callable::CallError &r_call_error) {
	const int captured = p_captures.size();
	if (captured == 0) {
		r_return_value = p_function->execute(p_instance, p_arguments, p_argcount, r_call_error);
		return;
	}
	const int total = captured + p_argcount;
	// The caller decides the count: above a small bound the list goes on the
	// heap so no call can exhaust the native stack.
	Vector<const Variant *> heap_arguments;
	const Variant **arguments;
	if (total <= MAX_STACK_ARGUMENTS) {
		arguments = (const Variant **)alloca(sizeof(const Variant *) * total);
	} else {
		heap_arguments.resize(total);
		arguments = heap_arguments.ptrw();
	}
	static const Variant nil;
	for (int i = 0; i < captured; i++) {
		arguments[i] = &p_captures[i];
		if (p_captures[i].get_type() == Variant::OBJECT) {
			bool was_freed = false;
			p_captures[i].get_validated_object_with_check(was_freed);
			if (was_freed) {
				print_error("call", __FILE__, __LINE__, vformat("Lambda capture at index %d was freed. Passed \"null\" instead.", i));
				arguments[i] = &nil;
			}
		}
	}
	for (int i = 0; i < p_argcount; i++) {
		arguments[captured + i] = p_arguments[i];
	}
	r_return_value = p_function->execute(p_instance, arguments, total, r_call_error);
	switch (r_call_error.error) {
		case Callable::CallError::CALL_ERROR_TOO_MANY_ARGS:
		case Callable::CallError::CALL_ERROR_TOO_FEW_ARGS:
			r_call_error.expected -= captured;
			break;
		case Callable::CallError::CALL_ERROR_ARGUMENT_TYPE:
			r_call_error.arg_index -= captured;
			break;
		default:
			break;
	}
}

} // namespace

// --- The function of a lambda -----------------------------------------------------

KXScriptLambdaFunction::KXScriptLambdaFunction(KXScriptFunction *p_function) {
	if (p_function != nullptr && p_function->get_script() != nullptr) {
		tracked = memnew(UpdatableFuncPtr(p_function));
	} else {
		untracked = p_function;
	}
}

KXScriptLambdaFunction::~KXScriptLambdaFunction() {
	if (tracked != nullptr) {
		memdelete(tracked);
	}
}

KXScriptFunction *KXScriptLambdaFunction::get() const {
	return tracked != nullptr ? tracked->ptr : untracked;
}

void KXScriptLambdaFunction::set(KXScriptFunction *p_function) {
	if (tracked != nullptr) {
		tracked->ptr = p_function;
	} else {
		untracked = p_function;
	}
}

// --- Lambdas without self -------------------------------------------------------

bool KXScriptLambdaCallable::compare_equal(const CallableCustom *p_a, const CallableCustom *p_b) {
	return p_a == p_b;
}

bool KXScriptLambdaCallable::compare_less(const CallableCustom *p_a, const CallableCustom *p_b) {
	return p_a < p_b;
}

String KXScriptLambdaCallable::get_as_text() const {
	return lambda_text(function.get(), "<invalid lambda>", "(anonymous lambda)", "(lambda)");
}

bool KXScriptLambdaCallable::is_valid() const {
	return function.get() != nullptr;
}

StringName KXScriptLambdaCallable::get_method() const {
	const KXScriptFunction *current = function.get();
	return current ? current->get_name() : StringName();
}

ObjectID KXScriptLambdaCallable::get_object() const {
	return script.is_valid() ? script->get_instance_id() : ObjectID();
}

void KXScriptLambdaCallable::call(const Variant **p_arguments, int p_argcount, Variant &r_return_value, Callable::CallError &r_call_error) const {
	KXScriptFunction *current = function.get();
	if (!current) {
		r_return_value = Variant();
		r_call_error.error = Callable::CallError::CALL_ERROR_NULL_INSTANCE;
		return;
	}
	call_with_captures(current, nullptr, captures, p_arguments, p_argcount, r_return_value, r_call_error);
}

int KXScriptLambdaCallable::get_argument_count(bool &r_is_valid) const {
	const KXScriptFunction *current = function.get();
	if (!current) {
		r_is_valid = false;
		return 0;
	}
	r_is_valid = true;
	return current->argument_count - captures.size();
}

KXScriptLambdaCallable::KXScriptLambdaCallable(const Ref<RefCounted> &p_script, KXScriptFunction *p_function, const Vector<Variant> &p_captures) :
		function(p_function) {
	hash_value = address_hash(this);
	ERR_FAIL_COND(p_script.is_null());
	ERR_FAIL_NULL(p_function);
	script = p_script;
	captures = p_captures;
}

// --- Lambdas bound to self ------------------------------------------------------------

bool KXScriptLambdaSelfCallable::compare_equal(const CallableCustom *p_a, const CallableCustom *p_b) {
	return p_a == p_b;
}

bool KXScriptLambdaSelfCallable::compare_less(const CallableCustom *p_a, const CallableCustom *p_b) {
	return p_a < p_b;
}

String KXScriptLambdaSelfCallable::get_as_text() const {
	return lambda_text(function.get(), "<invalid self lambda>", "(anonymous self lambda)", "(self lambda)");
}

bool KXScriptLambdaSelfCallable::is_valid() const {
	return CallableCustom::is_valid() && function.get() != nullptr;
}

StringName KXScriptLambdaSelfCallable::get_method() const {
	const KXScriptFunction *current = function.get();
	return current ? current->get_name() : StringName();
}

void KXScriptLambdaSelfCallable::call(const Variant **p_arguments, int p_argcount, Variant &r_return_value, Callable::CallError &r_call_error) const {
	Object *self = ObjectDB::get_instance(object_id);
	KXScriptFunction *current = function.get();
	if (!current || !self) {
		r_return_value = Variant();
		r_call_error.error = Callable::CallError::CALL_ERROR_NULL_INSTANCE;
		return;
	}
	KXScriptRuntime &runtime = KXScriptRuntime::get();
	KXScriptInstance *instance = runtime.object_instance ? runtime.object_instance(self) : nullptr;
	call_with_captures(current, instance, captures, p_arguments, p_argcount, r_return_value, r_call_error);
}

int KXScriptLambdaSelfCallable::get_argument_count(bool &r_is_valid) const {
	const KXScriptFunction *current = function.get();
	if (!current) {
		r_is_valid = false;
		return 0;
	}
	r_is_valid = true;
	return current->argument_count - captures.size();
}

KXScriptLambdaSelfCallable::KXScriptLambdaSelfCallable(const Ref<RefCounted> &p_self, KXScriptFunction *p_function, const Vector<Variant> &p_captures) :
		function(p_function) {
	hash_value = address_hash(this);
	ERR_FAIL_COND(p_self.is_null());
	ERR_FAIL_NULL(p_function);
	reference = p_self;
	object = p_self.ptr();
	object_id = object->get_instance_id();
	captures = p_captures;
}

KXScriptLambdaSelfCallable::KXScriptLambdaSelfCallable(Object *p_self, KXScriptFunction *p_function, const Vector<Variant> &p_captures) :
		function(p_function) {
	hash_value = address_hash(this);
	ERR_FAIL_NULL(p_self);
	ERR_FAIL_NULL(p_function);
	object = p_self;
	object_id = p_self->get_instance_id();
	captures = p_captures;
}
