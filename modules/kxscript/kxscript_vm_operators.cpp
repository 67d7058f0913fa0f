#include "modules/kxscript/kxscript_vm_operators.h"

namespace {

// The validated evaluators of the fast operators, by fast operator, read
// from the operator table on first use (the table's entries are functions,
// the same for the life of the process).
struct FastOperatorEvaluators {
	Variant::ValidatedOperatorEvaluator evaluators[KXSCRIPT_FAST_OPERATOR_MAX] = {};

	FastOperatorEvaluators() {
#define KXSCRIPT_FAST_OPERATOR_EVALUATOR(m_name, m_operator, m_left, m_left_c, m_right, m_right_c, ...) \
	evaluators[KXSCRIPT_FAST_##m_name] = Variant::get_validated_operator_evaluator(Variant::m_operator, Variant::m_left, Variant::m_right);
		KXSCRIPT_FAST_OPERATOR_LIST(KXSCRIPT_FAST_OPERATOR_EVALUATOR)
#undef KXSCRIPT_FAST_OPERATOR_EVALUATOR
	}
};

} // namespace

KXScriptFastOperator kxscript_fast_operator_of(Variant::ValidatedOperatorEvaluator p_evaluator) {
	static const FastOperatorEvaluators fast;
	if (p_evaluator == nullptr) {
		return KXSCRIPT_FAST_OPERATOR_MAX;
	}
	for (int32_t i = 0; i < KXSCRIPT_FAST_OPERATOR_MAX; i++) {
		if (fast.evaluators[i] == p_evaluator) {
			return KXScriptFastOperator(i);
		}
	}
	return KXSCRIPT_FAST_OPERATOR_MAX;
}
