// The String and StringName method tables: names in registration order,
// signatures, flags and defaults, and calls by name with exact results.

#include "core/variant/variant_call.h"
#include "core/variant/variant_internal.h"
#include "support/capture_logger.h"
#include "support/string_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace builtin_string_methods_test {

std::string type_text(Variant::Type p_type) {
	return std::string(Variant::get_type_name(p_type).utf8().get_data());
}

// One line per method: flags that differ from "const, returns a value, fixed
// arguments", the return type, the argument types and the defaults.
std::string signature_line(Variant::Type p_type, const StringName &p_name) {
	const BuiltinMethodInfo *info = builtin_method_tables()->builtin_method_info[p_type].getptr(p_name);
	if (!info) {
		return "missing " + utf8_text(p_name);
	}
	std::string line = utf8_text(p_name);
	if (!info->is_const) {
		line += " nonconst";
	}
	if (info->is_static) {
		line += " static";
	}
	if (info->is_vararg) {
		line += " vararg";
	}
	line += "(";
	for (int i = 0; i < info->argument_count; i++) {
		line += (i ? "," : "") + type_text(info->get_argument_type(i));
	}
	line += ")";
	if (info->default_arguments.size()) {
		line += "=[";
		for (int i = 0; i < info->default_arguments.size(); i++) {
			const Variant &value = info->default_arguments[i];
			line += (i ? "," : "") + type_text(value.get_type()) + ":" + utf8_text(value.stringify());
		}
		line += "]";
	}
	line += "->" + (info->has_return_type ? type_text(info->return_type) : std::string("void"));
	return line;
}

Variant call_string_method(const Variant &p_base, const char *p_method, std::vector<Variant> p_args, Callable::CallError *r_error = nullptr) {
	std::vector<const Variant *> argptrs;
	for (const Variant &arg : p_args) {
		argptrs.push_back(&arg);
	}
	Variant base = p_base;
	Variant ret;
	Callable::CallError error;
	base.callp(StringName(p_method), argptrs.data(), int(argptrs.size()), ret, error);
	if (r_error) {
		*r_error = error;
	}
	return ret;
}

// The rows of the String table, in registration order.
const char *const string_method_rows[] = {
	// Comparison and search.
	"casecmp_to(String)->int",
	"nocasecmp_to(String)->int",
	"naturalcasecmp_to(String)->int",
	"naturalnocasecmp_to(String)->int",
	"filecasecmp_to(String)->int",
	"filenocasecmp_to(String)->int",
	"length()->int",
	"substr(int,int)=[int:-1]->String",
	"get_slice(String,int)->String",
	"get_slicec(int,int)->String",
	"get_slice_count(String)->int",
	"find(String,int)=[int:0]->int",
	"findn(String,int)=[int:0]->int",
	"count(String,int,int)=[int:0,int:0]->int",
	"countn(String,int,int)=[int:0,int:0]->int",
	"rfind(String,int)=[int:-1]->int",
	"rfindn(String,int)=[int:-1]->int",
	"match(String)->bool",
	"matchn(String)->bool",
	"begins_with(String)->bool",
	"ends_with(String)->bool",
	"is_subsequence_of(String)->bool",
	"is_subsequence_ofn(String)->bool",
	"bigrams()->PackedStringArray",
	"similarity(String)->float",
	// Formatting, replacing and editing.
	"format(Nil,String)=[String:{_}]->String",
	"replace(String,String)->String",
	"replacen(String,String)->String",
	"replace_char(int,int)->String",
	"replace_chars(String,int)->String",
	"remove_char(int)->String",
	"remove_chars(String)->String",
	"repeat(int)->String",
	"reverse()->String",
	"insert(int,String)->String",
	"erase(int,int)=[int:1]->String",
	"capitalize()->String",
	"to_camel_case()->String",
	"to_pascal_case()->String",
	"to_snake_case()->String",
	"to_kebab_case()->String",
	// Splitting, case, trimming and path parts.
	"split(String,bool,int)=[String:,bool:true,int:0]->PackedStringArray",
	"rsplit(String,bool,int)=[String:,bool:true,int:0]->PackedStringArray",
	"split_floats(String,bool)=[bool:true]->PackedFloat64Array",
	"join(PackedStringArray)->String",
	"to_upper()->String",
	"to_lower()->String",
	"left(int)->String",
	"right(int)->String",
	"strip_edges(bool,bool)=[bool:true,bool:true]->String",
	"strip_escapes()->String",
	"lstrip(String)->String",
	"rstrip(String)->String",
	"get_extension()->String",
	"get_basename()->String",
	"path_join(String)->String",
	"unicode_at(int)->int",
	"indent(String)->String",
	"dedent()->String",
	// Hashing, digests, containment, paths and XML escaping.
	"hash()->int",
	"md5_text()->String",
	"sha1_text()->String",
	"sha256_text()->String",
	"md5_buffer()->PackedByteArray",
	"sha1_buffer()->PackedByteArray",
	"sha256_buffer()->PackedByteArray",
	"is_empty()->bool",
	"contains(String)->bool",
	"containsn(String)->bool",
	"is_absolute_path()->bool",
	"is_relative_path()->bool",
	"simplify_path()->String",
	"get_base_dir()->String",
	"get_file()->String",
	"xml_escape(bool)=[bool:false]->String",
	"xml_unescape()->String",
	// Escaping and validation.
	"uri_encode()->String",
	"uri_decode()->String",
	"uri_file_decode()->String",
	"c_escape()->String",
	"c_unescape()->String",
	"json_escape()->String",
	"validate_node_name()->String",
	"validate_filename()->String",
	"is_valid_ascii_identifier()->bool",
	"is_valid_unicode_identifier()->bool",
	"is_valid_identifier()->bool",
	"is_valid_int()->bool",
	"is_valid_float()->bool",
	"is_valid_hex_number(bool)=[bool:false]->bool",
	"is_valid_html_color()->bool",
	"is_valid_ip_address()->bool",
	"is_valid_filename()->bool",
	// Number parsing, padding and byte buffers; from here on each row ends
	// with the signature hash, computed by hand from the hashed words.
	"to_int()->int #0xBD229528",
	"to_float()->float #0x1BCCC9CD",
	"hex_to_int()->int #0xBD229528",
	"bin_to_int()->int #0xBD229528",
	"lpad(int,String)=[String: ]->String #0x0ED36DCD",
	"rpad(int,String)=[String: ]->String #0x0ED36DCD",
	"pad_decimals(int)->String #0x80E2CDA8",
	"pad_zeros(int)->String #0x80E2CDA8",
	"trim_prefix(String)->String #0xBACE7C5F",
	"trim_suffix(String)->String #0xBACE7C5F",
	"to_ascii_buffer()->PackedByteArray #0x0EC26674",
	"to_utf8_buffer()->PackedByteArray #0x0EC26674",
	"to_utf16_buffer()->PackedByteArray #0x0EC26674",
	"to_utf32_buffer()->PackedByteArray #0x0EC26674",
	"to_wchar_buffer()->PackedByteArray #0x0EC26674",
	"to_multibyte_char_buffer(String)=[String:]->PackedByteArray #0xB62346C3",
	"hex_decode()->PackedByteArray #0x0EC26674",
	// Static number formatting.
	"num_scientific nonconst static(float)->String #0xA18D0423",
	"num nonconst static(float,int)=[int:-1]->String #0x5CBD2A5E",
	"num_int64 nonconst static(int,int,bool)=[int:10,bool:false]->String #0x7DD7709F",
	"num_uint64 nonconst static(int,int,bool)=[int:10,bool:false]->String #0x7DD7709F",
	"chr nonconst static(int)->String #0x357EB9C5",
	"humanize_size nonconst static(int)->String #0x357EB9C5",
};

