// Multiplication of the operator tables: products of numbers, scaling by a
// number, component-wise products, and transforms, bases, projections and
// quaternions applied to values or composed.
//
// All math-type arithmetic is in 32-bit float. Sums are evaluated in the
// order written (innermost parentheses first), so results are reproducible
// bit for bit.

#include "core/variant/variant_op.h"

#include <cmath>

namespace variant_op_multiply {

// Every component of a float compound value times a number converted once
// to a 32-bit float.
template <typename T, typename N>
_FORCE_INLINE_ T scale(const T &p_value, N p_number) {
	const float s = op_to_float32(p_number);
	return op_map(p_value, [s](float p_x) { return p_x * s; });
}

// Integer vector times an int: each component times the int's low 32 bits,
// keeping the low 32 bits of the product.
template <typename T>
_FORCE_INLINE_ T scale_int(const T &p_value, int64_t p_number) {
	const int32_t s = (int32_t)p_number;
	return op_map(p_value, [s](int32_t p_x) { return op_wrap_mul(p_x, s); });
}

// Integer vector times a float: the float vector of the same size.
template <typename T>
_FORCE_INLINE_ typename OpFloatVectorOf<T>::Type scale_float(const T &p_value, double p_number) {
	const float s = (float)p_number;
	return op_to_float_vector(p_value, [s](float p_x) { return p_x * s; });
}

// Expands a rectangle or box to hold a point, per component.
template <typename V, typename B>
_FORCE_INLINE_ void expand_to(B &r_box, const V &p_point) {
	V begin = r_box.position;
	V end = r_box.size + r_box.position;
	float *b = OpComponents<V>::get(begin);
	float *e = OpComponents<V>::get(end);
	const float *q = OpComponents<V>::get(p_point);
	for (int i = 0; i < OpComponents<V>::count; i++) {
		b[i] = q[i] < b[i] ? q[i] : b[i];
		e[i] = e[i] < q[i] ? q[i] : e[i];
	}
	r_box.position = begin;
	r_box.size = end - begin;
}

// Two dimensions.
_FORCE_INLINE_ Vector2 xform(const Transform2D &p_t, const Vector2 &p_v) {
	const Vector2 &x = p_t.columns[0];
	const Vector2 &y = p_t.columns[1];
	const Vector2 &o = p_t.columns[2];
	return Vector2((x.x * p_v.x + y.x * p_v.y) + o.x, (x.y * p_v.x + y.y * p_v.y) + o.y);
}
_FORCE_INLINE_ Vector2 xform_inv(const Transform2D &p_t, const Vector2 &p_v) {
	const Vector2 &x = p_t.columns[0];
	const Vector2 &y = p_t.columns[1];
	const Vector2 v = p_v - p_t.columns[2];
	return Vector2(x.x * v.x + x.y * v.y, y.x * v.x + y.y * v.y);
}
_FORCE_INLINE_ Vector2 basis_xform(const Transform2D &p_t, const Vector2 &p_v) {
	const Vector2 &x = p_t.columns[0];
	const Vector2 &y = p_t.columns[1];
	return Vector2(x.x * p_v.x + y.x * p_v.y, x.y * p_v.x + y.y * p_v.y);
}

// Three dimensions.
_FORCE_INLINE_ Vector3 xform(const Basis &p_b, const Vector3 &p_v) {
	const Vector3 *m = p_b.rows;
	return Vector3((m[0].x * p_v.x + m[0].y * p_v.y) + m[0].z * p_v.z,
			(m[1].x * p_v.x + m[1].y * p_v.y) + m[1].z * p_v.z,
			(m[2].x * p_v.x + m[2].y * p_v.y) + m[2].z * p_v.z);
}
_FORCE_INLINE_ Vector3 xform_inv(const Basis &p_b, const Vector3 &p_v) {
	const Vector3 *m = p_b.rows;
	return Vector3((m[0].x * p_v.x + m[1].x * p_v.y) + m[2].x * p_v.z,
			(m[0].y * p_v.x + m[1].y * p_v.y) + m[2].y * p_v.z,
			(m[0].z * p_v.x + m[1].z * p_v.y) + m[2].z * p_v.z);
}
Basis multiply(const Basis &p_a, const Basis &p_b) {
	Basis r;
	for (int i = 0; i < 3; i++) {
		const float *a = OpComponents<Vector3>::get(p_a.rows[i]);
		float *w = OpComponents<Vector3>::get(r.rows[i]);
		for (int j = 0; j < 3; j++) {
			w[j] = (a[0] * OpComponents<Vector3>::get(p_b.rows[0])[j] + a[1] * OpComponents<Vector3>::get(p_b.rows[1])[j]) + a[2] * OpComponents<Vector3>::get(p_b.rows[2])[j];
		}
	}
	return r;
}
_FORCE_INLINE_ Vector3 xform(const Transform3D &p_t, const Vector3 &p_v) {
	return xform(p_t.basis, p_v) + p_t.origin;
}
_FORCE_INLINE_ Vector3 xform_inv(const Transform3D &p_t, const Vector3 &p_v) {
	return xform_inv(p_t.basis, p_v - p_t.origin);
}
_FORCE_INLINE_ Vector3 cross(const Vector3 &p_a, const Vector3 &p_b) {
	return Vector3(p_a.y * p_b.z - p_a.z * p_b.y, p_a.z * p_b.x - p_a.x * p_b.z, p_a.x * p_b.y - p_a.y * p_b.x);
}

// A plane normal made unit length; infinite, NaN or zero-length normals
// become (0, 0, 0).
Vector3 plane_normal(const Vector3 &p_n) {
	if (!std::isfinite(p_n.x) || !std::isfinite(p_n.y) || !std::isfinite(p_n.z)) {
		return Vector3();
	}
	const float l = (p_n.x * p_n.x + p_n.y * p_n.y) + p_n.z * p_n.z;
	if (l == 0) {
		return Vector3();
	}
	const float length = std::sqrt(l);
	return Vector3(p_n.x / length, p_n.y / length, p_n.z / length);
}
_FORCE_INLINE_ Plane make_plane(const Vector3 &p_normal, const Vector3 &p_point) {
	const Vector3 n = plane_normal(p_normal);
	Plane result;
	result.normal = n;
	result.d = (n.x * p_point.x + n.y * p_point.y) + n.z * p_point.z;
	return result;
}

// Inverse of a basis by cofactors; no test for a zero determinant.
Basis invert(const Basis &p_b) {
	const Vector3 *m = p_b.rows;
	const float c0 = m[1].y * m[2].z - m[2].y * m[1].z;
	const float c1 = m[1].z * m[2].x - m[1].x * m[2].z;
	const float c2 = m[1].x * m[2].y - m[1].y * m[2].x;
	const float det = (m[0].z * c2) + ((m[0].y * c1) + (m[0].x * c0));
	const float s = 1.0f / det;
	Basis r;
	r.rows[0] = Vector3(c0 * s, (m[2].y * m[0].z - m[2].z * m[0].y) * s, (m[1].z * m[0].y - m[0].z * m[1].y) * s);
	r.rows[1] = Vector3(c1 * s, (m[2].z * m[0].x - m[2].x * m[0].z) * s, (m[0].z * m[1].x - m[1].z * m[0].x) * s);
	r.rows[2] = Vector3(c2 * s, (m[0].y * m[2].x - m[2].y * m[0].x) * s, (m[0].x * m[1].y - m[0].y * m[1].x) * s);
	return r;
}

// Projections: ck.j is row j of column k.
_FORCE_INLINE_ float element(const Projection &p_p, int p_column, int p_row) {
	return OpComponents<Vector4>::get(p_p.columns[p_column])[p_row];
}

struct Multiply {
	// Numbers.
	static _FORCE_INLINE_ int64_t compute(int64_t p_a, int64_t p_b) { return op_wrap_mul(p_a, p_b); }
	static _FORCE_INLINE_ double compute(int64_t p_a, double p_b) { return (double)p_a * p_b; }
	static _FORCE_INLINE_ double compute(double p_a, int64_t p_b) { return p_a * (double)p_b; }
	static _FORCE_INLINE_ double compute(double p_a, double p_b) { return p_a * p_b; }

