#pragma once

// ClassDB: the process-wide registry of engine classes. Every class name maps
// to a ClassInfo with its type record, its parent's record, its API and how
// to create it. Objects are created by name only through
// _instantiate_internal. Members (methods, properties, signals, constants,
// enums, default values) live in the type records.
//
// Lock: one reader/writer lock with a per-thread state (0 none, 1 read, 2
// write) that makes nested regions pass through; asking for the write lock
// inside one's own read region is fatal.

#include "core/object/kxtype.h"
#include "core/object/object.h"
#include "core/templates/hash_set.h"

class MethodBind;
struct ObjectKXExtension;

// Names a bound method; argument names are not kept.
#define D_METHOD(m_name, ...) m_name
#define DEFVAL(m_value) (m_value)

class ClassDB {
public:
	enum APIType : uint32_t {
		API_CORE,
		API_EDITOR,
		API_EXTENSION,
		API_EDITOR_EXTENSION,
		API_NONE,
	};

	struct ClassInfo {
		APIType api = API_NONE;
		ClassInfo *parent_info = nullptr;
		void *class_tag = nullptr;
		KXType *kxtype = nullptr;
		// Per virtual method, the compatibility hashes of its older signatures.
		HashMap<StringName, Vector<uint32_t>> virtual_compat_hashes;
		bool disabled = false;
		bool exposed = false;
		bool reloadable = false;
		bool is_virtual = false;
		Object *(*creation_func)(bool p_notify_postinitialize) = nullptr;
		// The native extension's record of a class it registered; null for
		// the engine's own classes.
		ObjectKXExtension *kxextension = nullptr;
	};

	class Lock {
		uint32_t mode;

	public:
		Lock();
		~Lock();
	};
	class ReadLock {
		uint32_t mode;

	public:
		ReadLock();
		~ReadLock();
	};
	static void unlock(uint32_t p_mode);
	// Whether the calling thread holds the registry lock, shared or exclusive.
	static bool is_locked_by_current_thread();

private:
	static HashMap<StringName, ClassInfo> classes;
	static HashMap<StringName, StringName> compat_classes;
	static HashMap<StringName, StringName> resource_base_extensions;
	struct NativeStruct {
		String declaration; // C-like field declarations separated by ";".
		uint64_t size = 0;
	};
	static HashMap<StringName, NativeStruct> native_structs;
	static HashMap<StringName, HashMap<StringName, Variant>> default_values;
	static HashSet<StringName> default_values_cached;
	static APIType current_api;

	// A custom-instance class makes its objects through its own factory, which
	// yields none while no implementation is installed.
	template <typename T>
	static Object *custom_creator(bool p_notify_postinitialize) {
		return T::create(p_notify_postinitialize);
	}
	// Fills a registered record (under the write lock); reports a missing one.
	static void _register(const char *p_function, const StringName &p_name, void *p_tag, Object *(*p_creator)(bool), bool p_exposed, int p_virtual);
	static bool _record_can_instantiate(const ClassInfo *p_info);
	static MethodBind *_bind_method_with_defaults(MethodBind *p_bind, const char *p_name, const Variant *p_defaults, int p_count, bool p_compatibility);

public:
	// A new object of T: constructed, its type record cached, its class set
	// up, then post-initialised when asked.
	template <typename T>
	static Object *creator(bool p_notify_postinitialize) {
		T *object = new ("") T;
		object->_initialize_object(p_notify_postinitialize);
		return object;
	}

	static void _add_class(KXType &p_type, const KXType *p_parent);
	// The record of a class; the caller holds the lock.
	static const ClassInfo *get_class_info_unlocked(const StringName &p_class);

	template <typename T>
	static void register_class(bool p_virtual = false) {
		T::initialize_class();
		_register("register_class", T::get_class_static(), T::get_class_ptr_static(), &creator<T>, true, p_virtual ? 1 : 0);
	}
	template <typename T>
	static void register_abstract_class() {
		T::initialize_class();
		_register("register_abstract_class", T::get_class_static(), T::get_class_ptr_static(), nullptr, true, -1);
	}
	template <typename T>
	static void register_custom_instance_class() {
		T::initialize_class();
		_register("register_custom_instance_class", T::get_class_static(), T::get_class_ptr_static(), &custom_creator<T>, true, -1);
	}
	template <typename T>
	static void register_internal_class() {
		T::initialize_class();
		_register("register_internal_class", T::get_class_static(), T::get_class_ptr_static(), nullptr, false, -1);
	}

