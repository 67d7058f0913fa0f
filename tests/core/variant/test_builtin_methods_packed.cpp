// The built-in methods of the ten packed array types: the registered records
// (names in order, types, flags, defaults, signature hashes, compatibility
// records) and calls by name with their results and reports.

#include "core/math/color.h"
#include "core/math/vector2.h"
#include "core/math/vector3.h"
#include "core/math/vector4.h"
#include "support/builtin_method_dump.h"
#include "core/variant/variant_call.h"
#include "core/variant/variant_internal.h"
#include "support/capture_logger.h"
#include "support/report_text.h"
#include "support/string_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace builtin_methods_packed_test {

const char *const PACKED_FILE = "core/variant/variant_call_packed.cpp";
const char *const BYTES_FILE = "core/variant/variant_call_packed_bytes.cpp";

std::string type_name(Variant::Type p_type) {
	return utf8_text(Variant::get_type_name(p_type));
}

std::string hash_text(uint32_t p_hash) {
	char text[16];
	snprintf(text, sizeof(text), "0x%08X", p_hash);
	return text;
}

// The type's records in order, without their " #hash" ending unless asked.
std::vector<std::string> dump_type(Variant::Type p_type, bool p_with_hash) {
	std::vector<std::string> lines = builtin_method_dump::dump(p_type);
	for (std::string &line : lines) {
		EXPECT_TRUE(builtin_method_dump::record(p_type, line.substr(0, line.find('(')).c_str()).argument_names.is_empty());
		if (!p_with_hash) {
			line = line.substr(0, line.rfind(" #"));
		}
	}
	return lines;
}

std::string describe(const StringName &p_name, const BuiltinMethodInfo &p_info) {
	const std::string line = builtin_method_dump::describe(p_name, p_info);
	return line.substr(0, line.rfind(" #"));
}

builtin_method_dump::Outcome call(Variant &p_base, const char *p_method, std::vector<Variant> p_args) {
	builtin_method_dump::Outcome outcome = builtin_method_dump::call(p_base, p_method, p_args);
	EXPECT_EQ(outcome.error.error, Callable::CallError::CALL_OK) << p_method;
	return outcome;
}

Variant call_ret(Variant &p_base, const char *p_method, std::vector<Variant> p_args = {}) {
	return call(p_base, p_method, std::move(p_args)).ret;
}

Variant make_packed(Variant::Type p_type, std::vector<Variant> p_elements = {}) {
	Variant v;
	VariantInternal::initialize(&v, p_type);
	for (const Variant &e : p_elements) {
		call(v, "push_back", { e });
	}
	return v;
}

std::string utf8_text(const Variant &p_value) {
	return utf8_text(p_value.stringify());
}

std::string hex(const Variant &p_bytes) {
	const PackedByteArray b = p_bytes;
	return utf8_text(String::hex_encode_buffer(b.ptr(), int(b.size())));
}

PackedByteArray bytes(std::initializer_list<int> p_bytes) {
	PackedByteArray a;
	for (int b : p_bytes) {
		a.push_back(uint8_t(b));
	}
	return a;
}

// The first line of a report and the function and file of its "at:" line.
std::string head_and_location(const std::string &p_report) {
	const size_t eol = p_report.find('\n');
	const size_t at = p_report.find("at: ");
	if (eol == std::string::npos || at == std::string::npos) {
		return p_report;
	}
	const size_t colon = p_report.find(':', p_report.find(" (", at));
	return p_report.substr(0, eol) + " | " + p_report.substr(at + 4, colon - at - 4);
}

class BuiltinMethodsPackedTest : public CaptureTest {};

// What differs between the ten types in the shared tests: three elements in
// ascending order, and the value of a new or missing element.
struct PackedTypeCase {
	Variant::Type type;
	const char *element; // The element's script type name.
	Variant a, b, c;
	Variant empty;
};

std::vector<PackedTypeCase> packed_type_cases() {
	return {
		{ Variant::PACKED_BYTE_ARRAY, "int", 1, 2, 3, 0 },
		{ Variant::PACKED_INT32_ARRAY, "int", -5, 0, 7, 0 },
		{ Variant::PACKED_INT64_ARRAY, "int", -(int64_t(1) << 40), 0, int64_t(1) << 40, 0 },
		{ Variant::PACKED_FLOAT32_ARRAY, "float", -1.5, 0.25, 2.0, 0.0 },
		{ Variant::PACKED_FLOAT64_ARRAY, "float", -1.5, 0.1, 2.0, 0.0 },
		{ Variant::PACKED_STRING_ARRAY, "String", String(), String("B"), String("a"), String() },
		{ Variant::PACKED_VECTOR2_ARRAY, "Vector2", Vector2(0, 5), Vector2(1, -1), Vector2(1, 2), Vector2() },
		{ Variant::PACKED_VECTOR3_ARRAY, "Vector3", Vector3(0, 0, 1), Vector3(0, 1, 0), Vector3(1, 0, 0), Vector3() },
		{ Variant::PACKED_COLOR_ARRAY, "Color", Color(0.5, 0, 0, 1), Color(0.5, 0.5, 0, 1), Color(1, 0, 0, 0.5), Color(0, 0, 0, 1) },
		{ Variant::PACKED_VECTOR4_ARRAY, "Vector4", Vector4(0, 0, 0, 1), Vector4(0, 0, 1, 0), Vector4(1, 0, 0, 0), Vector4() },
	};
}

// The methods every packed type lists, in order, for type p_type.
std::vector<std::string> common_records(const std::string &p_type, const std::string &p_element, bool p_to_bytes) {
	const std::string &e = p_element;
	std::vector<std::string> lines = {
		"get(int) -> " + e + " const",
		"set(int, " + e + ") -> void",
		"size() -> int const",
		"is_empty() -> bool const",
		"push_back(" + e + ") -> bool",
		"append(" + e + ") -> bool",
		"append_array(" + p_type + ") -> void",
		"remove_at(int) -> void",
		"insert(int, " + e + ") -> int",
		"fill(" + e + ") -> void",
		"resize(int) -> int",
		"clear() -> void",
		"has(" + e + ") -> bool const",
		"reverse() -> void",
		"slice(int, int) = int:2147483647 -> " + p_type + " const",
	};
	if (p_to_bytes) {
		lines.push_back("to_byte_array() -> PackedByteArray const");
	}
	const std::vector<std::string> tail = {
		"sort() -> void",
		"bsearch(" + e + ", bool) = bool:true -> int const",
		"duplicate() -> " + p_type + " const",
		"find(" + e + ", int) = int:0 -> int const",
		"rfind(" + e + ", int) = int:-1 -> int const",
		"count(" + e + ") -> int const",
		"erase(" + e + ") -> bool",
	};
	lines.insert(lines.end(), tail.begin(), tail.end());
	return lines;
}