// A row as in the tables above; rows that end with "#0x..." add the hash.
std::string expected_line(Variant::Type p_type, const StringName &p_name, const char *p_row) {
	std::string line = signature_line(p_type, p_name);
	if (std::string(p_row).find(" #0x") != std::string::npos) {
		char hash[16];
		snprintf(hash, sizeof(hash), " #0x%08X", Variant::get_builtin_method_hash(p_type, p_name));
		line += hash;
	}
	return line;
}

// Runs a method through its validated and pointer entries on `p_base`
// (ignored by static methods); both results are returned as Variants.
struct DirectResults {
	Variant validated;
	Variant pointer;
};

DirectResults call_direct(Variant::Type p_type, const char *p_method, const Variant &p_base, std::vector<Variant> p_args) {
	const BuiltinMethodInfo *info = builtin_method_tables()->builtin_method_info[p_type].getptr(StringName(p_method));
	DirectResults results;
	if (!info) {
		return results;
	}
	std::vector<const Variant *> argptrs;
	std::vector<const void *> raw_args;
	for (Variant &arg : p_args) {
		// An argument of any type is passed as the Variant itself.
		const bool any_type = info->get_argument_type(int(argptrs.size())) == Variant::NIL;
		raw_args.push_back(any_type ? static_cast<void *>(&arg) : VariantInternal::get_opaque_pointer(&arg));
		argptrs.push_back(&arg);
	}
	Variant validated_base = p_base;
	VariantInternal::initialize(&results.validated, info->return_type);
	info->validated_call(info->is_static ? nullptr : &validated_base, argptrs.data(), int(argptrs.size()), &results.validated);
	Variant pointer_base = p_base;
	VariantInternal::initialize(&results.pointer, info->return_type);
	info->ptrcall(info->is_static ? nullptr : VariantInternal::get_opaque_pointer(&pointer_base), raw_args.data(), VariantInternal::get_opaque_pointer(&results.pointer), int(raw_args.size()));
	return results;
}

std::string bytes_text(const Variant &p_bytes) {
	if (p_bytes.get_type() != Variant::PACKED_BYTE_ARRAY) {
		return "not bytes: " + type_text(p_bytes.get_type());
	}
	const PackedByteArray bytes = p_bytes;
	std::string text;
	for (int i = 0; i < bytes.size(); i++) {
		char hex[8];
		snprintf(hex, sizeof(hex), "%s%02X", i ? " " : "", bytes[i]);
		text += hex;
	}
	return text;
}

// The first line of each report, in order.
std::string first_lines(const std::string &p_reports) {
	std::string lines;
	size_t start = 0;
	while (start < p_reports.size()) {
		const size_t end = p_reports.find('\n', start);
		const std::string line = p_reports.substr(start, end == std::string::npos ? std::string::npos : end - start);
		if (line.rfind("   at:", 0) != 0) {
			lines += line + "\n";
		}
		if (end == std::string::npos) {
			break;
		}
		start = end + 1;
	}
	return lines;
}

} // namespace builtin_string_methods_test

using namespace builtin_string_methods_test;

class BuiltinStringMethodsTest : public CaptureTest {};

TEST_F(BuiltinStringMethodsTest, TableHoldsTheseMethodsInOrder) {
	const List<StringName> &names = builtin_method_tables()->builtin_method_names[Variant::STRING];
	const size_t row_count = sizeof(string_method_rows) / sizeof(string_method_rows[0]);
	ASSERT_EQ(row_count, 116u);
	ASSERT_EQ(size_t(names.size()), row_count);
	size_t i = 0;
	for (const StringName &name : names) {
		EXPECT_EQ(expected_line(Variant::STRING, name, string_method_rows[i]), string_method_rows[i]) << "position " << i;
		i++;
	}
}

// StringName: the 109 twins, then its own `hash`; none of the static methods.
TEST_F(BuiltinStringMethodsTest, StringNameTableEndsWithItsHash) {
	const List<StringName> &names = builtin_method_tables()->builtin_method_names[Variant::STRING_NAME];
	ASSERT_EQ(names.size(), 110);
	EXPECT_EQ(expected_line(Variant::STRING_NAME, names.back()->get(), " #0x"), "hash()->int #0xBD229528");
	EXPECT_EQ(signature_line(Variant::STRING_NAME, StringName("hex_decode")), "hex_decode()->PackedByteArray");
	for (const char *name : { "num_scientific", "num", "num_int64", "num_uint64", "chr", "humanize_size" }) {
		EXPECT_FALSE(Variant::has_builtin_method(Variant::STRING_NAME, StringName(name))) << name;
		Variant ret = 7;
		Callable::CallError error;
		Variant::call_static(Variant::STRING_NAME, StringName(name), nullptr, 0, ret, error);
		EXPECT_EQ(error.error, Callable::CallError::CALL_ERROR_METHOD_NOT_FOUND) << name;
		EXPECT_EQ(ret, Variant(7));
	}
	EXPECT_EQ(take_err(), "");
}

