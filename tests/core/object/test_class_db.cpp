#include "core/object/object_db.h"
#include "core/object/class_db.h"
#include "object_test_classes.h"

#include <functional>
#include <thread>
#include <unistd.h>

// ---------------------------------------------------------------------------
// Classes and instantiation

TEST_F(ObjectTest, ClassRecordsAndParents) {
	EXPECT_TRUE(ClassDB::class_exists("TestDerived"));
	EXPECT_FALSE(ClassDB::class_exists("NoSuchClass"));
	EXPECT_EQ(ClassDB::get_parent_class("TestDerived"), StringName("TestBase"));
	EXPECT_TRUE(ClassDB::get_parent_class("Object").is_empty());
	EXPECT_TRUE(ClassDB::is_parent_class("TestLeaf", "Object"));
	EXPECT_TRUE(ClassDB::is_parent_class("TestLeaf", "TestLeaf"));
	EXPECT_FALSE(ClassDB::is_parent_class("TestBase", "TestLeaf"));
	EXPECT_FALSE(ClassDB::is_parent_class("NoSuchClass", "Object"));
	EXPECT_TRUE(take_err().empty());

	EXPECT_TRUE(ClassDB::get_parent_class("NoSuchClass").is_empty());
	EXPECT_EQ(report_lines(take_err())[0], "ERROR: Cannot get class 'NoSuchClass'.");
	EXPECT_EQ(ClassDB::get_api_type("NoSuchClass"), ClassDB::API_NONE);
	EXPECT_EQ(single_report(take_err(), "get_api_type", "core/object/class_db.cpp"), "ERROR: Cannot get class 'NoSuchClass'.");
	EXPECT_EQ(ClassDB::get_api_type("TestBase"), ClassDB::API_CORE);

	const KXType &leaf = TestLeaf::get_kxtype_static();
	ASSERT_EQ(leaf.get_name_hierarchy().size(), 4);
	EXPECT_EQ(leaf.get_name_hierarchy()[0], StringName("TestLeaf"));
	EXPECT_EQ(leaf.get_name_hierarchy()[3], StringName("Object"));
	EXPECT_TRUE(Object::get_kxtype_static().get_super_type_name().is_empty());
}

TEST_F(ObjectTest, ClassListSortsOnlyTheAppendedNames) {
	LocalVector<StringName> list;
	list.push_back(StringName("zzz_first"));
	ClassDB::get_class_list(list);
	ASSERT_GT(list.size(), 5u);
	EXPECT_EQ(list[0], StringName("zzz_first"));
	for (uint32_t i = 2; i < list.size(); i++) {
		EXPECT_LE(String(list[i - 1]).casecmp_to(String(list[i])), 0);
	}
}

TEST_F(ObjectTest, InstantiateByName) {
	Object *object = ClassDB::instantiate("TestDerived");
	ASSERT_NE(object, nullptr);
	EXPECT_EQ(object->get_class(), "TestDerived");
	EXPECT_EQ(object_test_log(), (std::vector<std::string>{ "TestBase:0", "TestDerived:0" }));
	memdelete(object);

	Object *virtual_object = ClassDB::instantiate("TestLeaf");
	ASSERT_NE(virtual_object, nullptr);
	EXPECT_TRUE(ClassDB::is_virtual("TestLeaf"));
	memdelete(virtual_object);

	struct Case {
		const char *name;
		const char *text;
	};
	const Case refusals[] = {
		{ "NoSuchClass", "ERROR: Cannot get class 'NoSuchClass'." },
		{ "TestAbstract", "ERROR: Class 'TestAbstract' or its base class cannot be instantiated." },
		{ "TestInternal", "ERROR: Class 'TestInternal' isn't exposed." },
	};
	for (const Case &c : refusals) {
		EXPECT_EQ(ClassDB::instantiate(c.name), nullptr);
		EXPECT_EQ(single_report(take_err(), "_instantiate_internal", "core/object/class_db.cpp"), c.text);
	}
	EXPECT_FALSE(ClassDB::can_instantiate("TestAbstract"));
	EXPECT_TRUE(ClassDB::can_instantiate("TestBase"));
}

