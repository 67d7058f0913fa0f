#include "core/object/kxtype.h"

#include "core/object/kxtype_holder.h"
#include "core/object/method_bind.h"
#include "core/os/thread.h"
#include "core/variant/variant.h"

namespace kxtype_pool {
LocalVector<KXTypeHolder *> autorelease_pool;
} // namespace kxtype_pool

KXType::KXType(const KXType *p_super_type, const StringName &p_name) :
		_super_type(p_super_type), _name(p_name) {
	_name_hierarchy.push_back(_name);
	if (_super_type) {
		for (const StringName &name : _super_type->_name_hierarchy) {
			_name_hierarchy.push_back(name);
		}
	}
}

KXType::~KXType() {
	for (const auto &kv : _own_members) {
		if (kv.value.type == Member::Type::SIGNAL) {
			memdelete(kv.value.signal);
		} else if (kv.value.type == Member::Type::ENUM) {
			memdelete(kv.value.enum_info);
		}
	}
	for (MethodBind *bind : _method_binds) {
		memdelete(bind);
	}
	for (auto &kv : _compatibility_methods) {
		for (MethodBind *bind : kv.value) {
			memdelete(bind);
		}
	}
	for (PropertyInfo *info : _ordered_properties) {
		memdelete(info);
	}
}

const StringName &KXType::get_super_type_name() const {
	static const StringName empty;
	return _super_type ? _super_type->_name : empty;
}

void KXType::initialize() {
	ERR_FAIL_COND(init_state != InitState::UNINITIALIZED);
	owning_thread_id = Thread::get_caller_id();
	if (_super_type) {
		KXType *super = const_cast<KXType *>(_super_type);
		if (super->init_state != InitState::FINALIZED) {
			if (super->owning_thread_id != owning_thread_id) {
				WARN_PRINT("Finalizing a KXType from a subtype from another thread.");
			}
			super->init_state = InitState::FINALIZED;
		}
		_members = super->_members;
	}
	init_state = InitState::MUTABLE;
}

bool KXType::_check_owner(const char *p_function, bool p_returning_false) const {
	if (unlikely(Thread::get_caller_id() != owning_thread_id)) {
		print_error(p_function, __FILE__, __LINE__, p_returning_false ? "Condition \"Thread::get_caller_id() != owning_thread_id\" is true. Returning: false" : "Condition \"Thread::get_caller_id() != owning_thread_id\" is true.");
		return false;
	}
	if (unlikely(init_state != InitState::MUTABLE)) {
		print_error(p_function, __FILE__, __LINE__, p_returning_false ? "Condition \"init_state != InitState::MUTABLE\" is true. Returning: false" : "Condition \"init_state != InitState::MUTABLE\" is true.");
		return false;
	}
	return true;
}

void KXType::_add_member(const StringName &p_name, const Member &p_member) {
	_members.insert(p_name, p_member);
	_own_members.insert(p_name, p_member);
}

bool KXType::bind_method(MethodBind *p_bind) {
	if (!_check_owner(__FUNCTION__, true)) {
		memdelete(p_bind);
		return false;
	}
	const StringName &name = p_bind->get_name();
	if (_members.has(name)) {
		ERR_PRINT(vformat("Object '%s' already has member '%s'.", String(_name), String(name)));
		memdelete(p_bind);
		return false;
	}
	_method_binds.push_back(p_bind);
	Member member;
	member.type = Member::Type::METHOD;
	member.method = p_bind;
	_add_member(name, member);
	return true;
}

bool KXType::bind_compatibility_method(MethodBind *p_bind) {
	if (!_check_owner(__FUNCTION__, true)) {
		memdelete(p_bind);
		return false;
	}
	LocalVector<MethodBind *> *list = _compatibility_methods.getptr(p_bind->get_name());
	if (list == nullptr) {
		list = &_compatibility_methods.insert(p_bind->get_name(), LocalVector<MethodBind *>())->value;
	}
	list->push_back(p_bind);
	return true;
}

void KXType::add_property(const PropertyInfo &p_pinfo, const StringName &p_setter, const StringName &p_getter, int32_t p_index) {
	if (!_check_owner(__FUNCTION__, false)) {
		return;
	}
	const StringName name = p_pinfo.name;
	ERR_FAIL_COND_MSG(_members.has(name), vformat("Object '%s' already has member '%s'.", String(_name), p_pinfo.name));

	MethodBind *mb_set = nullptr;
	if (!p_setter.is_empty()) {
		const Member *set_member = _members.getptr(p_setter);
		ERR_FAIL_COND_MSG(!set_member || set_member->type != Member::Type::METHOD, vformat("Invalid setter '%s::%s' for property '%s'.", String(_name), String(p_setter), p_pinfo.name));
		mb_set = set_member->method;
		const int exp_args = p_index >= 0 ? 2 : 1;
		ERR_FAIL_COND_MSG(mb_set->get_argument_count() != exp_args, vformat("Invalid function for setter '%s::%s' for property '%s'.", String(_name), String(p_setter), p_pinfo.name));
	}
	MethodBind *mb_get = nullptr;
	if (!p_getter.is_empty()) {
		const Member *get_member = _members.getptr(p_getter);
		ERR_FAIL_COND_MSG(!get_member || get_member->type != Member::Type::METHOD, vformat("Invalid getter '%s::%s' for property '%s'.", String(_name), String(p_getter), p_pinfo.name));
		mb_get = get_member->method;
		const int exp_args = p_index >= 0 ? 1 : 0;
		ERR_FAIL_COND_MSG(mb_get->get_argument_count() != exp_args, vformat("Invalid function for getter '%s::%s' for property '%s'.", String(_name), String(p_getter), p_pinfo.name));
	}

	PropertyInfo *info = memnew(PropertyInfo(p_pinfo));
	Member member;
	member.type = Member::Type::PROPERTY;
	member.property = info;
	member.setter = mb_set;
	member.getter = mb_get;
	member.index = p_index < 0 ? -1 : p_index;
	_add_member(name, member);
	_ordered_properties.push_back(info);
}