// Every String method but the static ones and `hash` has a StringName twin with the same
// signature, defaults and hash, listed in the same order.
TEST_F(BuiltinStringMethodsTest, StringNameTwinsMatch) {
	const List<StringName> &string_names = builtin_method_tables()->builtin_method_names[Variant::STRING];
	const List<StringName> &name_names = builtin_method_tables()->builtin_method_names[Variant::STRING_NAME];
	auto twin = name_names.begin();
	for (const StringName &name : string_names) {
		if (builtin_method_tables()->builtin_method_info[Variant::STRING].getptr(name)->is_static || name == StringName("hash")) {
			continue;
		}
		ASSERT_TRUE(twin != name_names.end()) << utf8_text(name);
		EXPECT_EQ(*twin, name);
		EXPECT_EQ(signature_line(Variant::STRING_NAME, name), signature_line(Variant::STRING, name));
		EXPECT_EQ(Variant::get_builtin_method_hash(Variant::STRING_NAME, name), Variant::get_builtin_method_hash(Variant::STRING, name));
		++twin;
	}
}

// Calls by name: the result of each call, as its type and text, on a String
// and on a StringName of the same text.
TEST_F(BuiltinStringMethodsTest, CallsByNameGiveExactResults) {
	const int64_t wrap = int64_t(1) << 32;
	const struct {
		const char *self;
		const char *method;
		std::vector<Variant> args;
		Variant expected;
	} rows[] = {
		// Comparison and search.
		{ "a", "casecmp_to", { String("b") }, Variant(-1) },
		{ "a", "casecmp_to", { String("a") }, Variant(0) },
		{ "b", "casecmp_to", { String("a") }, Variant(1) },
		{ "", "length", {}, Variant(0) },
		{ "abc", "length", {}, Variant(3) },
		{ "hello", "substr", { 1 }, Variant(String("ello")) },
		{ "hello", "substr", { 1, 2 }, Variant(String("el")) },
		{ "a,b,c", "get_slice", { String(","), 1 }, Variant(String("b")) },
		{ "a,b,c", "get_slicec", { int64_t(','), 2 }, Variant(String("c")) },
		{ "a,b,c", "get_slice_count", { String(",") }, Variant(3) },
		{ "hello", "find", { String("l") }, Variant(2) },
		{ "hello", "find", { String("l"), wrap }, Variant(2) },
		{ "hello", "find", { String("z") }, Variant(-1) },
		{ "hello", "findn", { String("L") }, Variant(2) },
		{ "hello", "rfind", { String("l") }, Variant(3) },
		{ "HELLO", "rfindn", { String("l") }, Variant(3) },
		{ "banana", "count", { String("a") }, Variant(3) },
		{ "banana", "count", { String("a"), 2, 4 }, Variant(1) },
		{ "bAnana", "countn", { String("a") }, Variant(3) },
		{ "file.txt", "match", { String("*.txt") }, Variant(true) },
		{ "FILE.TXT", "match", { String("*.txt") }, Variant(false) },
		{ "FILE.TXT", "matchn", { String("*.txt") }, Variant(true) },
		{ "hello", "begins_with", { String("he") }, Variant(true) },
		{ "hello", "ends_with", { String("") }, Variant(true) },
		{ "ace", "is_subsequence_of", { String("abcde") }, Variant(true) },
		{ "aec", "is_subsequence_of", { String("abcde") }, Variant(false) },
		{ "ACE", "is_subsequence_ofn", { String("abcde") }, Variant(true) },
		{ "abc", "similarity", { String("abc") }, Variant(1.0) },
		{ "a", "similarity", { String("abc") }, Variant(0.0) },
		// Formatting, replacing and editing.
		{ "hello {who}", "format", { Variant(Dictionary()) }, Variant(String("hello {who}")) },
		{ "aAa", "replace", { String("a"), String("b") }, Variant(String("bAb")) },
		{ "aAa", "replacen", { String("a"), String("b") }, Variant(String("bbb")) },
		{ "banana", "replace_char", { wrap + 97, 98 }, Variant(String("bbnbnb")) },
		{ "banana", "replace_chars", { String("an"), int64_t('x') }, Variant(String("bxxxxx")) },
		{ "banana", "remove_char", { int64_t('a') }, Variant(String("bnn")) },
		{ "banana", "remove_chars", { String("ab") }, Variant(String("nn")) },
		{ "ab", "repeat", { 3 }, Variant(String("ababab")) },
		{ "ab", "repeat", { 0 }, Variant(String()) },
		{ "abc", "reverse", {}, Variant(String("cba")) },
		{ "ac", "insert", { 1, String("b") }, Variant(String("abc")) },
		{ "ac", "insert", { 5, String("b") }, Variant(String("acb")) },
		{ "hello", "erase", { 1 }, Variant(String("hllo")) },
		{ "hello", "erase", { 1, 10 }, Variant(String("h")) },
		{ "snake_case_name", "capitalize", {}, Variant(String("Snake Case Name")) },
		{ "snake_case_name", "to_camel_case", {}, Variant(String("snakeCaseName")) },
		{ "snake_case_name", "to_pascal_case", {}, Variant(String("SnakeCaseName")) },
		{ "snake case name", "to_snake_case", {}, Variant(String("snake_case_name")) },
		{ "snake case name", "to_kebab_case", {}, Variant(String("snake-case-name")) },
		// Splitting, case, trimming and path parts.
		{ "hello", "left", { -2 }, Variant(String("hel")) },
		{ "hello", "right", { -2 }, Variant(String("llo")) },
		{ "hello", "left", { 0 }, Variant(String()) },
		{ "hello", "left", { 10 }, Variant(String("hello")) },
		{ "hello", "left", { wrap + 2 }, Variant(String("he")) },
		{ "aBc", "to_upper", {}, Variant(String("ABC")) },
		{ "aBc", "to_lower", {}, Variant(String("abc")) },
		{ "  a  ", "strip_edges", { true, false }, Variant(String("a  ")) },
		{ "   ", "strip_edges", {}, Variant(String()) },
		{ "a\tb\n", "strip_escapes", {}, Variant(String("ab")) },
		{ "xxaxx", "lstrip", { String("x") }, Variant(String("axx")) },
		{ "xxaxx", "rstrip", { String("x") }, Variant(String("xxa")) },
		{ "dir.d/file", "get_extension", {}, Variant(String()) },
		{ "dir.d/file", "get_basename", {}, Variant(String("dir.d/file")) },
		{ "a/b.tar.gz", "get_extension", {}, Variant(String("gz")) },
		{ "a/b.tar.gz", "get_basename", {}, Variant(String("a/b.tar")) },
		{ "a", "path_join", { String("b") }, Variant(String("a/b")) },
		{ "a/", "path_join", { String("/b") }, Variant(String("a//b")) },
		{ "", "path_join", { String("b") }, Variant(String("b")) },
		{ "abc", "unicode_at", { 1 }, Variant(int64_t('b')) },
		{ "a\n\nb", "indent", { String("  ") }, Variant(String("  a\n\n  b")) },
		{ "  a\n    b\n", "dedent", {}, Variant(String("a\n  b\n")) },
		{ "    a\n  b", "dedent", {}, Variant(String("a\nb")) },
		{ "  a\n\tb", "dedent", {}, Variant(String("a\n\tb")) },
		// Hashing, digests, containment, paths and XML escaping.
		{ "", "md5_text", {}, Variant(String("d41d8cd98f00b204e9800998ecf8427e")) },
		{ "abc", "sha1_text", {}, Variant(String("a9993e364706816aba3e25717850c26c9cd0d89d")) },
		{ "abc", "sha256_text", {}, Variant(String("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad")) },
		{ "", "is_empty", {}, Variant(true) },
		{ "a", "is_empty", {}, Variant(false) },
		{ "abc", "contains", { String("b") }, Variant(true) },
		{ "abc", "contains", { String("") }, Variant(false) },
		{ "", "contains", { String("") }, Variant(false) },
		{ "abc", "contains", { String("B") }, Variant(false) },
		{ "abc", "containsn", { String("B") }, Variant(true) },
		{ "C:/a", "is_absolute_path", {}, Variant(true) },
		{ "\\a", "is_absolute_path", {}, Variant(true) },
		{ "a/b", "is_absolute_path", {}, Variant(false) },
		{ "", "is_relative_path", {}, Variant(true) },
		{ "a/./b/../c", "simplify_path", {}, Variant(String("a/c")) },
		{ "res://a//b/", "simplify_path", {}, Variant(String("res://a/b")) },
		{ "/../a", "simplify_path", {}, Variant(String("/a")) },
		{ "../a", "simplify_path", {}, Variant(String("../a")) },
		{ "res://a/b.png", "get_base_dir", {}, Variant(String("res://a")) },
		{ "res://b.png", "get_base_dir", {}, Variant(String("res://")) },
		{ "/a", "get_base_dir", {}, Variant(String("/")) },
		{ "a", "get_base_dir", {}, Variant(String()) },
		{ "a/", "get_file", {}, Variant(String()) },
		{ "a<b>&'", "xml_escape", {}, Variant(String("a&lt;b&gt;&amp;'")) },
		{ "a<b>&'", "xml_escape", { true }, Variant(String("a&lt;b&gt;&amp;&apos;")) },
		{ "&lt;&#65;&#x42;&unknown;", "xml_unescape", {}, Variant(String("<AB&unknown;")) },
		{ "&amp;lt;", "xml_unescape", {}, Variant(String("&lt;")) },
		// Escaping and validation.
		{ "a b/\xc3\xbc", "uri_encode", {}, Variant(String("a%20b%2F%C3%BC")) },
		{ "a%20b%2F%C3%BC", "uri_decode", {}, Variant(String::from_utf8("a b/\xc3\xbc")) },
		{ "a+b", "uri_decode", {}, Variant(String("a b")) },
		{ "a+b", "uri_file_decode", {}, Variant(String("a+b")) },
		{ "100%", "uri_decode", {}, Variant(String("100%")) },
		{ "%4z", "uri_decode", {}, Variant(String("%4z")) },
		{ "a\nb", "c_escape", {}, Variant(String("a\\nb")) },
		{ "a\\nb", "c_unescape", {}, Variant(String("a\nb")) },
		{ "\"\v/", "json_escape", {}, Variant(String("\\\"\\v/")) },
		{ "a.b:c/d%e", "validate_node_name", {}, Variant(String("a_b_c_d_e")) },
		{ " a:b ", "validate_filename", {}, Variant(String("a_b")) },
		{ "_a1", "is_valid_ascii_identifier", {}, Variant(true) },
		{ "1a", "is_valid_identifier", {}, Variant(false) },
		{ "_a1", "is_valid_identifier", {}, Variant(true) },
		{ "\xc3\xa9", "is_valid_unicode_identifier", {}, Variant(true) },
		{ "\xc3\xa9", "is_valid_identifier", {}, Variant(false) },
		{ "+5", "is_valid_int", {}, Variant(true) },
		{ "5.0", "is_valid_int", {}, Variant(false) },
		{ "5.", "is_valid_float", {}, Variant(true) },
		{ ".", "is_valid_float", {}, Variant(false) },
		{ "ff", "is_valid_hex_number", {}, Variant(true) },
		{ "ff", "is_valid_hex_number", { true }, Variant(false) },
		{ "0xff", "is_valid_hex_number", { true }, Variant(true) },
		{ "#fff", "is_valid_html_color", {}, Variant(true) },
		{ "ff00ff80", "is_valid_html_color", {}, Variant(true) },
		{ "#fffff", "is_valid_html_color", {}, Variant(false) },
		{ "::ffff:10.0.0.1", "is_valid_ip_address", {}, Variant(true) },
		{ "256.0.0.1", "is_valid_ip_address", {}, Variant(false) },
		{ "a.txt", "is_valid_filename", {}, Variant(true) },
		{ "a?b", "is_valid_filename", {}, Variant(false) },
		// Number parsing and padding.
		{ "12.7", "to_int", {}, Variant(12) },
		{ "-12", "to_int", {}, Variant(-12) },
		{ "a1b2", "to_int", {}, Variant(12) },
		{ "1-2", "to_int", {}, Variant(12) },
		{ "", "to_int", {}, Variant(0) },
		{ "9223372036854775807", "to_int", {}, Variant(INT64_MAX) },
		{ "-9223372036854775808", "to_int", {}, Variant(INT64_MIN) },
		{ "", "to_float", {}, Variant(0.0) },
		{ "  3.5e2x", "to_float", {}, Variant(350.0) },
		{ "abc", "to_float", {}, Variant(0.0) },
		{ "-.5", "to_float", {}, Variant(-0.5) },
		{ "0xff", "hex_to_int", {}, Variant(255) },
		{ "0XFF", "hex_to_int", {}, Variant(255) },
		{ "ff", "hex_to_int", {}, Variant(255) },
		{ "-0x10", "hex_to_int", {}, Variant(-16) },
		{ "0b101", "bin_to_int", {}, Variant(5) },
		{ "-101", "bin_to_int", {}, Variant(-5) },
		{ "102", "bin_to_int", {}, Variant(0) },
		{ "ab", "lpad", { 5 }, Variant(String("   ab")) },
		{ "ab", "rpad", { 5, String("xy") }, Variant(String("abxyxyxy")) },
		{ "ab", "lpad", { 1 }, Variant(String("ab")) },
		{ "ab", "lpad", { 5, String() }, Variant(String("ab")) },
		{ "ab", "rpad", { 5, String() }, Variant(String("ab")) },
		{ "ab", "lpad", { wrap + 5, String("-") }, Variant(String("---ab")) },
		{ "3.14159", "pad_decimals", { 2 }, Variant(String("3.14")) },
		{ "3", "pad_decimals", { 2 }, Variant(String("3.00")) },
		{ "3.1", "pad_decimals", { 2 }, Variant(String("3.10")) },
		{ "3.7", "pad_decimals", { 0 }, Variant(String("3")) },
		{ "3.7", "pad_decimals", { wrap - 1 }, Variant(String("3")) },
		{ "5", "pad_zeros", { 3 }, Variant(String("005")) },
		{ "-5.25", "pad_zeros", { 3 }, Variant(String("-005.25")) },
		{ "1234", "pad_zeros", { 3 }, Variant(String("1234")) },
		{ ".5", "pad_zeros", { 3 }, Variant(String(".5")) },
		{ "5", "pad_zeros", { wrap + 2 }, Variant(String("05")) },
		{ "abc", "trim_prefix", { String("ab") }, Variant(String("c")) },
		{ "cab", "trim_prefix", { String("ab") }, Variant(String("cab")) },
		{ "abc", "trim_prefix", { String() }, Variant(String("abc")) },
		{ "abc", "trim_suffix", { String("bc") }, Variant(String("a")) },
		{ "abc", "trim_suffix", { String() }, Variant(String("abc")) },
	};
	for (const auto &row : rows) {
		for (const Variant &self : { Variant(String::from_utf8(row.self)), Variant(StringName(String::from_utf8(row.self))) }) {
			Callable::CallError error;
			const Variant ret = call_string_method(self, row.method, row.args, &error);
			EXPECT_EQ(error.error, Callable::CallError::CALL_OK) << row.method;
			EXPECT_EQ(ret.get_type(), row.expected.get_type()) << row.self << "." << row.method;
			EXPECT_TRUE(ret == row.expected) << row.self << "." << row.method << " gave " << utf8_text(ret.stringify());
			// The validated and pointer entries, where every argument is given.
			if (int(row.args.size()) == builtin_method_tables()->builtin_method_info[self.get_type()].getptr(StringName(row.method))->argument_count) {
				const DirectResults direct = call_direct(self.get_type(), row.method, self, row.args);
				EXPECT_TRUE(direct.validated == row.expected) << row.self << "." << row.method << " validated gave " << utf8_text(direct.validated.stringify());
				EXPECT_TRUE(direct.pointer == row.expected) << row.self << "." << row.method << " pointer gave " << utf8_text(direct.pointer.stringify());
			}
		}
	}
	EXPECT_EQ(take_err(), "");
}

