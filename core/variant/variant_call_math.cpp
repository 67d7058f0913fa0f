#include "core/math/basis.h"
#include "core/math/vector2.h"
#include "core/math/vector2i.h"
#include "core/math/vector3.h"
#include "core/math/vector3i.h"
#include "core/math/vector4.h"
#include "core/math/vector4i.h"
#include "core/variant/variant_call_register.h"
#include "core/variant/variant_method_binder.h"

// The methods of the math types, in this order: Vector2, Vector2i, Rect2,
// Rect2i, Vector3, Vector3i, Vector4, Vector4i, Plane, Quaternion, Color.
//
// Operations the math types do not have as members are written here once
// over the component count (the vector types share AXIS_COUNT and coord[]).

namespace math_method_ops {

// Float clamp: the lower bound is tested first and a NaN component stays.
template <typename T>
T clamp(const T &p_v, const T &p_min, const T &p_max) {
	T r;
	for (int i = 0; i < T::AXIS_COUNT; i++) {
		const auto q = p_v.coord[i];
		r.coord[i] = q < p_min.coord[i] ? p_min.coord[i] : (p_max.coord[i] < q ? p_max.coord[i] : q);
	}
	return r;
}

template <typename T, typename S>
T splat(S p_value) {
	T r;
	for (int i = 0; i < T::AXIS_COUNT; i++) {
		r.coord[i] = p_value;
	}
	return r;
}

template <typename T, typename S>
T clamp_scalar(const T &p_v, S p_min, S p_max) {
	return clamp(p_v, splat<T>(p_min), splat<T>(p_max));
}

// Per component: the vector's value when the comparison holds, else the
// number (so equal values and NaN take the number).
template <typename T, typename S>
T min_scalar(const T &p_v, S p_s) {
	return p_v.min(splat<T>(p_s));
}

template <typename T, typename S>
T max_scalar(const T &p_v, S p_s) {
	return p_v.max(splat<T>(p_s));
}

template <typename T>
T inverse(const T &p_v) {
	T r;
	for (int i = 0; i < T::AXIS_COUNT; i++) {
		r.coord[i] = 1.0f / p_v.coord[i];
	}
	return r;
}

// Catmull-Rom cubic: p1 is the value, p2 the end, p0 before, p3 after.
template <typename T>
T cubic_interpolate(const T &p_v, const T &p_b, const T &p_pre, const T &p_post, real_t p_t) {
	T r;
	const real_t t2 = p_t * p_t;
	const real_t t3 = t2 * p_t;
	for (int i = 0; i < T::AXIS_COUNT; i++) {
		const real_t p0 = p_pre.coord[i], p1 = p_v.coord[i], p2 = p_b.coord[i], p3 = p_post.coord[i];
		r.coord[i] = 0.5f * (t3 * (3.0f * p1 - p0 - 3.0f * p2 + p3) + (t2 * (4.0f * p2 - 5.0f * p1 + 2.0f * p0 - p3) + ((p2 - p0) * p_t + 2.0f * p1)));
	}
	return r;
}

template <typename T>
T bezier_interpolate(const T &p_v, const T &p_c1, const T &p_c2, const T &p_end, real_t p_t) {
	const real_t u = 1.0f - p_t;
	T r;
	for (int i = 0; i < T::AXIS_COUNT; i++) {
		r.coord[i] = p_t * p_t * p_t * p_end.coord[i] + (3.0f * p_c2.coord[i] * u * p_t * p_t + (3.0f * p_c1.coord[i] * u * u * p_t + u * u * u * p_v.coord[i]));
	}
	return r;
}

template <typename T>
T bezier_derivative(const T &p_v, const T &p_c1, const T &p_c2, const T &p_end, real_t p_t) {
	const real_t u = 1.0f - p_t;
	T r;
	for (int i = 0; i < T::AXIS_COUNT; i++) {
		r.coord[i] = 3.0f * (p_end.coord[i] - p_c2.coord[i]) * p_t * p_t + (6.0f * (p_c2.coord[i] - p_c1.coord[i]) * u * p_t + 3.0f * (p_c1.coord[i] - p_v.coord[i]) * u * u);
	}
	return r;
}

// Integer vectors: each difference is taken in 64 bits, so it is exact (the
// 32-bit difference of two far-apart components would wrap), and its square
// fits an unsigned 64-bit value. A squared sum beyond the signed 64-bit range
// wraps rather than overflowing; the lengths add the squares as doubles and
// so stay close to the true value even then.
template <typename T>
uint64_t int_square_of_difference(const T &p_v, const T &p_b, int p_axis) {
	const int64_t d = int64_t(p_b.coord[p_axis]) - int64_t(p_v.coord[p_axis]);
	return uint64_t(d) * uint64_t(d);
}

template <typename T>
int64_t int_distance_squared(const T &p_v, const T &p_b) {
	uint64_t sum = 0;
	for (int i = 0; i < T::AXIS_COUNT; i++) {
		sum += int_square_of_difference(p_v, p_b, i);
	}
	return int64_t(sum);
}

template <typename T>
double int_distance(const T &p_v, const T &p_b) {
	uint64_t sum = 0;
	double wide_sum = 0.0;
	bool wrapped = false;
	for (int i = 0; i < T::AXIS_COUNT; i++) {
		const uint64_t square = int_square_of_difference(p_v, p_b, i);
		wrapped = wrapped || sum > UINT64_MAX - square;
		sum += square;
		wide_sum += double(square);
	}
	return Math::sqrt(wrapped ? wide_sum : double(sum));
}

template <typename T>
int64_t int_length_squared(const T &p_v) {
	return int_distance_squared(T(), p_v);
}

template <typename T>
double int_length(const T &p_v) {
	return int_distance(T(), p_v);
}

// Index of the smallest component, later axes winning ties.
template <typename T>
int64_t min_axis_scan(const T &p_v) {
	int index = 0;
	for (int i = 1; i < T::AXIS_COUNT; i++) {
		if (p_v.coord[i] <= p_v.coord[index]) {
			index = i;
		}
	}
	return index;
}

// Index of the largest component, earlier axes winning ties.
template <typename T>
int64_t max_axis_scan(const T &p_v) {
	int index = 0;
	for (int i = 1; i < T::AXIS_COUNT; i++) {
		if (p_v.coord[i] > p_v.coord[index]) {
			index = i;
		}
	}
	return index;
}

} // namespace math_method_ops

