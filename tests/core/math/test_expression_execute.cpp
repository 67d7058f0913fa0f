// Expression: evaluation through Variant, execution errors and the script
// interface.

#include "expression_test_support.h"

#include "core/math/color.h"
#include "core/math/vector2.h"
#include "core/math/vector3.h"
#include "core/object/class_db.h"
#include "core/object/method_bind.h"
#include "core/object/object_test_classes.h"

using expression_test::execute_error;
using expression_test::run;
using expression_test::same_value;

class ExpressionExecuteTest : public math_test::ReportTest {
protected:
	void SetUp() override {
		math_test::ReportTest::SetUp();
		register_object_test_classes();
		static bool registered = false;
		if (!registered) {
			registered = true;
			ClassDB::register_class<Expression>();
		}
	}
};

struct ExpressionRunCase {
	const char32_t *text;
	Variant expected;
};

TEST_F(ExpressionExecuteTest, OperatorsConstructorsFunctionsAndIndexing) {
	Dictionary ab;
	ab["a"] = 1;
	ab["b"] = Array({ 2, 3 });
	const ExpressionRunCase cases[] = {
		// Operators of the Variant table, with their result types.
		{ U"7 / 2", 3 },
		{ U"7.0 / 2", 3.5 },
		{ U"-7 % 3", -1 },
		{ U"2 ** 10", 1024 },
		{ U"2.0 ** 0.5 > 1.41", true },
		{ U"'ab' + 'c'", String("abc") },
		{ U"'b' in 'abc'", true },
		{ U"3 in {3: 0}", true },
		{ U"[1] + [2]", Array({ 1, 2 }) },
		{ U"Vector2(1, 2) + Vector2(3, 4)", Vector2(4, 6) },
		{ U"Vector2(1, 2) * 2", Vector2(2, 4) },
		{ U"'%d-%s' % [4, 'x']", String("4-x") },
		// Constructors.
		{ U"Color(1, 0.5, 0)", Color(1, 0.5, 0) },
		{ U"Vector3(1, 2, 3)", Vector3(1, 2, 3) },
		{ U"int('42')", 42 },
		{ U"float(3)", 3.0 },
		{ U"String('ab')", String("ab") },
		{ U"Array()", Array() },
		// Utility functions.
		{ U"abs(-3)", 3 },
		{ U"absf(-2.5)", 2.5 },
		{ U"sqrt(16.0)", 4.0 },
		{ U"max(1, 9, 3)", 9 },
		{ U"min(4.5, 2)", 2 },
		{ U"clamp(15, 0, 10)", 10 },
		{ U"str(1, 'a', true)", String("1atrue") },
		// Built-in methods of the value types.
		{ U"'hello'.to_upper()", String("HELLO") },
		{ U"'abc'.begins_with('a')", true },
		{ U"[3, 1, 2].max()", 3 },
		{ U"Vector2(3, 4).length()", 5.0 },
		// Indexing and members.
		{ U"[10, 20, 30][1]", 20 },
		{ U"[10, 20, 30][-1]", 30 },
		{ U"{'a': 1}['a']", 1 },
		{ U"{'a': 1}.a", 1 },
		{ U"{'a': 1, 'b': [2, 3]}.b[1]", 3 },
		{ U"Vector3(1, 2, 3)[2]", 3.0 },
		{ U"Vector2(1, 2).y", 2.0 },
		{ U"Color(1, 0.5, 0).g", 0.5 },
		{ U"'abc'[1]", String("b") },
		// A repeated key keeps the later value.
		{ U"{1: 'a', 2: 'x', 1: 'b'}", Variant() },
		{ U"{'a': 1, 'b': [2, 3]}", ab },
	};
	Dictionary repeated;
	repeated[1] = "b";
	repeated[2] = "x";
	for (const ExpressionRunCase &c : cases) {
		const Variant want = c.expected.get_type() == Variant::NIL ? Variant(repeated) : c.expected;
		EXPECT_TRUE(same_value(run(c.text), want)) << utf8_text(c.text);
	}
	EXPECT_TRUE(take_reports().empty());
}