// Results that are lists, and the collections `format` reads.
TEST_F(BuiltinStringMethodsTest, ListResultsAndFormatValues) {
	const auto text = [](const Variant &p_value) { return utf8_text(p_value.stringify()); };
	EXPECT_EQ(text(call_string_method(String("abc"), "bigrams", {})), "[\"ab\", \"bc\"]");
	EXPECT_EQ(text(call_string_method(String("a"), "bigrams", {})), "[]");
	EXPECT_EQ(call_string_method(String("abc"), "bigrams", {}).get_type(), Variant::PACKED_STRING_ARRAY);

	EXPECT_EQ(text(call_string_method(String("abc"), "split", {})), "[\"a\", \"b\", \"c\"]");
	EXPECT_EQ(text(call_string_method(String(""), "split", {})), "[\"\"]");
	EXPECT_EQ(text(call_string_method(String(""), "split", { String(","), false })), "[]");
	EXPECT_EQ(text(call_string_method(String("a,,b"), "split", { String(",") })), "[\"a\", \"\", \"b\"]");
	EXPECT_EQ(text(call_string_method(String("a,,b"), "split", { String(","), false })), "[\"a\", \"b\"]");
	EXPECT_EQ(text(call_string_method(String("a,b,c"), "split", { String(","), true, 1 })), "[\"a\", \"b,c\"]");
	EXPECT_EQ(text(call_string_method(String("a,b,c"), "rsplit", { String(","), true, 1 })), "[\"a,b\", \"c\"]");
	EXPECT_EQ(text(call_string_method(StringName("a,b,c"), "rsplit", { String(","), true, 0 })), "[\"a\", \"b\", \"c\"]");

	const Variant floats = call_string_method(String("1,,2.5"), "split_floats", { String(",") });
	EXPECT_EQ(floats.get_type(), Variant::PACKED_FLOAT64_ARRAY);
	EXPECT_EQ(text(floats), "[1.0, 0.0, 2.5]");
	EXPECT_EQ(text(call_string_method(String("1,,2.5"), "split_floats", { String(","), false })), "[1.0, 2.5]");
	EXPECT_EQ(text(call_string_method(String(""), "split_floats", { String(",") })), "[]");

	PackedStringArray parts;
	parts.push_back(String("a"));
	parts.push_back(String("b"));
	parts.push_back(String("c"));
	EXPECT_EQ(call_string_method(String("-"), "join", { parts }), Variant(String("a-b-c")));
	EXPECT_EQ(call_string_method(StringName("-"), "join", { PackedStringArray() }), Variant(String()));

	Array values;
	values.push_back(String("x"));
	values.push_back(String("y"));
	EXPECT_EQ(call_string_method(String("Hi {0} and {1}"), "format", { values }), Variant(String("Hi x and y")));
	EXPECT_EQ(call_string_method(String("Hi $0"), "format", { values, String("$_") }), Variant(String("Hi x")));
	Dictionary who;
	who[String("who")] = String("world");
	EXPECT_EQ(call_string_method(StringName("hello {who}"), "format", { who }), Variant(String("hello world")));
	EXPECT_EQ(take_err(), "");
}