// Vector2 operations that are not members.

Vector2 vector2_inverse(const Vector2 &p_self) { return math_method_ops::inverse(p_self); }
Vector2 vector2_clamp(const Vector2 &p_self, const Vector2 &p_min, const Vector2 &p_max) { return math_method_ops::clamp(p_self, p_min, p_max); }
Vector2 vector2_clampf(const Vector2 &p_self, real_t p_min, real_t p_max) { return math_method_ops::clamp_scalar(p_self, p_min, p_max); }
Vector2 vector2_minf(const Vector2 &p_self, real_t p_s) { return math_method_ops::min_scalar(p_self, p_s); }
Vector2 vector2_maxf(const Vector2 &p_self, real_t p_s) { return math_method_ops::max_scalar(p_self, p_s); }
Vector2 vector2_cubic_interpolate(const Vector2 &p_self, const Vector2 &p_b, const Vector2 &p_pre, const Vector2 &p_post, real_t p_weight) { return math_method_ops::cubic_interpolate(p_self, p_b, p_pre, p_post, p_weight); }
Vector2 vector2_bezier_interpolate(const Vector2 &p_self, const Vector2 &p_c1, const Vector2 &p_c2, const Vector2 &p_end, real_t p_t) { return math_method_ops::bezier_interpolate(p_self, p_c1, p_c2, p_end, p_t); }
Vector2 vector2_bezier_derivative(const Vector2 &p_self, const Vector2 &p_c1, const Vector2 &p_c2, const Vector2 &p_end, real_t p_t) { return math_method_ops::bezier_derivative(p_self, p_c1, p_c2, p_end, p_t); }
int64_t vector2_max_axis_index(const Vector2 &p_self) { return p_self.y > p_self.x ? 1 : 0; }
int64_t vector2_min_axis_index(const Vector2 &p_self) { return p_self.y > p_self.x ? 0 : 1; }
Vector2 vector2_orthogonal(const Vector2 &p_self) { return Vector2(p_self.y, -p_self.x); }
real_t vector2_aspect(const Vector2 &p_self) { return p_self.x / p_self.y; }
Vector2 vector2_from_angle(real_t p_angle) { return Vector2(Math::cos(p_angle), Math::sin(p_angle)); }

