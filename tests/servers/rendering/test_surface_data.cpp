// Packing arrays lists into surface records: the format word, the bytes of
// every stream, the boxes, levels of detail and the refusals.

#include "mesh_recording_server.h"
#include "core/math/color.h"
#include "servers/rendering/rendering_server.h"
#include "support/capture_logger.h"
#include "support/report_text.h"

#include <cstring>
#include <functional>

using namespace RenderingServerEnums;
using SurfaceData = RenderingServerTypes::SurfaceData;

namespace {

class SurfaceDataTest : public CaptureTest {
protected:
	MeshRecordingServer *server = nullptr;

	void SetUp() override {
		CaptureTest::SetUp();
		server = memnew(MeshRecordingServer);
	}
	void TearDown() override {
		memdelete(server);
		CaptureTest::TearDown();
	}

	Error pack(SurfaceData &r_surface, const Array &p_arrays, uint64_t p_flags = 0, const Array &p_shapes = Array(), const Dictionary &p_lods = Dictionary(), PrimitiveType p_primitive = PRIMITIVE_TRIANGLES) {
		return server->mesh_create_surface_data_from_arrays(&r_surface, p_primitive, p_arrays, p_shapes, p_lods, p_flags);
	}
};

Array arrays_of(std::initializer_list<std::pair<int, Variant>> p_entries) {
	Array arrays;
	arrays.resize(ARRAY_MAX);
	for (const auto &[index, value] : p_entries) {
		arrays[index] = value;
	}
	return arrays;
}

uint16_t u16_at(const Vector<uint8_t> &p_data, int64_t p_at) {
	uint16_t value = 0;
	memcpy(&value, p_data.ptr() + p_at, 2);
	return value;
}

uint32_t u32_at(const Vector<uint8_t> &p_data, int64_t p_at) {
	uint32_t value = 0;
	memcpy(&value, p_data.ptr() + p_at, 4);
	return value;
}

float f32_at(const Vector<uint8_t> &p_data, int64_t p_at) {
	float value = 0;
	memcpy(&value, p_data.ptr() + p_at, 4);
	return value;
}

std::vector<uint16_t> u16s_at(const Vector<uint8_t> &p_data, int64_t p_at, int p_count) {
	std::vector<uint16_t> values;
	for (int i = 0; i < p_count; i++) {
		values.push_back(u16_at(p_data, p_at + i * 2));
	}
	return values;
}

PackedVector3Array line_of(int p_count) {
	PackedVector3Array points;
	for (int i = 0; i < p_count; i++) {
		points.push_back(Vector3(float(i), 0, 0));
	}
	return points;
}

PackedInt32Array sequence(int p_count) {
	PackedInt32Array indices;
	for (int i = 0; i < p_count; i++) {
		indices.push_back(i);
	}
	return indices;
}

} // namespace

