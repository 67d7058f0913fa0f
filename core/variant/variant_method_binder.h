#pragma once

// Registration of built-in methods: one declarative line per method. The
// argument types, the return type and the const/static flags come from the
// C++ signature; default values bind to the last parameters. Include this
// only from the variant_call_*.cpp registration files.
//
//     // A member function: registered on its class, const when it is const.
//     bind_builtin_method<&Vector2::dot>("dot");
//     // Defaults fill the last parameters: find(what, from = 0).
//     bind_builtin_method<&String::find>("find", { 0 });
//     // The same operation registered on another type whose value converts
//     // to the class (a StringName runs String methods on its text).
//     bind_builtin_method<&String::length, StringName>("length");
//     // A function whose first parameter is the value (`const T &` or
//     // `const T *` for a const method, `T &` or `T *` for one that changes
//     // the value): for operations that are not a member as such.
//     static int64_t vector2i_length_squared(const Vector2i &p_self) { ... }
//     bind_builtin_method<&vector2i_length_squared>("length_squared");
//     // A static method: the type it is registered on is named.
//     bind_builtin_static_method<&Vector2::from_angle, Vector2>("from_angle");
//     // Any number of arguments: the operation gets them as Variants.
//     static void callable_call(Variant *p_base, const Variant **p_args, int p_argcount, Variant &r_ret, Callable::CallError &r_error);
//     bind_builtin_vararg_method<&callable_call, Callable, Variant>("call");
//
// Overloaded members need a cast to the one meant, e.g.
//     static_cast<int (String::*)(const String &, int) const>(&String::find).
// Flags that differ from the signature (a const member registered as
// changing the value, an older signature kept for compatibility): build the
// record with make_builtin_method, adjust it, and register it with
// register_builtin_method / register_builtin_compat_method (variant_call.h).
//
// Helper functions written for a registration file are not file-static
// (the build is a unity build): name them after their type and method.
//
// Parameter types: bool, every integer width (32-bit ones take the low 32
// bits of a script int), float/double, enums (as int), the value types, and
// `const Variant &` for an argument of any type. Return types likewise;
// `Variant` means "any type".

#include "core/variant/variant_call.h"
#include "core/variant/variant_internal.h"
#include "core/variant/variant_type_traits.h"

#include <initializer_list>
#include <tuple>
#include <type_traits>
#include <utility>

namespace builtin_method_binder {

template <typename T>
using Decay = std::remove_cv_t<std::remove_reference_t<T>>;

template <typename T>
inline constexpr bool always_false_v = false;

// ---------------------------------------------------------------------------
// Arguments.

// The call entry: a Variant of any type becomes the parameter's type through
// the Variant conversions; a `Variant` parameter takes the argument itself.
template <typename P>
struct CallArg {
	using D = Decay<P>;
	using Held = std::conditional_t<std::is_same_v<D, Variant>, const Variant &, D>;

	static _FORCE_INLINE_ Held get(const Variant &p_value) {
		if constexpr (std::is_same_v<D, Variant>) {
			return p_value;
		} else if constexpr (std::is_same_v<D, bool>) {
			return !p_value.is_zero();
		} else if constexpr (std::is_enum_v<D>) {
			return D(int64_t(p_value));
		} else if constexpr (std::is_same_v<D, Object *>) {
			return p_value.operator Object *();
		} else if constexpr (requires { p_value.operator D(); }) {
			return p_value.operator D();
		} else if constexpr (std::is_integral_v<D>) {
			return D(int64_t(p_value));
		} else {
			static_assert(always_false_v<D>, "no conversion from Variant to this parameter type");
		}
	}
};

// The validated entry: the argument's payload is already of the declared
// type; narrower numbers are taken from the stored 64-bit value.
template <typename P>
struct ValidatedArg {
	using D = Decay<P>;
	using S = variant_storage_t<D>;

	static _FORCE_INLINE_ decltype(auto) get(const Variant *p_value) {
		if constexpr (std::is_same_v<D, Variant>) {
			return static_cast<const Variant &>(*p_value);
		} else if constexpr (std::is_pointer_v<D>) {
			return static_cast<D>(*reinterpret_cast<Object *const *>(VariantInternal::get_opaque_pointer(p_value)));
		} else if constexpr (std::is_same_v<S, D>) {
			return static_cast<const D &>(*VariantInternal::get_ptr<S>(p_value));
		} else {
			return D(*VariantInternal::get_ptr<S>(p_value));
		}
	}
};

// The pointer entry: each argument addresses a raw value of the stored type.
// Values stored as themselves are passed by reference, without a copy.
template <typename P>
struct RawArg {
	using D = Decay<P>;
	using S = variant_storage_t<D>;

