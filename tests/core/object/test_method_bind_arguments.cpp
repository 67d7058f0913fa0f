// Bound methods receive the same values whether each argument already has its
// parameter's type (read straight from the Variant) or must be converted.

#include "object_test_classes.h"
#include "support/string_text.h"

#include <string>

namespace {

class TestArgumentSink : public Object {
	KXCLASS(TestArgumentSink, Object);

public:
	enum Kind {
		KIND_A = 1,
		KIND_B = 7,
	};

	std::string seen;

	void take_numbers(int8_t p_narrow, uint32_t p_unsigned, int64_t p_wide, float p_single, double p_double, bool p_flag, Kind p_kind) {
		seen = std::to_string(p_narrow) + " " + std::to_string(p_unsigned) + " " + std::to_string(p_wide) + " " + std::to_string(p_single) + " " + std::to_string(p_double) + " " + (p_flag ? "true" : "false") + " " + std::to_string(int(p_kind));
	}
	void take_values(const String &p_text, const StringName &p_name, const Array &p_array, Vector2 p_vector, const Variant &p_any) {
		seen = utf8_text(p_text) + " " + utf8_text(String(p_name)) + " " + std::to_string(p_array.size()) + " " + utf8_text(String(Variant(p_vector))) + " " + utf8_text(String(p_any));
	}
	// Keeps its own copy of the text, as a by-value parameter does.
	String kept;
	void keep(String p_text) { kept = p_text; }

protected:
	static void _bind_methods() {
		ClassDB::bind_method(D_METHOD("take_numbers", "narrow", "unsigned", "wide", "single", "double", "flag", "kind"), &TestArgumentSink::take_numbers);
		ClassDB::bind_method(D_METHOD("take_values", "text", "name", "array", "vector", "any"), &TestArgumentSink::take_values);
		ClassDB::bind_method(D_METHOD("keep", "text"), &TestArgumentSink::keep);
	}
};

class MethodBindArgumentTest : public ObjectTest {
protected:
	TestArgumentSink *sink = nullptr;

	void SetUp() override {
		ObjectTest::SetUp();
		static bool registered = false;
		if (!registered) {
			registered = true;
			ClassDB::register_class<TestArgumentSink>();
		}
		sink = memnew(TestArgumentSink);
	}
	void TearDown() override {
		memdelete(sink);
		ObjectTest::TearDown();
	}

	std::string call(const StringName &p_method, const Vector<Variant> &p_args) {
		Vector<const Variant *> pointers;
		for (const Variant &arg : p_args) {
			pointers.push_back(&arg);
		}
		Callable::CallError error;
		sink->seen.clear();
		sink->call_method(p_method, pointers.ptrw(), pointers.size(), error);
		EXPECT_EQ(error.error, Callable::CallError::CALL_OK);
		return sink->seen;
	}
};

TEST_F(MethodBindArgumentTest, ExactAndConvertedArgumentsGiveTheSameValues) {
	struct Case {
		const char *name;
		Vector<Variant> args;
		std::string expected;
	};
	const Array two_items = []() {
		Array array;
		array.push_back(1);
		array.push_back("two");
		return array;
	}();
	const Case cases[] = {
		// Every tag is the parameter's: read in place.
		{ "numbers, exact", { int64_t(-3), int64_t(4000000000LL), int64_t(1) << 40, 0.5, 2.25, true, int64_t(TestArgumentSink::KIND_B) }, "-3 4000000000 1099511627776 0.500000 2.250000 true 7" },
		// Narrowing keeps the low bits, as the conversion does.
		{ "numbers, exact, narrowed", { int64_t(300), int64_t(-1), int64_t(0), 1e40, -0.0, false, int64_t(1) }, "44 4294967295 0 inf -0.000000 false 1" },
		// Floats for integers, integers for floats, an int for the flag: converted.
		{ "numbers, converted", { 2.9, 7.0, 5.5, int64_t(3), int64_t(-2), int64_t(2), 1.0 }, "2 7 5 3.000000 -2.000000 true 1" },
		{ "values, exact", { String("text"), StringName("name"), two_items, Vector2(1, 2), int64_t(9) }, "text name 2 (1.0, 2.0) 9" },
		{ "values, converted", { StringName("from name"), String("from text"), two_items, Vector2i(3, 4), String("any") }, "from name from text 2 (3.0, 4.0) any" },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.name);
		EXPECT_EQ(call(c.args.size() == 7 ? "take_numbers" : "take_values", c.args), c.expected);
	}
	EXPECT_TRUE(take_err().empty());
}

TEST_F(MethodBindArgumentTest, AByValueParameterIsACopyOfTheArgument) {
	Variant text = String("first");
	const Variant *args[] = { &text };
	Callable::CallError error;
	sink->call_method("keep", args, 1, error);
	text = String("second");
	EXPECT_EQ(utf8_text(sink->kept), "first");
}

} // namespace