// `hash` belongs to String alone in this table: djb2 over the code points,
// zero-extended.
TEST_F(BuiltinStringMethodsTest, HashAndDigestBytes) {
	EXPECT_EQ(call_string_method(String(), "hash", {}), Variant(5381));
	EXPECT_EQ(call_string_method(String("a"), "hash", {}), Variant(177670));
	const Variant long_hash = call_string_method(String("a long text whose hash wraps around"), "hash", {});
	EXPECT_EQ(long_hash.get_type(), Variant::INT);
	EXPECT_GE(int64_t(long_hash), 0);
	EXPECT_EQ(int64_t(long_hash), int64_t(String("a long text whose hash wraps around").hash()));

	const Variant md5 = call_string_method(StringName(), "md5_buffer", {});
	EXPECT_EQ(md5.get_type(), Variant::PACKED_BYTE_ARRAY);
	const PackedByteArray bytes = md5;
	ASSERT_EQ(bytes.size(), 16);
	EXPECT_EQ(bytes[0], 0xd4);
	EXPECT_EQ(bytes[15], 0x7e);
	EXPECT_EQ(PackedByteArray(call_string_method(String("abc"), "sha1_buffer", {})).size(), 20);
	EXPECT_EQ(PackedByteArray(call_string_method(String("abc"), "sha256_buffer", {})).size(), 32);
	EXPECT_EQ(take_err(), "");
}

