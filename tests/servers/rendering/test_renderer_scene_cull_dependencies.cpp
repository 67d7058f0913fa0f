// The scene culler's update step beyond placement: dependency passes and
// storage notifications, the material pass, per-instance meshes, transforms
// pushed to each kind's storage, lightmap captures and instance shader
// parameters, against scripted storages that note what they are asked.

#include "servers/rendering/renderer_scene_cull.h"

#include "core/math/color.h"
#include "servers/rendering/renderer_scene_render.h"
#include "servers/rendering/rendering_server_globals.h"
#include "servers/rendering/storage/dependency_tracker.h"
#include "servers/rendering/storage/renderer_light_storage.h"
#include "servers/rendering/storage/renderer_material_storage.h"
#include "servers/rendering/storage/renderer_mesh_storage.h"
#include "servers/rendering/storage/renderer_particles_storage.h"
#include "servers/rendering/storage/renderer_texture_storage.h"
#include "servers/rendering/storage/renderer_utilities.h"
#include "geometry_instance_double.h"
#include "support/capture_logger.h"
#include "support/report_text.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace scene_cull_dependency_test {

using Instance = RendererSceneCull::Instance;

std::vector<std::string> *journal = nullptr;

void note(const std::string &p_entry) {
	journal->push_back(p_entry);
}

std::string id(RID p_rid) {
	return std::to_string(p_rid.get_id());
}

bool noted(const std::string &p_entry) {
	return std::find(journal->begin(), journal->end(), p_entry) != journal->end();
}

// Resources are numbered by the test. Every resource has a Dependency the
// storages register trackers with.
struct Resources {
	std::map<uint64_t, uint32_t> kinds;
	std::map<uint64_t, std::unique_ptr<Dependency>> dependencies;

	Dependency *dependency(RID p_rid) {
		std::unique_ptr<Dependency> &slot = dependencies[p_rid.get_id()];
		if (!slot) {
			slot = std::make_unique<Dependency>();
		}
		return slot.get();
	}
	void track(RID p_rid, DependencyTracker *p_tracker) { p_tracker->update_dependency(dependency(p_rid)); }
} resources;

class ScriptedUtilities : public RendererUtilities {
public:
	uint32_t get_base_type(RID p_base) const override {
		auto it = resources.kinds.find(p_base.get_id());
		return it == resources.kinds.end() ? 0 : it->second;
	}
	void base_update_dependency(RID p_base, DependencyTracker *p_instance) override { resources.track(p_base, p_instance); }
	void update_dirty_resources() override { note("update_dirty_resources"); }
};

class ScriptedMaterials : public RendererMaterialStorage {
public:
	std::set<uint64_t> casting;
	std::set<uint64_t> animated;
	std::map<uint64_t, std::vector<InstanceShaderParam>> declared;

	void material_update_dependency(RID p_material, DependencyTracker *p_instance) override { resources.track(p_material, p_instance); }
	bool material_casts_shadows(RID p_material) override { return casting.count(p_material.get_id()) > 0; }
	bool material_is_animated(RID p_material) override { return animated.count(p_material.get_id()) > 0; }
	void material_get_instance_shader_parameters(RID p_material, List<InstanceShaderParam> *r_parameters) override {
		for (const InstanceShaderParam &param : declared[p_material.get_id()]) {
			r_parameters->push_back(param);
		}
	}
	int32_t global_shader_parameters_instance_allocate(RID p_instance) override { return 32; }
	void global_shader_parameters_instance_free(RID p_instance) override { note("parameters freed " + id(p_instance)); }
};

class ScriptedMeshes : public RendererMeshStorage {
public:
	std::map<uint64_t, int> surfaces;
	std::map<std::pair<uint64_t, int>, uint64_t> surface_materials;
	std::map<uint64_t, uint64_t> multimesh_meshes;
	std::set<uint64_t> blend_shapes; // Meshes that need an instance always.
	uint64_t next = 500;

