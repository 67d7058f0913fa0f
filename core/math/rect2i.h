#pragma once

// Axis-aligned integer rectangle: position and size in signed 32-bit integers.
// The far corner (end) is derived, never stored.

#include "core/math/rect2.h"
#include "core/math/vector2i.h"

class String;

struct [[nodiscard]] Rect2i {
	Vector2i position;
	Vector2i size;

	_FORCE_INLINE_ const Vector2i &get_position() const { return position; }
	_FORCE_INLINE_ void set_position(const Vector2i &p_pos) { position = p_pos; }
	_FORCE_INLINE_ const Vector2i &get_size() const { return size; }
	_FORCE_INLINE_ void set_size(const Vector2i &p_size) { size = p_size; }
	_FORCE_INLINE_ Vector2i get_end() const { return position + size; }
	_FORCE_INLINE_ void set_end(const Vector2i &p_end) { size = p_end - position; }

	_FORCE_INLINE_ int64_t get_area() const { return (int64_t)size.width * (int64_t)size.height; }
	_FORCE_INLINE_ Vector2i get_center() const { return position + (size / 2); }
	_FORCE_INLINE_ bool has_area() const { return size.x > 0 && size.y > 0; }

	// Start inclusive, end exclusive.
	_FORCE_INLINE_ bool has_point(const Vector2i &p_point) const {
		return p_point.x >= position.x && p_point.y >= position.y && p_point.x < position.x + size.width && p_point.y < position.y + size.height;
	}
	// Touching edges do not intersect.
	_FORCE_INLINE_ bool intersects(const Rect2i &p_rect) const {
		if (position.x >= (p_rect.position.x + p_rect.size.width) || (position.x + size.width) <= p_rect.position.x ||
				position.y >= (p_rect.position.y + p_rect.size.height) || (position.y + size.height) <= p_rect.position.y) {
			return false;
		}
		return true;
	}
	_FORCE_INLINE_ bool encloses(const Rect2i &p_rect) const {
		return (p_rect.position.x >= position.x) && (p_rect.position.y >= position.y) &&
				((p_rect.position.x + p_rect.size.x) <= (position.x + size.x)) &&
				((p_rect.position.y + p_rect.size.y) <= (position.y + size.y));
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