TEST_F(ObjectTest, InstantiateReferenceCountedAndRemappedClasses) {
	Object *taken = ClassDB::_instantiate_internal("TestResource", false, true);
	ASSERT_NE(taken, nullptr);
	RefCounted *ref = Object::cast_to<RefCounted>(taken);
	EXPECT_TRUE(ref->is_owned());
	EXPECT_EQ(ref->get_reference_count(), 1);
	EXPECT_TRUE(ref->unreference());
	memdelete(ref);

	ClassDB::add_compatibility_class("OldTestBase", "TestBase");
	EXPECT_EQ(ClassDB::get_compatibility_remapped_class("OldTestBase"), StringName("TestBase"));
	EXPECT_EQ(ClassDB::get_compatibility_remapped_class("TestBase"), StringName("TestBase"));
	Object *remapped = ClassDB::instantiate("OldTestBase");
	ASSERT_NE(remapped, nullptr);
	EXPECT_EQ(remapped->get_class(), "TestBase");
	memdelete(remapped);
}

TEST_F(ObjectTest, DuplicateClassIsRefused) {
	ClassDB::_add_class(TestBase::get_kxtype_static(), &Object::get_kxtype_static());
	EXPECT_EQ(single_report(take_err(), "_add_class", "core/object/class_db.cpp"), "ERROR: Class 'TestBase' already exists.");
	EXPECT_EQ(ClassDB::get_parent_class("TestBase"), StringName("Object"));
}

class ClassDBLockDeathTest : public ObjectTest {};

TEST_F(ClassDBLockDeathTest, WriteInsideOwnReadIsFatal) {
	EXPECT_DEATH(
			{
				print_ready = false; // The report goes straight to standard error.
				ClassDB::ReadLock read;
				ClassDB::Lock write;
			},
			"Lock can't be upgraded from read to write.");
	// The other way round passes through.
	ClassDB::Lock write;
	EXPECT_TRUE(ClassDB::class_exists("TestBase"));
}

// ---------------------------------------------------------------------------
// Members

TEST_F(ObjectTest, MethodQueries) {
	EXPECT_TRUE(ClassDB::has_method("TestDerived", "add"));
	EXPECT_FALSE(ClassDB::has_method("TestDerived", "add", true));
	EXPECT_NE(ClassDB::get_method("TestLeaf", "get_name_text"), nullptr);
	EXPECT_EQ(ClassDB::get_method("NoSuchClass", "add"), nullptr);

	MethodInfo info;
	ASSERT_TRUE(ClassDB::lookup_method_info("TestDerived", "add", &info));
	EXPECT_EQ(info.name, "add");
	EXPECT_EQ(info.arguments.size(), 3);
	EXPECT_EQ(info.return_val.type, Variant::INT);
	ASSERT_EQ(info.default_arguments.size(), 2);
	EXPECT_EQ(int(info.default_arguments[0]), 10);
	EXPECT_EQ(int(info.default_arguments[1]), 100);
	EXPECT_EQ(info.flags, uint32_t(METHOD_FLAG_NORMAL));

	ASSERT_TRUE(ClassDB::lookup_method_info("TestBase", "get_value", &info));
	EXPECT_EQ(info.flags, uint32_t(METHOD_FLAG_NORMAL | METHOD_FLAG_CONST));
	ASSERT_TRUE(ClassDB::lookup_method_info("TestBase", "twice", &info));
	EXPECT_EQ(info.flags, uint32_t(METHOD_FLAG_NORMAL | METHOD_FLAG_STATIC));
	ASSERT_TRUE(ClassDB::lookup_method_info("TestBase", "sum_all", &info));
	EXPECT_EQ(info.flags, uint32_t(METHOD_FLAG_NORMAL | METHOD_FLAG_VARARG));
	ASSERT_TRUE(ClassDB::lookup_method_info("TestBase", "self_object", &info));
	EXPECT_EQ(info.return_val.type, Variant::OBJECT);
	EXPECT_EQ(info.return_val.class_name, StringName("Object"));

	// Own methods first, then the parent's.
	List<MethodInfo> methods;
	ClassDB::get_method_list("TestDerived", &methods);
	EXPECT_EQ(methods.front()->get().name, "set_name_text");
	EXPECT_EQ(methods.back()->get().name, "cancel_free");
}