TEST_F(SurfaceDataTest, PlainSurfaceLaysOutEveryStream) {
	const PackedVector3Array positions = { Vector3(1, 2, 3), Vector3(-1, 0, 5), Vector3(0, 4, -2) };
	const PackedVector3Array normals = { Vector3(0, 0, 1), Vector3(0, 0, -1), Vector3(1, 0, 0) };
	const PackedColorArray colors = { Color(1, 0.5, 0, 2), Color(0, 0, 0, 0), Color(-1, 0.25, 1, 1) };
	// UVs given as 3D vectors are read as their x and y.
	const PackedVector3Array uvs = { Vector3(0.25f, 0.75f, 9), Vector3(2, -3, 0), Vector3(0, 1, 0) };
	SurfaceData surface;
	surface.material = RID::from_uint64(77); // Kept: packing never sets it.
	ASSERT_EQ(pack(surface, arrays_of({ { ARRAY_VERTEX, positions }, { ARRAY_NORMAL, normals }, { ARRAY_COLOR, colors }, { ARRAY_TEX_UV, uvs }, { ARRAY_INDEX, PackedInt32Array{ 2, 1, 0, 70000 } } })), OK);
	EXPECT_EQ(take_err(), "");

	// Normals without tangents gain generated tangents.
	const uint64_t format = ARRAY_FORMAT_VERTEX | ARRAY_FORMAT_NORMAL | ARRAY_FORMAT_TANGENT | ARRAY_FORMAT_COLOR | ARRAY_FORMAT_TEX_UV | ARRAY_FORMAT_INDEX | ARRAY_FLAG_FORMAT_CURRENT_VERSION;
	EXPECT_EQ(surface.format, format);
	EXPECT_EQ(surface.primitive, PRIMITIVE_TRIANGLES);
	EXPECT_EQ(surface.vertex_count, 3u);
	EXPECT_EQ(surface.index_count, 4u);
	EXPECT_EQ(surface.material, RID::from_uint64(77));
	EXPECT_EQ(surface.vertex_data.size(), (12 + 8) * 3);
	EXPECT_EQ(surface.attribute_data.size(), (4 + 8) * 3);
	EXPECT_EQ(surface.skin_data.size(), 0);
	EXPECT_EQ(surface.aabb, AABB(Vector3(-1, 0, -2), Vector3(2, 4, 7)));
	EXPECT_EQ(surface.uv_scale, Vector4());

	const uint32_t normal_at = server->mesh_surface_get_format_offset(format, 3, ARRAY_NORMAL);
	const uint32_t tangent_at = server->mesh_surface_get_format_offset(format, 3, ARRAY_TANGENT);
	const uint32_t uv_at = server->mesh_surface_get_format_offset(format, 3, ARRAY_TEX_UV);
	ASSERT_EQ(normal_at, 36u);
	ASSERT_EQ(tangent_at, 40u);
	ASSERT_EQ(uv_at, 4u);
	for (int k = 0; k < 3; k++) {
		SCOPED_TRACE(k);
		EXPECT_EQ(f32_at(surface.vertex_data, k * 12), positions[k].x);
		EXPECT_EQ(f32_at(surface.vertex_data, k * 12 + 4), positions[k].y);
		EXPECT_EQ(f32_at(surface.vertex_data, k * 12 + 8), positions[k].z);
		EXPECT_EQ(f32_at(surface.attribute_data, uv_at + k * 12), uvs[k].x);
		EXPECT_EQ(f32_at(surface.attribute_data, uv_at + k * 12 + 4), uvs[k].y);
	}
	// Octahedral normals and tangents (generated ones have sign 1), worked
	// out by hand: +z (0.5, 0.5); -z folds to (1, 1); +x (1, 0.5). The
	// tangents of +z and -z are -y (y raised to 1/32767 before folding), of
	// +x it is +z.
	const std::vector<std::vector<uint16_t>> normal_tangent = {
		{ 32767, 32767, 32767, 32768 },
		{ 65535, 65535, 32767, 32768 },
		{ 65535, 32767, 32767, 49151 },
	};
	for (int k = 0; k < 3; k++) {
		EXPECT_EQ(u16s_at(surface.vertex_data, normal_at + k * 8, 4), normal_tangent[k]) << k;
	}
	// Colour channels × 255, clamped, truncated.
	const std::vector<uint8_t> color_bytes = { 255, 127, 0, 255, 0, 0, 0, 0, 0, 63, 255, 255 };
	for (int k = 0; k < 3; k++) {
		for (int c = 0; c < 4; c++) {
			EXPECT_EQ(surface.attribute_data[k * 12 + c], color_bytes[k * 4 + c]) << k << "," << c;
		}
	}
	// 16-bit indices keep the low 16 bits.
	EXPECT_EQ(u16s_at(surface.index_data, 0, 4), (std::vector<uint16_t>{ 2, 1, 0, 4464 }));
}

