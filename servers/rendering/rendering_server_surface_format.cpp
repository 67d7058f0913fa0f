// The surface format word: offsets and strides of every vertex stream.

#include "servers/rendering/rendering_server.h"

using namespace RenderingServerEnums;

namespace {

// Bytes per vertex of each custom channel format.
constexpr uint32_t CUSTOM_FORMAT_SIZES[ARRAY_CUSTOM_MAX] = { 4, 4, 4, 8, 4, 8, 12, 16 };

// 16-bit indices exactly when the vertex count is 1 to 65,536.
uint32_t index_size(int p_vertex_len) {
	return (uint32_t(p_vertex_len) - 1u) < 65536u ? 2 : 4;
}

uint32_t element_size(uint64_t p_format, int p_array) {
	const bool compressed = p_format & ARRAY_FLAG_COMPRESS_ATTRIBUTES;
	switch (p_array) {
		case ARRAY_VERTEX:
			return (p_format & (ARRAY_FLAG_USE_2D_VERTICES | ARRAY_FLAG_COMPRESS_ATTRIBUTES)) ? 8 : 12;
		case ARRAY_NORMAL:
			return 4;
		case ARRAY_TANGENT:
			return compressed ? 0 : 4;
		case ARRAY_COLOR:
			return 4;
		case ARRAY_TEX_UV:
		case ARRAY_TEX_UV2:
			return compressed ? 4 : 8;
		case ARRAY_CUSTOM0:
		case ARRAY_CUSTOM1:
		case ARRAY_CUSTOM2:
		case ARRAY_CUSTOM3: {
			const int shift = ARRAY_FORMAT_CUSTOM_BASE + (p_array - ARRAY_CUSTOM0) * ARRAY_FORMAT_CUSTOM_BITS;
			return CUSTOM_FORMAT_SIZES[(p_format >> shift) & ARRAY_FORMAT_CUSTOM_MASK];
		}
		case ARRAY_BONES:
		case ARRAY_WEIGHTS:
			return (p_format & ARRAY_FLAG_USE_8_BONE_WEIGHTS) ? 16 : 8;
		default:
			return 0;
	}
}

} // namespace

void RenderingServer::mesh_surface_make_offsets_from_format(uint64_t p_format, int p_vertex_len, int p_index_len, uint32_t *r_offsets, uint32_t &r_vertex_element_size, uint32_t &r_normal_element_size, uint32_t &r_attrib_element_size, uint32_t &r_skin_element_size) const {
	r_vertex_element_size = 0;
	r_normal_element_size = 0;
	r_attrib_element_size = 0;
	r_skin_element_size = 0;
	for (int i = 0; i < ARRAY_MAX; i++) {
		r_offsets[i] = 0;
	}
	// The offsets add stride × vertex count into 32 bits, and buffers are
	// sized from the same numbers: a negative count would wrap.
	ERR_FAIL_COND_MSG(p_vertex_len < 0, "A surface's vertex count cannot be negative.");

	uint32_t *stride = &r_vertex_element_size;
	uint64_t offsets[ARRAY_MAX] = {};
	for (int i = 0; i < ARRAY_MAX; i++) {
		// The stream each array belongs to, whether or not it is present.
		if (i == ARRAY_VERTEX) {
			stride = &r_vertex_element_size;
		} else if (i == ARRAY_NORMAL) {
			stride = &r_normal_element_size;
		} else if (i == ARRAY_COLOR) {
			stride = &r_attrib_element_size;
		} else if (i == ARRAY_BONES) {
			stride = &r_skin_element_size;
		}
		if (!(p_format & (1ULL << i))) {
			continue;
		}
		if (i == ARRAY_INDEX) {
			if (p_index_len > 0) {
				offsets[i] = index_size(p_vertex_len);
			} else {
				ERR_PRINT("index_array_len==NO_INDEX_ARRAY");
			}
			continue;
		}
		offsets[i] = *stride;
		if (i == ARRAY_NORMAL || i == ARRAY_TANGENT) {
			// The positions block comes first in the vertex buffer.
			offsets[i] += uint64_t(r_vertex_element_size) * uint64_t(p_vertex_len);
		}
		*stride += element_size(p_format, i);
	}

	const uint64_t count = uint64_t(p_vertex_len);
	const bool too_large = (uint64_t(r_vertex_element_size) + r_normal_element_size) * count > UINT32_MAX ||
			uint64_t(r_attrib_element_size) * count > UINT32_MAX || uint64_t(r_skin_element_size) * count > UINT32_MAX;
	if (too_large) {
		r_vertex_element_size = 0;
		r_normal_element_size = 0;
		r_attrib_element_size = 0;
		r_skin_element_size = 0;
		ERR_FAIL_MSG(vformat("A surface of %d vertices in this format needs buffers larger than 4 GiB.", p_vertex_len));
	}
	for (int i = 0; i < ARRAY_MAX; i++) {
		r_offsets[i] = uint32_t(offsets[i]);
	}
}

namespace {

// The layout the queries read: the index bit cleared, no indices.
struct SurfaceLayout {
	uint32_t offsets[ARRAY_MAX];
	uint32_t vertex = 0;
	uint32_t normal = 0;
	uint32_t attrib = 0;
	uint32_t skin = 0;

	SurfaceLayout(const RenderingServer *p_server, uint64_t p_format, int p_vertex_len) {
		p_server->mesh_surface_make_offsets_from_format(p_format & ~uint64_t(ARRAY_FORMAT_INDEX), p_vertex_len, 0, offsets, vertex, normal, attrib, skin);
	}
};

} // namespace

uint32_t RenderingServer::mesh_surface_get_format_offset(uint64_t p_format, int p_vertex_len, int p_array_index) const {
	ERR_FAIL_INDEX_V(p_array_index, RenderingServerEnums::ARRAY_MAX, 0);
	return SurfaceLayout(this, p_format, p_vertex_len).offsets[p_array_index];
}

uint32_t RenderingServer::mesh_surface_get_format_vertex_stride(uint64_t p_format, int p_vertex_len) const {
	return SurfaceLayout(this, p_format, p_vertex_len).vertex;
}

uint32_t RenderingServer::mesh_surface_get_format_normal_tangent_stride(uint64_t p_format, int p_vertex_len) const {
	return SurfaceLayout(this, p_format, p_vertex_len).normal;
}

uint32_t RenderingServer::mesh_surface_get_format_attribute_stride(uint64_t p_format, int p_vertex_len) const {
	return SurfaceLayout(this, p_format, p_vertex_len).attrib;
}

uint32_t RenderingServer::mesh_surface_get_format_skin_stride(uint64_t p_format, int p_vertex_len) const {
	return SurfaceLayout(this, p_format, p_vertex_len).skin;
}

uint32_t RenderingServer::mesh_surface_get_format_index_stride(uint64_t p_format, int p_vertex_len) const {
	if (!(p_format & ARRAY_FORMAT_INDEX)) {
		return 0;
	}
	return index_size(p_vertex_len);
}
