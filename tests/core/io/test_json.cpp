// JSON: reading documents with their error texts and lines, writing values
// with indentation, key order and float forms, and the resource's state.

#include "core/io/json.h"
#include "core/math/basis.h"
#include "core/math/color.h"
#include "core/math/vector2.h"
#include "core/math/vector2i.h"
#include "core/math/vector3.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "support/capture_logger.h"
#include "support/report_text.h"
#include "support/string_text.h"
#include "tests/core/string/string_ops_test_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using string_ops_test::S;

namespace {

class JSONTest : public CaptureTest {};

std::string text_of(const Variant &p_value) {
	return utf8_text(p_value.stringify());
}

struct WriteCase {
	Variant value;
	const char *indent;
	bool sort_keys;
	bool full_precision;
	const char *expected;
};

Dictionary make_dictionary(std::initializer_list<std::pair<Variant, Variant>> p_entries) {
	Dictionary d;
	for (const std::pair<Variant, Variant> &entry : p_entries) {
		d[entry.first] = entry.second;
	}
	return d;
}

TEST_F(JSONTest, WritesValues) {
	const double inf = std::numeric_limits<double>::infinity();
	const Dictionary ba = make_dictionary({ { "b", 1 }, { "a", 2 } });
	const WriteCase cases[] = {
		{ Variant(), "", true, false, "null" },
		{ true, "", true, false, "true" },
		{ 5, "", true, false, "5" },
		{ -7, "", true, false, "-7" },
		{ 1.0, "", true, false, "1.0" },
		{ 1.0, "", true, true, "1.0" },
		{ 0.1, "", true, false, "0.1" },
		{ 1e20, "", true, false, "100000000000000000000.0" },
		{ 1e20, "", true, true, "1e+20" },
		{ 1e-40, "", true, false, "0.0" },
		{ -0.0, "", true, false, "0.0" },
		{ inf, "", true, false, "1e99999" },
		{ -inf, "", true, false, "-1e99999" },
		{ S("q\"\\\n\t\b\f\r\v/\u00e9"), "", true, false, "\"q\\\"\\\\\\n\\t\\b\\f\\r\v/\u00e9\"" },
		{ StringName("sn"), "", true, false, "\"sn\"" },
		{ Vector2(1, 2), "", true, false, "\"(1.0, 2.0)\"" },
		{ Array(), "", true, false, "[]" },
		{ Dictionary(), "", true, false, "{}" },
		{ ba, "", true, false, "{\"a\":2,\"b\":1}" },
		{ ba, "", false, false, "{\"b\":1,\"a\":2}" },
		{ make_dictionary({ { 1, 2 } }), "", true, false, "{\"1\":2}" },
		{ make_dictionary({ { 2, 0 }, { "a", 0 }, { 1, 0 } }), "", true, false, "{\"1\":0,\"2\":0,\"a\":0}" },
		{ PackedInt32Array({ 1, 2 }), "", true, false, "[1,2]" },
		{ PackedStringArray({ S("x") }), "", true, false, "[\"x\"]" },
		{ PackedByteArray({ 1 }), "", true, false, "\"[1]\"" },
		{ make_dictionary({ { "k", Array({ 1 }) } }), "\t", true, false, "{\n\t\"k\": [\n\t\t1\n\t]\n}" },
		{ Array({ 1, make_dictionary({ { "z", 2 } }) }), "  ", true, false, "[\n  1,\n  {\n    \"z\": 2\n  }\n]" },
	};
	for (const WriteCase &c : cases) {
		EXPECT_EQ(utf8_text(JSON::stringify(c.value, S(c.indent), c.sort_keys, c.full_precision)), c.expected) << text_of(c.value);
	}
	EXPECT_EQ(take_err(), "");
}

TEST_F(JSONTest, CircularContainersAndNaNAreReported) {
	Array a = Array({ 1 });
	a.push_back(a);
	// The same array side by side is written twice; only the inner
	// occurrence is the placeholder.
	EXPECT_EQ(utf8_text(JSON::stringify(Array({ a, a }))), "[[1,\"[...]\"],[1,\"[...]\"]]");
	EXPECT_EQ(report_heads(take_err()), (std::vector<std::string>{ "ERROR: Converting circular structure to JSON.", "ERROR: Converting circular structure to JSON." }));
	Dictionary d;
	d["self"] = d;
	EXPECT_EQ(utf8_text(JSON::stringify(d)), "{\"self\":\"{...}\"}");
	EXPECT_EQ(report_heads(take_err()), (std::vector<std::string>{ "ERROR: Converting circular structure to JSON." }));

	// The NaN warning is printed for the first NaN of the process only.
	const double nan = std::nan("");
	EXPECT_EQ(utf8_text(JSON::stringify(Array({ nan, nan }))), "[null,null]");
	const std::string first = take_err();
	EXPECT_EQ(utf8_text(JSON::stringify(nan)), "null");
	EXPECT_EQ(take_err(), "");
	if (!first.empty()) {
		EXPECT_EQ(report_lines(first)[0], "WARNING: `NaN` (\"Not a Number\") found in argument passed to JSON.stringify(). `NaN` cannot be represented in JSON, so the value has been replaced with `null`. This warning will not be printed for any later NaN occurrences.");
	}
}

TEST_F(JSONTest, ReadsValues) {
	const std::pair<const char *, const char *> cases[] = {
		{ "[1, 2.5, {\"k\": null, \"t\": true}, false]", "[1.0, 2.5, { \"k\": <null>, \"t\": true }, false]" },
		{ "{\"a\": 1, \"b\": [1,], \"a\": 2,}", "{ \"a\": 2.0, \"b\": [1.0] }" },
		{ "\"s\\u00e9\\ud83d\\ude00\\/\\n\"", "s\u00e9\U0001F600/\n" },
		{ "  -5  ", "-5.0" },
		{ "\"a\vb\"", "a\vb" },
	};
	for (const std::pair<const char *, const char *> &c : cases) {
		Ref<JSON> json;
		json.instantiate();
		EXPECT_EQ(json->parse(S(c.first)), OK) << c.first;
		EXPECT_EQ(text_of(json->get_data()), c.second) << c.first;
	}
	EXPECT_EQ(JSON::parse_string(S("1")).get_type(), Variant::FLOAT);
	EXPECT_EQ(take_err(), "");
	EXPECT_TRUE(std::isinf(double(JSON::parse_string(JSON::stringify(std::numeric_limits<double>::infinity())))));
	EXPECT_EQ(report_lines(take_err())[0], "WARNING: Exponent too high");
}

struct ReadErrorCase {
	const char *text;
	Error error;
	const char *message;
	int line;
};

TEST_F(JSONTest, ReadErrorsGiveTheirTextAndLine) {
	const ReadErrorCase cases[] = {
		{ "", ERR_PARSE_ERROR, "Unknown error getting token", 0 },
		{ "   ", ERR_PARSE_ERROR, "Expected value, got 'EOF'", 0 },
		{ "[1 2]", ERR_PARSE_ERROR, "Expected ','", 0 },
		{ "{1: 2}", ERR_PARSE_ERROR, "Expected key", 0 },
		{ "{\"a\" 1}", ERR_PARSE_ERROR, "Expected ':'", 0 },
		{ "{\"a\": 1 \"b\": 2}", ERR_PARSE_ERROR, "Expected '}' or ','", 0 },
		{ "[1", ERR_PARSE_ERROR, "Expected ']'", 0 },
		{ "{\"a\": 1", ERR_PARSE_ERROR, "Expected '}'", 0 },
		{ "{\"a\":", ERR_PARSE_ERROR, "Expected '}'", 0 },
		{ "{\"a\": 1,", ERR_PARSE_ERROR, "Expected '}'", 0 },
		{ "{\"a\"", ERR_PARSE_ERROR, "Expected ':'", 0 },
		{ "[1,", ERR_PARSE_ERROR, "Expected ']'", 0 },
		{ "1 2", ERR_PARSE_ERROR, "Expected 'EOF'", 0 },
		{ "True", ERR_PARSE_ERROR, "Expected 'true', 'false', or 'null', got 'True'", 0 },
		{ "[,1]", ERR_PARSE_ERROR, "Expected value, got '',''", 0 },
		{ "\"abc", ERR_PARSE_ERROR, "Unterminated string", 0 },
		{ "\"\\", ERR_PARSE_ERROR, "Unterminated string", 0 },
		{ "\"\\u12", ERR_PARSE_ERROR, "Unterminated string", 0 },
		{ "\"\\v\"", ERR_PARSE_ERROR, "Invalid escape sequence", 0 },
		{ "\"\\uzzzz\"", ERR_PARSE_ERROR, "Malformed hex constant in string", 0 },
		{ "\"\\ude00\"", ERR_PARSE_ERROR, "Invalid UTF-16 sequence in string, unpaired trail surrogate", 0 },
		{ "\"\\ud800x\"", ERR_PARSE_ERROR, "Invalid UTF-16 sequence in string, unpaired lead surrogate", 0 },
		{ "\"\\ud800\\u0041\"", ERR_PARSE_ERROR, "Invalid UTF-16 sequence in string, unpaired lead surrogate", 0 },
		{ "@", ERR_PARSE_ERROR, "Unexpected character", 0 },
		{ "[1,\n\"a\nb\",\n@]", ERR_PARSE_ERROR, "Unexpected character", 3 },
	};
	for (const ReadErrorCase &c : cases) {
		Ref<JSON> json;
		json.instantiate();
		EXPECT_EQ(json->parse(S(c.text)), c.error) << c.text;
		EXPECT_EQ(utf8_text(json->get_error_message()), c.message) << c.text;
		EXPECT_EQ(json->get_error_line(), c.line) << c.text;
	}

	std::string deep;
	for (int i = 0; i < 1026; i++) {
		deep += "[";
	}
	Ref<JSON> json;
	json.instantiate();
	EXPECT_EQ(json->parse(S(deep.c_str())), ERR_OUT_OF_MEMORY);
	EXPECT_EQ(utf8_text(json->get_error_message()), "JSON structure is too deep");
	EXPECT_EQ(take_err(), "");

	EXPECT_EQ(JSON::parse_string(S("[1 2]")).get_type(), Variant::NIL);
	EXPECT_EQ(single_report(take_err(), "parse_string", "core/io/json.cpp"), "ERROR: Parse JSON failed. Error at line 0: Expected ','");
}

TEST_F(JSONTest, ParseKeepsItsState) {
	Ref<JSON> json;
	json.instantiate();
	EXPECT_EQ(json->get_data().get_type(), Variant::NIL);
	EXPECT_EQ(json->parse(S("[1]"), true), OK);
	EXPECT_EQ(utf8_text(json->get_parsed_text()), "[1]");
	// A failure inside a container leaves the earlier data in place.
	EXPECT_EQ(json->parse(S("\n[2 3]")), ERR_PARSE_ERROR);
	EXPECT_EQ(text_of(json->get_data()), "[1.0]");
	EXPECT_EQ(json->get_error_line(), 1);
	// A later success clears the line but keeps the message and the text.
	EXPECT_EQ(json->parse(S("{}")), OK);
	EXPECT_EQ(json->get_error_line(), 0);
	EXPECT_EQ(utf8_text(json->get_error_message()), "Expected ','");
	EXPECT_EQ(utf8_text(json->get_parsed_text()), "[1]");
	// A value followed by more than white space leaves null.
	EXPECT_EQ(json->parse(S("4 5")), ERR_PARSE_ERROR);
	EXPECT_EQ(json->get_data().get_type(), Variant::NIL);
	json->set_data(Array({ 5 }));
	EXPECT_EQ(utf8_text(json->get_parsed_text()), "");
	EXPECT_EQ(text_of(json->get("data")), "[5]");
	EXPECT_EQ(take_err(), "");
}

} // namespace

