// Offsets and strides of the surface format word.

#include "mesh_recording_server.h"
#include "servers/rendering/rendering_server.h"
#include "support/capture_logger.h"
#include "support/report_text.h"

using namespace RenderingServerEnums;

namespace {

using SurfaceFormatServer = MeshRecordingServer;

class SurfaceFormatTest : public CaptureTest {
protected:
	RenderingServer *server = nullptr;

	void SetUp() override {
		CaptureTest::SetUp();
		server = memnew(SurfaceFormatServer);
	}
	void TearDown() override {
		memdelete(server);
		CaptureTest::TearDown();
	}
};

struct Layout {
	uint32_t offsets[ARRAY_MAX];
	uint32_t vertex, normal, attrib, skin;
};

constexpr uint64_t custom0(ArrayCustomFormat p_format) {
	return ARRAY_FORMAT_CUSTOM0 | (uint64_t(p_format) << ARRAY_FORMAT_CUSTOM0_SHIFT);
}

} // namespace

TEST_F(SurfaceFormatTest, StridesAndOffsetsOfEachStream) {
	const struct Case {
		const char *name;
		uint64_t format;
		int vertices;
		uint32_t vertex, normal, attrib, skin;
		std::vector<std::pair<int, uint32_t>> offsets;
	} cases[] = {
		{ "positions only", ARRAY_FORMAT_VERTEX, 10, 12, 0, 0, 0, { { ARRAY_VERTEX, 0 }, { ARRAY_NORMAL, 0 }, { ARRAY_COLOR, 0 } } },
		{ "normal and tangent", ARRAY_FORMAT_VERTEX | ARRAY_FORMAT_NORMAL | ARRAY_FORMAT_TANGENT, 10, 12, 8, 0, 0, { { ARRAY_NORMAL, 120 }, { ARRAY_TANGENT, 124 } } },
		{ "compressed", ARRAY_FORMAT_VERTEX | ARRAY_FORMAT_NORMAL | ARRAY_FORMAT_TANGENT | ARRAY_FLAG_COMPRESS_ATTRIBUTES, 10, 8, 4, 0, 0, { { ARRAY_NORMAL, 80 }, { ARRAY_TANGENT, 84 } } },
		{ "2D", ARRAY_FORMAT_VERTEX | ARRAY_FLAG_USE_2D_VERTICES | ARRAY_FORMAT_TEX_UV, 3, 8, 0, 8, 0, { { ARRAY_TEX_UV, 0 } } },
		{ "tangent without normal", ARRAY_FORMAT_VERTEX | ARRAY_FORMAT_TANGENT, 4, 12, 4, 0, 0, { { ARRAY_TANGENT, 48 } } },
		{ "attributes", ARRAY_FORMAT_VERTEX | ARRAY_FORMAT_COLOR | ARRAY_FORMAT_TEX_UV | custom0(ARRAY_CUSTOM_RGB_FLOAT), 10, 12, 0, 24, 0, { { ARRAY_COLOR, 0 }, { ARRAY_TEX_UV, 4 }, { ARRAY_CUSTOM0, 12 } } },
		{ "compressed UVs", ARRAY_FORMAT_TEX_UV | ARRAY_FORMAT_TEX_UV2 | ARRAY_FLAG_COMPRESS_ATTRIBUTES, 10, 0, 0, 8, 0, { { ARRAY_TEX_UV, 0 }, { ARRAY_TEX_UV2, 4 } } },
		{ "four customs", ARRAY_FORMAT_CUSTOM0 | ARRAY_FORMAT_CUSTOM1 | ARRAY_FORMAT_CUSTOM2 | ARRAY_FORMAT_CUSTOM3 | (uint64_t(ARRAY_CUSTOM_RGBA_HALF) << ARRAY_FORMAT_CUSTOM1_SHIFT) | (uint64_t(ARRAY_CUSTOM_RGBA_FLOAT) << ARRAY_FORMAT_CUSTOM3_SHIFT), 1, 0, 0, 32, 0, { { ARRAY_CUSTOM1, 4 }, { ARRAY_CUSTOM2, 12 }, { ARRAY_CUSTOM3, 16 } } },
		{ "8 bone weights", ARRAY_FORMAT_BONES | ARRAY_FORMAT_WEIGHTS | ARRAY_FLAG_USE_8_BONE_WEIGHTS, 10, 0, 0, 0, 32, { { ARRAY_BONES, 0 }, { ARRAY_WEIGHTS, 16 } } },
		{ "4 bone weights", ARRAY_FORMAT_BONES | ARRAY_FORMAT_WEIGHTS, 10, 0, 0, 0, 16, { { ARRAY_WEIGHTS, 8 } } },
		{ "reserved bits", ARRAY_FORMAT_VERTEX | ARRAY_FORMAT_NORMAL | (0xFFull << 31) | (1ull << 60), 2, 12, 4, 0, 0, { { ARRAY_NORMAL, 24 } } },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.name);
		Layout layout;
		server->mesh_surface_make_offsets_from_format(c.format, c.vertices, 0, layout.offsets, layout.vertex, layout.normal, layout.attrib, layout.skin);
		EXPECT_EQ(layout.vertex, c.vertex);
		EXPECT_EQ(layout.normal, c.normal);
		EXPECT_EQ(layout.attrib, c.attrib);
		EXPECT_EQ(layout.skin, c.skin);
		for (const auto &[array, offset] : c.offsets) {
			EXPECT_EQ(layout.offsets[array], offset) << "array " << array;
			EXPECT_EQ(server->mesh_surface_get_format_offset(c.format, c.vertices, array), offset) << "array " << array;
		}
		EXPECT_EQ(server->mesh_surface_get_format_vertex_stride(c.format, c.vertices), c.vertex);
		EXPECT_EQ(server->mesh_surface_get_format_normal_tangent_stride(c.format, c.vertices), c.normal);
		EXPECT_EQ(server->mesh_surface_get_format_attribute_stride(c.format, c.vertices), c.attrib);
		EXPECT_EQ(server->mesh_surface_get_format_skin_stride(c.format, c.vertices), c.skin);
	}
	EXPECT_EQ(take_err(), "");
}

