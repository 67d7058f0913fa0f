#pragma once

// The per-signature method bindings and the templated registration calls of
// ClassDB. Only the .cpp files that register classes include this header:
// one declarative line per method, with argument and return types deduced
// from the C++ signature, e.g.
//
//     ClassDB::bind_method(D_METHOD("set_speed", "speed"), &Mover::set_speed, DEFVAL(1.0));

#include "core/math/transform_2d.h"
#include "core/math/vector2.h"
#include "core/math/vector2i.h"
#include "core/math/vector3.h"
#include "core/math/vector3i.h"
#include "core/math/vector4.h"
#include "core/math/vector4i.h"
#include "core/object/class_db.h"
#include "core/object/method_bind.h"
#include "core/object/ref_counted.h"
#include "core/string/node_path.h"
#include "core/variant/dictionary.h"
#include "core/variant/variant_internal.h"

#include <type_traits>
#include <utility>

// ---------------------------------------------------------------------------
// Type traits: the Variant type and description of a C++ type, and the
// conversions between the two.

template <typename T, typename = void>
struct KXTypeInfo;

#define KX_TYPE_INFO(m_type, m_variant_type)                                                     \
	template <>                                                                                  \
	struct KXTypeInfo<m_type> {                                                                  \
		static constexpr Variant::Type VARIANT_TYPE = m_variant_type;                            \
		static PropertyInfo get_class_info() { return PropertyInfo(VARIANT_TYPE, String()); }     \
		static m_type from_variant(const Variant &p_value) { return (m_type)p_value; }          \
		static Variant to_variant(const m_type &p_value) { return Variant(p_value); }           \
	};

KX_TYPE_INFO(bool, Variant::BOOL)
KX_TYPE_INFO(int32_t, Variant::INT)
KX_TYPE_INFO(uint32_t, Variant::INT)
KX_TYPE_INFO(int64_t, Variant::INT)
KX_TYPE_INFO(uint64_t, Variant::INT)
KX_TYPE_INFO(float, Variant::FLOAT)
KX_TYPE_INFO(double, Variant::FLOAT)
KX_TYPE_INFO(String, Variant::STRING)
KX_TYPE_INFO(StringName, Variant::STRING_NAME)
KX_TYPE_INFO(Array, Variant::ARRAY)
KX_TYPE_INFO(Dictionary, Variant::DICTIONARY)
KX_TYPE_INFO(NodePath, Variant::NODE_PATH)
KX_TYPE_INFO(Callable, Variant::CALLABLE)
KX_TYPE_INFO(Signal, Variant::SIGNAL)
KX_TYPE_INFO(Vector2, Variant::VECTOR2)
KX_TYPE_INFO(Vector2i, Variant::VECTOR2I)
KX_TYPE_INFO(Transform2D, Variant::TRANSFORM2D)
KX_TYPE_INFO(Vector3, Variant::VECTOR3)
KX_TYPE_INFO(Vector3i, Variant::VECTOR3I)
KX_TYPE_INFO(Vector4, Variant::VECTOR4)
KX_TYPE_INFO(Vector4i, Variant::VECTOR4I)
KX_TYPE_INFO(PackedFloat32Array, Variant::PACKED_FLOAT32_ARRAY)
KX_TYPE_INFO(PackedStringArray, Variant::PACKED_STRING_ARRAY)
KX_TYPE_INFO(PackedByteArray, Variant::PACKED_BYTE_ARRAY)
KX_TYPE_INFO(::RID, Variant::RID)

#undef KX_TYPE_INFO

// The narrow integers travel through a 64-bit one.
#define KX_NARROW_INT_TYPE_INFO(m_type)                                                          \
	template <>                                                                                  \
	struct KXTypeInfo<m_type> {                                                                  \
		static constexpr Variant::Type VARIANT_TYPE = Variant::INT;                              \
		static PropertyInfo get_class_info() { return PropertyInfo(VARIANT_TYPE, String()); }     \
		static m_type from_variant(const Variant &p_value) { return (m_type)(int64_t)p_value; } \
		static Variant to_variant(m_type p_value) { return Variant(int64_t(p_value)); }         \
	};

KX_NARROW_INT_TYPE_INFO(int8_t)
KX_NARROW_INT_TYPE_INFO(uint8_t)
KX_NARROW_INT_TYPE_INFO(int16_t)
KX_NARROW_INT_TYPE_INFO(uint16_t)
KX_NARROW_INT_TYPE_INFO(char32_t)

#undef KX_NARROW_INT_TYPE_INFO