TEST_F(ObjectTest, MethodBindingDetails) {
	MethodBind *add = ClassDB::get_method("TestBase", "add");
	MethodBind *get_value = ClassDB::get_method("TestBase", "get_value");
	ASSERT_NE(add, nullptr);
	EXPECT_EQ(add->get_argument_type(-1), Variant::INT);
	EXPECT_EQ(get_value->get_argument_count(), 0);
	EXPECT_EQ(get_value->get_argument_type(-1), Variant::INT);
	EXPECT_LT(ClassDB::get_method("TestBase", "set_value")->get_method_id(), add->get_method_id());

	EXPECT_EQ(add->get_argument_info(3).type, Variant::NIL);
	EXPECT_EQ(single_report(take_err(), "get_argument_info", "core/object/method_bind.cpp"), "ERROR: Index p_argument = 3 is out of bounds (get_argument_count() = 3).");
	add->get_argument_info(-1);
	EXPECT_EQ(single_report(take_err(), "get_argument_info", "core/object/method_bind.cpp"), "ERROR: Index p_argument = -1 is out of bounds (get_argument_count() = 3).");

	// Same signature, flags and defaults: same hash, whatever the name.
	EXPECT_EQ(ClassDB::get_method("TestBase", "set_value")->get_hash(), ClassDB::get_method("TestBase", "set_mode")->get_hash());
	EXPECT_NE(ClassDB::get_method("TestBase", "get_value")->get_hash(), ClassDB::get_method("TestBase", "set_value")->get_hash());
	bool exists = false;
	EXPECT_EQ(ClassDB::get_method_with_compatibility("TestDerived", "add", add->get_hash(), &exists), add);
	EXPECT_TRUE(exists);
	exists = false;
	EXPECT_EQ(ClassDB::get_method_with_compatibility("TestDerived", "add", add->get_hash() + 1, &exists), nullptr);
	EXPECT_TRUE(exists);

	// The older form of is_class, reached by hash only.
	MethodBind *is_class = ClassDB::get_method("Object", "is_class");
	EXPECT_EQ(is_class->get_argument_type(0), Variant::STRING_NAME);

	// Variadic bindings cannot take the fast paths.
	MethodBind *sum_all = ClassDB::get_method("TestBase", "sum_all");
	sum_all->validated_call(nullptr, nullptr, nullptr);
	EXPECT_EQ(single_report(take_err(), "validated_call", "core/object/method_bind.cpp"), "ERROR: Validated call can't be used with vararg methods. This is a bug.");
	sum_all->ptrcall(nullptr, nullptr, nullptr);
	EXPECT_EQ(single_report(take_err(), "ptrcall", "core/object/method_bind.cpp"), "ERROR: ptrcall can't be used with vararg methods. This is a bug.");
}

TEST_F(ObjectTest, PtrcallOnNativeValues) {
	TestBase *object = memnew(TestBase);
	const int a = 1, b = 2, c = 3;
	const void *args[] = { &a, &b, &c };
	int result = 0;
	ClassDB::get_method("TestBase", "add")->ptrcall(object, args, &result);
	EXPECT_EQ(result, 6);
	memdelete(object);
}

