#pragma once

// Records the rendering server's operations pass by value between the
// server, its callers and the renderer's storages.

#include "core/math/aabb.h"
#include "core/math/transform_3d.h"
#include "core/math/vector4.h"
#include "core/templates/rid.h"
#include "core/templates/vector.h"
#include "servers/rendering/rendering_server_enums.h"

#include <cstdint>

namespace RenderingServerTypes {

// One mesh surface in the packed surface format: the three vertex streams,
// the indices and what the renderer needs besides. Copies share the byte
// buffers until one of them is written.
struct SurfaceData {
	// A level of detail: an index list for the given edge length.
	struct LOD {
		float edge_length = 0.0f;
		Vector<uint8_t> index_data;
	};

	RenderingServerEnums::PrimitiveType primitive = RenderingServerEnums::PRIMITIVE_MAX;

	uint64_t format = RenderingServerEnums::ARRAY_FLAG_FORMAT_CURRENT_VERSION;
	Vector<uint8_t> vertex_data; // Positions block, then normal-tangent block.
	Vector<uint8_t> attribute_data;
	Vector<uint8_t> skin_data;
	uint32_t vertex_count = 0;
	Vector<uint8_t> index_data;
	uint32_t index_count = 0; // 0 without an index array.

	AABB aabb;
	Vector<LOD> lods;
	// Per bone, the box of the vertices it weighs; a negative size x marks a
	// bone without vertices.
	Vector<AABB> bone_aabbs;

	Transform3D extra_transform;
	Vector<uint8_t> blend_shape_data;
	Vector4 uv_scale;

	RID material;
};

} // namespace RenderingServerTypes
