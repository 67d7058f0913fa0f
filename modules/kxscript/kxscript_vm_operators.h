#pragma once

// The operators the interpreter runs in its own handlers instead of calling
// the validated evaluator: number arithmetic and comparisons. An
// instruction of the validated operator whose evaluator is one of these is
// given that handler the first time it runs; the handler computes exactly
// what the evaluator would (wrapping integer arithmetic, IEEE floats).

#include "core/variant/variant.h"
#include "core/variant/variant_op.h"

// X(name, operator, left type, left C++ type, right type, right C++ type,
//   result type, result C++ type, expression of the operands a and b)
#define KXSCRIPT_FAST_OPERATOR_LIST(X)                                                        \
	X(INT_ADD, OP_ADD, INT, int64_t, INT, int64_t, INT, int64_t, op_wrap_add(a, b))           \
	X(INT_SUBTRACT, OP_SUBTRACT, INT, int64_t, INT, int64_t, INT, int64_t, op_wrap_sub(a, b)) \
	X(INT_MULTIPLY, OP_MULTIPLY, INT, int64_t, INT, int64_t, INT, int64_t, op_wrap_mul(a, b)) \
	X(INT_LESS, OP_LESS, INT, int64_t, INT, int64_t, BOOL, bool, a < b)                       \
	X(INT_LESS_EQUAL, OP_LESS_EQUAL, INT, int64_t, INT, int64_t, BOOL, bool, a <= b)          \
	X(INT_GREATER, OP_GREATER, INT, int64_t, INT, int64_t, BOOL, bool, a > b)                 \
	X(INT_GREATER_EQUAL, OP_GREATER_EQUAL, INT, int64_t, INT, int64_t, BOOL, bool, a >= b)    \
	X(INT_EQUAL, OP_EQUAL, INT, int64_t, INT, int64_t, BOOL, bool, a == b)                    \
	X(INT_NOT_EQUAL, OP_NOT_EQUAL, INT, int64_t, INT, int64_t, BOOL, bool, a != b)            \
	X(FLOAT_ADD, OP_ADD, FLOAT, double, FLOAT, double, FLOAT, double, a + b)                  \
	X(FLOAT_SUBTRACT, OP_SUBTRACT, FLOAT, double, FLOAT, double, FLOAT, double, a - b)        \
	X(FLOAT_MULTIPLY, OP_MULTIPLY, FLOAT, double, FLOAT, double, FLOAT, double, a * b)        \
	X(FLOAT_DIVIDE, OP_DIVIDE, FLOAT, double, FLOAT, double, FLOAT, double, a / b)            \
	X(FLOAT_LESS, OP_LESS, FLOAT, double, FLOAT, double, BOOL, bool, a < b)                   \
	X(FLOAT_LESS_EQUAL, OP_LESS_EQUAL, FLOAT, double, FLOAT, double, BOOL, bool, a <= b)      \
	X(FLOAT_GREATER, OP_GREATER, FLOAT, double, FLOAT, double, BOOL, bool, a > b)             \
	X(FLOAT_GREATER_EQUAL, OP_GREATER_EQUAL, FLOAT, double, FLOAT, double, BOOL, bool, a >= b) \
	X(INT_FLOAT_ADD, OP_ADD, INT, int64_t, FLOAT, double, FLOAT, double, double(a) + b)       \
	X(INT_FLOAT_SUBTRACT, OP_SUBTRACT, INT, int64_t, FLOAT, double, FLOAT, double, double(a) - b) \
	X(INT_FLOAT_MULTIPLY, OP_MULTIPLY, INT, int64_t, FLOAT, double, FLOAT, double, double(a) * b) \
	X(INT_FLOAT_DIVIDE, OP_DIVIDE, INT, int64_t, FLOAT, double, FLOAT, double, double(a) / b)     \
	X(FLOAT_INT_ADD, OP_ADD, FLOAT, double, INT, int64_t, FLOAT, double, a + double(b))       \
	X(FLOAT_INT_SUBTRACT, OP_SUBTRACT, FLOAT, double, INT, int64_t, FLOAT, double, a - double(b)) \
	X(FLOAT_INT_MULTIPLY, OP_MULTIPLY, FLOAT, double, INT, int64_t, FLOAT, double, a * double(b)) \
	X(FLOAT_INT_DIVIDE, OP_DIVIDE, FLOAT, double, INT, int64_t, FLOAT, double, a / double(b))

enum KXScriptFastOperator : int32_t {
#define KXSCRIPT_FAST_OPERATOR_ENUM(m_name, ...) KXSCRIPT_FAST_##m_name,
	KXSCRIPT_FAST_OPERATOR_LIST(KXSCRIPT_FAST_OPERATOR_ENUM)
#undef KXSCRIPT_FAST_OPERATOR_ENUM
			KXSCRIPT_FAST_OPERATOR_MAX,
};

// The fast operator a validated evaluator computes; KXSCRIPT_FAST_OPERATOR_MAX
// for any other evaluator.
KXScriptFastOperator kxscript_fast_operator_of(Variant::ValidatedOperatorEvaluator p_evaluator);