TEST_F(ObjectTest, PropertySignalConstantAndEnumQueries) {
	EXPECT_TRUE(ClassDB::has_property("TestLeaf", "value"));
	EXPECT_FALSE(ClassDB::has_property("TestLeaf", "add"));
	EXPECT_EQ(ClassDB::get_property_setter("TestBase", "value"), StringName("set_value"));
	EXPECT_TRUE(ClassDB::get_property_setter("TestBase", "read_only").is_empty());
	EXPECT_EQ(ClassDB::get_property_getter("TestBase", "read_only"), StringName("get_value"));

	EXPECT_TRUE(ClassDB::has_signal("TestDerived", "value_changed"));
	EXPECT_TRUE(ClassDB::has_signal("TestDerived", "script_changed"));
	MethodInfo signal;
	ASSERT_TRUE(ClassDB::lookup_signal("TestBase", "value_changed", &signal));
	ASSERT_EQ(signal.arguments.size(), 1);
	EXPECT_EQ(signal.arguments[0].name, "value");
	List<MethodInfo> signals;
	ClassDB::get_signal_list("TestBase", &signals);
	ASSERT_EQ(signals.size(), 3);
	EXPECT_EQ(signals.front()->get().name, "script_changed"); // Ancestors first.
	signals.clear();
	ClassDB::get_signal_list("TestBase", &signals, true);
	EXPECT_EQ(signals.size(), 1);

	bool found = false;
	EXPECT_EQ(ClassDB::get_integer_constant("TestLeaf", "MAGIC", &found), 42);
	EXPECT_TRUE(found);
	EXPECT_EQ(ClassDB::get_integer_constant("TestLeaf", "NOTIFICATION_PREDELETE", &found), 1);
	ClassDB::get_integer_constant("TestLeaf", "NOPE", &found);
	EXPECT_FALSE(found);
	EXPECT_EQ(ClassDB::get_integer_constant_enum("TestBase", "MODE_FAST"), StringName("Mode"));
	EXPECT_TRUE(ClassDB::get_integer_constant_enum("TestBase", "MAGIC").is_empty());
	EXPECT_TRUE(ClassDB::has_enum("TestDerived", "Mode"));
	EXPECT_FALSE(ClassDB::has_enum("TestDerived", "Mode", true));
	List<StringName> constants;
	ClassDB::get_enum_constants("TestBase", "Mode", &constants);
	ASSERT_EQ(constants.size(), 2);
	EXPECT_EQ(constants.front()->get(), StringName("MODE_SLOW"));
	ClassDB::get_enum_constants("TestBase", "MAGIC", &constants);
	EXPECT_EQ(single_report(take_err(), "get_enum_constants", "core/object/class_db.cpp"), "ERROR: Condition \"member->type != KXType::Member::Type::ENUM\" is true.");
}

TEST_F(ObjectTest, DefaultValuesFromOneInstance) {
	ClassDB::set_property_default_value("TestDerived", "name_text", "preset");
	object_test_log().clear();
	bool valid = false;
	EXPECT_EQ(int(ClassDB::class_get_property_default_value("TestDerived", "value", &valid)), 0);
	EXPECT_TRUE(valid);
	EXPECT_EQ(String(ClassDB::class_get_property_default_value("TestDerived", "name_text", &valid)), "preset");
	EXPECT_EQ(int(ClassDB::class_get_property_default_value("TestDerived", "slot_2", &valid)), 0);
	ClassDB::class_get_property_default_value("TestDerived", "nothing", &valid);
	EXPECT_FALSE(valid);
	// One instance made and deleted, once.
	EXPECT_EQ(object_test_log(), (std::vector<std::string>{ "TestBase:0", "TestDerived:0", "TestDerived:1", "TestBase:1", "TestDerived:3", "TestBase:3" }));

	// An abstract class makes no instance.
	ClassDB::class_get_property_default_value("TestAbstract", "anything", &valid);
	EXPECT_FALSE(valid);
	EXPECT_TRUE(take_err().empty());
}

// ---------------------------------------------------------------------------
// Type records

namespace class_db_test {

class Registrar : public Object {
	KXCLASS(Registrar, Object);

public:
	int level = 0;
	void set_level(int p_level) { level = p_level; }
	int get_level() const { return level; }
	void set_pair(int p_a, int p_b) {}
	Registrar() {}
};

class RegistrarChild : public Registrar {
	KXCLASS(RegistrarChild, Registrar);

public:
	RegistrarChild() {}
};

class ThreadOwned : public Object {
	KXCLASS(ThreadOwned, Object);

public:
	ThreadOwned() {}
};

class GroupHolder : public Object {
	KXCLASS(GroupHolder, Object);

public:
	GroupHolder() {}
};

} // namespace class_db_test

using class_db_test::Registrar;
using class_db_test::RegistrarChild;