namespace {

TEST_F(JSONTest, NativeValuesConvertBothWays) {
	Array typed;
	typed.set_typed(Variant::INT, StringName(), Variant());
	typed.push_back(1);
	const std::pair<Variant, const char *> cases[] = {
		{ 5, "\"i:5\"" },
		{ -3, "\"i:-3\"" },
		{ 1.0, "\"f:1.0\"" },
		{ S("abc"), "\"s:abc\"" },
		{ StringName("abc"), "\"sn:abc\"" },
		{ S(""), "\"s:\"" },
		{ true, "true" },
		{ Variant(), "null" },
		{ Vector2(1, 2), "{\"type\":\"Vector2\",\"args\":[1.0,2.0]}" },
		{ Vector2i(1, 2), "{\"type\":\"Vector2i\",\"args\":[1,2]}" },
		// Rows (1, 2, 3) ... written column by column.
		{ Basis(Vector3(1, 2, 3), Vector3(4, 5, 6), Vector3(7, 8, 9)), "{\"type\":\"Basis\",\"args\":[1.0,4.0,7.0,2.0,5.0,8.0,3.0,6.0,9.0]}" },
		{ Color(1, 0.5, 0, 1), "{\"type\":\"Color\",\"args\":[1.0,0.5,0.0,1.0]}" },
		{ Array({ 1, S("a") }), "[\"i:1\",\"s:a\"]" },
		{ typed, "{\"type\":\"Array\",\"elem_type\":\"int\",\"args\":[\"i:1\"]}" },
		{ make_dictionary({ { S("a"), 1 } }), "{\"type\":\"Dictionary\",\"args\":[\"s:a\",\"i:1\"]}" },
		{ PackedByteArray({ 1, 2 }), "{\"type\":\"PackedByteArray\",\"args\":[1,2]}" },
		{ PackedStringArray({ S("x") }), "{\"type\":\"PackedStringArray\",\"args\":[\"x\"]}" },
		{ PackedVector2Array({ Vector2(1, 2) }), "{\"type\":\"PackedVector2Array\",\"args\":[1.0,2.0]}" },
		{ RID(), "{\"type\":\"RID\"}" },
		{ Callable(), "{\"type\":\"Callable\"}" },
	};
	for (const std::pair<Variant, const char *> &c : cases) {
		const Variant json = JSON::from_native(c.first);
		EXPECT_EQ(utf8_text(JSON::stringify(json, S(""), false)), c.second) << text_of(c.first);
		const Variant back = JSON::to_native(json);
		EXPECT_EQ(back.get_type(), c.first.get_type()) << c.second;
		EXPECT_EQ(text_of(back), text_of(c.first)) << c.second;
	}
	EXPECT_EQ(take_err(), "");
}

TEST_F(JSONTest, NonCompliantValuesAreRefused) {
	const std::pair<Variant, const char *> cases[] = {
		{ 5, "ERROR: Variant type \"int\" is not JSON-compliant." },
		{ S("zz"), "ERROR: Invalid string, the type prefix is not recognized." },
		{ make_dictionary({ { S("type"), S("int") } }), "ERROR: Unexpected \"type\": Variant type \"int\" must be represented as a string." },
		{ make_dictionary({ { S("type"), S("bool") } }), "ERROR: Unexpected \"type\": Variant type \"bool\" is JSON-compliant." },
		{ make_dictionary({ { S("type"), S("Vector2") }, { S("args"), Array({ 1 }) } }), "ERROR: Condition \"args.size() != (2)\" is true. Returning: Variant()" },
		{ make_dictionary({ { S("type"), S("PackedVector3Array") }, { S("args"), Array({ 1, 2 }) } }), "ERROR: Condition \"args.size() % (3) != 0\" is true. Returning: Variant()" },
		{ make_dictionary({ { S("type"), S("Nope") } }), "ERROR: Invalid type \"Nope\"." },
	};
	for (const std::pair<Variant, const char *> &c : cases) {
		EXPECT_EQ(JSON::to_native(c.first).get_type(), Variant::NIL) << c.second;
		EXPECT_EQ(report_lines(take_err())[0], c.second);
	}
	Object *object = memnew(Object);
	EXPECT_EQ(JSON::from_native(object).get_type(), Variant::NIL);
	EXPECT_EQ(report_lines(take_err())[0], "ERROR: Condition \"!p_full_objects\" is true. Returning: Variant()");
	memdelete(object);
}

} // namespace
