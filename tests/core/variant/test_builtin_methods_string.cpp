// The String and StringName method tables: names in registration order,
// signatures, flags and defaults, and calls by name with exact results.

#include "core/variant/variant_call.h"
#include "support/capture_logger.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace builtin_string_methods_test {

std::string type_text(Variant::Type p_type) {
	return std::string(Variant::get_type_name(p_type).utf8().get_data());
}

std::string utf8_of(const String &p_text) {
	return std::string(p_text.utf8().get_data());
}

// One line per method: flags that differ from "const, returns a value, fixed
// arguments", the return type, the argument types and the defaults.
std::string signature_line(Variant::Type p_type, const StringName &p_name) {
	const BuiltinMethodInfo *info = builtin_method_tables()->builtin_method_info[p_type].getptr(p_name);
	if (!info) {
		return "missing " + utf8_of(p_name);
	}
	std::string line = utf8_of(p_name);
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
			line += (i ? "," : "") + type_text(value.get_type()) + ":" + utf8_of(value.stringify());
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
};

} // namespace builtin_string_methods_test

using namespace builtin_string_methods_test;

class BuiltinStringMethodsTest : public CaptureTest {};

TEST_F(BuiltinStringMethodsTest, TableOpensWithTheseMethodsInOrder) {
	const List<StringName> &names = builtin_method_tables()->builtin_method_names[Variant::STRING];
	const size_t row_count = sizeof(string_method_rows) / sizeof(string_method_rows[0]);
	ASSERT_GE(size_t(names.size()), row_count);
	size_t i = 0;
	for (const StringName &name : names) {
		if (i == row_count) {
			break;
		}
		EXPECT_EQ(signature_line(Variant::STRING, name), string_method_rows[i]) << "position " << i;
		i++;
	}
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
		ASSERT_TRUE(twin != name_names.end()) << utf8_of(name);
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
	};
	for (const auto &row : rows) {
		for (const Variant &self : { Variant(String::from_utf8(row.self)), Variant(StringName(String::from_utf8(row.self))) }) {
			Callable::CallError error;
			const Variant ret = call_string_method(self, row.method, row.args, &error);
			EXPECT_EQ(error.error, Callable::CallError::CALL_OK) << row.method;
			EXPECT_EQ(ret.get_type(), row.expected.get_type()) << row.self << "." << row.method;
			EXPECT_TRUE(ret == row.expected) << row.self << "." << row.method << " gave " << utf8_of(ret.stringify());
		}
	}
	EXPECT_EQ(take_err(), "");
}

// Results that are lists, and the collections `format` reads.
TEST_F(BuiltinStringMethodsTest, ListResultsAndFormatValues) {
	const auto text = [](const Variant &p_value) { return utf8_of(p_value.stringify()); };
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