	int mesh_get_surface_count(RID p_mesh) const override { return surfaces.count(p_mesh.get_id()) ? surfaces.at(p_mesh.get_id()) : 0; }
	RID mesh_surface_get_material(RID p_mesh, int p_surface) const override {
		auto it = surface_materials.find({ p_mesh.get_id(), p_surface });
		return it == surface_materials.end() ? RID() : RID::from_uint64(it->second);
	}
	AABB mesh_get_aabb(RID p_mesh, RID p_skeleton) override { return AABB(Vector3(-1, -1, -1), Vector3(2, 2, 2)); }
	AABB multimesh_get_aabb(RID p_multimesh) override { return AABB(Vector3(-1, -1, -1), Vector3(2, 2, 2)); }
	RID multimesh_get_mesh(RID p_multimesh) const override { return multimesh_meshes.count(p_multimesh.get_id()) ? RID::from_uint64(multimesh_meshes.at(p_multimesh.get_id())) : RID(); }
	bool mesh_needs_instance(RID p_mesh, bool p_has_skeleton) override { return p_has_skeleton || blend_shapes.count(p_mesh.get_id()); }
	RID mesh_instance_create(RID p_mesh) override {
		note("mesh_instance_create " + id(p_mesh));
		return RID::from_uint64(next++);
	}
	void mesh_instance_free(RID p_mesh_instance) override { note("mesh_instance_free " + id(p_mesh_instance)); }
	void mesh_instance_set_skeleton(RID p_mesh_instance, RID p_skeleton) override { note("mesh_instance_set_skeleton " + id(p_mesh_instance) + " " + id(p_skeleton)); }
	void mesh_instance_set_blend_shape_weight(RID p_mesh_instance, int p_shape, float p_weight) override { note("blend_shape " + id(p_mesh_instance) + " " + std::to_string(p_shape)); }
	void skeleton_update_dependency(RID p_skeleton, DependencyTracker *p_instance) override { resources.track(p_skeleton, p_instance); }
};

class ScriptedLights : public RendererLightStorage {
public:
	std::set<uint64_t> interior;
	std::map<uint64_t, Color> captured; // Band-0 colour each lightmap gives.
	std::map<uint64_t, AABB> light_boxes;
	uint64_t next = 1000;

	RID light_instance_create(RID p_light) override { return RID::from_uint64(next++); }
	AABB light_get_aabb(RID p_light) const override { return AABB(Vector3(-1, -1, -1), Vector3(2, 2, 2)); }
	void light_instance_set_aabb(RID p_light_instance, const AABB &p_aabb) override { light_boxes[p_light_instance.get_id()] = p_aabb; }
	RID shadow_atlas_create() override { return RID::from_uint64(next++); }
	RID reflection_atlas_create() override { return RID::from_uint64(next++); }
	RID reflection_probe_instance_create(RID p_probe) override { return RID::from_uint64(next++); }
	AABB reflection_probe_get_aabb(RID p_probe) const override { return AABB(Vector3(-1, -1, -1), Vector3(2, 2, 2)); }
	void reflection_probe_instance_set_transform(RID p_instance, const Transform3D &p_transform) override { note("probe transform " + id(p_instance)); }
	RID lightmap_instance_create(RID p_lightmap) override { return RID::from_uint64(next++); }
	AABB lightmap_get_aabb(RID p_lightmap) const override { return AABB(Vector3(-10, -10, -10), Vector3(20, 20, 20)); }
	bool lightmap_is_interior(RID p_lightmap) const override { return interior.count(p_lightmap.get_id()) > 0; }
	void lightmap_tap_sh_light(RID p_lightmap, const Vector3 &p_point, Color *r_sh) override { r_sh[0] = captured[p_lightmap.get_id()]; }
	void lightmap_instance_set_transform(RID p_lightmap_instance, const Transform3D &p_transform) override { note("lightmap transform " + id(p_lightmap_instance)); }
};

class ScriptedParticles : public RendererParticlesStorage {
public:
	std::map<uint64_t, uint64_t> process_materials;
	std::map<uint64_t, std::vector<uint64_t>> draw_passes;
	std::set<uint64_t> heightfields;