TEST_F(SurfaceDataTest, CompressedSurfaceFoldsTheTangentFrame) {
	const PackedVector3Array positions = { Vector3(0, 0, 0), Vector3(2, 4, 0), Vector3(1, 1, 0) };
	const PackedVector3Array normals = { Vector3(0, 0, 1), Vector3(0, 0, 2), Vector3(0, 0, 1) };
	const PackedFloat32Array tangents = { 1, 0, 0, 1, 1, 0, 0, -1, 1, 0, 0, NAN };
	const PackedVector2Array uvs = { Vector2(-0.5f, 2), Vector2(0, 0), Vector2(0.5f, 0.5f) };
	SurfaceData surface;
	ASSERT_EQ(pack(surface, arrays_of({ { ARRAY_VERTEX, positions }, { ARRAY_NORMAL, normals }, { ARRAY_TANGENT, tangents }, { ARRAY_TEX_UV, uvs } }), ARRAY_FLAG_COMPRESS_ATTRIBUTES), OK);
	EXPECT_EQ(take_err(), "");
	const uint64_t format = surface.format;
	EXPECT_TRUE(format & ARRAY_FLAG_COMPRESS_ATTRIBUTES);
	EXPECT_EQ(surface.vertex_data.size(), (8 + 4) * 3);
	EXPECT_EQ(surface.attribute_data.size(), 4 * 3);
	EXPECT_EQ(surface.aabb, AABB(Vector3(), Vector3(2, 4, 0.00001f)));
	// A UV outside 0..1: twice the largest magnitude per coordinate.
	EXPECT_EQ(surface.uv_scale, Vector4(1, 4, 0, 0));

	// Positions relative to the box, then the angle value: the frame is the
	// identity (angle 0), so a positive sign gives 0.500008 and a negative
	// one (NaN counts as negative) 0.49999.
	EXPECT_EQ(u16s_at(surface.vertex_data, 0, 4), (std::vector<uint16_t>{ 0, 0, 0, 32768 }));
	EXPECT_EQ(u16s_at(surface.vertex_data, 8, 4), (std::vector<uint16_t>{ 65535, 65535, 0, 32766 }));
	EXPECT_EQ(u16s_at(surface.vertex_data, 16, 4), (std::vector<uint16_t>{ 32767, 16383, 0, 32766 }));
	// The rotation axis (0, 1, 0) in the normal slot.
	const uint32_t normal_at = server->mesh_surface_get_format_offset(format, 3, ARRAY_NORMAL);
	ASSERT_EQ(normal_at, 24u);
	for (int k = 0; k < 3; k++) {
		EXPECT_EQ(u16s_at(surface.vertex_data, normal_at + k * 4, 2), (std::vector<uint16_t>{ 32767, 65535 })) << k;
	}
	// uv / scale + 0.5, quantised.
	EXPECT_EQ(u16s_at(surface.attribute_data, 0, 2), (std::vector<uint16_t>{ 0, 65535 }));
	EXPECT_EQ(u16s_at(surface.attribute_data, 4, 2), (std::vector<uint16_t>{ 32767, 32767 }));
	EXPECT_EQ(u16s_at(surface.attribute_data, 8, 2), (std::vector<uint16_t>{ 65535, 40959 }));

	// UVs within 0..1 keep a zero scale and are quantised as they are.
	SurfaceData inside;
	ASSERT_EQ(pack(inside, arrays_of({ { ARRAY_VERTEX, positions }, { ARRAY_TEX_UV, PackedVector2Array{ Vector2(0, 1), Vector2(0.5f, 0.25f), Vector2(1, 0) } } }), ARRAY_FLAG_COMPRESS_ATTRIBUTES), OK);
	EXPECT_EQ(inside.uv_scale, Vector4());
	EXPECT_EQ(u16s_at(inside.attribute_data, 4, 2), (std::vector<uint16_t>{ 32767, 16383 }));
	// Without normals the fourth value is 0.
	EXPECT_EQ(u16s_at(inside.vertex_data, 8, 4), (std::vector<uint16_t>{ 65535, 65535, 0, 0 }));
}

TEST_F(SurfaceDataTest, BoxesOfPositions) {
	const struct {
		const char *name;
		Variant positions;
		uint64_t extra_format;
		AABB box;
		int64_t vertex_bytes;
	} cases[] = {
		{ "collinear along x", line_of(11) /* 0..10 */, 0, AABB(Vector3(), Vector3(10, 0.00001f, 0.00001f)), 12 * 11 },
		{ "2D points", PackedVector2Array{ Vector2(5, 0), Vector2(0, 0) }, ARRAY_FLAG_USE_2D_VERTICES, AABB(Vector3(), Vector3(5.00001f, 0.00001f, 0)), 8 * 2 },
		{ "one 3D point", PackedVector3Array{ Vector3(1, -2, 3) }, 0, AABB(Vector3(1, -2, 3), Vector3(0.00001f, 0.00001f, 0.00001f)), 12 },
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.name);
		SurfaceData surface;
		ASSERT_EQ(pack(surface, arrays_of({ { ARRAY_VERTEX, c.positions } })), OK);
		EXPECT_EQ(surface.format, ARRAY_FORMAT_VERTEX | c.extra_format | ARRAY_FLAG_FORMAT_CURRENT_VERSION);
		EXPECT_EQ(surface.aabb, c.box);
		EXPECT_EQ(surface.vertex_data.size(), c.vertex_bytes);
	}
	SurfaceData flat;
	ASSERT_EQ(pack(flat, arrays_of({ { ARRAY_VERTEX, PackedVector2Array{ Vector2(5, 0), Vector2(-1, 2) } } })), OK);
	EXPECT_EQ(f32_at(flat.vertex_data, 8), -1.0f);
	EXPECT_EQ(f32_at(flat.vertex_data, 12), 2.0f);
	EXPECT_EQ(take_err(), "");
}

