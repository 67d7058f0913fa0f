// The rendering server frame: one instance, its constants, and the project
// settings init() defines.

#include "core/config/project_settings_test_support.h"
#include "mesh_recording_server.h"
#include "servers/rendering/rendering_server.h"
#include "support/string_text.h"

#include <map>

namespace {

// The frame with nothing of its own: the base operations answer.
using FrameRenderingServer = MeshRecordingServer;

} // namespace

TEST(RenderingServerFrame, OneInstanceWithItsExtentsAndConstants) {
	EXPECT_EQ(RenderingServer::get_singleton(), nullptr);
	RenderingServer *server = memnew(FrameRenderingServer);
	EXPECT_EQ(RenderingServer::get_singleton(), server);
	EXPECT_EQ(server->min_extent_2d, Vector2(0.00001f, 0.00001f));
	EXPECT_EQ(server->min_extent_3d, Vector3(0.00001f, 0.00001f, 0.00001f));
	memdelete(server);
	EXPECT_EQ(RenderingServer::get_singleton(), nullptr);

	EXPECT_EQ(RenderingServerEnums::NO_INDEX_ARRAY, -1);
	EXPECT_EQ(RenderingServerEnums::ARRAY_WEIGHTS_SIZE, 4);
	EXPECT_EQ(RenderingServerEnums::CANVAS_ITEM_Z_MIN, -4096);
	EXPECT_EQ(RenderingServerEnums::CANVAS_ITEM_Z_MAX, 4096);
	EXPECT_EQ(int64_t(RenderingServerEnums::CANVAS_LAYER_MIN), -2147483648LL);
	EXPECT_EQ(int64_t(RenderingServerEnums::CANVAS_LAYER_MAX), 2147483647LL);
	EXPECT_EQ(RenderingServerEnums::MAX_GLOW_LEVELS, 7);
	EXPECT_EQ(RenderingServerEnums::MAX_CURSORS, 8);
	EXPECT_EQ(RenderingServerEnums::MAX_2D_DIRECTIONAL_LIGHTS, 8);
	EXPECT_EQ(RenderingServerEnums::MAX_MESH_SURFACES, 256);
	EXPECT_EQ(uint64_t(RenderingServerEnums::ARRAY_FLAG_FORMAT_CURRENT_VERSION), 34359738368ULL);
	EXPECT_EQ(uint64_t(RenderingServerEnums::ARRAY_FLAG_USE_STORAGE_BUFFER), 1073741824ULL);
	EXPECT_EQ(uint64_t(RenderingServerEnums::ARRAY_FORMAT_CUSTOM3_SHIFT), 22ULL);
}

namespace {

class RenderingSettingsTest : public ProjectSettingsTest {
protected:
	std::map<std::string, PropertyInfo> listing;

	void define() {
		RenderingServer *server = memnew(FrameRenderingServer);
		server->init();
		memdelete(server);
		List<PropertyInfo> list;
		settings->get_property_list(&list);
		for (const PropertyInfo &info : list) {
			listing[utf8_text(info.name)] = info;
		}
	}
};

} // namespace