TEST_F(ExpressionExecuteTest, ExecutionErrors) {
	struct Case {
		const char32_t *text;
		const char *message;
	} cases[] = {
		{ U"$0", "Invalid input 0 (not passed) in expression" },
		{ U"$3 + 1", "Invalid input 3 (not passed) in expression" },
		{ U"self", "self can't be used because instance is null (not passed)" },
		{ U"size", "self can't be used because instance is null (not passed)" },
		{ U"foo(1)", "self can't be used because instance is null (not passed)" },
		{ U"1 + 'a'", "Invalid operands to operator +, int and String." },
		{ U"-'a'", "Invalid operands to operator unary-, String and Nil." },
		{ U"[1] < 2", "Invalid operands to operator <, Array and int." },
		{ U"[1, 2][5]", "Invalid index of type int for base type Array" },
		{ U"{'a': 1}['b']", "Invalid index of type String for base type Dictionary" },
		{ U"3[0]", "Invalid index of type int for base type int" },
		{ U"Vector2(1, 2).z", "Invalid named index 'z' for base type Vector2" },
		{ U"Vector2('a')", "Invalid arguments to construct 'Vector2'" },
		{ U"Color(1, 2, 3, 4, 5)", "Invalid arguments to construct 'Color'" },
		{ U"'a'.nope()", "On call to 'nope':" },
		{ U"'a'.left()", "On call to 'left':" },
		// A failing child fails its parent with its own message.
		{ U"[1, $0, 2]", "Invalid input 0 (not passed) in expression" },
		{ U"abs(1 + 'a')", "Invalid operands to operator +, int and String." },
	};
	for (const Case &c : cases) {
		EXPECT_EQ(execute_error(c.text), c.message) << utf8_text(c.text);
	}
	EXPECT_EQ(execute_error(U"abs('x')").rfind("Builtin call failed: ", 0), 0u);
	EXPECT_TRUE(take_reports().empty());
}

TEST_F(ExpressionExecuteTest, ParseThenExecuteLifecycle) {
	Ref<Expression> e;
	e.instantiate();

	// Before any parse: the previous-parse-error report with an empty text.
	EXPECT_TRUE(same_value(e->execute(), Variant()));
	std::vector<math_test::Report> reports = take_reports();
	ASSERT_EQ(reports.size(), 1u);
	EXPECT_EQ(reports[0].message, "Condition \"error_set\" is true. Returning: Variant()");
	EXPECT_EQ(reports[0].detail, "There was previously a parse error: .");
	EXPECT_EQ(reports[0].function, "execute");
	EXPECT_FALSE(e->has_execute_failed());

	ASSERT_EQ(e->parse("(1 + 2)"), OK);
	EXPECT_TRUE(same_value(e->execute(), 3));
	EXPECT_TRUE(same_value(e->execute(), 3));
	EXPECT_FALSE(e->has_execute_failed());
	EXPECT_EQ(utf8_text(e->get_error_text()), "");

	// A failed execution prints when asked to, and the next run resets it.
	ASSERT_EQ(e->parse("x * 2", Vector<String>({ "x" })), OK);
	EXPECT_TRUE(same_value(e->execute(Array({ 21 })), 42));
	EXPECT_TRUE(same_value(e->execute(), Variant()));
	EXPECT_TRUE(e->has_execute_failed());
	EXPECT_EQ(utf8_text(e->get_error_text()), "Invalid input 0 (not passed) in expression");
	reports = take_reports();
	ASSERT_EQ(reports.size(), 1u);
	EXPECT_EQ(reports[0].message, "Condition \"p_show_error\" is true. Returning: Variant()");
	EXPECT_EQ(reports[0].detail, "Invalid input 0 (not passed) in expression");
	EXPECT_EQ(reports[0].function, "execute");
	EXPECT_TRUE(same_value(e->execute(Array(), nullptr, false), Variant()));
	EXPECT_TRUE(take_reports().empty());
	EXPECT_TRUE(same_value(e->execute(Array({ 4 })), 8));
	EXPECT_FALSE(e->has_execute_failed());

	// A failed parse replaces the tree; execute then reports the parse error
	// and leaves the execution flag alone.
	e->execute(Array());
	take_reports();
	EXPECT_EQ(e->parse("1 +"), ERR_INVALID_PARAMETER);
	EXPECT_TRUE(same_value(e->execute(Array({ 4 })), Variant()));
	reports = take_reports();
	ASSERT_EQ(reports.size(), 1u);
	EXPECT_EQ(reports[0].detail, "There was previously a parse error: Expected expression..");
	EXPECT_TRUE(e->has_execute_failed());

	// The object stays usable.
	ASSERT_EQ(e->parse("$0 + $1"), OK);
	EXPECT_TRUE(same_value(e->execute(Array({ 1, 2 })), 3));
}