	AABB particles_get_aabb(RID p_particles) override { return AABB(Vector3(-1, -1, -1), Vector3(2, 2, 2)); }
	RID particles_get_process_material(RID p_particles) const override { return process_materials.count(p_particles.get_id()) ? RID::from_uint64(process_materials.at(p_particles.get_id())) : RID(); }
	void particles_set_process_material(RID p_particles, RID p_material) override { process_materials.erase(p_particles.get_id()); }
	int particles_get_draw_passes(RID p_particles) const override { return draw_passes.count(p_particles.get_id()) ? int(draw_passes.at(p_particles.get_id()).size()) : 0; }
	RID particles_get_draw_pass_mesh(RID p_particles, int p_pass) const override { return RID::from_uint64(draw_passes.at(p_particles.get_id())[p_pass]); }
	void particles_set_emission_transform(RID p_particles, const Transform3D &p_transform) override { note("emission " + id(p_particles)); }
	RID particles_collision_instance_create(RID p_collision) override { return RID::from_uint64(900); }
	AABB particles_collision_get_aabb(RID p_collision) const override { return AABB(Vector3(-1, -1, -1), Vector3(2, 2, 2)); }
	bool particles_collision_is_heightfield(RID p_collision) const override { return heightfields.count(p_collision.get_id()) > 0; }
	void particles_collision_instance_set_transform(RID p_collision_instance, const Transform3D &p_transform) override { note("collider transform " + id(p_collision_instance)); }
};

class ScriptedTextures : public RendererTextureStorage {
public:
	RID decal_instance_create(RID p_decal) override { return RID::from_uint64(800); }
	AABB decal_get_aabb(RID p_decal) const override { return AABB(Vector3(-1, -1, -1), Vector3(2, 2, 2)); }
	void decal_instance_set_transform(RID p_decal_instance, const Transform3D &p_transform) override { note("decal transform " + id(p_decal_instance)); }
};

class RecordingGeometryInstance : public GeometryInstanceDouble {
public:
	std::vector<Color> capture;

	void set_mesh_instance(RID p_mesh_instance) override { note("set_mesh_instance " + id(p_mesh_instance)); }
	void set_instance_shader_uniforms_offset(int32_t p_offset) override { note("uniforms offset " + std::to_string(p_offset)); }
	void set_lightmap_capture(const Color *p_sh9) override {
		capture = p_sh9 ? std::vector<Color>(p_sh9, p_sh9 + 9) : std::vector<Color>();
		note(p_sh9 ? "capture" : "no capture");
	}
	void reset_motion_vectors() override { note("reset_motion_vectors"); }
};

class ScriptedSceneRender : public RendererSceneRender {
public:
	RenderGeometryInstance *geometry_instance_create(RID p_base) override { return memnew(RecordingGeometryInstance); }
	void geometry_instance_free(RenderGeometryInstance *p_geometry_instance) override { memdelete(p_geometry_instance); }
	uint32_t geometry_instance_get_pair_mask() override { return 224; }
	void render_particle_collider_heightfield(RID p_collider, const Transform3D &p_transform, const LocalVector<RenderGeometryInstance *> &p_instances) override {
		note("heightfield " + id(p_collider) + " at " + std::to_string(int(p_transform.origin.x)) + " from " + std::to_string(p_instances.size()));
	}
};

class SceneCullDependencyTest : public CaptureTest {
protected:
	std::vector<std::string> calls;
	ScriptedUtilities utilities;
	ScriptedMaterials materials;
	ScriptedMeshes meshes;
	ScriptedLights lights;
	ScriptedParticles particles;
	ScriptedTextures textures;
	ScriptedSceneRender scene_render;
	RendererSceneCull *cull = nullptr;
	RID scenario;

