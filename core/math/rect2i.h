#pragma once

// Axis-aligned integer rectangle: position and size in signed 32-bit integers.
// The far corner (end) is derived, never stored. Component arithmetic wraps
// on overflow (two's complement), so a rectangle reaching past the 32-bit
// range has a wrapped end rather than undefined behaviour; only get_area is
// formed in 64 bits.

#include "core/math/rect2.h"
#include "core/math/vector2i.h"

class String;

namespace Rect2iWrap {

_FORCE_INLINE_ int32_t add(int32_t p_a, int32_t p_b) { return Math::wrapping_add(p_a, p_b); }
_FORCE_INLINE_ int32_t sub(int32_t p_a, int32_t p_b) { return Math::wrapping_sub(p_a, p_b); }
_FORCE_INLINE_ Vector2i add(const Vector2i &p_a, const Vector2i &p_b) { return p_a + p_b; }
_FORCE_INLINE_ Vector2i sub(const Vector2i &p_a, const Vector2i &p_b) { return p_a - p_b; }

} // namespace Rect2iWrap

struct [[nodiscard]] Rect2i {
	Vector2i position;
	Vector2i size;

	_FORCE_INLINE_ const Vector2i &get_position() const { return position; }
	_FORCE_INLINE_ void set_position(const Vector2i &p_pos) { position = p_pos; }
	_FORCE_INLINE_ const Vector2i &get_size() const { return size; }
	_FORCE_INLINE_ void set_size(const Vector2i &p_size) { size = p_size; }
	_FORCE_INLINE_ Vector2i get_end() const { return Rect2iWrap::add(position, size); }
	_FORCE_INLINE_ void set_end(const Vector2i &p_end) { size = Rect2iWrap::sub(p_end, position); }

	_FORCE_INLINE_ int64_t get_area() const { return (int64_t)size.width * (int64_t)size.height; }
	// Halves truncate toward zero.
	_FORCE_INLINE_ Vector2i get_center() const { return Rect2iWrap::add(position, size / 2); }
	_FORCE_INLINE_ bool has_area() const { return size.x > 0 && size.y > 0; }

	// Start inclusive, end exclusive.
	_FORCE_INLINE_ bool has_point(const Vector2i &p_point) const {
		const Vector2i end = get_end();
		return p_point.x >= position.x && p_point.y >= position.y && p_point.x < end.x && p_point.y < end.y;
	}
	// Touching edges do not intersect.
	_FORCE_INLINE_ bool intersects(const Rect2i &p_rect) const {
		const Vector2i end = get_end();
		const Vector2i other_end = p_rect.get_end();
		return !(position.x >= other_end.x || end.x <= p_rect.position.x || position.y >= other_end.y || end.y <= p_rect.position.y);
	}
	_FORCE_INLINE_ bool encloses(const Rect2i &p_rect) const {
		const Vector2i end = get_end();
		const Vector2i other_end = p_rect.get_end();
		return p_rect.position.x >= position.x && p_rect.position.y >= position.y && other_end.x <= end.x && other_end.y <= end.y;
	}

	Rect2i intersection(const Rect2i &p_rect) const;
	Rect2i merge(const Rect2i &p_rect) const;
	Rect2i expand(const Vector2i &p_vector) const;
	void expand_to(const Vector2i &p_vector);
	Rect2i grow(int32_t p_amount) const;
	Rect2i grow_side(Side p_side, int32_t p_amount) const;
	Rect2i grow_individual(int32_t p_left, int32_t p_top, int32_t p_right, int32_t p_bottom) const;
	Rect2i abs() const;

	_FORCE_INLINE_ bool operator==(const Rect2i &p_rect) const { return position == p_rect.position && size == p_rect.size; }
	_FORCE_INLINE_ bool operator!=(const Rect2i &p_rect) const { return !(*this == p_rect); }

	_FORCE_INLINE_ operator Rect2() const { return Rect2(Vector2(position), Vector2(size)); }

	// Text form, e.g. [P: (0, 0), S: (1, 2)].
	operator String() const;

	constexpr Rect2i() = default;
	constexpr Rect2i(int32_t p_x, int32_t p_y, int32_t p_width, int32_t p_height) :
			position(p_x, p_y), size(p_width, p_height) {}
	constexpr Rect2i(const Vector2i &p_pos, const Vector2i &p_size) :
			position(p_pos), size(p_size) {}
	// Truncates each component.
	explicit Rect2i(const Rect2 &p_r2) :
			position(Vector2i(p_r2.position)), size(Vector2i(p_r2.size)) {}
};

static_assert(sizeof(Rect2i) == 16);
