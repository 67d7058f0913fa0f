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