	// Scaling by a number, either order.
	template <typename T, typename N>
		requires(std::is_same_v<N, int64_t> || std::is_same_v<N, double>) && std::is_same_v<typename OpComponents<T>::Scalar, float>
	static _FORCE_INLINE_ T compute(const T &p_value, N p_number) { return scale(p_value, p_number); }
	template <typename T, typename N>
		requires(std::is_same_v<N, int64_t> || std::is_same_v<N, double>) && std::is_same_v<typename OpComponents<T>::Scalar, float>
	static _FORCE_INLINE_ T compute(N p_number, const T &p_value) { return scale(p_value, p_number); }

	// Integer vectors by an int or a float, either order.
	template <typename T>
		requires std::is_same_v<typename OpComponents<T>::Scalar, int32_t>
	static _FORCE_INLINE_ T compute(const T &p_value, int64_t p_number) { return scale_int(p_value, p_number); }
	template <typename T>
		requires std::is_same_v<typename OpComponents<T>::Scalar, int32_t>
	static _FORCE_INLINE_ T compute(int64_t p_number, const T &p_value) { return scale_int(p_value, p_number); }
	template <typename T>
		requires std::is_same_v<typename OpComponents<T>::Scalar, int32_t>
	static _FORCE_INLINE_ typename OpFloatVectorOf<T>::Type compute(const T &p_value, double p_number) { return scale_float(p_value, p_number); }
	template <typename T>
		requires std::is_same_v<typename OpComponents<T>::Scalar, int32_t>
	static _FORCE_INLINE_ typename OpFloatVectorOf<T>::Type compute(double p_number, const T &p_value) { return scale_float(p_value, p_number); }