// Rotates the direction by the weighted angle and interpolates the length;
// a zero vector at either end falls back to linear interpolation.
Vector2 vector2_slerp(const Vector2 &p_self, const Vector2 &p_to, real_t p_weight) {
	const real_t start_length_sq = p_self.length_squared();
	const real_t end_length_sq = p_to.length_squared();
	if (unlikely(start_length_sq == 0.0f || end_length_sq == 0.0f)) {
		return p_self.lerp(p_to, p_weight);
	}
	const real_t start_length = Math::sqrt(start_length_sq);
	const real_t result_length = start_length + (Math::sqrt(end_length_sq) - start_length) * p_weight;
	const real_t angle = p_self.angle_to(p_to);
	return p_self.rotated(angle * p_weight) * (result_length / start_length);
}

real_t vector2i_aspect(const Vector2i &p_self) { return real_t(p_self.x) / real_t(p_self.y); }
int64_t vector2i_max_axis_index(const Vector2i &p_self) { return p_self.x < p_self.y ? 1 : 0; }
int64_t vector2i_min_axis_index(const Vector2i &p_self) { return p_self.x < p_self.y ? 0 : 1; }
double vector2i_distance_to(const Vector2i &p_self, const Vector2i &p_to) { return math_method_ops::int_distance(p_self, p_to); }
int64_t vector2i_distance_squared_to(const Vector2i &p_self, const Vector2i &p_to) { return math_method_ops::int_distance_squared(p_self, p_to); }
double vector2i_length(const Vector2i &p_self) { return math_method_ops::int_length(p_self); }
int64_t vector2i_length_squared(const Vector2i &p_self) { return math_method_ops::int_length_squared(p_self); }
Vector2i vector2i_clamp(const Vector2i &p_self, const Vector2i &p_min, const Vector2i &p_max) { return math_method_ops::clamp(p_self, p_min, p_max); }
Vector2i vector2i_clampi(const Vector2i &p_self, int32_t p_min, int32_t p_max) { return math_method_ops::clamp_scalar(p_self, p_min, p_max); }
Vector2i vector2i_mini(const Vector2i &p_self, int32_t p_s) { return math_method_ops::min_scalar(p_self, p_s); }
Vector2i vector2i_maxi(const Vector2i &p_self, int32_t p_s) { return math_method_ops::max_scalar(p_self, p_s); }

// Vector3 operations that are not members.

int64_t vector3_min_axis_index(const Vector3 &p_self) { return p_self.min_axis_index(); }
int64_t vector3_max_axis_index(const Vector3 &p_self) { return p_self.max_axis_index(); }
real_t vector3_angle_to(const Vector3 &p_self, const Vector3 &p_to) { return Math::atan2(p_self.cross(p_to).length(), p_self.dot(p_to)); }

// Negative when the turn from this vector to p_to runs clockwise about p_axis.
real_t vector3_signed_angle_to(const Vector3 &p_self, const Vector3 &p_to, const Vector3 &p_axis) {
	const Vector3 n = p_self.cross(p_to);
	const real_t angle = Math::atan2(n.length(), p_self.dot(p_to));
	return n.dot(p_axis) < 0.0f ? -angle : angle;
}

