#include "servers/rendering/render_camera_data.h"

#include "core/math/plane.h"
#include "core/reporting/error_macros.h"
#include "core/templates/vector.h"

#include <cmath>

namespace render_camera_views {

// The plane through p1 (the origin), p2 (left) and p3 (right); a zero
// normal when the points give no direction.
static Plane plane_through(const Vector3 &p_1, const Vector3 &p_2, const Vector3 &p_3) {
	Vector3 normal = (p_1 - p_3).cross(p_1 - p_2);
	const real_t length = normal.length();
	normal = (length > 0 && std::isfinite(length)) ? normal / length : Vector3();
	return Plane(normal, normal.dot(p_1));
}

} // namespace render_camera_views

Projection RenderCameraData::create_combined_projection(const Projection *p_projections, const Transform3D *p_offsets) {
	using namespace render_camera_views;
	const Vector<Plane> planes0 = p_projections[0].get_projection_planes(p_offsets[0]);
	const Vector<Plane> planes1 = p_projections[1].get_projection_planes(p_offsets[1]);
	ERR_FAIL_COND_V(planes0.size() != 6 || planes1.size() != 6, Projection());

	Vector3 origin;
	ERR_FAIL_COND_V_MSG(!Plane(Vector3(0, 1, 0), 0).intersect_3(planes0[Projection::PLANE_LEFT], planes1[Projection::PLANE_RIGHT], &origin), Projection(), "Can't determine camera origin");

	const Plane near_plane(Vector3(0, 0, -1), (planes0[Projection::PLANE_NEAR].get_center() + planes1[Projection::PLANE_NEAR].get_center()) * 0.5f);
	const Plane far_plane(Vector3(0, 0, -1), (planes0[Projection::PLANE_FAR].get_center() + planes1[Projection::PLANE_FAR].get_center()) * 0.5f);

	// The far corners of both views; the outermost in y of each pair.
	Vector3 left0, left1, right0, right1;
	ERR_FAIL_COND_V_MSG(!far_plane.intersect_3(planes0[Projection::PLANE_LEFT], planes0[Projection::PLANE_TOP], &left0), Projection(), "Can't determine left camera far/left/top vector");
	ERR_FAIL_COND_V_MSG(!far_plane.intersect_3(planes1[Projection::PLANE_LEFT], planes1[Projection::PLANE_TOP], &left1), Projection(), "Can't determine right camera far/left/top vector");
	const Vector3 far_left_top = left1.y > left0.y ? left1 : left0;
	ERR_FAIL_COND_V_MSG(!far_plane.intersect_3(planes0[Projection::PLANE_LEFT], planes0[Projection::PLANE_BOTTOM], &left0), Projection(), "Can't determine left camera far/left/bottom vector");
	ERR_FAIL_COND_V_MSG(!far_plane.intersect_3(planes1[Projection::PLANE_LEFT], planes1[Projection::PLANE_BOTTOM], &left1), Projection(), "Can't determine right camera far/left/bottom vector");
	const Vector3 far_left_bottom = left1.y < left0.y ? left1 : left0;
	ERR_FAIL_COND_V_MSG(!far_plane.intersect_3(planes0[Projection::PLANE_RIGHT], planes0[Projection::PLANE_TOP], &right0), Projection(), "Can't determine left camera far/right/top vector");
	ERR_FAIL_COND_V_MSG(!far_plane.intersect_3(planes1[Projection::PLANE_RIGHT], planes1[Projection::PLANE_TOP], &right1), Projection(), "Can't determine right camera far/right/top vector");
	const Vector3 far_right_top = right1.y > right0.y ? right1 : right0;
	ERR_FAIL_COND_V_MSG(!far_plane.intersect_3(planes0[Projection::PLANE_RIGHT], planes0[Projection::PLANE_BOTTOM], &right0), Projection(), "Can't determine left camera far/right/bottom vector");
	ERR_FAIL_COND_V_MSG(!far_plane.intersect_3(planes1[Projection::PLANE_RIGHT], planes1[Projection::PLANE_BOTTOM], &right1), Projection(), "Can't determine right camera far/right/bottom vector");
	const Vector3 far_right_bottom = right1.y < right0.y ? right1 : right0;

	const Plane top = plane_through(origin, far_left_top, far_right_top);
	const Plane bottom = plane_through(origin, far_left_bottom, far_right_bottom);

	// The near corners: the outermost in x of both views.
	Vector3 min, max, other;
	ERR_FAIL_COND_V_MSG(!near_plane.intersect_3(bottom, planes0[Projection::PLANE_LEFT], &min), Projection(), "Can't determine left camera near/left/bottom vector");
	ERR_FAIL_COND_V_MSG(!near_plane.intersect_3(bottom, planes1[Projection::PLANE_LEFT], &other), Projection(), "Can't determine right camera near/left/bottom vector");
	if (other.x < min.x) {
		min = other;
	}
	ERR_FAIL_COND_V_MSG(!near_plane.intersect_3(top, planes0[Projection::PLANE_RIGHT], &max), Projection(), "Can't determine left camera near/right/top vector");
	ERR_FAIL_COND_V_MSG(!near_plane.intersect_3(top, planes1[Projection::PLANE_RIGHT], &other), Projection(), "Can't determine right camera near/right/top vector");
	if (other.x > max.x) {
		max = other;
	}

	real_t z_near = -near_plane.distance_to(origin);
	if (!(double(z_near) > double(origin.z) + 0.01)) {
		z_near = real_t(double(origin.z) + 0.01);
	}
	real_t z_far = -far_plane.distance_to(origin);
	if (!(z_far > z_near + 1.0f)) {
		z_far = z_near + 1.0f;
	}

	Projection frustum;
	frustum.set_frustum(min.x, max.x, min.y, max.y, z_near, z_far);
	return frustum * Projection(Transform3D(Basis(), -origin));
}

void RenderCameraData::set_multiview_camera(const Transform3D &p_transform, const LocalVector<Transform3D> &p_offsets, const LocalVector<Projection> &p_projections, bool p_is_orthogonal, bool p_vertical_aspect, uint32_t p_visible_layers) {
	ERR_FAIL_COND(p_projections.size() != p_offsets.size());
	ERR_FAIL_COND(p_projections.size() != MAX_VIEWS);
	view_count = p_projections.size();
	orthogonal = p_is_orthogonal;
	vertical_aspect = p_vertical_aspect;
	visible_layers = p_visible_layers;
	camera_transform = p_transform;
	camera_projection = create_combined_projection(p_projections.ptr(), p_offsets.ptr());
	for (uint32_t v = 0; v < MAX_VIEWS; v++) {
		view_offset[v] = p_offsets[v];
		// Rigid inverse of the offset: camera space to the view's space.
		const Basis inverse_basis = p_offsets[v].basis.transposed();
		const Transform3D to_view(inverse_basis, -(inverse_basis.xform(p_offsets[v].origin)));
		view_projection[v] = p_projections[v] * Projection(to_view);
	}
}