// Errors the operations print still give their fallback value and a
// successful call.
TEST_F(BuiltinStringMethodsTest, ReportedErrorsKeepTheCallSuccessful) {
	Callable::CallError error;
	EXPECT_EQ(call_string_method(String("abc"), "unicode_at", { 3 }, &error), Variant(0));
	EXPECT_EQ(error.error, Callable::CallError::CALL_OK);
	const std::string report = take_err();
	EXPECT_EQ(report.substr(0, report.find('\n') + 1), "ERROR: Index p_idx = 3 is out of bounds (length() = 3).\n");

	EXPECT_EQ(call_string_method(StringName("abc"), "unicode_at", { -1 }, &error), Variant(0));
	EXPECT_EQ(error.error, Callable::CallError::CALL_OK);
	EXPECT_NE(take_err(), "");

	EXPECT_EQ(call_string_method(String("a{0}"), "format", { 5 }, &error), Variant(String("a{0}")));
	EXPECT_EQ(error.error, Callable::CallError::CALL_OK);
	EXPECT_NE(take_err(), "");
}

// The byte layouts: no terminating zero, no byte-order mark, low byte first.
TEST_F(BuiltinStringMethodsTest, ByteBuffers) {
	const struct {
		const char *self;
		const char *method;
		const char *bytes;
	} rows[] = {
		{ "\xc3\xa9", "to_utf8_buffer", "C3 A9" },
		{ "a", "to_utf16_buffer", "61 00" },
		{ "a\xc3\xa9", "to_utf16_buffer", "61 00 E9 00" },
		{ "\xf0\x9f\x98\x80", "to_utf16_buffer", "3D D8 00 DE" },
		{ "a", "to_utf32_buffer", "61 00 00 00" },
		{ "a", "to_wchar_buffer", "61 00 00 00" },
		{ "\xf0\x9f\x98\x80", "to_wchar_buffer", "00 F6 01 00" },
		{ "ab", "to_ascii_buffer", "61 62" },
		{ "0aFF", "hex_decode", "0A FF" },
		{ "", "to_ascii_buffer", "" },
		{ "", "to_utf8_buffer", "" },
		{ "", "to_utf16_buffer", "" },
		{ "", "to_utf32_buffer", "" },
		{ "", "to_wchar_buffer", "" },
		{ "", "hex_decode", "" },
	};
	for (const auto &row : rows) {
		for (const Variant &self : { Variant(String::from_utf8(row.self)), Variant(StringName(String::from_utf8(row.self))) }) {
			EXPECT_EQ(bytes_text(call_string_method(self, row.method, {})), row.bytes) << row.self << "." << row.method;
			const DirectResults direct = call_direct(self.get_type(), row.method, self, {});
			EXPECT_EQ(bytes_text(direct.validated), row.bytes) << row.method;
			EXPECT_EQ(bytes_text(direct.pointer), row.bytes) << row.method;
		}
	}
	EXPECT_EQ(take_err(), "");
}