	// Bases by kind.
	static constexpr uint64_t MESH = 1;
	static constexpr uint64_t MULTIMESH = 2;
	static constexpr uint64_t PARTICLES = 3;
	static constexpr uint64_t OMNI = 4;
	static constexpr uint64_t PROBE = 5;
	static constexpr uint64_t DECAL = 6;
	static constexpr uint64_t LIGHTMAP = 7;
	static constexpr uint64_t LIGHTMAP_2 = 8;
	static constexpr uint64_t COLLIDER = 9;
	// Materials and a skeleton.
	static constexpr uint64_t CASTING = 20;
	static constexpr uint64_t NOT_CASTING = 21;
	static constexpr uint64_t SKELETON = 30;

	void SetUp() override {
		CaptureTest::SetUp();
		journal = &calls;
		resources.kinds = { { MESH, 1 }, { MULTIMESH, 2 }, { PARTICLES, 3 }, { OMNI, 5 }, { PROBE, 6 }, { DECAL, 7 }, { LIGHTMAP, 9 }, { LIGHTMAP_2, 9 }, { COLLIDER, 4 } };
		materials.casting = { CASTING };
		meshes.surfaces[MESH] = 2;
		RSG::utilities = &utilities;
		RSG::material_storage = &materials;
		RSG::mesh_storage = &meshes;
		RSG::light_storage = &lights;
		RSG::particles_storage = &particles;
		RSG::texture_storage = &textures;
		cull = memnew(RendererSceneCull);
		cull->set_scene_render(&scene_render);
		scenario = cull->scenario_allocate();
		cull->scenario_initialize(scenario);
	}
	void TearDown() override {
		cull->free(scenario);
		memdelete(cull);
		resources.dependencies.clear();
		RSG::utilities = nullptr;
		RSG::material_storage = nullptr;
		RSG::mesh_storage = nullptr;
		RSG::light_storage = nullptr;
		RSG::particles_storage = nullptr;
		RSG::texture_storage = nullptr;
		journal = nullptr;
		CaptureTest::TearDown();
	}

	RID placed(uint64_t p_base, const Vector3 &p_origin = Vector3()) {
		RID rid = cull->instance_allocate();
		cull->instance_initialize(rid);
		cull->instance_set_base(rid, RID::from_uint64(p_base));
		cull->instance_set_scenario(rid, scenario);
		cull->instance_set_transform(rid, Transform3D(Basis(), p_origin));
		return rid;
	}
	Instance *instance_of(RID p_rid) { return cull->instance_owner.get_or_null(p_rid); }
	scene_cull::InstanceGeometryData *geom(RID p_rid) { return static_cast<scene_cull::InstanceGeometryData *>(instance_of(p_rid)->base_data); }
	RecordingGeometryInstance *renderer_of(RID p_rid) { return static_cast<RecordingGeometryInstance *>(geom(p_rid)->geometry_instance); }
	uint32_t flags(RID p_rid) { return cull->scenario_owner.get_or_null(scenario)->instance_data[instance_of(p_rid)->array_index].flags; }
};

