#pragma once

// RenderingServer: the abstract interface of all drawing. Everything
// renderable lives inside the server and is known outside only by an RID.
// One instance per process, reached through get_singleton(). The base class
// implements the mesh surface format queries and init(), which defines the
// rendering project settings; the operation areas follow in later parts of
// the interface.

#include "core/math/vector2.h"
#include "core/math/vector3.h"
#include "core/object/object.h"
#include "servers/rendering/rendering_server_enums.h"

class RenderingServer : public Object {
	KXCLASS(RenderingServer, Object);

	static RenderingServer *singleton;

protected:
	// Declares the frame signals, "frame_pre_draw" and "frame_post_draw".
	static void _bind_methods();

	RID test_texture;
	RID white_texture;

public:
	using ArrayType = RenderingServerEnums::ArrayType;
	using ArrayCustomFormat = RenderingServerEnums::ArrayCustomFormat;
	using ArrayFormat = RenderingServerEnums::ArrayFormat;
	using SplashStretchMode = RenderingServerEnums::SplashStretchMode;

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

	RenderingServer();
	~RenderingServer() override;
};