	static _FORCE_INLINE_ decltype(auto) get(const void *p_ptr) {
		if constexpr (std::is_same_v<S, D> && !std::is_pointer_v<D>) {
			return static_cast<const D &>(*reinterpret_cast<const D *>(p_ptr));
		} else {
			return PtrArg<P>::convert(p_ptr);
		}
	}
};

// ---------------------------------------------------------------------------
// Results.

template <typename R>
_FORCE_INLINE_ Variant to_variant(const R &p_value) {
	if constexpr (std::is_enum_v<R>) {
		return Variant(int64_t(p_value));
	} else if constexpr (std::is_pointer_v<R>) {
		return Variant(static_cast<const Object *>(p_value));
	} else {
		return Variant(p_value);
	}
}

// Writes into the payload of a result already of the return type.
template <typename R>
_FORCE_INLINE_ void write_validated(Variant *r_ret, const R &p_value) {
	if constexpr (std::is_same_v<R, Variant>) {
		*r_ret = p_value;
	} else if constexpr (std::is_pointer_v<R>) {
		*r_ret = to_variant(p_value);
	} else {
		using S = variant_storage_t<R>;
		*VariantInternal::get_ptr<S>(r_ret) = S(p_value);
	}
}

template <typename R>
_FORCE_INLINE_ void write_raw(void *r_ret, const R &p_value) {
	PtrArg<R>::encode(p_value, r_ret);
}

// ---------------------------------------------------------------------------
// Signatures.

enum class MethodShape {
	MEMBER, // (self.*M)(args...)
	SELF_FIRST, // M(self, args...)
	STATIC, // M(args...)
};

template <typename... T>
struct TypeList {};

template <typename F>
struct Signature;

#define KX_BUILTIN_MEMBER_SIGNATURE(m_qualifiers, m_const)             \
	template <typename R, typename C, typename... A>                   \
	struct Signature<R (C::*)(A...) m_qualifiers> {                    \
		using Ret = R;                                                 \
		using Class = C;                                               \
		using Params = TypeList<A...>;                                 \
		static constexpr bool IS_MEMBER = true;                        \
		static constexpr bool IS_CONST = m_const;                      \
	};
KX_BUILTIN_MEMBER_SIGNATURE(, false)
KX_BUILTIN_MEMBER_SIGNATURE(const, true)
KX_BUILTIN_MEMBER_SIGNATURE(noexcept, false)
KX_BUILTIN_MEMBER_SIGNATURE(const noexcept, true)
#undef KX_BUILTIN_MEMBER_SIGNATURE

template <typename R, typename... A>
struct Signature<R (*)(A...)> {
	using Ret = R;
	using Params = TypeList<A...>;
	static constexpr bool IS_MEMBER = false;
};
template <typename R, typename... A>
struct Signature<R (*)(A...) noexcept> : Signature<R (*)(A...)> {};

// The first parameter of a self-first function: the value, by reference or
// by pointer; const when the method leaves the value unchanged.
template <typename P>
struct SelfParam {
	using Self = Decay<std::remove_pointer_t<Decay<P>>>;
	static constexpr bool IS_POINTER = std::is_pointer_v<Decay<P>>;
	static constexpr bool IS_CONST = IS_POINTER ? std::is_const_v<std::remove_pointer_t<Decay<P>>> : std::is_const_v<std::remove_reference_t<P>>;
};

// ---------------------------------------------------------------------------
// The four entries of one method.
//
// TBase: the C++ type of the values the method is registered on. Self: the
// type the operation runs on. When they differ the operation runs on a
// converted copy of the value, which only const methods may do.

template <auto M, typename TBase, typename Self, MethodShape SHAPE, bool SELF_BY_POINTER, typename R, typename... A>
struct BuiltinEntries {
	static constexpr int ARG_COUNT = int(sizeof...(A));
	static constexpr bool SAME_SELF = std::is_same_v<Self, TBase>;