TEST_F(ObjectTest, TypeRecordRefusals) {
	Registrar::initialize_class();
	KXType &type = Registrar::get_kxtype_static();
	ClassDB::bind_method(D_METHOD("set_level"), &Registrar::set_level);
	ClassDB::bind_method(D_METHOD("get_level"), &Registrar::get_level);
	ClassDB::bind_method(D_METHOD("set_pair"), &Registrar::set_pair);
	EXPECT_TRUE(take_err().empty());

	struct Case {
		std::function<void()> action;
		const char *function;
		const char *text;
	};
	const Case cases[] = {
		{ [] { ClassDB::bind_method(D_METHOD("set_level"), &Registrar::set_level); }, "bind_method", "ERROR: Object 'Registrar' already has member 'set_level'." },
		{ [] { ClassDB::bind_method(D_METHOD("get_class"), &Registrar::get_level); }, "bind_method", "ERROR: Object 'Registrar' already has member 'get_class'." },
		{ [] { ClassDB::add_property("Registrar", PropertyInfo(Variant::INT, "level"), "set_missing", "get_level"); }, "add_property", "ERROR: Invalid setter 'Registrar::set_missing' for property 'level'." },
		{ [] { ClassDB::add_property("Registrar", PropertyInfo(Variant::INT, "level"), "set_pair", "get_level"); }, "add_property", "ERROR: Invalid function for setter 'Registrar::set_pair' for property 'level'." },
		{ [] { ClassDB::add_property("Registrar", PropertyInfo(Variant::INT, "level"), "set_level", "set_level"); }, "add_property", "ERROR: Invalid function for getter 'Registrar::set_level' for property 'level'." },
		{ [] { ClassDB::add_property("Registrar", PropertyInfo(Variant::INT, "level"), "set_level", "get_level", 3); }, "add_property", "ERROR: Invalid function for setter 'Registrar::set_level' for property 'level'." },
		{ [] { ClassDB::add_property("NoSuchClass", PropertyInfo(Variant::INT, "level"), "", ""); }, "add_property", "ERROR: Cannot get class \"NoSuchClass\"." },
		{ [&type] { type.bind_integer_constant("Outer.NOTIFICATION_PREDELETE", "X", 1, false); }, "bind_integer_constant", "ERROR: Cannot bind integer constant 'X' to enum 'NOTIFICATION_PREDELETE' from class 'Registrar' because the enum belongs to a parent class." },
		{ [&type] { type.bind_integer_constant("", "set_level", 1, false); }, "bind_integer_constant", "ERROR: Object 'Registrar' already has member 'set_level'." },
		{ [&type] { type.initialize(); }, "initialize", "ERROR: Condition \"init_state != InitState::UNINITIALIZED\" is true." },
	};
	for (const Case &c : cases) {
		c.action();
		EXPECT_EQ(single_report(take_err(), c.function, c.function == std::string("add_property") && std::string(c.text).find("Cannot get") != std::string::npos ? "core/object/class_db.cpp" : "core/object/kxtype.cpp"), c.text);
	}

	// Enum names keep the part after the outer class; flags follow the last binding.
	type.bind_integer_constant("Outer.Mode", "A", 1, true);
	type.bind_integer_constant("Outer.Mode", "B", 2, false);
	const KXType::Member *mode = type.get_own_members().getptr("Mode");
	ASSERT_NE(mode, nullptr);
	EXPECT_FALSE(mode->enum_info->is_bitfield);
	EXPECT_EQ(mode->enum_info->values.size(), 2u);
	ClassDB::add_property("Registrar", PropertyInfo(Variant::INT, "level"), "set_level", "get_level");
	EXPECT_TRUE(take_err().empty());

	// Initialising a subtype finalises the parent for good.
	RegistrarChild::initialize_class();
	EXPECT_EQ(type.get_init_state(), KXType::InitState::FINALIZED);
	type.bind_integer_constant("", "LATE", 1, false);
	EXPECT_EQ(single_report(take_err(), "bind_integer_constant", "core/object/kxtype.cpp"), "ERROR: Condition \"init_state != InitState::MUTABLE\" is true.");
	EXPECT_TRUE(RegistrarChild::get_kxtype_static().get_members().has("level"));
}

TEST_F(ObjectTest, TypeRecordOwnedByItsThread) {
	KXType &type = class_db_test::ThreadOwned::get_kxtype_static();
	class_db_test::ThreadOwned::initialize_class();
	std::thread other([&type] { type.bind_integer_constant("", "FROM_OTHER", 1, false); });
	other.join();
	EXPECT_EQ(single_report(take_err(), "bind_integer_constant", "core/object/kxtype.cpp"), "ERROR: Condition \"Thread::get_caller_id() != owning_thread_id\" is true.");
	EXPECT_FALSE(type.get_members().has("FROM_OTHER"));
}