TEST_F(RenderingSettingsTest, DefinedInOrderWithDefaultsMarksAndHints) {
	define();
	EXPECT_TRUE(take_err().empty());
	const int first = settings->get_order("rendering/textures/vram_compression/import_s3tc_bptc");
	EXPECT_LT(first, ProjectSettings::BUILTIN_ORDER_LIMIT);
	const uint32_t RESTART = PROPERTY_USAGE_RESTART_IF_CHANGED;
	const uint32_t BASIC = PROPERTY_USAGE_EDITOR_BASIC_SETTING;
	const struct Row {
		int position;
		const char *path;
		Variant value;
		uint32_t marks;
		Variant::Type info_type;
		PropertyHint hint;
		const char *hint_string;
	} rows[] = {
		{ 1, "rendering/textures/vram_compression/import_s3tc_bptc", false, RESTART, Variant::BOOL, PROPERTY_HINT_NONE, "" },
		{ 7, "rendering/textures/webp_compression/lossless_compression_factor", int64_t(25), 0, Variant::FLOAT, PROPERTY_HINT_RANGE, "0,100,1" },
		{ 8, "rendering/limits/time/time_rollover_secs", int64_t(3600), 0, Variant::FLOAT, PROPERTY_HINT_RANGE, "1,10000,1,or_greater,suffix:s" },
		{ 14, "rendering/lights_and_shadows/directional_shadow/size.mobile", int64_t(2048), 0, Variant::INT, PROPERTY_HINT_RANGE, "256,16384" },
		{ 18, "rendering/lights_and_shadows/multi_bounce_occlusion/enabled", false, RESTART, Variant::BOOL, PROPERTY_HINT_NONE, "" },
		{ 34, "rendering/reflections/sky_reflections/ggx_samples", int64_t(32), RESTART, Variant::INT, PROPERTY_HINT_RANGE, "0,256,1" },
		{ 35, "rendering/reflections/sky_reflections/ggx_samples.mobile", int64_t(16), 0, Variant::INT, PROPERTY_HINT_RANGE, "0,128,1" },
		{ 47, "rendering/driver/depth_prepass/disable_for_vendors", "PowerVR,Mali,Adreno,Apple", RESTART, Variant::STRING, PROPERTY_HINT_NONE, "" },
		{ 49, "rendering/textures/default_filters/anisotropic_filtering_level", int64_t(2), 0, Variant::INT, PROPERTY_HINT_ENUM, "Disabled (Fastest),2\u00d7 (Faster),4\u00d7 (Fast),8\u00d7 (Average),16\u00d7 (Slow)" },
		{ 67, "rendering/anti_aliasing/quality/msaa_3d", int64_t(0), BASIC, Variant::INT, PROPERTY_HINT_ENUM, "Disabled (Fastest),2\u00d7 (Average),4\u00d7 (Slow),8\u00d7 (Slowest)" },
		{ 73, "rendering/scaling_3d/mode", int64_t(0), 0, Variant::INT, PROPERTY_HINT_ENUM, "Nearest (Fastest):5,Bilinear (Fastest):0,FSR 1.0 (Fast):1,FSR 2.2 (Slow):2" },
		{ 75, "rendering/scaling_3d/mode.macos", int64_t(0), 0, Variant::INT, PROPERTY_HINT_ENUM, "Nearest (Fastest):5,Bilinear (Fastest):0,FSR 1.0 (Fast):1,FSR 2.2 (Slow):2,MetalFX (Spatial - Fast):3,MetalFX (Temporal - Slow):4" },
		{ 77, "rendering/scaling_3d/fsr_sharpness", 0.20000000298023224, 0, Variant::FLOAT, PROPERTY_HINT_RANGE, "0,2,0.01" },
		{ 89, "rendering/lightmapping/probe_capture/update_speed", int64_t(15), 0, Variant::FLOAT, PROPERTY_HINT_RANGE, "0.001,256,0.001" },
		{ 90, "rendering/lightmapping/primitive_meshes/texel_size", 0.2, 0, Variant::FLOAT, PROPERTY_HINT_RANGE, "0.001,100,0.001" },
		{ 101, "rendering/limits/cluster_builder/max_clustered_elements", int64_t(512), 0, Variant::FLOAT, PROPERTY_HINT_RANGE, "32,8192,1" },
		{ 106, "xr/shaders/enabled", false, RESTART | BASIC, Variant::BOOL, PROPERTY_HINT_NONE, "" },
		{ 108, "debug/shader_language/warnings/treat_warnings_as_errors", false, 0, Variant::BOOL, PROPERTY_HINT_NONE, "" },
	};
	for (const Row &row : rows) {
		SCOPED_TRACE(row.path);
		EXPECT_EQ(settings->get_order(row.path), first + row.position - 1);
		const Variant value = settings->get_setting(row.path);
		EXPECT_EQ(value.get_type(), row.value.get_type());
		EXPECT_TRUE(value == row.value) << utf8_text(value.operator String());
		const Variant initial = settings->property_get_revert(row.path);
		EXPECT_EQ(initial.get_type(), row.value.get_type());
		EXPECT_TRUE(initial == row.value);
		const PropertyInfo &info = listing[row.path];
		EXPECT_EQ(info.usage & (RESTART | BASIC), row.marks);
		EXPECT_EQ(info.type, row.info_type);
		EXPECT_EQ(info.hint, row.hint);
		EXPECT_EQ(utf8_text(info.hint_string), row.hint_string);
	}
	// The next definition continues after the 108 rendering settings.
	ProjectSettings::define_setting("zz/after", 1);
	EXPECT_EQ(settings->get_order("zz/after"), first + 108);
}

TEST_F(RenderingSettingsTest, ProjectValuesSurvive) {
	settings->set_setting("rendering/anti_aliasing/quality/msaa_3d", 2);
	define();
	EXPECT_EQ(int64_t(settings->get_setting("rendering/anti_aliasing/quality/msaa_3d")), 2);
	EXPECT_EQ(int64_t(settings->property_get_revert("rendering/anti_aliasing/quality/msaa_3d")), 0);
	EXPECT_NE(listing["rendering/anti_aliasing/quality/msaa_3d"].usage & PROPERTY_USAGE_EDITOR_BASIC_SETTING, 0u);
}