	template <typename... V>
	static _FORCE_INLINE_ R run(Self *p_self, V &&...p_args) {
		if constexpr (SHAPE == MethodShape::MEMBER) {
			return (p_self->*M)(std::forward<V>(p_args)...);
		} else if constexpr (SHAPE == MethodShape::SELF_FIRST) {
			if constexpr (SELF_BY_POINTER) {
				return M(p_self, std::forward<V>(p_args)...);
			} else {
				return M(*p_self, std::forward<V>(p_args)...);
			}
		} else {
			(void)p_self;
			return M(std::forward<V>(p_args)...);
		}
	}

	// Runs on a stored value (the payload of a Variant or a raw value).
	template <typename... V>
	static _FORCE_INLINE_ R run_on(TBase *p_base, V &&...p_args) {
		if constexpr (SHAPE == MethodShape::STATIC) {
			(void)p_base;
			return run(nullptr, std::forward<V>(p_args)...);
		} else if constexpr (SAME_SELF) {
			return run(p_base, std::forward<V>(p_args)...);
		} else {
			Self self(*p_base);
			return run(&self, std::forward<V>(p_args)...);
		}
	}

	static _FORCE_INLINE_ TBase *base_of(Variant *p_base) {
		if constexpr (SHAPE == MethodShape::STATIC) {
			(void)p_base;
			return nullptr;
		} else {
			return VariantInternal::get_ptr<TBase>(p_base);
		}
	}

	template <size_t... Is>
	static _FORCE_INLINE_ void call_converted(Variant *p_base, const Variant **p_args, int p_argcount, Variant &r_ret, const Vector<Variant> &p_defvals, std::index_sequence<Is...>) {
		[[maybe_unused]] const int first_default = ARG_COUNT - p_defvals.size();
		// Braced initialisation converts the arguments in parameter order.
		std::tuple<typename CallArg<A>::Held...> args{ CallArg<A>::get(int(Is) < p_argcount ? *p_args[Is] : p_defvals[int(Is) - first_default])... };
		if constexpr (std::is_void_v<R>) {
			r_ret = Variant();
			run_on(base_of(p_base), std::get<Is>(args)...);
		} else {
			r_ret = to_variant<R>(run_on(base_of(p_base), std::get<Is>(args)...));
		}
	}

	static void call(Variant *p_base, const Variant **p_args, int p_argcount, Variant &r_ret, const Vector<Variant> &p_defvals, Callable::CallError &r_error) {
		if constexpr (ARG_COUNT > 0) {
			// Every parameter needs an argument or a default: a shorter call is
			// refused before anything is read or written.
			const int required = ARG_COUNT - p_defvals.size();
			if (unlikely(p_argcount < required)) {
				r_error.error = Callable::CallError::CALL_ERROR_TOO_FEW_ARGS;
				r_error.arg_index = 0;
				r_error.expected = required;
				return;
			}
		}
		r_error.error = Callable::CallError::CALL_OK;
		call_converted(p_base, p_args, p_argcount, r_ret, p_defvals, std::index_sequence_for<A...>{});
	}

	template <size_t... Is>
	static _FORCE_INLINE_ void validated_call_impl(Variant *p_base, const Variant **p_args, Variant *r_ret, std::index_sequence<Is...>) {
		(void)p_args;
		if constexpr (std::is_void_v<R>) {
			(void)r_ret;
			run_on(base_of(p_base), ValidatedArg<A>::get(p_args[Is])...);
		} else {
			write_validated<Decay<R>>(r_ret, run_on(base_of(p_base), ValidatedArg<A>::get(p_args[Is])...));
		}
	}

	static void validated_call(Variant *p_base, const Variant **p_args, int p_argcount, Variant *r_ret) {
		(void)p_argcount;
		validated_call_impl(p_base, p_args, r_ret, std::index_sequence_for<A...>{});
	}

	template <size_t... Is>
	static _FORCE_INLINE_ void ptrcall_impl(void *p_base, const void **p_args, void *r_ret, std::index_sequence<Is...>) {
		(void)p_args;
		if constexpr (std::is_void_v<R>) {
			(void)r_ret;
			run_on(reinterpret_cast<TBase *>(p_base), RawArg<A>::get(p_args[Is])...);
		} else {
			write_raw<Decay<R>>(r_ret, run_on(reinterpret_cast<TBase *>(p_base), RawArg<A>::get(p_args[Is])...));
		}
	}

	static void ptrcall(void *p_base, const void **p_args, void *r_ret, int p_argcount) {
		(void)p_argcount;
		ptrcall_impl(p_base, p_args, r_ret, std::index_sequence_for<A...>{});
	}

