#include "core/math/rect2i.h"

// The bodies of the box types, written here with wrapping component
// arithmetic (see rect2i.h).

Rect2i Rect2i::intersection(const Rect2i &p_rect) const {
	if (!intersects(p_rect)) {
		return Rect2i();
	}
	Rect2i r;
	r.position = position.max(p_rect.position);
	r.set_end(get_end().min(p_rect.get_end()));
	return r;
}

Rect2i Rect2i::merge(const Rect2i &p_rect) const {
	Rect2i r;
	r.position = position.min(p_rect.position);
	r.set_end(get_end().max(p_rect.get_end()));
	return r;
}

void Rect2i::expand_to(const Vector2i &p_vector) {
	const Vector2i end = get_end();
	position = position.min(p_vector);
	set_end(end.max(p_vector));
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
	using namespace Rect2iWrap;
	return Rect2i(sub(position.x, p_left), sub(position.y, p_top), add(size.width, add(p_right, p_left)), add(size.height, add(p_top, p_bottom)));
}

Rect2i Rect2i::abs() const {
	return Rect2i(Rect2iWrap::add(position, size.min(Vector2i())), size.abs());
}
