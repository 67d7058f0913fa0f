#pragma once

// Physics interpolation of transforms between two ticks. Unlike
// interpolate_with, these never produce a degenerate basis, never pass through
// a reflection, and in 3D pick the cheapest method that is still correct for
// the pair of bases: linear blending, rotation slerp, or slerp with scale.

#include "core/math/transform_2d.h"
#include "core/math/transform_3d.h"

class TransformInterpolator {
public:
	// Result of test_basis_for_slerp.
	enum SlerpTest {
		SLERP_INVALID = 0, // Not a rotation (within tolerance): blend linearly.
		SLERP_ROTATION = 1, // Orthonormal rotation.
		SLERP_SCALED_ROTATION = 2, // Rotation with per-axis scale.
	};

	static void interpolate_transform_2d(const Transform2D &p_prev, const Transform2D &p_curr, Transform2D &r_result, real_t p_fraction);
	static void interpolate_transform_3d(const Transform3D &p_prev, const Transform3D &p_curr, Transform3D &r_result, real_t p_fraction);

	// Classifies a basis; on success r_quat is its rotation quaternion.
	static int test_basis_for_slerp(Basis p_basis, Quaternion &r_quat);
	// Trace method without any check.
	static Quaternion basis_to_quaternion_unchecked(const Basis &p_basis);
	// Slerp without normalisation of the inputs or the result.
	static Quaternion quaternion_slerp_unchecked(const Quaternion &p_from, const Quaternion &p_to, real_t p_fraction);
	// Gram-Schmidt over the columns; returns the three axis lengths.
	static Vector3 basis_orthonormalize_with_scale(Basis &r_basis);

private:
	static void interpolate_basis_linear(const Basis &p_prev, const Basis &p_curr, Basis &r_result, real_t p_fraction);
	static void interpolate_basis_rotation(const Basis &p_prev, const Basis &p_curr, Basis &r_result, real_t p_fraction);
	static void interpolate_basis_scaled_rotation(const Basis &p_prev, const Basis &p_curr, Basis &r_result, real_t p_fraction);
};
