// The operator tables and the entry points that read them.
//
// Four flat tables indexed [operator][left type][right type] (right type
// fastest): the result type and the checked, validated and pointer
// evaluators. They are filled once at start-up by register_variant_operators()
// and only read afterwards, from any thread, without locks.
//
// Invariant: a combination is registered exactly when its checked evaluator
// is non-null; then all three evaluators are non-null and its result type is
// not NIL.

#include "core/variant/variant_op.h"

static Variant::Type operator_return_type_table[Variant::OP_MAX][Variant::VARIANT_MAX][Variant::VARIANT_MAX];
static Variant::CheckedOperatorEvaluator operator_checked_table[Variant::OP_MAX][Variant::VARIANT_MAX][Variant::VARIANT_MAX];
static Variant::ValidatedOperatorEvaluator operator_validated_table[Variant::OP_MAX][Variant::VARIANT_MAX][Variant::VARIANT_MAX];
static Variant::PtrOperatorEvaluator operator_ptr_table[Variant::OP_MAX][Variant::VARIANT_MAX][Variant::VARIANT_MAX];

static const char *operator_names[Variant::OP_MAX] = {
	"==",
	"!=",
	"<",
	"<=",
	">",
	">=",
	"+",
	"-",
	"*",
	"/",
	"unary-",
	"unary+",
	"%",
	"**",
	"<<",
	">>",
	"&",
	"|",
	"^",
	"~",
	"and",
	"or",
	"xor",
	"not",
	"in",
};

void register_operator_entry(Variant::Operator p_op, Variant::Type p_type_a, Variant::Type p_type_b, Variant::Type p_return_type,
		Variant::CheckedOperatorEvaluator p_checked, Variant::ValidatedOperatorEvaluator p_validated, Variant::PtrOperatorEvaluator p_ptr) {
	operator_return_type_table[p_op][p_type_a][p_type_b] = p_return_type;
	operator_checked_table[p_op][p_type_a][p_type_b] = p_checked;
	operator_validated_table[p_op][p_type_a][p_type_b] = p_validated;
	operator_ptr_table[p_op][p_type_a][p_type_b] = p_ptr;
}

void register_variant_operators() {
	for (int op = 0; op < Variant::OP_MAX; op++) {
		for (int a = 0; a < Variant::VARIANT_MAX; a++) {
			for (int b = 0; b < Variant::VARIANT_MAX; b++) {
				operator_return_type_table[op][a][b] = Variant::NIL;
				operator_checked_table[op][a][b] = nullptr;
				operator_validated_table[op][a][b] = nullptr;
				operator_ptr_table[op][a][b] = nullptr;
			}
		}
	}
	register_variant_operators_compare();
	register_variant_operators_arith();
	register_variant_operators_multiply();
	register_variant_operators_divide();
	register_variant_operators_logic();
	register_variant_operators_in();
	register_variant_operators_format();
}

void Variant::evaluate(Operator p_op, const Variant &p_a, const Variant &p_b, Variant &r_ret, bool &r_valid) {
	ERR_FAIL_INDEX(p_op, Variant::OP_MAX);
	const Type type_a = p_a.get_type();
	ERR_FAIL_INDEX(type_a, Variant::VARIANT_MAX);
	const Type type_b = p_b.get_type();
	ERR_FAIL_INDEX(type_b, Variant::VARIANT_MAX);
	const CheckedOperatorEvaluator evaluator = operator_checked_table[p_op][type_a][type_b];
	if (likely(evaluator != nullptr)) {
		evaluator(p_a, p_b, r_ret, r_valid);
		return;
	}
	r_valid = false;
	r_ret.clear();
}

Variant::Type Variant::get_operator_return_type(Operator p_operator, Type p_type_a, Type p_type_b) {
	ERR_FAIL_INDEX_V(p_operator, Variant::OP_MAX, Variant::NIL);
	ERR_FAIL_INDEX_V(p_type_a, Variant::VARIANT_MAX, Variant::NIL);
	ERR_FAIL_INDEX_V(p_type_b, Variant::VARIANT_MAX, Variant::NIL);
	return operator_return_type_table[p_operator][p_type_a][p_type_b];
}

Variant::ValidatedOperatorEvaluator Variant::get_validated_operator_evaluator(Operator p_operator, Type p_type_a, Type p_type_b) {
	ERR_FAIL_INDEX_V(p_operator, Variant::OP_MAX, nullptr);
	ERR_FAIL_INDEX_V(p_type_a, Variant::VARIANT_MAX, nullptr);
	ERR_FAIL_INDEX_V(p_type_b, Variant::VARIANT_MAX, nullptr);
	return operator_validated_table[p_operator][p_type_a][p_type_b];
}

Variant::PtrOperatorEvaluator Variant::get_ptr_operator_evaluator(Operator p_operator, Type p_type_a, Type p_type_b) {
	ERR_FAIL_INDEX_V(p_operator, Variant::OP_MAX, nullptr);
	ERR_FAIL_INDEX_V(p_type_a, Variant::VARIANT_MAX, nullptr);
	ERR_FAIL_INDEX_V(p_type_b, Variant::VARIANT_MAX, nullptr);
	return operator_ptr_table[p_operator][p_type_a][p_type_b];
}

String Variant::get_operator_name(Operator p_op) {
	ERR_FAIL_INDEX_V(p_op, OP_MAX, String());
	return String(operator_names[p_op]);
}
