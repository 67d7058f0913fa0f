// Calling built-in methods: the call protocol of the three entries, the
// calls by name of Variant, and a sweep that runs every registered method
// through all three entries.

#include "core/math/vector2.h"
#include "core/object/object.h"
#include "core/variant/variant_call.h"
#include "core/variant/variant_internal.h"
#include "support/builtin_method_dump.h"
#include "support/capture_logger.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace builtin_call_test {

struct CallOutcome {
	Variant ret;
	Callable::CallError error;
};

CallOutcome call_by_name(Variant p_base, const char *p_method, std::vector<Variant> p_args, const Variant &p_initial = Variant()) {
	std::vector<const Variant *> argptrs;
	for (const Variant &arg : p_args) {
		argptrs.push_back(&arg);
	}
	CallOutcome outcome;
	outcome.ret = p_initial;
	p_base.callp(StringName(p_method), argptrs.data(), int(argptrs.size()), outcome.ret, outcome.error);
	return outcome;
}

using builtin_method_dump::text_of;

// A value of each type for the sweep: the type's default value, and for `any
// type` (Nil) an int.
Variant sweep_value(Variant::Type p_type) {
	if (p_type == Variant::NIL) {
		return Variant(1);
	}
	Variant value;
	VariantInternal::initialize(&value, p_type);
	return value;
}

// The raw pointer form of a value (a Variant itself where the type is "any").
const void *raw_pointer(const Variant &p_value, bool p_as_variant) {
	return p_as_variant ? static_cast<const void *>(&p_value) : VariantInternal::get_opaque_pointer(&p_value);
}

} // namespace builtin_call_test

using namespace builtin_call_test;

class BuiltinMethodCallTest : public CaptureTest {};

TEST_F(BuiltinMethodCallTest, DefaultsFillTheLastParameters) {
	// find(what, from = 0)
	CallOutcome one = call_by_name(String("banana"), "find", { String("an") });
	EXPECT_EQ(one.error.error, Callable::CallError::CALL_OK);
	EXPECT_EQ(one.ret, Variant(1));
	// Extra arguments are not used.
	CallOutcome three = call_by_name(String("banana"), "find", { String("an"), 2, true });
	EXPECT_EQ(three.error.error, Callable::CallError::CALL_OK);
	EXPECT_EQ(three.ret, Variant(3));
	// Too few: refused, nothing read past the arguments, result untouched.
	CallOutcome none = call_by_name(String("banana"), "find", {}, Variant(77));
	EXPECT_EQ(none.error.error, Callable::CallError::CALL_ERROR_TOO_FEW_ARGS);
	EXPECT_EQ(none.error.expected, 1);
	EXPECT_EQ(none.ret, Variant(77));
	// A method without defaults needs every argument.
	CallOutcome missing = call_by_name(Vector2(1, 2), "dot", {}, Variant(5));
	EXPECT_EQ(missing.error.error, Callable::CallError::CALL_ERROR_TOO_FEW_ARGS);
	EXPECT_EQ(missing.error.expected, 1);
	EXPECT_EQ(missing.ret, Variant(5));
	EXPECT_EQ(take_err(), "");
}

TEST_F(BuiltinMethodCallTest, ArgumentsAreConvertedNotRefused) {
	// An int where a String is declared compares with its text; Nil with "<null>".
	EXPECT_EQ(call_by_name(String("5"), "casecmp_to", { 5 }).ret, Variant(0));
	EXPECT_EQ(call_by_name(String("<null>"), "casecmp_to", { Variant() }).ret, Variant(0));
	EXPECT_EQ(call_by_name(String("a"), "casecmp_to", { String("b") }).ret, Variant(-1));
	// A float where a Vector2 is declared converts to the zero vector.
	CallOutcome dot = call_by_name(Vector2(1, 2), "dot", { 3.5 });
	EXPECT_EQ(dot.error.error, Callable::CallError::CALL_OK);
	EXPECT_EQ(dot.ret, Variant(0.0));
	EXPECT_EQ(call_by_name(Vector2(1, 2), "dot", { Vector2(3, 4) }).ret, Variant(11.0));
	EXPECT_EQ(take_err(), "");
}

TEST_F(BuiltinMethodCallTest, ResultsAndTheBase) {
	// No return value: a result that held something becomes Nil.
	Dictionary dict;
	dict[1] = 2;
	CallOutcome cleared = call_by_name(dict, "clear", {}, Variant(9));
	EXPECT_EQ(cleared.error.error, Callable::CallError::CALL_OK);
	EXPECT_EQ(cleared.ret.get_type(), Variant::NIL);
	// The change went to the dictionary the base shares.
	EXPECT_EQ(dict.size(), 0);
	// A result of another type is replaced.
	EXPECT_EQ(call_by_name(String("abc"), "length", {}, String("old")).ret, Variant(3));
	EXPECT_EQ(call_by_name(String("abc"), "to_upper", {}).ret, Variant(String("ABC")));
}

