#pragma once

// Checks shared by the tests of the built-in methods of the rectangle, plane,
// quaternion, colour and box types: calls by name that run the call, validated and pointer entries
// of a method with its default values and results of any type, and require
// the three to agree.

#include "core/math/aabb.h"
#include "core/math/color.h"
#include "core/math/plane.h"
#include "core/math/quaternion.h"
#include "core/math/rect2.h"
#include "core/math/vector2.h"
#include "core/math/vector3.h"
#include "core/variant/variant_call.h"
#include "core/variant/variant_internal.h"
#include "test_builtin_methods_xform_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace builtin_methods_check {

using builtin_xform_test::text_of;
using builtin_xform_test::type_name_of;

// A call by name and the result it must give: the same type, and the value
// exactly or, for approximate rows, within float precision per component.
struct CallCase {
	Variant base; // Nil: a static method of `type`.
	const char *method;
	std::vector<Variant> args;
	Variant expected;
	bool approximate = false;
	Variant::Type type = Variant::NIL;
};

inline bool values_match(const Variant &p_result, const Variant &p_expected, bool p_approximate) {
	if (p_result.get_type() != p_expected.get_type()) {
		return false;
	}
	if (!p_approximate) {
		// Equal values; NaN matches NaN.
		return p_result.deep_equal(p_expected);
	}
	switch (p_result.get_type()) {
		case Variant::FLOAT: {
			const double a = p_result, b = p_expected;
			return a == b || (a - b < 1e-6 && b - a < 1e-6);
		}
		case Variant::VECTOR2:
			return Vector2(p_result).is_equal_approx(Vector2(p_expected));
		case Variant::VECTOR3:
			return Vector3(p_result).is_equal_approx(Vector3(p_expected));
		case Variant::RECT2:
			return Rect2(p_result).is_equal_approx(Rect2(p_expected));
		case Variant::PLANE:
			return Plane(p_result).is_equal_approx(Plane(p_expected));
		case Variant::QUATERNION:
			return Quaternion(p_result).is_equal_approx(Quaternion(p_expected));
		case Variant::COLOR:
			return Color(p_result).is_equal_approx(Color(p_expected));
		case Variant::AABB:
			return ::AABB(p_result).is_equal_approx(::AABB(p_expected));
		default:
			return false;
	}
}

// The raw form of an argument: the payload, or the Variant itself where the
// declared type is "any".
inline const void *raw_argument(const Variant &p_value, Variant::Type p_declared) {
	return p_declared == Variant::NIL ? static_cast<const void *>(&p_value) : VariantInternal::get_opaque_pointer(&p_value);
}

// Runs the method through its call entry (by name, through Variant), then
// through its validated and pointer entries, which must give the same result
// and leave the value unchanged. The arguments of a case are given in their
// declared types, defaults left out; the validated and pointer entries get
// the defaults appended.
inline void expect_call(const CallCase &p_case) {
	const bool is_static = p_case.base.get_type() == Variant::NIL;
	const Variant::Type type = is_static ? p_case.type : p_case.base.get_type();
	SCOPED_TRACE(type_name_of(type) + "." + p_case.method);
	const BuiltinMethodInfo *info = builtin_method_tables()->builtin_method_info[type].getptr(StringName(p_case.method));
	ASSERT_NE(info, nullptr);

	std::vector<const Variant *> argptrs;
	for (const Variant &arg : p_case.args) {
		argptrs.push_back(&arg);
	}
	Variant base = p_case.base;
	Variant ret;
	Callable::CallError error;
	if (is_static) {
		Variant::call_static(type, StringName(p_case.method), argptrs.data(), int(argptrs.size()), ret, error);
	} else {
		base.callp(StringName(p_case.method), argptrs.data(), int(argptrs.size()), ret, error);
		EXPECT_EQ(base, p_case.base) << "the call changed its value";
	}
	EXPECT_EQ(error.error, Callable::CallError::CALL_OK);
	EXPECT_TRUE(values_match(ret, p_case.expected, p_case.approximate)) << text_of(ret) << " expected " << text_of(p_case.expected);

	// Complete the arguments with the defaults for the other two entries.
	std::vector<Variant> args = p_case.args;
	const int first_default = info->argument_count - info->default_arguments.size();
	for (int i = int(args.size()); i < info->argument_count; i++) {
		args.push_back(info->default_arguments[i - first_default]);
	}
	std::vector<const Variant *> full_argptrs;
	std::vector<const void *> raw_args;
	for (int i = 0; i < int(args.size()); i++) {
		ASSERT_TRUE(info->get_argument_type(i) == Variant::NIL || args[i].get_type() == info->get_argument_type(i)) << "argument " << i << " is not of its declared type";
		full_argptrs.push_back(&args[i]);
		raw_args.push_back(raw_argument(args[i], info->get_argument_type(i)));
	}
	const bool typed_return = info->return_type != Variant::NIL;
	Variant empty_result;
	if (typed_return) {
		VariantInternal::initialize(&empty_result, info->return_type);
	}

	Variant validated_base = p_case.base;
	Variant validated_ret = empty_result;
	info->validated_call(is_static ? nullptr : &validated_base, full_argptrs.data(), int(args.size()), &validated_ret);
	EXPECT_TRUE(values_match(validated_ret, ret, false)) << "validated entry: " << text_of(validated_ret) << " vs " << text_of(ret);
	EXPECT_EQ(validated_base, p_case.base);

	Variant ptr_base = p_case.base;
	Variant ptr_ret = empty_result;
	void *raw_base = is_static ? nullptr : VariantInternal::get_opaque_pointer(&ptr_base);
	void *raw_ret = typed_return ? VariantInternal::get_opaque_pointer(&ptr_ret) : static_cast<void *>(&ptr_ret);
	info->ptrcall(raw_base, raw_args.data(), raw_ret, int(args.size()));
	EXPECT_TRUE(values_match(ptr_ret, ret, false)) << "pointer entry: " << text_of(ptr_ret) << " vs " << text_of(ret);
	EXPECT_EQ(ptr_base, p_case.base);
}

// How often the report (its text up to the source line) occurs in the
// printed errors: once per entry when a method reports.
inline size_t count_reports(const std::string &p_err, const std::string &p_report) {
	size_t count = 0;
	for (size_t at = p_err.find(p_report); at != std::string::npos; at = p_err.find(p_report, at + 1)) {
		count++;
	}
	return count;
}

inline void expect_calls(const std::vector<CallCase> &p_cases) {
	for (const CallCase &c : p_cases) {
		expect_call(c);
	}
}

} // namespace builtin_methods_check