Vector3 vector3_inverse(const Vector3 &p_self) { return math_method_ops::inverse(p_self); }
Vector3 vector3_clamp(const Vector3 &p_self, const Vector3 &p_min, const Vector3 &p_max) { return math_method_ops::clamp(p_self, p_min, p_max); }
Vector3 vector3_clampf(const Vector3 &p_self, real_t p_min, real_t p_max) { return math_method_ops::clamp_scalar(p_self, p_min, p_max); }

// Rotates about the normalised cross product by the weighted angle and
// interpolates the length; zero or parallel vectors interpolate linearly.
Vector3 vector3_slerp(const Vector3 &p_self, const Vector3 &p_to, real_t p_weight) {
	const real_t start_length_sq = p_self.length_squared();
	const real_t end_length_sq = p_to.length_squared();
	if (unlikely(start_length_sq == 0.0f || end_length_sq == 0.0f)) {
		return p_self.lerp(p_to, p_weight);
	}
	Vector3 axis = p_self.cross(p_to);
	const real_t axis_length_sq = axis.length_squared();
	if (unlikely(axis_length_sq == 0.0f)) {
		return p_self.lerp(p_to, p_weight);
	}
	axis /= Math::sqrt(axis_length_sq);
	const real_t start_length = Math::sqrt(start_length_sq);
	const real_t result_length = start_length + (Math::sqrt(end_length_sq) - start_length) * p_weight;
	const real_t angle = Math::atan2(Math::sqrt(axis_length_sq), p_self.dot(p_to));
	return p_self.rotated(axis, angle * p_weight) * (result_length / start_length);
}

Vector3 vector3_cubic_interpolate(const Vector3 &p_self, const Vector3 &p_b, const Vector3 &p_pre, const Vector3 &p_post, real_t p_weight) { return math_method_ops::cubic_interpolate(p_self, p_b, p_pre, p_post, p_weight); }
Vector3 vector3_bezier_interpolate(const Vector3 &p_self, const Vector3 &p_c1, const Vector3 &p_c2, const Vector3 &p_end, real_t p_t) { return math_method_ops::bezier_interpolate(p_self, p_c1, p_c2, p_end, p_t); }
Vector3 vector3_bezier_derivative(const Vector3 &p_self, const Vector3 &p_c1, const Vector3 &p_c2, const Vector3 &p_end, real_t p_t) { return math_method_ops::bezier_derivative(p_self, p_c1, p_c2, p_end, p_t); }
// Row i is p_with scaled by component i.
Basis vector3_outer(const Vector3 &p_self, const Vector3 &p_with) { return Basis(p_with * p_self.x, p_with * p_self.y, p_with * p_self.z); }
Vector3 vector3_minf(const Vector3 &p_self, real_t p_s) { return math_method_ops::min_scalar(p_self, p_s); }
Vector3 vector3_maxf(const Vector3 &p_self, real_t p_s) { return math_method_ops::max_scalar(p_self, p_s); }

// Same axis rule as Vector3: z wins ties for the minimum, x for the maximum.
int64_t vector3i_min_axis_index(const Vector3i &p_self) { return p_self.x < p_self.y ? (p_self.x < p_self.z ? 0 : 2) : (p_self.y < p_self.z ? 1 : 2); }
int64_t vector3i_max_axis_index(const Vector3i &p_self) { return p_self.x < p_self.y ? (p_self.y < p_self.z ? 2 : 1) : (p_self.x < p_self.z ? 2 : 0); }
double vector3i_distance_to(const Vector3i &p_self, const Vector3i &p_to) { return math_method_ops::int_distance(p_self, p_to); }
int64_t vector3i_distance_squared_to(const Vector3i &p_self, const Vector3i &p_to) { return math_method_ops::int_distance_squared(p_self, p_to); }
double vector3i_length(const Vector3i &p_self) { return math_method_ops::int_length(p_self); }
int64_t vector3i_length_squared(const Vector3i &p_self) { return math_method_ops::int_length_squared(p_self); }
Vector3i vector3i_clamp(const Vector3i &p_self, const Vector3i &p_min, const Vector3i &p_max) { return math_method_ops::clamp(p_self, p_min, p_max); }
Vector3i vector3i_clampi(const Vector3i &p_self, int32_t p_min, int32_t p_max) { return math_method_ops::clamp_scalar(p_self, p_min, p_max); }
Vector3i vector3i_mini(const Vector3i &p_self, int32_t p_s) { return math_method_ops::min_scalar(p_self, p_s); }
Vector3i vector3i_maxi(const Vector3i &p_self, int32_t p_s) { return math_method_ops::max_scalar(p_self, p_s); }

