#include "servers/rendering/renderer_scene_cull_results.h"

namespace scene_cull {

CullFrustum::CullFrustum(const Vector<Plane> &p_planes) :
		planes(p_planes) {
	plane_bound_indices.resize(planes.size());
	PlaneBoundIndices *indices = plane_bound_indices.ptrw();
	for (int i = 0; i < planes.size(); i++) {
		// Per axis the bound that gives the smallest dot product with the
		// normal: the minimum for a positive component, else the maximum.
		const Vector3 &n = planes[i].normal;
		indices[i].bounds[0] = n.x > 0 ? 0 : 3;
		indices[i].bounds[1] = n.y > 0 ? 1 : 4;
		indices[i].bounds[2] = n.z > 0 ? 2 : 5;
	}
	_update_pointers();
}

CullFrustum &CullFrustum::operator=(const CullFrustum &p_other) {
	planes = p_other.planes;
	plane_bound_indices = p_other.plane_bound_indices;
	_update_pointers();
	return *this;
}

void CullFrustum::_update_pointers() {
	planes_ptr = planes.ptr();
	plane_bound_indices_ptr = plane_bound_indices.ptr();
	plane_count = int32_t(planes.size());
}

void SceneCullResult::init(CullResultPools &p_pools) {
	geometry_instances.set_page_pool(&p_pools.geometry_instances);
	lights.set_page_pool(&p_pools.instances);
	for (PagedArray<RID> *list : { &light_instances, &lightmaps, &reflections, &decals, &voxel_gi_instances, &mesh_instances, &fog_volumes }) {
		list->set_page_pool(&p_pools.rids);
	}
	for (auto &light : directional_shadow_casters) {
		for (PagedArray<RenderGeometryInstance *> &cascade : light) {
			cascade.set_page_pool(&p_pools.geometry_instances);
		}
	}
	for (PagedArray<RenderGeometryInstance *> &region : sdfgi_region_geometry) {
		region.set_page_pool(&p_pools.geometry_instances);
	}
	for (PagedArray<RID> &cascade : sdfgi_cascade_lights) {
		cascade.set_page_pool(&p_pools.rids);
	}
}

void SceneCullResult::clear() {
	geometry_instances.reset();
	lights.reset();
	for (PagedArray<RID> *list : { &light_instances, &lightmaps, &reflections, &decals, &voxel_gi_instances, &mesh_instances, &fog_volumes }) {
		list->reset();
	}
	for (auto &light : directional_shadow_casters) {
		for (PagedArray<RenderGeometryInstance *> &cascade : light) {
			cascade.reset();
		}
	}
	for (PagedArray<RenderGeometryInstance *> &region : sdfgi_region_geometry) {
		region.reset();
	}
	for (PagedArray<RID> &cascade : sdfgi_cascade_lights) {
		cascade.reset();
	}
}

void SceneCullResult::merge(SceneCullResult &p_other) {
	geometry_instances.merge_unordered(p_other.geometry_instances);
	lights.merge_unordered(p_other.lights);
	light_instances.merge_unordered(p_other.light_instances);
	lightmaps.merge_unordered(p_other.lightmaps);
	reflections.merge_unordered(p_other.reflections);
	decals.merge_unordered(p_other.decals);
	voxel_gi_instances.merge_unordered(p_other.voxel_gi_instances);
	mesh_instances.merge_unordered(p_other.mesh_instances);
	fog_volumes.merge_unordered(p_other.fog_volumes);
	for (uint32_t i = 0; i < MAX_DIRECTIONAL_LIGHTS; i++) {
		for (uint32_t j = 0; j < MAX_DIRECTIONAL_LIGHT_CASCADES; j++) {
			directional_shadow_casters[i][j].merge_unordered(p_other.directional_shadow_casters[i][j]);
		}
	}
	for (uint32_t i = 0; i < SDFGI_MAX_REGIONS; i++) {
		sdfgi_region_geometry[i].merge_unordered(p_other.sdfgi_region_geometry[i]);
	}
	for (uint32_t i = 0; i < SDFGI_MAX_CASCADES; i++) {
		sdfgi_cascade_lights[i].merge_unordered(p_other.sdfgi_cascade_lights[i]);
	}
}

} // namespace scene_cull