TEST_F(BuiltinMethodsPackedTest, RegistryListsOfEveryType) {
	for (const PackedTypeCase &c : packed_type_cases()) {
		const std::string name = type_name(c.type);
		const bool is_bytes = c.type == Variant::PACKED_BYTE_ARRAY;
		std::vector<std::string> lines = dump_type(c.type, false);
		EXPECT_EQ(lines.size(), is_bytes ? 69u : 23u) << name;
		if (is_bytes) {
			lines.resize(22);
		}
		EXPECT_EQ(lines, common_records(name, c.element, !is_bytes)) << name;
	}
	EXPECT_EQ(take_err(), "");
}

// The byte array's whole list with the signature hashes native extensions
// look methods up by.
TEST_F(BuiltinMethodsPackedTest, ByteArrayRegistryDump) {
	const std::vector<std::string> expected = {
		"get(int) -> int const #f48ee440",
		"set(int, int) -> void #d8e65d68",
		"size() -> int const #bd229528",
		"is_empty() -> bool const #e99198b5",
		"push_back(int) -> bool #295df9b8",
		"append(int) -> bool #295df9b8",
		"append_array(PackedByteArray) -> void #2f272f17",
		"remove_at(int) -> void #a8524d4b",
		"insert(int, int) -> int #58a38a18",
		"fill(int) -> void #a8524d4b",
		"resize(int) -> int #3298afa7",
		"clear() -> void #bfdd6d64",
		"has(int) -> bool const #378561b5",
		"reverse() -> void #bfdd6d64",
		"slice(int, int) = int:2147483647 -> PackedByteArray const #87d4c88c",
		"sort() -> void #bfdd6d64",
		"bsearch(int, bool) = bool:true -> int const #38e0818d",
		"duplicate() -> PackedByteArray const #0ec26674",
		"find(int, int) = int:0 -> int const #b1e0dce0",
		"rfind(int, int) = int:-1 -> int const #b1e0dce0",
		"count(int) -> int const #f48ee440",
		"erase(int) -> bool #295df9b8",
		"get_string_from_ascii() -> String const #eafa4e6a",
		"get_string_from_utf8() -> String const #eafa4e6a",
		"get_string_from_utf16() -> String const #eafa4e6a",
		"get_string_from_utf32() -> String const #eafa4e6a",
		"get_string_from_wchar() -> String const #eafa4e6a",
		"get_string_from_multibyte_char(String) = String: -> String const #bace7c5f",
		"hex_encode() -> String const #eafa4e6a",
		"compress(int) = int:0 -> PackedByteArray const #6e0649f9",
		"decompress(int, int) = int:0 -> PackedByteArray const #87d4c88c",
		"decompress_dynamic(int, int) = int:0 -> PackedByteArray const #87d4c88c",
		"decode_u8(int) -> int const #f48ee440",
		"decode_s8(int) -> int const #f48ee440",
		"decode_u16(int) -> int const #f48ee440",
		"decode_s16(int) -> int const #f48ee440",
		"decode_u32(int) -> int const #f48ee440",
		"decode_s32(int) -> int const #f48ee440",
		"decode_u64(int) -> int const #f48ee440",
		"decode_s64(int) -> int const #f48ee440",
		"decode_half(int) -> float const #538a78b6",
		"decode_float(int) -> float const #538a78b6",
		"decode_double(int) -> float const #538a78b6",
		"has_encoded_var(int, bool) = bool:false -> bool const #adb9c4fd",
		"decode_var(int, bool) = bool:false -> any const #67bcb3c6",
		"decode_var_size(int, bool) = bool:false -> int const #38e0818d",
		"to_int32_array() -> PackedInt32Array const #bc482404",
		"to_int64_array() -> PackedInt64Array const #74e6f928",
		"to_float32_array() -> PackedFloat32Array const #d517d0f3",
		"to_float64_array() -> PackedFloat64Array const #60fec131",
		"to_vector2_array() -> PackedVector2Array const #62f74d55",
		"to_vector3_array() -> PackedVector3Array const #f89f931c",
		"to_vector4_array() -> PackedVector4Array const #08b6e3ec",
		"to_color_array() -> PackedColorArray const #b71b693d",
		"bswap16(int, int) = int:0, int:-1 -> void #d8e65d68",
		"bswap32(int, int) = int:0, int:-1 -> void #d8e65d68",
		"bswap64(int, int) = int:0, int:-1 -> void #d8e65d68",
		"encode_u8(int, int) -> void #d8e65d68",
		"encode_s8(int, int) -> void #d8e65d68",
		"encode_u16(int, int) -> void #d8e65d68",
		"encode_s16(int, int) -> void #d8e65d68",
		"encode_u32(int, int) -> void #d8e65d68",
		"encode_s32(int, int) -> void #d8e65d68",
		"encode_u64(int, int) -> void #d8e65d68",
		"encode_s64(int, int) -> void #d8e65d68",
		"encode_half(int, float) -> void #42570a44",
		"encode_float(int, float) -> void #42570a44",
		"encode_double(int, float) -> void #42570a44",
		"encode_var(int, any, bool) = bool:false -> int #9b3ce9d1",
	};
	EXPECT_EQ(dump_type(Variant::PACKED_BYTE_ARRAY, true), expected);
}

// duplicate and bsearch keep their older non-const signatures, reachable only
// through the pointer look-up by hash.
TEST_F(BuiltinMethodsPackedTest, CompatibilityRecordsByHash) {
	const BuiltinMethodTables *tables = builtin_method_tables();
	for (const PackedTypeCase &c : packed_type_cases()) {
		const std::string name = type_name(c.type);
		EXPECT_EQ(tables->builtin_compat_method_info[c.type].size(), 2u) << name;
		for (const char *method : { "duplicate", "bsearch" }) {
			const StringName sn(method);
			const BuiltinMethodInfo *current = tables->builtin_method_info[c.type].getptr(sn);
			const LocalVector<BuiltinMethodInfo> *compat = tables->builtin_compat_method_info[c.type].getptr(sn);
			ASSERT_NE(current, nullptr);
			ASSERT_NE(compat, nullptr);
			ASSERT_EQ(compat->size(), 1u);
			const BuiltinMethodInfo &older = (*compat)[0];
			EXPECT_TRUE(current->is_const);
			EXPECT_FALSE(older.is_const);
			EXPECT_EQ(describe(sn, older) + " const", describe(sn, *current)) << name;
			EXPECT_NE(older.get_hash(), current->get_hash());
			EXPECT_EQ(Variant::get_builtin_method_hash(c.type, sn), current->get_hash());
			EXPECT_EQ(Variant::get_ptr_builtin_method_with_compatibility(c.type, sn, current->get_hash()), current->ptrcall);
			EXPECT_EQ(Variant::get_ptr_builtin_method_with_compatibility(c.type, sn, older.get_hash()), older.ptrcall);
			EXPECT_NE(older.ptrcall, nullptr);
			EXPECT_EQ(Variant::get_ptr_builtin_method_with_compatibility(c.type, sn, older.get_hash() ^ current->get_hash() ^ 1), nullptr);
		}
	}
	EXPECT_EQ(take_err(), "");
}

