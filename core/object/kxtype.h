#pragma once

// KXType: the type record of one class: its name, its super type, the names
// of the class and every ancestor, and all members registered for it.
//
// Invariants:
// - `_members` holds the super type's members (copied at initialize) followed
//   by this record's own, in registration order; `_own_members` only the own.
// - Members are added only while MUTABLE and only by the thread that ran
//   initialize. Initialising a subtype finalises the super type for good.
// - Only the record that added a member owns what the member points to.

#include "core/object/property_info.h"
#include "core/templates/a_hash_map.h"
#include "core/templates/local_vector.h"

class MethodBind;
struct KXTypeHolder;

class KXType {
public:
	enum class InitState : uint32_t {
		UNINITIALIZED,
		MUTABLE,
		FINALIZED,
	};

	struct Enum {
		StringName name;
		AHashMap<StringName, int64_t> values; // In binding order.
		bool is_bitfield = false;
	};

	struct Member {
		enum class Type : uint32_t {
			PROPERTY,
			CONSTANT,
			ENUM,
			METHOD,
			SIGNAL,
		};
		Type type = Type::METHOD;
		// PROPERTY
		const PropertyInfo *property = nullptr;
		MethodBind *setter = nullptr;
		MethodBind *getter = nullptr;
		int32_t index = -1; // Negative: not indexed.
		// CONSTANT
		int64_t constant_value = 0;
		const Enum *constant_enum = nullptr;
		// ENUM
		Enum *enum_info = nullptr;
		// METHOD
		MethodBind *method = nullptr;
		// SIGNAL
		MethodInfo *signal = nullptr;
	};

private:
	const KXType *_super_type = nullptr;
	InitState init_state = InitState::UNINITIALIZED;
	uint64_t owning_thread_id = 0;
	StringName _name;
	Vector<StringName> _name_hierarchy;
	LocalVector<MethodBind *> _method_binds;
	AHashMap<StringName, LocalVector<MethodBind *>> _compatibility_methods;
	AHashMap<StringName, Member> _members;
	AHashMap<StringName, Member> _own_members;
	LocalVector<PropertyInfo *> _ordered_properties;

	// Reports and answers false unless the caller may add members now.
	bool _check_owner(const char *p_function, bool p_returning_false) const;
	void _add_member(const StringName &p_name, const Member &p_member);

public:
	KXType(const KXType *p_super_type, const StringName &p_name);
	~KXType();

	void initialize();

	_FORCE_INLINE_ const StringName &get_name() const { return _name; }
	_FORCE_INLINE_ const KXType *get_super_type() const { return _super_type; }
	const StringName &get_super_type_name() const;
	_FORCE_INLINE_ const Vector<StringName> &get_name_hierarchy() const { return _name_hierarchy; }
	_FORCE_INLINE_ InitState get_init_state() const { return init_state; }
	_FORCE_INLINE_ const AHashMap<StringName, Member> &get_members() const { return _members; }
	_FORCE_INLINE_ const AHashMap<StringName, Member> &get_own_members() const { return _own_members; }
	_FORCE_INLINE_ const LocalVector<PropertyInfo *> &get_ordered_properties() const { return _ordered_properties; }
	_FORCE_INLINE_ const AHashMap<StringName, LocalVector<MethodBind *>> &get_compatibility_methods() const { return _compatibility_methods; }
	_FORCE_INLINE_ const Member *get_member(const StringName &p_name) const { return _members.getptr(p_name); }

	// Both take the binding over: a refused one is destroyed.
	bool bind_method(MethodBind *p_bind);
	bool bind_compatibility_method(MethodBind *p_bind);
	void add_property(const PropertyInfo &p_pinfo, const StringName &p_setter, const StringName &p_getter, int32_t p_index);
	void add_to_ordered_properties(const PropertyInfo &p_pinfo);
	void add_signal(MethodInfo &&p_signal);
	void bind_integer_constant(const StringName &p_enum, const StringName &p_name, int64_t p_value, bool p_is_bitfield);
	void set_method_flags(const StringName &p_name, uint32_t p_flags);

	// Records a class's holder of its record, destroyed by the registry's cleanup.
	static void add_to_autorelease_pool(KXTypeHolder *p_holder);
	// Destroys every pooled record and empties its holder (the registry's cleanup).
	static void cleanup();
};
