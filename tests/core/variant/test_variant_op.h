#pragma once

// Helpers of the operator table tests: evaluation through each of the three
// evaluator kinds.

#include "core/object/object_test_classes.h"

#include "core/variant/variant.h"
#include "core/variant/variant_internal.h"
#include "support/string_text.h"

#include <gtest/gtest.h>

#include <limits>

namespace variant_op_test {

using VariantOpTest = ObjectTest;

inline const double INF = std::numeric_limits<double>::infinity();
inline const double QNAN = std::numeric_limits<double>::quiet_NaN();

// Evaluates through the checked evaluator.
inline Variant op_eval(Variant::Operator p_op, const Variant &p_a, const Variant &p_b, bool *r_valid = nullptr) {
	Variant result;
	bool valid = false;
	Variant::evaluate(p_op, p_a, p_b, result, valid);
	if (r_valid) {
		*r_valid = valid;
	}
	return result;
}

// The boolean answer of a comparison; fails the test when not valid.
inline bool op_truth(Variant::Operator p_op, const Variant &p_a, const Variant &p_b) {
	bool valid = false;
	Variant result = op_eval(p_op, p_a, p_b, &valid);
	EXPECT_TRUE(valid) << utf8_text(Variant::get_operator_name(p_op)) << " " << utf8_text(Variant::get_type_name(p_a.get_type())) << " " << utf8_text(Variant::get_type_name(p_b.get_type()));
	EXPECT_EQ(result.get_type(), Variant::BOOL);
	return (bool)result;
}

// Runs the validated and the pointer evaluator of a comparison on the same
// operands and checks they agree with the checked one.
inline void expect_kinds_agree(Variant::Operator p_op, const Variant &p_a, const Variant &p_b, const void *p_native_a, const void *p_native_b) {
	const bool checked = op_truth(p_op, p_a, p_b);
	Variant::ValidatedOperatorEvaluator validated = Variant::get_validated_operator_evaluator(p_op, p_a.get_type(), p_b.get_type());
	Variant::PtrOperatorEvaluator ptr = Variant::get_ptr_operator_evaluator(p_op, p_a.get_type(), p_b.get_type());
	ASSERT_NE(validated, nullptr);
	ASSERT_NE(ptr, nullptr);
	Variant result = false;
	validated(&p_a, &p_b, &result);
	EXPECT_EQ((bool)result, checked);
	bool native = !checked;
	ptr(p_native_a, p_native_b, &native);
	EXPECT_EQ(native, checked);
}

// The address of a Variant's native value, as pointer evaluators take it.
inline void *op_native(Variant &p_value) {
	return VariantInternal::get_opaque_pointer(&p_value);
}

// A Variant holding the default value of a type.
inline Variant op_default(Variant::Type p_type) {
	Variant value;
	VariantInternal::initialize(&value, p_type);
	return value;
}

// Evaluates through all three kinds; checks that the validated and pointer
// kinds agree with the checked one (NaN equal to NaN) and returns the
// checked result. r_valid: the checked kind's flag.
inline Variant op_all_kinds(Variant::Operator p_op, const Variant &p_a, const Variant &p_b, bool *r_valid = nullptr) {
	bool valid = false;
	Variant checked = op_eval(p_op, p_a, p_b, &valid);
	if (r_valid) {
		*r_valid = valid;
	}
	if (!valid) {
		return checked;
	}
	const Variant::Type ret = Variant::get_operator_return_type(p_op, p_a.get_type(), p_b.get_type());
	EXPECT_EQ(checked.get_type(), ret);
	Variant validated = op_default(ret);
	Variant::get_validated_operator_evaluator(p_op, p_a.get_type(), p_b.get_type())(&p_a, &p_b, &validated);
	EXPECT_TRUE(validated.deep_equal(checked, 0, true)) << utf8_text(validated.stringify()) << " != " << utf8_text(checked.stringify());
	Variant a = p_a;
	Variant b = p_b;
	Variant native = op_default(ret);
	Variant::get_ptr_operator_evaluator(p_op, p_a.get_type(), p_b.get_type())(op_native(a), op_native(b), op_native(native));
	EXPECT_TRUE(native.deep_equal(checked, 0, true)) << utf8_text(native.stringify()) << " != " << utf8_text(checked.stringify());
	return checked;
}

} // namespace variant_op_test