	static bool class_exists(const StringName &p_class);
	static bool is_parent_class(const StringName &p_class, const StringName &p_inherits);
	static StringName get_parent_class(const StringName &p_class);
	static StringName get_parent_class_nocheck(const StringName &p_class);
	static void get_class_list(LocalVector<StringName> &p_classes);
	static APIType get_api_type(const StringName &p_class);
	static void set_current_api(APIType p_api);
	static APIType get_current_api();
	static bool is_class_exposed(const StringName &p_class);
	static bool is_virtual(const StringName &p_class);
	static bool can_instantiate(const StringName &p_class);
	static void set_class_disabled(const StringName &p_class, bool p_disabled);
	static Object *_instantiate_internal(const StringName &p_class, bool p_notify_postinitialize = true, bool p_take_first_reference = false);
	static Object *instantiate(const StringName &p_class) { return _instantiate_internal(p_class, true, false); }

	// Marks a class as registered by a native extension (null: the engine's).
	static void set_class_kxextension(const StringName &p_class, ObjectKXExtension *p_extension);

	static void add_compatibility_class(const StringName &p_class, const StringName &p_fallback);
	static StringName get_compatibility_remapped_class(const StringName &p_class);
	static void add_resource_base_extension(const StringName &p_extension, const StringName &p_class);
	// The class a resource file extension was first registered for; empty for none.
	static StringName get_resource_base_extension_class(const StringName &p_extension);
	// Every registered resource file extension, in no particular order.
	static void get_resource_base_extensions(List<String> *p_extensions);
	static void register_native_struct(const StringName &p_name, const String &p_code, uint64_t p_current_size);
	// 0 for a structure never registered.
	static uint64_t get_native_struct_size(const StringName &p_name);

	// Methods. The templated forms are defined in method_bind_t.h, which the
	// .cpp files that register classes include.
	template <typename M, typename... VarArgs>
	static MethodBind *bind_method(const char *p_name, M p_method, VarArgs... p_defaults);
	template <typename M, typename... VarArgs>
	static MethodBind *bind_compatibility_method(const char *p_name, M p_method, VarArgs... p_defaults);
	template <typename M, typename... VarArgs>
	static MethodBind *bind_static_method(const StringName &p_class, const char *p_name, M p_method, VarArgs... p_defaults);
	template <typename M>
	static MethodBind *bind_vararg_method(uint32_t p_flags, const StringName &p_name, M p_method, const MethodInfo &p_info = MethodInfo(), const Vector<Variant> &p_defaults = Vector<Variant>(), bool p_return_nil_is_variant = true);

	static MethodBind *bind_methodfi(uint32_t p_flags, MethodBind *p_bind, bool p_compatibility, const char *p_name, const Variant **p_defs, int p_defcount);
	static MethodBind *_bind_vararg_method(MethodBind *p_bind, const StringName &p_name, const Vector<Variant> &p_default_args, bool p_compatibility);
	static void set_method_flags(const StringName &p_class, const StringName &p_method, uint32_t p_flags);
	static MethodBind *get_method(const StringName &p_class, const StringName &p_name);
	static bool has_method(const StringName &p_class, const StringName &p_method, bool p_no_inheritance = false);
	static int get_method_argument_count(const StringName &p_class, const StringName &p_method, bool *r_is_valid = nullptr, bool p_no_inheritance = false);
	static MethodBind *get_method_with_compatibility(const StringName &p_class, const StringName &p_name, uint32_t p_hash, bool *r_method_exists = nullptr);
	static void get_method_list(const StringName &p_class, List<MethodInfo> *p_methods, bool p_no_inheritance = false);
	static bool lookup_method_info(const StringName &p_class, const StringName &p_method, MethodInfo *r_info);
	static MethodInfo describe_bound_method(const MethodBind *p_bind);

