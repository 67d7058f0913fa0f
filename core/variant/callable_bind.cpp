#include "core/variant/callable_bind.h"

#include "core/variant/array.h"

#include <alloca.h>

static inline int callable_bind_max(int p_a, int p_b) {
	return p_a > p_b ? p_a : p_b;
}

// Wrappers order by their inner callables, then by their own count.
static bool callable_bind_less(const Callable &p_a, const Callable &p_b, int p_count_a, int p_count_b) {
	if (p_a < p_b) {
		return true;
	}
	if (p_b < p_a) {
		return false;
	}
	return p_count_a < p_count_b;
}

// The base comparator of a wrapper: the innermost callable of the chain.
static const Callable *callable_bind_base_of(const Callable &p_inner) {
	if (!p_inner.is_custom()) {
		return &p_inner;
	}
	const Callable *base = p_inner.get_custom()->get_base_comparator();
	return base ? base : &p_inner;
}

// ---------------------------------------------------------------------------
// Bind

bool CallableCustomBind::_equal_func(const CallableCustom *p_a, const CallableCustom *p_b) {
	const CallableCustomBind *a = static_cast<const CallableCustomBind *>(p_a);
	const CallableCustomBind *b = static_cast<const CallableCustomBind *>(p_b);
	// The bound values themselves are not compared.
	return a->callable == b->callable && a->binds.size() == b->binds.size();
}

bool CallableCustomBind::_less_func(const CallableCustom *p_a, const CallableCustom *p_b) {
	const CallableCustomBind *a = static_cast<const CallableCustomBind *>(p_a);
	const CallableCustomBind *b = static_cast<const CallableCustomBind *>(p_b);
	return callable_bind_less(a->callable, b->callable, a->binds.size(), b->binds.size());
}

const Callable *CallableCustomBind::get_base_comparator() const {
	return callable_bind_base_of(callable);
}

int CallableCustomBind::get_argument_count(bool &r_is_valid) const {
	const int count = callable.get_argument_count(&r_is_valid);
	if (!r_is_valid) {
		return 0;
	}
	return count - binds.size();
}

int CallableCustomBind::get_bound_arguments_count() const {
	const int unbound = callable.get_unbound_arguments_count();
	return callable.get_bound_arguments_count() + callable_bind_max(0, binds.size() - unbound);
}

void CallableCustomBind::get_bound_arguments(Vector<Variant> &r_arguments) const {
	Vector<Variant> inner;
	callable.collect_bound_arguments(inner);
	const int unbound = callable.get_unbound_arguments_count();
	if (inner.is_empty() && unbound == 0) {
		r_arguments = binds;
		return;
	}
	// An inner unbind drops the last `unbound` of our values; inner binds
	// append theirs after the ones that remain.
	const int kept = callable_bind_max(0, binds.size() - unbound);
	if (kept == 0) {
		r_arguments = inner;
		return;
	}
	r_arguments.resize(kept + inner.size());
	Variant *w = r_arguments.ptrw();
	for (int i = 0; i < kept; i++) {
		w[i] = binds[i];
	}
	for (int i = 0; i < inner.size(); i++) {
		w[kept + i] = inner[i];
	}
}

int CallableCustomBind::get_unbound_arguments_count() const {
	return callable_bind_max(0, callable.get_unbound_arguments_count() - binds.size());
}

void CallableCustomBind::_append_binds(const Variant **p_arguments, int p_argcount, const Variant **r_args) const {
	for (int i = 0; i < p_argcount; i++) {
		r_args[i] = p_arguments[i];
	}
	for (int i = 0; i < binds.size(); i++) {
		r_args[p_argcount + i] = &binds[i];
	}
}

void CallableCustomBind::call(const Variant **p_arguments, int p_argcount, Variant &r_return_value, Callable::CallError &r_call_error) const {
	const int total = p_argcount + binds.size();
	const Variant **args = (const Variant **)alloca(sizeof(Variant *) * callable_bind_max(total, 1));
	_append_binds(p_arguments, p_argcount, args);
	callable.callp(args, total, r_return_value, r_call_error);
}

Error CallableCustomBind::rpc(int p_peer_id, const Variant **p_arguments, int p_argcount, Callable::CallError &r_call_error) const {
	const int total = p_argcount + binds.size();
	const Variant **args = (const Variant **)alloca(sizeof(Variant *) * callable_bind_max(total, 1));
	_append_binds(p_arguments, p_argcount, args);
	return callable.rpcp(p_peer_id, args, total, r_call_error);
}

// ---------------------------------------------------------------------------
// Unbind

bool CallableCustomUnbind::_equal_func(const CallableCustom *p_a, const CallableCustom *p_b) {
	const CallableCustomUnbind *a = static_cast<const CallableCustomUnbind *>(p_a);
	const CallableCustomUnbind *b = static_cast<const CallableCustomUnbind *>(p_b);
	return a->callable == b->callable && a->argcount == b->argcount;
}

bool CallableCustomUnbind::_less_func(const CallableCustom *p_a, const CallableCustom *p_b) {
	const CallableCustomUnbind *a = static_cast<const CallableCustomUnbind *>(p_a);
	const CallableCustomUnbind *b = static_cast<const CallableCustomUnbind *>(p_b);
	return callable_bind_less(a->callable, b->callable, a->argcount, b->argcount);
}

const Callable *CallableCustomUnbind::get_base_comparator() const {
	return callable_bind_base_of(callable);
}

int CallableCustomUnbind::get_argument_count(bool &r_is_valid) const {
	const int count = callable.get_argument_count(&r_is_valid);
	if (!r_is_valid) {
		return 0;
	}
	return count + argcount;
}

void CallableCustomUnbind::call(const Variant **p_arguments, int p_argcount, Variant &r_return_value, Callable::CallError &r_call_error) const {
	if (p_argcount < argcount) {
		r_call_error.error = Callable::CallError::CALL_ERROR_TOO_FEW_ARGS;
		r_call_error.expected = argcount;
		return;
	}
	callable.callp(p_arguments, p_argcount - argcount, r_return_value, r_call_error);
}

Error CallableCustomUnbind::rpc(int p_peer_id, const Variant **p_arguments, int p_argcount, Callable::CallError &r_call_error) const {
	if (p_argcount < argcount) {
		r_call_error.error = Callable::CallError::CALL_ERROR_TOO_FEW_ARGS;
		r_call_error.expected = argcount;
		return ERR_UNCONFIGURED;
	}
	return callable.rpcp(p_peer_id, p_arguments, p_argcount - argcount, r_call_error);
}

// ---------------------------------------------------------------------------
// Callable's wrapping operations

Callable Callable::bindp(const Variant **p_arguments, int p_argcount) const {
	Vector<Variant> values;
	values.resize(p_argcount);
	Variant *w = values.ptrw();
	for (int i = 0; i < p_argcount; i++) {
		w[i] = *p_arguments[i];
	}
	return Callable(memnew(CallableCustomBind(*this, values)));
}

Callable Callable::bindv(const Array &p_arguments) const {
	if (p_arguments.is_empty()) {
		return *this;
	}
	Vector<Variant> values;
	values.resize(p_arguments.size());
	Variant *w = values.ptrw();
	for (int i = 0; i < p_arguments.size(); i++) {
		w[i] = p_arguments[i];
	}
	return Callable(memnew(CallableCustomBind(*this, values)));
}

Callable Callable::unbind(int p_argcount) const {
	ERR_FAIL_COND_V_MSG(p_argcount <= 0, Callable(*this), "Amount of unbind() arguments must be 1 or greater.");
	return Callable(memnew(CallableCustomUnbind(*this, p_argcount)));
}