// The shared behaviour, run once per type with its three sample elements.
TEST_F(BuiltinMethodsPackedTest, SharedMethodsOnEveryType) {
	for (const PackedTypeCase &c : packed_type_cases()) {
		const std::string name = type_name(c.type);
		SCOPED_TRACE(name);
		Variant arr = make_packed(c.type, { c.c, c.a, c.b });
		EXPECT_EQ(call_ret(arr, "size"), Variant(3));
		EXPECT_EQ(call_ret(arr, "is_empty"), Variant(false));
		EXPECT_EQ(call_ret(arr, "get", { 0 }), c.c);

		// Bad indices: reported, the type's empty element, nothing changed.
		EXPECT_EQ(call_ret(arr, "get", { -1 }), c.empty);
		EXPECT_EQ(head_and_location(take_err()), "ERROR: Index p_index = -1 is out of bounds (p_instance->size() = 3). | func_" + name + "_get (" + PACKED_FILE);
		EXPECT_EQ(call_ret(arr, "set", { 3, c.a }), Variant("untouched"));
		EXPECT_EQ(head_and_location(take_err()), "ERROR: Index p_index = 3 is out of bounds (p_instance->size() = 3). | func_" + name + "_set (" + PACKED_FILE);
		EXPECT_EQ(call_ret(arr, "insert", { 4, c.a }), Variant(31));
		EXPECT_EQ(head_and_location(take_err()), "ERROR: Index p_pos = 4 is out of bounds (new_size = 4). | insert (core/templates/cowdata.h");
		EXPECT_EQ(call_ret(arr, "insert", { -1, c.a }), Variant(31));
		EXPECT_NE(take_err(), "");
		EXPECT_EQ(call_ret(arr, "remove_at", { 3 }), Variant());
		EXPECT_EQ(head_and_location(take_err()), "ERROR: Index p_index = 3 is out of bounds (size() = 3). | remove_at (core/templates/cowdata.h");
		EXPECT_EQ(call_ret(arr, "resize", { -1 }), Variant(31));
		EXPECT_EQ(report_lines(take_err())[0], "ERROR: Condition \"p_size < 0\" is true. Returning: ERR_INVALID_PARAMETER");
		EXPECT_EQ(call_ret(arr, "size"), Variant(3));

		// set through the call entry leaves the result alone.
		EXPECT_EQ(call_ret(arr, "set", { 0, c.c }), Variant("untouched"));

		// Order and search.
		Variant alias = arr; // The same packed array object.
		EXPECT_EQ(call_ret(alias, "sort"), Variant());
		EXPECT_EQ(arr, make_packed(c.type, { c.a, c.b, c.c }));
		EXPECT_EQ(call_ret(arr, "bsearch", { c.b }), Variant(1));
		EXPECT_EQ(call_ret(arr, "bsearch", { c.b, false }), Variant(2));
		EXPECT_EQ(call_ret(arr, "bsearch", { c.a }), Variant(0));
		EXPECT_EQ(call_ret(arr, "bsearch", { c.c, false }), Variant(3));
		EXPECT_EQ(call_ret(arr, "push_back", { c.b }), Variant(false));
		EXPECT_EQ(call_ret(arr, "append", { c.a }), Variant(false));
		EXPECT_EQ(call_ret(arr, "count", { c.b }), Variant(2));
		EXPECT_EQ(call_ret(arr, "has", { c.c }), Variant(true));
		EXPECT_EQ(call_ret(arr, "find", { c.b }), Variant(1));
		EXPECT_EQ(call_ret(arr, "find", { c.b, 2 }), Variant(3));
		EXPECT_EQ(call_ret(arr, "find", { c.b, -2 }), Variant(3));
		EXPECT_EQ(call_ret(arr, "find", { c.b, -6 }), Variant(-1));
		EXPECT_EQ(call_ret(arr, "rfind", { c.b }), Variant(3));
		EXPECT_EQ(call_ret(arr, "rfind", { c.b, 2 }), Variant(1));
		EXPECT_EQ(call_ret(arr, "rfind", { c.b, 5 }), Variant(-1));
		EXPECT_EQ(call_ret(arr, "erase", { c.b }), Variant(true));
		EXPECT_EQ(arr, make_packed(c.type, { c.a, c.c, c.b, c.a }));
		EXPECT_EQ(call_ret(arr, "remove_at", { 3 }), Variant());
		EXPECT_EQ(call_ret(arr, "reverse"), Variant());
		EXPECT_EQ(arr, make_packed(c.type, { c.b, c.c, c.a }));
		EXPECT_EQ(call_ret(arr, "insert", { 3, c.b }), Variant(0));
		EXPECT_EQ(call_ret(arr, "slice", { 1, -1 }), make_packed(c.type, { c.c, c.a }));
		EXPECT_EQ(call_ret(arr, "slice", { 3, 1 }), make_packed(c.type));
		EXPECT_EQ(head_and_location(take_err()), "ERROR: Condition \"begin > end\" is true. Returning: result | slice (core/templates/vector.h");

		// A duplicate is independent; new elements take the empty value.
		Variant copy = call_ret(arr, "duplicate");
		EXPECT_EQ(call_ret(copy, "fill", { c.a }), Variant());
		EXPECT_EQ(arr, make_packed(c.type, { c.b, c.c, c.a, c.b }));
		EXPECT_EQ(copy, make_packed(c.type, { c.a, c.a, c.a, c.a }));
		EXPECT_EQ(call_ret(copy, "resize", { 6 }), Variant(0));
		EXPECT_EQ(call_ret(copy, "get", { 5 }), c.empty);
		EXPECT_EQ(call_ret(copy, "resize", { 0 }), Variant(0));
		EXPECT_EQ(call_ret(copy, "is_empty"), Variant(true));

		// Appending an array to itself doubles it; clear leaves sharers alone.
		Variant twice = call_ret(arr, "slice", { 0, 2 });
		EXPECT_EQ(call_ret(twice, "append_array", { twice }), Variant());
		EXPECT_EQ(twice, make_packed(c.type, { c.b, c.c, c.b, c.c }));
		Variant other = call_ret(arr, "duplicate");
		EXPECT_EQ(call_ret(arr, "clear"), Variant());
		EXPECT_EQ(call_ret(arr, "size"), Variant(0));
		EXPECT_EQ(call_ret(other, "size"), Variant(4));

		// An empty array finds nothing.
		EXPECT_EQ(call_ret(arr, "has", { c.a }), Variant(false));
		EXPECT_EQ(call_ret(arr, "find", { c.a, -1 }), Variant(-1));
		EXPECT_EQ(call_ret(arr, "rfind", { c.a }), Variant(-1));
		EXPECT_EQ(call_ret(arr, "count", { c.a }), Variant(0));
		EXPECT_EQ(call_ret(arr, "erase", { c.a }), Variant(false));
		EXPECT_EQ(call_ret(arr, "bsearch", { c.a }), Variant(0));
		EXPECT_EQ(take_err(), "");
	}
}