	// Component-wise products of vectors and colours.
	template <typename T>
		requires requires { OpComponents<T>::count; }
	static _FORCE_INLINE_ T compute(const T &p_a, const T &p_b) {
		return op_zip(p_a, p_b, [](auto p_x, auto p_y) {
			if constexpr (std::is_integral_v<decltype(p_x)>) {
				return op_wrap_mul(p_x, p_y);
			} else {
				return p_x * p_y;
			}
		});
	}

	// Two dimensions.
	static _FORCE_INLINE_ Vector2 compute(const Transform2D &p_t, const Vector2 &p_v) { return xform(p_t, p_v); }
	static _FORCE_INLINE_ Vector2 compute(const Vector2 &p_v, const Transform2D &p_t) { return xform_inv(p_t, p_v); }
	static Transform2D compute(const Transform2D &p_a, const Transform2D &p_b) {
		Transform2D r;
		r.columns[0] = basis_xform(p_a, p_b.columns[0]);
		r.columns[1] = basis_xform(p_a, p_b.columns[1]);
		r.columns[2] = xform(p_a, p_b.columns[2]);
		return r;
	}
	static Rect2 compute(const Transform2D &p_t, const Rect2 &p_r) {
		const Vector2 k = xform(p_t, p_r.position);
		const Vector2 a = p_t.columns[0] * p_r.size.x;
		const Vector2 b = p_t.columns[1] * p_r.size.y;
		Rect2 r;
		r.position = k;
		r.size = Vector2();
		expand_to(r, k + a);
		expand_to(r, k + b);
		expand_to(r, (k + a) + b);
		return r;
	}
	static Rect2 compute(const Rect2 &p_r, const Transform2D &p_t) {
		const Vector2 &p = p_r.position;
		const Vector2 &s = p_r.size;
		Rect2 r;
		r.position = xform_inv(p_t, p);
		r.size = Vector2();
		expand_to(r, xform_inv(p_t, Vector2(p.x, p.y + s.y)));
		expand_to(r, xform_inv(p_t, Vector2(p.x + s.x, p.y + s.y)));
		expand_to(r, xform_inv(p_t, Vector2(p.x + s.x, p.y)));
		return r;
	}