void KXType::add_to_ordered_properties(const PropertyInfo &p_pinfo) {
	if (!_check_owner(__FUNCTION__, false)) {
		return;
	}
	_ordered_properties.push_back(memnew(PropertyInfo(p_pinfo)));
}

void KXType::add_signal(MethodInfo &&p_signal) {
	if (!_check_owner(__FUNCTION__, false)) {
		return;
	}
	const StringName signal_name = p_signal.name;
	ERR_FAIL_COND_MSG(_members.has(signal_name), vformat("Object '%s' already has member '%s'.", String(_name), String(signal_name)));
	Member member;
	member.type = Member::Type::SIGNAL;
	member.signal = memnew(MethodInfo(std::move(p_signal)));
	_add_member(signal_name, member);
}

void KXType::bind_integer_constant(const StringName &p_enum, const StringName &p_name, int64_t p_value, bool p_is_bitfield) {
	if (!_check_owner(__FUNCTION__, false)) {
		return;
	}
	ERR_FAIL_COND_MSG(_members.has(p_name), vformat("Object '%s' already has member '%s'.", String(_name), String(p_name)));

	Enum *enum_info = nullptr;
	if (!p_enum.is_empty()) {
		// "Outer.Mode" names the enum Mode.
		StringName enum_name = p_enum;
		const String text = p_enum;
		const int dot = text.find_char('.');
		if (dot >= 0) {
			const int next = text.find_char('.', dot + 1);
			enum_name = text.substr(dot + 1, next < 0 ? -1 : next - dot - 1);
		}
		const Member *enum_member = _own_members.getptr(enum_name);
		ERR_FAIL_COND_MSG(enum_member && enum_member->type != Member::Type::ENUM, vformat("Object '%s' already has member '%s'.", String(_name), String(enum_name)));
		ERR_FAIL_COND_MSG(!enum_member && _members.has(enum_name), vformat("Cannot bind integer constant '%s' to enum '%s' from class '%s' because the enum belongs to a parent class.", String(p_name), String(enum_name), String(_name)));
		if (enum_member) {
			enum_info = enum_member->enum_info;
			enum_info->values.insert(p_name, p_value);
			enum_info->is_bitfield = p_is_bitfield;
		} else {
			enum_info = memnew(Enum);
			enum_info->name = enum_name;
			enum_info->is_bitfield = p_is_bitfield;
			enum_info->values.insert(p_name, p_value);
			Member member;
			member.type = Member::Type::ENUM;
			member.enum_info = enum_info;
			_own_members.insert(enum_name, member);
			_members.insert(enum_name, member);
		}
	}
	Member member;
	member.type = Member::Type::CONSTANT;
	member.constant_value = p_value;
	member.constant_enum = enum_info;
	_add_member(p_name, member);
}

void KXType::set_method_flags(const StringName &p_name, uint32_t p_flags) {
	if (!_check_owner(__FUNCTION__, false)) {
		return;
	}
	const Member *member = _own_members.getptr(p_name);
	ERR_FAIL_NULL(member);
	ERR_FAIL_COND(member->type != Member::Type::METHOD);
	member->method->set_hint_flags(p_flags);
}

KXType &KXTypeHolder::create(KXType &(*p_super)(), const char *p_name) {
	MutexLock lock(mutex);
	KXType *r = record.load(std::memory_order_relaxed);
	if (r == nullptr) {
		const KXType *super = p_super ? &p_super() : nullptr;
		// A plain interned name: the record dies in KXType::cleanup, while the
		// name table is still live, so a static name would be reported as
		// unreferenced there.
		r = memnew(KXType(super, StringName(p_name)));
		KXType::add_to_autorelease_pool(this);
		record.store(r, std::memory_order_release);
	}
	return *r;
}

void KXType::add_to_autorelease_pool(KXTypeHolder *p_holder) {
	kxtype_pool::autorelease_pool.push_back(p_holder);
}

void KXType::cleanup() {
	for (KXTypeHolder *holder : kxtype_pool::autorelease_pool) {
		KXType *record = holder->record.exchange(nullptr, std::memory_order_acq_rel);
		if (record == nullptr) {
			WARN_PRINT("KXType in autorelease pool was cleaned up before being auto-released. Ignoring.");
			continue;
		}
		memdelete(record);
	}
	kxtype_pool::autorelease_pool.reset();
}
