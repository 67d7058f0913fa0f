// The built-in methods of Projection: the registered list (names in order,
// types, flags, defaults, signature hashes) and calls by name with known
// results, each also run through the validated and pointer entries when its
// arguments have the declared types.

#include "support/capture_logger.h"
#include "support/builtin_method_dump.h"
#include "test_builtin_methods_xform_support.h"

#include <cstring>

// Inside the helpers' namespace: the test build joins files, so no
// using-directive may leak into the next one.
namespace builtin_xform_test {

class BuiltinProjectionMethodsTest : public CaptureTest {};

// A projection from its sixteen entries, column after column.
Projection projection_of(std::initializer_list<float> p_entries) {
	Projection p;
	int i = 0;
	for (float v : p_entries) {
		p.columns[i / 4][i % 4] = v;
		i++;
	}
	return p;
}

TEST_F(BuiltinProjectionMethodsTest, MethodList) {
	EXPECT_EQ(builtin_method_tables()->builtin_method_names[Variant::PROJECTION].size(), 26);
	EXPECT_EQ(builtin_method_dump::method_list(Variant::PROJECTION),
			"create_depth_correction(bool)->Projection static #4939aad0\n"
			"create_light_atlas_rect(Rect2)->Projection static #9e3f5506\n"
			"create_perspective(float,float,float,float,bool)->Projection static =bool:false #174ce572\n"
			"create_perspective_hmd(float,float,float,float,bool,int,float,float)->Projection static #aa54a830\n"
			"create_for_hmd(int,float,float,float,float,float,float,float)->Projection static #f964fc62\n"
			"create_orthogonal(float,float,float,float,float,float)->Projection static #dd028251\n"
			"create_orthogonal_aspect(float,float,float,float,bool)->Projection static =bool:false #174ce572\n"
			"create_frustum(float,float,float,float,float,float)->Projection static #dd028251\n"
			"create_frustum_aspect(float,float,Vector2,float,float,bool)->Projection static =bool:false #5b7f679b\n"
			"create_fit_aabb(AABB)->Projection static #86fc807b\n"
			"determinant()->float const #1bccc9cd\n"
			"perspective_znear_adjusted(float)->Projection const #d5ab7c23\n"
			"get_projection_plane(int)->Plane const #5c753120\n"
			"flipped_y()->Projection const #fb161ef4\n"
			"jitter_offseted(Vector2)->Projection const #91f03547\n"
			"get_fovy(float,float)->float static #d1768d2c\n"
			"get_z_far()->float const #1bccc9cd\n"
			"get_z_near()->float const #1bccc9cd\n"
			"get_aspect()->float const #1bccc9cd\n"
			"get_fov()->float const #1bccc9cd\n"
			"is_orthogonal()->bool const #e99198b5\n"
			"get_viewport_half_extents()->Vector2 const #90bdb11d\n"
			"get_far_plane_half_extents()->Vector2 const #90bdb11d\n"
			"inverse()->Projection const #fb161ef4\n"
			"get_pixels_per_meter(int)->int const #f48ee440\n"
			"get_lod_multiplier()->float const #1bccc9cd\n");
	EXPECT_EQ(take_err(), "");
}

TEST_F(BuiltinProjectionMethodsTest, StaticConstructors) {
	const Variant type = Projection();
	const XformCallCase cases[] = {
		{ type, "create_depth_correction", { true }, projection_of({ 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -0.5f, 0, 0, 0, 0.5f, 1 }) },
		{ type, "create_depth_correction", { false }, projection_of({ 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -0.5f, 0, 0, 0, 0.5f, 1 }) },
		{ type, "create_light_atlas_rect", { Rect2(1, 2, 3, 4) }, projection_of({ 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1, 0, 1, 2, 0, 1 }) },
		{ type, "create_orthogonal", { -1.0, 1.0, -1.0, 1.0, 0.0, 1.0 }, projection_of({ 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -2, 0, 0, 0, -1, 1 }) },
		// Without the flag the size is multiplied by the aspect first.
		{ type, "create_orthogonal_aspect", { 2.0, 2.0, 0.0, 1.0 }, projection_of({ 0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, -2, 0, 0, 0, -1, 1 }) },
		{ type, "create_orthogonal_aspect", { 2.0, 2.0, 0.0, 1.0, true }, projection_of({ 1, 0, 0, 0, 0, 2, 0, 0, 0, 0, -2, 0, 0, 0, -1, 1 }) },
		{ type, "create_frustum", { -1.0, 1.0, -1.0, 1.0, 1.0, 3.0 }, projection_of({ 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -2, -1, 0, 0, -3, 0 }) },
		{ type, "create_frustum_aspect", { 2.0, 1.0, Vector2(), 1.0, 3.0 }, projection_of({ 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -2, -1, 0, 0, -3, 0 }) },
		{ type, "create_frustum_aspect", { 2.0, 1.0, Vector2(1, 0), 1.0, 3.0, false }, projection_of({ 1, 0, 0, 0, 0, 1, 0, 0, 1, 0, -2, -1, 0, 0, -3, 0 }) },
		{ type, "create_frustum_aspect", { 2.0, 2.0, Vector2(), 1.0, 3.0 }, projection_of({ 0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, -2, -1, 0, 0, -3, 0 }) },
		{ type, "create_fit_aabb", { AABB(Vector3(0, 0, 0), Vector3(2, 2, 2)) }, projection_of({ 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -1, -1, -1, 1 }) },
		{ type, "create_perspective", { 70.0, 1.5, 0.1, 100.0 }, projection_of({ 0.9521f, 0, 0, 0, 0, 1.4281f, 0, 0, 0, 0, -1.002f, -1, 0, 0, -0.2002f, 0 }), 1e-4 },
		{ type, "create_perspective", { 70.0, 1.5, 0.1, 100.0, true }, projection_of({ 1.4281f, 0, 0, 0, 0, 2.1422f, 0, 0, 0, 0, -1.002f, -1, 0, 0, -0.2002f, 0 }), 1e-4 },
		// Degenerate perspectives stay the identity, without a message.
		{ type, "create_perspective", { 90.0, 1.0, 1.0, 1.0 }, Projection() },
		{ type, "create_perspective", { 90.0, 0.0, 1.0, 2.0 }, Projection() },
		// The eyes mirror the horizontal shift and the translation; eye 0 is centred.
		{ type, "create_perspective_hmd", { 70.0, 1.5, 0.1, 100.0, false, int64_t(1), 0.065, 2.0 }, projection_of({ 0.9521f, 0, 0, 0, 0, 1.4281f, 0, 0, 0.0155f, 0, -1.002f, -1, 0.0309f, 0, -0.2002f, 0 }), 1e-4 },
		{ type, "create_perspective_hmd", { 70.0, 1.5, 0.1, 100.0, false, int64_t(2), 0.065, 2.0 }, projection_of({ 0.9521f, 0, 0, 0, 0, 1.4281f, 0, 0, -0.0155f, 0, -1.002f, -1, -0.0309f, 0, -0.2002f, 0 }), 1e-4 },
		{ type, "create_perspective_hmd", { 70.0, 1.5, 0.1, 100.0, false, int64_t(0), 0.065, 2.0 }, Projection::create_perspective(70, 1.5f, 0.1f, 100), 1e-5 },
		{ type, "create_for_hmd", { int64_t(0), 1.5, 0.065, 0.12, 0.04, 1.0, 0.1, 100.0 }, Projection() },
		{ type, "get_fovy", { 90.0, 1.0 }, 90.0 },
		{ type, "get_fovy", { 90.0, 0.5 }, 53.130102, 1e-4 },
	};
	for (const XformCallCase &c : cases) {
		expect_call(c);
	}
	// The default flag is false.
	EXPECT_TRUE(call_through_entries(type, "create_perspective", { 60.0, 1.5, 0.1, 100.0 }).deep_equal(call_through_entries(type, "create_perspective", { 60.0, 1.5, 0.1, 100.0, false })));
	EXPECT_EQ(take_err(), "");

	// A lens projection for one eye is a real frustum.
	const Projection left_eye = call_through_entries(type, "create_for_hmd", { int64_t(1), 1.5, 0.065, 0.12, 0.04, 1.0, 0.1, 100.0 });
	EXPECT_EQ(left_eye.columns[2][3], -1.0f);
	EXPECT_EQ(take_err(), "");
}

TEST_F(BuiltinProjectionMethodsTest, RejectedFrustumsReportTheFirstFailedBound) {
	const Variant type = Projection();
	const struct {
		const char *method;
		std::vector<Variant> args;
		Variant expected;
		const char *first_report_line;
	} cases[] = {
		// Both right <= left and top <= bottom: only the first is reported.
		{ "create_frustum", { 1.0, 0.0, 1.0, -1.0, 0.1, 10.0 }, Projection(), "ERROR: Condition \"p_right <= p_left\" is true." },
		{ "create_frustum", { -1.0, 1.0, 1.0, -1.0, 0.1, 10.0 }, Projection(), "ERROR: Condition \"p_top <= p_bottom\" is true." },
		{ "create_frustum", { -1.0, 1.0, -1.0, 1.0, 10.0, 0.1 }, Projection(), "ERROR: Condition \"p_far <= p_near\" is true." },
		{ "create_frustum_aspect", { -2.0, 1.0, Vector2(), 1.0, 3.0 }, Projection(), "ERROR: Condition \"p_right <= p_left\" is true." },
		{ "create_for_hmd", { int64_t(2), 1.5, 0.065, 0.12, 0.04, 1.0, 10.0, 1.0 }, Projection(), "ERROR: Condition \"p_far <= p_near\" is true." },
		// The stereo perspective keeps its eye translation.
		{ "create_perspective_hmd", { 70.0, 1.5, 10.0, 1.0, false, int64_t(1), 0.5, 2.0 }, projection_of({ 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0.25f, 0, 0, 1 }), "ERROR: Condition \"p_far <= p_near\" is true." },
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.method);
		const Variant result = call_through_entries(type, c.method, c.args);
		EXPECT_TRUE(result.deep_equal(c.expected)) << text_of(result);
		const std::string err = take_err();
		EXPECT_EQ(first_line(err), c.first_report_line);
		EXPECT_EQ(err.substr(err.find('\n') + 1, strlen("   at: set_frustum (core/math/projection.cpp:")), "   at: set_frustum (core/math/projection.cpp:");
	}
}