	// Three dimensions.
	static _FORCE_INLINE_ Vector3 compute(const Basis &p_b, const Vector3 &p_v) { return xform(p_b, p_v); }
	static _FORCE_INLINE_ Vector3 compute(const Vector3 &p_v, const Basis &p_b) { return xform_inv(p_b, p_v); }
	static _FORCE_INLINE_ Basis compute(const Basis &p_a, const Basis &p_b) { return multiply(p_a, p_b); }
	static _FORCE_INLINE_ Vector3 compute(const Transform3D &p_t, const Vector3 &p_v) { return xform(p_t, p_v); }
	static _FORCE_INLINE_ Vector3 compute(const Vector3 &p_v, const Transform3D &p_t) { return xform_inv(p_t, p_v); }
	static Transform3D compute(const Transform3D &p_a, const Transform3D &p_b) {
		Transform3D r;
		r.origin = xform(p_a, p_b.origin);
		r.basis = multiply(p_a.basis, p_b.basis);
		return r;
	}
	static ::AABB compute(const Transform3D &p_t, const ::AABB &p_box) {
		const Vector3 end = p_box.size + p_box.position;
		const float *p = OpComponents<Vector3>::get(p_box.position);
		const float *e = OpComponents<Vector3>::get(end);
		Vector3 lo = p_t.origin;
		Vector3 hi = p_t.origin;
		float *l = OpComponents<Vector3>::get(lo);
		float *h = OpComponents<Vector3>::get(hi);
		for (int i = 0; i < 3; i++) {
			const float *row = OpComponents<Vector3>::get(p_t.basis.rows[i]);
			for (int j = 0; j < 3; j++) {
				const float f = row[j] * p[j];
				const float g = row[j] * e[j];
				l[i] += f < g ? f : g;
				h[i] += g > f ? g : f;
			}
		}
		::AABB r;
		r.position = lo;
		r.size = hi - lo;
		return r;
	}
	static ::AABB compute(const ::AABB &p_box, const Transform3D &p_t) {
		const Vector3 &p = p_box.position;
		const Vector3 e = p_box.size + p_box.position;
		const Vector3 corners[8] = {
			Vector3(e.x, e.y, e.z),
			Vector3(e.x, e.y, p.z),
			Vector3(e.x, p.y, e.z),
			Vector3(e.x, p.y, p.z),
			Vector3(p.x, e.y, e.z),
			Vector3(p.x, e.y, p.z),
			Vector3(p.x, p.y, e.z),
			Vector3(p.x, p.y, p.z),
		};
		::AABB r;
		r.position = xform_inv(p_t, corners[0]);
		r.size = Vector3();
		for (int i = 1; i < 8; i++) {
			expand_to(r, xform_inv(p_t, corners[i]));
		}
		return r;
	}
	// The normal through the transposed inverse basis, a point of the plane
	// through the transform.
	static Plane compute(const Transform3D &p_t, const Plane &p_plane) {
		const Basis inverse = invert(p_t.basis);
		const Vector3 normal = xform_inv(inverse, p_plane.normal);
		const Vector3 point = xform(p_t, p_plane.normal * p_plane.d);
		return make_plane(normal, point);
	}
	static Plane compute(const Plane &p_plane, const Transform3D &p_t) {
		Transform3D inverse;
		inverse.basis = invert(p_t.basis);
		inverse.origin = xform(inverse.basis, p_t.origin) * -1.0f;
		const Vector3 normal = xform_inv(p_t.basis, p_plane.normal);
		const Vector3 point = xform(inverse, p_plane.normal * p_plane.d);
		return make_plane(normal, point);
	}

