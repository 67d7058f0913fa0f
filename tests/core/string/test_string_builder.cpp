#include "support/capture_logger.h"
#include "support/string_text.h"

#include "core/string/string_builder.h"

// Reads the builder's private piece list.
struct StringBuilderInspector {
	static std::vector<int32_t> piece_kinds(const StringBuilder &p_builder) {
		return std::vector<int32_t>(p_builder.piece_kinds.begin(), p_builder.piece_kinds.end());
	}
};

namespace {

using StringBuilderTest = CaptureTest;

TEST_F(StringBuilderTest, EmptyBuilderGivesTheEmptyString) {
	StringBuilder builder;
	EXPECT_TRUE(builder.as_string().is_empty());
	EXPECT_EQ(builder.as_string().size(), 0);

	builder.append_string(String()).append_string(String(""));
	EXPECT_EQ(builder.as_string().size(), 0);
	EXPECT_TRUE(StringBuilderInspector::piece_kinds(builder).empty());
}

TEST_F(StringBuilderTest, JoinsStringAndCStringPiecesInOrder) {
	StringBuilder builder;
	builder.append_string("ab").append_c_string("cd").append_string(String()).append_string("e");
	const String joined = builder.as_string();
	EXPECT_EQ(utf8_text(joined), "abcde");
	EXPECT_EQ(joined.length(), 5);
	EXPECT_EQ(joined.size(), 6);
	EXPECT_EQ(StringBuilderInspector::piece_kinds(builder), (std::vector<int32_t>{ -1, 2, -1 }));

	// An empty C string is a piece of length 0 and changes nothing.
	builder.append_c_string("");
	EXPECT_EQ(StringBuilderInspector::piece_kinds(builder), (std::vector<int32_t>{ -1, 2, -1, 0 }));
	EXPECT_EQ(utf8_text(builder.as_string()), "abcde");

	// Joining does not consume the pieces.
	EXPECT_EQ(utf8_text(builder.as_string()), "abcde");
}

TEST_F(StringBuilderTest, CStringBytesAreLatin1AndStringsKeepTheirCodePoints) {
	StringBuilder builder;
	builder.append_c_string("caf\xe9 ");
	builder.append_string(String::from_utf8("\xf0\x9f\x98\x80"));
	const String joined = builder.as_string();
	ASSERT_EQ(joined.length(), 6);
	EXPECT_EQ(joined[3], U'\u00e9');
	EXPECT_EQ(joined[5], U'\U0001F600');
	EXPECT_EQ(joined[6], 0u);
}

TEST_F(StringBuilderTest, NullCStringIsRefused) {
	StringBuilder builder;
	builder.append_c_string(nullptr);
	EXPECT_EQ(take_err().rfind("ERROR: Parameter \"p_cstring\" is null.\n", 0), 0u);
	EXPECT_TRUE(builder.as_string().is_empty());
}

} // namespace
