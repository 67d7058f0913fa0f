#pragma once

// RendererCameraAttributes: exposure and depth-of-field settings shared by
// cameras, behind RIDs of a thread-safe owner (allocated on any thread,
// built on the server thread).

#include "core/templates/rid_owner.h"

class RendererCameraAttributes {
	static inline RendererCameraAttributes *singleton = nullptr;

public:
	struct CameraAttributes {
		float exposure_multiplier = 1.0f;
		float exposure_normalization = 1.0f;
	};

private:
	RID_Alloc<CameraAttributes, true> camera_attributes_owner;

public:
	static RendererCameraAttributes *get_singleton() { return singleton; }

	RID camera_attributes_allocate() { return camera_attributes_owner._allocate_rid(); }
	void camera_attributes_initialize(RID p_rid) { camera_attributes_owner.initialize_rid(p_rid); }
	bool owns_camera_attributes(RID p_rid) const { return camera_attributes_owner.owns(p_rid); }
	void camera_attributes_free(RID p_rid) { camera_attributes_owner.free(p_rid); }

	RendererCameraAttributes() { singleton = this; }
	~RendererCameraAttributes() { singleton = nullptr; }
};