TEST_F(BuiltinMethodCallTest, StringNameRunsTheStringMethods) {
	EXPECT_EQ(call_by_name(StringName("Hello"), "to_upper", {}).ret, Variant(String("HELLO")));
	EXPECT_EQ(call_by_name(StringName("banana"), "find", { String("na") }).ret, Variant(2));
	EXPECT_EQ(call_by_name(StringName(), "length", {}).ret, Variant(0));
	EXPECT_EQ(call_by_name(StringName(), "find", { String("") }).ret, call_by_name(String(), "find", { String("") }).ret);
}

TEST_F(BuiltinMethodCallTest, CallsByNameReportBeforeAnyEntryRuns) {
	Variant ret = 3;
	Callable::CallError error;
	Variant text = String("abc");
	text.callp(StringName("no_such_method"), nullptr, 0, ret, error);
	EXPECT_EQ(error.error, Callable::CallError::CALL_ERROR_METHOD_NOT_FOUND);
	EXPECT_EQ(ret, Variant(3));

	// Const call of a method that changes its value.
	Dictionary dict;
	dict[1] = 2;
	Variant dict_value = dict;
	dict_value.call_const(StringName("clear"), nullptr, 0, ret, error);
	EXPECT_EQ(error.error, Callable::CallError::CALL_ERROR_CONST_INSTANCE);
	EXPECT_EQ(dict.size(), 1);
	EXPECT_EQ(ret, Variant(3));
	dict_value.call_const(StringName("size"), nullptr, 0, ret, error);
	EXPECT_EQ(error.error, Callable::CallError::CALL_OK);
	EXPECT_EQ(ret, Variant(1));

	// Static call of a method that needs a value; of a missing one.
	ret = 3;
	Variant::call_static(Variant::STRING, StringName("length"), nullptr, 0, ret, error);
	EXPECT_EQ(error.error, Callable::CallError::CALL_ERROR_NULL_INSTANCE);
	EXPECT_EQ(ret, Variant(3));
	Variant::call_static(Variant::STRING, StringName("no_such_method"), nullptr, 0, ret, error);
	EXPECT_EQ(error.error, Callable::CallError::CALL_ERROR_METHOD_NOT_FOUND);
	EXPECT_EQ(ret, Variant(3));

	// A static method runs without a value, and through callp ignores the value.
	const Variant target = String("abc");
	const Variant method = StringName("length");
	const Variant *args[] = { &target, &method };
	Variant::call_static(Variant::CALLABLE, StringName("create"), args, 2, ret, error);
	EXPECT_EQ(error.error, Callable::CallError::CALL_OK);
	ASSERT_EQ(ret.get_type(), Variant::CALLABLE);
	EXPECT_EQ(text_of(ret), "String::length");
	Variant some_callable = Callable();
	some_callable.callp(StringName("create"), args, 2, ret, error);
	EXPECT_EQ(error.error, Callable::CallError::CALL_OK);
	EXPECT_EQ(text_of(ret), "String::length");
	// Too few arguments to a static method.
	Variant::call_static(Variant::CALLABLE, StringName("create"), args, 1, ret, error);
	EXPECT_EQ(error.error, Callable::CallError::CALL_ERROR_TOO_FEW_ARGS);
	EXPECT_EQ(error.expected, 2);
	EXPECT_EQ(take_err(), "");
}

TEST_F(BuiltinMethodCallTest, ObjectValuesForwardOrReportANullInstance) {
	Variant ret = 3;
	Callable::CallError error;
	Variant empty = (const Object *)nullptr;
	empty.callp(StringName("get_class"), nullptr, 0, ret, error);
	EXPECT_EQ(error.error, Callable::CallError::CALL_ERROR_NULL_INSTANCE);
	EXPECT_EQ(ret, Variant(3));

	Object *object = memnew(Object);
	Variant live = object;
	live.callp(StringName("get_class"), nullptr, 0, ret, error);
	EXPECT_EQ(error.error, Callable::CallError::CALL_OK);
	EXPECT_EQ(ret, Variant(String("Object")));
	memdelete(object);
	// A freed object is caught through its id.
	ret = 3;
	live.callp(StringName("get_class"), nullptr, 0, ret, error);
	EXPECT_EQ(error.error, Callable::CallError::CALL_ERROR_NULL_INSTANCE);
	live.call_const(StringName("get_class"), nullptr, 0, ret, error);
	EXPECT_EQ(error.error, Callable::CallError::CALL_ERROR_NULL_INSTANCE);
	EXPECT_EQ(ret, Variant(3));
}

