// The built-in method registry: records, registration, signature hashes,
// descriptions and look-ups.

#include "core/math/vector2.h"
#include "core/variant/variant_call.h"
#include "core/variant/variant_method_binder.h"
#include "support/capture_logger.h"
#include "support/report_text.h"

#include <gtest/gtest.h>

#include <string>

namespace builtin_registry_test {

std::string type_text(Variant::Type p_type) {
	return std::string(Variant::get_type_name(p_type).utf8().get_data());
}

// One line per record: flags in field order, return type, argument types,
// default values and the signature hash.
std::string dump_record(Variant::Type p_type, const StringName &p_name, const BuiltinMethodInfo &p_info) {
	std::string line = type_text(p_type) + "." + std::string(String(p_name).utf8().get_data());
	line += " const=" + std::to_string(p_info.is_const);
	line += " static=" + std::to_string(p_info.is_static);
	line += " return=" + std::to_string(p_info.has_return_type);
	line += " vararg=" + std::to_string(p_info.is_vararg);
	line += " ret=" + (p_info.has_return_type ? type_text(p_info.return_type) : std::string("-"));
	line += " args=[";
	for (int i = 0; i < p_info.argument_count; i++) {
		line += (i ? "," : "") + type_text(p_info.get_argument_type(i));
	}
	line += "] defaults=[";
	for (int i = 0; i < p_info.default_arguments.size(); i++) {
		const Variant &value = p_info.default_arguments[i];
		line += (i ? "," : "") + type_text(value.get_type()) + ":" + std::string(value.stringify().utf8().get_data());
	}
	char hash[16];
	snprintf(hash, sizeof(hash), "0x%08X", p_info.get_hash());
	line += "] hash=" + std::string(hash);
	return line;
}

std::string dump_global(Variant::Type p_type, const char *p_name) {
	const BuiltinMethodInfo *info = builtin_method_tables()->builtin_method_info[p_type].getptr(StringName(p_name));
	return info ? dump_record(p_type, StringName(p_name), *info) : std::string("missing ") + p_name;
}

// Operations of the test-only records below.
int64_t registry_test_add(const int64_t &p_self, int64_t p_a, int32_t p_b) {
	return p_self + p_a + p_b;
}
int64_t registry_test_add_other(const int64_t &p_self, int64_t p_a, int32_t p_b) {
	return p_self - p_a - p_b;
}
void registry_test_vararg(Variant *p_base, const Variant **p_args, int p_argcount, Variant &r_ret, Callable::CallError &r_error) {
	(void)p_base;
	(void)p_args;
	(void)r_error;
	r_ret = p_argcount;
}

} // namespace builtin_registry_test

using namespace builtin_registry_test;

class BuiltinMethodRegistryTest : public CaptureTest {};

// Rows transcribed from the method tables: flags, types, defaults, and the
// signature hash computed by hand from the hashed words.
TEST_F(BuiltinMethodRegistryTest, RecordsOfRegisteredMethods) {
	const struct {
		Variant::Type type;
		const char *name;
		const char *expected;
	} rows[] = {
		{ Variant::STRING, "casecmp_to", "String.casecmp_to const=1 static=0 return=1 vararg=0 ret=int args=[String] defaults=[] hash=0xAE18CC3B" },
		{ Variant::STRING, "find", "String.find const=1 static=0 return=1 vararg=0 ret=int args=[String,int] defaults=[int:0] hash=0x68F15124" },
		{ Variant::STRING, "length", "String.length const=1 static=0 return=1 vararg=0 ret=int args=[] defaults=[] hash=0xBD229528" },
		{ Variant::STRING, "to_upper", "String.to_upper const=1 static=0 return=1 vararg=0 ret=String args=[] defaults=[] hash=0xEAFA4E6A" },
		{ Variant::STRING_NAME, "find", "StringName.find const=1 static=0 return=1 vararg=0 ret=int args=[String,int] defaults=[int:0] hash=0x68F15124" },
		{ Variant::VECTOR2, "dot", "Vector2.dot const=1 static=0 return=1 vararg=0 ret=float args=[Vector2] defaults=[] hash=0xE3A26364" },
		{ Variant::VECTOR2, "normalized", "Vector2.normalized const=1 static=0 return=1 vararg=0 ret=Vector2 args=[] defaults=[] hash=0x90BDB11D" },
		{ Variant::CALLABLE, "create", "Callable.create const=0 static=1 return=1 vararg=0 ret=Callable args=[Nil,StringName] defaults=[] hash=0x65E315FA" },
		{ Variant::DICTIONARY, "size", "Dictionary.size const=1 static=0 return=1 vararg=0 ret=int args=[] defaults=[] hash=0xBD229528" },
		{ Variant::DICTIONARY, "clear", "Dictionary.clear const=0 static=0 return=0 vararg=0 ret=- args=[] defaults=[] hash=0xBFDD6D64" },
	};
	for (const auto &row : rows) {
		EXPECT_EQ(dump_global(row.type, row.name), row.expected);
		EXPECT_EQ(Variant::get_builtin_method_hash(row.type, StringName(row.name)), builtin_method_tables()->builtin_method_info[row.type].getptr(StringName(row.name))->get_hash());
	}
	// The vararg flag is hashed before has-return: swapping the two words
	// would change these.
	EXPECT_EQ(dump_record(Variant::CALLABLE, StringName("t"), make_builtin_vararg_method<&registry_test_vararg, Callable, Variant>()),
			"Callable.t const=1 static=0 return=1 vararg=1 ret=Nil args=[] defaults=[] hash=0xD92C60B8");
	EXPECT_EQ(dump_record(Variant::CALLABLE, StringName("t"), make_builtin_vararg_method<&registry_test_vararg, Callable, void, int64_t>()),
			"Callable.t const=1 static=0 return=0 vararg=1 ret=- args=[int] defaults=[] hash=0x874E2DBF");
	EXPECT_EQ(take_err(), "");
}

