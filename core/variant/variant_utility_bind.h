#pragma once

// Binding of utility functions: from the C++ signature of a function the
// templates here make its call, validated and pointer forms, its argument-type
// getter and its result facts. Included only by the utility function sources.
//
// Three shapes of function are bound:
// - plain: R f(A...), arguments converted to their declared types;
// - checked: R f(Callable::CallError &, A...), the function reports in the
//   record itself (the validated and pointer forms give it a scratch one);
// - vararg: R f(const Variant **, int, Callable::CallError &).
// Arguments declared `const Variant &` accept any value.

#include "core/variant/variant_type_traits.h"
#include "core/variant/variant_utility.h"

#include <initializer_list>
#include <type_traits>
#include <utility>

// Saturating truncations shared with the Variant conversions: NaN gives 0 and
// values outside the range give the nearest end.
namespace variant_convert {
int64_t truncate64(double p_value);
int32_t truncate32(double p_value);
} // namespace variant_convert

constexpr int UTILITY_FUNCTION_COUNT = 114;

// The utility functions are one unit to their users: whichever file holds a
// function, its reports name this source.
constexpr const char *UTILITY_FUNCTION_SOURCE = "core/variant/variant_utility.cpp";

// Reads an argument of the call and validated forms as its declared type
// with the Variant conversions (no type check).
template <typename T>
struct UtilityArgFrom {
	using Decayed = std::remove_cv_t<std::remove_reference_t<T>>;
	static _FORCE_INLINE_ Decayed get(const Variant &p_value) { return p_value.operator Decayed(); }
};
template <>
struct UtilityArgFrom<const Variant &> {
	static _FORCE_INLINE_ const Variant &get(const Variant &p_value) { return p_value; }
};

template <typename R>
_FORCE_INLINE_ void utility_store_result(Variant *r_ret, R &&p_value) {
	if constexpr (std::is_same_v<std::remove_cvref_t<R>, Variant>) {
		*r_ret = std::forward<R>(p_value);
	} else {
		*r_ret = Variant(p_value);
	}
}

template <typename R>
constexpr Variant::Type utility_return_type() {
	if constexpr (std::is_void_v<R>) {
		return Variant::NIL;
	} else {
		return variant_type_of_v<R>;
	}
}

// The declared type of an argument; NIL past the last one and for negative
// indices.
template <typename... A>
Variant::Type utility_arg_type(int p_arg) {
	static constexpr Variant::Type types[] = { variant_type_of_v<A>..., Variant::NIL };
	return (uint32_t)p_arg < (uint32_t)sizeof...(A) ? types[p_arg] : Variant::NIL;
}

template <typename F>
struct UtilityBinder;

// Plain functions.
template <typename R, typename... A>
struct UtilityBinder<R (*)(A...)> {
	static constexpr int ARGC = sizeof...(A);
	static constexpr bool VARARG = false;
	static constexpr bool RETURNS = !std::is_void_v<R>;
	static constexpr Variant::Type RETURN_TYPE = utility_return_type<R>();

	template <auto F, size_t... I>
	static _FORCE_INLINE_ void run(Variant *r_ret, [[maybe_unused]] const Variant **p_args, std::index_sequence<I...>) {
		if constexpr (RETURNS) {
			utility_store_result(r_ret, F(UtilityArgFrom<A>::get(*p_args[I])...));
		} else {
			F(UtilityArgFrom<A>::get(*p_args[I])...);
		}
	}
	template <auto F>
	static void call(Variant *r_ret, const Variant **p_args, int, Callable::CallError &r_error) {
		r_error.error = Callable::CallError::CALL_OK;
		run<F>(r_ret, p_args, std::index_sequence_for<A...>());
	}
	template <auto F>
	static void validated(Variant *r_ret, const Variant **p_args, int) {
		run<F>(r_ret, p_args, std::index_sequence_for<A...>());
	}
	template <auto F, size_t... I>
	static _FORCE_INLINE_ void run_ptr(void *r_ret, [[maybe_unused]] const void **p_args, std::index_sequence<I...>) {
		if constexpr (RETURNS) {
			PtrArg<R>::encode(F(PtrArg<A>::convert(p_args[I])...), r_ret);
		} else {
			F(PtrArg<A>::convert(p_args[I])...);
		}
	}
	template <auto F>
	static void ptr(void *r_ret, const void **p_args, int) {
		run_ptr<F>(r_ret, p_args, std::index_sequence_for<A...>());
	}
	static Variant::Type arg_type(int p_arg) { return utility_arg_type<A...>(p_arg); }
};

// Functions that report through the call-error record themselves.
template <typename R, typename... A>
struct UtilityBinder<R (*)(Callable::CallError &, A...)> {
	static constexpr int ARGC = sizeof...(A);
	static constexpr bool VARARG = false;
	static constexpr bool RETURNS = true;
	static constexpr Variant::Type RETURN_TYPE = utility_return_type<R>();
	static_assert(!std::is_void_v<R>, "Checked utility functions return a value.");

