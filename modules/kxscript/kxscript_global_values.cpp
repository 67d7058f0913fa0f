#include "modules/kxscript/kxscript_global_values.h"

#include "core/os/memory.h"
#include "core/reporting/error_macros.h"

int KXScriptGlobalValues::append(const Variant &p_value) {
	const int index = count.load(std::memory_order_relaxed);
	ERR_FAIL_COND_V_MSG(index >= MAX_VALUES, -1, "Too many KXScript globals.");
	Variant *block = values.load(std::memory_order_relaxed);
	if (block == nullptr) {
		block = memnew_arr(Variant, MAX_VALUES);
		ERR_FAIL_NULL_V(block, -1);
		values.store(block, std::memory_order_release);
	}
	block[index] = p_value;
	count.store(index + 1, std::memory_order_release);
	return index;
}

void KXScriptGlobalValues::set(int p_index, const Variant &p_value) {
	ERR_FAIL_INDEX(p_index, size());
	values.load(std::memory_order_acquire)[p_index] = p_value;
}

KXScriptGlobalValues::~KXScriptGlobalValues() {
	Variant *block = values.load(std::memory_order_relaxed);
	if (block != nullptr) {
		memdelete_arr(block);
	}
}