// What the operations report: the call still succeeds and gives the
// operation's fallback value.
TEST_F(BuiltinStringMethodsTest, ParsingAndDecodingReports) {
	const struct {
		const char *self;
		const char *method;
		Variant expected;
		const char *report;
	} rows[] = {
		{ "9223372036854775808", "to_int", Variant(INT64_MAX), "ERROR: Cannot represent 9223372036854775808 as a 64-bit signed integer, since the value is too large.\n" },
		{ "99999999999999999999", "to_int", Variant(INT64_MAX), "ERROR: Cannot represent 99999999999999999999 as a 64-bit signed integer, since the value is too large.\n" },
		{ "-9223372036854775809", "to_int", Variant(INT64_MIN), "ERROR: Cannot represent -9223372036854775809 as a 64-bit signed integer, since the value is too small.\n" },
		{ "0x", "hex_to_int", Variant(0), "ERROR: Invalid hexadecimal notation character \"x\" (U+0078) in string \"0x\".\n" },
		{ "+1", "hex_to_int", Variant(0), "ERROR: Invalid hexadecimal notation character \"+\" (U+002B) in string \"+1\".\n" },
		{ "0x8000000000000000", "hex_to_int", Variant(INT64_MAX), "ERROR: Cannot represent 0x8000000000000000 as a 64-bit signed integer, since the value is too large.\n" },
		{ "-0x8000000000000001", "hex_to_int", Variant(INT64_MIN), "ERROR: Cannot represent -0x8000000000000001 as a 64-bit signed integer, since the value is too small.\n" },
		{ "-0b1000000000000000000000000000000000000000000000000000000000000000", "bin_to_int", Variant(INT64_MIN), "" },
		{ "0b1000000000000000000000000000000000000000000000000000000000000000", "bin_to_int", Variant(INT64_MAX), "ERROR: Cannot represent 0b1000000000000000000000000000000000000000000000000000000000000000 as a 64-bit signed integer, since the value is too large.\n" },
		{ "abc", "hex_decode", Variant(PackedByteArray()), "ERROR: Hexadecimal string of uneven length.\n" },
		{ "zz", "hex_decode", Variant(PackedByteArray()), "ERROR: Invalid hexadecimal character \"z\" at index 0.\n" },
		{ "0z", "hex_decode", Variant(PackedByteArray()), "ERROR: Invalid hexadecimal character \"z\" at index 1.\n" },
		{ "a\xc3\xa9", "to_ascii_buffer", Variant(), "Unicode parsing error: Invalid unicode codepoint (e9), cannot represent as ASCII/Latin-1\n" },
	};
	for (const auto &row : rows) {
		for (const Variant &self : { Variant(String::from_utf8(row.self)), Variant(StringName(String::from_utf8(row.self))) }) {
			Callable::CallError error;
			const Variant ret = call_string_method(self, row.method, {}, &error);
			EXPECT_EQ(error.error, Callable::CallError::CALL_OK);
			if (row.expected.get_type() != Variant::NIL) {
				EXPECT_TRUE(ret == row.expected) << row.self << "." << row.method << " gave " << utf8_text(ret.stringify());
			}
			EXPECT_EQ(first_lines(take_err()), row.report) << row.self << "." << row.method;
		}
	}
	// The character that ASCII cannot hold becomes a space.
	EXPECT_EQ(bytes_text(call_string_method(String::from_utf8("a\xc3\xa9"), "to_ascii_buffer", {})), "61 20");
	take_err();
}

// The static methods, called on the type and, ignoring the value, on a String.
TEST_F(BuiltinStringMethodsTest, StaticNumberFormatting) {
	const int64_t wrap = int64_t(1) << 32;
	const double inf = std::numeric_limits<double>::infinity();
	const struct {
		const char *method;
		std::vector<Variant> args;
		const char *expected;
	} rows[] = {
		{ "num", { 3.14159, 2 }, "3.14" },
		{ "num", { 5.0 }, "5.0" },
		{ "num", { 0.1 }, "0.1" },
		{ "num", { 1234.5 }, "1234.5" },
		{ "num", { 3.0, 2 }, "3.0" },
		{ "num", { 3.7, 0 }, "4" },
		{ "num", { 1.0 / 3.0, 40 }, "0.33333333333333331482961625624739" },
		{ "num", { 1.0 / 3.0, 32 }, "0.33333333333333331482961625624739" },
		{ "num", { std::nan("") }, "nan" },
		{ "num", { -inf }, "-inf" },
		{ "num_scientific", { 123.456 }, "123.456" },
		{ "num_scientific", { 100.0 }, "100" },
		{ "num_scientific", { 1e20 }, "1e+20" },
		{ "num_scientific", { 1.5e-7 }, "1.5e-07" },
		{ "num_scientific", { 0.001 }, "0.001" },
		{ "num_scientific", { 0.00001 }, "1e-05" },
		{ "num_scientific", { 0.0 }, "0" },
		{ "num_scientific", { -0.0 }, "-0" },
		{ "num_scientific", { inf }, "inf" },
		{ "num_scientific", { 1e100 }, "1e+100" },
		{ "num_int64", { 255, 16 }, "ff" },
		{ "num_int64", { 255, 16, true }, "FF" },
		{ "num_int64", { -255, 16 }, "-ff" },
		{ "num_int64", { 0 }, "0" },
		{ "num_int64", { INT64_MIN }, "-9223372036854775808" },
		{ "num_int64", { 35, wrap + 36 }, "z" },
		{ "num_uint64", { -1 }, "18446744073709551615" },
		{ "num_uint64", { -1, 16 }, "ffffffffffffffff" },
		{ "num_uint64", { 5, 2 }, "101" },
		{ "chr", { 65 }, "A" },
		{ "chr", { wrap + 65 }, "A" },
		{ "chr", { 0x1F600 }, "\xf0\x9f\x98\x80" },
		{ "humanize_size", { 0 }, "0 B" },
		{ "humanize_size", { 1024 }, "1024 B" },
		{ "humanize_size", { 1025 }, "1.00 KiB" },
		{ "humanize_size", { 1536 }, "1.50 KiB" },
		{ "humanize_size", { 153600 }, "150.0 KiB" },
		{ "humanize_size", { 1048576 }, "1024 KiB" },
		{ "humanize_size", { 1048577 }, "1.00 MiB" },
		{ "humanize_size", { -1 }, "16.00 EiB" },
	};
	for (const auto &row : rows) {
		const Variant expected = String::from_utf8(row.expected);
		std::vector<const Variant *> argptrs;
		for (const Variant &arg : row.args) {
			argptrs.push_back(&arg);
		}
		Variant ret;
		Callable::CallError error;
		Variant::call_static(Variant::STRING, StringName(row.method), argptrs.data(), int(argptrs.size()), ret, error);
		EXPECT_EQ(error.error, Callable::CallError::CALL_OK) << row.method;
		EXPECT_TRUE(ret == expected) << row.method << " gave " << utf8_text(ret.stringify()) << ", expected " << row.expected;
		EXPECT_TRUE(call_string_method(String("ignored"), row.method, row.args) == expected) << row.method;
		// The validated and pointer entries see the declared types.
		if (int(row.args.size()) == builtin_method_tables()->builtin_method_info[Variant::STRING].getptr(StringName(row.method))->argument_count) {
			const DirectResults direct = call_direct(Variant::STRING, row.method, Variant(), row.args);
			EXPECT_TRUE(direct.validated == expected) << row.method << " gave " << utf8_text(direct.validated.stringify());
			EXPECT_TRUE(direct.pointer == expected) << row.method << " gave " << utf8_text(direct.pointer.stringify());
		}
	}
	EXPECT_EQ(take_err(), "");
}