TEST_F(SceneCullDependencyTest, TheMaterialPassDecidesShadowCastingAndAnimation) {
	// Each case: the instance's materials and its base's; whether it can
	// cast shadows and is animated afterwards.
	struct Case {
		const char *name;
		uint64_t base;
		uint64_t override_material;
		uint64_t overlay;
		std::vector<uint64_t> surface_materials; // Of MESH, or of the multimesh's or particles' mesh.
		bool casts;
		bool animated;
	};
	const std::vector<Case> cases = {
		{ "surfaces without materials cast", MESH, 0, 0, {}, true, false },
		{ "one casting surface is enough", MESH, 0, 0, { NOT_CASTING, CASTING }, true, true },
		{ "no surface casts", MESH, 0, 0, { NOT_CASTING, NOT_CASTING }, false, true },
		{ "the override hides the surfaces", MESH, NOT_CASTING, 0, { CASTING, CASTING }, false, true },
		{ "the overlay must cast too", MESH, 0, NOT_CASTING, { CASTING, CASTING }, false, true },
		{ "a multimesh without mesh keeps its setting", MULTIMESH, 0, 0, {}, true, false },
		{ "particles without draw passes cannot cast", PARTICLES, 0, 0, {}, false, false },
	};
	materials.animated = { NOT_CASTING };
	for (const Case &c : cases) {
		meshes.surface_materials.clear();
		for (size_t i = 0; i < c.surface_materials.size(); i++) {
			meshes.surface_materials[{ MESH, int(i) }] = c.surface_materials[i];
		}
		RID rid = placed(c.base);
		cull->instance_geometry_set_material_override(rid, c.override_material ? RID::from_uint64(c.override_material) : RID());
		cull->instance_geometry_set_material_overlay(rid, c.overlay ? RID::from_uint64(c.overlay) : RID());
		cull->update();
		EXPECT_EQ(geom(rid)->can_cast_shadows, c.casts) << c.name;
		EXPECT_EQ(geom(rid)->material_is_animated, c.animated) << c.name;
		cull->free(rid);
	}
	// A multimesh or particle system reads its meshes' surface materials.
	meshes.multimesh_meshes[MULTIMESH] = MESH;
	particles.draw_passes[PARTICLES] = { MESH };
	meshes.surface_materials = { { { MESH, 0 }, NOT_CASTING }, { { MESH, 1 }, NOT_CASTING } };
	for (uint64_t base : { MULTIMESH, PARTICLES }) {
		RID rid = placed(base);
		cull->update();
		EXPECT_FALSE(geom(rid)->can_cast_shadows) << base;
		EXPECT_TRUE(geom(rid)->material_is_animated) << base;
		cull->free(rid);
	}
	EXPECT_TRUE(noted("update_dirty_resources"));
	EXPECT_EQ(take_err(), "");
}

TEST_F(SceneCullDependencyTest, LosingShadowsMarksPairedLightsAndMaterialsDeclareParameters) {
	RID mesh = placed(MESH);
	RID light = placed(OMNI, Vector3(0.5f, 0, 0));
	cull->update();
	auto *light_data = static_cast<scene_cull::InstanceLightData *>(instance_of(light)->base_data);
	ASSERT_TRUE(geom(mesh)->lights.has(instance_of(light)));
	light_data->shadow_dirty_frames = 0;
	RendererMaterialStorage::InstanceShaderParam tint;
	tint.info = PropertyInfo(Variant::COLOR, "tint");
	tint.index = 3;
	tint.default_value = Color(0, 1, 0, 1);
	materials.declared[NOT_CASTING] = { tint };
	cull->instance_geometry_set_shader_parameter(mesh, "tint", Color(1, 1, 1, 1));
	cull->instance_geometry_set_material_override(mesh, RID::from_uint64(NOT_CASTING));
	List<PropertyInfo> list;
	cull->instance_geometry_get_shader_parameter_list(mesh, &list); // Runs the update.
	EXPECT_FALSE(geom(mesh)->can_cast_shadows);
	EXPECT_EQ(light_data->shadow_dirty_frames, 2);
	ASSERT_EQ(list.size(), 1);
	EXPECT_EQ(list.front()->get().name, "tint");
	EXPECT_TRUE(noted("uniforms offset 32"));
	EXPECT_EQ(cull->instance_geometry_get_shader_parameter(mesh, "tint"), Variant(Color(1, 1, 1, 1)));
	EXPECT_EQ(cull->instance_geometry_get_shader_parameter_default_value(mesh, "tint"), Variant(Color(0, 1, 0, 1)));
	EXPECT_EQ(cull->instance_geometry_get_shader_parameter(mesh, "other"), Variant());
	cull->instance_geometry_get_shader_parameter_list(mesh, nullptr);
	EXPECT_EQ(report_heads(take_err()), (std::vector<std::string>{ "ERROR: Parameter \"p_parameters\" is null." }));
	// A new base's geometry instance starts at the block the instance has.
	calls.clear();
	cull->instance_set_base(mesh, RID::from_uint64(MESH));
	EXPECT_EQ(calls, (std::vector<std::string>{ "uniforms offset 32" }));
	cull->free(light);
	cull->free(mesh);
	EXPECT_TRUE(noted("parameters freed " + id(mesh)));
}

