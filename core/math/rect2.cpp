#include "core/math/rect2.h"

#include "core/math/box_segment.h"
#include "core/math/rect_ops.h"
#include "core/math/transform_2d.h"

Rect2 Rect2::intersection(const Rect2 &p_rect) const {
	if (!intersects(p_rect)) {
		return Rect2();
	}
	return RectOps::clip(*this, p_rect);
}

Rect2 Rect2::merge(const Rect2 &p_rect) const {
	return RectOps::merge(*this, p_rect);
}

void Rect2::expand_to(const Vector2 &p_vector) {
	*this = RectOps::expand(*this, p_vector);
}

Rect2 Rect2::expand(const Vector2 &p_vector) const {
	Rect2 r = *this;
	r.expand_to(p_vector);
	return r;
}

Rect2 Rect2::grow(real_t p_amount) const {
	return grow_individual(p_amount, p_amount, p_amount, p_amount);
}

Rect2 Rect2::grow_side(Side p_side, real_t p_amount) const {
	return RectOps::grow_side(*this, p_side, p_amount);
}

Rect2 Rect2::grow_individual(real_t p_left, real_t p_top, real_t p_right, real_t p_bottom) const {
	return RectOps::grow_individual(*this, p_left, p_top, p_right, p_bottom);
}

Rect2 Rect2::abs() const {
	return Rect2(position + size.min(Vector2()), size.abs());
}

bool Rect2::intersects_segment(const Vector2 &p_from, const Vector2 &p_to, Vector2 *r_pos, Vector2 *r_normal) const {
	return box_intersects_segment(position, position + size, p_from, p_to, r_pos, r_normal);
}

bool Rect2::intersects_transformed(const Transform2D &p_xform, const Rect2 &p_rect) const {
	const Vector2 xf_points[4] = {
		p_xform.xform(p_rect.position),
		p_xform.xform(Vector2(p_rect.position.x + p_rect.size.x, p_rect.position.y)),
		p_xform.xform(Vector2(p_rect.position.x, p_rect.position.y + p_rect.size.y)),
		p_xform.xform(Vector2(p_rect.position.x + p_rect.size.x, p_rect.position.y + p_rect.size.y)),
	};

	// This rectangle's own axes first; corners on an edge count as outside.
	const Vector2 end = position + size;
	bool any_below_top = false, any_above_bottom = false, any_right_of_left = false, any_left_of_right = false;
	for (const Vector2 &p : xf_points) {
		any_below_top |= p.y > position.y;
		any_above_bottom |= p.y < end.y;
		any_right_of_left |= p.x > position.x;
		any_left_of_right |= p.x < end.x;
	}
	if (!any_below_top || !any_above_bottom || !any_right_of_left || !any_left_of_right) {
		return false;
	}

	// Then the transform's two basis columns; touching projections overlap.
	const Vector2 own_points[4] = {
		position,
		Vector2(position.x + size.x, position.y),
		Vector2(position.x, position.y + size.y),
		end,
	};
	for (int axis = 0; axis < 2; axis++) {
		const Vector2 &dir = p_xform.columns[axis];
		real_t maxa = dir.dot(own_points[0]);
		real_t mina = maxa;
		real_t maxb = dir.dot(xf_points[0]);
		real_t minb = maxb;
		for (int i = 1; i < 4; i++) {
			real_t dp = dir.dot(own_points[i]);
			maxa = Math::max(dp, maxa);
			mina = Math::min(dp, mina);
			dp = dir.dot(xf_points[i]);
			maxb = Math::max(dp, maxb);
			minb = Math::min(dp, minb);
		}
		if (mina > maxb || minb > maxa) {
			return false;
		}
	}
	return true;
}

bool Rect2::is_equal_approx(const Rect2 &p_rect) const {
	return position.is_equal_approx(p_rect.position) && size.is_equal_approx(p_rect.size);
}