	static Variant::Type get_argument_type(int p_arg) {
		if constexpr (ARG_COUNT == 0) {
			(void)p_arg;
			return Variant::NIL;
		} else {
			static constexpr Variant::Type types[] = { variant_type_of_v<A>... };
			return (p_arg >= 0 && p_arg < ARG_COUNT) ? types[p_arg] : Variant::NIL;
		}
	}

	static BuiltinMethodInfo make(bool p_is_const, bool p_is_static, std::initializer_list<Variant> p_defaults) {
		BuiltinMethodInfo info;
		info.call = call;
		info.validated_call = validated_call;
		info.ptrcall = ptrcall;
		info.default_arguments = Vector<Variant>(p_defaults);
		info.is_const = p_is_const;
		info.is_static = p_is_static;
		info.has_return_type = !std::is_void_v<R>;
		if constexpr (!std::is_void_v<R>) {
			info.return_type = variant_type_of_v<R>;
		}
		info.argument_count = ARG_COUNT;
		info.get_argument_type = get_argument_type;
		return info;
	}
};

// Picks the entries for a member function or a self-first function.
template <auto M, typename TBase, typename Sig = Signature<decltype(M)>, typename Params = typename Sig::Params>
struct MethodBinding;

template <auto M, typename TBase, typename Sig, typename... A>
struct MethodBinding<M, TBase, Sig, TypeList<A...>> {
	static_assert(Sig::IS_MEMBER, "a free function needs the value as its first parameter");
	using Class = typename Sig::Class;
	using Base = std::conditional_t<std::is_void_v<TBase>, Class, TBase>;
	static_assert(Sig::IS_CONST || std::is_same_v<Base, Class>, "a method that changes the value runs only on its own class");
	using Entries = BuiltinEntries<M, Base, Class, MethodShape::MEMBER, false, typename Sig::Ret, A...>;
	static constexpr bool IS_CONST = Sig::IS_CONST;
};

// A free function with parameters: the first is the value.
template <auto M, typename TBase, typename Sig, typename First, typename... A>
struct MethodBinding<M, TBase, Sig, TypeList<First, A...>> {
	using Self = typename SelfParam<First>::Self;
	using Base = std::conditional_t<std::is_void_v<TBase>, Self, TBase>;
	static constexpr bool IS_CONST = SelfParam<First>::IS_CONST;
	static_assert(IS_CONST || std::is_same_v<Base, Self>, "a method that changes the value runs only on its own type");
	using Entries = BuiltinEntries<M, Base, Self, MethodShape::SELF_FIRST, SelfParam<First>::IS_POINTER, typename Sig::Ret, A...>;
};

// A member with parameters: its class is the value, every parameter an
// argument.
template <auto M, typename TBase, typename Sig, typename First, typename... A>
	requires(Sig::IS_MEMBER)
struct MethodBinding<M, TBase, Sig, TypeList<First, A...>> {
	using Class = typename Sig::Class;
	using Base = std::conditional_t<std::is_void_v<TBase>, Class, TBase>;
	static_assert(Sig::IS_CONST || std::is_same_v<Base, Class>, "a method that changes the value runs only on its own class");
	using Entries = BuiltinEntries<M, Base, Class, MethodShape::MEMBER, false, typename Sig::Ret, First, A...>;
	static constexpr bool IS_CONST = Sig::IS_CONST;
};

template <auto M, typename TBase, typename Sig = Signature<decltype(M)>, typename Params = typename Sig::Params>
struct StaticBinding;

template <auto M, typename TBase, typename Sig, typename... A>
struct StaticBinding<M, TBase, Sig, TypeList<A...>> {
	static_assert(!Sig::IS_MEMBER, "a static method is a plain function");
	using Entries = BuiltinEntries<M, TBase, TBase, MethodShape::STATIC, false, typename Sig::Ret, A...>;
};

// ---------------------------------------------------------------------------
// Methods with any number of arguments. The operation receives every
// argument as a Variant and reports through the call error itself.

typedef void (*VarargOperation)(Variant *p_base, const Variant **p_args, int p_argcount, Variant &r_ret, Callable::CallError &r_error);

template <VarargOperation F, typename TBase, typename R, typename... Fixed>
struct VarargEntries {
	// The call error is the operation's; a method without a result leaves
	// the result as the caller gave it.
	static void call(Variant *p_base, const Variant **p_args, int p_argcount, Variant &r_ret, const Vector<Variant> &p_defvals, Callable::CallError &r_error) {
		(void)p_defvals;
		F(p_base, p_args, p_argcount, r_ret, r_error);
	}