	static void add_virtual_method(const StringName &p_class, const MethodInfo &p_method);
	static void add_virtual_compatibility_method(const StringName &p_class, const MethodInfo &p_method);
	// The older signatures' hashes recorded for a virtual method, or null.
	static const Vector<uint32_t> *get_virtual_compatibility_hashes(const StringName &p_class, const StringName &p_method);

	static void add_property(const StringName &p_class, const PropertyInfo &p_pinfo, const StringName &p_setter, const StringName &p_getter, int p_index = -1);
	static void add_property_group(const StringName &p_class, const String &p_name, const String &p_prefix = "");
	static void add_property_subgroup(const StringName &p_class, const String &p_name, const String &p_prefix = "", int p_depth = 0);
	static void add_property_array(const StringName &p_class, const StringName &p_path, const String &p_array_element_prefix);
	static void add_property_array_count(const StringName &p_class, const String &p_label, const StringName &p_count_property, const StringName &p_count_setter, const StringName &p_count_getter, const String &p_array_element_prefix);
	static void get_property_list(const StringName &p_class, List<PropertyInfo> *p_list, bool p_no_inheritance = false, const Object *p_validator = nullptr);
	static bool has_property(const StringName &p_class, const StringName &p_property);
	static StringName get_property_setter(const StringName &p_class, const StringName &p_property);
	static StringName get_property_getter(const StringName &p_class, const StringName &p_property);
	static bool set_property(Object *p_object, const StringName &p_property, const Variant &p_value, bool *r_valid = nullptr);
	static bool get_property(Object *p_object, const StringName &p_property, Variant &r_value, bool *r_valid = nullptr);

	static bool has_signal(const StringName &p_class, const StringName &p_signal);
	static bool lookup_signal(const StringName &p_class, const StringName &p_signal, MethodInfo *r_signal);
	static void get_signal_list(const StringName &p_class, List<MethodInfo> *p_signals, bool p_no_inheritance = false);

	static int64_t get_integer_constant(const StringName &p_class, const StringName &p_name, bool *p_success = nullptr);
	static StringName get_integer_constant_enum(const StringName &p_class, const StringName &p_name, bool p_no_inheritance = false);
	static void get_enum_constants(const StringName &p_class, const StringName &p_enum, List<StringName> *p_constants, bool p_no_inheritance = false);
	static bool has_enum(const StringName &p_class, const StringName &p_name, bool p_no_inheritance = false);

	static void set_property_default_value(const StringName &p_class, const StringName &p_name, const Variant &p_default);
	static Variant class_get_property_default_value(const StringName &p_class, const StringName &p_property, bool *r_valid = nullptr);
	static void cleanup_defaults();
	// Empties the registry. Classes a native extension registered and never
	// unregistered are reported, and their type records, which the extension
	// made, are freed after the engine's own.
	static void cleanup();
};

// Registration shorthands used inside a class's _bind_methods. Signals and
// constants go straight to the class's own type record.
#define ADD_SIGNAL(m_signal) get_kxtype_static().add_signal(m_signal)
#define ADD_PROPERTY(m_property, m_setter, m_getter) ClassDB::add_property(get_class_static(), m_property, StringName(m_setter), StringName(m_getter))
#define ADD_PROPERTYI(m_property, m_setter, m_getter, m_index) ClassDB::add_property(get_class_static(), m_property, StringName(m_setter), StringName(m_getter), m_index)
#define ADD_GROUP(m_name, m_prefix) ClassDB::add_property_group(get_class_static(), m_name, m_prefix)
#define ADD_SUBGROUP(m_name, m_prefix) ClassDB::add_property_subgroup(get_class_static(), m_name, m_prefix)
#define BIND_CONSTANT(m_constant) get_kxtype_static().bind_integer_constant(StringName(), #m_constant, m_constant, false)
#define BIND_ENUM_CONSTANT(m_enum, m_constant) get_kxtype_static().bind_integer_constant(#m_enum, #m_constant, m_constant, false)
#define BIND_BITFIELD_FLAG(m_enum, m_constant) get_kxtype_static().bind_integer_constant(#m_enum, #m_constant, m_constant, true)