TEST_F(SurfaceDataTest, BonesWeightsAndBoneBoxes) {
	const PackedVector3Array positions = { Vector3(1, 2, 3), Vector3(4, 5, 6) };
	// Four bones per vertex; bone 1 weighs both vertices, bone 3 neither.
	SurfaceData surface;
	ASSERT_EQ(pack(surface, arrays_of({ { ARRAY_VERTEX, positions }, { ARRAY_BONES, PackedInt32Array{ 1, 3, 0, 0, 1, 0, 0, 0 } }, { ARRAY_WEIGHTS, PackedFloat64Array{ 0.5, 0, 0, 0, 1, 0, 0, 0 } } })), OK);
	EXPECT_EQ(take_err(), "");
	EXPECT_FALSE(surface.format & ARRAY_FLAG_USE_8_BONE_WEIGHTS);
	EXPECT_EQ(surface.skin_data.size(), 16 * 2);
	EXPECT_EQ(u16s_at(surface.skin_data, 0, 8), (std::vector<uint16_t>{ 1, 3, 0, 0, 32767, 0, 0, 0 }));
	ASSERT_EQ(surface.bone_aabbs.size(), 4);
	EXPECT_EQ(surface.bone_aabbs[0].size, Vector3(-1, -1, -1));
	EXPECT_EQ(surface.bone_aabbs[1], AABB(Vector3(1, 2, 3), Vector3(3, 3, 3)));
	EXPECT_EQ(surface.bone_aabbs[3].size, Vector3(-1, -1, -1));

	// Eight bones per vertex switch to 8 weights; a bone of -1 with weight
	// 0 is stored as 65535 and touches no box, so none is kept.
	PackedInt32Array bones;
	PackedFloat32Array weights;
	for (int i = 0; i < 16; i++) {
		bones.push_back(i == 0 ? -1 : 2);
		weights.push_back(0);
	}
	SurfaceData eight;
	ASSERT_EQ(pack(eight, arrays_of({ { ARRAY_VERTEX, positions }, { ARRAY_BONES, bones }, { ARRAY_WEIGHTS, weights } })), OK);
	EXPECT_TRUE(eight.format & ARRAY_FLAG_USE_8_BONE_WEIGHTS);
	EXPECT_EQ(eight.skin_data.size(), 32 * 2);
	EXPECT_EQ(u16_at(eight.skin_data, 0), 65535);
	EXPECT_TRUE(eight.bone_aabbs.is_empty());
	EXPECT_EQ(take_err(), "");

	// 70,000 is stored as 4,464 and refused once weighted.
	SurfaceData refused;
	refused.vertex_count = 99;
	EXPECT_EQ(pack(refused, arrays_of({ { ARRAY_VERTEX, positions }, { ARRAY_BONES, PackedInt32Array{ 70000, 0, 0, 0, 0, 0, 0, 0 } }, { ARRAY_WEIGHTS, PackedFloat32Array{ 1, 0, 0, 0, 0, 0, 0, 0 } } })), ERR_INVALID_DATA);
	EXPECT_EQ(report_heads(take_err()), (std::vector<std::string>{ "ERROR: Index idx = 70000 is out of bounds (total_bones = 4465).", "ERROR: Invalid array format for surface." }));
	EXPECT_EQ(refused.vertex_count, 99u); // Untouched on failure.
}

TEST_F(SurfaceDataTest, IndexSizeAndLevelsOfDetail) {
	const struct {
		int vertices;
		int index_size;
	} cases[] = { { 3, 2 }, { 65536, 2 }, { 65537, 4 } };
	for (const auto &c : cases) {
		SCOPED_TRACE(c.vertices);
		Dictionary lods;
		lods[0.5] = PackedInt32Array{ 65536, 1, 2 };
		lods[2] = PackedInt32Array{ 0, 1 };
		lods[Variant(0)] = PackedInt32Array{ 0 };
		lods[3.0] = PackedInt32Array();
		lods[4.0] = sequence(6);
		SurfaceData surface;
		ASSERT_EQ(pack(surface, arrays_of({ { ARRAY_VERTEX, line_of(c.vertices) }, { ARRAY_INDEX, PackedInt32Array{ 0, 1, 2, 2, 1, 65536 } } }), 0, Array(), lods), OK);
		EXPECT_EQ(surface.index_data.size(), 6 * c.index_size);
		const uint32_t last = c.index_size == 2 ? u16_at(surface.index_data, 10) : u32_at(surface.index_data, 20);
		EXPECT_EQ(last, c.index_size == 2 ? 0u : 65536u);
		// Integer keys before float keys; the key 0, the empty list and the
		// list as long as the surface's are skipped with their messages.
		ASSERT_EQ(surface.lods.size(), 2);
		EXPECT_EQ(surface.lods[0].edge_length, 2.0f);
		EXPECT_EQ(surface.lods[0].index_data.size(), 2 * c.index_size);
		EXPECT_EQ(surface.lods[1].edge_length, 0.5f);
		EXPECT_EQ(surface.lods[1].index_data.size(), 3 * c.index_size);
		EXPECT_EQ(c.index_size == 2 ? u16_at(surface.lods[1].index_data, 0) : u32_at(surface.lods[1].index_data, 0), c.index_size == 2 ? 0u : 65536u);
		EXPECT_EQ(report_heads(take_err()), (std::vector<std::string>{
													"ERROR: Condition \"distance <= 0.0\" is true. Continuing.",
													"ERROR: Condition \"indices.is_empty()\" is true. Continuing.",
													"ERROR: Condition \"index_count >= (uint32_t)index_array_len\" is true. Continuing.",
											}));
	}
	// Without indices the levels of detail are ignored silently.
	Dictionary lods;
	lods[1] = PackedInt32Array{ 0 };
	SurfaceData plain;
	ASSERT_EQ(pack(plain, arrays_of({ { ARRAY_VERTEX, line_of(3) } }), 0, Array(), lods), OK);
	EXPECT_TRUE(plain.lods.is_empty());
	EXPECT_EQ(plain.index_count, 0u);
	EXPECT_EQ(take_err(), "");
}