	static void validated_call(Variant *p_base, const Variant **p_args, int p_argcount, Variant *r_ret) {
		Callable::CallError error;
		F(p_base, p_args, p_argcount, *r_ret, error);
	}

	// Every argument addresses a Variant; the raw base is wrapped into a
	// Variant of its type for the operation.
	static void ptrcall(void *p_base, const void **p_args, void *r_ret, int p_argcount) {
		Variant base(*reinterpret_cast<const TBase *>(p_base));
		Variant ret;
		Callable::CallError error;
		F(&base, reinterpret_cast<const Variant **>(p_args), p_argcount, ret, error);
		if constexpr (std::is_same_v<R, Variant>) {
			*reinterpret_cast<Variant *>(r_ret) = ret;
		} else if constexpr (!std::is_void_v<R>) {
			write_raw<R>(r_ret, Decay<R>(CallArg<R>::get(ret)));
		}
	}

	static Variant::Type get_argument_type(int p_arg) {
		if constexpr (sizeof...(Fixed) == 0) {
			(void)p_arg;
			return Variant::NIL;
		} else {
			static constexpr Variant::Type types[] = { variant_type_of_v<Fixed>... };
			return (p_arg >= 0 && p_arg < int(sizeof...(Fixed))) ? types[p_arg] : Variant::NIL;
		}
	}
};

} // namespace builtin_method_binder

// ---------------------------------------------------------------------------
// The registration calls.

// The record of a member or self-first method, for registrations whose flags
// differ from the signature's.
template <auto M, typename TBase = void>
BuiltinMethodInfo make_builtin_method(std::initializer_list<Variant> p_defaults = {}) {
	using Binding = builtin_method_binder::MethodBinding<M, TBase>;
	return Binding::Entries::make(Binding::IS_CONST, false, p_defaults);
}

template <auto M, typename TBase = void>
void bind_builtin_method(const char *p_name, std::initializer_list<Variant> p_defaults = {}) {
	using Binding = builtin_method_binder::MethodBinding<M, TBase>;
	using Base = typename Binding::Base;
	register_builtin_method(variant_type_of_v<Base>, StringName(p_name), Binding::Entries::make(Binding::IS_CONST, false, p_defaults));
}

// A static method of TBase: no value is read; never const.
template <auto M, typename TBase>
void bind_builtin_static_method(const char *p_name, std::initializer_list<Variant> p_defaults = {}) {
	using Binding = builtin_method_binder::StaticBinding<M, TBase>;
	register_builtin_method(variant_type_of_v<TBase>, StringName(p_name), Binding::Entries::make(false, true, p_defaults));
}

// A method with Fixed leading arguments followed by any number more. R is
// the result type (void for none, Variant for any). Where the argument type
// of positions past the fixed ones is not NIL, pass an argument-type
// function of your own.
template <builtin_method_binder::VarargOperation F, typename TBase, typename R, typename... Fixed>
BuiltinMethodInfo make_builtin_vararg_method(bool p_is_const = true, const Vector<String> &p_argument_names = Vector<String>(), Variant::Type (*p_get_argument_type)(int) = nullptr) {
	using Entries = builtin_method_binder::VarargEntries<F, TBase, R, Fixed...>;
	BuiltinMethodInfo info;
	info.call = Entries::call;
	info.validated_call = Entries::validated_call;
	info.ptrcall = Entries::ptrcall;
	info.argument_names = p_argument_names;
	info.is_const = p_is_const;
	info.is_vararg = true;
	info.has_return_type = !std::is_void_v<R>;
	if constexpr (!std::is_void_v<R>) {
		info.return_type = variant_type_of_v<R>;
	}
	info.argument_count = int32_t(sizeof...(Fixed));
	info.get_argument_type = p_get_argument_type ? p_get_argument_type : Entries::get_argument_type;
	return info;
}

template <builtin_method_binder::VarargOperation F, typename TBase, typename R, typename... Fixed>
void bind_builtin_vararg_method(const char *p_name, bool p_is_const = true, const Vector<String> &p_argument_names = Vector<String>(), Variant::Type (*p_get_argument_type)(int) = nullptr) {
	register_builtin_method(variant_type_of_v<TBase>, StringName(p_name), make_builtin_vararg_method<F, TBase, R, Fixed...>(p_is_const, p_argument_names, p_get_argument_type));
}