TEST_F(BuiltinMethodRegistryTest, DescriptionsFollowTheRecords) {
	const MethodInfo casecmp = Variant::get_builtin_method_info(Variant::STRING, StringName("casecmp_to"));
	EXPECT_EQ(casecmp.name, String("casecmp_to"));
	EXPECT_EQ(casecmp.flags, 5u);
	EXPECT_EQ(casecmp.return_val.type, Variant::INT);
	EXPECT_EQ(casecmp.return_val.usage, 6u);
	ASSERT_EQ(casecmp.arguments.size(), 1);
	EXPECT_EQ(casecmp.arguments[0].name, String("arg1"));
	EXPECT_EQ(casecmp.arguments[0].type, Variant::STRING);
	EXPECT_EQ(casecmp.arguments[0].usage, 6u);
	EXPECT_TRUE(casecmp.default_arguments.is_empty());

	// Static: never the const flag; an argument of any type is marked so.
	const MethodInfo create = Variant::get_builtin_method_info(Variant::CALLABLE, StringName("create"));
	EXPECT_EQ(create.flags, 33u);
	ASSERT_EQ(create.arguments.size(), 2);
	EXPECT_EQ(create.arguments[0].usage, 0x20006u);
	EXPECT_EQ(create.arguments[1].name, String("arg2"));
	EXPECT_EQ(create.arguments[1].usage, 6u);

	// No return value: a Nil return with the default usage.
	const MethodInfo clear = Variant::get_builtin_method_info(Variant::DICTIONARY, StringName("clear"));
	EXPECT_EQ(clear.flags, 1u);
	EXPECT_EQ(clear.return_val.type, Variant::NIL);
	EXPECT_EQ(clear.return_val.usage, 6u);

	// A result of any type, vararg; defaults are copied.
	const MethodInfo any = make_builtin_vararg_method<&registry_test_vararg, Callable, Variant>().get_method_info(StringName("any"));
	EXPECT_EQ(any.return_val.usage, 0x20006u);
	EXPECT_EQ(any.flags, 1u | 4u | 16u);
	const MethodInfo find = Variant::get_builtin_method_info(Variant::STRING, StringName("find"));
	ASSERT_EQ(find.default_arguments.size(), 1);
	EXPECT_EQ(find.default_arguments[0], Variant(0));
	EXPECT_EQ(take_err(), "");
}