TEST_F(SurfaceDataTest, BlendShapes) {
	const PackedVector3Array positions = { Vector3(0, 0, 0), Vector3(1, 1, 1) };
	const PackedVector3Array normals = { Vector3(0, 1, 0), Vector3(0, 1, 0) };
	Array shape = arrays_of({ { ARRAY_VERTEX, PackedVector3Array{ Vector3(-2, 0, 0), Vector3(1, 3, 1) } }, { ARRAY_NORMAL, normals } });
	SurfaceData surface;
	ASSERT_EQ(pack(surface, arrays_of({ { ARRAY_VERTEX, positions }, { ARRAY_NORMAL, normals } }), 0, Array{ shape, shape }), OK);
	EXPECT_EQ(take_err(), "");
	// Each shape: positions, normals and generated tangents, plain 3D.
	EXPECT_EQ(surface.blend_shape_data.size(), 2 * (12 + 8) * 2);
	EXPECT_EQ(f32_at(surface.blend_shape_data, 0), -2.0f);
	EXPECT_EQ(f32_at(surface.blend_shape_data, 40), -2.0f);
	// The surface box takes in the shapes.
	EXPECT_EQ(surface.aabb, AABB(Vector3(-2, 0, 0), Vector3(3, 3, 1)));

	Array mismatched = arrays_of({ { ARRAY_VERTEX, positions } });
	EXPECT_EQ(pack(surface, arrays_of({ { ARRAY_VERTEX, positions }, { ARRAY_NORMAL, normals } }), 0, Array{ mismatched }), ERR_INVALID_PARAMETER);
	EXPECT_EQ(report_heads(take_err()), std::vector<std::string>{ "ERROR: Blend shape format must match the main array format for Vertex, Normal and Tangent arrays." });

	// A shape list shorter than an arrays list is refused before any entry
	// is read.
	EXPECT_EQ(pack(surface, arrays_of({ { ARRAY_VERTEX, positions }, { ARRAY_NORMAL, normals } }), 0, Array{ Array{ positions, normals } }), ERR_INVALID_PARAMETER);
	EXPECT_EQ(report_heads(take_err()), std::vector<std::string>{ "ERROR: Each blend shape must be an arrays list of ARRAY_MAX (13) entries." });

	Array wrong_count = arrays_of({ { ARRAY_VERTEX, line_of(3) }, { ARRAY_NORMAL, normals } });
	EXPECT_EQ(pack(surface, arrays_of({ { ARRAY_VERTEX, positions }, { ARRAY_NORMAL, normals } }), 0, Array{ wrong_count }), ERR_INVALID_DATA);
	EXPECT_EQ(report_heads(take_err()), (std::vector<std::string>{ "ERROR: Condition \"array.size() != p_vertex_array_len\" is true. Returning: ERR_INVALID_PARAMETER", "ERROR: Invalid blend shape array format for surface." }));
}

