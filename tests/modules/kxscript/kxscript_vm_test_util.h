#pragma once

// Test support: building compiled functions through the byte-code generator,
// running them, and reading their code words.

#include "core/object/class_db.h"
#include "core/object/ref_counted.h"
#include "modules/kxscript/kxscript_byte_codegen.h"
#include "modules/kxscript/kxscript_function.h"
#include "modules/kxscript/kxscript_utility_functions.h"
#include "support/capture_logger.h"
#include "support/report_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kxvm_test {

// The core classes and the language's built-in functions, registered once
// per process on top of the suite's core set-up.
inline void ensure_registered() {
	if (!ClassDB::class_exists("Object")) {
		ClassDB::register_class<Object>();
	}
	if (!ClassDB::class_exists("RefCounted")) {
		ClassDB::register_class<RefCounted>();
	}
	if (!KXScriptUtilityFunctions::function_exists("len")) {
		KXScriptUtilityFunctions::register_functions();
	}
}

// Fixture of the interpreter tests: captured output and the registrations.
class VMTest : public CaptureTest {
protected:
	void SetUp() override {
		CaptureTest::SetUp();
		ensure_registered();
	}
};

using Address = KXScriptCodeGenerator::Address;

inline KXScriptDataType builtin(Variant::Type p_type) {
	return KXScriptDataType::make_builtin(p_type);
}

inline KXScriptDataType typed_array(Variant::Type p_element) {
	KXScriptDataType type = builtin(Variant::ARRAY);
	type.container_element_types.push_back(builtin(p_element));
	return type;
}

inline std::string text(const String &p_text) {
	return std::string(p_text.utf8().get_data());
}

// One function under construction; finish() hands out the record, which the
// builder then owns and deletes.
class FunctionBuilder {
public:
	KXScriptByteCodeGenerator gen;
	KXScriptFunction *function = nullptr;

	explicit FunctionBuilder(const char *p_name = "f", const KXScriptDataType &p_return_type = KXScriptDataType()) {
		gen.begin_function(nullptr, p_name, false, Variant(), p_return_type);
	}
	~FunctionBuilder() {
		if (function) {
			memdelete(function);
		}
	}

	Address param(const char *p_name, const KXScriptDataType &p_type = KXScriptDataType(), bool p_has_default = false) {
		return Address(Address::FUNCTION_PARAMETER, gen.declare_parameter(p_name, p_has_default, p_type), p_type);
	}
	Address local(const char *p_name, const KXScriptDataType &p_type = KXScriptDataType()) {
		return Address(Address::LOCAL_VARIABLE, gen.declare_local(p_name, p_type), p_type);
	}
	// A constant typed as its value.
	Address constant(const Variant &p_value) {
		KXScriptDataType type = p_value.get_type() == Variant::NIL ? KXScriptDataType() : builtin(p_value.get_type());
		return Address(Address::CONSTANT, gen.intern_constant(p_value), type);
	}
	Address untyped_constant(const Variant &p_value) {
		return Address(Address::CONSTANT, gen.intern_constant(p_value));
	}
	Address temp(const KXScriptDataType &p_type = KXScriptDataType()) {
		return Address(Address::TEMPORARY, gen.acquire_temporary(p_type), p_type);
	}
	KXScriptFunction *finish() {
		function = gen.finish_function();
		if (function) {
			function->source = "res://test.kx";
		}
		return function;
	}
	std::vector<int32_t> code() const {
		return std::vector<int32_t>(function->code_ptr, function->code_ptr + function->code_size);
	}
};

inline Variant run(KXScriptFunction *p_function, const std::vector<Variant> &p_args, Callable::CallError *r_error = nullptr) {
	std::vector<const Variant *> pointers;
	for (const Variant &arg : p_args) {
		pointers.push_back(&arg);
	}
	Callable::CallError error;
	Variant result = p_function->execute(nullptr, pointers.data(), int(pointers.size()), error);
	if (r_error) {
		*r_error = error;
	}
	return result;
}

// The first line of the single script error report in p_report.
inline std::string script_error(const std::string &p_report) {
	std::vector<std::string> lines = report_lines(p_report);
	EXPECT_EQ(lines.size(), 2u) << p_report;
	return lines.empty() ? std::string() : lines[0];
}

} // namespace kxvm_test
