#include "core/math/transform_3d.h"

void Transform3D::invert() {
	basis.transpose();
	origin = basis.xform(-origin);
}

Transform3D Transform3D::inverse() const {
	Transform3D ret = *this;
	ret.invert();
	return ret;
}

void Transform3D::affine_invert() {
	basis.invert();
	origin = basis.xform(-origin);
}

Transform3D Transform3D::affine_inverse() const {
	Transform3D ret = *this;
	ret.affine_invert();
	return ret;
}

Transform3D Transform3D::rotated(const Vector3 &p_axis, real_t p_angle) const {
	// Left multiplication: both the basis and the origin turn about the parent origin.
	Basis r(p_axis, p_angle);
	return Transform3D(r * basis, r.xform(origin));
}

Transform3D Transform3D::rotated_local(const Vector3 &p_axis, real_t p_angle) const {
	Basis r(p_axis, p_angle);
	return Transform3D(basis * r, origin);
}

Transform3D Transform3D::scaled(const Vector3 &p_scale) const {
	return Transform3D(basis.scaled(p_scale), origin * p_scale);
}

Transform3D Transform3D::scaled_local(const Vector3 &p_scale) const {
	return Transform3D(basis.scaled_local(p_scale), origin);
}

Transform3D Transform3D::translated(const Vector3 &p_offset) const {
	return Transform3D(basis, origin + p_offset);
}

Transform3D Transform3D::translated_local(const Vector3 &p_offset) const {
	return Transform3D(basis, origin + basis.xform(p_offset));
}

void Transform3D::orthonormalize() {
	basis.orthonormalize();
}

Transform3D Transform3D::orthonormalized() const {
	Transform3D t = *this;
	t.orthonormalize();
	return t;
}

Transform3D Transform3D::looking_at(const Vector3 &p_target, const Vector3 &p_up, bool p_use_model_front) const {
	Transform3D t = *this;
	t.basis = Basis::looking_at(p_target - origin, p_up, p_use_model_front);
	return t;
}

Transform3D Transform3D::interpolate_with(const Transform3D &p_transform, real_t p_weight) const {
	Vector3 src_scale = basis.get_scale();
	Quaternion src_rot = basis.get_rotation_quaternion();
	Vector3 src_loc = origin;

	Vector3 dst_scale = p_transform.basis.get_scale();
	Quaternion dst_rot = p_transform.basis.get_rotation_quaternion();
	Vector3 dst_loc = p_transform.origin;

	Transform3D interp;
	interp.basis.set_quaternion_scale(src_rot.slerp(dst_rot, p_weight).normalized(), src_scale.lerp(dst_scale, p_weight));
	interp.origin = src_loc.lerp(dst_loc, p_weight);
	return interp;
}

bool Transform3D::is_equal_approx(const Transform3D &p_transform) const {
	return basis.is_equal_approx(p_transform.basis) && origin.is_equal_approx(p_transform.origin);
}

bool Transform3D::is_same(const Transform3D &p_transform) const {
	return basis.is_same(p_transform.basis) && origin.is_same(p_transform.origin);
}

bool Transform3D::is_finite() const {
	return basis.is_finite() && origin.is_finite();
}

Plane Transform3D::xform(const Plane &p_plane) const {
	Basis b = basis.inverse();
	b.transpose();
	return xform_fast(p_plane, b);
}

Plane Transform3D::xform_fast(const Plane &p_plane, const Basis &p_basis_inverse_transpose) const {
	Vector3 point = p_plane.normal * p_plane.d;
	point = xform(point);
	Vector3 normal = p_basis_inverse_transpose.xform(p_plane.normal);
	normal.normalize();
	real_t d = normal.dot(point);
	return Plane(normal, d);
}
