// Fuzz target for the scene culler: byte-driven sequences of instance,
// scenario and light operations against storage doubles, each followed by
// the update step, the visibility-range pass and one camera cull through the
// scene cull. After every step each
// indexed instance's cull record must point back to it, the bounds array
// must match the records, and every pair-set member must be backed by a
// pair record that both instances hold.

#include "core/string/print_string.h"
#include "core/string/string_name.h"
#include "core/variant/variant_type_system.h"
#include "servers/rendering/geometry_instance_double.h"
#include "servers/rendering/renderer_scene_cull.h"
#include "servers/rendering/renderer_scene_render.h"
#include "servers/rendering/rendering_server_globals.h"
#include "servers/rendering/storage/renderer_light_storage.h"
#include "servers/rendering/storage/renderer_material_storage.h"
#include "servers/rendering/storage/renderer_mesh_storage.h"
#include "servers/rendering/storage/renderer_particles_storage.h"
#include "servers/rendering/storage/renderer_texture_storage.h"
#include "servers/rendering/storage/renderer_utilities.h"

#include "core/math/projection.h"

#include "fuzz_core_release.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int *p_argc, char ***p_argv) {
	StringName::setup();
	register_variant_type_system();
	// Bad handles and refused links report by design.
	print_error_enabled = false;
	fuzz_release_at_exit(p_argc, p_argv);
	return 0;
}