TEST_F(BuiltinMethodCallTest, ArgumentTypeEntry) {
	const BuiltinMethodInfo *casecmp = builtin_method_tables()->builtin_method_info[Variant::STRING].getptr(StringName("casecmp_to"));
	ASSERT_NE(casecmp, nullptr);
	EXPECT_EQ(casecmp->get_argument_type(0), Variant::STRING);
	EXPECT_EQ(casecmp->get_argument_type(1), Variant::NIL);
	EXPECT_EQ(casecmp->get_argument_type(-1), Variant::NIL);
}

// Every registered method, through its call, validated and pointer entries,
// on default values of its declared types: the three agree on the result and
// on what becomes of the base.
TEST_F(BuiltinMethodCallTest, EveryMethodAgreesThroughItsThreeEntries) {
	const BuiltinMethodTables *tables = builtin_method_tables();
	ASSERT_NE(tables, nullptr);
	int swept = 0;
	for (int t = 0; t < Variant::VARIANT_MAX; t++) {
		const Variant::Type type = Variant::Type(t);
		for (const StringName &name : tables->builtin_method_names[t]) {
			const BuiltinMethodInfo &info = *tables->builtin_method_info[t].getptr(name);
			const std::string label = std::string(Variant::get_type_name(type).utf8().get_data()) + "." + std::string(String(name).utf8().get_data());
			SCOPED_TRACE(label);

			std::vector<Variant> args;
			for (int i = 0; i < info.argument_count; i++) {
				args.push_back(sweep_value(info.get_argument_type(i)));
			}
			std::vector<const Variant *> argptrs;
			std::vector<const void *> raw_args;
			for (int i = 0; i < info.argument_count; i++) {
				argptrs.push_back(&args[i]);
				raw_args.push_back(raw_pointer(args[i], info.is_vararg || info.get_argument_type(i) == Variant::NIL));
			}
			const bool typed_return = info.has_return_type && info.return_type != Variant::NIL;
			const Variant empty_result = typed_return ? sweep_value(info.return_type) : Variant();

			// Call entry, with every argument given.
			Variant call_base = info.is_static ? Variant() : sweep_value(type);
			Variant call_ret = empty_result;
			Callable::CallError error;
			info.call(info.is_static ? nullptr : &call_base, argptrs.data(), int(args.size()), call_ret, info.default_arguments, error);
			if (!info.is_vararg) {
				EXPECT_EQ(error.error, Callable::CallError::CALL_OK);
			}

			// Validated entry: the result is already of the return type.
			Variant validated_base = info.is_static ? Variant() : sweep_value(type);
			Variant validated_ret = empty_result;
			info.validated_call(info.is_static ? nullptr : &validated_base, argptrs.data(), int(args.size()), &validated_ret);

			// Pointer entry on raw values.
			Variant ptr_base = info.is_static ? Variant() : sweep_value(type);
			Variant ptr_ret = empty_result;
			void *raw_base = info.is_static ? nullptr : VariantInternal::get_opaque_pointer(&ptr_base);
			void *raw_ret = typed_return ? VariantInternal::get_opaque_pointer(&ptr_ret) : static_cast<void *>(&ptr_ret);
			info.ptrcall(raw_base, raw_args.data(), raw_ret, int(args.size()));

			if (info.has_return_type) {
				EXPECT_TRUE(call_ret.deep_equal(validated_ret)) << text_of(call_ret) << " vs " << text_of(validated_ret);
				EXPECT_TRUE(call_ret.deep_equal(ptr_ret)) << text_of(call_ret) << " vs " << text_of(ptr_ret);
				if (typed_return) {
					EXPECT_EQ(call_ret.get_type(), info.return_type);
				}
			} else if (!info.is_vararg) {
				EXPECT_EQ(call_ret.get_type(), Variant::NIL);
			}
			if (!info.is_static && !info.is_vararg) {
				EXPECT_TRUE(call_base.deep_equal(validated_base)) << text_of(call_base) << " vs " << text_of(validated_base);
				EXPECT_TRUE(call_base.deep_equal(ptr_base)) << text_of(call_base) << " vs " << text_of(ptr_base);
			}
			swept++;
		}
	}
	EXPECT_GT(swept, 0);
	// Reports the operations print on default values are theirs; dropped here.
	take_err();
}