TEST_F(BuiltinMethodsPackedTest, ArgumentConversions) {
	const double nan = std::numeric_limits<double>::quiet_NaN();
	struct Case {
		Variant::Type type;
		std::vector<Variant> elements;
		const char *method;
		std::vector<Variant> args;
		Variant expected;
	};
	const Case cases[] = {
		// Integers keep their low bits, floats their nearest 32-bit value.
		{ Variant::PACKED_BYTE_ARRAY, { 300 }, "get", { 0 }, 44 },
		{ Variant::PACKED_BYTE_ARRAY, { -1 }, "get", { 0 }, 255 },
		{ Variant::PACKED_INT32_ARRAY, { (int64_t(1) << 32) + 1 }, "get", { 0 }, 1 },
		{ Variant::PACKED_FLOAT32_ARRAY, { 0.1 }, "get", { 0 }, 0.10000000149011612 },
		{ Variant::PACKED_STRING_ARRAY, { 5 }, "get", { 0 }, String("5") },
		{ Variant::PACKED_BYTE_ARRAY, { 0, 255 }, "has", { 256 }, true },
		{ Variant::PACKED_BYTE_ARRAY, { 0, 255 }, "find", { -1 }, 1 },
		{ Variant::PACKED_BYTE_ARRAY, { 0, 255 }, "count", { 512 }, 1 },
		{ Variant::PACKED_BYTE_ARRAY, { 1, 2, 3 }, "bsearch", { 258 }, 1 },
		{ Variant::PACKED_INT32_ARRAY, { 1 }, "find", { (int64_t(1) << 32) + 1 }, 0 },
		{ Variant::PACKED_INT32_ARRAY, { 1, 2 }, "find", { 2.7 }, 1 },
		{ Variant::PACKED_FLOAT32_ARRAY, { 0.1 }, "has", { 0.1 }, true },
		{ Variant::PACKED_FLOAT32_ARRAY, { 1e300 }, "has", { 1e301 }, true },
		{ Variant::PACKED_STRING_ARRAY, { String("5") }, "find", { 5 }, 0 },
		{ Variant::PACKED_STRING_ARRAY, { String("HELLO") }, "has", { String("hello") }, false },
		// Exact IEEE equality: NaN matches nothing, -0 matches 0.
		{ Variant::PACKED_FLOAT64_ARRAY, { nan, -0.0 }, "has", { nan }, false },
		{ Variant::PACKED_FLOAT64_ARRAY, { nan, -0.0 }, "find", { nan }, -1 },
		{ Variant::PACKED_FLOAT64_ARRAY, { nan, -0.0 }, "rfind", { nan }, -1 },
		{ Variant::PACKED_FLOAT64_ARRAY, { nan, -0.0 }, "count", { nan }, 0 },
		{ Variant::PACKED_FLOAT64_ARRAY, { nan, -0.0 }, "erase", { nan }, false },
		{ Variant::PACKED_FLOAT64_ARRAY, { nan, -0.0 }, "find", { 0.0 }, 1 },
		{ Variant::PACKED_VECTOR2_ARRAY, { Vector2(1, 2) }, "has", { Vector2(1, 2.000001f) }, false },
		{ Variant::PACKED_VECTOR2_ARRAY, { Vector2(float(nan), 0) }, "count", { Vector2(float(nan), 0) }, 0 },
		{ Variant::PACKED_VECTOR3_ARRAY, { Vector3(0, 0, -0.0f) }, "has", { Vector3() }, true },
		{ Variant::PACKED_INT64_ARRAY, { 4, 4, 4 }, "erase", { 4 }, true },
		// Binary search: NaN is unordered against everything.
		{ Variant::PACKED_INT32_ARRAY, { 1, 2, 2, 3 }, "bsearch", { 2 }, 1 },
		{ Variant::PACKED_INT32_ARRAY, { 1, 2, 2, 3 }, "bsearch", { 2, false }, 3 },
		{ Variant::PACKED_INT32_ARRAY, { 1, 2, 2, 3 }, "bsearch", { 0, false }, 0 },
		{ Variant::PACKED_INT32_ARRAY, { 1, 2, 2, 3 }, "bsearch", { 9 }, 4 },
		{ Variant::PACKED_FLOAT32_ARRAY, { 1, 2, 3 }, "bsearch", { nan }, 0 },
		{ Variant::PACKED_FLOAT32_ARRAY, { 1, 2, 3 }, "bsearch", { nan, false }, 3 },
	};
	for (const Case &c : cases) {
		Variant arr = make_packed(c.type, c.elements);
		EXPECT_EQ(call_ret(arr, c.method, c.args), c.expected) << type_name(c.type) << "." << c.method;
	}
	// set narrows the same way.
	Variant ints = make_packed(Variant::PACKED_INT32_ARRAY, { 0 });
	call(ints, "set", { 0, int64_t(1) << 31 });
	EXPECT_EQ(call_ret(ints, "get", { 0 }), Variant(-(int64_t(1) << 31)));
	EXPECT_EQ(take_err(), "");
}

// The start-index rules of find and rfind on [5, 7, 5].
TEST_F(BuiltinMethodsPackedTest, SearchStartIndices) {
	const struct {
		const char *method;
		std::vector<Variant> args;
		int64_t expected;
	} cases[] = {
		{ "find", { 5 }, 0 }, { "find", { 5, 1 }, 2 }, { "find", { 5, -1 }, 2 }, { "find", { 5, -3 }, 0 },
		{ "find", { 5, -4 }, -1 }, { "find", { 5, 3 }, -1 }, { "rfind", { 5 }, 2 }, { "rfind", { 5, 1 }, 0 },
		{ "rfind", { 5, -2 }, 0 }, { "rfind", { 5, 3 }, -1 }, { "rfind", { 5, 10 }, -1 }, { "rfind", { 5, -4 }, -1 },
		{ "count", { 5 }, 2 },
	};
	for (const auto &c : cases) {
		Variant arr = make_packed(Variant::PACKED_INT64_ARRAY, { 5, 7, 5 });
		EXPECT_EQ(call_ret(arr, c.method, c.args), Variant(c.expected)) << c.method << " " << c.args.size();
	}
	Variant arr = make_packed(Variant::PACKED_INT64_ARRAY, { 5, 7, 5 });
	EXPECT_EQ(call_ret(arr, "erase", { 5 }), Variant(true));
	EXPECT_EQ(arr, make_packed(Variant::PACKED_INT64_ARRAY, { 7, 5 }));
}

