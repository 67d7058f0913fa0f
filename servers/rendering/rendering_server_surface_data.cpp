// Surface records from arrays lists: the format word, the buffer sizes, the
// blend shapes and the levels of detail around the packer.

#include "core/templates/local_vector.h"
#include "core/templates/rid.h"
#include "core/templates/sort_array.h"
#include "core/variant/variant.h"
#include "servers/rendering/rendering_server.h"

#include <cstring>

using namespace RenderingServerEnums;

namespace {

constexpr uint64_t PRESENCE_BITS = (1ULL << ARRAY_MAX) - 1;
constexpr uint64_t VERSION_BITS = uint64_t(ARRAY_FLAG_FORMAT_VERSION_MASK) << ARRAY_FLAG_FORMAT_VERSION_SHIFT;

// The smallest box holding both.
AABB merged(const AABB &p_a, const AABB &p_b) {
	const Vector3 start = p_a.position.min(p_b.position);
	const Vector3 end = p_a.get_end().max(p_b.get_end());
	return AABB(start, end - start);
}

struct VariantLess {
	bool operator()(const Variant &p_a, const Variant &p_b) const { return p_a < p_b; }
};

// An index list in 16 or 32 bits per index.
Vector<uint8_t> pack_indices(const Vector<int32_t> &p_indices, bool p_wide) {
	Vector<uint8_t> data;
	const int64_t size = p_wide ? 4 : 2;
	data.resize(p_indices.size() * size);
	uint8_t *w = data.ptrw();
	for (int64_t i = 0; i < p_indices.size(); i++) {
		if (p_wide) {
			const uint32_t index = uint32_t(p_indices[i]);
			memcpy(w + i * 4, &index, 4);
		} else {
			const uint16_t index = uint16_t(p_indices[i]);
			memcpy(w + i * 2, &index, 2);
		}
	}
	return data;
}

// A buffer of the given size, all zeros, so bytes no array writes are
// defined.
Vector<uint8_t> zeroed(int64_t p_size) {
	Vector<uint8_t> buffer;
	buffer.resize(p_size);
	if (p_size > 0) {
		memset(buffer.ptrw(), 0, p_size);
	}
	return buffer;
}

} // namespace

