// Writing an arrays list into the buffers of a surface: every element in the
// encoding and at the place the surface format word gives it.

#include "core/math/basis.h"
#include "core/math/color.h"
#include "core/math/math_funcs.h"
#include "core/variant/variant.h"
#include "servers/rendering/rendering_server.h"

#include <cstring>

using namespace RenderingServerEnums;

namespace {

// 0..1 to an unsigned 16-bit value; anything outside (NaN too) is clamped.
uint16_t quantise(double p_value) {
	const double scaled = p_value * 65535.0;
	return uint16_t(scaled > 0.0 ? (scaled < 65535.0 ? scaled : 65535.0) : 0.0);
}

// 0..1 to a byte, clamped the same way.
uint8_t to_byte(double p_value) {
	const double scaled = p_value * 255.0;
	return uint8_t(scaled > 0.0 ? (scaled < 255.0 ? scaled : 255.0) : 0.0);
}

void put_u16(uint8_t *p_at, uint16_t p_value) {
	memcpy(p_at, &p_value, 2);
}

void put_u32(uint8_t *p_at, uint32_t p_value) {
	memcpy(p_at, &p_value, 4);
}

void put_f32(uint8_t *p_at, float p_value) {
	memcpy(p_at, &p_value, 4);
}

// A unit vector, or zero for a vector whose length is zero or not finite.
Vector3 unit_or_zero(const Vector3 &p_vector) {
	const real_t length = p_vector.length();
	if (length == 0 || !Math::is_finite(length)) {
		return Vector3();
	}
	return p_vector / length;
}

// The tangent made up for a normal when none is given (binormal sign 1).
Vector3 generated_tangent(const Vector3 &p_normal) {
	return Vector3(p_normal.z, -p_normal.x, p_normal.y).cross(p_normal.normalized()).normalized();
}

// A UV array given as 2D or 3D vectors, as 2D vectors.
Vector<Vector2> read_uvs(const Variant &p_array) {
	if (p_array.get_type() != Variant::PACKED_VECTOR3_ARRAY) {
		return p_array;
	}
	const Vector<Vector3> uvs3 = p_array;
	Vector<Vector2> uvs;
	uvs.resize(uvs3.size());
	for (int64_t i = 0; i < uvs3.size(); i++) {
		uvs.write[i] = Vector2(uvs3[i].x, uvs3[i].y);
	}
	return uvs;
}

// Two quantised 0..1 values.
void put_pair(uint8_t *p_at, const Vector2 &p_pair) {
	put_u16(p_at, quantise(p_pair.x));
	put_u16(p_at + 2, quantise(p_pair.y));
}

// The tangent with its binormal sign folded in; (0, 65535) becomes
// (65535, 65535), which decodes to the same direction.
void put_tangent(uint8_t *p_at, const Vector3 &p_tangent, float p_sign) {
	const Vector2 encoded = p_tangent.octahedron_tangent_encode(p_sign);
	uint16_t x = quantise(encoded.x);
	const uint16_t y = quantise(encoded.y);
	if (x == 0 && y == 65535) {
		x = 65535;
	}
	put_u16(p_at, x);
	put_u16(p_at + 2, y);
}

// The compressed tangent frame of a vertex: the rotation axis (for the
// normal slot) and the angle value (fourth u16 of the position), whose half
// of 0..1 carries the binormal sign.
void tangent_frame(const Vector3 &p_normal, const Vector3 &p_tangent, float p_sign, Vector3 &r_axis, double &r_angle_value) {
	const Vector3 n = unit_or_zero(p_normal);
	const Vector3 t = unit_or_zero(p_tangent);
	const Vector3 b = unit_or_zero(n.cross(t));
	real_t angle = 0;
	Basis(t, b, n).get_axis_angle(r_axis, angle);
	const double u = double(angle) / Math_PI;
	if (p_sign < 0 || !(p_sign >= 0)) {
		r_angle_value = Math::clamp((1.0 - u) * 0.5, 0.0, 0.49999);
	} else {
		r_angle_value = Math::clamp(u * 0.5 + 0.5, 0.500008, 1.0);
	}
}

} // namespace

