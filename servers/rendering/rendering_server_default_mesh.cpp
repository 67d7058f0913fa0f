// Mesh operations of the server: each reaches the mesh storage on the server
// thread, directly there or through the command queue from other threads.
// Also the test cube, built through these operations.

#include "servers/rendering/rendering_server_default.h"

#include "core/math/vector2.h"
#include "core/math/vector3.h"
#include "core/variant/array.h"
#include "core/variant/variant.h"
#include "servers/rendering/rendering_server_globals.h"
#include "servers/rendering/storage/renderer_mesh_storage.h"

RID RenderingServerDefault::mesh_create() {
	// The handle comes from the caller's thread; the mesh is made on the
	// server thread, before any later call on it runs there.
	const RID mesh = RSG::mesh_storage->mesh_allocate();
	if (is_on_server_thread()) {
		RSG::mesh_storage->mesh_initialize(mesh);
	} else {
		command_queue.push(RSG::mesh_storage, &RendererMeshStorage::mesh_initialize, mesh);
	}
	return mesh;
}

void RenderingServerDefault::mesh_add_surface(RID p_mesh, const SurfaceData &p_surface) {
	redraw_request();
	if (is_on_server_thread()) {
		command_queue.flush_if_pending();
		RSG::mesh_storage->mesh_add_surface(p_mesh, p_surface);
	} else {
		command_queue.push(RSG::mesh_storage, &RendererMeshStorage::mesh_add_surface, p_mesh, p_surface);
	}
}

void RenderingServerDefault::mesh_surface_set_material(RID p_mesh, int p_surface, RID p_material) {
	redraw_request();
	if (is_on_server_thread()) {
		command_queue.flush_if_pending();
		RSG::mesh_storage->mesh_surface_set_material(p_mesh, p_surface, p_material);
	} else {
		command_queue.push(RSG::mesh_storage, &RendererMeshStorage::mesh_surface_set_material, p_mesh, p_surface, p_material);
	}
}

int RenderingServerDefault::mesh_get_surface_count(RID p_mesh) const {
	if (is_on_server_thread()) {
		command_queue.flush_if_pending();
		return RSG::mesh_storage->mesh_get_surface_count(p_mesh);
	}
	int count = 0;
	command_queue.push_ret(RSG::mesh_storage, &RendererMeshStorage::mesh_get_surface_count, &count, p_mesh);
	return count;
}

RID RenderingServerDefault::get_test_cube() {
	if (test_cube.is_valid()) {
		return test_cube;
	}
	PackedVector3Array vertices;
	PackedVector3Array normals;
	PackedFloat32Array tangents;
	PackedVector3Array uvs;
	const Vector2 corner_uvs[4] = { Vector2(0, 0), Vector2(0, 1), Vector2(1, 1), Vector2(1, 0) };
	const int corner_order[6] = { 0, 1, 2, 2, 3, 0 };

	for (int i = 0; i < 6; i++) {
		// Corner j of face i: (1, s, s·t) rotated onto the face's axis, the
		// opposite faces mirrored and walked backwards.
		Vector3 corners[4];
		for (int j = 0; j < 4; j++) {
			const real_t s = (j & 2) ? -1 : 1;
			const real_t t = (j & 1) ? -1 : 1;
			const real_t a[3] = { 1, s, s * t };
			for (int k = 0; k < 3; k++) {
				if (i < 3) {
					corners[j][(i + k) % 3] = a[k];
				} else {
					corners[3 - j][(i + k) % 3] = -a[k];
				}
			}
		}
		Vector3 normal;
		normal[i % 3] = i < 3 ? 1 : -1;
		for (int corner : corner_order) {
			vertices.push_back(corners[corner]);
			normals.push_back(normal);
			tangents.push_back(normal.y);
			tangents.push_back(normal.z);
			tangents.push_back(normal.x);
			tangents.push_back(1.0f);
			uvs.push_back(Vector3(corner_uvs[corner].x, corner_uvs[corner].y, 0));
		}
	}
	PackedInt32Array indices;
	for (int i = 0; i < vertices.size(); i++) {
		indices.push_back(i);
	}

	test_cube = mesh_create();
	Array arrays;
	arrays.resize(RenderingServerEnums::ARRAY_MAX);
	arrays[RenderingServerEnums::ARRAY_VERTEX] = vertices;
	arrays[RenderingServerEnums::ARRAY_NORMAL] = normals;
	arrays[RenderingServerEnums::ARRAY_TANGENT] = tangents;
	arrays[RenderingServerEnums::ARRAY_TEX_UV] = uvs;
	arrays[RenderingServerEnums::ARRAY_INDEX] = indices;
	mesh_add_surface_from_arrays(test_cube, RenderingServerEnums::PRIMITIVE_TRIANGLES, arrays);
	mesh_surface_set_material(test_cube, 0, test_material);
	return test_cube;
}
