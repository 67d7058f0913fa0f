#pragma once

// Axis-aligned 2D rectangle: position (the corner with the smallest
// coordinates) and size. The far corner (end) is derived, never stored. Sizes
// are expected non-negative; nothing checks it.

#include "core/math/vector2.h"

class String;

struct Rect2i;
struct Transform2D;

struct [[nodiscard]] Rect2 {
	Vector2 position;
	Vector2 size;

	_FORCE_INLINE_ const Vector2 &get_position() const { return position; }
	_FORCE_INLINE_ void set_position(const Vector2 &p_pos) { position = p_pos; }
	_FORCE_INLINE_ const Vector2 &get_size() const { return size; }
	_FORCE_INLINE_ void set_size(const Vector2 &p_size) { size = p_size; }
	_FORCE_INLINE_ Vector2 get_end() const { return position + size; }
	_FORCE_INLINE_ void set_end(const Vector2 &p_end) { size = p_end - position; }

	_FORCE_INLINE_ real_t get_area() const { return size.width * size.height; }
	_FORCE_INLINE_ Vector2 get_center() const { return position + (size * 0.5f); }
	_FORCE_INLINE_ bool has_area() const { return size.x > 0.0f && size.y > 0.0f; }

	// Start inclusive, end exclusive. Written as rejections, so a NaN
	// coordinate fails none of them and the point counts as inside.
	_FORCE_INLINE_ bool has_point(const Vector2 &p_point) const {
		if (p_point.x < position.x || p_point.y < position.y) {
			return false;
		}
		return !(p_point.x >= position.x + size.width || p_point.y >= position.y + size.height);
	}
	// Touching edges intersect only with p_include_borders.
	_FORCE_INLINE_ bool intersects(const Rect2 &p_rect, bool p_include_borders = false) const {
		if (p_include_borders) {
			if (position.x > (p_rect.position.x + p_rect.size.width) || (position.x + size.width) < p_rect.position.x ||
					position.y > (p_rect.position.y + p_rect.size.height) || (position.y + size.height) < p_rect.position.y) {
				return false;
			}
		} else {
			if (position.x >= (p_rect.position.x + p_rect.size.width) || (position.x + size.width) <= p_rect.position.x ||
					position.y >= (p_rect.position.y + p_rect.size.height) || (position.y + size.height) <= p_rect.position.y) {
				return false;
			}
		}
		return true;
	}
	_FORCE_INLINE_ bool encloses(const Rect2 &p_rect) const {
		return (p_rect.position.x >= position.x) && (p_rect.position.y >= position.y) &&
				((p_rect.position.x + p_rect.size.x) <= (position.x + size.x)) &&
				((p_rect.position.y + p_rect.size.y) <= (position.y + size.y));
	}

	// The corner furthest along the direction: per axis the end where the
	// direction's component is > 0, else the position (a zero component too).
	_FORCE_INLINE_ Vector2 get_support(const Vector2 &p_direction) const {
		return Vector2(p_direction.x > 0 ? position.x + size.width : position.x, p_direction.y > 0 ? position.y + size.height : position.y);
	}

	Rect2 intersection(const Rect2 &p_rect) const;
	Rect2 merge(const Rect2 &p_rect) const;
	Rect2 expand(const Vector2 &p_vector) const;
	void expand_to(const Vector2 &p_vector);
	Rect2 grow(real_t p_amount) const;
	Rect2 grow_side(Side p_side, real_t p_amount) const;
	Rect2 grow_individual(real_t p_left, real_t p_top, real_t p_right, real_t p_bottom) const;
	// The same rectangle with a non-negative size.
	Rect2 abs() const;

	bool intersects_segment(const Vector2 &p_from, const Vector2 &p_to, Vector2 *r_pos = nullptr, Vector2 *r_normal = nullptr) const;
	// Separating-axis test against p_rect placed by p_xform.
	bool intersects_transformed(const Transform2D &p_xform, const Rect2 &p_rect) const;

	bool is_equal_approx(const Rect2 &p_rect) const;
	_FORCE_INLINE_ bool is_same(const Rect2 &p_rect) const { return position.is_same(p_rect.position) && size.is_same(p_rect.size); }
	_FORCE_INLINE_ bool is_finite() const { return position.is_finite() && size.is_finite(); }

	_FORCE_INLINE_ bool operator==(const Rect2 &p_rect) const { return position == p_rect.position && size == p_rect.size; }
	_FORCE_INLINE_ bool operator!=(const Rect2 &p_rect) const { return !(*this == p_rect); }

	// Text form, e.g. [P: (0.0, 0.0), S: (1.0, 2.0)].
	operator String() const;

	constexpr Rect2() = default;
	constexpr Rect2(real_t p_x, real_t p_y, real_t p_width, real_t p_height) :
			position(p_x, p_y), size(p_width, p_height) {}
	constexpr Rect2(const Vector2 &p_pos, const Vector2 &p_size) :
			position(p_pos), size(p_size) {}
};

static_assert(sizeof(Rect2) == 16);