namespace {

using Instance = RendererSceneCull::Instance;
using Scenario = RendererSceneCull::Scenario;

// Bases 1..6: mesh, omni light, directional light, decal, reflection
// probe, multimesh; 7 names nothing.
constexpr uint32_t BASE_KINDS[] = { 0, 1, 5, 5, 7, 6, 2, 0 };

uint32_t light_mask = 0xFFFFFFFF;

class Utilities : public RendererUtilities {
public:
	uint32_t get_base_type(RID p_base) const override { return p_base.get_id() < 8 ? BASE_KINDS[p_base.get_id()] : 0; }
};

class Lights : public RendererLightStorage {
public:
	uint32_t light_get_type(RID p_light) const override { return p_light.get_id() == 3 ? 0 : 1; }
	AABB light_get_aabb(RID p_light) const override { return AABB(Vector3(-2, -2, -2), Vector3(4, 4, 4)); }
	uint32_t light_get_cull_mask(RID p_light) const override { return light_mask; }
	bool light_has_projector(RID p_light) const override { return true; }
	uint32_t light_get_bake_mode(RID p_light) const override { return 2; }
	AABB reflection_probe_get_aabb(RID p_probe) const override { return AABB(Vector3(-3, -3, -3), Vector3(6, 6, 6)); }
};

class Meshes : public RendererMeshStorage {
public:
	int mesh_get_surface_count(RID p_mesh) const override { return 3; }
	AABB mesh_get_aabb(RID p_mesh, RID p_skeleton) override { return AABB(Vector3(-1, -1, -1), Vector3(2, 2, 2)); }
	AABB multimesh_get_aabb(RID p_multimesh) override { return AABB(Vector3(0, 0, 0), Vector3(1, 5, 1)); }
};

class Textures : public RendererTextureStorage {
public:
	AABB decal_get_aabb(RID p_decal) const override { return AABB(Vector3(-1, -1, -1), Vector3(2, 2, 2)); }
	uint32_t decal_get_cull_mask(RID p_decal) const override { return 2; }
};

class SceneRender : public RendererSceneRender {
public:
	RenderGeometryInstance *geometry_instance_create(RID p_base) override { return memnew(GeometryInstanceDouble); }
	void geometry_instance_free(RenderGeometryInstance *p_geometry_instance) override { memdelete(p_geometry_instance); }
	uint32_t geometry_instance_get_pair_mask() override { return 224; }
};

void fail(const char *p_what) {
	fprintf(stderr, "scene culler invariant broken: %s\n", p_what);
	abort();
}

bool holds_pair(Instance *p_a, Instance *p_b) {
	for (SelfList<RendererSceneCull::InstancePairRecord> *item = p_a->pairs.first(); item; item = item->next()) {
		RendererSceneCull::InstancePairRecord *pair = item->self();
		if ((pair->a == p_a && pair->b == p_b) || (pair->a == p_b && pair->b == p_a)) {
			return true;
		}
	}
	return false;
}

void check(RendererSceneCull &p_cull, const std::vector<RID> &p_instances, const std::vector<RID> &p_scenarios) {
	for (RID rid : p_scenarios) {
		Scenario *scenario = p_cull.scenario_owner.get_or_null(rid);
		if (scenario->instance_data.size() != scenario->instance_aabbs.size()) {
			fail("bounds and records differ in count");
		}
		for (uint64_t k = 0; k < scenario->instance_data.size(); k++) {
			Instance *instance = scenario->instance_data[k].instance;
			if (instance->array_index != int32_t(k) || instance->scenario != scenario || !instance->index_id.is_valid()) {
				fail("a cull record does not point back to its instance");
			}
		}
	}
	for (RID rid : p_instances) {
		Instance *instance = p_cull.instance_owner.get_or_null(rid);
		if (instance->array_index != -1 && !instance->scenario) {
			fail("an indexed instance has no scenario");
		}
		for (SelfList<RendererSceneCull::InstancePairRecord> *item = instance->pairs.first(); item; item = item->next()) {
			RendererSceneCull::InstancePairRecord *pair = item->self();
			Instance *other = pair->a == instance ? pair->b : pair->a;
			if (!holds_pair(other, instance)) {
				fail("a pair record is held by one side only");
			}
		}
		if (instance->base_type == 1 || instance->base_type == 2) {
			scene_cull::InstanceGeometryData *geom = static_cast<scene_cull::InstanceGeometryData *>(instance->base_data);
			if (!geom) {
				continue;
			}
			for (Instance *light : geom->lights) {
				if (!holds_pair(instance, light) || !static_cast<scene_cull::InstanceLightData *>(light->base_data)->geometries.has(instance)) {
					fail("a paired light is not backed on both sides");
				}
			}
			for (Instance *decal : geom->decals) {
				if (!holds_pair(instance, decal)) {
					fail("a paired decal has no pair record");
				}
			}
		} else if (instance->base_type == 5 && instance->base_data) {
			for (Instance *geometry : static_cast<scene_cull::InstanceLightData *>(instance->base_data)->geometries) {
				if (!holds_pair(instance, geometry)) {
					fail("a light's geometry has no pair record");
				}
			}
		}
	}
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t p_size) {
	Utilities utilities;
	Lights lights;
	Meshes meshes;
	Textures textures;
	RendererParticlesStorage particles;
	RendererMaterialStorage materials;
	SceneRender scene_render;
	RSG::utilities = &utilities;
	RSG::material_storage = &materials;
	RSG::light_storage = &lights;
	RSG::mesh_storage = &meshes;
	RSG::texture_storage = &textures;
	RSG::particles_storage = &particles;
	light_mask = 0xFFFFFFFF;

	RendererSceneCull *cull = memnew(RendererSceneCull);
	cull->set_scene_render(&scene_render);
	std::vector<RID> scenarios;
	for (int i = 0; i < 2; i++) {
		scenarios.push_back(cull->scenario_allocate());
		cull->scenario_initialize(scenarios.back());
	}
	std::vector<RID> instances;

	size_t pos = 0;
	auto next = [&]() -> uint8_t { return pos < p_size ? p_data[pos++] : 0; };
	while (pos < p_size) {
		const uint8_t op = next() % 11;
		const uint8_t a = next();
		const uint8_t b = next();
		RID target = instances.empty() ? RID() : instances[a % instances.size()];
		switch (op) {
			case 0:
				if (instances.size() < 48) {
					instances.push_back(cull->instance_allocate());
					cull->instance_initialize(instances.back());
				}
				break;
			case 1:
				cull->instance_set_base(target, RID::from_uint64(b % 8));
				break;
			case 2:
				cull->instance_set_scenario(target, b % 3 == 2 ? RID() : scenarios[b % 3]);
				break;
			case 3: {
				const float values[] = { 0.0f, 0.5f, 1.0f, 1.999f, 2.0f, 3.5f, -4.0f, 100.0f, NAN, INFINITY };
				cull->instance_set_transform(target, Transform3D(Basis(), Vector3(values[b % 10], values[(b / 10) % 10], float(b % 3))));
			} break;
			case 4:
				cull->instance_set_visible(target, b & 1);
				break;
			case 5:
				cull->instance_set_layer_mask(target, b & 7);
				break;
			case 6:
				if (!instances.empty()) {
					cull->free(target);
					instances.erase(instances.begin() + (a % instances.size()));
				}
				break;
			case 7:
				cull->instance_set_visibility_parent(target, (b & 1) || instances.empty() ? RID() : instances[b % instances.size()]);
				break;
			case 8:
				cull->instance_set_custom_aabb(target, AABB(Vector3(-float(b % 4), 0, 0), Vector3(float(b % 5), 1, 1)));
				break;
			case 9:
				light_mask = b & 3;
				for (RID rid : instances) {
					cull->instance_set_extra_visibility_margin(rid, 0); // Re-reads the light masks.
				}
				break;
			case 10:
				cull->instance_set_surface_override_material(target, int(int8_t(b)), RID::from_uint64(99));
				break;
		}
		cull->update();
		for (RID rid : scenarios) {
			Scenario *scenario = cull->scenario_owner.get_or_null(rid);
			RendererSceneCull::VisibilityCullData data;
			data.viewport_bit = 1;
			data.scenario = scenario;
			data.view_position = Vector3(float(a % 16), 0, 0);
			cull->_visibility_cull(data, 0, scenario->instance_visibility.size());

			// A camera at the step's position looking down -z.
			RendererSceneCull::FrameCull &frame = cull->get_frame_cull();
			const Transform3D camera(Basis(), Vector3(float(a % 16), 0, 20));
			Projection projection;
			projection.set_perspective(60, 1, 0.1f, 100);
			frame.view_frustum = scene_cull::CullFrustum(projection.get_projection_planes(camera));
			RendererSceneCull::CullData cull_data;
			cull_data.frame_cull = &frame;
			cull_data.scenario = scenario;
			cull_data.view_transform = camera;
			cull_data.visible_layers = b & 7;
			cull_data.view_projection = &projection;
			cull_data.viewport_bit = 1;
			RendererSceneCull::SceneCullResult &result = cull->get_scene_cull_result();
			result.clear();
			cull->_scene_cull(cull_data, result, 0, scenario->instance_data.size());
			if (result.lights.size() != result.light_instances.size()) {
				fail("the cull's light lists differ in length");
			}
			result.clear();
		}
		check(*cull, instances, scenarios);
	}
	for (RID rid : instances) {
		cull->free(rid);
	}
	for (RID rid : scenarios) {
		cull->free(rid);
	}
	memdelete(cull);
	RSG::utilities = nullptr;
	RSG::material_storage = nullptr;
	RSG::light_storage = nullptr;
	RSG::mesh_storage = nullptr;
	RSG::texture_storage = nullptr;
	RSG::particles_storage = nullptr;
	return 0;
}