TEST_F(BuiltinMethodRegistryTest, QueriesAndTheirErrors) {
	const StringName find("find");
	EXPECT_TRUE(Variant::has_builtin_method(Variant::STRING, find));
	EXPECT_FALSE(Variant::has_builtin_method(Variant::STRING, StringName("no_such_method")));
	EXPECT_EQ(Variant::get_builtin_method_argument_count(Variant::STRING, find), 2);
	EXPECT_EQ(Variant::get_builtin_method_argument_type(Variant::STRING, find, 1), Variant::INT);
	EXPECT_EQ(Variant::get_builtin_method_return_type(Variant::STRING, find), Variant::INT);
	EXPECT_EQ(Variant::get_builtin_method_return_type(Variant::DICTIONARY, StringName("clear")), Variant::NIL);
	EXPECT_FALSE(Variant::is_builtin_method_vararg(Variant::STRING, find));
	EXPECT_NE(Variant::get_validated_builtin_method(Variant::STRING, find), nullptr);
	EXPECT_EQ(take_err(), "");

	// A missing name reports in each query but has_builtin_method.
	const StringName missing("no_such_method");
	EXPECT_EQ(Variant::get_builtin_method_argument_count(Variant::STRING, missing), 0);
	EXPECT_EQ(single_report(take_err(), "get_builtin_method_argument_count", "core/variant/variant_call.cpp"), "ERROR: Parameter \"method\" is null.");
	EXPECT_EQ(Variant::get_builtin_method_info(Variant::STRING, missing).flags, 1u);
	EXPECT_EQ(single_report(take_err(), "get_builtin_method_info", "core/variant/variant_call.cpp"), "ERROR: Parameter \"method\" is null.");
	EXPECT_EQ(Variant::get_validated_builtin_method(Variant::STRING, missing), nullptr);
	EXPECT_EQ(single_report(take_err(), "get_validated_builtin_method", "core/variant/variant_call.cpp"), "ERROR: Parameter \"method\" is null.");
	EXPECT_EQ(Variant::get_builtin_method_hash(Variant::STRING, missing), 0u);
	EXPECT_EQ(single_report(take_err(), "get_builtin_method_hash", "core/variant/variant_call.cpp"), "ERROR: Parameter \"method\" is null.");

	// Positions outside the fixed arguments.
	EXPECT_EQ(Variant::get_builtin_method_argument_type(Variant::STRING, find, 2), Variant::NIL);
	EXPECT_EQ(single_report(take_err(), "get_builtin_method_argument_type", "core/variant/variant_call.cpp"), "ERROR: Index p_argument = 2 is out of bounds (method->argument_count = 2).");

	// A tag out of range.
	const Variant::Type bad = Variant::Type(39);
	EXPECT_FALSE(Variant::has_builtin_method(bad, find));
	EXPECT_EQ(single_report(take_err(), "has_builtin_method", "core/variant/variant_call.cpp"), "ERROR: Index p_type = 39 is out of bounds (Variant::VARIANT_MAX = 39).");
	EXPECT_EQ(Variant::get_ptr_builtin_method_with_compatibility(bad, find, 0), nullptr);
	EXPECT_EQ(single_report(take_err(), "get_ptr_builtin_method_with_compatibility", "core/variant/variant_call.cpp"), "ERROR: Index p_type = 39 is out of bounds (Variant::VARIANT_MAX = 39).");
	EXPECT_EQ(Variant::get_builtin_method_hash(bad, find), 0u);
	EXPECT_EQ(single_report(take_err(), "get_builtin_method_hash", "core/variant/variant_call.cpp"), "ERROR: Index p_type = 39 is out of bounds (Variant::VARIANT_MAX = 39).");

	// The pointer entry by hash: only the matching signature.
	const uint32_t hash = Variant::get_builtin_method_hash(Variant::STRING, find);
	EXPECT_NE(Variant::get_ptr_builtin_method_with_compatibility(Variant::STRING, find, hash), nullptr);
	EXPECT_EQ(Variant::get_ptr_builtin_method_with_compatibility(Variant::STRING, find, hash + 1), nullptr);
	EXPECT_EQ(take_err(), "");
}

TEST_F(BuiltinMethodRegistryTest, MethodListsFollowRegistrationOrder) {
	List<MethodInfo> string_methods;
	Variant(String("x")).get_method_list(&string_methods);
	const List<StringName> &names = builtin_method_tables()->builtin_method_names[Variant::STRING];
	ASSERT_EQ(string_methods.size(), names.size());
	ASSERT_GT(names.size(), 0);
	auto name_it = names.begin();
	for (const MethodInfo &mi : string_methods) {
		EXPECT_EQ(mi.name, String(*name_it));
		++name_it;
	}
	// StringName lists the non-static String methods in the same order, with
	// its own `hash` last when it has one.
	List<MethodInfo> name_methods;
	Variant(StringName("x")).get_method_list(&name_methods);
	std::vector<std::string> expected;
	for (const MethodInfo &mi : string_methods) {
		if (!(mi.flags & METHOD_FLAG_STATIC) && mi.name != String("hash")) {
			expected.push_back(mi.name.utf8().get_data());
		}
	}
	std::vector<std::string> actual;
	for (const MethodInfo &mi : name_methods) {
		actual.push_back(mi.name.utf8().get_data());
	}
	if (!actual.empty() && actual.back() == "hash") {
		actual.pop_back();
	}
	EXPECT_EQ(actual, expected);

	// An object value with no object lists nothing.
	List<MethodInfo> none;
	Variant((const Object *)nullptr).get_method_list(&none);
	EXPECT_EQ(none.size(), 0);
	EXPECT_EQ(take_err(), "");
}

