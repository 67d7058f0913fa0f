// The scene culler's records: cameras, scenarios with their viewport bits
// and atlases, instances with their bases, scenarios and placement.

#include "servers/rendering/renderer_scene_cull.h"

#include "core/math/projection.h"
#include "servers/rendering/renderer_scene_render.h"
#include "servers/rendering/rendering_server_globals.h"
#include "servers/rendering/storage/renderer_light_storage.h"
#include "servers/rendering/storage/renderer_material_storage.h"
#include "servers/rendering/storage/renderer_mesh_storage.h"
#include "servers/rendering/storage/renderer_particles_storage.h"
#include "servers/rendering/storage/renderer_texture_storage.h"
#include "servers/rendering/storage/renderer_utilities.h"
#include "geometry_instance_double.h"
#include "support/capture_logger.h"
#include "support/report_text.h"

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace scene_cull_test {

using Instance = RendererSceneCull::Instance;

std::vector<std::string> *journal = nullptr;

void note(const std::string &p_entry) {
	journal->push_back(p_entry);
}

std::string id(RID p_rid) {
	return std::to_string(p_rid.get_id());
}

// Bases are numbered by the test: the kind and light type come from maps.
class ScriptedUtilities : public RendererUtilities {
public:
	std::map<uint64_t, uint32_t> kinds;
	uint32_t get_base_type(RID p_base) const override {
		auto it = kinds.find(p_base.get_id());
		return it == kinds.end() ? 0 : it->second;
	}
};

class ScriptedLightStorage : public RendererLightStorage {
public:
	std::map<uint64_t, uint32_t> light_types;
	std::map<uint64_t, uint32_t> cull_masks;
	std::set<uint64_t> projectors;
	uint64_t next = 1000;

	AABB light_get_aabb(RID p_light) const override { return AABB(Vector3(-1, -1, -1), Vector3(2, 2, 2)); }
	uint32_t light_get_cull_mask(RID p_light) const override { return cull_masks.count(p_light.get_id()) ? cull_masks.at(p_light.get_id()) : 0xFFFFFFFF; }
	bool light_has_projector(RID p_light) const override { return projectors.count(p_light.get_id()) > 0; }

	uint32_t light_get_type(RID p_light) const override { return light_types.count(p_light.get_id()) ? light_types.at(p_light.get_id()) : 1; }
	RID light_instance_create(RID p_light) override {
		note("light_instance_create " + id(p_light));
		return RID::from_uint64(next++);
	}
	void light_instance_free(RID p_light_instance) override { note("light_instance_free " + id(p_light_instance)); }
	RID shadow_atlas_create() override { return RID::from_uint64(next++); }
	void shadow_atlas_set_size(RID p_atlas, int p_size, bool p_16_bits) override { note("shadow_atlas_set_size " + std::to_string(p_size) + (p_16_bits ? " true" : " false")); }
	void shadow_atlas_set_quadrant_subdivision(RID p_atlas, int p_quadrant, int p_subdivision) override { note("subdivision " + std::to_string(p_quadrant) + " " + std::to_string(p_subdivision)); }
	RID reflection_atlas_create() override { return RID::from_uint64(next++); }
	void shadow_atlas_free(RID p_atlas) override {}
	void reflection_atlas_free(RID p_atlas) override {}
};

// Notes every call but the pairing ones, which the culler makes when
// instances leave the index.
class RecordingGeometryInstance : public GeometryInstanceDouble {
protected:
	void on_call(const char *p_name) override {
		if (std::string(p_name).rfind("pair_", 0) != 0 && std::string(p_name) != "clear_light_instances") {
			note(p_name);
		}
	}

public:
	void set_layer_mask(uint32_t p_mask) override { note("set_layer_mask " + std::to_string(p_mask)); }
};

class ScriptedSceneRender : public RendererSceneRender {
public:
	std::map<uint64_t, bool> refused;
	RenderGeometryInstance *geometry_instance_create(RID p_base) override {
		note("geometry_instance_create " + id(p_base));
		if (refused.count(p_base.get_id())) {
			return nullptr;
		}
		return memnew(RecordingGeometryInstance);
	}
	void geometry_instance_free(RenderGeometryInstance *p_geometry_instance) override {
		note("geometry_instance_free");
		memdelete(p_geometry_instance);
	}
	uint32_t geometry_instance_get_pair_mask() override { return 224; }
};

class ScriptedMeshStorage : public RendererMeshStorage {
public:
	int mesh_get_surface_count(RID p_mesh) const override { return 2; }
	AABB mesh_get_aabb(RID p_mesh, RID p_skeleton) override { return AABB(Vector3(-1, -1, -1), Vector3(2, 2, 2)); }
};

class SceneCullTest : public CaptureTest {
protected:
	std::vector<std::string> calls;
	ScriptedUtilities utilities;
	ScriptedLightStorage light_storage;
	ScriptedMeshStorage mesh_storage;
	RendererTextureStorage texture_storage;
	RendererParticlesStorage particles_storage;
	RendererMaterialStorage material_storage;
	ScriptedSceneRender scene_render;
	RendererSceneCull *cull = nullptr;

	static constexpr uint64_t MESH = 1;
	static constexpr uint64_t OMNI = 2;
	static constexpr uint64_t SUN = 3;
	static constexpr uint64_t BAD_MESH = 4;

	void SetUp() override {
		CaptureTest::SetUp();
		journal = &calls;
		utilities.kinds = { { MESH, 1 }, { OMNI, 5 }, { SUN, 5 }, { BAD_MESH, 1 } };
		light_storage.light_types = { { SUN, 0 } };
		scene_render.refused[BAD_MESH] = true;
		RSG::utilities = &utilities;
		RSG::light_storage = &light_storage;
		RSG::mesh_storage = &mesh_storage;
		RSG::texture_storage = &texture_storage;
		RSG::particles_storage = &particles_storage;
		RSG::material_storage = &material_storage;
		cull = memnew(RendererSceneCull);
		cull->set_scene_render(&scene_render);
	}
	void TearDown() override {
		memdelete(cull);
		RSG::utilities = nullptr;
		RSG::light_storage = nullptr;
		RSG::mesh_storage = nullptr;
		RSG::texture_storage = nullptr;
		RSG::particles_storage = nullptr;
		RSG::material_storage = nullptr;
		journal = nullptr;
		CaptureTest::TearDown();
	}

	RID new_scenario() {
		RID rid = cull->scenario_allocate();
		cull->scenario_initialize(rid);
		return rid;
	}
	RID new_instance() {
		RID rid = cull->instance_allocate();
		cull->instance_initialize(rid);
		return rid;
	}
	Instance *instance_of(RID p_rid) { return cull->instance_owner.get_or_null(p_rid); }
};

TEST_F(SceneCullTest, RecordsStartWithTheirDefaultsAndHandlesOfAnotherKindFail) {
	EXPECT_EQ(cull->get_geometry_instance_pair_mask(), 224u);
	RID camera = cull->camera_allocate();
	EXPECT_TRUE(cull->is_camera(camera)); // Reserved is enough.
	cull->camera_initialize(camera);
	const RendererSceneCull::Camera *c = cull->camera_owner.get_or_null(camera);
	EXPECT_EQ(c->type, 0u);
	EXPECT_EQ(c->fov, 75.0f);
	EXPECT_EQ(c->znear, 0.05f);
	EXPECT_EQ(c->zfar, 4000.0f);
	EXPECT_EQ(c->size, 1.0f);
	EXPECT_EQ(c->cull_mask, 0xFFFFFFFFu);
	EXPECT_EQ(c->transform, Transform3D());
	EXPECT_TRUE(c->view_projections.is_empty());

	RID instance = new_instance();
	const Instance *i = instance_of(instance);
	EXPECT_EQ(i->self, instance);
	EXPECT_EQ(i->base_type, 0u);
	EXPECT_EQ(i->layer_mask, 1u);
	EXPECT_EQ(i->cast_shadows, 1u);
	EXPECT_TRUE(i->visible);
	EXPECT_TRUE(i->baked_light);
	EXPECT_EQ(i->lod_bias, 1.0f);
	EXPECT_TRUE(i->use_aabb_center);
	EXPECT_EQ(i->array_index, -1);
	EXPECT_EQ(i->visibility_index, -1);
	EXPECT_EQ(i->version, 1u);
	EXPECT_FALSE(i->update_item.in_list());

	// A camera handle given to an instance operation and the reverse.
	EXPECT_FALSE(cull->is_scenario(camera));
	cull->instance_set_layer_mask(camera, 4);
	EXPECT_EQ(report_heads(take_err()), (std::vector<std::string>{ "ERROR: Parameter \"instance\" is null." }));
	cull->camera_set_cull_mask(instance, 4);
	EXPECT_EQ(report_heads(take_err()), (std::vector<std::string>{ "ERROR: Parameter \"camera\" is null." }));
	// Reserved but never initialised.
	RID reserved = cull->instance_allocate();
	cull->instance_set_visible(reserved, false);
	EXPECT_EQ(report_heads(take_err()), (std::vector<std::string>{ "ERROR: Attempting to use an uninitialized RID", "ERROR: Parameter \"instance\" is null." }));

	cull->free(camera);
	cull->free(instance);
	cull->instance_initialize(reserved);
	cull->free(reserved);
	EXPECT_EQ(take_err(), "");
}

TEST_F(SceneCullTest, CameraProjectionSettersReplaceEachOther) {
	RID camera = cull->camera_allocate();
	cull->camera_initialize(camera);
	const RendererSceneCull::Camera *c = cull->camera_owner.get_or_null(camera);

	Array projections;
	projections.push_back(Projection());
	projections.push_back(Projection());
	Array one_offset;
	one_offset.push_back(Transform3D(Basis(), Vector3(1, 0, 0)));
	cull->camera_set_xr_projections(camera, projections, one_offset);
	EXPECT_EQ(report_heads(take_err()), (std::vector<std::string>{ "ERROR: Condition \"has_offsets && p_offsets.size() != p_projections.size()\" is true." }));
	EXPECT_EQ(c->type, 0u);
	cull->camera_set_xr_projections(camera, projections, Array());
	EXPECT_EQ(c->type, 3u);
	ASSERT_EQ(c->view_offsets.size(), 2u);
	EXPECT_EQ(c->view_offsets[1], Transform3D());
	cull->camera_set_xr_projections(RID(), Array(), Array());
	EXPECT_EQ(report_heads(take_err()), (std::vector<std::string>{ "ERROR: Condition \"p_projections.is_empty()\" is true." }));

	cull->camera_set_orthogonal(camera, 8, 1, 50);
	EXPECT_EQ(c->type, 1u);
	EXPECT_EQ(c->size, 8.0f);
	EXPECT_EQ(c->fov, 75.0f);
	EXPECT_TRUE(c->view_offsets.is_empty());
	cull->camera_set_perspective(camera, 60, 0.1f, 100);
	EXPECT_EQ(c->type, 0u);
	EXPECT_EQ(c->size, 8.0f);

	cull->camera_set_transform(camera, Transform3D(Basis(Vector3(2, 0, 0), Vector3(0, 3, 0), Vector3(0, 0, 4)), Vector3(1, 2, 3)));
	EXPECT_EQ(c->transform, Transform3D(Basis(), Vector3(1, 2, 3)));
	cull->free(camera);
	EXPECT_EQ(take_err(), "");
}

TEST_F(SceneCullTest, ScenariosMakeTheProbeAtlasAndHandOutViewportBits) {
	RID scenario = new_scenario();
	EXPECT_EQ(calls, (std::vector<std::string>{ "shadow_atlas_set_size 1024 true", "subdivision 0 4", "subdivision 1 4", "subdivision 2 4", "subdivision 3 8" }));
	RendererSceneCull::Scenario *s = cull->scenario_owner.get_or_null(scenario);
	EXPECT_EQ(s->indexers[0].get_index(), 0u);
	EXPECT_EQ(s->indexers[1].get_index(), 1u);
	EXPECT_EQ(cull->scenario_get_environment(scenario), RID());

	auto viewport = [](uint64_t p_n) { return RID::from_uint64(5000 + p_n); };
	cull->scenario_add_viewport_visibility_mask(scenario, viewport(1));
	cull->scenario_add_viewport_visibility_mask(scenario, viewport(2));
	EXPECT_EQ(s->viewport_visibility_masks[viewport(1)], 1u);
	EXPECT_EQ(s->viewport_visibility_masks[viewport(2)], 2u);
	cull->scenario_remove_viewport_visibility_mask(scenario, viewport(1));
	cull->scenario_remove_viewport_visibility_mask(scenario, viewport(99)); // Never added: silent.
	cull->scenario_add_viewport_visibility_mask(scenario, viewport(3));
	EXPECT_EQ(s->viewport_visibility_masks[viewport(3)], 1u); // The lowest free bit again.
	cull->scenario_add_viewport_visibility_mask(scenario, viewport(3));
	EXPECT_EQ(report_heads(take_err()), (std::vector<std::string>{ "ERROR: Condition \"scenario->viewport_visibility_masks.has(p_viewport)\" is true." }));

	for (uint64_t n = 4; n <= 65; n++) {
		cull->scenario_add_viewport_visibility_mask(scenario, viewport(n));
	}
	EXPECT_EQ(take_err(), "");
	cull->scenario_add_viewport_visibility_mask(scenario, viewport(66));
	EXPECT_EQ(report_heads(take_err()), (std::vector<std::string>{ "ERROR: Only 64 viewports per scenario allowed when using visibility ranges." }));
	EXPECT_EQ(s->viewport_visibility_masks[viewport(66)], 0x8000000000000000u);
	// The shared bit stays in use while the 64th viewport holds it.
	cull->scenario_remove_viewport_visibility_mask(scenario, viewport(66));
	EXPECT_EQ(s->used_viewport_visibility_bits, ~uint64_t(0));
	cull->scenario_remove_viewport_visibility_mask(scenario, viewport(65));
	EXPECT_EQ(s->used_viewport_visibility_bits, ~uint64_t(0) >> 1);
	cull->free(scenario);
	EXPECT_EQ(take_err(), "");
}

TEST_F(SceneCullTest, SettingABaseTearsDownTheOldKindAndBuildsTheNew) {
	RID scenario = new_scenario();
	RID instance = new_instance();
	cull->instance_set_scenario(instance, scenario);
	calls.clear();
	cull->instance_set_base(instance, RID::from_uint64(MESH));
	EXPECT_EQ(calls, (std::vector<std::string>{ "geometry_instance_create 1", "set_skeleton", "set_material_override", "set_material_overlay", "set_surface_materials", "set_transform", "set_layer_mask 1", "set_pivot_data", "set_lod_bias", "set_transparency", "set_use_baked_light", "set_use_dynamic_gi", "set_use_lightmap", "set_instance_shader_uniforms_offset", "set_cast_double_sided_shadows" }));
	Instance *i = instance_of(instance);
	EXPECT_EQ(i->base_type, 1u);
	EXPECT_TRUE(i->update_aabb && i->update_dependencies);

	// Surface slots: within the mesh's two surfaces only.
	cull->instance_set_surface_override_material(instance, 1, RID::from_uint64(77));
	EXPECT_EQ(i->materials.size(), 2);
	EXPECT_EQ(i->materials[1], RID::from_uint64(77));
	cull->instance_set_surface_override_material(instance, 2147483647, RID::from_uint64(77));
	EXPECT_EQ(report_heads(take_err()), (std::vector<std::string>{ "ERROR: Index p_surface = 2147483647 is out of bounds (instance->materials.size() = 2)." }));

	calls.clear();
	cull->instance_set_base(instance, RID::from_uint64(OMNI));
	EXPECT_EQ(calls, (std::vector<std::string>{ "geometry_instance_free", "light_instance_create 2" }));
	EXPECT_TRUE(i->materials.is_empty());

	// A mesh the renderer cannot draw leaves the instance without a base.
	calls.clear();
	cull->instance_set_base(instance, RID::from_uint64(BAD_MESH));
	EXPECT_EQ(report_heads(take_err()), (std::vector<std::string>{ "ERROR: Parameter \"geom->geometry_instance\" is null." }));
	EXPECT_EQ(i->base_type, 0u);
	EXPECT_EQ(i->base, RID());
	EXPECT_EQ(i->base_data, nullptr);

	// An unknown kind is reported once per run.
	cull->instance_set_base(instance, RID::from_uint64(999));
	cull->instance_set_base(instance, RID::from_uint64(999));
	EXPECT_EQ(report_heads(take_err()), (std::vector<std::string>{ "ERROR: unimplemented base type encountered in renderer scene cull" }));
	cull->free(instance);
	cull->free(scenario);
	EXPECT_EQ(take_err(), "");
}

TEST_F(SceneCullTest, DirectionalLightsAreListedAlwaysAndDynamicLightsWhileVisible) {
	RID scenario = new_scenario();
	RendererSceneCull::Scenario *s = cull->scenario_owner.get_or_null(scenario);
	RID sun = new_instance();
	cull->instance_set_base(sun, RID::from_uint64(SUN));
	cull->instance_set_visible(sun, false);
	cull->instance_set_scenario(sun, scenario);
	EXPECT_EQ(s->directional_lights.size(), 1);

	RID omni = new_instance();
	cull->instance_set_base(omni, RID::from_uint64(OMNI));
	static_cast<scene_cull::InstanceLightData *>(instance_of(omni)->base_data)->bake_mode = 2;
	cull->instance_set_scenario(omni, scenario);
	cull->instance_set_visible(omni, false);
	EXPECT_TRUE(s->dynamic_lights.is_empty());
	cull->instance_set_visible(omni, true);
	EXPECT_EQ(s->dynamic_lights.size(), 1u);

	cull->instance_set_scenario(sun, RID());
	EXPECT_EQ(s->directional_lights.size(), 0);
	cull->free(sun);
	cull->free(omni);
	EXPECT_TRUE(s->dynamic_lights.is_empty());
	cull->free(scenario);
	EXPECT_EQ(take_err(), "");
}

TEST_F(SceneCullTest, SettersQueueTheInstanceNewestFirstAndSkipUnchangedTransforms) {
	RID a = new_instance();
	RID b = new_instance();
	const Transform3D moved(Basis(), Vector3(0, 0, 1));
	cull->instance_set_transform(a, Transform3D()); // Identical: nothing.
	cull->instance_teleport(a);
	cull->instance_attach_object_instance_id(a, ObjectID(uint64_t(5)));
	EXPECT_EQ(cull->get_instance_update_list().first(), nullptr);
	cull->instance_set_transform(a, moved);
	cull->instance_set_extra_visibility_margin(b, 2);
	cull->instance_set_transform(a, Transform3D(Basis(), Vector3(0, 0, 2)));
	const SelfList<Instance> *first = cull->get_instance_update_list().first();
	ASSERT_NE(first, nullptr);
	EXPECT_EQ(first->self()->self, b);
	EXPECT_EQ(first->next()->self()->self, a);
	EXPECT_EQ(first->next()->next(), nullptr);
	EXPECT_TRUE(instance_of(a)->update_aabb);
	EXPECT_FALSE(instance_of(a)->update_dependencies);
	cull->free(a);
	cull->free(b);
}

TEST_F(SceneCullTest, VisibilityParentsKeepDepthsAndRefuseCycles) {
	RID a = new_instance();
	RID b = new_instance();
	RID c = new_instance();
	cull->instance_set_visibility_parent(b, a);
	cull->instance_set_visibility_parent(c, b);
	EXPECT_EQ(instance_of(a)->visibility_dependencies_depth, 2u);
	EXPECT_EQ(instance_of(b)->visibility_dependencies_depth, 1u);

	cull->instance_set_visibility_parent(a, c); // c descends from a.
	EXPECT_EQ(report_heads(take_err()), (std::vector<std::string>{ "ERROR: Cycle detected in the visibility dependencies tree. The latest change to visibility_parent will have no effect." }));
	EXPECT_EQ(instance_of(a)->visibility_parent, nullptr);
	// The depths walked through the refused link are recomputed.
	EXPECT_EQ(instance_of(a)->visibility_dependencies_depth, 2u);
	EXPECT_EQ(instance_of(b)->visibility_dependencies_depth, 1u);
	EXPECT_EQ(instance_of(c)->visibility_dependencies_depth, 0u);

	cull->instance_set_visibility_parent(c, RID::from_uint64(12345));
	EXPECT_EQ(report_heads(take_err()), (std::vector<std::string>{ "ERROR: Condition \"p_parent_instance.is_valid() && !parent\" is true." }));
	EXPECT_EQ(instance_of(b)->visibility_dependencies_depth, 0u);
	cull->free(a);
	cull->free(b);
	cull->free(c);
	EXPECT_EQ(take_err(), "");
}

// The update step and pairing.
class SceneCullUpdateTest : public SceneCullTest {
protected:
	RID scenario;

	void SetUp() override {
		SceneCullTest::SetUp();
		scenario = new_scenario();
	}
	void TearDown() override {
		cull->free(scenario);
		SceneCullTest::TearDown();
	}
	RID placed(uint64_t p_base, const Vector3 &p_origin) {
		RID rid = new_instance();
		cull->instance_set_base(rid, RID::from_uint64(p_base));
		cull->instance_set_scenario(rid, scenario);
		cull->instance_set_transform(rid, Transform3D(Basis(), p_origin));
		return rid;
	}
	RendererSceneCull::Scenario *s() { return cull->scenario_owner.get_or_null(scenario); }
	scene_cull::InstanceGeometryData *geom(RID p_rid) { return static_cast<scene_cull::InstanceGeometryData *>(instance_of(p_rid)->base_data); }
	uint32_t flags(RID p_rid) { return s()->instance_data[instance_of(p_rid)->array_index].flags; }
};

TEST_F(SceneCullUpdateTest, TheUpdateIndexesInstancesWithExactRecords) {
	RID mesh = new_instance();
	cull->instance_set_base(mesh, RID::from_uint64(MESH));
	cull->instance_set_scenario(mesh, scenario);
	// A scaled, rotated placement: the world box follows the basis products.
	const Transform3D transform(Basis(Vector3(0, 2, 0), Vector3(-1, 0, 0), Vector3(0, 0, 3)), Vector3(10, 20, 30));
	cull->instance_set_transform(mesh, transform);
	cull->update();
	EXPECT_EQ(cull->get_instance_update_list().first(), nullptr);
	Instance *i = instance_of(mesh);
	EXPECT_EQ(i->version, 2u);
	EXPECT_FALSE(i->update_aabb || i->update_dependencies);
	ASSERT_EQ(i->array_index, 0);
	// Local box (-1,-1,-1)..(1,1,1); the basis rows give x' = 2y, y' = -x,
	// z' = 3z.
	const AABB world(Vector3(8, 19, 27), Vector3(4, 2, 6));
	EXPECT_EQ(i->transformed_aabb, world);
	const RendererSceneCull::InstanceCullRecord &record = s()->instance_data[0];
	EXPECT_EQ(record.flags, 1u | RendererSceneCull::CULL_CASTS_SHADOWS | RendererSceneCull::CULL_USES_BAKED_LIGHT);
	EXPECT_EQ(record.layer_mask, 1u);
	EXPECT_EQ(record.base, RID::from_uint64(MESH));
	EXPECT_EQ(record.kind_handle, uint64_t(uintptr_t(geom(mesh)->geometry_instance)));
	EXPECT_EQ(record.instance, i);
	EXPECT_EQ(record.parent_array_index, -1);
	EXPECT_EQ(record.visibility_index, -1);
	const RendererSceneCull::InstanceCullBounds &bounds = s()->instance_aabbs[0];
	EXPECT_EQ(std::vector<float>(bounds.min, bounds.min + 3), (std::vector<float>{ 8, 19, 27 }));
	EXPECT_EQ(std::vector<float>(bounds.max, bounds.max + 3), (std::vector<float>{ 12, 21, 33 }));

	// A jump far beyond the box is indexed as it is; a small move snaps the
	// index box to a grid of the motion's size, the bounds stay exact.
	cull->instance_set_transform(mesh, Transform3D(Basis(), Vector3(0.25f, 0, 0)));
	cull->update();
	EXPECT_EQ(s()->indexers[0].get_box(i->index_id), AABB(Vector3(-0.75f, -1, -1), Vector3(2, 2, 2)));
	cull->instance_set_transform(mesh, Transform3D(Basis(), Vector3(0.5f, 0, 0)));
	cull->update();
	EXPECT_EQ(s()->indexers[0].get_box(i->index_id), AABB(Vector3(-2, -2, -2), Vector3(4, 4, 4)));
	EXPECT_EQ(s()->instance_aabbs[0].min[0], -0.5f);
	EXPECT_EQ(s()->instance_aabbs[0].max[0], 1.5f);

	cull->instance_set_ignore_culling(mesh, true);
	EXPECT_TRUE(flags(mesh) & RendererSceneCull::CULL_IGNORE_ALL);

	// Invisible: out of the index and the arrays; visible again: back in.
	cull->instance_set_visible(mesh, false);
	EXPECT_EQ(i->array_index, -1);
	EXPECT_EQ(s()->instance_data.size(), 0u);
	cull->instance_set_visible(mesh, true);
	cull->update();
	EXPECT_EQ(i->array_index, 0);

	// Non-finite placements are taken without harm and the list drains.
	cull->instance_set_transform(mesh, Transform3D(Basis(), Vector3(NAN, INFINITY, 0)));
	cull->update();
	EXPECT_EQ(cull->get_instance_update_list().first(), nullptr);
	cull->free(mesh);
	EXPECT_EQ(take_err(), "");
}

TEST_F(SceneCullUpdateTest, GeometryPairsWithOverlappingLightsByMask) {
	RID mesh = placed(MESH, Vector3());
	RID light = placed(OMNI, Vector3(1.5f, 0, 0)); // Overlaps (0.5 .. 1).
	RID touching = placed(OMNI, Vector3(2, 0, 0)); // Shares the face x = 1 only.
	cull->update();
	EXPECT_TRUE(geom(mesh)->lights.has(instance_of(light)));
	EXPECT_FALSE(geom(mesh)->lights.has(instance_of(touching)));
	EXPECT_TRUE(flags(mesh) & RendererSceneCull::CULL_LIGHTING_DIRTY);
	auto *light_data = static_cast<scene_cull::InstanceLightData *>(instance_of(light)->base_data);
	EXPECT_TRUE(light_data->geometries.has(instance_of(mesh)));

	// The light's mask changes to share no layer, then it moves away: the
	// pair members go although the masks no longer match.
	light_storage.cull_masks[OMNI] = 0;
	cull->instance_set_transform(light, Transform3D(Basis(), Vector3(1.6f, 0, 0)));
	cull->update();
	cull->instance_set_transform(light, Transform3D(Basis(), Vector3(50, 0, 0)));
	cull->update();
	EXPECT_FALSE(geom(mesh)->lights.has(instance_of(light)));
	cull->free(light);
	cull->instance_set_transform(mesh, Transform3D(Basis(), Vector3(0, 0.1f, 0)));
	cull->update();
	EXPECT_TRUE(geom(mesh)->lights.is_empty());
	cull->free(mesh);
	cull->free(touching);
	EXPECT_EQ(take_err(), "");
}

TEST_F(SceneCullUpdateTest, ProjectorFlagsChangeOnlyWhenTheCountCrossesZero) {
	light_storage.projectors.insert(OMNI);
	RID mesh = placed(MESH, Vector3());
	cull->update();
	const uint32_t dirty = RendererSceneCull::CULL_PROJECTOR_SOFTSHADOW_DIRTY;
	auto clear = [&]() { s()->instance_data[instance_of(mesh)->array_index].flags &= ~dirty; };
	RID first = placed(OMNI, Vector3(0.5f, 0, 0));
	cull->update();
	EXPECT_TRUE(flags(mesh) & dirty);
	clear();
	RID second = placed(OMNI, Vector3(-0.5f, 0, 0));
	cull->update();
	EXPECT_FALSE(flags(mesh) & dirty);
	EXPECT_EQ(geom(mesh)->projector_count, 2u);
	cull->instance_set_visible(first, false);
	EXPECT_FALSE(flags(mesh) & dirty);
	cull->instance_set_visible(second, false);
	EXPECT_TRUE(flags(mesh) & dirty);
	EXPECT_EQ(geom(mesh)->projector_count, 0u);
	cull->free(first);
	cull->free(second);
	cull->free(mesh);
	EXPECT_EQ(take_err(), "");
}

TEST_F(SceneCullUpdateTest, VisibilityRangesHideWithStickyMarginsAndFade) {
	RID mesh = new_instance();
	cull->instance_set_base(mesh, RID::from_uint64(MESH));
	cull->instance_set_scenario(mesh, scenario);
	Instance *i = instance_of(mesh);
	i->visibility_range_end = 10;
	i->visibility_range_end_margin = 2;
	cull->instance_set_transform(mesh, Transform3D(Basis(), Vector3(0, 0, 1)));
	cull->update();
	ASSERT_EQ(i->visibility_index, 0);
	EXPECT_EQ(flags(mesh) & RendererSceneCull::CULL_VIS_NEEDS_CHECK, RendererSceneCull::CULL_VIS_NEEDS_CHECK);

	RendererSceneCull::VisibilityCullData data;
	data.viewport_bit = 1;
	data.scenario = s();
	auto state_at = [&](float p_distance) {
		data.view_position = Vector3(0, 0, 1 + p_distance);
		cull->_visibility_cull(data, 0, 1);
		return flags(mesh) & (RendererSceneCull::CULL_VIS_NEEDS_CHECK | RendererSceneCull::CULL_VIS_FADE_CHILDREN);
	};
	// Not yet shown in this viewport: shown only inside end - margin.
	EXPECT_EQ(state_at(9), uint32_t(RendererSceneCull::CULL_VIS_HIDDEN));
	EXPECT_EQ(state_at(7), 0u);
	EXPECT_EQ(s()->instance_visibility[0].viewport_state, 1u);
	// Shown: hidden only past end + margin.
	EXPECT_EQ(state_at(11), 0u);
	EXPECT_EQ(state_at(12.5f), uint32_t(RendererSceneCull::CULL_VIS_HIDDEN));
	EXPECT_EQ(s()->instance_visibility[0].viewport_state, 0u);

	// Fading dependants: the band end - margin .. end + margin fades.
	s()->instance_visibility[0].fade_mode = 2;
	EXPECT_EQ(state_at(5), 0u);
	EXPECT_EQ(state_at(10), uint32_t(RendererSceneCull::CULL_VIS_FADE_CHILDREN));
	EXPECT_FLOAT_EQ(s()->instance_visibility[0].children_fade_alpha, 0.5f);
	cull->free(mesh);
	EXPECT_EQ(take_err(), "");
}

TEST_F(SceneCullUpdateTest, VisibilityParentsInAnotherScenarioLinkNoRecords) {
	RID other = new_scenario();
	RID parent = placed(MESH, Vector3());
	RID child = new_instance();
	cull->instance_set_base(child, RID::from_uint64(MESH));
	cull->instance_set_scenario(child, other);
	cull->instance_set_transform(child, Transform3D(Basis(), Vector3(5, 0, 0)));
	cull->instance_set_visibility_parent(child, parent);
	cull->update();
	RendererSceneCull::Scenario *other_scenario = cull->scenario_owner.get_or_null(other);
	ASSERT_EQ(instance_of(child)->array_index, 0);
	// The parent's index means nothing in the child's scenario.
	EXPECT_EQ(other_scenario->instance_data[0].parent_array_index, -1);
	cull->instance_set_visible(parent, false);
	cull->instance_set_scenario(child, RID());
	cull->free(child);
	cull->free(parent);
	cull->free(other);
	EXPECT_EQ(take_err(), "");
}

} // namespace scene_cull_test