TEST_F(BuiltinMethodsPackedTest, SliceBounds) {
	const struct {
		std::vector<Variant> args;
		std::vector<Variant> expected;
		bool reports;
	} cases[] = {
		{ { 1 }, { 20, 30, 40, 50 }, false },
		{ { -2 }, { 40, 50 }, false },
		{ { 1, -1 }, { 20, 30, 40 }, false },
		{ { -10, 2 }, { 10, 20 }, false },
		{ { 7 }, {}, false },
		{ { 2, 2 }, {}, false },
		{ { 3, 1 }, {}, true },
	};
	for (const auto &c : cases) {
		Variant arr = make_packed(Variant::PACKED_INT32_ARRAY, { 10, 20, 30, 40, 50 });
		EXPECT_EQ(call_ret(arr, "slice", c.args), make_packed(Variant::PACKED_INT32_ARRAY, c.expected));
		EXPECT_EQ(take_err() != "", c.reports);
	}
}

TEST_F(BuiltinMethodsPackedTest, ToByteArrayLayouts) {
	const struct {
		Variant::Type type;
		std::vector<Variant> elements;
		const char *hex;
	} cases[] = {
		{ Variant::PACKED_INT32_ARRAY, { 1, -2 }, "01000000feffffff" },
		{ Variant::PACKED_INT64_ARRAY, { -2 }, "feffffffffffffff" },
		{ Variant::PACKED_FLOAT32_ARRAY, { 1.0 }, "0000803f" },
		{ Variant::PACKED_FLOAT64_ARRAY, { 1.0 }, "000000000000f03f" },
		{ Variant::PACKED_VECTOR2_ARRAY, { Vector2(1, 2) }, "0000803f00000040" },
		{ Variant::PACKED_VECTOR3_ARRAY, { Vector3(1, 2, -2) }, "0000803f00000040000000c0" },
		{ Variant::PACKED_COLOR_ARRAY, { Color(1, 0, 0, 1) }, "0000803f00000000000000000000803f" },
		{ Variant::PACKED_VECTOR4_ARRAY, { Vector4(0, 0, 0, 1) }, "0000000000000000000000000000803f" },
		{ Variant::PACKED_STRING_ARRAY, { String("ab"), String(), String::from_utf8("\xC3\xA9") }, "61620000c3a900" },
		{ Variant::PACKED_STRING_ARRAY, {}, "" },
		{ Variant::PACKED_COLOR_ARRAY, {}, "" },
	};
	for (const auto &c : cases) {
		Variant arr = make_packed(c.type, c.elements);
		const Variant result = call_ret(arr, "to_byte_array");
		EXPECT_EQ(result.get_type(), Variant::PACKED_BYTE_ARRAY);
		EXPECT_EQ(hex(result), c.hex) << type_name(c.type);
	}
}

TEST_F(BuiltinMethodsPackedTest, SortOrders) {
	const struct {
		Variant::Type type;
		std::vector<Variant> before, after;
	} cases[] = {
		{ Variant::PACKED_STRING_ARRAY, { String("b"), String("B"), String("a"), String() }, { String(), String("B"), String("a"), String("b") } },
		{ Variant::PACKED_BYTE_ARRAY, { 200, 10 }, { 10, 200 } },
		{ Variant::PACKED_INT32_ARRAY, { 1, -1 }, { -1, 1 } },
		{ Variant::PACKED_VECTOR2_ARRAY, { Vector2(1, 2), Vector2(1, -1), Vector2(0, 5) }, { Vector2(0, 5), Vector2(1, -1), Vector2(1, 2) } },
		{ Variant::PACKED_COLOR_ARRAY, { Color(1, 1, 1, 1), Color(1, 1, 1, 0), Color(0, 2, 2, 2) }, { Color(0, 2, 2, 2), Color(1, 1, 1, 0), Color(1, 1, 1, 1) } },
		{ Variant::PACKED_VECTOR4_ARRAY, { Vector4(0, 0, 0, 2), Vector4(0, 0, 0, 1) }, { Vector4(0, 0, 0, 1), Vector4(0, 0, 0, 2) } },
	};
	for (const auto &c : cases) {
		Variant arr = make_packed(c.type, c.before);
		call(arr, "sort", {});
		EXPECT_EQ(arr, make_packed(c.type, c.after)) << type_name(c.type);
	}

	// Up to 16 elements equal ones keep their order: signed zeros stay put.
	for (const double first : { 0.0, -0.0 }) {
		Variant zeros = make_packed(Variant::PACKED_FLOAT32_ARRAY, { first, -first });
		call(zeros, "sort", {});
		EXPECT_EQ(std::signbit(double(call_ret(zeros, "get", { 0 }))), std::signbit(first));
	}

	// Long runs: reversed, equal and NaN-laced inputs end sorted or, with NaN,
	// as a permutation, and nothing is printed.
	PackedInt64Array reversed;
	PackedFloat64Array with_nan;
	for (int i = 0; i < 1000; i++) {
		reversed.push_back(1000 - i);
		with_nan.push_back(i % 7 == 0 ? std::numeric_limits<double>::quiet_NaN() : double((i * 7919) % 1000));
	}
	Variant rev(reversed);
	call(rev, "sort", {});
	const PackedInt64Array sorted = rev;
	for (int i = 0; i < 1000; i++) {
		EXPECT_EQ(sorted[i], i + 1);
	}
	Variant nan_array(with_nan);
	call(nan_array, "sort", {});
	const PackedFloat64Array after = nan_array;
	int nans = 0;
	double sum_before = 0, sum_after = 0;
	for (int i = 0; i < 1000; i++) {
		nans += std::isnan(after[i]) ? 1 : 0;
		sum_before += std::isnan(with_nan[i]) ? 0 : with_nan[i];
		sum_after += std::isnan(after[i]) ? 0 : after[i];
	}
	EXPECT_EQ(nans, 143);
	EXPECT_EQ(sum_after, sum_before);
	EXPECT_EQ(take_err(), "");
}

// A copy of the Variant shares the packed object; duplicate does not.
TEST_F(BuiltinMethodsPackedTest, DuplicateAndSharing) {
	Variant a = make_packed(Variant::PACKED_INT32_ARRAY, { 3, 1, 2 });
	Variant b = call_ret(a, "duplicate");
	call(b, "sort", {});
	EXPECT_EQ(a, make_packed(Variant::PACKED_INT32_ARRAY, { 3, 1, 2 }));
	EXPECT_EQ(b, make_packed(Variant::PACKED_INT32_ARRAY, { 1, 2, 3 }));
	Variant empty = make_packed(Variant::PACKED_INT32_ARRAY);
	call(empty, "append_array", { a });
	call(empty, "set", { 0, 9 });
	EXPECT_EQ(a, make_packed(Variant::PACKED_INT32_ARRAY, { 3, 1, 2 }));
	EXPECT_EQ(empty, make_packed(Variant::PACKED_INT32_ARRAY, { 9, 1, 2 }));
}

