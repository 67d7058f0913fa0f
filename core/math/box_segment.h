#pragma once

// Slab test of a segment against an axis-aligned box, shared by Rect2 (two
// axes) and AABB (three axes). TVector is Vector2 or Vector3.

#include "core/math/math_defs.h"

template <typename TVector>
bool box_intersects_segment(const TVector &p_position, const TVector &p_end, const TVector &p_from, const TVector &p_to,
		TVector *r_intersection_point, TVector *r_normal) {
	real_t min = 0, max = 1;
	int axis = 0;
	real_t sign = 0;

	for (int i = 0; i < TVector::AXIS_COUNT; i++) {
		real_t seg_from = p_from[i];
		real_t seg_to = p_to[i];
		real_t box_begin = p_position[i];
		real_t box_end = p_end[i];
		real_t cmin, cmax;
		real_t csign;

		if (seg_from < seg_to) {
			if (seg_from > box_end || seg_to < box_begin) {
				return false;
			}
			real_t length = seg_to - seg_from;
			cmin = (seg_from < box_begin) ? ((box_begin - seg_from) / length) : 0;
			cmax = (seg_to > box_end) ? ((box_end - seg_from) / length) : 1;
			csign = -1.0;
		} else {
			if (seg_to > box_end || seg_from < box_begin) {
				return false;
			}
			real_t length = seg_to - seg_from;
			cmin = (seg_from > box_end) ? (box_end - seg_from) / length : 0;
			cmax = (seg_to < box_begin) ? (box_begin - seg_from) / length : 1;
			csign = 1.0;
		}

		if (cmin > min) {
			min = cmin;
			axis = i;
			sign = csign;
		}
		if (cmax < max) {
			max = cmax;
		}
		if (max < min) {
			return false;
		}
	}

	if (r_normal) {
		TVector normal;
		normal[axis] = sign;
		*r_normal = normal;
	}
	if (r_intersection_point) {
		*r_intersection_point = p_from + (p_to - p_from) * min;
	}
	return true;
}