Error RenderingServer::mesh_create_surface_data_from_arrays(SurfaceData *r_surface_data, PrimitiveType p_primitive, const Array &p_arrays, const Array &p_blend_shapes, const Dictionary &p_lods, uint64_t p_compress_format) {
	ERR_FAIL_INDEX_V(p_primitive, RenderingServerEnums::PRIMITIVE_MAX, ERR_INVALID_PARAMETER);
	ERR_FAIL_COND_V(p_arrays.size() != RenderingServerEnums::ARRAY_MAX, ERR_INVALID_PARAMETER);

	uint64_t format = 0;
	int array_len = 0;
	int index_array_len = 0;
	for (int i = 0; i < p_arrays.size(); i++) {
		if (p_arrays[i].get_type() == Variant::NIL) {
			continue;
		}
		format |= 1ULL << i;
		if (i == RenderingServerEnums::ARRAY_VERTEX) {
			const Variant::Type type = p_arrays[i].get_type();
			if (type == Variant::PACKED_VECTOR3_ARRAY) {
				ERR_FAIL_COND_V(p_compress_format & RenderingServerEnums::ARRAY_FLAG_USE_2D_VERTICES, ERR_INVALID_PARAMETER);
				array_len = int(PackedVector3Array(p_arrays[i]).size());
			} else if (type == Variant::PACKED_VECTOR2_ARRAY) {
				array_len = int(PackedVector2Array(p_arrays[i]).size());
				format |= ARRAY_FLAG_USE_2D_VERTICES;
			} else {
				ERR_FAIL_V_MSG(ERR_INVALID_DATA, "Vertex array must be a PackedVector2Array or PackedVector3Array.");
			}
			ERR_FAIL_COND_V(array_len == 0, ERR_INVALID_DATA);
		} else if (i == RenderingServerEnums::ARRAY_NORMAL) {
			if (p_arrays[RenderingServerEnums::ARRAY_TANGENT].get_type() == Variant::NIL) {
				format |= ARRAY_FORMAT_TANGENT; // Generated from the normals.
			}
		} else if (i == RenderingServerEnums::ARRAY_BONES) {
			if (p_arrays[i].get_type() != Variant::PACKED_INT32_ARRAY) {
				ERR_FAIL_V_MSG(ERR_INVALID_DATA, "Bones array must be a PackedInt32Array.");
			}
			const int64_t bones = PackedInt32Array(p_arrays[i]).size();
			if (bones / 8 == PackedVector3Array(p_arrays[RenderingServerEnums::ARRAY_VERTEX]).size()) {
				format |= ARRAY_FLAG_USE_8_BONE_WEIGHTS;
			}
		} else if (i == RenderingServerEnums::ARRAY_INDEX) {
			index_array_len = int(PackedInt32Array(p_arrays[i]).size());
		}
	}

	for (int i = 0; i < p_blend_shapes.size(); i++) {
		const Array arr = p_blend_shapes[i];
		// The packer reads the shape's entries by array index.
		ERR_FAIL_COND_V_MSG(arr.size() != RenderingServerEnums::ARRAY_MAX, ERR_INVALID_PARAMETER, "Each blend shape must be an arrays list of ARRAY_MAX (13) entries.");
		uint64_t bsformat = 0;
		for (int j = 0; j < arr.size(); j++) {
			if (arr[j].get_type() != Variant::NIL) {
				bsformat |= 1ULL << j;
			}
		}
		if (bsformat & ARRAY_FORMAT_NORMAL) {
			bsformat |= ARRAY_FORMAT_TANGENT;
		}
		ERR_FAIL_COND_V_MSG(bsformat != (format & RenderingServerEnums::ARRAY_FORMAT_BLEND_SHAPE_MASK), ERR_INVALID_PARAMETER, "Blend shape format must match the main array format for Vertex, Normal and Tangent arrays.");
	}

	format = (p_compress_format & ~PRESENCE_BITS & ~VERSION_BITS) | (format & ~VERSION_BITS) | ARRAY_FLAG_FORMAT_CURRENT_VERSION;

	uint32_t offsets[RenderingServerEnums::ARRAY_MAX];
	uint32_t vertex_element_size = 0;
	uint32_t normal_element_size = 0;
	uint32_t attrib_element_size = 0;
	uint32_t skin_element_size = 0;
	mesh_surface_make_offsets_from_format(format, array_len, index_array_len, offsets, vertex_element_size, normal_element_size, attrib_element_size, skin_element_size);
	// A layout too large for 32-bit offsets comes back empty (reported):
	// nothing may be written through it.
	ERR_FAIL_COND_V((format & (PRESENCE_BITS & ~uint64_t(ARRAY_FORMAT_INDEX))) && array_len > 0 && vertex_element_size + normal_element_size + attrib_element_size + skin_element_size == 0, ERR_INVALID_DATA);

	if (!(format & RenderingServerEnums::ARRAY_FORMAT_VERTEX) && !(format & RenderingServerEnums::ARRAY_FLAG_USES_EMPTY_VERTEX_ARRAY)) {
		ERR_PRINT("Mesh created without vertex array. This mesh will not be visible with the default shader. If using an empty vertex array is intentional, create the mesh with the RSE::ARRAY_FLAG_USES_EMPTY_VERTEX_ARRAY flag to silence this error.");
		format |= ARRAY_FLAG_USES_EMPTY_VERTEX_ARRAY;
	}

	if ((format & ARRAY_FLAG_COMPRESS_ATTRIBUTES) && (format & (ARRAY_FORMAT_NORMAL | ARRAY_FORMAT_TANGENT))) {
		ERR_FAIL_COND_V_MSG(!(format & RenderingServerEnums::ARRAY_FORMAT_VERTEX), ERR_INVALID_PARAMETER, "Can't use compression flag 'RSE::ARRAY_FLAG_COMPRESS_ATTRIBUTES' while using normals or tangents without vertex array.");
		ERR_FAIL_COND_V_MSG(!(format & RenderingServerEnums::ARRAY_FORMAT_NORMAL), ERR_INVALID_PARAMETER, "Can't use compression flag 'RSE::ARRAY_FLAG_COMPRESS_ATTRIBUTES' while using tangents without normal array.");
	}

	const int64_t vertex_array_size = int64_t(vertex_element_size + normal_element_size) * array_len;
	Vector<uint8_t> vertex_array = zeroed(vertex_array_size);
	Vector<uint8_t> attrib_array = zeroed(int64_t(attrib_element_size) * array_len);
	Vector<uint8_t> skin_array = zeroed(int64_t(skin_element_size) * array_len);
	Vector<uint8_t> index_array = zeroed(int64_t(offsets[RenderingServerEnums::ARRAY_INDEX]) * index_array_len);

	AABB aabb;
	Vector<AABB> bone_aabb;
	Vector4 uv_scale;
	Error err = _surface_set_data(p_arrays, format, offsets, vertex_element_size, normal_element_size, attrib_element_size, skin_element_size, vertex_array, attrib_array, skin_array, array_len, index_array, index_array_len, aabb, bone_aabb, uv_scale);
	ERR_FAIL_COND_V_MSG(err != OK, ERR_INVALID_DATA, "Invalid array format for surface.");

	// Blend shapes carry positions, normals and tangents in the plain 3D
	// encodings, so they are laid out by the offsets of those arrays alone,
	// whatever the main surface compresses.
	Vector<uint8_t> blend_shape_data;
	if (!p_blend_shapes.is_empty()) {
		const uint64_t bs_format = format & RenderingServerEnums::ARRAY_FORMAT_BLEND_SHAPE_MASK;
		uint32_t bs_offsets[RenderingServerEnums::ARRAY_MAX];
		uint32_t bs_vertex_size = 0;
		uint32_t bs_normal_size = 0;
		uint32_t bs_attrib_size = 0;
		uint32_t bs_skin_size = 0;
		mesh_surface_make_offsets_from_format(bs_format, array_len, 0, bs_offsets, bs_vertex_size, bs_normal_size, bs_attrib_size, bs_skin_size);
		for (int i = 0; i < p_blend_shapes.size(); i++) {
			Vector<uint8_t> vertex_array_shape = zeroed(int64_t(bs_vertex_size + bs_normal_size) * array_len);
			Vector<uint8_t> noattrib;
			Vector<uint8_t> noskin;
			Vector<uint8_t> noindex;
			AABB bs_aabb;
			Vector<AABB> bs_bone_aabb;
			Vector4 bs_uv_scale;
			Error err2 = _surface_set_data(p_blend_shapes[i], bs_format, bs_offsets, bs_vertex_size, bs_normal_size, 0, 0, vertex_array_shape, noattrib, noskin, array_len, noindex, 0, bs_aabb, bs_bone_aabb, bs_uv_scale);
			aabb = merged(aabb, bs_aabb);
			ERR_FAIL_COND_V_MSG(err2 != OK, ERR_INVALID_DATA, "Invalid blend shape array format for surface.");
			blend_shape_data.append_array(vertex_array_shape);
		}
	}

	Vector<SurfaceData::LOD> lods;
	if (index_array_len) {
		LocalVector<Variant> keys = p_lods.get_key_list();
		SortArray<Variant, VariantLess> sorter;
		sorter.sort(keys.ptr(), keys.size());
		for (const Variant &key : keys) {
			const float distance = key;
			ERR_CONTINUE(distance <= 0.0);
			const Vector<int32_t> indices = p_lods[key];
			ERR_CONTINUE(indices.is_empty());
			const uint32_t index_count = uint32_t(indices.size());
			ERR_CONTINUE(index_count >= (uint32_t)index_array_len);
			SurfaceData::LOD lod;
			lod.edge_length = distance;
			lod.index_data = pack_indices(indices, array_len > 65536);
			lods.push_back(lod);
		}
	}

	SurfaceData &surface_data = *r_surface_data;
	surface_data.primitive = p_primitive;
	surface_data.format = format;
	surface_data.vertex_data = vertex_array;
	surface_data.attribute_data = attrib_array;
	surface_data.skin_data = skin_array;
	surface_data.vertex_count = uint32_t(array_len);
	surface_data.index_data = index_array;
	surface_data.index_count = uint32_t(index_array_len);
	surface_data.aabb = aabb;
	surface_data.lods = lods;
	surface_data.bone_aabbs = bone_aabb;
	surface_data.blend_shape_data = blend_shape_data;
	surface_data.uv_scale = uv_scale;
	return OK;
}

void RenderingServer::mesh_add_surface_from_arrays(RID p_mesh, PrimitiveType p_primitive, const Array &p_arrays, const Array &p_blend_shapes, const Dictionary &p_lods, uint64_t p_compress_format) {
	SurfaceData sd;
	const Error err = mesh_create_surface_data_from_arrays(&sd, p_primitive, p_arrays, p_blend_shapes, p_lods, p_compress_format);
	if (err != OK) {
		return; // Packing reported why.
	}
	mesh_add_surface(p_mesh, sd);
}