// The validated and pointer entries narrow their arguments like the call entry.
TEST_F(BuiltinMethodsPackedTest, ValidatedAndPointerEntries) {
	PackedByteArray bytes_array;
	Variant::PtrBuiltinMethod push = Variant::get_ptr_builtin_method_with_compatibility(Variant::PACKED_BYTE_ARRAY, StringName("push_back"), Variant::get_builtin_method_hash(Variant::PACKED_BYTE_ARRAY, StringName("push_back")));
	ASSERT_NE(push, nullptr);
	const int64_t value = 300;
	const void *args[] = { &value };
	bool failed = true;
	push(&bytes_array, args, &failed, 1);
	EXPECT_FALSE(failed);
	ASSERT_EQ(bytes_array.size(), 1);
	EXPECT_EQ(bytes_array[0], 44);

	Variant floats = make_packed(Variant::PACKED_FLOAT32_ARRAY, { 1.0, 2.0, 3.0 });
	Variant::ValidatedBuiltinMethod bsearch = Variant::get_validated_builtin_method(Variant::PACKED_FLOAT32_ARRAY, StringName("bsearch"));
	ASSERT_NE(bsearch, nullptr);
	const Variant probe = 2.00000001; // Rounds to 2.0f.
	const Variant before = true;
	const Variant *vargs[] = { &probe, &before };
	Variant result = 0;
	bsearch(&floats, vargs, 2, &result);
	EXPECT_EQ(result, Variant(1));
}

// The byte array's own methods through the registry: results, exact
// reports and where they come from.
TEST_F(BuiltinMethodsPackedTest, ByteArrayEncodingThroughCalls) {
	const std::string at_bytes = std::string(" (") + BYTES_FILE;
	const struct {
		std::vector<int> bytes;
		const char *method;
		std::vector<Variant> args;
		Variant expected;
		const char *hex_after; // Null: the array must stay as it was.
		const char *report; // Null: no report; else first line | function.
	} cases[] = {
		{ { 0xFF, 0x7F }, "decode_s16", { 0 }, 32767, nullptr, nullptr },
		{ { 0x00, 0x80 }, "decode_s16", { 0 }, -32768, nullptr, nullptr },
		{ { 0x00, 0x80 }, "decode_u16", { 0 }, 32768, nullptr, nullptr },
		{ { 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF }, "decode_u64", { 0 }, -1, nullptr, nullptr },
		{ { 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF }, "decode_u32", { 0 }, int64_t(4294967295LL), nullptr, nullptr },
		{ { 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF }, "decode_s32", { 4 }, -1, nullptr, nullptr },
		{ { 0x01, 0x00 }, "decode_half", { 0 }, 5.960464477539063e-08, nullptr, nullptr },
		{ { 0x00, 0xFC }, "decode_half", { 0 }, -std::numeric_limits<double>::infinity(), nullptr, nullptr },
		{ { 1, 2, 3 }, "decode_u8", { 3 }, 0, nullptr, "ERROR: Condition \"p_offset < 0 || p_offset > int64_t(size) - 1\" is true. Returning: 0 | func_PackedByteArray_decode_u8" },
		{ { 1, 2, 3 }, "decode_u16", { 2 }, 0, nullptr, "ERROR: Condition \"p_offset < 0 || p_offset > (int64_t(size) - 2)\" is true. Returning: 0 | func_PackedByteArray_decode_u16" },
		{ {}, "decode_float", { 0 }, 0.0, nullptr, "ERROR: Condition \"p_offset < 0 || p_offset > (int64_t(size) - 4)\" is true. Returning: 0 | func_PackedByteArray_decode_float" },
		{ { 0, 0 }, "encode_u8", { 0, 300 }, Variant(), "2c00", nullptr },
		{ { 0, 0 }, "encode_s8", { 1, -1 }, Variant(), "00ff", nullptr },
		{ { 0, 0, 0, 0 }, "encode_u32", { 0, 0x11223344 }, Variant(), "44332211", nullptr },
		{ { 1, 2, 3 }, "encode_u16", { 2, 7 }, Variant(), nullptr, "ERROR: Condition \"p_offset < 0 || p_offset > int64_t(size) - 2\" is true. | func_PackedByteArray_encode_u16" },
		{ { 1, 2, 3 }, "encode_u64", { std::numeric_limits<int64_t>::max(), 7 }, Variant(), nullptr, "ERROR: Condition \"p_offset < 0 || p_offset > int64_t(size) - 8\" is true. | func_PackedByteArray_encode_u64" },
		{ { 0, 0 }, "encode_half", { 0, 1.0 }, Variant(), "003c", nullptr },
		{ { 0, 0 }, "encode_half", { 0, 65519.0 }, Variant(), "ff7b", nullptr },
		{ { 0, 0 }, "encode_half", { 0, 65536.0 }, Variant(), "007c", nullptr },
		{ { 0, 0 }, "encode_half", { 0, -0.00001 }, Variant(), "0000", nullptr },
		{ { 0, 0 }, "encode_half", { 0, 1.000732421875 }, Variant(), "003c", nullptr },
		{ { 0, 0 }, "encode_half", { 0, std::numeric_limits<double>::quiet_NaN() }, Variant(), "ff7f", nullptr },
		{ { 0, 0, 0, 0 }, "encode_float", { 0, 0.1 }, Variant(), "cdcccc3d", nullptr },
		{ { 1, 2, 3, 4, 5 }, "bswap16", {}, Variant(), "0201040305", nullptr },
		{ { 1, 2, 3, 4, 5 }, "bswap16", { 1 }, Variant(), "0103020504", nullptr },
		{ { 1, 2, 3, 4, 5 }, "bswap32", { 0, 2 }, Variant(), nullptr, "ERROR: Condition \"p_count > floor((sz - p_offset) / 4)\" is true. | func_PackedByteArray_bswap32" },
		{ { 1, 2, 3, 4, 5 }, "bswap64", { 99, 0 }, Variant(), nullptr, nullptr },
		{ { 0, 15, 16, 255 }, "hex_encode", {}, String("000f10ff"), nullptr, nullptr },
		{ { 72, 105, 0, 33 }, "get_string_from_ascii", {}, String("Hi"), nullptr, nullptr },
		{ { 0xFE, 0xFF, 0, 0x48, 0, 0x69 }, "get_string_from_utf16", {}, String("Hi"), nullptr, nullptr },
		// The value encoding: an int is a 4-byte header and 4 bytes of value.
		{ { 0, 0, 0, 0, 0, 0, 0, 0, 9 }, "encode_var", { 0, 7 }, 8, "020000000700000009", nullptr },
		{ { 0, 0, 0, 0 }, "encode_var", { 0, 7 }, -1, nullptr, nullptr },
		{ { 0, 0, 0, 0, 0, 0, 0, 0 }, "encode_var", { 1, 7 }, -1, nullptr, nullptr },
		{ { 0, 0 }, "encode_var", { -1, 7 }, -1, nullptr, "ERROR: Condition \"p_offset < 0\" is true. Returning: -1 | func_PackedByteArray_encode_var" },
		{ { 9, 2, 0, 0, 0, 7, 0, 0, 0 }, "decode_var", { 1 }, 7, nullptr, nullptr },
		{ { 9, 2, 0, 0, 0, 7, 0, 0, 0 }, "decode_var_size", { 1 }, 8, nullptr, nullptr },
		{ { 9, 2, 0, 0, 0, 7, 0, 0, 0 }, "has_encoded_var", { 1 }, true, nullptr, nullptr },
		{ { 9, 2, 0, 0, 0, 7, 0, 0, 0 }, "has_encoded_var", { 6 }, false, nullptr, "" },
		{ { 2, 0, 0, 0 }, "decode_var", { -1 }, Variant(), nullptr, "ERROR: Condition \"p_offset < 0\" is true. Returning: Variant() | func_PackedByteArray_decode_var" },
		{ { 2, 0, 0, 0 }, "decode_var_size", { -1 }, 0, nullptr, "ERROR: Condition \"p_offset < 0\" is true. Returning: 0 | func_PackedByteArray_decode_var_size" },
		{ { 2, 0, 0, 0 }, "has_encoded_var", { -1 }, false, nullptr, "ERROR: Condition \"p_offset < 0\" is true. Returning: false | func_PackedByteArray_has_encoded_var" },
		{ {}, "decode_var_size", { 0 }, 0, nullptr, "" },
		{ {}, "decode_var", { 5 }, Variant(), nullptr, "" },
	};
	for (const auto &c : cases) {
		PackedByteArray source;
		for (int b : c.bytes) {
			source.push_back(uint8_t(b));
		}
		Variant arr(source);
		const std::string before = hex(arr);
		const Variant ret = call_ret(arr, c.method, c.args);
		EXPECT_EQ(ret.get_type(), c.expected.get_type()) << c.method;
		if (c.expected.get_type() == Variant::FLOAT) {
			EXPECT_EQ(double(ret), double(c.expected)) << c.method;
		} else {
			EXPECT_EQ(ret, c.expected) << c.method << " " << utf8_text(ret);
		}
		EXPECT_EQ(hex(arr), c.hex_after ? std::string(c.hex_after) : before) << c.method;
		const std::string err = take_err();
		if (!c.report) {
			EXPECT_EQ(err, "") << c.method;
		} else if (c.report[0] == '\0') {
			EXPECT_NE(err, "") << c.method; // The decoder's own report.
		} else {
			EXPECT_EQ(head_and_location(err), std::string(c.report) + at_bytes) << c.method;
		}
	}
}

