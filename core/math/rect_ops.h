#pragma once

// Bodies shared by the float box types (Rect2, AABB), written once over the
// position/size pair. Included only by their .cpp files. Rect2i has its own,
// with wrapping integer arithmetic.

#include "core/math/math_defs.h"

namespace RectOps {

// The smallest box holding both.
template <typename TRect>
TRect merge(const TRect &p_a, const TRect &p_b) {
	TRect r;
	r.position = p_a.position.min(p_b.position);
	r.size = (p_a.position + p_a.size).max(p_b.position + p_b.size) - r.position;
	return r;
}

// The smallest box holding the box and the point. Per axis the point's
// coordinate is taken only when it lies strictly outside, so a NaN point
// leaves the box as it is.
template <typename TRect, typename TVector>
TRect expand(const TRect &p_rect, const TVector &p_point) {
	TRect r;
	r.position = p_point.min(p_rect.position);
	r.size = p_point.max(p_rect.position + p_rect.size) - r.position;
	return r;
}

// The overlap of two boxes already known to meet.
template <typename TRect>
TRect clip(const TRect &p_a, const TRect &p_b) {
	TRect r;
	r.position = p_a.position.max(p_b.position);
	r.size = (p_a.position + p_a.size).min(p_b.position + p_b.size) - r.position;
	return r;
}

template <typename TRect, typename TScalar>
TRect grow_individual(const TRect &p_rect, TScalar p_left, TScalar p_top, TScalar p_right, TScalar p_bottom) {
	TRect g = p_rect;
	g.position.x -= p_left;
	g.position.y -= p_top;
	g.size.width += p_left + p_right;
	g.size.height += p_top + p_bottom;
	return g;
}

template <typename TRect, typename TScalar>
TRect grow_side(const TRect &p_rect, Side p_side, TScalar p_amount) {
	return grow_individual(p_rect, p_side == SIDE_LEFT ? p_amount : TScalar(0), p_side == SIDE_TOP ? p_amount : TScalar(0),
			p_side == SIDE_RIGHT ? p_amount : TScalar(0), p_side == SIDE_BOTTOM ? p_amount : TScalar(0));
}

} // namespace RectOps