// Registration rules, on tables of the test's own.
TEST_F(BuiltinMethodRegistryTest, RegistrationKeepsTheFirstRecord) {
	BuiltinMethodTables tables;
	const StringName name("add");
	register_builtin_method(tables, Variant::INT, name, make_builtin_method<&registry_test_add>({ 1 }));
	register_builtin_method(tables, Variant::INT, name, make_builtin_method<&registry_test_add_other>());
	EXPECT_EQ(single_report(take_err(), "register_builtin_method", "core/variant/variant_call.cpp"), "ERROR: Condition \"builtin_method_info[T::get_base_type()].has(name)\" is true.");
	EXPECT_EQ(tables.builtin_method_names[Variant::INT].size(), 1);
	const BuiltinMethodInfo *info = tables.builtin_method_info[Variant::INT].getptr(name);
	ASSERT_NE(info, nullptr);
	EXPECT_EQ(info->default_arguments.size(), 1);

	// The first record is the one that runs.
	Variant base = 10;
	const Variant a = 5;
	const Variant *args[] = { &a };
	Variant ret;
	Callable::CallError error;
	info->call(&base, args, 1, ret, info->default_arguments, error);
	EXPECT_EQ(error.error, Callable::CallError::CALL_OK);
	EXPECT_EQ(ret, Variant(16));

	// More defaults than arguments is refused.
	register_builtin_method(tables, Variant::INT, StringName("too_many"), make_builtin_method<&registry_test_add>({ 1, 2, 3 }));
	EXPECT_EQ(single_report(take_err(), "register_builtin_method", "core/variant/variant_call.cpp"), "ERROR: Method \"too_many\" has more default values than arguments.");
	EXPECT_FALSE(tables.builtin_method_info[Variant::INT].has(StringName("too_many")));
}

TEST_F(BuiltinMethodRegistryTest, CompatibilityRecordsAnswerOnlyByHash) {
	BuiltinMethodTables tables;
	const StringName name("add");
	BuiltinMethodInfo older = make_builtin_method<&registry_test_add_other>();
	older.is_const = false;
	register_builtin_compat_method(tables, Variant::INT, name, older);
	EXPECT_EQ(single_report(take_err(), "register_builtin_compat_method", "core/variant/variant_call.cpp"), "ERROR: Condition \"!builtin_method_info[T::get_base_type()].has(name)\" is true.");
	EXPECT_FALSE(tables.builtin_compat_method_info[Variant::INT].has(name));

	register_builtin_method(tables, Variant::INT, name, make_builtin_method<&registry_test_add>());
	register_builtin_compat_method(tables, Variant::INT, name, older);
	EXPECT_EQ(take_err(), "");
	EXPECT_EQ(tables.builtin_method_names[Variant::INT].size(), 1);
	const LocalVector<BuiltinMethodInfo> *compat = tables.builtin_compat_method_info[Variant::INT].getptr(name);
	ASSERT_NE(compat, nullptr);
	ASSERT_EQ(compat->size(), 1u);
	const uint32_t current_hash = tables.builtin_method_info[Variant::INT].getptr(name)->get_hash();
	EXPECT_NE((*compat)[0].get_hash(), current_hash);

	// The look-up by hash finds the current record first, then the older one.
	EXPECT_EQ(tables.get_ptrcall_by_hash(Variant::INT, name, current_hash), tables.builtin_method_info[Variant::INT].getptr(name)->ptrcall);
	EXPECT_EQ(tables.get_ptrcall_by_hash(Variant::INT, name, older.get_hash()), older.ptrcall);
	EXPECT_EQ(tables.get_ptrcall_by_hash(Variant::INT, name, older.get_hash() ^ current_hash ^ 1), nullptr);
	// Name look-ups see only the current record.
	const int64_t self = 10, a = 2, b = 3;
	const void *args[] = { &a, &b };
	int64_t ret = 0;
	tables.get_ptrcall_by_hash(Variant::INT, name, older.get_hash())(const_cast<int64_t *>(&self), args, &ret, 2);
	EXPECT_EQ(ret, 5);
}

TEST_F(BuiltinMethodRegistryTest, SignatureHashIgnoresNames) {
	// Same shape, different operations and names: one hash.
	EXPECT_EQ(make_builtin_method<&registry_test_add>().get_hash(), make_builtin_method<&registry_test_add_other>().get_hash());
	EXPECT_EQ(Variant::get_builtin_method_hash(Variant::STRING, StringName("to_upper")), Variant::get_builtin_method_hash(Variant::STRING, StringName("to_lower")));
	EXPECT_NE(Variant::get_builtin_method_hash(Variant::STRING, StringName("to_upper")), Variant::get_builtin_method_hash(Variant::STRING, StringName("length")));
}
