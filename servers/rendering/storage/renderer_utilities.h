#pragma once

// RendererUtilities: the renderer's general services: freeing any storage
// object, GPU timestamps, memory and adapter information, limits. The base
// answers neutrally (nothing owned, no timestamps, zero sizes); a renderer
// overrides what it provides.

#include "core/math/aabb.h"
#include "core/math/vector2i.h"
#include "core/string/ustring.h"
#include "core/templates/rid.h"

#include <cstdint>

class DependencyTracker;

class RendererUtilities {
public:
	// Switch of timestamp capture (frame profiling).
	bool capturing_timestamps = false;

	// Frees the RID in whichever storage owns it; false when none does.
	virtual bool free(RID p_rid) { return false; }
	// The instance kind of a base resource (0 when no storage has it).
	virtual uint32_t get_base_type(RID p_rid) const { return 0; }
	// Registers the tracker with whatever resource the RID names.
	virtual void base_update_dependency(RID p_base, DependencyTracker *p_instance) {}
	// Applies pending resource updates (materials, multimeshes, skeletons,
	// atlases).
	virtual void update_dirty_resources() {}
	virtual AABB visibility_notifier_get_aabb(RID p_notifier) const { return AABB(); }
	// Runs a notifier's enter (or exit) callback; deferred to the main
	// thread when asked.
	virtual void visibility_notifier_call(RID p_notifier, bool p_enter, bool p_deferred) {}

	virtual void capture_timestamps_begin() {}
	virtual void capture_timestamp(const String &p_name) {}
	virtual uint32_t get_captured_timestamps_count() const { return 0; }
	virtual uint64_t get_captured_timestamps_frame() const { return 0; }
	virtual uint64_t get_captured_timestamp_gpu_time(uint32_t p_index) const { return 0; }
	virtual uint64_t get_captured_timestamp_cpu_time(uint32_t p_index) const { return 0; }
	virtual String get_captured_timestamp_name(uint32_t p_index) const { return String(); }

	virtual void update_memory_info() {}
	virtual uint64_t get_rendering_info(int p_info) { return 0; }
	virtual String get_video_adapter_name() const { return String(); }
	virtual String get_video_adapter_vendor() const { return String(); }
	virtual String get_video_adapter_api_version() const { return String(); }
	virtual bool has_os_feature(const String &p_feature) const { return false; }
	virtual void set_debug_generate_wireframes(bool p_generate) {}
	virtual Vector2i get_maximum_viewport_size() const { return Vector2i(); }

	virtual ~RendererUtilities() = default;
};