TEST_F(SceneCullDependencyTest, StorageNotificationsQueueDropAndClearTheirUsers) {
	RID mesh = placed(MESH);
	RID light = placed(OMNI, Vector3(0.5f, 0, 0));
	cull->instance_geometry_set_material_override(mesh, RID::from_uint64(CASTING));
	cull->instance_attach_skeleton(mesh, RID::from_uint64(SKELETON));
	cull->update();
	Instance *i = instance_of(mesh);
	// Base, override and skeleton are what the last pass touched.
	EXPECT_EQ(i->dependency_tracker.get_dependency_count(), 3u);

	// Code by code: which flags it sets; 6 does nothing; 11 to 13 unpair.
	struct Case {
		uint32_t code;
		bool queued;
		bool aabb;
		bool dependencies;
		bool unpaired;
	};
	const std::vector<Case> cases = { { 0, true, true, false, false }, { 8, true, true, false, false }, { 9, true, true, false, false }, { 1, true, false, true, false }, { 4, true, false, true, false }, { 6, false, false, false, false }, { 2, true, true, true, false }, { 11, true, true, true, true }, { 12, true, true, true, true }, { 13, true, true, true, true } };
	for (const Case &c : cases) {
		resources.dependency(RID::from_uint64(MESH))->changed_notify(c.code);
		EXPECT_EQ(i->update_item.in_list(), c.queued) << c.code;
		EXPECT_EQ(i->update_aabb, c.aabb) << c.code;
		EXPECT_EQ(i->update_dependencies, c.dependencies) << c.code;
		EXPECT_EQ(i->array_index == -1, c.unpaired) << c.code;
		cull->update();
	}

	// The override's material is deleted: the instance forgets it and the
	// next pass drops the link.
	resources.dependency(RID::from_uint64(CASTING))->deleted_notify(RID::from_uint64(CASTING));
	EXPECT_EQ(i->material_override, RID());
	cull->update();
	EXPECT_EQ(i->dependency_tracker.get_dependency_count(), 2u);
	// The skeleton, then the base.
	resources.dependency(RID::from_uint64(SKELETON))->deleted_notify(RID::from_uint64(SKELETON));
	EXPECT_EQ(i->skeleton, RID());
	resources.dependency(RID::from_uint64(MESH))->deleted_notify(RID::from_uint64(MESH));
	EXPECT_EQ(i->base_type, 0u);
	EXPECT_EQ(i->base, RID());
	cull->update();
	EXPECT_EQ(i->dependency_tracker.get_dependency_count(), 0u);
	// A particle system's process material is cleared in its storage.
	RID system = placed(PARTICLES);
	particles.process_materials[PARTICLES] = 40;
	cull->instance_set_transform(system, Transform3D(Basis(), Vector3(3, 0, 0)));
	cull->update();
	resources.dependency(RID::from_uint64(40))->deleted_notify(RID::from_uint64(40));
	EXPECT_EQ(particles.process_materials.count(PARTICLES), 0u);
	cull->free(system);
	cull->free(light);
	cull->free(mesh);
	EXPECT_EQ(take_err(), "");
}

TEST_F(SceneCullDependencyTest, MeshInstancesFollowTheMeshAndTheSkeleton) {
	RID mesh = placed(MESH);
	cull->update();
	EXPECT_FALSE(instance_of(mesh)->mesh_instance.is_valid());
	EXPECT_FALSE(flags(mesh) & RendererSceneCull::CULL_USES_MESH_INSTANCE);

	// A skeleton makes the mesh need an instance; it is given the skeleton
	// and the cull record says so.
	calls.clear();
	cull->instance_attach_skeleton(mesh, RID::from_uint64(SKELETON));
	EXPECT_EQ(calls, (std::vector<std::string>{ "mesh_instance_create 1", "set_mesh_instance 500", "mesh_instance_set_skeleton 500 30" }));
	EXPECT_TRUE(flags(mesh) & RendererSceneCull::CULL_USES_MESH_INSTANCE);
	cull->instance_attach_skeleton(mesh, RID());
	EXPECT_TRUE(noted("mesh_instance_free 500"));
	EXPECT_FALSE(flags(mesh) & RendererSceneCull::CULL_USES_MESH_INSTANCE);

	// Blend shapes right after the base is set reach the mesh instance
	// made by the immediate update.
	meshes.blend_shapes.insert(MESH);
	RID shaped = cull->instance_allocate();
	cull->instance_initialize(shaped);
	cull->instance_set_base(shaped, RID::from_uint64(MESH));
	calls.clear();
	cull->instance_set_blend_shape_weight(shaped, 2, 0.5f);
	EXPECT_EQ(calls.back(), "blend_shape 501 2");
	EXPECT_TRUE(instance_of(shaped)->update_item.in_list()); // Queued without flags.
	EXPECT_FALSE(instance_of(shaped)->update_aabb || instance_of(shaped)->update_dependencies);
	cull->free(shaped);
	cull->free(mesh);
	EXPECT_EQ(take_err(), "");
}

