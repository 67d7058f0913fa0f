#pragma once

// RenderingLightCuller: the scene culler's light culler. Per camera view it
// keeps the view's planes and corner points and, per directional light and
// cascade, planes that bound where a caster can throw a shadow into the
// view, so that casters outside them can be skipped.

#include "core/math/plane.h"
#include "core/math/projection.h"
#include "core/math/transform_3d.h"
#include "core/math/vector2.h"
#include "core/math/vector3.h"
#include "core/templates/local_vector.h"

#include <cstdint>

class RenderingLightCuller {
public:
	static constexpr int32_t MAX_DIRECTIONAL_LIGHT_ID = 512;
	static constexpr uint32_t MAX_CASCADES = 4;
	static constexpr uint32_t MAX_CULL_PLANES = 17;

	enum SourceType : uint32_t {
		SOURCE_UNKNOWN = 0,
		SOURCE_DIRECTIONAL = 1,
		SOURCE_SPOTLIGHT = 2,
		SOURCE_OMNI = 3,
		SOURCE_AREA = 4,
	};

	// A light as the culler sees it.
	struct LightCullSource {
		Vector3 pos;
		Vector3 dir;
		uint32_t type = SOURCE_UNKNOWN;
		float angle = 0.0f;
		float range = 3.4028235e38f;
		uint32_t reserved0 = 0;
		uint32_t reserved1 = 0;
		Vector2 area_size;
	};

	struct LightCullPlanes {
		Plane planes[MAX_CULL_PLANES];
		int32_t num_cull_planes = 0;
	};

	struct DirectionalCullRecord {
		LightCullSource source;
		LightCullPlanes cascades[MAX_CASCADES];
	};

	struct Data {
		bool active = true;
		bool caster_culling_directional = true;
		bool caster_culling_regular = true;
		Transform3D camera_transform;
		Projection camera_projection;
		// Near, far, left, top, right, bottom.
		Plane frustum_planes[6];
		// Far-left-top, far-left-bottom, far-right-top, far-right-bottom,
		// then the same four on the near plane.
		Vector3 frustum_points[8];
		LightCullPlanes regular_cull_planes;
		LocalVector<DirectionalCullRecord> directional_cull_planes;
	} data;

	// The active switch and both caster-culling switches.
	void set_caster_culling(bool p_enabled);
	bool is_active() const { return data.active; }
	bool is_caster_culling_active() const { return data.caster_culling_directional && data.caster_culling_regular; }

	// Takes the camera of a view: its planes and corner points; forgets the
	// planes of the previous view's lights. Nothing while inactive.
	void prepare_camera(const Transform3D &p_cam_transform, const Projection &p_cam_projection);
	// Starts directional light p_directional_light_id (placed by
	// p_light_transform): its record exists and has no cascade planes.
	void prepare_directional_light_begin(int32_t p_directional_light_id, const Transform3D &p_light_transform);
	// Whether a box (centre, half extents) lies outside one of the planes of
	// a directional light's cascade.
	bool cull_directional_light(const Vector3 &p_center, const Vector3 &p_half_extents, int32_t p_directional_light_id, uint32_t p_cascade_id) const;

private:
	bool create_frustum_points();
};