TEST_F(SurfaceFormatTest, IndexSizeFollowsTheVertexCount) {
	const uint64_t format = ARRAY_FORMAT_VERTEX | ARRAY_FORMAT_INDEX;
	const struct {
		int vertices;
		uint32_t stride;
	} cases[] = { { 0, 4 }, { 1, 2 }, { 65536, 2 }, { 65537, 4 }, { -1, 4 } };
	for (const auto &c : cases) {
		EXPECT_EQ(server->mesh_surface_get_format_index_stride(format, c.vertices), c.stride) << c.vertices;
		EXPECT_EQ(server->mesh_surface_get_format_index_stride(ARRAY_FORMAT_VERTEX, c.vertices), 0u);
	}
	Layout layout;
	server->mesh_surface_make_offsets_from_format(format, 100, 30, layout.offsets, layout.vertex, layout.normal, layout.attrib, layout.skin);
	EXPECT_EQ(layout.offsets[ARRAY_INDEX], 2u);
	EXPECT_EQ(layout.vertex, 12u);
	// The index bit is cleared for the offset query.
	EXPECT_EQ(server->mesh_surface_get_format_offset(format, 100, ARRAY_INDEX), 0u);
	EXPECT_EQ(take_err(), "");

	server->mesh_surface_make_offsets_from_format(format, 100, 0, layout.offsets, layout.vertex, layout.normal, layout.attrib, layout.skin);
	EXPECT_EQ(report_heads(take_err()), std::vector<std::string>{ "ERROR: index_array_len==NO_INDEX_ARRAY" });
	EXPECT_EQ(layout.vertex, 12u);
}

TEST_F(SurfaceFormatTest, BadArrayIndexReportsAndAnswersZero) {
	for (int index : { 13, -1 }) {
		EXPECT_EQ(server->mesh_surface_get_format_offset(ARRAY_FORMAT_VERTEX, 4, index), 0u);
		EXPECT_EQ(single_report(take_err(), "mesh_surface_get_format_offset", "servers/rendering/rendering_server_surface_format.cpp"),
				"ERROR: Index p_array_index = " + std::to_string(index) + " is out of bounds (RenderingServerEnums::ARRAY_MAX = 13).");
	}
}

TEST_F(SurfaceFormatTest, CountsThatWouldWrapAreRefused) {
	const uint64_t format = ARRAY_FORMAT_VERTEX | ARRAY_FORMAT_NORMAL | ARRAY_FORMAT_TANGENT | ARRAY_FORMAT_COLOR | ARRAY_FORMAT_BONES;
	for (int vertices : { -1, -65536, INT32_MIN, 250000000, INT32_MAX }) {
		SCOPED_TRACE(vertices);
		Layout layout;
		server->mesh_surface_make_offsets_from_format(format, vertices, 0, layout.offsets, layout.vertex, layout.normal, layout.attrib, layout.skin);
		EXPECT_EQ(layout.vertex + layout.normal + layout.attrib + layout.skin, 0u);
		for (uint32_t offset : layout.offsets) {
			EXPECT_EQ(offset, 0u);
		}
		EXPECT_EQ(report_heads(take_err()).size(), 1u);
		EXPECT_EQ(server->mesh_surface_get_format_offset(format, vertices, ARRAY_TANGENT), 0u);
		take_err();
	}
	// The largest count that fits: (12 + 8) × count stays within 32 bits.
	const int largest = int(UINT32_MAX / 20);
	EXPECT_EQ(server->mesh_surface_get_format_offset(ARRAY_FORMAT_VERTEX | ARRAY_FORMAT_NORMAL | ARRAY_FORMAT_TANGENT, largest, ARRAY_TANGENT), 12u * uint32_t(largest) + 4u);
	EXPECT_EQ(take_err(), "");
	EXPECT_EQ(server->mesh_surface_get_format_offset(ARRAY_FORMAT_VERTEX | ARRAY_FORMAT_NORMAL | ARRAY_FORMAT_TANGENT, largest + 1, ARRAY_TANGENT), 0u);
	EXPECT_EQ(single_report(take_err(), "mesh_surface_make_offsets_from_format", "servers/rendering/rendering_server_surface_format.cpp"),
			"ERROR: A surface of " + std::to_string(largest + 1) + " vertices in this format needs buffers larger than 4 GiB.");
}