	// Packed arrays of points: a new array, each element carried through.
	static PackedVector2Array compute(const Transform2D &p_t, const PackedVector2Array &p_array) {
		return map_points(p_array, [&](const Vector2 &p_v) { return xform(p_t, p_v); });
	}
	static PackedVector2Array compute(const PackedVector2Array &p_array, const Transform2D &p_t) {
		return map_points(p_array, [&](const Vector2 &p_v) { return xform_inv(p_t, p_v); });
	}
	static PackedVector3Array compute(const Transform3D &p_t, const PackedVector3Array &p_array) {
		return map_points(p_array, [&](const Vector3 &p_v) { return xform(p_t, p_v); });
	}
	static PackedVector3Array compute(const PackedVector3Array &p_array, const Transform3D &p_t) {
		return map_points(p_array, [&](const Vector3 &p_v) { return xform_inv(p_t, p_v); });
	}
	template <typename E, typename F>
	static Vector<E> map_points(const Vector<E> &p_array, F p_f) {
		Vector<E> result;
		const int64_t n = p_array.size();
		if (n == 0) {
			return result;
		}
		// A failed allocation leaves the result empty (reported by resize).
		if (result.resize(n) != OK) {
			return Vector<E>();
		}
		E *w = result.ptrw();
		const E *r = p_array.ptr();
		for (int64_t i = 0; i < n; i++) {
			w[i] = p_f(r[i]);
		}
		return result;
	}

	// Projections.
	static Vector4 compute(const Projection &p_p, const Vector4 &p_v) {
		Vector4 r;
		float *w = OpComponents<Vector4>::get(r);
		for (int j = 0; j < 4; j++) {
			w[j] = ((element(p_p, 0, j) * p_v.x + element(p_p, 1, j) * p_v.y) + element(p_p, 2, j) * p_v.z) + element(p_p, 3, j) * p_v.w;
		}
		return r;
	}
	static Vector4 compute(const Vector4 &p_v, const Projection &p_p) {
		Vector4 r;
		float *w = OpComponents<Vector4>::get(r);
		for (int k = 0; k < 4; k++) {
			w[k] = ((element(p_p, k, 0) * p_v.x + element(p_p, k, 1) * p_v.y) + element(p_p, k, 2) * p_v.z) + element(p_p, k, 3) * p_v.w;
		}
		return r;
	}
	static Projection compute(const Projection &p_a, const Projection &p_b) {
		Projection r;
		for (int i = 0; i < 4; i++) {
			float *w = OpComponents<Vector4>::get(r.columns[i]);
			for (int j = 0; j < 4; j++) {
				float sum = 0;
				for (int k = 0; k < 4; k++) {
					sum += element(p_a, k, j) * element(p_b, i, k);
				}
				w[j] = sum;
			}
		}
		return r;
	}