TEST_F(BuiltinProjectionMethodsTest, QueriesAndDerivedProjections) {
	const Projection ortho = Projection::create_orthogonal(-1, 1, -1, 1, 0, 1);
	const Projection frustum = Projection::create_frustum(-1, 1, -1, 1, 1, 3);
	const Projection offset_frustum = Projection::create_frustum(0, 2, -1, 1, 1, 3);
	const Projection perspective = Projection::create_perspective(70, 1.5f, 0.1f, 100);
	const Projection counting = projection_of({ 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16 });
	const XformCallCase cases[] = {
		{ ortho, "is_orthogonal", {}, true },
		{ ortho, "get_z_far", {}, 1.0 },
		{ ortho, "get_z_near", {}, 0.0 },
		{ ortho, "get_viewport_half_extents", {}, Vector2(1, 1) },
		{ ortho, "get_pixels_per_meter", { int64_t(1000) }, int64_t(500) },
		{ ortho, "get_lod_multiplier", {}, 2.0 },
		{ ortho, "determinant", {}, -2.0 },
		{ frustum, "is_orthogonal", {}, false },
		{ frustum, "get_z_near", {}, 1.0 },
		{ frustum, "get_z_far", {}, 3.0 },
		{ frustum, "get_aspect", {}, 1.0 },
		{ frustum, "get_viewport_half_extents", {}, Vector2(1, 1) },
		{ frustum, "get_far_plane_half_extents", {}, Vector2(3, 3) },
		{ frustum, "get_pixels_per_meter", { int64_t(1000) }, int64_t(500) },
		// A zero-width near plane gives an infinite count, which saturates;
		// a NaN one gives 0.
		{ projection_of({ 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0 }), "get_pixels_per_meter", { int64_t(1000) }, int64_t(2147483647) },
		{ projection_of({ 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0 }), "get_pixels_per_meter", { int64_t(-1000) }, int64_t(-2147483647 - 1) },
		{ projection_of({ NAN, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 }), "get_pixels_per_meter", { int64_t(1000) }, int64_t(0) },
		{ ortho, "get_pixels_per_meter", { int64_t(-7) }, int64_t(-3) },
		{ frustum, "get_fov", {}, 90.0, 1e-4 },
		// An asymmetric frustum: the two half angles differ.
		{ offset_frustum, "get_fov", {}, 63.434949, 1e-4 },
		// A new near distance, the same far one.
		{ frustum, "perspective_znear_adjusted", { 2.0 }, projection_of({ 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -5, -1, 0, 0, -12, 0 }) },
		{ Projection(), "jitter_offseted", { Vector2(0.5f, 0.25f) }, projection_of({ 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0.5f, 0.25f, 0, 1 }) },
		{ counting, "flipped_y", {}, projection_of({ 1, 2, 3, 4, -5, -6, -7, -8, 9, 10, 11, 12, 13, 14, 15, 16 }) },
		{ counting, "determinant", {}, 0.0 },
		{ Projection::create_fit_aabb(AABB(Vector3(0, 0, 0), Vector3(2, 2, 2))), "inverse", {}, projection_of({ 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 1, 1, 1 }) },
		{ perspective, "get_projection_plane", { int64_t(Projection::PLANE_NEAR) }, Plane(0, 0, 1, -0.1f), 1e-4 },
		{ perspective, "get_projection_plane", { int64_t(Projection::PLANE_FAR) }, Plane(0, 0, -1, 100), 1e-3 },
		{ perspective, "get_projection_plane", { int64_t(Projection::PLANE_LEFT) }, Plane(-0.6895f, 0, 0.7242f, 0), 1e-4 },
		{ perspective, "get_projection_plane", { int64_t(Projection::PLANE_BOTTOM) }, Plane(0, -0.8192f, 0.5736f, 0), 1e-4 },
		// Only the low 32 bits of the index count; others give the zero plane.
		{ perspective, "get_projection_plane", { int64_t(0x100000002LL) }, Plane(-0.6895f, 0, 0.7242f, 0), 1e-4 },
		{ perspective, "get_projection_plane", { int64_t(6) }, Plane(0, 0, 0, 0) },
		{ perspective, "get_projection_plane", { int64_t(-1) }, Plane(0, 0, 0, 0) },
	};
	for (const XformCallCase &c : cases) {
		expect_call(c);
	}
	// Flipping twice gives back the matrix it started from.
	const Variant once = call_through_entries(counting, "flipped_y", {});
	EXPECT_TRUE(call_through_entries(once, "flipped_y", {}).deep_equal(counting));
	// A zero width leaves m[0][0] at 0: the aspect is infinite, without a message.
	EXPECT_TRUE(std::isinf(double(call_through_entries(projection_of({ 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 }), "get_aspect", {}))));
	EXPECT_EQ(take_err(), "");
}

TEST_F(BuiltinProjectionMethodsTest, InverseOfASingularMatrixReportsAndKeepsIt) {
	const Projection zero = projection_of({ 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 });
	const Projection flat_z = projection_of({ 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1 });
	const struct {
		Projection base;
		const char *first_report_line;
	} cases[] = {
		{ zero, "ERROR: Condition \"0.0 == r0[0]\" is true." },
		{ flat_z, "ERROR: Condition \"0.0 == r2[2]\" is true." },
	};
	for (const auto &c : cases) {
		const Variant result = call_through_entries(c.base, "inverse", {});
		EXPECT_TRUE(result.deep_equal(c.base)) << text_of(result);
		const std::string err = take_err();
		EXPECT_EQ(first_line(err), c.first_report_line);
		EXPECT_EQ(err.substr(err.find('\n') + 1, strlen("   at: invert (core/math/projection.cpp:")), "   at: invert (core/math/projection.cpp:");
	}
}

} // namespace builtin_xform_test