template <>
struct KXTypeInfo<ObjectID> {
	static constexpr Variant::Type VARIANT_TYPE = Variant::INT;
	static PropertyInfo get_class_info() { return PropertyInfo(Variant::INT, String(), PROPERTY_HINT_INT_IS_OBJECTID); }
	static ObjectID from_variant(const Variant &p_value) { return ObjectID(int64_t(p_value)); }
	static Variant to_variant(ObjectID p_value) { return Variant(int64_t(p_value)); }
};

template <>
struct KXTypeInfo<void> {
	static constexpr Variant::Type VARIANT_TYPE = Variant::NIL;
	static PropertyInfo get_class_info() { return PropertyInfo(); }
};

// A Variant parameter or result takes any type.
template <>
struct KXTypeInfo<Variant> {
	static constexpr Variant::Type VARIANT_TYPE = Variant::NIL;
	static PropertyInfo get_class_info() { return PropertyInfo(Variant::NIL, String(), PROPERTY_HINT_NONE, String(), PROPERTY_USAGE_DEFAULT | PROPERTY_USAGE_NIL_IS_VARIANT); }
	static const Variant &from_variant(const Variant &p_value) { return p_value; }
	static Variant to_variant(const Variant &p_value) { return p_value; }
};


// Enumerations travel as integers.
template <typename T>
struct KXTypeInfo<T, std::enable_if_t<std::is_enum_v<T>>> {
	static constexpr Variant::Type VARIANT_TYPE = Variant::INT;
	static PropertyInfo get_class_info() { return PropertyInfo(Variant::INT, String(), PROPERTY_HINT_NONE, String(), PROPERTY_USAGE_DEFAULT | PROPERTY_USAGE_CLASS_IS_ENUM); }
	static T from_variant(const Variant &p_value) { return T(int64_t(p_value)); }
	static Variant to_variant(T p_value) { return Variant(int64_t(p_value)); }
};

// Objects travel by pointer; a value of another class gives null.
template <typename T>
struct KXTypeInfo<T *, std::enable_if_t<std::is_base_of_v<Object, T>>> {
	static constexpr Variant::Type VARIANT_TYPE = Variant::OBJECT;
	static PropertyInfo get_class_info() { return PropertyInfo(T::get_class_static()); }
	static T *from_variant(const Variant &p_value) { return Object::cast_to<T>(p_value.get_validated_object()); }
	static Variant to_variant(const T *p_value) { return Variant(static_cast<const Object *>(p_value)); }
};

template <typename T>
struct KXTypeInfo<const T *, std::enable_if_t<std::is_base_of_v<Object, T>>> : KXTypeInfo<T *> {};

template <typename T>
struct KXTypeInfo<Ref<T>> {
	static constexpr Variant::Type VARIANT_TYPE = Variant::OBJECT;
	static PropertyInfo get_class_info() { return PropertyInfo(T::get_class_static()); }
	static Ref<T> from_variant(const Variant &p_value) { return Ref<T>(p_value); }
	static Variant to_variant(const Ref<T> &p_value) { return Variant(static_cast<const Object *>(p_value.ptr())); }
};

template <typename T>
using KXTypeOf = KXTypeInfo<std::remove_cv_t<std::remove_reference_t<T>>>;

// Whether a C++ type is what a Variant of its tag stores (String, Array,
// int64_t, Vector2...), so an argument of that tag can be passed by reference
// to its payload.
template <typename T, typename = void>
struct KXStoredAsItself : std::false_type {};
template <typename T>
struct KXStoredAsItself<T, std::void_t<decltype(VariantTypeOf<T>::value)>>
		: std::bool_constant<VariantTypeOf<T>::value != Variant::NIL && VariantTypeOf<T>::value != Variant::OBJECT && std::is_same_v<variant_storage_t<T>, T>> {};

// A parameter's value from an argument whose tag is exactly the parameter's:
// a stored type is read in place (no copy, no reference count), a number or
// an enumeration straight from the stored number; the rest converts.
template <typename P>
_FORCE_INLINE_ decltype(auto) kx_exact_argument(const Variant &p_value) {
	using Decayed = std::remove_cv_t<std::remove_reference_t<P>>;
	if constexpr (KXTypeOf<P>::VARIANT_TYPE == Variant::NIL || KXTypeOf<P>::VARIANT_TYPE == Variant::OBJECT) {
		return KXTypeOf<P>::from_variant(p_value);
	} else if constexpr (KXStoredAsItself<Decayed>::value) {
		return static_cast<const Decayed &>(*VariantInternal::get_ptr<Decayed>(&p_value));
	} else if constexpr (std::is_arithmetic_v<Decayed> || std::is_enum_v<Decayed>) {
		return Decayed(*VariantInternal::get_ptr<variant_storage_t<Decayed>>(&p_value));
	} else {
		return KXTypeOf<P>::from_variant(p_value);
	}
}