	template <auto F, size_t... I>
	static _FORCE_INLINE_ void run(Variant *r_ret, const Variant **p_args, Callable::CallError &r_error, std::index_sequence<I...>) {
		utility_store_result(r_ret, F(r_error, UtilityArgFrom<A>::get(*p_args[I])...));
	}
	template <auto F>
	static void call(Variant *r_ret, const Variant **p_args, int, Callable::CallError &r_error) {
		r_error.error = Callable::CallError::CALL_OK;
		run<F>(r_ret, p_args, r_error, std::index_sequence_for<A...>());
	}
	template <auto F>
	static void validated(Variant *r_ret, const Variant **p_args, int) {
		Callable::CallError scratch;
		run<F>(r_ret, p_args, scratch, std::index_sequence_for<A...>());
	}
	template <auto F, size_t... I>
	static _FORCE_INLINE_ void run_ptr(void *r_ret, const void **p_args, std::index_sequence<I...>) {
		Callable::CallError scratch;
		PtrArg<R>::encode(F(scratch, PtrArg<A>::convert(p_args[I])...), r_ret);
	}
	template <auto F>
	static void ptr(void *r_ret, const void **p_args, int) {
		run_ptr<F>(r_ret, p_args, std::index_sequence_for<A...>());
	}
	static Variant::Type arg_type(int p_arg) { return utility_arg_type<A...>(p_arg); }
};

// Vararg functions: every argument is a Variant, in the pointer form too.
template <typename R>
struct UtilityBinder<R (*)(const Variant **, int, Callable::CallError &)> {
	static constexpr int ARGC = 0;
	static constexpr bool VARARG = true;
	static constexpr bool RETURNS = !std::is_void_v<R>;
	static constexpr Variant::Type RETURN_TYPE = utility_return_type<R>();

	template <auto F>
	static void call(Variant *r_ret, const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
		r_error.error = Callable::CallError::CALL_OK;
		if constexpr (RETURNS) {
			utility_store_result(r_ret, F(p_args, p_argcount, r_error));
		} else {
			F(p_args, p_argcount, r_error);
		}
	}
	template <auto F>
	static void validated(Variant *r_ret, const Variant **p_args, int p_argcount) {
		Callable::CallError scratch;
		call<F>(r_ret, p_args, p_argcount, scratch);
	}
	template <auto F>
	static void ptr(void *r_ret, const void **p_args, int p_argcount) {
		// The arguments are Variants already; the result is computed before it
		// is written, so it may alias an argument.
		Callable::CallError scratch;
		const Variant **args = reinterpret_cast<const Variant **>(p_args);
		if constexpr (RETURNS) {
			PtrArg<R>::encode(F(args, p_argcount, scratch), r_ret);
		} else {
			F(args, p_argcount, scratch);
		}
	}
	static Variant::Type arg_type(int) { return Variant::NIL; }
};

// The rows of the table before they enter the registry: each source file of
// utility functions binds its own into the slots of their table numbers, and
// registration then adds the rows in number order.
struct UtilityFunctionStage {
	struct Row {
		const char *name = nullptr;
		Vector<String> argnames;
		UtilityFunctionRecord record;
	};
	Row rows[UTILITY_FUNCTION_COUNT];

	template <auto F>
	void bind(int p_number, const char *p_name, Variant::UtilityFunctionCategory p_category, std::initializer_list<const char *> p_argnames, int p_vararg_count = 0) {
		using B = UtilityBinder<decltype(F)>;
		CRASH_BAD_INDEX(p_number - 1, UTILITY_FUNCTION_COUNT);
		Row &row = rows[p_number - 1];
		CRASH_COND_MSG(row.name != nullptr, "Utility function number bound twice.");
		row.name = p_name;
		for (const char *argname : p_argnames) {
			String text;
			text.append_latin1(argname, strlen(argname));
			row.argnames.push_back(text);
		}
		UtilityFunctionRecord &record = row.record;
		record.call_func = &B::template call<F>;
		record.validated_call_func = &B::template validated<F>;
		record.ptr_call_func = &B::template ptr<F>;
		record.is_vararg = B::VARARG;
		record.returns_value = B::RETURNS;
		record.argcount = B::VARARG ? p_vararg_count : B::ARGC;
		record.get_arg_type = &B::arg_type;
		record.return_type = B::RETURN_TYPE;
		record.category = p_category;
	}
};

// One line per function: the table number, the C++ function (whose name is
// the registered name), the category and the argument names.
#define KX_UTILITY(m_stage, m_number, m_class, m_func, m_category, ...) \
	m_stage.bind<&m_class::m_func>(m_number, #m_func, Variant::m_category, { __VA_ARGS__ })
// A vararg function with its declared minimum count.
#define KX_UTILITY_VARARG(m_stage, m_number, m_class, m_func, m_category, m_count) \
	m_stage.bind<&m_class::m_func>(m_number, #m_func, Variant::m_category, {}, m_count)

// The text forms of the arguments with a separator (or none) between
// neighbours.
String variant_utility_join(const Variant **p_args, int p_argcount, const char *p_separator);

// The binders of each source file, called by registration in this order.
void variant_utility_bind_math(UtilityFunctionStage &r_stage);
void variant_utility_bind_math_variant(UtilityFunctionStage &r_stage);
void variant_utility_bind_random(UtilityFunctionStage &r_stage);
void variant_utility_bind_print(UtilityFunctionStage &r_stage);
void variant_utility_bind_general(UtilityFunctionStage &r_stage);