	// Quaternions: the Hamilton product, and vectors rotated (and scaled by
	// a quaternion that is not of unit length).
	static Quaternion compute(const Quaternion &p_a, const Quaternion &p_b) {
		Quaternion r;
		r.x = ((p_a.x * p_b.w + p_a.w * p_b.x) + p_a.y * p_b.z) - p_a.z * p_b.y;
		r.y = ((p_a.y * p_b.w + p_a.w * p_b.y) + p_a.z * p_b.x) - p_a.x * p_b.z;
		r.z = ((p_a.w * p_b.z + p_a.z * p_b.w) + p_a.x * p_b.y) - p_a.y * p_b.x;
		r.w = ((p_a.w * p_b.w - p_a.x * p_b.x) - p_a.y * p_b.y) - p_a.z * p_b.z;
		return r;
	}
	static _FORCE_INLINE_ Vector3 rotate(const Vector3 &p_u, float p_w, const Vector3 &p_v) {
		const Vector3 g = cross(p_u, p_v);
		const Vector3 t = cross(p_u, g) + g * p_w;
		return (t + t) + p_v;
	}
	static Vector3 compute(const Quaternion &p_q, const Vector3 &p_v) { return rotate(Vector3(p_q.x, p_q.y, p_q.z), p_q.w, p_v); }
	static Vector3 compute(const Vector3 &p_v, const Quaternion &p_q) { return rotate(Vector3(-p_q.x, -p_q.y, -p_q.z), p_q.w, p_v); }
};

template <typename R, typename A, typename B>
void reg() {
	op_register<OpBinary<R, A, B, Multiply>>(Variant::OP_MULTIPLY);
}

// A float compound type scaled by a number; with p_both also the number on
// the left.
template <typename T, bool BOTH>
void register_scaling() {
	reg<T, T, int64_t>();
	reg<T, T, double>();
	if constexpr (BOTH) {
		reg<T, int64_t, T>();
		reg<T, double, T>();
	}
}

template <typename T>
void register_int_vector() {
	using F = typename OpFloatVectorOf<T>::Type;
	reg<T, int64_t, T>();
	reg<T, T, int64_t>();
	reg<F, double, T>();
	reg<F, T, double>();
	reg<T, T, T>();
}

} // namespace variant_op_multiply

void register_variant_operators_multiply() {
	using namespace variant_op_multiply;

	// Numbers.
	reg<int64_t, int64_t, int64_t>();
	reg<double, int64_t, double>();
	reg<double, double, int64_t>();
	reg<double, double, double>();

	// Scaling by numbers, and component-wise products.
	register_scaling<Vector2, true>();
	register_scaling<Vector3, true>();
	register_scaling<Vector4, true>();
	register_scaling<Quaternion, true>();
	register_scaling<Color, true>();
	register_scaling<Transform2D, false>();
	register_scaling<Basis, false>();
	register_scaling<Transform3D, false>();
	reg<Vector2, Vector2, Vector2>();
	reg<Vector3, Vector3, Vector3>();
	reg<Vector4, Vector4, Vector4>();
	reg<Color, Color, Color>();
	register_int_vector<Vector2i>();
	register_int_vector<Vector3i>();
	register_int_vector<Vector4i>();

	// Transforms applied and composed.
	reg<Vector2, Transform2D, Vector2>();
	reg<Vector2, Vector2, Transform2D>();
	reg<Transform2D, Transform2D, Transform2D>();
	reg<Rect2, Transform2D, Rect2>();
	reg<Rect2, Rect2, Transform2D>();
	reg<PackedVector2Array, Transform2D, PackedVector2Array>();
	reg<PackedVector2Array, PackedVector2Array, Transform2D>();
	reg<Vector3, Basis, Vector3>();
	reg<Vector3, Vector3, Basis>();
	reg<Basis, Basis, Basis>();
	reg<Vector3, Transform3D, Vector3>();
	reg<Vector3, Vector3, Transform3D>();
	reg<Transform3D, Transform3D, Transform3D>();
	reg<::AABB, Transform3D, ::AABB>();
	reg<::AABB, ::AABB, Transform3D>();
	reg<Plane, Transform3D, Plane>();
	reg<Plane, Plane, Transform3D>();
	reg<PackedVector3Array, Transform3D, PackedVector3Array>();
	reg<PackedVector3Array, PackedVector3Array, Transform3D>();
	reg<Vector4, Projection, Vector4>();
	reg<Vector4, Vector4, Projection>();
	reg<Projection, Projection, Projection>();
	reg<Quaternion, Quaternion, Quaternion>();
	reg<Vector3, Quaternion, Vector3>();
	reg<Vector3, Vector3, Quaternion>();
}