// ---------------------------------------------------------------------------
// Bindings of member and static functions with fixed parameters.

// The types and descriptions of a fixed signature's result and parameters.
template <typename R, typename... P>
class MethodBindSignature : public MethodBind {
protected:
	static constexpr int ARG_COUNT = sizeof...(P);

	// Whether a call passes every argument, each of exactly its parameter's
	// type (any type for a Variant parameter): the argument checks would
	// accept such a call unchanged, so it may skip them.
	template <size_t... Is>
	static bool _arguments_exact(const Variant **p_args, int p_arg_count, std::index_sequence<Is...>) {
		return p_arg_count == ARG_COUNT && ((KXTypeOf<P>::VARIANT_TYPE == Variant::NIL || p_args[Is]->get_type() == KXTypeOf<P>::VARIANT_TYPE) && ...);
	}

	Variant::Type compute_argument_type(int p_argument) const override {
		if (p_argument < 0) {
			return KXTypeOf<R>::VARIANT_TYPE;
		}
		static constexpr Variant::Type types[ARG_COUNT + 1] = { KXTypeOf<P>::VARIANT_TYPE..., Variant::NIL };
		return p_argument < ARG_COUNT ? types[p_argument] : Variant::NIL;
	}

public:
	PropertyInfo compute_argument_info(int p_argument) const override {
		if (p_argument < 0) {
			return KXTypeOf<R>::get_class_info();
		}
		const PropertyInfo infos[ARG_COUNT + 1] = { KXTypeOf<P>::get_class_info()..., PropertyInfo() };
		return p_argument < ARG_COUNT ? infos[p_argument] : PropertyInfo();
	}
};

template <typename T, typename R, bool IS_CONST, typename... P>
class MethodBindFn : public MethodBindSignature<R, P...> {
	using MethodBindSignature<R, P...>::ARG_COUNT;
	using Method = std::conditional_t<IS_CONST, R (T::*)(P...) const, R (T::*)(P...)>;
	Method method;

	// EXACT: every argument has its parameter's tag (see kx_exact_argument).
	template <bool EXACT, size_t... Is>
	Variant _invoke(Object *p_object, const Variant **p_args, std::index_sequence<Is...>) const {
		T *instance = static_cast<T *>(p_object);
		if constexpr (EXACT) {
			if constexpr (std::is_void_v<R>) {
				(instance->*method)(kx_exact_argument<P>(*p_args[Is])...);
				return Variant();
			} else {
				return KXTypeOf<R>::to_variant((instance->*method)(kx_exact_argument<P>(*p_args[Is])...));
			}
		} else if constexpr (std::is_void_v<R>) {
			(instance->*method)(KXTypeOf<P>::from_variant(*p_args[Is])...);
			return Variant();
		} else {
			return KXTypeOf<R>::to_variant((instance->*method)(KXTypeOf<P>::from_variant(*p_args[Is])...));
		}
	}

	template <size_t... Is>
	void _ptr_invoke(Object *p_object, const void **p_args, void *r_ret, std::index_sequence<Is...>) const {
		T *instance = static_cast<T *>(p_object);
		if constexpr (std::is_void_v<R>) {
			(instance->*method)(*static_cast<const std::decay_t<P> *>(p_args[Is])...);
		} else {
			*static_cast<std::decay_t<R> *>(r_ret) = (instance->*method)(*static_cast<const std::decay_t<P> *>(p_args[Is])...);
		}
	}

public:

	Variant call(Object *p_object, const Variant **p_args, int p_arg_count, Callable::CallError &r_error) const override {
		if (unlikely(p_object == nullptr)) {
			r_error.error = Callable::CallError::CALL_ERROR_NULL_INSTANCE;
			return Variant();
		}
		if (likely(this->_arguments_exact(p_args, p_arg_count, std::index_sequence_for<P...>{}))) {
			return _invoke<true>(p_object, p_args, std::index_sequence_for<P...>{});
		}
		const Variant *args[ARG_COUNT + 1];
		if (unlikely(!this->_prepare_arguments(p_args, p_arg_count, args, r_error))) {
			return Variant();
		}
		return _invoke<false>(p_object, args, std::index_sequence_for<P...>{});
	}

