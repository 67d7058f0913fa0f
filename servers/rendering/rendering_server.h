#pragma once

// RenderingServer: the abstract interface of all drawing. Everything
// renderable lives inside the server and is known outside only by an RID.
// One instance per process, reached through get_singleton(). The base class
// implements the mesh surface format queries and init(), which defines the
// rendering project settings; the operation areas follow in later parts of
// the interface.

#include "core/math/aabb.h"
#include "core/math/vector2.h"
#include "core/math/vector3.h"
#include "core/math/vector4.h"
#include "core/object/object.h"
#include "core/reporting/error_list.h"
#include "core/templates/vector.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "servers/rendering/rendering_server_enums.h"
#include "servers/rendering/rendering_server_types.h"

class RenderingServer : public Object {
	KXCLASS(RenderingServer, Object);

	static RenderingServer *singleton;

protected:
	// Declares the frame signals, "frame_pre_draw" and "frame_post_draw".
	static void _bind_methods();

	RID test_texture;
	RID white_texture;
	// The material of the test cube's surface.
	RID test_material;

private:
	// Writes the arrays of an arrays list that the format names into the
	// presized buffers, at the offsets and strides of the format; computes
	// the box, the bone boxes and the uv scale on the way. Stops at the
	// first array that does not fit the format.
	Error _surface_set_data(const Array &p_arrays, uint64_t p_format, const uint32_t *p_offsets, uint32_t p_vertex_stride, uint32_t p_normal_stride, uint32_t p_attrib_stride, uint32_t p_skin_stride, Vector<uint8_t> &r_vertex_array, Vector<uint8_t> &r_attrib_array, Vector<uint8_t> &r_skin_array, int p_vertex_array_len, Vector<uint8_t> &r_index_array, int p_index_array_len, AABB &r_aabb, Vector<AABB> &r_bone_aabb, Vector4 &r_uv_scale);

public:
	using ArrayType = RenderingServerEnums::ArrayType;
	using ArrayCustomFormat = RenderingServerEnums::ArrayCustomFormat;
	using ArrayFormat = RenderingServerEnums::ArrayFormat;
	using SplashStretchMode = RenderingServerEnums::SplashStretchMode;
	using PrimitiveType = RenderingServerEnums::PrimitiveType;
	using SurfaceData = RenderingServerTypes::SurfaceData;

	// The smallest extent of a computed bounding box on each axis.
	const Vector2 min_extent_2d = Vector2(0.00001f, 0.00001f);
	const Vector3 min_extent_3d = Vector3(0.00001f, 0.00001f, 0.00001f);

	static RenderingServer *get_singleton() { return singleton; }

	// Defines the rendering project settings, in order, with their defaults,
	// marks and editor descriptions. The default server calls it from its
	// constructor.
	virtual void init();

	// Mesh surface format. Offsets and strides of every array of a format
	// word for a vertex count (and an index count, for the index entry).
	// A negative vertex count, or one that makes a stream larger than 32
	// bits can address, is refused with an error and gives all zeros.
	virtual void mesh_surface_make_offsets_from_format(uint64_t p_format, int p_vertex_len, int p_index_len, uint32_t *r_offsets, uint32_t &r_vertex_element_size, uint32_t &r_normal_element_size, uint32_t &r_attrib_element_size, uint32_t &r_skin_element_size) const;
	virtual uint32_t mesh_surface_get_format_offset(uint64_t p_format, int p_vertex_len, int p_array_index) const;
	virtual uint32_t mesh_surface_get_format_vertex_stride(uint64_t p_format, int p_vertex_len) const;
	virtual uint32_t mesh_surface_get_format_normal_tangent_stride(uint64_t p_format, int p_vertex_len) const;
	virtual uint32_t mesh_surface_get_format_attribute_stride(uint64_t p_format, int p_vertex_len) const;
	virtual uint32_t mesh_surface_get_format_skin_stride(uint64_t p_format, int p_vertex_len) const;
	virtual uint32_t mesh_surface_get_format_index_stride(uint64_t p_format, int p_vertex_len) const;

	// Meshes.
	virtual RID mesh_create() = 0;
	// Packs an arrays list (ARRAY_MAX entries, each a packed array or nil),
	// its blend shapes and its level-of-detail index lists into a surface
	// record. On failure the record is left untouched.
	virtual Error mesh_create_surface_data_from_arrays(SurfaceData *r_surface_data, PrimitiveType p_primitive, const Array &p_arrays, const Array &p_blend_shapes = Array(), const Dictionary &p_lods = Dictionary(), uint64_t p_compress_format = 0);
	// Packs the arrays and adds the surface to the mesh; adds nothing when
	// packing fails.
	virtual void mesh_add_surface_from_arrays(RID p_mesh, PrimitiveType p_primitive, const Array &p_arrays, const Array &p_blend_shapes = Array(), const Dictionary &p_lods = Dictionary(), uint64_t p_compress_format = 0);
	virtual void mesh_add_surface(RID p_mesh, const SurfaceData &p_surface) = 0;
	virtual void mesh_surface_set_material(RID p_mesh, int p_surface, RID p_material) = 0;
	virtual int mesh_get_surface_count(RID p_mesh) const = 0;

	RenderingServer();
	~RenderingServer() override;
};
