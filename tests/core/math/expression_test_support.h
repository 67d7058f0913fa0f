#pragma once

// Helpers shared by the Expression tests: parse-and-run shortcuts and a
// comparison of values that also checks their type.

#include "core/math/expression.h"
#include "math_test_support.h"
#include "support/string_text.h"

#include <gtest/gtest.h>

#include <string>

namespace expression_test {

// The value and its type name, for readable failures.
inline std::string describe(const Variant &p_value) {
	return utf8_text(Variant::get_type_name(p_value.get_type()) + " " + p_value.stringify());
}

// Same type and same value (NaN equal to NaN).
inline ::testing::AssertionResult same_value(const Variant &p_got, const Variant &p_want) {
	if (p_got.get_type() == p_want.get_type() && p_got.deep_equal(p_want)) {
		return ::testing::AssertionSuccess();
	}
	return ::testing::AssertionFailure() << "got " << describe(p_got) << ", want " << describe(p_want);
}

// Parses (which must succeed) and runs without printing.
inline Variant run(const String &p_text, const Array &p_inputs = Array(), const Vector<String> &p_names = Vector<String>(), Object *p_base = nullptr, bool p_const_only = false) {
	Ref<Expression> e;
	e.instantiate();
	const Error err = e->parse(p_text, p_names);
	EXPECT_EQ(err, OK) << utf8_text(p_text) << ": " << utf8_text(e->get_error_text());
	const Variant result = e->execute(p_inputs, p_base, false, p_const_only);
	EXPECT_FALSE(e->has_execute_failed()) << utf8_text(p_text) << ": " << utf8_text(e->get_error_text());
	return result;
}

// The recorded message of a parse that must fail.
inline std::string parse_error(const String &p_text, const Vector<String> &p_names = Vector<String>()) {
	Ref<Expression> e;
	e.instantiate();
	EXPECT_EQ(e->parse(p_text, p_names), ERR_INVALID_PARAMETER) << utf8_text(p_text);
	return utf8_text(e->get_error_text());
}

// The message of an execution that parses but must fail.
inline std::string execute_error(const String &p_text, const Array &p_inputs = Array(), const Vector<String> &p_names = Vector<String>(), Object *p_base = nullptr, bool p_const_only = false) {
	Ref<Expression> e;
	e.instantiate();
	EXPECT_EQ(e->parse(p_text, p_names), OK) << utf8_text(p_text) << ": " << utf8_text(e->get_error_text());
	e->execute(p_inputs, p_base, false, p_const_only);
	EXPECT_TRUE(e->has_execute_failed()) << utf8_text(p_text);
	return utf8_text(e->get_error_text());
}

} // namespace expression_test