	void validated_call(Object *p_object, const Variant **p_args, Variant *r_ret) const override {
		Variant ret = _invoke<false>(p_object, p_args, std::index_sequence_for<P...>{});
		if (r_ret) {
			*r_ret = std::move(ret);
		}
	}

	void ptrcall(Object *p_object, const void **p_args, void *r_ret) const override {
		_ptr_invoke(p_object, p_args, r_ret, std::index_sequence_for<P...>{});
	}

	explicit MethodBindFn(Method p_method) :
			method(p_method) {
		this->_set_const(IS_CONST);
		this->_set_returns(!std::is_void_v<R>);
		this->_generate_argument_types(ARG_COUNT);
	}
};

template <typename R, typename... P>
class MethodBindStatic : public MethodBindSignature<R, P...> {
	using MethodBindSignature<R, P...>::ARG_COUNT;
	using Function = R (*)(P...);
	Function function;

	// EXACT: every argument has its parameter's tag (see kx_exact_argument).
	template <bool EXACT, size_t... Is>
	Variant _invoke(const Variant **p_args, std::index_sequence<Is...>) const {
		if constexpr (EXACT) {
			if constexpr (std::is_void_v<R>) {
				function(kx_exact_argument<P>(*p_args[Is])...);
				return Variant();
			} else {
				return KXTypeOf<R>::to_variant(function(kx_exact_argument<P>(*p_args[Is])...));
			}
		} else if constexpr (std::is_void_v<R>) {
			function(KXTypeOf<P>::from_variant(*p_args[Is])...);
			return Variant();
		} else {
			return KXTypeOf<R>::to_variant(function(KXTypeOf<P>::from_variant(*p_args[Is])...));
		}
	}

	template <size_t... Is>
	void _ptr_invoke(const void **p_args, void *r_ret, std::index_sequence<Is...>) const {
		if constexpr (std::is_void_v<R>) {
			function(*static_cast<const std::decay_t<P> *>(p_args[Is])...);
		} else {
			*static_cast<std::decay_t<R> *>(r_ret) = function(*static_cast<const std::decay_t<P> *>(p_args[Is])...);
		}
	}

public:

	Variant call(Object *p_object, const Variant **p_args, int p_arg_count, Callable::CallError &r_error) const override {
		if (likely(this->_arguments_exact(p_args, p_arg_count, std::index_sequence_for<P...>{}))) {
			return _invoke<true>(p_args, std::index_sequence_for<P...>{});
		}
		const Variant *args[ARG_COUNT + 1];
		if (unlikely(!this->_prepare_arguments(p_args, p_arg_count, args, r_error))) {
			return Variant();
		}
		return _invoke<false>(args, std::index_sequence_for<P...>{});
	}

	void validated_call(Object *p_object, const Variant **p_args, Variant *r_ret) const override {
		Variant ret = _invoke<false>(p_args, std::index_sequence_for<P...>{});
		if (r_ret) {
			*r_ret = std::move(ret);
		}
	}

	void ptrcall(Object *p_object, const void **p_args, void *r_ret) const override {
		_ptr_invoke(p_args, r_ret, std::index_sequence_for<P...>{});
	}

	explicit MethodBindStatic(Function p_function) :
			function(p_function) {
		this->_set_static(true);
		this->_set_returns(!std::is_void_v<R>);
		this->_generate_argument_types(ARG_COUNT);
	}
};

// The binding families, by the kind of function they bind.
template <typename T, typename... P>
using MethodBindT = MethodBindFn<T, void, false, P...>;
template <typename T, typename... P>
using MethodBindTC = MethodBindFn<T, void, true, P...>;
template <typename T, typename R, typename... P>
using MethodBindTR = MethodBindFn<T, R, false, P...>;
template <typename T, typename R, typename... P>
using MethodBindTRC = MethodBindFn<T, R, true, P...>;
template <typename... P>
using MethodBindTS = MethodBindStatic<void, P...>;
template <typename R, typename... P>
using MethodBindTRS = MethodBindStatic<R, P...>;

// ---------------------------------------------------------------------------
// Variadic bindings: the function takes the Variant arguments as they are.