TEST_F(ExpressionExecuteTest, BaseObjectPropertiesAndMethods) {
	TestBase *base = memnew(TestBase);
	base->set_value(6);

	EXPECT_TRUE(same_value(run("value * 2", Array(), Vector<String>(), base), 12));
	EXPECT_TRUE(same_value(run("self.value + get_value()", Array(), Vector<String>(), base), 12));
	EXPECT_TRUE(same_value(run("describe('v', 2.0)", Array(), Vector<String>(), base), String("v12")));
	EXPECT_TRUE(same_value(run("add(1, 2, 3)", Array(), Vector<String>(), base), 6));
	EXPECT_TRUE(same_value(run("self == self", Array(), Vector<String>(), base), true));
	// An input of the same name wins over the property.
	EXPECT_TRUE(same_value(run("value", Array({ 1 }), Vector<String>({ "value" }), base), 1));

	// Methods that change the object run unless const calls only are asked.
	EXPECT_TRUE(same_value(run("set_value(9)", Array(), Vector<String>(), base), Variant()));
	EXPECT_EQ(base->get_value(), 9);
	EXPECT_EQ(execute_error("set_value(1)", Array(), Vector<String>(), base, true), "On call to 'set_value':");
	EXPECT_EQ(base->get_value(), 9);
	EXPECT_TRUE(same_value(run("get_value()", Array(), Vector<String>(), base, true), 9));
	EXPECT_TRUE(same_value(run("'ab'.to_upper()", Array(), Vector<String>(), nullptr, true), String("AB")));

	EXPECT_EQ(execute_error("missing", Array(), Vector<String>(), base), "Invalid named index 'missing' for base type Object");
	EXPECT_EQ(execute_error("missing()", Array(), Vector<String>(), base), "On call to 'missing':");
	memdelete(base);
	EXPECT_TRUE(take_reports().empty());
}

TEST_F(ExpressionExecuteTest, ScriptInterface) {
	List<MethodInfo> methods;
	ClassDB::get_method_list("Expression", &methods, true);
	std::vector<std::string> names;
	for (const MethodInfo &m : methods) {
		names.push_back(utf8_text(m.name));
	}
	EXPECT_EQ(names, std::vector<std::string>({ "parse", "execute", "has_execute_failed", "get_error_text" }));
	EXPECT_EQ(ClassDB::get_parent_class("Expression"), StringName("RefCounted"));

	MethodBind *execute = ClassDB::get_method("Expression", "execute");
	ASSERT_NE(execute, nullptr);
	ASSERT_EQ(execute->get_default_argument_count(), 4);
	EXPECT_TRUE(same_value(execute->get_default_argument(0), Array()));
	EXPECT_TRUE(same_value(execute->get_default_argument(1), Variant()));
	EXPECT_TRUE(same_value(execute->get_default_argument(2), true));
	EXPECT_TRUE(same_value(execute->get_default_argument(3), false));
	EXPECT_EQ(ClassDB::get_method("Expression", "parse")->get_default_argument_count(), 1);
	EXPECT_TRUE(ClassDB::get_method("Expression", "has_execute_failed")->is_const());
	EXPECT_TRUE(ClassDB::get_method("Expression", "get_error_text")->is_const());

	Ref<Expression> e;
	e.instantiate();
	EXPECT_TRUE(same_value(e->call("parse", "x + 1", Vector<String>({ "x" })), int(OK)));
	EXPECT_TRUE(same_value(e->call("execute", Array({ 41 })), 42));
	EXPECT_TRUE(same_value(e->call("has_execute_failed"), false));
	EXPECT_TRUE(same_value(e->call("parse", "value"), int(OK)));
	TestBase *base = memnew(TestBase);
	base->set_value(3);
	EXPECT_TRUE(same_value(e->call("execute", Array(), base), 3));
	memdelete(base);
	EXPECT_TRUE(same_value(e->call("parse", "("), int(ERR_INVALID_PARAMETER)));
	EXPECT_TRUE(same_value(e->call("get_error_text"), String("Expected expression.")));
}