TEST_F(SurfaceDataTest, FlagsPassIntoTheFormat) {
	// Custom-format fields and flags pass whether or not they apply; the
	// version field of the request is replaced.
	const uint64_t flags = (uint64_t(ARRAY_CUSTOM_RGBA_FLOAT) << ARRAY_FORMAT_CUSTOM2_SHIFT) | ARRAY_FLAG_USE_DYNAMIC_UPDATE | ARRAY_FLAG_USE_STORAGE_BUFFER | (7ULL << ARRAY_FLAG_FORMAT_VERSION_SHIFT) | ARRAY_FORMAT_COLOR;
	SurfaceData surface;
	ASSERT_EQ(pack(surface, arrays_of({ { ARRAY_VERTEX, line_of(2) }, { ARRAY_CUSTOM0, PackedByteArray{ 1, 2, 3, 4, 5, 6, 7, 8 } } }), flags), OK);
	EXPECT_EQ(surface.format, ARRAY_FORMAT_VERTEX | ARRAY_FORMAT_CUSTOM0 | (uint64_t(ARRAY_CUSTOM_RGBA_FLOAT) << ARRAY_FORMAT_CUSTOM2_SHIFT) | ARRAY_FLAG_USE_DYNAMIC_UPDATE | ARRAY_FLAG_USE_STORAGE_BUFFER | ARRAY_FLAG_FORMAT_CURRENT_VERSION);
	EXPECT_EQ(u32_at(surface.attribute_data, 4), 0x08070605u);

	// Without positions: reported, flagged, still built.
	SurfaceData empty;
	ASSERT_EQ(pack(empty, arrays_of({ { ARRAY_CUSTOM1, PackedFloat32Array() } }), uint64_t(ARRAY_CUSTOM_R_FLOAT) << ARRAY_FORMAT_CUSTOM1_SHIFT), OK);
	EXPECT_EQ(report_heads(take_err()), std::vector<std::string>{ "ERROR: Mesh created without vertex array. This mesh will not be visible with the default shader. If using an empty vertex array is intentional, create the mesh with the RSE::ARRAY_FLAG_USES_EMPTY_VERTEX_ARRAY flag to silence this error." });
	EXPECT_TRUE(empty.format & ARRAY_FLAG_USES_EMPTY_VERTEX_ARRAY);
	ASSERT_EQ(pack(empty, arrays_of({}), ARRAY_FLAG_USES_EMPTY_VERTEX_ARRAY), OK);
	EXPECT_EQ(take_err(), "");
}

