#pragma once

// Overridable methods: an engine class whose behaviour a script or a native
// extension supplies calls each underscore-named method through one protocol.
//
//   1. The object's script instance, called by name with Variant arguments;
//      a successful call answers.
//   2. The native extension class of the object: its implementation is
//      looked up once per object by name and signature hash and kept in the
//      object's resolution word (all bits set when there is none), then
//      called with pointers to the arguments and to the result.
//   3. Otherwise the caller's default, with a one-time error for a required
//      method.
//
// A class declares each method with KXVIRTUAL0 (no argument) or KXVIRTUAL1
// (one argument) inside its body; this generates the resolution word and the
// call operation _kxvirtual_<name>_call(args..., R *r_ret), which answers
// whether an implementation handled the call. Resolution words and once flags
// are relaxed atomics: a race on a first call stores the same value twice.

#include "core/object/object.h"
#include "core/object/object_kxextension.h"
#include "core/object/ref_counted.h"
#include "core/object/script_instance.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <tuple>
#include <type_traits>

// The marker of a resolution word whose lookup found nothing.
#define KXVIRTUAL_ABSENT reinterpret_cast<void *>(~uintptr_t(0))

// A typed array result: an Array typed with the element's Variant type.
template <Variant::Type E>
struct KXTypedArray {
	Array array;
};

// Who answered an overridable call.
enum KXVirtualSource {
	KXVIRTUAL_NOBODY,
	KXVIRTUAL_SCRIPT,
	KXVIRTUAL_EXTENSION,
};

// How each engine type travels: its description, to and from scripts, and
// its argument and return slots for extensions.
template <typename T, typename = void>
struct KXVirtualType;

template <>
struct KXVirtualType<bool> {
	static constexpr int METADATA = 0;
	static PropertyInfo info() { return PropertyInfo(Variant::BOOL, String()); }
	static Variant to_script(bool p_value) { return Variant(p_value); }
	static bool from_script(const Variant &p_value) { return !p_value.is_zero(); }
	using ArgSlot = uint8_t;
	static ArgSlot to_arg(bool p_value) { return p_value ? 1 : 0; }
	using RetSlot = uint8_t;
	static bool from_ret(const RetSlot &p_slot) { return p_slot != 0; }
};

// A 32-bit integer, read from the start of an 8-byte return area.
template <>
struct KXVirtualType<int32_t> {
	static constexpr int METADATA = 3;
	static PropertyInfo info() { return PropertyInfo(Variant::INT, String()); }
	static int32_t from_script(const Variant &p_value) { return int32_t(p_value); }
	using RetSlot = int64_t;
	static int32_t from_ret(const RetSlot &p_slot) {
		int32_t value;
		memcpy(&value, &p_slot, sizeof(value));
		return value;
	}
};

template <>
struct KXVirtualType<Error> {
	static constexpr int METADATA = 0;
	static PropertyInfo info() { return PropertyInfo(Variant::INT, String(), PROPERTY_HINT_NONE, String(), PROPERTY_USAGE_DEFAULT | PROPERTY_USAGE_CLASS_IS_ENUM, "Error"); }
	static Error from_script(const Variant &p_value) { return Error(int64_t(p_value)); }
	using RetSlot = int64_t;
	static Error from_ret(const RetSlot &p_slot) { return Error(KXVirtualType<int32_t>::from_ret(p_slot)); }
};

template <>
struct KXVirtualType<String> {
	static constexpr int METADATA = 0;
	static PropertyInfo info() { return PropertyInfo(Variant::STRING, String()); }
	static Variant to_script(const String &p_value) { return Variant(p_value); }
	static String from_script(const Variant &p_value) { return p_value.stringify(); }
	using ArgSlot = String;
	static ArgSlot to_arg(const String &p_value) { return p_value; }
	using RetSlot = String;
	static String from_ret(const RetSlot &p_slot) { return p_slot; }
};

template <>
struct KXVirtualType<StringName> {
	static constexpr int METADATA = 0;
	static PropertyInfo info() { return PropertyInfo(Variant::STRING_NAME, String()); }
	static Variant to_script(const StringName &p_value) { return Variant(p_value); }
	static StringName from_script(const Variant &p_value) {
		if (p_value.get_type() == Variant::STRING || p_value.get_type() == Variant::STRING_NAME) {
			return StringName(p_value);
		}
		return StringName();
	}
	using ArgSlot = StringName;
	static ArgSlot to_arg(const StringName &p_value) { return p_value; }
	using RetSlot = StringName;
	static StringName from_ret(const RetSlot &p_slot) { return p_slot; }
};

template <>
struct KXVirtualType<Variant> {
	static constexpr int METADATA = 0;
	static PropertyInfo info() { return PropertyInfo(Variant::NIL, String(), PROPERTY_HINT_NONE, String(), PROPERTY_USAGE_DEFAULT | PROPERTY_USAGE_NIL_IS_VARIANT); }
	static Variant from_script(const Variant &p_value) { return p_value; }
	using RetSlot = Variant;
	static Variant from_ret(const RetSlot &p_slot) { return p_slot; }
};