// Vector4 operations that are not members.

int64_t vector4_min_axis_index(const Vector4 &p_self) { return math_method_ops::min_axis_scan(p_self); }
int64_t vector4_max_axis_index(const Vector4 &p_self) { return math_method_ops::max_axis_scan(p_self); }
Vector4 vector4_cubic_interpolate(const Vector4 &p_self, const Vector4 &p_b, const Vector4 &p_pre, const Vector4 &p_post, real_t p_weight) { return math_method_ops::cubic_interpolate(p_self, p_b, p_pre, p_post, p_weight); }
Vector4 vector4_clamp(const Vector4 &p_self, const Vector4 &p_min, const Vector4 &p_max) { return math_method_ops::clamp(p_self, p_min, p_max); }
Vector4 vector4_clampf(const Vector4 &p_self, real_t p_min, real_t p_max) { return math_method_ops::clamp_scalar(p_self, p_min, p_max); }
Vector4 vector4_inverse(const Vector4 &p_self) { return math_method_ops::inverse(p_self); }
Vector4 vector4_minf(const Vector4 &p_self, real_t p_s) { return math_method_ops::min_scalar(p_self, p_s); }
Vector4 vector4_maxf(const Vector4 &p_self, real_t p_s) { return math_method_ops::max_scalar(p_self, p_s); }

int64_t vector4i_min_axis_index(const Vector4i &p_self) { return math_method_ops::min_axis_scan(p_self); }
int64_t vector4i_max_axis_index(const Vector4i &p_self) { return math_method_ops::max_axis_scan(p_self); }
double vector4i_length(const Vector4i &p_self) { return math_method_ops::int_length(p_self); }
int64_t vector4i_length_squared(const Vector4i &p_self) { return math_method_ops::int_length_squared(p_self); }
Vector4i vector4i_clamp(const Vector4i &p_self, const Vector4i &p_min, const Vector4i &p_max) { return math_method_ops::clamp(p_self, p_min, p_max); }
Vector4i vector4i_clampi(const Vector4i &p_self, int32_t p_min, int32_t p_max) { return math_method_ops::clamp_scalar(p_self, p_min, p_max); }
Vector4i vector4i_mini(const Vector4i &p_self, int32_t p_s) { return math_method_ops::min_scalar(p_self, p_s); }
Vector4i vector4i_maxi(const Vector4i &p_self, int32_t p_s) { return math_method_ops::max_scalar(p_self, p_s); }
double vector4i_distance_to(const Vector4i &p_self, const Vector4i &p_to) { return math_method_ops::int_distance(p_self, p_to); }
int64_t vector4i_distance_squared_to(const Vector4i &p_self, const Vector4i &p_to) { return math_method_ops::int_distance_squared(p_self, p_to); }