Error RenderingServer::_surface_set_data(const Array &p_arrays, uint64_t p_format, const uint32_t *p_offsets, uint32_t p_vertex_stride, uint32_t p_normal_stride, uint32_t p_attrib_stride, uint32_t p_skin_stride, Vector<uint8_t> &r_vertex_array, Vector<uint8_t> &r_attrib_array, Vector<uint8_t> &r_skin_array, int p_vertex_array_len, Vector<uint8_t> &r_index_array, int p_index_array_len, AABB &r_aabb, Vector<AABB> &r_bone_aabb, Vector4 &r_uv_scale) {
	uint8_t *vw = r_vertex_array.ptrw();
	uint8_t *aw = r_attrib_array.ptrw();
	uint8_t *sw = r_skin_array.ptrw();
	uint8_t *iw = r_index_array.ptrw();
	const bool compressed = p_format & ARRAY_FLAG_COMPRESS_ATTRIBUTES;
	const int bone_count = (p_format & ARRAY_FLAG_USE_8_BONE_WEIGHTS) ? 8 : 4;
	int max_bone = 0;

	// The scale of compressed UVs: zero when every coordinate lies in 0..1.
	if (compressed && (p_format & (ARRAY_FORMAT_TEX_UV | ARRAY_FORMAT_TEX_UV2))) {
		Vector2 largest[2];
		bool outside = false;
		for (int channel = 0; channel < 2; channel++) {
			if (!(p_format & (uint64_t(ARRAY_FORMAT_TEX_UV) << channel))) {
				continue;
			}
			const Vector<Vector2> uvs = read_uvs(p_arrays[ARRAY_TEX_UV + channel]);
			Vector2 minimum;
			Vector2 maximum;
			for (const Vector2 &uv : uvs) {
				minimum = minimum.min(uv);
				maximum = maximum.max(uv);
			}
			largest[channel] = maximum.abs().max(minimum.abs());
			outside = outside || minimum.x < 0 || minimum.y < 0 || largest[channel].x > 1 || largest[channel].y > 1;
		}
		r_uv_scale = outside ? Vector4(largest[0].x * 2, largest[0].y * 2, largest[1].x * 2, largest[1].y * 2) : Vector4();
	}

	for (int ai = 0; ai < RenderingServerEnums::ARRAY_MAX; ai++) {
		if (!(p_format & (1ULL << ai))) {
			continue;
		}
		switch (ai) {
			case RenderingServerEnums::ARRAY_VERTEX: {
				if (p_format & ARRAY_FLAG_USE_2D_VERTICES) {
					const Vector<Vector2> array = p_arrays[ai];
					ERR_FAIL_COND_V(array.size() != p_vertex_array_len, ERR_INVALID_PARAMETER);
					Vector2 start;
					Vector2 end;
					for (int i = 0; i < p_vertex_array_len; i++) {
						const Vector2 &point = array[i];
						uint8_t *at = vw + p_offsets[ai] + i * p_vertex_stride;
						put_f32(at, point.x);
						put_f32(at + 4, point.y);
						if (i == 0) {
							start = point;
							end = point + min_extent_2d;
						} else {
							start = start.min(point);
							end = end.max(point);
						}
					}
					r_aabb = AABB(Vector3(start.x, start.y, 0), Vector3(end.x - start.x, end.y - start.y, 0));
					break;
				}
				const Vector<Vector3> array = p_arrays[ai];
				ERR_FAIL_COND_V(array.size() != p_vertex_array_len, ERR_INVALID_PARAMETER);
				Vector3 minimum = array[0];
				Vector3 maximum = array[0];
				for (const Vector3 &point : array) {
					minimum = minimum.min(point);
					maximum = maximum.max(point);
				}
				r_aabb = AABB(minimum, (maximum - minimum).max(min_extent_3d));

				if (!compressed) {
					for (int i = 0; i < p_vertex_array_len; i++) {
						uint8_t *at = vw + p_offsets[ai] + i * p_vertex_stride;
						put_f32(at, array[i].x);
						put_f32(at + 4, array[i].y);
						put_f32(at + 8, array[i].z);
					}
					break;
				}
				// Positions relative to the box; the fourth value is the
				// tangent frame's angle, and its axis goes to the normal slot.
				Vector<Vector3> normal_array;
				Vector<float> tangent_array;
				if (p_format & ARRAY_FORMAT_NORMAL) {
					ERR_FAIL_COND_V(p_arrays[RenderingServerEnums::ARRAY_NORMAL].get_type() != Variant::PACKED_VECTOR3_ARRAY, ERR_INVALID_PARAMETER);
					normal_array = p_arrays[ARRAY_NORMAL];
					ERR_FAIL_COND_V(normal_array.size() != p_vertex_array_len, ERR_INVALID_PARAMETER);
					const Variant::Type tangent_type = p_arrays[ARRAY_TANGENT].get_type();
					ERR_FAIL_COND_V(tangent_type != Variant::PACKED_FLOAT32_ARRAY && tangent_type != Variant::PACKED_FLOAT64_ARRAY && tangent_type != Variant::NIL, ERR_INVALID_PARAMETER);
					if (tangent_type != Variant::NIL) {
						tangent_array = p_arrays[ARRAY_TANGENT];
						ERR_FAIL_COND_V(tangent_array.size() != p_vertex_array_len * 4, ERR_INVALID_PARAMETER);
					}
				}
				for (int i = 0; i < p_vertex_array_len; i++) {
					const Vector3 relative = (array[i] - r_aabb.position) / r_aabb.size;
					uint8_t *at = vw + p_offsets[ai] + i * p_vertex_stride;
					put_u16(at, quantise(relative.x));
					put_u16(at + 2, quantise(relative.y));
					put_u16(at + 4, quantise(relative.z));
					if (normal_array.is_empty()) {
						put_u16(at + 6, 0);
						continue;
					}
					const Vector3 &normal = normal_array[i];
					Vector3 tangent;
					float sign = 1.0f;
					if (tangent_array.is_empty()) {
						tangent = generated_tangent(normal);
					} else {
						const float *t = &tangent_array[i * 4];
						tangent = Vector3(t[0], t[1], t[2]);
						sign = t[3];
					}
					Vector3 axis;
					double angle_value = 0;
					tangent_frame(normal, tangent, sign, axis, angle_value);
					put_u16(at + 6, quantise(angle_value));
					put_pair(vw + p_offsets[ARRAY_NORMAL] + i * p_normal_stride, axis.octahedron_encode());
				}
			} break;
			case RenderingServerEnums::ARRAY_NORMAL: {
				if (compressed) {
					break; // Written with the positions.
				}
				ERR_FAIL_COND_V(p_arrays[ai].get_type() != Variant::PACKED_VECTOR3_ARRAY, ERR_INVALID_PARAMETER);
				const Vector<Vector3> array = p_arrays[ai];
				ERR_FAIL_COND_V(array.size() != p_vertex_array_len, ERR_INVALID_PARAMETER);
				for (int i = 0; i < p_vertex_array_len; i++) {
					put_pair(vw + p_offsets[ai] + i * p_normal_stride, array[i].octahedron_encode());
				}
			} break;
			case RenderingServerEnums::ARRAY_TANGENT: {
				if (compressed) {
					break; // Folded into the positions and the normal slot.
				}
				const Variant::Type type = p_arrays[ai].get_type();
				ERR_FAIL_COND_V(type != Variant::PACKED_FLOAT32_ARRAY && type != Variant::PACKED_FLOAT64_ARRAY && type != Variant::NIL, ERR_INVALID_PARAMETER);
				if (type == Variant::NIL) {
					ERR_FAIL_COND_V(p_arrays[RenderingServerEnums::ARRAY_NORMAL].get_type() != Variant::PACKED_VECTOR3_ARRAY, ERR_INVALID_PARAMETER);
					const Vector<Vector3> normal_array = p_arrays[ARRAY_NORMAL];
					ERR_FAIL_COND_V(normal_array.size() != p_vertex_array_len, ERR_INVALID_PARAMETER);
					for (int i = 0; i < p_vertex_array_len; i++) {
						put_tangent(vw + p_offsets[ai] + i * p_normal_stride, generated_tangent(normal_array[i]), 1.0f);
					}
					break;
				}
				const Vector<float> array = p_arrays[ai];
				ERR_FAIL_COND_V(array.size() != p_vertex_array_len * 4, ERR_INVALID_PARAMETER);
				for (int i = 0; i < p_vertex_array_len; i++) {
					const float *t = &array[i * 4];
					put_tangent(vw + p_offsets[ai] + i * p_normal_stride, Vector3(t[0], t[1], t[2]), t[3]);
				}
			} break;
			case RenderingServerEnums::ARRAY_COLOR: {
				ERR_FAIL_COND_V(p_arrays[ai].get_type() != Variant::PACKED_COLOR_ARRAY, ERR_INVALID_PARAMETER);
				const Vector<Color> array = p_arrays[ai];
				ERR_FAIL_COND_V(array.size() != p_vertex_array_len, ERR_INVALID_PARAMETER);
				for (int i = 0; i < p_vertex_array_len; i++) {
					uint8_t *at = aw + p_offsets[ai] + i * p_attrib_stride;
					const Color &color = array[i];
					at[0] = to_byte(double(color.r));
					at[1] = to_byte(double(color.g));
					at[2] = to_byte(double(color.b));
					at[3] = to_byte(double(color.a));
				}
			} break;
			case RenderingServerEnums::ARRAY_TEX_UV:
			case RenderingServerEnums::ARRAY_TEX_UV2: {
				ERR_FAIL_COND_V(p_arrays[ai].get_type() != Variant::PACKED_VECTOR3_ARRAY && p_arrays[ai].get_type() != Variant::PACKED_VECTOR2_ARRAY, ERR_INVALID_PARAMETER);
				const Vector<Vector2> array = read_uvs(p_arrays[ai]);
				ERR_FAIL_COND_V(array.size() != p_vertex_array_len, ERR_INVALID_PARAMETER);
				if (!compressed) {
					for (int i = 0; i < p_vertex_array_len; i++) {
						uint8_t *at = aw + p_offsets[ai] + i * p_attrib_stride;
						put_f32(at, array[i].x);
						put_f32(at + 4, array[i].y);
					}
					break;
				}
				const bool scaled = !r_uv_scale.is_zero_approx();
				const Vector2 scale = ai == ARRAY_TEX_UV ? Vector2(r_uv_scale.x, r_uv_scale.y) : Vector2(r_uv_scale.z, r_uv_scale.w);
				for (int i = 0; i < p_vertex_array_len; i++) {
					const Vector2 uv = scaled ? array[i] / scale + Vector2(0.5f, 0.5f) : array[i];
					put_pair(aw + p_offsets[ai] + i * p_attrib_stride, uv);
				}
			} break;
			case RenderingServerEnums::ARRAY_CUSTOM0:
			case RenderingServerEnums::ARRAY_CUSTOM1:
			case RenderingServerEnums::ARRAY_CUSTOM2:
			case RenderingServerEnums::ARRAY_CUSTOM3: {
				const int channel = ai - ARRAY_CUSTOM0;
				const uint32_t custom = (p_format >> (ARRAY_FORMAT_CUSTOM_BASE + channel * ARRAY_FORMAT_CUSTOM_BITS)) & ARRAY_FORMAT_CUSTOM_MASK;
				if (custom <= ARRAY_CUSTOM_RGBA_HALF) {
					// Bytes, copied as they are.
					ERR_FAIL_COND_V(p_arrays[ai].get_type() != Variant::PACKED_BYTE_ARRAY, ERR_INVALID_PARAMETER);
					const Vector<uint8_t> array = p_arrays[ai];
					int s = 4;
					if (custom == ARRAY_CUSTOM_RGBA_HALF) {
						s = 8;
						ERR_FAIL_COND_V(array.size() != p_vertex_array_len * 8, ERR_INVALID_PARAMETER);
					} else {
						ERR_FAIL_COND_V(array.size() != p_vertex_array_len * 4, ERR_INVALID_PARAMETER);
					}
					for (int i = 0; i < p_vertex_array_len; i++) {
						memcpy(aw + p_offsets[ai] + i * p_attrib_stride, array.ptr() + i * s, s);
					}
				} else {
					// One to four floats per vertex.
					ERR_FAIL_COND_V(p_arrays[ai].get_type() != Variant::PACKED_FLOAT32_ARRAY, ERR_INVALID_PARAMETER);
					const Vector<float> array = p_arrays[ai];
					const int s = int(custom) - ARRAY_CUSTOM_R_FLOAT + 1;
					ERR_FAIL_COND_V(array.size() != p_vertex_array_len * s, ERR_INVALID_PARAMETER);
					for (int i = 0; i < p_vertex_array_len; i++) {
						memcpy(aw + p_offsets[ai] + i * p_attrib_stride, array.ptr() + i * s, sizeof(float) * s);
					}
				}
			} break;
			case RenderingServerEnums::ARRAY_BONES: {
				const Vector<int32_t> array = p_arrays[ai];
				ERR_FAIL_COND_V(array.size() != (int32_t)(p_vertex_array_len * bone_count), ERR_INVALID_PARAMETER);
				for (int i = 0; i < p_vertex_array_len; i++) {
					uint8_t *at = sw + p_offsets[ai] + i * p_skin_stride;
					for (int j = 0; j < bone_count; j++) {
						const uint16_t bone = uint16_t(array[i * bone_count + j]);
						put_u16(at + j * 2, bone);
						max_bone = Math::max(max_bone, int(bone));
					}
				}
			} break;
			case RenderingServerEnums::ARRAY_WEIGHTS: {
				const Variant::Type type = p_arrays[ai].get_type();
				ERR_FAIL_COND_V(type != Variant::PACKED_FLOAT32_ARRAY && type != Variant::PACKED_FLOAT64_ARRAY, ERR_INVALID_PARAMETER);
				const Vector<float> array = p_arrays[ai];
				ERR_FAIL_COND_V(array.size() != (int32_t)(p_vertex_array_len * bone_count), ERR_INVALID_PARAMETER);
				for (int i = 0; i < p_vertex_array_len; i++) {
					uint8_t *at = sw + p_offsets[ai] + i * p_skin_stride;
					for (int j = 0; j < bone_count; j++) {
						put_u16(at + j * 2, quantise(array[i * bone_count + j]));
					}
				}
			} break;
			case RenderingServerEnums::ARRAY_INDEX: {
				ERR_FAIL_NULL_V(iw, ERR_INVALID_DATA);
				ERR_FAIL_COND_V(p_arrays[ai].get_type() != Variant::PACKED_INT32_ARRAY, ERR_INVALID_PARAMETER);
				const Vector<int32_t> indices = p_arrays[ai];
				const bool wide = p_offsets[ai] == 4;
				for (int i = 0; i < p_index_array_len; i++) {
					if (wide) {
						put_u32(iw + i * 4, uint32_t(indices[i]));
					} else {
						put_u16(iw + i * 2, uint16_t(indices[i]));
					}
				}
			} break;
			default:
				break;
		}
	}

	// Per bone, the box of the vertices it weighs.
	if (p_format & ARRAY_FORMAT_BONES) {
		const int total_bones = max_bone + 1;
		const bool first = r_bone_aabb.is_empty();
		const int64_t kept = r_bone_aabb.size();
		r_bone_aabb.resize(total_bones);
		for (int64_t i = first ? 0 : kept; i < total_bones; i++) {
			r_bone_aabb.write[i].size = Vector3(-1, -1, -1);
		}
		const Vector<Vector3> vertices = p_arrays[ARRAY_VERTEX];
		const Vector<int32_t> bones = p_arrays[ARRAY_BONES];
		const Vector<float> weights = p_arrays[ARRAY_WEIGHTS];
		bool any_vertex = false;
		if (p_vertex_array_len && bones.size() == p_vertex_array_len * bone_count && weights.size() == bones.size() && vertices.size() == p_vertex_array_len) {
			AABB *boxes = r_bone_aabb.ptrw();
			for (int i = 0; i < p_vertex_array_len; i++) {
				for (int j = 0; j < bone_count; j++) {
					if (weights[i * bone_count + j] == 0) {
						continue;
					}
					const int idx = bones[i * bone_count + j];
					ERR_FAIL_INDEX_V(idx, total_bones, ERR_INVALID_DATA);
					if (boxes[idx].size.x < 0) {
						boxes[idx] = AABB(vertices[i], min_extent_3d);
					} else {
						boxes[idx].expand_to(vertices[i]);
					}
					any_vertex = true;
				}
			}
		}
		if (first && !any_vertex) {
			r_bone_aabb.clear();
		}
	}
	return OK;
}
