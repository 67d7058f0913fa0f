// The rendering project settings: one row per setting, in definition order.
// Each definition hands out the next built-in order number, so the settings
// get consecutive orders in this order. Feature-tag variants (".mobile",
// ".ios", ".macos", ".release") follow the setting they vary.

#include "servers/rendering/rendering_server.h"

#include "core/config/project_settings.h"

namespace {

enum RowFlags : uint8_t {
	RESTART = 1 << 0, // Restart if changed.
	BASIC = 1 << 1,
	DESCRIBED = 1 << 2, // Has an editor description (type, hint, hint string).
};

struct RenderingSetting {
	const char *path;
	// The stored default: its type and value. A few float settings store an
	// integer default; fsr_sharpness stores the single-precision 0.2.
	Variant::Type default_type;
	struct {
		int64_t integer;
		double real;
		const char *text;
	} default_value;
	uint8_t flags;
	// The editor description's value type, hint and hint string (UTF-8).
	Variant::Type info_type;
	PropertyHint hint;
	const char *hint_string;
};

// clang-format off
const RenderingSetting RENDERING_SETTINGS[] = {
	{ "rendering/textures/vram_compression/import_s3tc_bptc", Variant::BOOL, { 0, 0.0, nullptr }, RESTART, Variant::BOOL, PROPERTY_HINT_NONE, nullptr },
	{ "rendering/textures/vram_compression/import_etc2_astc", Variant::BOOL, { 0, 0.0, nullptr }, RESTART, Variant::BOOL, PROPERTY_HINT_NONE, nullptr },
	{ "rendering/textures/vram_compression/compress_with_gpu", Variant::BOOL, { 1, 0.0, nullptr }, 0, Variant::BOOL, PROPERTY_HINT_NONE, nullptr },
	{ "rendering/textures/vram_compression/cache_gpu_compressor", Variant::BOOL, { 1, 0.0, nullptr }, 0, Variant::BOOL, PROPERTY_HINT_NONE, nullptr },
	{ "rendering/textures/lossless_compression/force_png", Variant::BOOL, { 0, 0.0, nullptr }, 0, Variant::BOOL, PROPERTY_HINT_NONE, nullptr },
	{ "rendering/textures/webp_compression/compression_method", Variant::INT, { 2, 0.0, nullptr }, DESCRIBED, Variant::INT, PROPERTY_HINT_RANGE, "0,6,1" },
	{ "rendering/textures/webp_compression/lossless_compression_factor", Variant::INT, { 25, 0.0, nullptr }, DESCRIBED, Variant::FLOAT, PROPERTY_HINT_RANGE, "0,100,1" },
	{ "rendering/limits/time/time_rollover_secs", Variant::INT, { 3600, 0.0, nullptr }, DESCRIBED, Variant::FLOAT, PROPERTY_HINT_RANGE, "1,10000,1,or_greater,suffix:s" },
	{ "rendering/lights_and_shadows/use_physical_light_units", Variant::BOOL, { 0, 0.0, nullptr }, RESTART, Variant::BOOL, PROPERTY_HINT_NONE, nullptr },
	{ "rendering/lights_and_shadows/contact_shadow/enabled", Variant::BOOL, { 0, 0.0, nullptr }, 0, Variant::BOOL, PROPERTY_HINT_NONE, nullptr },
	{ "rendering/lights_and_shadows/contact_shadow/shadow_length", Variant::INT, { 1, 0.0, nullptr }, DESCRIBED, Variant::INT, PROPERTY_HINT_ENUM, "Short (Fast),Medium (Average),Long (Slow)" },
	{ "rendering/lights_and_shadows/contact_shadow/surface_thickness", Variant::FLOAT, { 0, 0.01, nullptr }, DESCRIBED, Variant::FLOAT, PROPERTY_HINT_RANGE, "0.001,0.1,0.001" },
	{ "rendering/lights_and_shadows/directional_shadow/size", Variant::INT, { 4096, 0.0, nullptr }, DESCRIBED, Variant::INT, PROPERTY_HINT_RANGE, "256,16384" },
	{ "rendering/lights_and_shadows/directional_shadow/size.mobile", Variant::INT, { 2048, 0.0, nullptr }, 0, Variant::INT, PROPERTY_HINT_NONE, nullptr },
	{ "rendering/lights_and_shadows/directional_shadow/soft_shadow_filter_quality", Variant::INT, { 2, 0.0, nullptr }, DESCRIBED, Variant::INT, PROPERTY_HINT_ENUM, "Hard (Fastest),Soft Very Low (Faster),Soft Low (Fast),Soft Medium (Average),Soft High (Slow),Soft Ultra (Slowest)" },
	{ "rendering/lights_and_shadows/directional_shadow/soft_shadow_filter_quality.mobile", Variant::INT, { 0, 0.0, nullptr }, 0, Variant::INT, PROPERTY_HINT_NONE, nullptr },
	{ "rendering/lights_and_shadows/directional_shadow/16_bits", Variant::BOOL, { 1, 0.0, nullptr }, 0, Variant::BOOL, PROPERTY_HINT_NONE, nullptr },
	{ "rendering/lights_and_shadows/multi_bounce_occlusion/enabled", Variant::BOOL, { 0, 0.0, nullptr }, RESTART | DESCRIBED, Variant::BOOL, PROPERTY_HINT_NONE, "" },
	{ "rendering/lights_and_shadows/positional_shadow/soft_shadow_filter_quality", Variant::INT, { 2, 0.0, nullptr }, DESCRIBED, Variant::INT, PROPERTY_HINT_ENUM, "Hard (Fastest),Soft Very Low (Faster),Soft Low (Fast),Soft Medium (Average),Soft High (Slow),Soft Ultra (Slowest)" },
	{ "rendering/lights_and_shadows/positional_shadow/soft_shadow_filter_quality.mobile", Variant::INT, { 0, 0.0, nullptr }, 0, Variant::INT, PROPERTY_HINT_NONE, nullptr },
	{ "rendering/lights_and_shadows/positional_shadow/atlas_16_bits", Variant::BOOL, { 1, 0.0, nullptr }, 0, Variant::BOOL, PROPERTY_HINT_NONE, nullptr },
	{ "rendering/2d/shadow_atlas/size", Variant::INT, { 2048, 0.0, nullptr }, DESCRIBED, Variant::INT, PROPERTY_HINT_RANGE, "128,16384" },
	{ "rendering/2d/batching/item_buffer_size", Variant::INT, { 16384, 0.0, nullptr }, RESTART | DESCRIBED, Variant::INT, PROPERTY_HINT_RANGE, "128,1048576,1" },
	{ "rendering/2d/batching/uniform_set_cache_size", Variant::INT, { 4096, 0.0, nullptr }, RESTART | DESCRIBED, Variant::INT, PROPERTY_HINT_RANGE, "256,1048576,1" },
	{ "rendering/gl_compatibility/item_buffer_size", Variant::INT, { 16384, 0.0, nullptr }, RESTART | DESCRIBED, Variant::INT, PROPERTY_HINT_RANGE, "128,1048576,1" },
	{ "rendering/shader_compiler/shader_cache/enabled", Variant::BOOL, { 1, 0.0, nullptr }, 0, Variant::BOOL, PROPERTY_HINT_NONE, nullptr },
	{ "rendering/shader_compiler/shader_cache/compress", Variant::BOOL, { 1, 0.0, nullptr }, 0, Variant::BOOL, PROPERTY_HINT_NONE, nullptr },
	{ "rendering/shader_compiler/shader_cache/use_zstd_compression", Variant::BOOL, { 1, 0.0, nullptr }, 0, Variant::BOOL, PROPERTY_HINT_NONE, nullptr },
	{ "rendering/shader_compiler/shader_cache/strip_debug", Variant::BOOL, { 0, 0.0, nullptr }, 0, Variant::BOOL, PROPERTY_HINT_NONE, nullptr },
	{ "rendering/shader_compiler/shader_cache/strip_debug.release", Variant::BOOL, { 1, 0.0, nullptr }, 0, Variant::BOOL, PROPERTY_HINT_NONE, nullptr },
	{ "rendering/reflections/sky_reflections/roughness_layers", Variant::INT, { 8, 0.0, nullptr }, RESTART | DESCRIBED, Variant::INT, PROPERTY_HINT_RANGE, "1,32,1" },
	{ "rendering/reflections/sky_reflections/texture_array_reflections", Variant::BOOL, { 1, 0.0, nullptr }, RESTART, Variant::BOOL, PROPERTY_HINT_NONE, nullptr },
	{ "rendering/reflections/sky_reflections/texture_array_reflections.mobile", Variant::BOOL, { 0, 0.0, nullptr }, 0, Variant::BOOL, PROPERTY_HINT_NONE, nullptr },
	{ "rendering/reflections/sky_reflections/ggx_samples", Variant::INT, { 32, 0.0, nullptr }, RESTART | DESCRIBED, Variant::INT, PROPERTY_HINT_RANGE, "0,256,1" },
	{ "rendering/reflections/sky_reflections/ggx_samples.mobile", Variant::INT, { 16, 0.0, nullptr }, DESCRIBED, Variant::INT, PROPERTY_HINT_RANGE, "0,128,1" },
	{ "rendering/reflections/sky_reflections/fast_filter_high_quality", Variant::BOOL, { 0, 0.0, nullptr }, 0, Variant::BOOL, PROPERTY_HINT_NONE, nullptr },
	{ "rendering/reflections/reflection_atlas/reflection_size", Variant::INT, { 256, 0.0, nullptr }, RESTART | DESCRIBED, Variant::INT, PROPERTY_HINT_RANGE, "4,4096,1" },
	{ "rendering/reflections/reflection_atlas/reflection_size.mobile", Variant::INT, { 128, 0.0, nullptr }, DESCRIBED, Variant::INT, PROPERTY_HINT_RANGE, "4,2048,1" },
	{ "rendering/reflections/reflection_atlas/reflection_count", Variant::INT, { 64, 0.0, nullptr }, DESCRIBED, Variant::INT, PROPERTY_HINT_RANGE, "1,256,1" },
	{ "rendering/reflections/specular_occlusion/enabled", Variant::BOOL, { 1, 0.0, nullptr }, RESTART, Variant::BOOL, PROPERTY_HINT_NONE, nullptr },
	{ "rendering/global_illumination/gi/use_half_resolution", Variant::BOOL, { 0, 0.0, nullptr }, 0, Variant::BOOL, PROPERTY_HINT_NONE, nullptr },
	{ "rendering/global_illumination/voxel_gi/quality", Variant::INT, { 0, 0.0, nullptr }, DESCRIBED, Variant::INT, PROPERTY_HINT_ENUM, "Low (4 Cones - Fast),High (6 Cones - Slow)" },
	{ "rendering/shading/overrides/force_vertex_shading", Variant::BOOL, { 0, 0.0, nullptr }, RESTART, Variant::BOOL, PROPERTY_HINT_NONE, nullptr },
	{ "rendering/shading/overrides/force_lambert_over_burley", Variant::BOOL, { 0, 0.0, nullptr }, 0, Variant::BOOL, PROPERTY_HINT_NONE, nullptr },
	{ "rendering/shading/overrides/force_lambert_over_burley.mobile", Variant::BOOL, { 1, 0.0, nullptr }, 0, Variant::BOOL, PROPERTY_HINT_NONE, nullptr },
	{ "rendering/driver/depth_prepass/enable", Variant::BOOL, { 1, 0.0, nullptr }, RESTART, Variant::BOOL, PROPERTY_HINT_NONE, nullptr },
	{ "rendering/driver/depth_prepass/disable_for_vendors", Variant::STRING, { 0, 0.0, "PowerVR,Mali,Adreno,Apple" }, RESTART, Variant::STRING, PROPERTY_HINT_NONE, nullptr },
	{ "rendering/textures/default_filters/use_nearest_mipmap_filter", Variant::BOOL, { 0, 0.0, nullptr }, RESTART, Variant::BOOL, PROPERTY_HINT_NONE, nullptr },
	{ "rendering/textures/default_filters/anisotropic_filtering_level", Variant::INT, { 2, 0.0, nullptr }, DESCRIBED, Variant::INT, PROPERTY_HINT_ENUM, "Disabled (Fastest),2× (Faster),4× (Fast),8× (Average),16× (Slow)" },
	{ "rendering/camera/depth_of_field/depth_of_field_bokeh_shape", Variant::INT, { 1, 0.0, nullptr }, DESCRIBED, Variant::INT, PROPERTY_HINT_ENUM, "Box (Fast),Hexagon (Average),Circle (Slowest)" },
	{ "rendering/camera/depth_of_field/depth_of_field_bokeh_quality", Variant::INT, { 1, 0.0, nullptr }, DESCRIBED, Variant::INT, PROPERTY_HINT_ENUM, "Very Low (Fastest),Low (Fast),Medium (Average),High (Slow)" },
	{ "rendering/camera/depth_of_field/depth_of_field_use_jitter", Variant::BOOL, { 0, 0.0, nullptr }, 0, Variant::BOOL, PROPERTY_HINT_NONE, nullptr },
	{ "rendering/environment/ssao/quality", Variant::INT, { 2, 0.0, nullptr }, DESCRIBED, Variant::INT, PROPERTY_HINT_ENUM, "Very Low (Fast),Low (Fast),Medium (Average),High (Slow),Ultra (Custom)" },
	{ "rendering/environment/ssao/half_size", Variant::BOOL, { 1, 0.0, nullptr }, 0, Variant::BOOL, PROPERTY_HINT_NONE, nullptr },
	{ "rendering/environment/ssao/adaptive_target", Variant::FLOAT, { 0, 0.5, nullptr }, DESCRIBED, Variant::FLOAT, PROPERTY_HINT_RANGE, "0.0,1.0,0.01" },
	{ "rendering/environment/ssao/blur_passes", Variant::INT, { 2, 0.0, nullptr }, DESCRIBED, Variant::INT, PROPERTY_HINT_RANGE, "0,6" },
	{ "rendering/environment/ssao/fadeout_from", Variant::FLOAT, { 0, 50.0, nullptr }, DESCRIBED, Variant::FLOAT, PROPERTY_HINT_RANGE, "0.0,512,0.1,or_greater" },
	{ "rendering/environment/ssao/fadeout_to", Variant::FLOAT, { 0, 300.0, nullptr }, DESCRIBED, Variant::FLOAT, PROPERTY_HINT_RANGE, "64,65536,0.1,or_greater" },
	{ "rendering/environment/ssil/quality", Variant::INT, { 2, 0.0, nullptr }, DESCRIBED, Variant::INT, PROPERTY_HINT_ENUM, "Very Low (Fast),Low (Fast),Medium (Average),High (Slow),Ultra (Custom)" },
	{ "rendering/environment/ssil/half_size", Variant::BOOL, { 1, 0.0, nullptr }, 0, Variant::BOOL, PROPERTY_HINT_NONE, nullptr },
	{ "rendering/environment/ssil/adaptive_target", Variant::FLOAT, { 0, 0.5, nullptr }, DESCRIBED, Variant::FLOAT, PROPERTY_HINT_RANGE, "0.0,1.0,0.01" },
	{ "rendering/environment/ssil/blur_passes", Variant::INT, { 4, 0.0, nullptr }, DESCRIBED, Variant::INT, PROPERTY_HINT_RANGE, "0,6" },
	{ "rendering/environment/ssil/fadeout_from", Variant::FLOAT, { 0, 50.0, nullptr }, DESCRIBED, Variant::FLOAT, PROPERTY_HINT_RANGE, "0.0,512,0.1,or_greater" },
	{ "rendering/environment/ssil/fadeout_to", Variant::FLOAT, { 0, 300.0, nullptr }, DESCRIBED, Variant::FLOAT, PROPERTY_HINT_RANGE, "64,65536,0.1,or_greater" },
	{ "rendering/viewport/hdr_2d", Variant::BOOL, { 0, 0.0, nullptr }, BASIC, Variant::BOOL, PROPERTY_HINT_NONE, nullptr },
	{ "rendering/anti_aliasing/quality/msaa_2d", Variant::INT, { 0, 0.0, nullptr }, BASIC | DESCRIBED, Variant::INT, PROPERTY_HINT_ENUM, "Disabled (Fastest),2× (Average),4× (Slow),8× (Slowest)" },
	{ "rendering/anti_aliasing/quality/msaa_3d", Variant::INT, { 0, 0.0, nullptr }, BASIC | DESCRIBED, Variant::INT, PROPERTY_HINT_ENUM, "Disabled (Fastest),2× (Average),4× (Slow),8× (Slowest)" },
	{ "rendering/anti_aliasing/screen_space_roughness_limiter/enabled", Variant::BOOL, { 1, 0.0, nullptr }, 0, Variant::BOOL, PROPERTY_HINT_NONE, nullptr },
	{ "rendering/anti_aliasing/screen_space_roughness_limiter/amount", Variant::FLOAT, { 0, 0.25, nullptr }, DESCRIBED, Variant::FLOAT, PROPERTY_HINT_RANGE, "0.01,4.0,0.01" },
	{ "rendering/anti_aliasing/screen_space_roughness_limiter/limit", Variant::FLOAT, { 0, 0.18, nullptr }, DESCRIBED, Variant::FLOAT, PROPERTY_HINT_RANGE, "0.01,1.0,0.01" },
	{ "rendering/anti_aliasing/quality/smaa_edge_detection_threshold", Variant::FLOAT, { 0, 0.05, nullptr }, RESTART | DESCRIBED, Variant::FLOAT, PROPERTY_HINT_RANGE, "0.01,0.2,0.01" },
	{ "rendering/anti_aliasing/quality/use_debanding", Variant::BOOL, { 0, 0.0, nullptr }, 0, Variant::BOOL, PROPERTY_HINT_NONE, nullptr },
	{ "rendering/scaling_3d/mode", Variant::INT, { 0, 0.0, nullptr }, DESCRIBED, Variant::INT, PROPERTY_HINT_ENUM, "Nearest (Fastest):5,Bilinear (Fastest):0,FSR 1.0 (Fast):1,FSR 2.2 (Slow):2" },
	{ "rendering/scaling_3d/mode.ios", Variant::INT, { 0, 0.0, nullptr }, DESCRIBED, Variant::INT, PROPERTY_HINT_ENUM, "Nearest (Fastest):5,Bilinear (Fastest):0,FSR 1.0 (Fast):1,FSR 2.2 (Slow):2,MetalFX (Spatial - Fast):3,MetalFX (Temporal - Slow):4" },
	{ "rendering/scaling_3d/mode.macos", Variant::INT, { 0, 0.0, nullptr }, DESCRIBED, Variant::INT, PROPERTY_HINT_ENUM, "Nearest (Fastest):5,Bilinear (Fastest):0,FSR 1.0 (Fast):1,FSR 2.2 (Slow):2,MetalFX (Spatial - Fast):3,MetalFX (Temporal - Slow):4" },
	{ "rendering/scaling_3d/scale", Variant::FLOAT, { 0, 1.0, nullptr }, DESCRIBED, Variant::FLOAT, PROPERTY_HINT_RANGE, "0.1,2.0,0.0001" },
	{ "rendering/scaling_3d/fsr_sharpness", Variant::FLOAT, { 0, double(0.2f), nullptr }, DESCRIBED, Variant::FLOAT, PROPERTY_HINT_RANGE, "0,2,0.01" },
	{ "rendering/textures/default_filters/texture_mipmap_bias", Variant::FLOAT, { 0, 0.0, nullptr }, DESCRIBED, Variant::FLOAT, PROPERTY_HINT_RANGE, "-2,2,0.001" },
	{ "rendering/textures/decals/filter", Variant::INT, { 3, 0.0, nullptr }, DESCRIBED, Variant::INT, PROPERTY_HINT_ENUM, "Nearest (Fast),Linear (Fast),Nearest Mipmap (Fast),Linear Mipmap (Fast),Nearest Mipmap Anisotropic (Average),Linear Mipmap Anisotropic (Average)" },
	{ "rendering/textures/light_projectors/filter", Variant::INT, { 3, 0.0, nullptr }, DESCRIBED, Variant::INT, PROPERTY_HINT_ENUM, "Nearest (Fast),Linear (Fast),Nearest Mipmap (Fast),Linear Mipmap (Fast),Nearest Mipmap Anisotropic (Average),Linear Mipmap Anisotropic (Average)" },
	{ "rendering/occlusion_culling/occlusion_rays_per_thread", Variant::INT, { 512, 0.0, nullptr }, RESTART | DESCRIBED, Variant::INT, PROPERTY_HINT_RANGE, "1,2048,1,or_greater" },
	{ "rendering/environment/glow/upscale_mode", Variant::INT, { 1, 0.0, nullptr }, DESCRIBED, Variant::INT, PROPERTY_HINT_ENUM, "Linear (Fast),Bicubic (Slow)" },
	{ "rendering/environment/glow/upscale_mode.mobile", Variant::INT, { 0, 0.0, nullptr }, 0, Variant::INT, PROPERTY_HINT_NONE, nullptr },
	{ "rendering/environment/screen_space_reflection/half_size", Variant::BOOL, { 1, 0.0, nullptr }, 0, Variant::BOOL, PROPERTY_HINT_NONE, nullptr },
	{ "rendering/environment/subsurface_scattering/subsurface_scattering_quality", Variant::INT, { 1, 0.0, nullptr }, DESCRIBED, Variant::INT, PROPERTY_HINT_ENUM, "Disabled (Fastest),Low (Fast),Medium (Average),High (Slow)" },
	{ "rendering/environment/subsurface_scattering/subsurface_scattering_scale", Variant::FLOAT, { 0, 0.05, nullptr }, DESCRIBED, Variant::FLOAT, PROPERTY_HINT_RANGE, "0.001,1,0.001" },
	{ "rendering/environment/subsurface_scattering/subsurface_scattering_depth_scale", Variant::FLOAT, { 0, 0.01, nullptr }, DESCRIBED, Variant::FLOAT, PROPERTY_HINT_RANGE, "0.001,1,0.001" },
	{ "rendering/limits/global_shader_variables/buffer_size", Variant::INT, { 65536, 0.0, nullptr }, DESCRIBED, Variant::INT, PROPERTY_HINT_RANGE, "16,1048576,1" },
	{ "rendering/lightmapping/probe_capture/update_speed", Variant::INT, { 15, 0.0, nullptr }, DESCRIBED, Variant::FLOAT, PROPERTY_HINT_RANGE, "0.001,256,0.001" },
	{ "rendering/lightmapping/primitive_meshes/texel_size", Variant::FLOAT, { 0, 0.2, nullptr }, DESCRIBED, Variant::FLOAT, PROPERTY_HINT_RANGE, "0.001,100,0.001" },
	{ "rendering/lightmapping/lightmap_gi/use_bicubic_filter", Variant::BOOL, { 1, 0.0, nullptr }, 0, Variant::BOOL, PROPERTY_HINT_NONE, nullptr },
	{ "rendering/global_illumination/sdfgi/probe_ray_count", Variant::INT, { 1, 0.0, nullptr }, DESCRIBED, Variant::INT, PROPERTY_HINT_ENUM, "8 (Fastest),16,32,64,96,128 (Slowest)" },
	{ "rendering/global_illumination/sdfgi/frames_to_converge", Variant::INT, { 5, 0.0, nullptr }, DESCRIBED, Variant::INT, PROPERTY_HINT_ENUM, "5 (Less Latency but Lower Quality),10,15,20,25,30 (More Latency but Higher Quality)" },
	{ "rendering/global_illumination/sdfgi/frames_to_update_lights", Variant::INT, { 2, 0.0, nullptr }, DESCRIBED, Variant::INT, PROPERTY_HINT_ENUM, "1 (Slower),2,4,8,16 (Faster)" },
	{ "rendering/environment/fog/use_legacy_blending", Variant::BOOL, { 0, 0.0, nullptr }, RESTART, Variant::BOOL, PROPERTY_HINT_NONE, nullptr },
	{ "rendering/environment/volumetric_fog/volume_size", Variant::INT, { 64, 0.0, nullptr }, DESCRIBED, Variant::INT, PROPERTY_HINT_RANGE, "16,512,1" },
	{ "rendering/environment/volumetric_fog/volume_depth", Variant::INT, { 64, 0.0, nullptr }, DESCRIBED, Variant::INT, PROPERTY_HINT_RANGE, "16,512,1" },
	{ "rendering/environment/volumetric_fog/use_filter", Variant::INT, { 1, 0.0, nullptr }, DESCRIBED, Variant::INT, PROPERTY_HINT_ENUM, "No (Faster),Yes (Higher Quality)" },
	{ "rendering/limits/spatial_indexer/update_iterations_per_frame", Variant::INT, { 10, 0.0, nullptr }, RESTART | DESCRIBED, Variant::INT, PROPERTY_HINT_RANGE, "0,1024,1" },
	{ "rendering/limits/spatial_indexer/threaded_cull_minimum_instances", Variant::INT, { 1000, 0.0, nullptr }, RESTART | DESCRIBED, Variant::INT, PROPERTY_HINT_RANGE, "32,65536,1" },
	{ "rendering/limits/cluster_builder/max_clustered_elements", Variant::INT, { 512, 0.0, nullptr }, DESCRIBED, Variant::FLOAT, PROPERTY_HINT_RANGE, "32,8192,1" },
	{ "rendering/limits/opengl/max_renderable_elements", Variant::INT, { 65536, 0.0, nullptr }, RESTART | DESCRIBED, Variant::INT, PROPERTY_HINT_RANGE, "1024,65536,1" },
	{ "rendering/limits/opengl/max_decals", Variant::INT, { 64, 0.0, nullptr }, RESTART | DESCRIBED, Variant::INT, PROPERTY_HINT_RANGE, "2,512,1" },
	{ "rendering/limits/opengl/max_renderable_lights", Variant::INT, { 32, 0.0, nullptr }, RESTART | DESCRIBED, Variant::INT, PROPERTY_HINT_RANGE, "2,256,1" },
	{ "rendering/limits/opengl/max_lights_per_object", Variant::INT, { 8, 0.0, nullptr }, RESTART | DESCRIBED, Variant::INT, PROPERTY_HINT_RANGE, "2,1024,1" },
	{ "xr/shaders/enabled", Variant::BOOL, { 0, 0.0, nullptr }, RESTART | BASIC, Variant::BOOL, PROPERTY_HINT_NONE, nullptr },
	{ "debug/shader_language/warnings/enable", Variant::BOOL, { 1, 0.0, nullptr }, 0, Variant::BOOL, PROPERTY_HINT_NONE, nullptr },
	{ "debug/shader_language/warnings/treat_warnings_as_errors", Variant::BOOL, { 0, 0.0, nullptr }, 0, Variant::BOOL, PROPERTY_HINT_NONE, nullptr },
};
// clang-format on

Variant default_of(const RenderingSetting &p_row) {
	switch (p_row.default_type) {
		case Variant::BOOL:
			return p_row.default_value.integer != 0;
		case Variant::INT:
			return p_row.default_value.integer;
		case Variant::FLOAT:
			return p_row.default_value.real;
		default:
			return String(p_row.default_value.text);
	}
}

} // namespace

void RenderingServer::init() {
	for (const RenderingSetting &row : RENDERING_SETTINGS) {
		// The store keeps a value already loaded from the project.
		ProjectSettings::define_setting(row.path, default_of(row), row.flags & RESTART, row.flags & BASIC, false);
		if (row.flags & DESCRIBED) {
			// Only after the definition: the store refuses a description
			// for a setting it does not have.
			ProjectSettings::get_singleton()->set_custom_property_info(PropertyInfo(row.info_type, row.path, row.hint, String::from_utf8(row.hint_string)));
		}
	}
}
