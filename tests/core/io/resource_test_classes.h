#pragma once

// Test support: resource classes with stored sub-resources, containers and
// flagged properties, registered once, and a fixture with error capture.

#include "core/io/resource.h"
#include "core/object/class_db.h"
#include "core/object/method_bind_t.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "support/capture_logger.h"

class HolderResource : public Resource {
	KXCLASS(HolderResource, Resource);

public:
	Ref<Resource> sub;
	Ref<Resource> other;
	Ref<Resource> always;
	Ref<Resource> never;
	Array list;
	Dictionary dict;
	PackedStringArray words;
	int64_t number = 0;

	void set_sub(const Ref<Resource> &p_value) { sub = p_value; }
	Ref<Resource> get_sub() const { return sub; }
	void set_other(const Ref<Resource> &p_value) { other = p_value; }
	Ref<Resource> get_other() const { return other; }
	void set_always(const Ref<Resource> &p_value) { always = p_value; }
	Ref<Resource> get_always() const { return always; }
	void set_never(const Ref<Resource> &p_value) { never = p_value; }
	Ref<Resource> get_never() const { return never; }
	void set_list(const Array &p_value) { list = p_value; }
	Array get_list() const { return list; }
	void set_dict(const Dictionary &p_value) { dict = p_value; }
	Dictionary get_dict() const { return dict; }
	void set_words(const PackedStringArray &p_value) { words = p_value; }
	PackedStringArray get_words() const { return words; }
	void set_number(int64_t p_value) {
		number = p_value;
		emit_changed();
	}
	int64_t get_number() const { return number; }

	// Drops every reference it holds, so cyclic test graphs can be freed.
	void clear_refs() {
		sub.unref();
		other.unref();
		always.unref();
		never.unref();
		list = Array();
		dict = Dictionary();
	}

protected:
	static void _bind_methods() {
		ClassDB::bind_method("set_sub", &HolderResource::set_sub);
		ClassDB::bind_method("get_sub", &HolderResource::get_sub);
		ClassDB::bind_method("set_other", &HolderResource::set_other);
		ClassDB::bind_method("get_other", &HolderResource::get_other);
		ClassDB::bind_method("set_always", &HolderResource::set_always);
		ClassDB::bind_method("get_always", &HolderResource::get_always);
		ClassDB::bind_method("set_never", &HolderResource::set_never);
		ClassDB::bind_method("get_never", &HolderResource::get_never);
		ClassDB::bind_method("set_list", &HolderResource::set_list);
		ClassDB::bind_method("get_list", &HolderResource::get_list);
		ClassDB::bind_method("set_dict", &HolderResource::set_dict);
		ClassDB::bind_method("get_dict", &HolderResource::get_dict);
		ClassDB::bind_method("set_words", &HolderResource::set_words);
		ClassDB::bind_method("get_words", &HolderResource::get_words);
		ClassDB::bind_method("set_number", &HolderResource::set_number);
		ClassDB::bind_method("get_number", &HolderResource::get_number);
		ADD_PROPERTY(PropertyInfo(Variant::OBJECT, "sub"), "set_sub", "get_sub");
		ADD_PROPERTY(PropertyInfo(Variant::OBJECT, "other"), "set_other", "get_other");
		ADD_PROPERTY(PropertyInfo(Variant::OBJECT, "always", PROPERTY_HINT_NONE, "", PROPERTY_USAGE_DEFAULT | PROPERTY_USAGE_ALWAYS_DUPLICATE), "set_always", "get_always");
		ADD_PROPERTY(PropertyInfo(Variant::OBJECT, "never", PROPERTY_HINT_NONE, "", PROPERTY_USAGE_DEFAULT | PROPERTY_USAGE_NEVER_DUPLICATE), "set_never", "get_never");
		ADD_PROPERTY(PropertyInfo(Variant::ARRAY, "list"), "set_list", "get_list");
		ADD_PROPERTY(PropertyInfo(Variant::DICTIONARY, "dict"), "set_dict", "get_dict");
		ADD_PROPERTY(PropertyInfo(Variant::PACKED_STRING_ARRAY, "words"), "set_words", "get_words");
		ADD_PROPERTY(PropertyInfo(Variant::INT, "number"), "set_number", "get_number");
	}
};

// Checks from its destructor what the path cache shows of a dying resource.
class DyingResource : public Resource {
	KXCLASS(DyingResource, Resource);

public:
	static inline bool seen_by_has_path = true;
	static inline bool seen_by_take_reference = true;
	~DyingResource() override {
		seen_by_has_path = ResourcePathCache::has_path(get_path());
		seen_by_take_reference = ResourcePathCache::take_reference(get_path()).is_valid();
	}
};

// Counts the calls of its "on_changed" method.
class ChangeCounter : public Object {
	KXCLASS(ChangeCounter, Object);

public:
	int count = 0;
	void on_changed() { count++; }
	Callable callable() { return Callable(this, "on_changed"); }

protected:
	static void _bind_methods() { ClassDB::bind_method("on_changed", &ChangeCounter::on_changed); }
};

inline void register_resource_test_classes() {
	static bool done = false;
	if (done) {
		return;
	}
	done = true;
	if (!ClassDB::class_exists("Object")) {
		ClassDB::register_class<Object>();
	}
	if (!ClassDB::class_exists("RefCounted")) {
		ClassDB::register_class<RefCounted>();
	}
	if (!ClassDB::class_exists("Resource")) {
		ClassDB::register_class<Resource>();
	}
	ClassDB::register_class<HolderResource>();
	ClassDB::register_class<DyingResource>();
	ClassDB::register_class<ChangeCounter>();
}

class ResourceTest : public CaptureTest {
protected:
	void SetUp() override {
		CaptureTest::SetUp();
		register_resource_test_classes();
	}
};