TEST_F(SurfaceDataTest, RefusedArraysLists) {
	const PackedVector3Array three = { Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(0, 1, 0) };
	const std::string fails_format = "ERROR: Invalid array format for surface.";
	const struct Case {
		const char *name;
		std::function<Array()> arrays;
		uint64_t flags;
		Error error;
		std::vector<std::string> heads;
	} cases[] = {
		{ "too few entries", [] { return Array{ Variant(), Variant() }; }, 0, ERR_INVALID_PARAMETER, { "ERROR: Condition \"p_arrays.size() != RenderingServerEnums::ARRAY_MAX\" is true. Returning: ERR_INVALID_PARAMETER" } },
		{ "3D positions with the 2D flag", [&] { return arrays_of({ { ARRAY_VERTEX, three } }); }, ARRAY_FLAG_USE_2D_VERTICES, ERR_INVALID_PARAMETER, { "ERROR: Condition \"p_compress_format & RenderingServerEnums::ARRAY_FLAG_USE_2D_VERTICES\" is true. Returning: ERR_INVALID_PARAMETER" } },
		{ "positions of another type", [] { return arrays_of({ { ARRAY_VERTEX, PackedFloat32Array{ 1 } } }); }, 0, ERR_INVALID_DATA, { "ERROR: Vertex array must be a PackedVector2Array or PackedVector3Array." } },
		{ "empty positions", [] { return arrays_of({ { ARRAY_VERTEX, PackedVector3Array() } }); }, 0, ERR_INVALID_DATA, { "ERROR: Condition \"array_len == 0\" is true. Returning: ERR_INVALID_DATA" } },
		{ "bones not int32", [&] { return arrays_of({ { ARRAY_VERTEX, three }, { ARRAY_BONES, PackedFloat32Array{ 0 } } }); }, 0, ERR_INVALID_DATA, { "ERROR: Bones array must be a PackedInt32Array." } },
		{ "compressed normals without positions", [&] { return arrays_of({ { ARRAY_NORMAL, three } }); }, ARRAY_FLAG_COMPRESS_ATTRIBUTES, ERR_INVALID_PARAMETER, { "ERROR: Mesh created without vertex array. This mesh will not be visible with the default shader. If using an empty vertex array is intentional, create the mesh with the RSE::ARRAY_FLAG_USES_EMPTY_VERTEX_ARRAY flag to silence this error.", "ERROR: Can't use compression flag 'RSE::ARRAY_FLAG_COMPRESS_ATTRIBUTES' while using normals or tangents without vertex array." } },
		{ "compressed tangents without normals", [&] { return arrays_of({ { ARRAY_VERTEX, three }, { ARRAY_TANGENT, PackedFloat32Array() } }); }, ARRAY_FLAG_COMPRESS_ATTRIBUTES, ERR_INVALID_PARAMETER, { "ERROR: Can't use compression flag 'RSE::ARRAY_FLAG_COMPRESS_ATTRIBUTES' while using tangents without normal array." } },
		{ "short colours", [&] { return arrays_of({ { ARRAY_VERTEX, three }, { ARRAY_COLOR, PackedColorArray{ Color() } } }); }, 0, ERR_INVALID_DATA, { "ERROR: Condition \"array.size() != p_vertex_array_len\" is true. Returning: ERR_INVALID_PARAMETER", fails_format } },
		{ "colours of another type", [&] { return arrays_of({ { ARRAY_VERTEX, three }, { ARRAY_COLOR, three } }); }, 0, ERR_INVALID_DATA, { "ERROR: Condition \"p_arrays[ai].get_type() != Variant::PACKED_COLOR_ARRAY\" is true. Returning: ERR_INVALID_PARAMETER", fails_format } },
		{ "normals of another type", [&] { return arrays_of({ { ARRAY_VERTEX, three }, { ARRAY_NORMAL, PackedVector2Array{ Vector2(), Vector2(), Vector2() } }, { ARRAY_TANGENT, PackedFloat32Array() } }); }, 0, ERR_INVALID_DATA, { "ERROR: Condition \"p_arrays[ai].get_type() != Variant::PACKED_VECTOR3_ARRAY\" is true. Returning: ERR_INVALID_PARAMETER", fails_format } },
		{ "short tangents", [&] { return arrays_of({ { ARRAY_VERTEX, three }, { ARRAY_NORMAL, three }, { ARRAY_TANGENT, PackedFloat32Array{ 1, 0, 0, 1 } } }); }, 0, ERR_INVALID_DATA, { "ERROR: Condition \"array.size() != p_vertex_array_len * 4\" is true. Returning: ERR_INVALID_PARAMETER", fails_format } },
		{ "tangents of another type", [&] { return arrays_of({ { ARRAY_VERTEX, three }, { ARRAY_NORMAL, three }, { ARRAY_TANGENT, PackedInt32Array{ 1 } } }); }, 0, ERR_INVALID_DATA, { "ERROR: Condition \"type != Variant::PACKED_FLOAT32_ARRAY && type != Variant::PACKED_FLOAT64_ARRAY && type != Variant::NIL\" is true. Returning: ERR_INVALID_PARAMETER", fails_format } },
		{ "compressed normals of another type", [&] { return arrays_of({ { ARRAY_VERTEX, three }, { ARRAY_NORMAL, PackedColorArray{ Color(), Color(), Color() } } }); }, ARRAY_FLAG_COMPRESS_ATTRIBUTES, ERR_INVALID_DATA, { "ERROR: Condition \"p_arrays[RenderingServerEnums::ARRAY_NORMAL].get_type() != Variant::PACKED_VECTOR3_ARRAY\" is true. Returning: ERR_INVALID_PARAMETER", fails_format } },
		{ "compressed tangents too short", [&] { return arrays_of({ { ARRAY_VERTEX, three }, { ARRAY_NORMAL, three }, { ARRAY_TANGENT, PackedFloat64Array{ 1 } } }); }, ARRAY_FLAG_COMPRESS_ATTRIBUTES, ERR_INVALID_DATA, { "ERROR: Condition \"tangent_array.size() != p_vertex_array_len * 4\" is true. Returning: ERR_INVALID_PARAMETER", fails_format } },
		{ "UVs of another type", [&] { return arrays_of({ { ARRAY_VERTEX, three }, { ARRAY_TEX_UV2, PackedFloat32Array{ 1, 2, 3 } } }); }, 0, ERR_INVALID_DATA, { "ERROR: Condition \"p_arrays[ai].get_type() != Variant::PACKED_VECTOR3_ARRAY && p_arrays[ai].get_type() != Variant::PACKED_VECTOR2_ARRAY\" is true. Returning: ERR_INVALID_PARAMETER", fails_format } },
		{ "byte custom of another type", [&] { return arrays_of({ { ARRAY_VERTEX, three }, { ARRAY_CUSTOM3, PackedInt32Array{ 1, 2, 3 } } }); }, 0, ERR_INVALID_DATA, { "ERROR: Condition \"p_arrays[ai].get_type() != Variant::PACKED_BYTE_ARRAY\" is true. Returning: ERR_INVALID_PARAMETER", fails_format } },
		{ "half custom too short", [&] { return arrays_of({ { ARRAY_VERTEX, three }, { ARRAY_CUSTOM0, PackedByteArray{ 1, 2, 3, 4 } } }); }, uint64_t(ARRAY_CUSTOM_RGBA_HALF) << ARRAY_FORMAT_CUSTOM0_SHIFT, ERR_INVALID_DATA, { "ERROR: Condition \"array.size() != p_vertex_array_len * 8\" is true. Returning: ERR_INVALID_PARAMETER", fails_format } },
		{ "float custom of another type", [&] { return arrays_of({ { ARRAY_VERTEX, three }, { ARRAY_CUSTOM0, PackedFloat64Array{ 1, 2, 3 } } }); }, uint64_t(ARRAY_CUSTOM_R_FLOAT) << ARRAY_FORMAT_CUSTOM0_SHIFT, ERR_INVALID_DATA, { "ERROR: Condition \"p_arrays[ai].get_type() != Variant::PACKED_FLOAT32_ARRAY\" is true. Returning: ERR_INVALID_PARAMETER", fails_format } },
		{ "float custom too short", [&] { return arrays_of({ { ARRAY_VERTEX, three }, { ARRAY_CUSTOM0, PackedFloat32Array{ 1, 2, 3 } } }); }, uint64_t(ARRAY_CUSTOM_RG_FLOAT) << ARRAY_FORMAT_CUSTOM0_SHIFT, ERR_INVALID_DATA, { "ERROR: Condition \"array.size() != p_vertex_array_len * s\" is true. Returning: ERR_INVALID_PARAMETER", fails_format } },
		{ "bones too short", [&] { return arrays_of({ { ARRAY_VERTEX, three }, { ARRAY_BONES, PackedInt32Array{ 0, 0, 0 } } }); }, 0, ERR_INVALID_DATA, { "ERROR: Condition \"array.size() != (int32_t)(p_vertex_array_len * bone_count)\" is true. Returning: ERR_INVALID_PARAMETER", fails_format } },
		{ "weights of another type", [&] { return arrays_of({ { ARRAY_VERTEX, three }, { ARRAY_WEIGHTS, PackedInt32Array{ 0, 0, 0 } } }); }, 0, ERR_INVALID_DATA, { "ERROR: Condition \"type != Variant::PACKED_FLOAT32_ARRAY && type != Variant::PACKED_FLOAT64_ARRAY\" is true. Returning: ERR_INVALID_PARAMETER", fails_format } },
		{ "empty index array", [&] { return arrays_of({ { ARRAY_VERTEX, three }, { ARRAY_INDEX, PackedInt32Array() } }); }, 0, ERR_INVALID_DATA, { "ERROR: index_array_len==NO_INDEX_ARRAY", "ERROR: Parameter \"iw\" is null.", fails_format } },
		{ "indices of another type", [&] { return arrays_of({ { ARRAY_VERTEX, three }, { ARRAY_INDEX, PackedFloat32Array{ 0, 1, 2 } } }); }, 0, ERR_INVALID_DATA, { "ERROR: Condition \"p_arrays[ai].get_type() != Variant::PACKED_INT32_ARRAY\" is true. Returning: ERR_INVALID_PARAMETER", fails_format } },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.name);
		SurfaceData surface;
		surface.vertex_count = 5;
		EXPECT_EQ(pack(surface, c.arrays(), c.flags), c.error);
		EXPECT_EQ(report_heads(take_err()), c.heads);
		EXPECT_EQ(surface.vertex_count, 5u);
		EXPECT_TRUE(surface.vertex_data.is_empty());
	}
	SurfaceData surface;
	EXPECT_EQ(pack(surface, arrays_of({ { ARRAY_VERTEX, three } }), 0, Array(), Dictionary(), PrimitiveType(5)), ERR_INVALID_PARAMETER);
	EXPECT_EQ(single_report(take_err(), "mesh_create_surface_data_from_arrays", "servers/rendering/rendering_server_surface_data.cpp"), "ERROR: Index p_primitive = 5 is out of bounds (RenderingServerEnums::PRIMITIVE_MAX = 5).");
}

TEST_F(SurfaceDataTest, AddSurfaceFromArraysAddsOnlyPackedSurfaces) {
	const RID mesh = server->mesh_create();
	server->mesh_add_surface_from_arrays(mesh, PRIMITIVE_LINES, arrays_of({ { ARRAY_VERTEX, line_of(4) } }));
	ASSERT_EQ(server->mesh_get_surface_count(mesh), 1);
	EXPECT_EQ(server->meshes[mesh.get_id()][0].primitive, PRIMITIVE_LINES);
	EXPECT_EQ(server->meshes[mesh.get_id()][0].vertex_count, 4u);

	server->mesh_add_surface_from_arrays(mesh, PRIMITIVE_LINES, arrays_of({ { ARRAY_VERTEX, PackedVector3Array() } }));
	EXPECT_EQ(server->mesh_get_surface_count(mesh), 1);
	EXPECT_EQ(report_heads(take_err()), std::vector<std::string>{ "ERROR: Condition \"array_len == 0\" is true. Returning: ERR_INVALID_DATA" });
}