TEST_F(SceneCullDependencyTest, TransformsReachEachKindsStorage) {
	// A light's world box: the local box placed by its transform.
	RID light = placed(OMNI, Vector3(10, 0, 0));
	RID probe = placed(PROBE, Vector3(20, 0, 0));
	RID decal = placed(DECAL, Vector3(30, 0, 0));
	RID system = placed(PARTICLES, Vector3(40, 0, 0));
	particles.heightfields.insert(COLLIDER);
	RID collider = placed(COLLIDER, Vector3(50, 0, 0));
	RID lightmap = placed(LIGHTMAP, Vector3(60, 0, 0));
	RID mesh = placed(MESH, Vector3(70, 0, 0));
	cull->instance_teleport(mesh);
	cull->update();
	const RID light_instance = static_cast<scene_cull::InstanceLightData *>(instance_of(light)->base_data)->instance;
	EXPECT_EQ(lights.light_boxes[light_instance.get_id()], AABB(Vector3(9, -1, -1), Vector3(2, 2, 2)));
	for (const char *entry : { "decal transform 800", "emission 3", "collider transform 900", "reset_motion_vectors" }) {
		EXPECT_TRUE(noted(entry)) << entry;
	}
	EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [](const std::string &p_entry) { return p_entry.rfind("probe transform ", 0) == 0; }));
	EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [](const std::string &p_entry) { return p_entry.rfind("lightmap transform ", 0) == 0; }));
	// The teleport is told once.
	calls.clear();
	cull->instance_set_transform(mesh, Transform3D(Basis(), Vector3(71, 0, 0)));
	cull->update();
	EXPECT_FALSE(noted("reset_motion_vectors"));
	for (RID rid : { light, probe, decal, system, collider, lightmap, mesh }) {
		cull->free(rid);
	}
	EXPECT_EQ(take_err(), "");
}

TEST_F(SceneCullDependencyTest, HeightFieldCollidersAreDrawnAgainAfterTheyMove) {
	particles.heightfields.insert(COLLIDER);
	RID near = placed(MESH, Vector3(0.5f, 0, 0));
	RID far = placed(MESH, Vector3(50, 0, 0));
	RID collider = placed(COLLIDER);
	cull->update();
	EXPECT_TRUE(noted("heightfield 9 at 0 from 1")); // The geometry in its box.
	calls.clear();
	cull->update();
	EXPECT_FALSE(noted("heightfield 9 at 0 from 1")); // Drawn once per change.
	cull->instance_set_transform(collider, Transform3D(Basis(), Vector3(49, 0, 0)));
	cull->update();
	EXPECT_TRUE(noted("heightfield 9 at 49 from 1"));
	// A collider that is no height field is never drawn.
	particles.heightfields.clear();
	calls.clear();
	cull->instance_set_transform(collider, Transform3D(Basis(), Vector3(0, 0, 0)));
	cull->update();
	EXPECT_FALSE(std::any_of(calls.begin(), calls.end(), [](const std::string &p_entry) { return p_entry.rfind("heightfield", 0) == 0; }));
	for (RID rid : { near, far, collider }) {
		cull->free(rid);
	}
	EXPECT_EQ(take_err(), "");
}

