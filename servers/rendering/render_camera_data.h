#pragma once

// RenderCameraData: one view of the scene as the scene culler hands it to
// the scene renderer: the culling camera, up to two eye views and the
// temporal jitter of the frame.

#include "core/math/projection.h"
#include "core/math/transform_3d.h"
#include "core/math/vector2.h"
#include "core/templates/local_vector.h"

#include <cstdint>

struct RenderCameraData {
	static constexpr uint32_t MAX_VIEWS = 2;

	uint32_t view_count = 1;
	bool orthogonal = false;
	uint32_t visible_layers = 0xFFFFFFFF;
	bool vertical_aspect = false;
	Transform3D camera_transform;
	Projection camera_projection;
	Transform3D view_offset[MAX_VIEWS];
	Projection view_projection[MAX_VIEWS];
	Vector2 taa_jitter;
	float taa_frame_count = 0.0f;

	// One view: the camera itself.
	void set_camera(const Transform3D &p_transform, const Projection &p_projection, bool p_is_orthogonal, bool p_vertical_aspect, const Vector2 &p_taa_jitter = Vector2(), float p_taa_frame_count = 0.0f, uint32_t p_visible_layers = 0xFFFFFFFF) {
		view_count = 1;
		orthogonal = p_is_orthogonal;
		vertical_aspect = p_vertical_aspect;
		visible_layers = p_visible_layers;
		camera_transform = p_transform;
		camera_projection = p_projection;
		view_offset[0] = Transform3D();
		view_projection[0] = p_projection;
		taa_jitter = p_taa_jitter;
		taa_frame_count = p_taa_frame_count;
	}

	// Two views (stereo): the camera culls with one frustum holding both,
	// each view projects from camera space into its own clip space. No
	// jitter.
	void set_multiview_camera(const Transform3D &p_transform, const LocalVector<Transform3D> &p_offsets, const LocalVector<Projection> &p_projections, bool p_is_orthogonal, bool p_vertical_aspect, uint32_t p_visible_layers);

	// The frustum, in camera space, that contains the frusta of two views
	// placed by their offsets; the identity when it cannot be built.
	static Projection create_combined_projection(const Projection *p_projections, const Transform3D *p_offsets);
};
