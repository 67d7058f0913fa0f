#include "core/math/rect2i.h"

Rect2i Rect2i::intersection(const Rect2i &p_rect) const {
	Rect2i new_rect = p_rect;
	if (!intersects(new_rect)) {
		return Rect2i();
	}
	new_rect.position = p_rect.position.max(position);
	Vector2i p_rect_end = p_rect.position + p_rect.size;
	Vector2i end = position + size;
	new_rect.size = p_rect_end.min(end) - new_rect.position;
	return new_rect;
}

Rect2i Rect2i::merge(const Rect2i &p_rect) const {
	Rect2i new_rect;
	new_rect.position = p_rect.position.min(position);
	new_rect.size = (p_rect.position + p_rect.size).max(position + size);
	new_rect.size = new_rect.size - new_rect.position;
	return new_rect;
}

void Rect2i::expand_to(const Vector2i &p_vector) {
	Vector2i begin = position.min(p_vector);
	Vector2i end = (position + size).max(p_vector);
	position = begin;
	size = end - begin;
}

Rect2i Rect2i::expand(const Vector2i &p_vector) const {
	Rect2i r = *this;
	r.expand_to(p_vector);
	return r;
}

Rect2i Rect2i::grow(int32_t p_amount) const {
	return grow_individual(p_amount, p_amount, p_amount, p_amount);
}

Rect2i Rect2i::grow_side(Side p_side, int32_t p_amount) const {
	return grow_individual(p_side == SIDE_LEFT ? p_amount : 0, p_side == SIDE_TOP ? p_amount : 0,
			p_side == SIDE_RIGHT ? p_amount : 0, p_side == SIDE_BOTTOM ? p_amount : 0);
}

Rect2i Rect2i::grow_individual(int32_t p_left, int32_t p_top, int32_t p_right, int32_t p_bottom) const {
	Rect2i g = *this;
	g.position.x -= p_left;
	g.position.y -= p_top;
	g.size.width += p_left + p_right;
	g.size.height += p_top + p_bottom;
	return g;
}

Rect2i Rect2i::abs() const {
	return Rect2i(position + size.min(Vector2i()), size.abs());
}