TEST_F(SceneCullDependencyTest, LightmapCapturesWeighByDepthAndInteriorsReplace) {
	lights.captured[LIGHTMAP] = Color(0.4f, 0.2f, 0.1f, 1);
	lights.captured[LIGHTMAP_2] = Color(0.8f, 0.4f, 0.2f, 1);
	auto dynamic_mesh = [&](const Vector3 &p_origin) {
		RID rid = cull->instance_allocate();
		cull->instance_initialize(rid);
		cull->instance_set_base(rid, RID::from_uint64(MESH));
		instance_of(rid)->dynamic_gi = true; // Only dynamic geometry is captured.
		cull->instance_set_scenario(rid, scenario);
		cull->instance_set_transform(rid, Transform3D(Basis(), p_origin));
		return rid;
	};
	auto band0 = [&](RID p_rid) {
		const Color c = instance_of(p_rid)->lightmap_target_sh[0];
		return std::vector<float>{ c.r, c.g, c.b, c.a };
	};

	// One lightmap weighs 1, even for a centre outside its bounds
	// (-10 .. 10): the capture is its sample. The sums start from opaque
	// black in all four channels, so alpha adds up too.
	RID first = placed(LIGHTMAP);
	RID outside = dynamic_mesh(Vector3(10.5f, 0, 0));
	cull->update();
	ASSERT_EQ(renderer_of(outside)->capture.size(), 9u);
	EXPECT_EQ(renderer_of(outside)->capture[0], Color(0.4f, 0.2f, 0.1f, 2));
	EXPECT_EQ(renderer_of(outside)->capture[1], Color(0, 0, 0, 2));
	EXPECT_TRUE(flags(outside) & RendererSceneCull::CULL_LIGHTMAP_CAPTURE);

	// Two lightmaps: each weighs 1 - b * b with b from the point's place in
	// the bounds, u = (0.5, 0, 0) -> b = 0.5, weight 0.75; the one outside
	// weighs 0 and keeps the target at the inner sum.
	RID second = placed(LIGHTMAP_2);
	RID inside = dynamic_mesh(Vector3(5, 0, 0));
	cull->update();
	const std::vector<float> mean = band0(inside);
	EXPECT_FLOAT_EQ(mean[0], 0.6f);
	EXPECT_FLOAT_EQ(mean[1], 0.3f);
	EXPECT_FLOAT_EQ(mean[2], 0.15f);
	EXPECT_FLOAT_EQ(mean[3], 2.5f / 1.5f);
	// Not the first capture: what the renderer has stays until it blends.
	EXPECT_EQ(renderer_of(outside)->capture[0], Color(0.4f, 0.2f, 0.1f, 2));

	// An interior lightmap replaces the exterior light whatever the order.
	lights.interior.insert(LIGHTMAP_2);
	cull->instance_set_transform(inside, Transform3D(Basis(), Vector3(5, 0.5f, 0)));
	cull->update();
	const std::vector<float> interior = band0(inside);
	EXPECT_FLOAT_EQ(interior[0], 0.8f);
	EXPECT_FLOAT_EQ(interior[1], 0.4f);

	// Moving a lightmap re-captures its geometry; without lightmaps the
	// capture is dropped.
	const uint64_t version = instance_of(inside)->version;
	cull->instance_set_transform(second, Transform3D(Basis(), Vector3(0, 0.25f, 0)));
	cull->update();
	EXPECT_GT(instance_of(inside)->version, version);
	cull->free(first);
	cull->free(second);
	calls.clear();
	cull->update();
	EXPECT_TRUE(noted("no capture"));
	EXPECT_TRUE(instance_of(inside)->lightmap_sh.is_empty());
	EXPECT_FALSE(flags(inside) & RendererSceneCull::CULL_LIGHTMAP_CAPTURE);
	cull->free(inside);
	cull->free(outside);
	EXPECT_EQ(take_err(), "");
}

} // namespace scene_cull_dependency_test