template <>
struct KXVirtualType<Dictionary> {
	static constexpr int METADATA = 0;
	static PropertyInfo info() { return PropertyInfo(Variant::DICTIONARY, String()); }
	static Dictionary from_script(const Variant &p_value) { return p_value.get_type() == Variant::DICTIONARY ? Dictionary(p_value) : Dictionary(); }
	using RetSlot = Dictionary;
	static Dictionary from_ret(const RetSlot &p_slot) { return p_slot; }
};

template <Variant::Type E>
struct KXVirtualType<KXTypedArray<E>> {
	static constexpr int METADATA = 0;
	static PropertyInfo info() { return PropertyInfo(Variant::ARRAY, String(), PROPERTY_HINT_ARRAY_TYPE, Variant::get_type_name(E)); }
	// The array itself when it has exactly the element type, else a typed
	// copy of its elements.
	static KXTypedArray<E> make_typed(const Array &p_array) {
		KXTypedArray<E> result;
		result.array.set_typed(E, StringName(), Variant());
		if (p_array.is_same_typed(result.array)) {
			result.array = p_array;
		} else {
			result.array.assign(p_array);
		}
		return result;
	}
	static KXTypedArray<E> from_script(const Variant &p_value) { return make_typed(Array(p_value)); }
	using RetSlot = Array;
	static KXTypedArray<E> from_ret(const RetSlot &p_slot) { return make_typed(p_slot); }
};

// A pointer to an object of class T.
template <typename T>
struct KXVirtualType<T *, std::enable_if_t<std::is_base_of_v<Object, T>>> {
	static constexpr int METADATA = 0;
	static PropertyInfo info() { return PropertyInfo(Variant::OBJECT, String(), PROPERTY_HINT_NONE, String(), PROPERTY_USAGE_DEFAULT, T::get_class_static()); }
	static Variant to_script(T *p_value) { return Variant(static_cast<Object *>(p_value)); }
	static T *from_script(const Variant &p_value) { return Object::cast_to<T>(p_value.operator Object *()); }
	using ArgSlot = T *;
	static ArgSlot to_arg(T *p_value) { return p_value; }
	using RetSlot = T *;
	static T *from_ret(const RetSlot &p_slot) { return p_slot; }
};

// A reference to a resource of class T.
template <typename T>
struct KXVirtualType<Ref<T>> {
	static constexpr int METADATA = 0;
	static PropertyInfo info() { return PropertyInfo(Variant::OBJECT, String(), PROPERTY_HINT_RESOURCE_TYPE, T::get_class_static(), PROPERTY_USAGE_DEFAULT, T::get_class_static()); }
	static Variant to_script(const Ref<T> &p_value) { return Variant(static_cast<Object *>(p_value.ptr())); }
	static Ref<T> from_script(const Variant &p_value) {
		Ref<T> result;
		result.assign_variant(p_value);
		return result;
	}
	using ArgSlot = Ref<T>;
	static ArgSlot to_arg(const Ref<T> &p_value) { return p_value; }
	using RetSlot = Ref<T>;
	static Ref<T> from_ret(const RetSlot &p_slot) { return p_slot; }
};

// An untyped address, handed over without looking at what it points to.
template <>
struct KXVirtualType<void *> {
	static constexpr int METADATA = 0;
	static PropertyInfo info() { return PropertyInfo(Variant::INT, String(), PROPERTY_HINT_INT_IS_POINTER, "void"); }
	static Variant to_script(void *p_value) { return Variant(int64_t(reinterpret_cast<uintptr_t>(p_value))); }
	static void *from_script(const Variant &p_value) { return reinterpret_cast<void *>(uintptr_t(uint64_t(p_value))); }
	using ArgSlot = void *;
	static ArgSlot to_arg(void *p_value) { return p_value; }
	using RetSlot = void *;
	static void *from_ret(const RetSlot &p_slot) { return p_slot; }
};

// The static data of one overridable method.
struct KXVirtualMethod {
	const StringName &name;
	bool required;
	bool is_const;
	std::atomic<bool> reported{ false };

	KXVirtualMethod(const StringName &p_name, bool p_required, bool p_const) :
			name(p_name), required(p_required), is_const(p_const) {}

	// The signature description by which an extension's implementation is
	// found.
	template <typename R, typename... A>
	MethodInfo get_info() const {
		MethodInfo info;
		info.name = name;
		info.flags = uint32_t(METHOD_FLAG_VIRTUAL) | (is_const ? uint32_t(METHOD_FLAG_CONST) : 0u) | (required ? uint32_t(METHOD_FLAG_VIRTUAL_REQUIRED) : 0u);
		if constexpr (!std::is_void_v<R>) {
			info.return_val = KXVirtualType<R>::info();
			info.return_val_metadata = KXVirtualType<R>::METADATA;
		}
		(info.arguments.push_back(KXVirtualType<A>::info()), ...);
		(info.arguments_metadata.push_back((void(sizeof(A)), 0)), ...);
		return info;
	}
};

// Reports a required method that nobody implements, once per method.
void kxvirtual_report_missing(const Object *p_object, KXVirtualMethod &p_method, const char *p_function, const char *p_file, int p_line);