TEST_F(BuiltinMethodsPackedTest, ByteArrayReinterpretationThroughCalls) {
	Variant ints(bytes({ 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF }));
	EXPECT_EQ(call_ret(ints, "to_int32_array"), make_packed(Variant::PACKED_INT32_ARRAY, { 1, -1 }));
	EXPECT_EQ(call_ret(ints, "to_float32_array").get_type(), Variant::PACKED_FLOAT32_ARRAY);
	EXPECT_EQ(call_ret(ints, "to_vector2_array").get_type(), Variant::PACKED_VECTOR2_ARRAY);
	PackedByteArray zeros;
	zeros.resize_zeroed(24);
	Variant v3(zeros);
	EXPECT_EQ(call_ret(v3, "to_vector3_array"), make_packed(Variant::PACKED_VECTOR3_ARRAY, { Vector3(), Vector3() }));
	EXPECT_EQ(take_err(), "");
	Variant six(bytes({ 0, 0, 0, 0, 0, 0 }));
	EXPECT_EQ(call_ret(six, "to_int32_array"), make_packed(Variant::PACKED_INT32_ARRAY));
	EXPECT_EQ(head_and_location(take_err()), std::string("ERROR: PackedByteArray size must be a multiple of 4 (size of 32-bit integer) to convert to PackedInt32Array. | func_PackedByteArray_decode_s32_array (") + BYTES_FILE);
	zeros.resize(16);
	Variant sixteen(zeros);
	EXPECT_EQ(call_ret(sixteen, "to_vector3_array"), make_packed(Variant::PACKED_VECTOR3_ARRAY));
	EXPECT_EQ(head_and_location(take_err()), std::string("ERROR: PackedByteArray size must be a multiple of 12 (size of Vector3) to convert to PackedVector3Array. | func_PackedByteArray_decode_vector3_array (") + BYTES_FILE);
}

TEST_F(BuiltinMethodsPackedTest, CompressionRoundTripsThroughCalls) {
	PackedByteArray source;
	for (int i = 0; i < 70000; i++) {
		source.push_back(uint8_t((i * 31) % 253 < 60 ? 'k' : i % 17));
	}
	Variant src(source);
	for (int mode = 0; mode <= 3; mode++) {
		Variant packed = call_ret(src, "compress", { mode });
		ASSERT_EQ(packed.get_type(), Variant::PACKED_BYTE_ARRAY);
		const PackedByteArray packed_bytes = packed;
		EXPECT_LT(packed_bytes.size(), source.size()) << mode;
		EXPECT_EQ(call_ret(packed, "decompress", { int64_t(source.size()), mode }), src) << mode;
		if (mode == 1 || mode == 3) {
			EXPECT_EQ(call_ret(packed, "decompress_dynamic", { -1, mode }), src) << mode;
			EXPECT_EQ(call_ret(packed, "decompress_dynamic", { int64_t(source.size()), mode }), src) << mode;
		}
	}
	// The default mode is FastLZ.
	Variant fastlz = call_ret(src, "compress");
	EXPECT_EQ(call_ret(fastlz, "decompress", { int64_t(source.size()) }), src);
	EXPECT_EQ(take_err(), "");

	// One byte under the limit fails; so does a cut stream.
	Variant gzip = call_ret(src, "compress", { 3 });
	EXPECT_EQ(call_ret(gzip, "decompress_dynamic", { int64_t(source.size()) - 1, 3 }), Variant(PackedByteArray()));
	EXPECT_EQ(head_and_location(take_err()), std::string("ERROR: Decompression failed. | func_PackedByteArray_decompress_dynamic (") + BYTES_FILE);
	PackedByteArray cut = gzip;
	cut.resize(cut.size() / 2);
	Variant cut_variant(cut);
	EXPECT_EQ(call_ret(cut_variant, "decompress_dynamic", { -1, 3 }), Variant(PackedByteArray()));
	const std::vector<std::string> lines = report_lines(take_err());
	ASSERT_GE(lines.size(), 2u);
	EXPECT_EQ(lines[lines.size() - 2], "ERROR: Decompression failed.");

	// Brotli is decompression only.
	EXPECT_EQ(call_ret(src, "compress", { 4 }), Variant(PackedByteArray()));
	EXPECT_NE(take_err().find("ERROR: Only brotli decompression is supported."), std::string::npos);
	Variant hello(bytes({ 0x0b, 0x02, 0x80, 0x68, 0x65, 0x6c, 0x6c, 0x6f, 0x03 }));
	Variant text_bytes = call_ret(hello, "decompress_dynamic", { -1, 4 });
	EXPECT_EQ(call_ret(text_bytes, "get_string_from_utf8"), Variant(String("hello")));
	Variant empty = make_packed(Variant::PACKED_BYTE_ARRAY);
	EXPECT_EQ(call_ret(empty, "decompress", { 100 }), Variant(PackedByteArray()));
	EXPECT_EQ(head_and_location(take_err()), std::string("ERROR: Compressed buffer size must be greater than zero. | func_PackedByteArray_decompress (") + BYTES_FILE);
}

// The signature hash written out step by step: MurmurHash3 words over the
// flags, the return type, the argument count and the argument types, seeded
// with 0x7F07C65, then the usual final mix.
uint32_t reference_signature_hash(const BuiltinMethodInfo &p_info) {
	const auto mix = [](uint32_t p_h, uint32_t p_k) {
		p_k *= 0xCC9E2D51u;
		p_k = (p_k << 15) | (p_k >> 17);
		p_k *= 0x1B873593u;
		p_h ^= p_k;
		p_h = (p_h << 13) | (p_h >> 19);
		return p_h * 5 + 0xE6546B64u;
	};
	uint32_t h = mix(0x7F07C65u, p_info.is_const);
	h = mix(h, p_info.is_static);
	h = mix(h, p_info.is_vararg);
	h = mix(h, p_info.has_return_type);
	if (p_info.has_return_type) {
		h = mix(h, p_info.return_type);
	}
	h = mix(h, uint32_t(p_info.argument_count));
	for (int i = 0; i < p_info.argument_count; i++) {
		h = mix(h, p_info.get_argument_type(i));
	}
	h ^= h >> 16;
	h *= 0x85EBCA6Bu;
	h ^= h >> 13;
	h *= 0xC2B2AE35u;
	h ^= h >> 16;
	return h;
}

// The signature hashes of every other type's list, in listing order. Each
// row was taken from the registered signatures: every hash is the reference
// computation above over its method's record (checked first), so a changed
// hash in a row means a changed signature (flags, return or argument types).
TEST_F(BuiltinMethodsPackedTest, RegistryHashesOfEveryOtherType) {
	const struct {
		Variant::Type type;
		const char *hashes;
	} rows[] = {
		{ Variant::PACKED_INT32_ARRAY, "F48EE440 D8E65D68 BD229528 E99198B5 295DF9B8 295DF9B8 40D57E16 A8524D4B 58A38A18 A8524D4B 3298AFA7 BFDD6D64 378561B5 BFDD6D64 487B026A 0EC26674 BFDD6D64 38E0818D BC482404 B1E0DCE0 B1E0DCE0 F48EE440 295DF9B8" },
		{ Variant::PACKED_INT64_ARRAY, "F48EE440 D8E65D68 BD229528 E99198B5 295DF9B8 295DF9B8 7C979E86 A8524D4B 58A38A18 A8524D4B 3298AFA7 BFDD6D64 378561B5 BFDD6D64 66E91314 0EC26674 BFDD6D64 38E0818D 74E6F928 B1E0DCE0 B1E0DCE0 F48EE440 295DF9B8" },
		{ Variant::PACKED_FLOAT32_ARRAY, "538A78B6 42570A44 BD229528 E99198B5 F4118FF2 F4118FF2 B1B3481F A8524D4B 523FA984 31B4DE07 3298AFA7 BFDD6D64 4D4505EE BFDD6D64 548875A8 0EC26674 BFDD6D64 460AE3FA D517D0F3 500ED8A1 500ED8A1 AA76D752 F4118FF2" },
		{ Variant::PACKED_FLOAT64_ARRAY, "538A78B6 42570A44 BD229528 E99198B5 F4118FF2 F4118FF2 2F362925 A8524D4B 523FA984 31B4DE07 3298AFA7 BFDD6D64 4D4505EE BFDD6D64 82B621F4 0EC26674 BFDD6D64 460AE3FA 60FEC131 500ED8A1 500ED8A1 AA76D752 F4118FF2" },
		{ Variant::PACKED_STRING_ARRAY, "80E2CDA8 2B3F8E83 BD229528 E99198B5 30A60A5C 30A60A5C 42C36E1E A8524D4B 90FB5FC1 BD3D6522 3298AFA7 BFDD6D64 98F99538 BFDD6D64 7CD914BF 0EC26674 BFDD6D64 45D398EF 2C891259 68F15124 68F15124 AE18CC3B 30A60A5C" },
		{ Variant::PACKED_VECTOR2_ARRAY, "9B831416 25E509D2 BD229528 E99198B5 F9AD69A8 F9AD69A8 E7B712F3 A8524D4B 84A868B9 E1ED15AA 3298AFA7 BFDD6D64 BE2D390A BFDD6D64 E6500AE6 0EC26674 BFDD6D64 C72C96CA 62F74D55 57986905 57986905 A6D30933 F9AD69A8" },
		{ Variant::PACKED_VECTOR3_ARRAY, "53251C59 ECF2ED31 BD229528 E99198B5 C46B41C4 C46B41C4 0C21BE60 A8524D4B E7FF35A5 DE1C3C59 3298AFA7 BFDD6D64 68407387 BFDD6D64 7C57D669 0EC26674 BFDD6D64 4B0F0D45 F89F931C DD9E8E04 DD9E8E04 0B990FA2 C46B41C4" },
		{ Variant::PACKED_COLOR_ARRAY, "B131CD9C 56132A3A BD229528 E99198B5 3C12B218 3C12B218 2F9D1061 A8524D4B 2ECE91E7 DE58143D 3298AFA7 BFDD6D64 BCCB16D0 BFDD6D64 92237493 0EC26674 BFDD6D64 9D572066 B71B693D BC1E3183 BC1E3183 6442F0C8 3C12B218" },
		{ Variant::PACKED_VECTOR4_ARRAY, "492F007C 507CF40F BD229528 E99198B5 C40CB748 C40CB748 200881AB A8524D4B 00A924D1 E031B1AE 3298AFA7 BFDD6D64 054CB688 BFDD6D64 AF679F8F 0EC26674 BFDD6D64 6C9A896E 08B6E3EC B83F87F2 B83F87F2 EBD4D738 C40CB748" },
	};
	for (const auto &row : rows) {
		for (const StringName &name : builtin_method_tables()->builtin_method_names[row.type]) {
			const BuiltinMethodInfo *info = builtin_method_tables()->builtin_method_info[row.type].getptr(name);
			ASSERT_NE(info, nullptr);
			EXPECT_EQ(Variant::get_builtin_method_hash(row.type, name), reference_signature_hash(*info)) << type_name(row.type) << "." << utf8_text(String(name));
		}
		std::string hashes;
		for (const StringName &name : builtin_method_tables()->builtin_method_names[row.type]) {
			hashes += (hashes.empty() ? "" : " ") + hash_text(Variant::get_builtin_method_hash(row.type, name)).substr(2);
		}
		EXPECT_EQ(hashes, row.hashes) << type_name(row.type);
	}
}

} // namespace builtin_methods_packed_test
