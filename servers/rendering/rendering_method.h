#pragma once

// RenderingMethod: the interface of the 3D scene side of the rendering
// server, as the server's dispatch and frame drawing use it. The scene
// culler is its one implementation.

#include "core/math/vector3.h"
#include "core/templates/rid.h"

#include <cstdint>

class RenderingMethod {
public:
	// A viewport's counters of the frame: objects, primitives and draw
	// calls, for visible, shadow and canvas drawing.
	struct RenderInfo {
		int32_t info[3][3] = {};
	};

	// Brings spatial indexes and pending instance changes up to date.
	virtual void update() = 0;
	virtual void render_probes() = 0;
	virtual void update_visibility_notifiers() = 0;
	virtual void set_scene_debug_draw(int p_debug_draw) = 0;
	// Frees a camera, scenario, instance or renderer object; false when the
	// RID is none of them.
	virtual bool free(RID p_rid) = 0;
	virtual uint64_t get_pipeline_compilations(int p_source) = 0;
	virtual void gi_set_use_half_resolution(bool p_enable) = 0;
	virtual void gi_set_debug_probe_select(const Vector3 &p_position, const Vector3 &p_dir) = 0;

	virtual void set_physics_interpolation_enabled(bool p_enabled) = 0;
	virtual void tick() = 0;
	virtual void prepare_draw(bool p_will_draw) = 0;

	virtual ~RenderingMethod() = default;
};