// One call through the protocol; r_ret is null for a method without result.
template <typename R, typename... A>
KXVirtualSource kxvirtual_call(const Object *p_object, KXVirtualMethod &p_method, std::atomic<void *> &p_word, R *r_ret, const A &...p_args) {
	Object *object = const_cast<Object *>(p_object);
	ScriptInstance *script = object->get_script_instance();
	if (script) {
		const Variant args[sizeof...(A) + 1] = { KXVirtualType<A>::to_script(p_args)..., Variant() };
		const Variant *argptrs[sizeof...(A) + 1] = {};
		for (size_t i = 0; i < sizeof...(A); i++) {
			argptrs[i] = &args[i];
		}
		Callable::CallError error;
		Variant ret = script->callp(p_method.name, sizeof...(A) ? argptrs : nullptr, int(sizeof...(A)), error);
		if (error.error == Callable::CallError::CALL_OK) {
			if constexpr (!std::is_void_v<R>) {
				*r_ret = KXVirtualType<R>::from_script(ret);
			}
			return KXVIRTUAL_SCRIPT;
		}
	}

	ObjectKXExtension *extension = object->get_extension();
	if (extension) {
		void *word = p_word.load(std::memory_order_relaxed);
		if (!word) {
			const MethodInfo info = p_method.template get_info<R, A...>();
			object->get_extension_virtual_ptr(info.get_compatibility_hash(), &p_word, p_method.name, false);
			word = p_word.load(std::memory_order_relaxed);
		}
		if (word != KXVIRTUAL_ABSENT) {
			// Braces: with parentheses, clang reads this line as a function declaration.
			std::tuple<typename KXVirtualType<A>::ArgSlot...> slots{ KXVirtualType<A>::to_arg(p_args)... };
			const void *argptrs[sizeof...(A) + 1] = {};
			std::apply([&argptrs](auto &...p_slots) {
				int i = 0;
				((argptrs[i++] = &p_slots), ...);
			},
					slots);
			const KXExtensionConstTypePtr *args = sizeof...(A) ? argptrs : nullptr;
			if constexpr (std::is_void_v<R>) {
				if (extension->call_virtual_with_data) {
					extension->call_virtual_with_data(object->get_extension_instance(), &p_method.name, word, args, nullptr);
				} else {
					reinterpret_cast<KXExtensionClassCallVirtual>(word)(object->get_extension_instance(), args, nullptr);
				}
			} else {
				typename KXVirtualType<R>::RetSlot ret{};
				if (extension->call_virtual_with_data) {
					extension->call_virtual_with_data(object->get_extension_instance(), &p_method.name, word, args, &ret);
				} else {
					reinterpret_cast<KXExtensionClassCallVirtual>(word)(object->get_extension_instance(), args, &ret);
				}
				*r_ret = KXVirtualType<R>::from_ret(ret);
			}
			return KXVIRTUAL_EXTENSION;
		}
	}
	return KXVIRTUAL_NOBODY;
}

// The name, interned once and kept until exit.
#define _KXVIRTUAL_NAME(m_name) (*[]() { static const StringName *name = memnew(StringName(#m_name, true)); return name; }())

#define _KXVIRTUAL_BODY(m_name, m_required, m_const, m_ret, ...)                                                                    \
	static KXVirtualMethod method(_KXVIRTUAL_NAME(m_name), m_required, m_const);                                                   \
	const KXVirtualSource source = kxvirtual_call<m_ret>(this, method, _kxvirtual_##m_name##_word, r_ret __VA_OPT__(, ) __VA_ARGS__); \
	if (r_source) {                                                                                                                \
		*r_source = source;                                                                                                        \
	}                                                                                                                              \
	if (source == KXVIRTUAL_NOBODY && m_required) {                                                                                \
		kxvirtual_report_missing(this, method, __FUNCTION__, __FILE__, __LINE__);                                                  \
	}                                                                                                                              \
	return source != KXVIRTUAL_NOBODY;

// An overridable method without argument.
#define KXVIRTUAL0(m_name, m_required, m_const, m_ret)                                       \
	mutable std::atomic<void *> _kxvirtual_##m_name##_word{ nullptr };                       \
                                                                                             \
public:                                                                                      \
	bool _kxvirtual_##m_name##_call(m_ret *r_ret, KXVirtualSource *r_source = nullptr) const { \
		_KXVIRTUAL_BODY(m_name, m_required, m_const, m_ret)                                  \
	}                                                                                        \
                                                                                             \
private:

// An overridable method with one argument.
#define KXVIRTUAL1(m_name, m_required, m_const, m_ret, m_arg)                                                           \
	mutable std::atomic<void *> _kxvirtual_##m_name##_word{ nullptr };                                                  \
                                                                                                                        \
public:                                                                                                                 \
	bool _kxvirtual_##m_name##_call(m_arg const &p_arg, m_ret *r_ret, KXVirtualSource *r_source = nullptr) const { \
		_KXVIRTUAL_BODY(m_name, m_required, m_const, m_ret, p_arg)                                                      \
	}                                                                                                                   \
                                                                                                                        \
private:
