// The server's mesh operations and the test cube: created and filled on the
// server thread, read back through the mesh storage, freed at finish.

#include "rendering_server_test_support.h"

#include "core/object/worker_thread_pool.h"
#include "servers/rendering/storage/renderer_mesh_storage.h"

#include <atomic>
#include <cstring>
#include <thread>

namespace rendering_test {

namespace {

// The storage's record of the cube's only surface.
void expect_test_cube(RID p_cube) {
	ASSERT_EQ(RSG::mesh_storage->mesh_get_surface_count(p_cube), 1);
	const RenderingServerTypes::SurfaceData surface = RSG::mesh_storage->mesh_get_surface(p_cube, 0);
	EXPECT_EQ(surface.primitive, RenderingServerEnums::PRIMITIVE_TRIANGLES);
	EXPECT_EQ(surface.vertex_count, 36u);
	EXPECT_EQ(surface.index_count, 36u);
	EXPECT_EQ(surface.format, RenderingServerEnums::ARRAY_FORMAT_VERTEX | RenderingServerEnums::ARRAY_FORMAT_NORMAL | RenderingServerEnums::ARRAY_FORMAT_TANGENT | RenderingServerEnums::ARRAY_FORMAT_TEX_UV | RenderingServerEnums::ARRAY_FORMAT_INDEX | RenderingServerEnums::ARRAY_FLAG_FORMAT_CURRENT_VERSION);
	EXPECT_EQ(surface.aabb, AABB(Vector3(-1, -1, -1), Vector3(2, 2, 2)));
	EXPECT_EQ(surface.index_data.size(), 36 * 2);
	EXPECT_EQ(surface.material, RID());

	// Positions of a few vertices (plain floats, 12 bytes each): face 0
	// starts at corner (1, 1, 1); face 1's corner 1 is (-1, 1, 1); face 3,
	// mirrored and walked backwards, starts at (-1, 1, -1).
	const auto position = [&](int p_vertex) {
		Vector3 point;
		memcpy(&point.x, surface.vertex_data.ptr() + p_vertex * 12, 4);
		memcpy(&point.y, surface.vertex_data.ptr() + p_vertex * 12 + 4, 4);
		memcpy(&point.z, surface.vertex_data.ptr() + p_vertex * 12 + 8, 4);
		return point;
	};
	EXPECT_EQ(position(0), Vector3(1, 1, 1));
	EXPECT_EQ(position(1), Vector3(1, 1, -1));
	EXPECT_EQ(position(2), Vector3(1, -1, -1));
	EXPECT_EQ(position(5), Vector3(1, 1, 1));
	EXPECT_EQ(position(7), Vector3(-1, 1, 1));
	EXPECT_EQ(position(18), Vector3(-1, 1, -1));
	// Face 3's normal is -x: octahedral (0, 0.5).
	uint16_t normal[2];
	memcpy(normal, surface.vertex_data.ptr() + 36 * 12 + 18 * 8, 4);
	EXPECT_EQ(normal[0], 0);
	EXPECT_EQ(normal[1], 32767);
	// Corner 1's UV is (0, 1).
	float uv[2];
	memcpy(uv, surface.attribute_data.ptr() + 8, 8);
	EXPECT_EQ(uv[0], 0.0f);
	EXPECT_EQ(uv[1], 1.0f);
}

} // namespace

TEST_F(RenderingServerTest, TestCubeIsBuiltOnceAndFreedAtFinish) {
	start();
	const RID cube = server->get_test_cube();
	ASSERT_TRUE(cube.is_valid());
	EXPECT_EQ(server->get_test_cube(), cube);
	expect_test_cube(cube);
	EXPECT_EQ(server->mesh_get_surface_count(cube), 1);
	EXPECT_TRUE(server->has_changed()); // Adding the surface counted a change.

	// Finishing frees the cube: the mesh storage reports no leak.
	server->finish();
	memdelete(server);
	server = nullptr;
	EXPECT_EQ(take_err(), "");
}

TEST_F(RenderingServerTest, MeshCallsFromAnotherThreadRunOnTheServerThreadInOrder) {
	start();
	RID mesh;
	std::atomic<int> surfaces{ -1 };
	RID cube;
	std::thread other([&]() {
		mesh = server->mesh_create();
		RenderingServerTypes::SurfaceData surface;
		surface.vertex_count = 3;
		server->mesh_add_surface(mesh, surface);
		server->mesh_surface_set_material(mesh, 0, RID::from_uint64(5));
		cube = server->get_test_cube();
		// The getter waits for the server thread's next flush.
		surfaces = server->mesh_get_surface_count(mesh);
	});
	while (surfaces == -1) {
		server->force_sync();
		std::this_thread::yield();
	}
	other.join();
	EXPECT_EQ(surfaces.load(), 1);
	EXPECT_EQ(RSG::mesh_storage->mesh_get_surface(mesh, 0).vertex_count, 3u);
	EXPECT_EQ(RSG::mesh_storage->mesh_surface_get_material(mesh, 0), RID::from_uint64(5));
	expect_test_cube(cube);
	server->free_rid(mesh);
	EXPECT_EQ(RSG::mesh_storage->mesh_get_surface_count(mesh), 0);
	EXPECT_EQ(report_heads(), std::vector<std::string>{ "ERROR: Parameter \"m\" is null." });
}

TEST_F(RenderingServerTest, TestCubeWithARenderThread) {
	if (!ClassDB::class_exists("WorkerThreadPool")) {
		ClassDB::register_class<WorkerThreadPool>();
	}
	WorkerThreadPool *pool = memnew(WorkerThreadPool);
	pool->init(2);
	start(true);
	const RID cube = server->get_test_cube();
	EXPECT_EQ(server->get_test_cube(), cube);
	EXPECT_EQ(server->mesh_get_surface_count(cube), 1);
	server->force_sync();
	expect_test_cube(cube);
	server->finish();
	memdelete(server);
	server = nullptr;
	memdelete(pool);
	EXPECT_EQ(take_err(), "");
}

} // namespace rendering_test