TEST_F(ObjectTest, PropertyGroupsAndArrays) {
	class_db_test::GroupHolder::initialize_class();
	ClassDB::add_property_subgroup("GroupHolder", "Sub", "sub_", 0);
	ClassDB::add_property_subgroup("GroupHolder", "Deep", "deep_", 1);
	ClassDB::add_property_array("GroupHolder", "items", "item_");
	List<PropertyInfo> list;
	ClassDB::get_property_list("GroupHolder", &list, true);
	ASSERT_GE(list.size(), 3);
	auto e = list.front();
	EXPECT_EQ(e->get().hint_string, "sub_");
	EXPECT_EQ(e->get().usage, uint32_t(PROPERTY_USAGE_SUBGROUP));
	e = e->next();
	EXPECT_EQ(e->get().hint_string, "deep_,1");
	e = e->next();
	EXPECT_EQ(e->get().usage, 262148u);
	EXPECT_EQ(e->get().class_name, StringName("item_"));
}

TEST(PropertyInfoTest, CompatibilityHash) {
	MethodInfo none("a");
	MethodInfo variant(PropertyInfo(Variant::NIL, "", PROPERTY_HINT_NONE, "", PROPERTY_USAGE_DEFAULT | PROPERTY_USAGE_NIL_IS_VARIANT), "b");
	EXPECT_NE(none.get_compatibility_hash(), variant.get_compatibility_hash());
	MethodInfo x("f", PropertyInfo(Variant::INT, "x"));
	MethodInfo y("g", PropertyInfo(Variant::INT, "y"));
	EXPECT_EQ(x.get_compatibility_hash(), y.get_compatibility_hash());
	y.flags |= METHOD_FLAG_CONST;
	EXPECT_NE(x.get_compatibility_hash(), y.get_compatibility_hash());
	MethodInfo z = x;
	z.default_arguments.push_back(1);
	EXPECT_NE(x.get_compatibility_hash(), z.get_compatibility_hash());

	PropertyInfo resource(Variant::OBJECT, "tex", PROPERTY_HINT_RESOURCE_TYPE, "Texture");
	EXPECT_EQ(resource.class_name, StringName("Texture"));
	EXPECT_EQ(PropertyInfo().usage, 6u);
}

TEST(PropertyInfoTest, DictionaryForms) {
	const PropertyInfo empty = PropertyInfo::from_dict(Dictionary());
	EXPECT_EQ(empty.type, Variant::NIL);
	EXPECT_TRUE(empty.name.is_empty());
	EXPECT_EQ(empty.usage, 6u);

	PropertyInfo info(Variant::OBJECT, "tex", PROPERTY_HINT_RESOURCE_TYPE, "Texture", PROPERTY_USAGE_STORAGE);
	const Dictionary d = info;
	EXPECT_EQ(d.keys().size(), 6);
	EXPECT_EQ(String(d.keys()[0]), "name");
	EXPECT_EQ(String(d.keys()[5]), "usage");
	EXPECT_EQ(PropertyInfo::from_dict(d), info);

	MethodInfo method(PropertyInfo(Variant::INT, ""), "f", PropertyInfo(Variant::STRING, "a"), PropertyInfo(Variant::FLOAT, "b"));
	method.default_arguments.push_back(2.5);
	method.flags = METHOD_FLAG_NORMAL | METHOD_FLAG_CONST;
	method.id = 9;
	method.return_val_metadata = 3;
	const Dictionary md = method;
	EXPECT_EQ(String(md.keys()[0]), "name");
	EXPECT_EQ(String(md.keys()[5]), "return");
	EXPECT_EQ(int(md["id"]), 9);
	const MethodInfo back = MethodInfo::from_dict(md);
	EXPECT_EQ(back.name, "f");
	EXPECT_EQ(back.id, 0);
	EXPECT_EQ(back.return_val_metadata, 0);
	EXPECT_EQ(back.flags, method.flags);
	ASSERT_EQ(back.arguments.size(), 2);
	EXPECT_EQ(back.arguments[1], method.arguments[1]);
	EXPECT_EQ(back.return_val, method.return_val);
	ASSERT_EQ(back.default_arguments.size(), 1);
	EXPECT_EQ(double(back.default_arguments[0]), 2.5);
	EXPECT_EQ(back.get_compatibility_hash(), method.get_compatibility_hash());
}

