#include "core/math/rect2i.h"

#include "core/math/rect_ops.h"

Rect2i Rect2i::intersection(const Rect2i &p_rect) const {
	if (!intersects(p_rect)) {
		return Rect2i();
	}
	return RectOps::clip(*this, p_rect);
}

Rect2i Rect2i::merge(const Rect2i &p_rect) const {
	return RectOps::merge(*this, p_rect);
}

void Rect2i::expand_to(const Vector2i &p_vector) {
	*this = RectOps::expand(*this, p_vector);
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
	return RectOps::grow_side(*this, p_side, p_amount);
}

Rect2i Rect2i::grow_individual(int32_t p_left, int32_t p_top, int32_t p_right, int32_t p_bottom) const {
	return RectOps::grow_individual(*this, p_left, p_top, p_right, p_bottom);
}

Rect2i Rect2i::abs() const {
	return Rect2i(position + size.min(Vector2i()), size.abs());
}
