#include "support/capture_logger.h"
#include "support/string_text.h"

#include "core/math/vector2.h"
#include "core/variant/variant_parser.h"

#include <string>

namespace variant_tag_test {

struct TagResult {
	Error error = OK;
	std::string name;
	VariantParser::Tag tag;
	std::string message;
};

TagResult read_tag(const char32_t *p_text, bool p_simple = false) {
	VariantParser::StreamString stream;
	stream.s = String(p_text);
	TagResult result;
	String message;
	int line = 0;
	result.error = VariantParser::parse_tag(&stream, line, message, result.tag, nullptr, p_simple);
	result.name = utf8_text(result.tag.name);
	result.message = utf8_text(message);
	return result;
}

} // namespace variant_tag_test

using namespace variant_tag_test;

class VariantParserTagTest : public CaptureTest {};

TEST_F(VariantParserTagTest, TagsWithFields) {
	TagResult r = read_tag(U"[node name=\"A\" index=2 tags=[1, 2]]");
	ASSERT_EQ(r.error, OK) << r.message;
	EXPECT_EQ(r.name, "node");
	EXPECT_EQ(r.tag.fields.size(), 3u);
	EXPECT_EQ(r.tag.fields["name"], Variant("A"));
	EXPECT_EQ(r.tag.fields["index"], Variant(2));
	EXPECT_EQ(r.tag.fields["tags"], Variant(Array({ 1, 2 })));
	r = read_tag(U"[a.b:c]");
	EXPECT_EQ(r.error, OK);
	EXPECT_EQ(r.name, "a.b:c");
	r = read_tag(U"");
	EXPECT_EQ(r.error, ERR_FILE_EOF);

	struct Case {
		const char32_t *text;
		Error error;
		const char *message;
	};
	const Case cases[] = {
		{ U"[a b c=1]", ERR_PARSE_ERROR, "Expected '=' after identifier" },
		{ U"[a x=1, y=2]", ERR_PARSE_ERROR, "Expected identifier" },
		{ U"[a x=]", ERR_PARSE_ERROR, "Expected value, got '']''" },
		{ U"x", ERR_PARSE_ERROR, "Expected '['" },
		{ U"[1]", ERR_PARSE_ERROR, "Expected identifier (tag name)" },
		{ U"[a x=1", ERR_FILE_CORRUPT, "Unexpected EOF while parsing tag 'a'" },
	};
	for (const Case &c : cases) {
		r = read_tag(c.text);
		EXPECT_EQ(r.error, c.error) << r.message;
		EXPECT_EQ(r.message, c.message);
	}
}

TEST_F(VariantParserTagTest, SimpleTags) {
	TagResult r = read_tag(U"[ some name ]", true);
	ASSERT_EQ(r.error, OK);
	EXPECT_EQ(r.name, "some name");
	r = read_tag(U"[a\\]b]", true);
	ASSERT_EQ(r.error, OK);
	EXPECT_EQ(r.name, "a\\]b");
	r = read_tag(U"[\u00e9]", true);
	EXPECT_EQ(r.tag.name, String(U"\u00e9"));
	r = read_tag(U"[abc", true);
	EXPECT_EQ(r.error, ERR_PARSE_ERROR);
	EXPECT_EQ(r.message, "Unexpected EOF while parsing simple tag");
}

TEST_F(VariantParserTagTest, TagsAndAssignmentsInSequence) {
	VariantParser::StreamString stream;
	stream.s = "; comment\n\n[section]\nkey = 5\n\"quoted key\" = \"v\"\na b = 1\na[0] = Vector2(1, 2)\n[next x=1]\n";
	int line = 0;
	String message;
	VariantParser::Tag tag;
	String assign;
	Variant value;
	struct Step {
		const char *tag;
		const char *assign;
		Variant value;
	};
	const Step steps[] = {
		{ "section", "", Variant() },
		{ "", "key", 5 },
		{ "", "quoted key", "v" },
		{ "", "ab", 1 },
		{ "", "a[0]", Vector2(1, 2) },
		{ "next", "", Variant() },
	};
	for (const Step &s : steps) {
		tag = VariantParser::Tag();
		value = Variant();
		ASSERT_EQ(VariantParser::parse_tag_assign_eof(&stream, line, message, tag, assign, value), OK) << utf8_text(message);
		EXPECT_EQ(utf8_text(assign), s.assign);
		if (*s.tag) {
			EXPECT_EQ(utf8_text(tag.name), s.tag);
		} else {
			EXPECT_EQ(value, s.value) << s.assign;
		}
	}
	EXPECT_EQ(VariantParser::parse_tag_assign_eof(&stream, line, message, tag, assign, value), ERR_FILE_EOF);
	EXPECT_EQ(line, 8);

	VariantParser::StreamString empty;
	EXPECT_EQ(VariantParser::parse_tag_assign_eof(&empty, line, message, tag, assign, value), ERR_FILE_EOF);
	VariantParser::StreamString dangling;
	dangling.s = "key =";
	EXPECT_EQ(VariantParser::parse_tag_assign_eof(&dangling, line, message, tag, assign, value), ERR_PARSE_ERROR);
	EXPECT_EQ(utf8_text(message), "Expected value, got 'EOF'");
	EXPECT_EQ(utf8_text(assign), "key");
	VariantParser::StreamString bad_key;
	bad_key.s = "\"abc";
	EXPECT_EQ(VariantParser::parse_tag_assign_eof(&bad_key, line, message, tag, assign, value), ERR_PARSE_ERROR);
	EXPECT_EQ(utf8_text(message), "Unterminated string");
}