TEST_F(ObjectTest, MembersReadAsCallablesAndSignals) {
	TestBase *object = memnew(TestBase);
	bool valid = false;
	const Variant method = object->get("add", &valid);
	EXPECT_TRUE(valid);
	ASSERT_EQ(method.get_type(), Variant::CALLABLE);
	EXPECT_EQ(Callable(method).get_method(), StringName("add"));
	EXPECT_EQ(Callable(method).get_object_id(), object->get_instance_id());
	const Variant signal = object->get("value_changed", &valid);
	EXPECT_TRUE(valid);
	EXPECT_EQ(signal.get_type(), Variant::SIGNAL);
	const Variant free_method = object->get("free", &valid);
	EXPECT_TRUE(valid);
	EXPECT_EQ(Callable(free_method).get_method(), StringName("free"));

	// Writing any of them is refused.
	object->set("add", 1, &valid);
	EXPECT_FALSE(valid);

	const Array properties = object->call("get_property_list");
	ASSERT_GT(properties.size(), 2);
	// Object adds no category of its own: the list starts with TestBase's.
	EXPECT_EQ(String(Dictionary(properties[0])["name"]), "TestBase");
	EXPECT_EQ(String(Dictionary(properties[1])["name"]), "value");
	EXPECT_TRUE(bool(object->call("has_signal", "property_list_changed")));
	memdelete(object);
}

TEST_F(ObjectTest, RegistrySideTables) {
	ClassDB::register_native_struct("TestFrame", "float left;float right", 8);
	EXPECT_EQ(ClassDB::get_native_struct_size("TestFrame"), 8u);
	EXPECT_EQ(ClassDB::get_native_struct_size("NoStruct"), 0u);
	EXPECT_EQ(single_report(take_err(), "get_native_struct_size", "core/object/class_db.cpp"), "ERROR: Unknown native struct 'NoStruct'.");

	const MethodInfo old_form("_process", PropertyInfo(Variant::FLOAT, "delta"));
	ClassDB::add_virtual_compatibility_method("TestDerived", old_form);
	const Vector<uint32_t> *hashes = ClassDB::get_virtual_compatibility_hashes("TestDerived", "_process");
	ASSERT_NE(hashes, nullptr);
	EXPECT_EQ((*hashes)[0], old_form.get_compatibility_hash());
	ClassDB::add_virtual_method("NoSuchClass", MethodInfo("_x"));
	EXPECT_EQ(single_report(take_err(), "add_virtual_method", "core/object/class_db.cpp"), "ERROR: Request for nonexistent class 'NoSuchClass'.");
}

TEST_F(ObjectTest, PropertiesByKey) {
	TestBase *object = memnew(TestBase);
	bool valid = false;
	object->set_by_key(StringName("value"), 4, &valid);
	EXPECT_TRUE(valid);
	EXPECT_EQ(int(object->get_by_key("value", &valid)), 4);
	EXPECT_TRUE(valid);
	object->set_by_key(1, 5, &valid);
	EXPECT_FALSE(valid);
	EXPECT_EQ(object->get_by_key(1, &valid).get_type(), Variant::NIL);
	EXPECT_FALSE(valid);
	memdelete(object);
}

TEST_F(ObjectTest, ObjectDatabaseFromManyThreads) {
	std::vector<std::thread> threads;
	std::atomic<int> mismatches{ 0 };
	for (int t = 0; t < 4; t++) {
		threads.emplace_back([&mismatches] {
			for (int i = 0; i < 2000; i++) {
				Object *object = memnew(Object);
				const ObjectID id = object->get_instance_id();
				if (ObjectDB::get_instance(id) != object) {
					mismatches++;
				}
				memdelete(object);
				if (ObjectDB::get_instance(id) != nullptr) {
					mismatches++;
				}
			}
		});
	}
	for (std::thread &thread : threads) {
		thread.join();
	}
	EXPECT_EQ(mismatches.load(), 0);
}