TEST_F(BuiltinStringMethodsTest, StaticFormattingReports) {
	const struct {
		const char *method;
		std::vector<Variant> args;
		const char *report;
	} rows[] = {
		{ "num_int64", { 5, 1 }, "ERROR: Cannot convert to base 1, since the value is less than 2.\n" },
		{ "num_int64", { 5, 37 }, "ERROR: Cannot convert to base 37, since the value is greater than 36.\n" },
		{ "num_uint64", { 5, 0 }, "ERROR: Cannot convert to base 0, since the value is less than 2.\n" },
	};
	for (const auto &row : rows) {
		Callable::CallError error;
		EXPECT_EQ(call_string_method(String(), row.method, row.args, &error), Variant(String())) << row.method;
		EXPECT_EQ(error.error, Callable::CallError::CALL_OK);
		EXPECT_EQ(first_lines(take_err()), row.report) << row.method;
	}

	// chr of an invalid code point: one U+FFFD, with the decoder's report.
	const struct {
		int64_t code_point;
		const char *report;
	} invalid[] = {
		{ 0, "Unexpected NUL character" },
		{ 0xD800, "Unpaired surrogate (d800)" },
		{ 0x110000, "Invalid unicode codepoint (110000)" },
		{ -1, "Invalid unicode codepoint (ffffffff)" },
	};
	for (const auto &row : invalid) {
		const Variant ret = call_string_method(String(), "chr", { row.code_point });
		ASSERT_EQ(ret.get_type(), Variant::STRING);
		const String text = ret;
		ASSERT_EQ(text.length(), 1);
		EXPECT_EQ(uint32_t(text[0]), 0xFFFDu);
		EXPECT_EQ(first_lines(take_err()), "Unicode parsing error, some characters were replaced with \xef\xbf\xbd (U+FFFD): " + std::string(row.report) + "\n");
	}
}

// StringName.hash reads the name's stored hash: djb2 of its text, never
// negative, equal to the String's hash.
TEST_F(BuiltinStringMethodsTest, StringNameHash) {
	EXPECT_EQ(call_string_method(StringName(), "hash", {}), Variant(5381));
	EXPECT_EQ(call_string_method(StringName("a"), "hash", {}), Variant(177670));
	const char *long_text = "a long text whose hash wraps around";
	const Variant hash = call_string_method(StringName(long_text), "hash", {});
	EXPECT_EQ(hash, call_string_method(String(long_text), "hash", {}));
	EXPECT_EQ(hash, Variant(int64_t(String(long_text).hash())));
	EXPECT_GE(int64_t(hash), int64_t(1) << 31); // The text's hash has its top bit set.
	const DirectResults direct = call_direct(Variant::STRING_NAME, "hash", StringName(long_text), {});
	EXPECT_EQ(direct.validated, hash);
	EXPECT_EQ(direct.pointer, hash);
	EXPECT_EQ(take_err(), "");
}

// The multibyte conversion is the platform's: the method hands the encoding
// name and the text to the OS and returns its bytes.
class RecordingMultibyteOS : public TestOS {
public:
	mutable std::vector<std::pair<std::string, std::string>> requests;

	Vector<uint8_t> string_to_multibyte(const String &p_encoding, const String &p_string) const override {
		requests.emplace_back(p_encoding.utf8().get_data(), p_string.utf8().get_data());
		if (p_encoding != "UTF-8") {
			return Vector<uint8_t>();
		}
		return p_string.to_utf8_buffer();
	}
};

class BuiltinStringMultibyteTest : public CaptureTest {
protected:
	RecordingMultibyteOS *recording = nullptr;

	void SetUp() override {
		os = recording = new RecordingMultibyteOS;
		logger = memnew(CaptureLogger);
		os->set_logger(memnew(CompositeLogger({ logger })));
		print_ready = true;
	}
};

TEST_F(BuiltinStringMultibyteTest, AsksTheOSWithTheEncodingFirst) {
	EXPECT_EQ(bytes_text(call_string_method(String::from_utf8("\xc3\xa9"), "to_multibyte_char_buffer", { String("UTF-8") })), "C3 A9");
	EXPECT_EQ(bytes_text(call_string_method(StringName("ab"), "to_multibyte_char_buffer", {})), "");
	EXPECT_EQ(bytes_text(call_direct(Variant::STRING, "to_multibyte_char_buffer", String("ab"), { String("UTF-8") }).pointer), "61 62");
	const std::vector<std::pair<std::string, std::string>> expected = {
		{ "UTF-8", "\xc3\xa9" },
		{ "", "ab" },
		{ "UTF-8", "ab" },
		{ "UTF-8", "ab" },
	};
	EXPECT_EQ(recording->requests, expected);
	EXPECT_EQ(take_err(), "");
}

// Without a platform conversion the base OS answers with no bytes.
TEST_F(BuiltinStringMethodsTest, MultibyteWithoutAPlatformConversion) {
	Callable::CallError error;
	EXPECT_EQ(bytes_text(call_string_method(String("ab"), "to_multibyte_char_buffer", { String("UTF-8") }, &error)), "");
	EXPECT_EQ(error.error, Callable::CallError::CALL_OK);
	EXPECT_EQ(take_err(), "");
}
