#pragma once

// RendererSceneOcclusionCull: the occlusion culler, built disabled. It knows
// no occluders and hides nothing; the operations that would need it warn
// once per process that it is disabled.

#include "core/math/projection.h"
#include "core/math/transform_3d.h"
#include "core/reporting/error_macros.h"
#include "core/templates/rid.h"

#include <atomic>

class RendererSceneOcclusionCull {
	static inline RendererSceneOcclusionCull *singleton = nullptr;
	static inline std::atomic<bool> warned{ false };

	static void _warn_disabled() {
		if (!warned.exchange(true)) {
			WARN_PRINT("Occlusion culling is disabled at build-time.");
		}
	}

public:
	static RendererSceneOcclusionCull *get_singleton() { return singleton; }

	bool is_occluder(RID p_rid) const { return false; }
	RID occluder_allocate() { return RID(); }
	void occluder_initialize(RID p_occluder) {}
	void add_scenario(RID p_scenario) {}
	void remove_scenario(RID p_scenario) {}
	void buffer_update(RID p_viewport, const Transform3D &p_cam_transform, const Projection &p_cam_projection, bool p_cam_orthogonal) {}
	// The depth buffer of a viewport's view: none while disabled.
	const void *get_viewport_buffer(RID p_viewport) const { return nullptr; }
	void occluder_set_mesh(RID p_occluder, const void *p_vertices, const void *p_indices) { _warn_disabled(); }
	void scenario_set_instance(RID p_scenario, RID p_instance, RID p_occluder, const Transform3D &p_xform, bool p_enabled) { _warn_disabled(); }
	void scenario_remove_instance(RID p_scenario, RID p_instance) { _warn_disabled(); }
	void free_occluder(RID p_occluder) { _warn_disabled(); }
	RID get_viewport_debug_texture(RID p_viewport) {
		_warn_disabled();
		return RID();
	}

	RendererSceneOcclusionCull() { singleton = this; }
	~RendererSceneOcclusionCull() {
		if (singleton == this) {
			singleton = nullptr;
		}
	}
};
