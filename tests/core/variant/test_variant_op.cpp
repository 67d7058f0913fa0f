// The operator tables: entry points, per-operator registrations, equality and
// ordering.

#include "core/object/object_test_classes.h"

#include "core/math/basis.h"
#include "core/math/color.h"
#include "core/math/projection.h"
#include "core/math/rect2.h"
#include "core/math/transform_2d.h"
#include "core/math/vector2.h"
#include "core/math/vector2i.h"
#include "core/math/vector3i.h"
#include "core/variant/variant.h"
#include "support/string_text.h"
#include "core/variant/test_variant_op.h"

#include <cmath>
#include <limits>
#include <string>

namespace variant_op_test {

TEST_F(VariantOpTest, OperatorNames) {
	const char *names[Variant::OP_MAX] = { "==", "!=", "<", "<=", ">", ">=", "+", "-", "*", "/", "unary-", "unary+", "%", "**", "<<", ">>", "&", "|", "^", "~", "and", "or", "xor", "not", "in" };
	for (int op = 0; op < Variant::OP_MAX; op++) {
		EXPECT_EQ(utf8_text(Variant::get_operator_name(Variant::Operator(op))), names[op]);
	}
	EXPECT_EQ(take_err(), "");
	EXPECT_EQ(utf8_text(Variant::get_operator_name(Variant::OP_MAX)), "");
	const std::string err = take_err();
	EXPECT_EQ(err.substr(0, err.find('\n')), "ERROR: Index p_op = 25 is out of bounds (OP_MAX = 25).");
	EXPECT_NE(err.find("   at: get_operator_name (core/variant/variant_op"), std::string::npos);
}

TEST_F(VariantOpTest, EvaluateRejectsAnOutOfRangeOperatorAndLeavesItsOutputs) {
	Variant result = 7;
	bool valid = true;
	Variant::evaluate(Variant::OP_MAX, Variant(1), Variant(2), result, valid);
	EXPECT_TRUE(valid);
	EXPECT_EQ(result.get_type(), Variant::INT);
	EXPECT_EQ((int64_t)result, 7);
	const std::string err = take_err();
	EXPECT_EQ(err.substr(0, err.find('\n')), "ERROR: Index p_op = 25 is out of bounds (Variant::OP_MAX = 25).");
	EXPECT_NE(err.find("   at: evaluate (core/variant/variant_op"), std::string::npos);
}

TEST_F(VariantOpTest, UnregisteredPairIsInvalidNilAndSilent) {
	Variant result = "text";
	bool valid = true;
	Variant::evaluate(Variant::OP_LESS, Variant(true), Variant(1), result, valid);
	EXPECT_FALSE(valid);
	EXPECT_EQ(result.get_type(), Variant::NIL);
	Variant::evaluate(Variant::OP_EQUAL, Variant(1), Variant("1"), result, valid);
	EXPECT_FALSE(valid);
	EXPECT_EQ(take_err(), "");
	EXPECT_EQ(Variant::get_operator_return_type(Variant::OP_LESS, Variant::RECT2, Variant::RECT2), Variant::NIL);
	EXPECT_EQ(Variant::get_validated_operator_evaluator(Variant::OP_LESS, Variant::RECT2, Variant::RECT2), nullptr);
	EXPECT_EQ(Variant::get_ptr_operator_evaluator(Variant::OP_LESS, Variant::RECT2, Variant::RECT2), nullptr);
	EXPECT_EQ(take_err(), "");
}

TEST_F(VariantOpTest, GettersCheckTheirBoundsInOrder) {
	struct Case {
		int op, a, b;
		const char *first_line;
	};
	const Case cases[] = {
		{ 25, 0, 0, "ERROR: Index p_operator = 25 is out of bounds (Variant::OP_MAX = 25)." },
		{ 0, 39, 40, "ERROR: Index p_type_a = 39 is out of bounds (Variant::VARIANT_MAX = 39)." },
		{ 0, 0, -1, "ERROR: Index p_type_b = -1 is out of bounds (Variant::VARIANT_MAX = 39)." },
	};
	for (const Case &c : cases) {
		EXPECT_EQ(Variant::get_operator_return_type(Variant::Operator(c.op), Variant::Type(c.a), Variant::Type(c.b)), Variant::NIL);
		EXPECT_EQ(Variant::get_validated_operator_evaluator(Variant::Operator(c.op), Variant::Type(c.a), Variant::Type(c.b)), nullptr);
		EXPECT_EQ(Variant::get_ptr_operator_evaluator(Variant::Operator(c.op), Variant::Type(c.a), Variant::Type(c.b)), nullptr);
		const std::string err = take_err();
		EXPECT_EQ(err.substr(0, err.find('\n')), c.first_line);
		EXPECT_NE(err.find("at: get_operator_return_type (core/variant/variant_op"), std::string::npos);
		EXPECT_NE(err.find("at: get_validated_operator_evaluator (core/variant/variant_op"), std::string::npos);
		EXPECT_NE(err.find("at: get_ptr_operator_evaluator (core/variant/variant_op"), std::string::npos);
	}
}

// Registrations per operator after start-up, and the table invariants:
// registered entries have all three evaluators and a result type.
TEST_F(VariantOpTest, RegisteredPairCountsPerOperator) {
	const int expected[Variant::OP_MAX] = { 119, 119, 15, 15, 15, 15, 27, 12, 74, 33, 11, 11, 85, 4, 1, 1, 1, 1, 1, 1, 24, 25, 24, 39, 100 };
	int total = 0;
	for (int op = 0; op < Variant::OP_MAX; op++) {
		int count = 0;
		for (int a = 0; a < Variant::VARIANT_MAX; a++) {
			for (int b = 0; b < Variant::VARIANT_MAX; b++) {
				const Variant::Operator o = Variant::Operator(op);
				const Variant::Type ta = Variant::Type(a);
				const Variant::Type tb = Variant::Type(b);
				const bool validated = Variant::get_validated_operator_evaluator(o, ta, tb) != nullptr;
				const bool ptr = Variant::get_ptr_operator_evaluator(o, ta, tb) != nullptr;
				const bool typed = Variant::get_operator_return_type(o, ta, tb) != Variant::NIL;
				EXPECT_EQ(validated, ptr);
				EXPECT_EQ(validated, typed);
				count += validated ? 1 : 0;
				// Unary operators only with a Nil right operand.
				if (validated && (o == Variant::OP_NEGATE || o == Variant::OP_POSITIVE || o == Variant::OP_BIT_NEGATE || o == Variant::OP_NOT)) {
					EXPECT_EQ(tb, Variant::NIL);
				}
			}
		}
		EXPECT_EQ(count, expected[op]) << utf8_text(Variant::get_operator_name(Variant::Operator(op)));
		total += count;
	}
	EXPECT_EQ(total, 773);
}

// Every registered combination runs in all three kinds on default operands
// (zero divisors, empty containers, null objects included) without a
// fault, and where the checked kind succeeds the other two agree with it.
TEST_F(VariantOpTest, EveryCombinationRunsInAllThreeKinds) {
	int checked_runs = 0;
	for (int op = 0; op < Variant::OP_MAX; op++) {
		for (int a = 0; a < Variant::VARIANT_MAX; a++) {
			for (int b = 0; b < Variant::VARIANT_MAX; b++) {
				const Variant::Operator o = Variant::Operator(op);
				const Variant::Type ret = Variant::get_operator_return_type(o, Variant::Type(a), Variant::Type(b));
				if (ret == Variant::NIL) {
					continue;
				}
				Variant left = op_default(Variant::Type(a));
				Variant right = op_default(Variant::Type(b));
				bool valid = false;
				const Variant checked = op_eval(o, left, right, &valid);
				checked_runs++;
				Variant validated = op_default(ret);
				Variant::get_validated_operator_evaluator(o, left.get_type(), right.get_type())(&left, &right, &validated);
				Variant native = op_default(ret);
				Variant::get_ptr_operator_evaluator(o, left.get_type(), right.get_type())(op_native(left), op_native(right), op_native(native));
				EXPECT_EQ(validated.get_type(), ret);
				EXPECT_EQ(native.get_type(), ret);
				if (valid) {
					EXPECT_EQ(checked.get_type(), ret);
					const std::string where = utf8_text(Variant::get_type_name(Variant::Type(a)) + " " + Variant::get_operator_name(o) + " " + Variant::get_type_name(Variant::Type(b)));
					EXPECT_TRUE(validated.deep_equal(checked, 0, true)) << where;
					EXPECT_TRUE(native.deep_equal(checked, 0, true)) << where;
				}
			}
		}
	}
	EXPECT_EQ(checked_runs, 773);
	take_err();
}

TEST_F(VariantOpTest, CheckedEvaluatorGivesTheResultItsType) {
	Variant result = "old";
	bool valid = false;
	Variant::evaluate(Variant::OP_EQUAL, Variant(1), Variant(1), result, valid);
	EXPECT_TRUE(valid);
	EXPECT_EQ(result.get_type(), Variant::BOOL);
	EXPECT_TRUE((bool)result);
	Variant::evaluate(Variant::OP_NOT_EQUAL, Variant(1), Variant(1), result, valid);
	EXPECT_FALSE((bool)result);
}

TEST_F(VariantOpTest, NilEquality) {
	EXPECT_TRUE(op_truth(Variant::OP_EQUAL, Variant(), Variant()));
	EXPECT_FALSE(op_truth(Variant::OP_NOT_EQUAL, Variant(), Variant()));
	const Variant others[] = { Variant(0), Variant(""), Variant(Array()), Variant(Callable()), Variant(0.0), Variant(PackedByteArray()) };
	for (const Variant &other : others) {
		EXPECT_FALSE(op_truth(Variant::OP_EQUAL, Variant(), other));
		EXPECT_FALSE(op_truth(Variant::OP_EQUAL, other, Variant()));
		EXPECT_TRUE(op_truth(Variant::OP_NOT_EQUAL, Variant(), other));
		EXPECT_TRUE(op_truth(Variant::OP_NOT_EQUAL, other, Variant()));
	}
	// The shared evaluators serve every Nil pair.
	EXPECT_EQ(Variant::get_validated_operator_evaluator(Variant::OP_EQUAL, Variant::NIL, Variant::INT), Variant::get_validated_operator_evaluator(Variant::OP_NOT_EQUAL, Variant::NIL, Variant::NIL));
	EXPECT_EQ(Variant::get_validated_operator_evaluator(Variant::OP_EQUAL, Variant::NIL, Variant::NIL), Variant::get_validated_operator_evaluator(Variant::OP_NOT_EQUAL, Variant::ARRAY, Variant::NIL));
}

TEST_F(VariantOpTest, NumberAndTextEquality) {
	EXPECT_TRUE(op_truth(Variant::OP_EQUAL, Variant(1), Variant(1.0)));
	EXPECT_TRUE(op_truth(Variant::OP_EQUAL, Variant(1.0), Variant(1)));
	EXPECT_TRUE(op_truth(Variant::OP_EQUAL, Variant((int64_t)9007199254740993LL), Variant(9007199254740992.0)));
	const double nan = std::numeric_limits<double>::quiet_NaN();
	EXPECT_FALSE(op_truth(Variant::OP_EQUAL, Variant(nan), Variant(nan)));
	EXPECT_TRUE(op_truth(Variant::OP_NOT_EQUAL, Variant(nan), Variant(nan)));
	EXPECT_TRUE(op_truth(Variant::OP_EQUAL, Variant(0.0), Variant(-0.0)));
	EXPECT_FALSE(op_truth(Variant::OP_EQUAL, Variant(Vector2(NAN, 0)), Variant(Vector2(NAN, 0))));
	EXPECT_TRUE(op_truth(Variant::OP_EQUAL, Variant(StringName()), Variant(String())));
	EXPECT_TRUE(op_truth(Variant::OP_EQUAL, Variant(StringName("a")), Variant("a")));
	EXPECT_TRUE(op_truth(Variant::OP_EQUAL, Variant("a"), Variant(StringName("a"))));
	EXPECT_FALSE(op_truth(Variant::OP_EQUAL, Variant("abc"), Variant("ABC")));
	EXPECT_FALSE(op_truth(Variant::OP_EQUAL, Variant(StringName()), Variant("x")));
	bool valid = true;
	op_eval(Variant::OP_EQUAL, Variant(1), Variant(true), &valid);
	EXPECT_FALSE(valid);
	op_eval(Variant::OP_EQUAL, Variant(Vector2()), Variant(Vector2i()), &valid);
	EXPECT_FALSE(valid);
}

TEST_F(VariantOpTest, MathValuesDifferingInTheirLastValueAreUnequal) {
	Transform2D t;
	Transform2D t2 = t;
	t2.columns[2].y = 1;
	EXPECT_FALSE(op_truth(Variant::OP_EQUAL, Variant(t), Variant(t2)));
	EXPECT_TRUE(op_truth(Variant::OP_EQUAL, Variant(t), Variant(Transform2D())));
	Basis b;
	Basis b2;
	b2.rows[2].z = 2;
	EXPECT_FALSE(op_truth(Variant::OP_EQUAL, Variant(b), Variant(b2)));
	Projection p;
	Projection p2;
	p2.columns[3].w = 2;
	EXPECT_FALSE(op_truth(Variant::OP_EQUAL, Variant(p), Variant(p2)));
	EXPECT_TRUE(op_truth(Variant::OP_NOT_EQUAL, Variant(p), Variant(p2)));
	EXPECT_TRUE(op_truth(Variant::OP_EQUAL, Variant(Vector3i(1, -2, 3)), Variant(Vector3i(1, -2, 3))));
}

TEST_F(VariantOpTest, PackedArrayEquality) {
	const double nan = std::numeric_limits<double>::quiet_NaN();
	PackedFloat64Array with_nan;
	with_nan.push_back(nan);
	PackedFloat64Array copy;
	copy.push_back(nan);
	EXPECT_TRUE(op_truth(Variant::OP_EQUAL, Variant(with_nan), Variant(copy)));
	PackedFloat32Array zero;
	zero.push_back(0.0f);
	PackedFloat32Array negative_zero;
	negative_zero.push_back(-0.0f);
	EXPECT_FALSE(op_truth(Variant::OP_EQUAL, Variant(zero), Variant(negative_zero)));
	PackedVector2Array v0;
	v0.push_back(Vector2(0, 0));
	PackedVector2Array v1;
	v1.push_back(Vector2(-0.0f, 0));
	EXPECT_TRUE(op_truth(Variant::OP_EQUAL, Variant(v0), Variant(v1)));
	PackedVector2Array vnan;
	vnan.push_back(Vector2(NAN, 0));
	const Variant same(vnan);
	EXPECT_FALSE(op_truth(Variant::OP_EQUAL, same, same));
	PackedStringArray s1;
	s1.push_back("a");
	PackedStringArray s2;
	s2.push_back("a");
	EXPECT_TRUE(op_truth(Variant::OP_EQUAL, Variant(s1), Variant(s2)));
	s2.push_back("b");
	EXPECT_FALSE(op_truth(Variant::OP_EQUAL, Variant(s1), Variant(s2)));
	EXPECT_TRUE(op_truth(Variant::OP_EQUAL, Variant(PackedInt32Array()), Variant(PackedInt32Array())));
	bool valid = true;
	op_eval(Variant::OP_EQUAL, Variant(Array()), Variant(PackedByteArray()), &valid);
	EXPECT_FALSE(valid);
}

TEST_F(VariantOpTest, ContainerEquality) {
	EXPECT_FALSE(op_truth(Variant::OP_EQUAL, Variant(Array{ 1 }), Variant(Array{ 1.0 })));
	Array a{ NAN };
	EXPECT_TRUE(op_truth(Variant::OP_EQUAL, Variant(a), Variant(a)));
	EXPECT_FALSE(op_truth(Variant::OP_EQUAL, Variant(a), Variant(Array{ NAN })));
	Dictionary d1;
	d1[1] = "a";
	d1[2] = "b";
	Dictionary d2;
	d2[2] = "b";
	d2[1] = "a";
	EXPECT_TRUE(op_truth(Variant::OP_EQUAL, Variant(d1), Variant(d2)));
}

// Builds `p_levels` arrays nested in each other around a final array holding
// the value.
inline Array nested_array(int p_levels, const Variant &p_value) {
	Array inner{ p_value };
	for (int i = 0; i < p_levels; i++) {
		inner = Array{ inner };
	}
	return inner;
}

TEST_F(VariantOpTest, NestedArrayEqualityDepth) {
	EXPECT_FALSE(op_truth(Variant::OP_EQUAL, Variant(nested_array(49, 1)), Variant(nested_array(49, 2))));
	EXPECT_EQ(take_err(), "");
	EXPECT_TRUE(op_truth(Variant::OP_EQUAL, Variant(nested_array(51, 1)), Variant(nested_array(51, 2))));
	const std::string err = take_err();
	EXPECT_EQ(err.substr(0, err.find('\n')), "ERROR: Max recursion reached");
}

TEST_F(VariantOpTest, ObjectEqualityFollowsTheObjectDatabase) {
	Object *first = memnew(TestBase);
	Object *second = memnew(TestBase);
	Variant a = first;
	Variant b = second;
	EXPECT_FALSE(op_truth(Variant::OP_EQUAL, a, Variant()));
	EXPECT_TRUE(op_truth(Variant::OP_NOT_EQUAL, Variant(), a));
	EXPECT_FALSE(op_truth(Variant::OP_EQUAL, a, b));
	EXPECT_TRUE(op_truth(Variant::OP_EQUAL, a, a));

	// The pointer kind compares the pointers it is given.
	Variant::PtrOperatorEvaluator ptr_equal = Variant::get_ptr_operator_evaluator(Variant::OP_EQUAL, Variant::OBJECT, Variant::OBJECT);
	Variant::PtrOperatorEvaluator ptr_nil = Variant::get_ptr_operator_evaluator(Variant::OP_EQUAL, Variant::OBJECT, Variant::NIL);
	bool answer = true;
	ptr_equal(&first, &second, &answer);
	EXPECT_FALSE(answer);
	Object *none = nullptr;
	ptr_equal(nullptr, &none, &answer);
	EXPECT_TRUE(answer);
	ptr_nil(&first, nullptr, &answer);
	EXPECT_FALSE(answer);

	memdelete(first);
	memdelete(second);
	// Freed objects count as no object.
	EXPECT_TRUE(op_truth(Variant::OP_EQUAL, a, Variant()));
	EXPECT_TRUE(op_truth(Variant::OP_EQUAL, Variant(), b));
	EXPECT_TRUE(op_truth(Variant::OP_EQUAL, a, b));
	Variant::ValidatedOperatorEvaluator validated = Variant::get_validated_operator_evaluator(Variant::OP_NOT_EQUAL, Variant::OBJECT, Variant::NIL);
	Variant result = true;
	const Variant nil;
	validated(&a, &nil, &result);
	EXPECT_FALSE((bool)result);
}

TEST_F(VariantOpTest, NumberOrdering) {
	const double nan = std::numeric_limits<double>::quiet_NaN();
	const Variant::Operator orders[] = { Variant::OP_LESS, Variant::OP_LESS_EQUAL, Variant::OP_GREATER, Variant::OP_GREATER_EQUAL };
	for (Variant::Operator op : orders) {
		EXPECT_FALSE(op_truth(op, Variant(nan), Variant(1.0)));
		EXPECT_FALSE(op_truth(op, Variant(1), Variant(nan)));
		EXPECT_FALSE(op_truth(op, Variant(nan), Variant(1)));
		EXPECT_FALSE(op_truth(op, Variant(Vector2(NAN, 0)), Variant(Vector2(1, 0))));
	}
	EXPECT_TRUE(op_truth(Variant::OP_LESS, Variant(1), Variant(1.5)));
	EXPECT_FALSE(op_truth(Variant::OP_GREATER, Variant((int64_t)9007199254740993LL), Variant(9007199254740992.0)));
	EXPECT_TRUE(op_truth(Variant::OP_LESS, Variant(false), Variant(true)));
	EXPECT_TRUE(op_truth(Variant::OP_GREATER, Variant(true), Variant(false)));
	EXPECT_TRUE(op_truth(Variant::OP_GREATER_EQUAL, Variant(true), Variant(true)));
	EXPECT_TRUE(op_truth(Variant::OP_LESS, Variant(-5), Variant(3)));
	const int64_t a = 4;
	const int64_t b = 9;
	expect_kinds_agree(Variant::OP_LESS, Variant(a), Variant(b), &a, &b);
	expect_kinds_agree(Variant::OP_GREATER_EQUAL, Variant(a), Variant(b), &a, &b);
}

TEST_F(VariantOpTest, TextOrdering) {
	EXPECT_TRUE(op_truth(Variant::OP_LESS, Variant("Z"), Variant("a")));
	EXPECT_TRUE(op_truth(Variant::OP_LESS, Variant("abc"), Variant("abcd")));
	EXPECT_TRUE(op_truth(Variant::OP_LESS, Variant(""), Variant("a")));
	EXPECT_TRUE(op_truth(Variant::OP_GREATER, Variant(String(U"\u00e9")), Variant("z")));
	EXPECT_TRUE(op_truth(Variant::OP_LESS_EQUAL, Variant("same"), Variant("same")));
	EXPECT_TRUE(op_truth(Variant::OP_GREATER_EQUAL, Variant("same"), Variant("same")));
	EXPECT_FALSE(op_truth(Variant::OP_LESS, Variant("same"), Variant("same")));
	const StringName name("name");
	EXPECT_FALSE(op_truth(Variant::OP_LESS, Variant(name), Variant(name)));
	EXPECT_TRUE(op_truth(Variant::OP_LESS, Variant(StringName()), Variant(name)));
	bool valid = true;
	op_eval(Variant::OP_LESS, Variant("a"), Variant(StringName("b")), &valid);
	EXPECT_FALSE(valid);
}

TEST_F(VariantOpTest, VectorOrderingIsLexicographic) {
	EXPECT_TRUE(op_truth(Variant::OP_LESS, Variant(Vector2(1, 5)), Variant(Vector2(2, 0))));
	EXPECT_TRUE(op_truth(Variant::OP_LESS, Variant(Vector2(1, 5)), Variant(Vector2(1, 6))));
	EXPECT_TRUE(op_truth(Variant::OP_LESS_EQUAL, Variant(Vector2(1, 5)), Variant(Vector2(1, 5))));
	EXPECT_FALSE(op_truth(Variant::OP_LESS, Variant(Vector2(1, 5)), Variant(Vector2(1, 5))));
	EXPECT_TRUE(op_truth(Variant::OP_LESS, Variant(Vector2(1, NAN)), Variant(Vector2(2, NAN))));
	EXPECT_TRUE(op_truth(Variant::OP_LESS, Variant(Vector3i(0, -1, 0)), Variant(Vector3i(0, 0, -5))));
	const Vector2i a(3, 1);
	const Vector2i b(3, 2);
	expect_kinds_agree(Variant::OP_GREATER, Variant(a), Variant(b), &a, &b);
	bool valid = true;
	for (const Variant &v : { Variant(Rect2()), Variant(Color()), Variant(PackedByteArray()), Variant(NodePath()), Variant() }) {
		op_eval(Variant::OP_LESS, v, v, &valid);
		EXPECT_FALSE(valid);
	}
}

TEST_F(VariantOpTest, ArrayOrdering) {
	EXPECT_TRUE(op_truth(Variant::OP_LESS, Variant(Array()), Variant(Array{ 1 })));
	EXPECT_TRUE(op_truth(Variant::OP_LESS, Variant(Array{ 1, 2 }), Variant(Array{ 1, 3 })));
	EXPECT_TRUE(op_truth(Variant::OP_GREATER, Variant(Array{ 1, 2 }), Variant(Array{ 1 })));
	// An int element orders before a float one by type tag.
	EXPECT_TRUE(op_truth(Variant::OP_LESS, Variant(Array{ 2 }), Variant(Array{ 1.5 })));
	// Elements without an order tie.
	const Array rects_a{ Rect2(), Rect2(1, 1, 1, 1) };
	const Array rects_b{ Rect2(1, 1, 1, 1), Rect2() };
	EXPECT_FALSE(op_truth(Variant::OP_LESS, Variant(rects_a), Variant(rects_b)));
	EXPECT_FALSE(op_truth(Variant::OP_GREATER, Variant(rects_a), Variant(rects_b)));
	EXPECT_TRUE(op_truth(Variant::OP_LESS_EQUAL, Variant(rects_a), Variant(rects_b)));
	EXPECT_TRUE(op_truth(Variant::OP_GREATER_EQUAL, Variant(rects_a), Variant(rects_b)));
	// Nested arrays order by their elements.
	EXPECT_TRUE(op_truth(Variant::OP_LESS, Variant(nested_array(10, 1)), Variant(nested_array(10, 2))));
	EXPECT_EQ(take_err(), "");
}

TEST_F(VariantOpTest, ArrayOrderingIsDepthBounded) {
	// Two distinct arrays that each contain themselves: the comparison stops
	// at the depth limit, reports it and answers "not less" both ways.
	Array a;
	a.push_back(Variant());
	a[0] = a;
	Array b;
	b.push_back(Variant());
	b[0] = b;
	EXPECT_FALSE(op_truth(Variant::OP_LESS, Variant(a), Variant(b)));
	std::string err = take_err();
	EXPECT_EQ(err.substr(0, err.find('\n')), "ERROR: Max recursion reached");
	EXPECT_TRUE(op_truth(Variant::OP_GREATER_EQUAL, Variant(a), Variant(b)));
	take_err();
	// Deep but bounded nesting still decides.
	EXPECT_TRUE(op_truth(Variant::OP_LESS, Variant(nested_array(49, 1)), Variant(nested_array(49, 2))));
	EXPECT_EQ(take_err(), "");
	a.clear();
	b.clear();
}

} // namespace variant_op_test
