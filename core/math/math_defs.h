#pragma once

// Definitions shared by every math value type: the real-number type, the
// comparison tolerances and the few enumerations several types use.

#include <cstdint>

// The component type of every float-based math type: IEEE binary32. The value
// types are stored inside Variant payloads and packed arrays, so their layouts
// (and thus this type) must not change.
typedef float real_t;

// Tolerance of every approximate comparison, zero test, parallelism test and
// degenerate-case test of the math types (the binary32 value nearest 1e-5).
constexpr real_t APPROX_EPSILON = (real_t)0.00001;
// Tolerance of the unit-length tests, applied to the squared length.
constexpr real_t NORMALIZED_TOLERANCE = (real_t)0.001;

#define Math_SQRT12 0.7071067811865475244008443621048490
#define Math_SQRT2 1.4142135623730950488016887242
#define Math_LN2 0.6931471805599453094172321215
#define Math_TAU 6.2831853071795864769252867666
#define Math_PI 3.1415926535897932384626433833
#define Math_E 2.7182818284590452353602874714
#define Math_INF INFINITY
#define Math_NAN NAN

// The six Euler axis orders. The letters name the factors of the rotation
// matrix from left to right (YXZ = Ry * Rx * Rz).
enum EulerOrder : int32_t {
	EULER_ORDER_XYZ = 0,
	EULER_ORDER_XZY = 1,
	EULER_ORDER_YXZ = 2,
	EULER_ORDER_YZX = 3,
	EULER_ORDER_ZXY = 4,
	EULER_ORDER_ZYX = 5,
};

// The four sides of a rectangle, used by the per-side grow operations.
enum Side : int32_t {
	SIDE_LEFT = 0,
	SIDE_TOP = 1,
	SIDE_RIGHT = 2,
	SIDE_BOTTOM = 3,
};

// The four corners of a rectangle, clockwise from the top left.
enum Corner : int32_t {
	CORNER_TOP_LEFT = 0,
	CORNER_TOP_RIGHT = 1,
	CORNER_BOTTOM_RIGHT = 2,
	CORNER_BOTTOM_LEFT = 3,
};

enum Orientation : int32_t {
	HORIZONTAL = 0,
	VERTICAL = 1,
};

enum ClockDirection : int32_t {
	CLOCKWISE = 0,
	COUNTERCLOCKWISE = 1,
};

enum HorizontalAlignment : int32_t {
	HORIZONTAL_ALIGNMENT_LEFT = 0,
	HORIZONTAL_ALIGNMENT_CENTER = 1,
	HORIZONTAL_ALIGNMENT_RIGHT = 2,
	HORIZONTAL_ALIGNMENT_FILL = 3,
};

enum VerticalAlignment : int32_t {
	VERTICAL_ALIGNMENT_TOP = 0,
	VERTICAL_ALIGNMENT_CENTER = 1,
	VERTICAL_ALIGNMENT_BOTTOM = 2,
	VERTICAL_ALIGNMENT_FILL = 3,
};

// How an inline object sits on a line of text. Two 2-bit fields: bits 0-1 pick
// the object's edge (the *_TO values; note baseline 3 and bottom 2), bits 2-3
// the line position it is aligned to (the TO_* values).
enum InlineAlignment : int32_t {
	INLINE_ALIGNMENT_TOP_TO = 0b0000,
	INLINE_ALIGNMENT_CENTER_TO = 0b0001,
	INLINE_ALIGNMENT_BASELINE_TO = 0b0011,
	INLINE_ALIGNMENT_BOTTOM_TO = 0b0010,
	INLINE_ALIGNMENT_TO_TOP = 0b0000,
	INLINE_ALIGNMENT_TO_CENTER = 0b0100,
	INLINE_ALIGNMENT_TO_BASELINE = 0b1000,
	INLINE_ALIGNMENT_TO_BOTTOM = 0b1100,
	INLINE_ALIGNMENT_TOP = INLINE_ALIGNMENT_TOP_TO | INLINE_ALIGNMENT_TO_TOP,
	INLINE_ALIGNMENT_CENTER = INLINE_ALIGNMENT_CENTER_TO | INLINE_ALIGNMENT_TO_CENTER,
	INLINE_ALIGNMENT_BOTTOM = INLINE_ALIGNMENT_BOTTOM_TO | INLINE_ALIGNMENT_TO_BOTTOM,
	INLINE_ALIGNMENT_IMAGE_MASK = 0b0011,
	INLINE_ALIGNMENT_TEXT_MASK = 0b1100,
};
