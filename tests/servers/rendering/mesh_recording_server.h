#pragma once

// A rendering server with nothing of its own beyond the base operations:
// its mesh operations keep the surfaces added to each mesh, so packing
// through mesh_add_surface_from_arrays can be read back.

#include "servers/rendering/rendering_server.h"

#include <map>
#include <vector>

class MeshRecordingServer : public RenderingServer {
public:
	uint64_t next_mesh = 1;
	std::map<uint64_t, std::vector<SurfaceData>> meshes;

	RID mesh_create() override {
		meshes[next_mesh];
		return RID::from_uint64(next_mesh++);
	}
	void mesh_add_surface(RID p_mesh, const SurfaceData &p_surface) override { meshes[p_mesh.get_id()].push_back(p_surface); }
	void mesh_surface_set_material(RID p_mesh, int p_surface, RID p_material) override { meshes[p_mesh.get_id()].at(p_surface).material = p_material; }
	int mesh_get_surface_count(RID p_mesh) const override {
		auto found = meshes.find(p_mesh.get_id());
		return found == meshes.end() ? 0 : int(found->second.size());
	}
};