template <typename T, typename R>
class MethodBindVarArgTR : public MethodBindVarArgBase {
	using Method = R (T::*)(const Variant **, int, Callable::CallError &);
	Method method;

public:
	Variant call(Object *p_object, const Variant **p_args, int p_arg_count, Callable::CallError &r_error) const override {
		if (unlikely(p_object == nullptr)) {
			r_error.error = Callable::CallError::CALL_ERROR_NULL_INSTANCE;
			return Variant();
		}
		T *instance = static_cast<T *>(p_object);
		if constexpr (std::is_void_v<R>) {
			(instance->*method)(p_args, p_arg_count, r_error);
			return Variant();
		} else if constexpr (std::is_same_v<R, Variant>) {
			return (instance->*method)(p_args, p_arg_count, r_error);
		} else {
			return KXTypeOf<R>::to_variant((instance->*method)(p_args, p_arg_count, r_error));
		}
	}

	MethodBindVarArgTR(Method p_method, const MethodInfo &p_info, bool p_return_nil_is_variant) :
			MethodBindVarArgBase(with_result_info(p_info), !std::is_void_v<R>, p_return_nil_is_variant), method(p_method) {}

private:
	// A typed result (an Error, say) is described by its type, as a fixed
	// signature's result is, unless the description names one itself.
	static MethodInfo with_result_info(const MethodInfo &p_info) {
		if constexpr (std::is_void_v<R> || std::is_same_v<R, Variant>) {
			return p_info;
		} else {
			if (p_info.return_val.type != Variant::NIL) {
				return p_info;
			}
			MethodInfo info = p_info;
			info.return_val = KXTypeOf<R>::get_class_info();
			return info;
		}
	}
};

template <typename T>
using MethodBindVarArgT = MethodBindVarArgTR<T, void>;

// ---------------------------------------------------------------------------
// Making bindings from function pointers.

template <typename T, typename R, typename... P>
MethodBind *create_method_bind(R (T::*p_method)(P...)) {
	MethodBind *bind = memnew((MethodBindFn<T, R, false, P...>)(p_method));
	bind->set_instance_class(T::get_class_static());
	return bind;
}

template <typename T, typename R, typename... P>
MethodBind *create_method_bind(R (T::*p_method)(P...) const) {
	MethodBind *bind = memnew((MethodBindFn<T, R, true, P...>)(p_method));
	bind->set_instance_class(T::get_class_static());
	return bind;
}

template <typename R, typename... P>
MethodBind *create_static_method_bind(R (*p_function)(P...)) {
	return memnew((MethodBindStatic<R, P...>)(p_function));
}

template <typename T, typename R>
MethodBind *create_vararg_method_bind(R (T::*p_method)(const Variant **, int, Callable::CallError &), const MethodInfo &p_info, bool p_return_nil_is_variant) {
	MethodBind *bind = memnew((MethodBindVarArgTR<T, R>)(p_method, p_info, p_return_nil_is_variant));
	bind->set_instance_class(T::get_class_static());
	return bind;
}

template <typename M, typename... VarArgs>
MethodBind *ClassDB::bind_method(const char *p_name, M p_method, VarArgs... p_defaults) {
	const Variant defaults[sizeof...(p_defaults) + 1] = { Variant(p_defaults)..., Variant() };
	return _bind_method_with_defaults(create_method_bind(p_method), p_name, defaults, sizeof...(p_defaults), false);
}

template <typename M, typename... VarArgs>
MethodBind *ClassDB::bind_compatibility_method(const char *p_name, M p_method, VarArgs... p_defaults) {
	const Variant defaults[sizeof...(p_defaults) + 1] = { Variant(p_defaults)..., Variant() };
	return _bind_method_with_defaults(create_method_bind(p_method), p_name, defaults, sizeof...(p_defaults), true);
}

template <typename M, typename... VarArgs>
MethodBind *ClassDB::bind_static_method(const StringName &p_class, const char *p_name, M p_method, VarArgs... p_defaults) {
	const Variant defaults[sizeof...(p_defaults) + 1] = { Variant(p_defaults)..., Variant() };
	MethodBind *bind = create_static_method_bind(p_method);
	bind->set_instance_class(p_class);
	return _bind_method_with_defaults(bind, p_name, defaults, sizeof...(p_defaults), false);
}

template <typename M>
MethodBind *ClassDB::bind_vararg_method(uint32_t p_flags, const StringName &p_name, M p_method, const MethodInfo &p_info, const Vector<Variant> &p_defaults, bool p_return_nil_is_variant) {
	MethodInfo info = p_info;
	info.name = p_name;
	MethodBind *bind = create_vararg_method_bind(p_method, info, p_return_nil_is_variant);
	Lock lock;
	bind = _bind_vararg_method(bind, p_name, p_defaults, false);
	if (bind) {
		bind->set_hint_flags(p_flags);
	}
	return bind;
}