void Variant::register_builtin_methods_math() {
	// Vector2.
	bind_builtin_method<&Vector2::angle>("angle");
	bind_builtin_method<&Vector2::angle_to>("angle_to");
	bind_builtin_method<&Vector2::angle_to_point>("angle_to_point");
	bind_builtin_method<&Vector2::direction_to>("direction_to");
	bind_builtin_method<&Vector2::distance_to>("distance_to");
	bind_builtin_method<&Vector2::distance_squared_to>("distance_squared_to");
	bind_builtin_method<&Vector2::length>("length");
	bind_builtin_method<&Vector2::length_squared>("length_squared");
	bind_builtin_method<&Vector2::limit_length>("limit_length", { 1.0 });
	bind_builtin_method<&Vector2::normalized>("normalized");
	bind_builtin_method<&Vector2::is_normalized>("is_normalized");
	bind_builtin_method<&Vector2::is_equal_approx>("is_equal_approx");
	bind_builtin_method<&Vector2::is_zero_approx>("is_zero_approx");
	bind_builtin_method<&Vector2::is_finite>("is_finite");
	bind_builtin_method<&vector2_inverse>("inverse");
	bind_builtin_method<&Vector2::posmod>("posmod");
	bind_builtin_method<&Vector2::posmodv>("posmodv");
	bind_builtin_method<&Vector2::project>("project");
	bind_builtin_method<&Vector2::lerp>("lerp");
	bind_builtin_method<&vector2_slerp>("slerp");
	bind_builtin_method<&vector2_cubic_interpolate>("cubic_interpolate");
	bind_builtin_method<&Vector2::cubic_interpolate_in_time>("cubic_interpolate_in_time");
	bind_builtin_method<&vector2_bezier_interpolate>("bezier_interpolate");
	bind_builtin_method<&vector2_bezier_derivative>("bezier_derivative");
	bind_builtin_method<&vector2_max_axis_index>("max_axis_index");
	bind_builtin_method<&vector2_min_axis_index>("min_axis_index");
	bind_builtin_method<&Vector2::move_toward>("move_toward");
	bind_builtin_method<&Vector2::rotated>("rotated");
	bind_builtin_method<&vector2_orthogonal>("orthogonal");
	bind_builtin_method<&Vector2::floor>("floor");
	bind_builtin_method<&Vector2::ceil>("ceil");
	bind_builtin_method<&Vector2::round>("round");
	bind_builtin_method<&vector2_aspect>("aspect");
	bind_builtin_method<&Vector2::dot>("dot");
	bind_builtin_method<&Vector2::slide>("slide");
	bind_builtin_method<&Vector2::bounce>("bounce");
	bind_builtin_method<&Vector2::reflect>("reflect");
	bind_builtin_method<&Vector2::cross>("cross");
	bind_builtin_method<&Vector2::abs>("abs");
	bind_builtin_method<&Vector2::sign>("sign");
	bind_builtin_method<&vector2_clamp>("clamp");
	bind_builtin_method<&vector2_clampf>("clampf");
	bind_builtin_method<&Vector2::snapped>("snapped");
	bind_builtin_method<&Vector2::snappedf>("snappedf");
	bind_builtin_method<&Vector2::min>("min");
	bind_builtin_method<&vector2_minf>("minf");
	bind_builtin_method<&Vector2::max>("max");
	bind_builtin_method<&vector2_maxf>("maxf");
	bind_builtin_static_method<&vector2_from_angle, Vector2>("from_angle");

	// Vector2i.
	bind_builtin_method<&vector2i_aspect>("aspect");
	bind_builtin_method<&vector2i_max_axis_index>("max_axis_index");
	bind_builtin_method<&vector2i_min_axis_index>("min_axis_index");
	bind_builtin_method<&vector2i_distance_to>("distance_to");
	bind_builtin_method<&vector2i_distance_squared_to>("distance_squared_to");
	bind_builtin_method<&vector2i_length>("length");
	bind_builtin_method<&vector2i_length_squared>("length_squared");
	bind_builtin_method<&Vector2i::sign>("sign");
	bind_builtin_method<&Vector2i::abs>("abs");
	bind_builtin_method<&vector2i_clamp>("clamp");
	bind_builtin_method<&vector2i_clampi>("clampi");
	bind_builtin_method<&Vector2i::snapped>("snapped");
	bind_builtin_method<&Vector2i::snappedi>("snappedi");
	bind_builtin_method<&Vector2i::min>("min");
	bind_builtin_method<&vector2i_mini>("mini");
	bind_builtin_method<&Vector2i::max>("max");
	bind_builtin_method<&vector2i_maxi>("maxi");

	// Vector3.
	bind_builtin_method<&vector3_min_axis_index>("min_axis_index");
	bind_builtin_method<&vector3_max_axis_index>("max_axis_index");
	bind_builtin_method<&vector3_angle_to>("angle_to");
	bind_builtin_method<&vector3_signed_angle_to>("signed_angle_to");
	bind_builtin_method<&Vector3::direction_to>("direction_to");
	bind_builtin_method<&Vector3::distance_to>("distance_to");
	bind_builtin_method<&Vector3::distance_squared_to>("distance_squared_to");
	bind_builtin_method<&Vector3::length>("length");
	bind_builtin_method<&Vector3::length_squared>("length_squared");
	bind_builtin_method<&Vector3::limit_length>("limit_length", { 1.0 });
	bind_builtin_method<&Vector3::normalized>("normalized");
	bind_builtin_method<&Vector3::is_normalized>("is_normalized");
	bind_builtin_method<&Vector3::is_equal_approx>("is_equal_approx");
	bind_builtin_method<&Vector3::is_zero_approx>("is_zero_approx");
	bind_builtin_method<&Vector3::is_finite>("is_finite");
	bind_builtin_method<&vector3_inverse>("inverse");
	bind_builtin_method<&vector3_clamp>("clamp");
	bind_builtin_method<&vector3_clampf>("clampf");
	bind_builtin_method<&Vector3::snapped>("snapped");
	bind_builtin_method<&Vector3::snappedf>("snappedf");
	bind_builtin_method<&Vector3::rotated>("rotated");
	bind_builtin_method<&Vector3::lerp>("lerp");
	bind_builtin_method<&vector3_slerp>("slerp");
	bind_builtin_method<&vector3_cubic_interpolate>("cubic_interpolate");
	bind_builtin_method<&Vector3::cubic_interpolate_in_time>("cubic_interpolate_in_time");
	bind_builtin_method<&vector3_bezier_interpolate>("bezier_interpolate");
	bind_builtin_method<&vector3_bezier_derivative>("bezier_derivative");
	bind_builtin_method<&Vector3::move_toward>("move_toward");
	bind_builtin_method<&Vector3::dot>("dot");
	bind_builtin_method<&Vector3::cross>("cross");
	bind_builtin_method<&vector3_outer>("outer");
	bind_builtin_method<&Vector3::abs>("abs");
	bind_builtin_method<&Vector3::floor>("floor");
	bind_builtin_method<&Vector3::ceil>("ceil");
	bind_builtin_method<&Vector3::round>("round");
	bind_builtin_method<&Vector3::posmod>("posmod");
	bind_builtin_method<&Vector3::posmodv>("posmodv");
	bind_builtin_method<&Vector3::project>("project");
	bind_builtin_method<&Vector3::slide>("slide");
	bind_builtin_method<&Vector3::bounce>("bounce");
	bind_builtin_method<&Vector3::reflect>("reflect");
	bind_builtin_method<&Vector3::sign>("sign");
	bind_builtin_method<&Vector3::octahedron_encode>("octahedron_encode");
	bind_builtin_method<&Vector3::min>("min");
	bind_builtin_method<&vector3_minf>("minf");
	bind_builtin_method<&Vector3::max>("max");
	bind_builtin_method<&vector3_maxf>("maxf");
	bind_builtin_static_method<&Vector3::octahedron_decode, Vector3>("octahedron_decode");

	// Vector3i.
	bind_builtin_method<&vector3i_min_axis_index>("min_axis_index");
	bind_builtin_method<&vector3i_max_axis_index>("max_axis_index");
	bind_builtin_method<&vector3i_distance_to>("distance_to");
	bind_builtin_method<&vector3i_distance_squared_to>("distance_squared_to");
	bind_builtin_method<&vector3i_length>("length");
	bind_builtin_method<&vector3i_length_squared>("length_squared");
	bind_builtin_method<&Vector3i::sign>("sign");
	bind_builtin_method<&Vector3i::abs>("abs");
	bind_builtin_method<&vector3i_clamp>("clamp");
	bind_builtin_method<&vector3i_clampi>("clampi");
	bind_builtin_method<&Vector3i::snapped>("snapped");
	bind_builtin_method<&Vector3i::snappedi>("snappedi");
	bind_builtin_method<&Vector3i::min>("min");
	bind_builtin_method<&vector3i_mini>("mini");
	bind_builtin_method<&Vector3i::max>("max");
	bind_builtin_method<&vector3i_maxi>("maxi");

	// Vector4.
	bind_builtin_method<&vector4_min_axis_index>("min_axis_index");
	bind_builtin_method<&vector4_max_axis_index>("max_axis_index");
	bind_builtin_method<&Vector4::length>("length");
	bind_builtin_method<&Vector4::length_squared>("length_squared");
	bind_builtin_method<&Vector4::abs>("abs");
	bind_builtin_method<&Vector4::sign>("sign");
	bind_builtin_method<&Vector4::floor>("floor");
	bind_builtin_method<&Vector4::ceil>("ceil");
	bind_builtin_method<&Vector4::round>("round");
	bind_builtin_method<&Vector4::lerp>("lerp");
	bind_builtin_method<&vector4_cubic_interpolate>("cubic_interpolate");
	bind_builtin_method<&Vector4::cubic_interpolate_in_time>("cubic_interpolate_in_time");
	bind_builtin_method<&Vector4::posmod>("posmod");
	bind_builtin_method<&Vector4::posmodv>("posmodv");
	bind_builtin_method<&Vector4::snapped>("snapped");
	bind_builtin_method<&Vector4::snappedf>("snappedf");
	bind_builtin_method<&vector4_clamp>("clamp");
	bind_builtin_method<&vector4_clampf>("clampf");
	bind_builtin_method<&Vector4::normalized>("normalized");
	bind_builtin_method<&Vector4::is_normalized>("is_normalized");
	bind_builtin_method<&Vector4::direction_to>("direction_to");
	bind_builtin_method<&Vector4::distance_to>("distance_to");
	bind_builtin_method<&Vector4::distance_squared_to>("distance_squared_to");
	bind_builtin_method<&Vector4::dot>("dot");
	bind_builtin_method<&vector4_inverse>("inverse");
	bind_builtin_method<&Vector4::is_equal_approx>("is_equal_approx");
	bind_builtin_method<&Vector4::is_zero_approx>("is_zero_approx");
	bind_builtin_method<&Vector4::is_finite>("is_finite");
	bind_builtin_method<&Vector4::min>("min");
	bind_builtin_method<&vector4_minf>("minf");
	bind_builtin_method<&Vector4::max>("max");
	bind_builtin_method<&vector4_maxf>("maxf");

	// Vector4i.
	bind_builtin_method<&vector4i_min_axis_index>("min_axis_index");
	bind_builtin_method<&vector4i_max_axis_index>("max_axis_index");
	bind_builtin_method<&vector4i_length>("length");
	bind_builtin_method<&vector4i_length_squared>("length_squared");
	bind_builtin_method<&Vector4i::sign>("sign");
	bind_builtin_method<&Vector4i::abs>("abs");
	bind_builtin_method<&vector4i_clamp>("clamp");
	bind_builtin_method<&vector4i_clampi>("clampi");
	bind_builtin_method<&Vector4i::snapped>("snapped");
	bind_builtin_method<&Vector4i::snappedi>("snappedi");
	bind_builtin_method<&Vector4i::min>("min");
	bind_builtin_method<&vector4i_mini>("mini");
	bind_builtin_method<&Vector4i::max>("max");
	bind_builtin_method<&vector4i_maxi>("maxi");
	bind_builtin_method<&vector4i_distance_to>("distance_to");
	bind_builtin_method<&vector4i_distance_squared_to>("distance_squared_to");

	register_builtin_methods_rect2();
	register_builtin_methods_plane_quaternion();
	register_builtin_methods_color();
}
