#pragma once

// Shared by the tests of the Transform2D, Basis, Transform3D and Projection
// built-in methods: a call runner that checks the call, validated and pointer
// entries against each other.

#include "core/math/aabb.h"
#include "core/math/plane.h"
#include "core/math/projection.h"
#include "core/math/rect2.h"
#include "core/math/transform_2d.h"
#include "core/math/transform_3d.h"
#include "core/variant/variant_call.h"
#include "core/variant/variant_internal.h"
#include "support/builtin_method_dump.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace builtin_xform_test {

using builtin_method_dump::text_of;
using builtin_method_dump::type_name_of;

// The float components of a math value, in storage order.
inline std::vector<double> components_of(const Variant &p_value) {
	std::vector<double> out;
	auto add = [&](const real_t *p_floats, int p_count) {
		for (int i = 0; i < p_count; i++) {
			out.push_back(p_floats[i]);
		}
	};
	switch (p_value.get_type()) {
		case Variant::FLOAT:
			out.push_back(double(p_value));
			break;
		case Variant::VECTOR2: {
			const Vector2 v = p_value;
			add(&v.x, 2);
		} break;
		case Variant::VECTOR3: {
			const Vector3 v = p_value;
			add(&v.x, 3);
		} break;
		case Variant::PLANE: {
			const Plane p = p_value;
			add(&p.normal.x, 3);
			out.push_back(p.d);
		} break;
		case Variant::QUATERNION: {
			const Quaternion q = p_value;
			out.insert(out.end(), { q.x, q.y, q.z, q.w });
		} break;
		case Variant::TRANSFORM2D: {
			const Transform2D t = p_value;
			add(&t.columns[0].x, 6);
		} break;
		case Variant::BASIS: {
			const Basis b = p_value;
			add(&b.rows[0].x, 9);
		} break;
		case Variant::TRANSFORM3D: {
			const Transform3D t = p_value;
			add(&t.basis.rows[0].x, 9);
			add(&t.origin.x, 3);
		} break;
		case Variant::PROJECTION: {
			const Projection p = p_value;
			add(&p.columns[0].x, 16);
		} break;
		default:
			ADD_FAILURE() << "no components for " << type_name_of(p_value.get_type());
	}
	return out;
}

// A call by name and its expected result. A static method is called on
// the type of `base` without its value. `tolerance` 0 means exact (NaN
// equal to NaN); otherwise every float component within it.
struct XformCallCase {
	Variant base;
	const char *method;
	std::vector<Variant> args;
	Variant expected;
	double tolerance = 0.0;
};

// Calls through the call entry (callp, or call_static for a static
// method). When every parameter is given with exactly its declared type,
// also runs the validated and the pointer entries and expects the same
// result from both. The base must come back unchanged.
inline Variant call_through_entries(const Variant &p_base, const char *p_method, const std::vector<Variant> &p_args) {
	const Variant::Type type = p_base.get_type();
	const BuiltinMethodInfo *info = builtin_method_tables()->builtin_method_info[type].getptr(StringName(p_method));
	if (info == nullptr) {
		ADD_FAILURE() << "no method " << p_method;
		return Variant();
	}
	std::vector<const Variant *> argptrs;
	for (const Variant &arg : p_args) {
		argptrs.push_back(&arg);
	}
	Variant ret;
	Callable::CallError error;
	Variant base = p_base;
	if (info->is_static) {
		Variant::call_static(type, StringName(p_method), argptrs.data(), int(argptrs.size()), ret, error);
	} else {
		base.callp(StringName(p_method), argptrs.data(), int(argptrs.size()), ret, error);
	}
	EXPECT_EQ(error.error, Callable::CallError::CALL_OK);
	EXPECT_TRUE(base.deep_equal(p_base)) << p_method << " changed its base";

	bool exact_args = int(p_args.size()) == info->argument_count;
	for (int i = 0; exact_args && i < info->argument_count; i++) {
		exact_args = p_args[i].get_type() == info->get_argument_type(i);
	}
	if (!exact_args) {
		return ret;
	}
	std::vector<const void *> raw_args;
	for (const Variant &arg : p_args) {
		raw_args.push_back(VariantInternal::get_opaque_pointer(&arg));
	}
	Variant validated_base = p_base;
	Variant validated_ret;
	VariantInternal::initialize(&validated_ret, info->return_type);
	info->validated_call(info->is_static ? nullptr : &validated_base, argptrs.data(), int(argptrs.size()), &validated_ret);
	EXPECT_TRUE(validated_ret.deep_equal(ret)) << "validated " << p_method << ": " << text_of(validated_ret) << " vs " << text_of(ret);

	Variant ptr_base = p_base;
	Variant ptr_ret;
	VariantInternal::initialize(&ptr_ret, info->return_type);
	info->ptrcall(info->is_static ? nullptr : VariantInternal::get_opaque_pointer(&ptr_base), raw_args.data(), VariantInternal::get_opaque_pointer(&ptr_ret), int(raw_args.size()));
	EXPECT_TRUE(ptr_ret.deep_equal(ret)) << "pointer " << p_method << ": " << text_of(ptr_ret) << " vs " << text_of(ret);
	EXPECT_TRUE(validated_base.deep_equal(p_base) && ptr_base.deep_equal(p_base)) << p_method << " changed its base";
	return ret;
}

inline void expect_call(const XformCallCase &p_case) {
	SCOPED_TRACE(type_name_of(p_case.base.get_type()) + "." + p_case.method);
	const Variant result = call_through_entries(p_case.base, p_case.method, p_case.args);
	ASSERT_EQ(result.get_type(), p_case.expected.get_type()) << text_of(result);
	if (p_case.tolerance == 0.0 || p_case.expected.get_type() == Variant::BOOL || p_case.expected.get_type() == Variant::INT) {
		EXPECT_TRUE(result.deep_equal(p_case.expected)) << text_of(result) << " expected " << text_of(p_case.expected);
		return;
	}
	const std::vector<double> got = components_of(result);
	const std::vector<double> want = components_of(p_case.expected);
	ASSERT_EQ(got.size(), want.size());
	for (size_t i = 0; i < got.size(); i++) {
		EXPECT_NEAR(got[i], want[i], p_case.tolerance) << "component " << i << " of " << text_of(result);
	}
}

// The first line of an error report, and the function the "at:" line names.
inline std::string first_line(const std::string &p_text) {
	return p_text.substr(0, p_text.find('\n'));
}

} // namespace builtin_xform_test
