// Optimized translations: the table hash, lookups in hand-built tables, and
// crafted tables whose offsets point outside their arrays.

#include "core/object/class_db.h"
#include "core/string/optimized_translation.h"
#include "support/capture_logger.h"
#include "support/report_text.h"
#include "tests/core/string/string_ops_test_util.h"
#include "support/string_text.h"

#include <gtest/gtest.h>

namespace optimized_translation_test {

struct Entry {
	const char *source;
	const char *text;
};

// The three arrays of a table with p_slots slots and one bucket per used
// slot, every text stored raw, with the given bucket seed.
struct Table {
	Vector<int32_t> hash_table;
	Vector<int32_t> bucket_table;
	Vector<uint8_t> strings;

	Table(int p_slots, std::initializer_list<Entry> p_entries, uint32_t p_seed = 0) {
		std::vector<std::vector<Entry>> slots(p_slots);
		for (const Entry &entry : p_entries) {
			slots[OptimizedTranslation::hash(0, entry.source, strlen(entry.source)) % p_slots].push_back(entry);
		}
		for (const std::vector<Entry> &slot : slots) {
			if (slot.empty()) {
				hash_table.push_back(-1);
				continue;
			}
			hash_table.push_back(bucket_table.size());
			bucket_table.push_back(int32_t(slot.size()));
			bucket_table.push_back(int32_t(p_seed));
			for (const Entry &entry : slot) {
				bucket_table.push_back(int32_t(OptimizedTranslation::hash(p_seed, entry.source, strlen(entry.source))));
				bucket_table.push_back(strings.size());
				bucket_table.push_back(int32_t(strlen(entry.text)));
				bucket_table.push_back(int32_t(strlen(entry.text)));
				for (const char *c = entry.text; *c; c++) {
					strings.push_back(uint8_t(*c));
				}
			}
		}
	}

	void apply(Object *p_target) const {
		p_target->set("hash_table", hash_table);
		p_target->set("bucket_table", bucket_table);
		p_target->set("strings", strings);
	}
};

} // namespace optimized_translation_test

using optimized_translation_test::Table;

class OptimizedTranslationTest : public CaptureTest {
protected:
	Ref<OptimizedTranslation> tr;

	void SetUp() override {
		CaptureTest::SetUp();
		tr.instantiate();
	}
	void TearDown() override {
		tr.unref();
		CaptureTest::TearDown();
	}
};

TEST_F(OptimizedTranslationTest, TableHash) {
	EXPECT_EQ(OptimizedTranslation::hash(0, "abc", 3), 0x4B3C77EDu);
	EXPECT_EQ(0x4B3C77EDu % 7, 5u);
	EXPECT_EQ(OptimizedTranslation::hash(0, "", 0), 0x01000193u);
	EXPECT_EQ(OptimizedTranslation::hash(0x01000193, "abc", 3), 0x4B3C77EDu);
}

TEST_F(OptimizedTranslationTest, EmptyObjectTranslatesNothing) {
	EXPECT_EQ(tr->get_message("abc"), StringName());
	EXPECT_EQ(tr->get_plural_message("abc", "abcs", 2), StringName());
	EXPECT_EQ(tr->get_translated_message_list().size(), 0);
	EXPECT_EQ(take_err(), "");
}

TEST_F(OptimizedTranslationTest, LookupsIgnoreContextAndCount) {
	const uint32_t seeds[] = { 0, 0x01000193, 12345 };
	for (uint32_t seed : seeds) {
		Table(7, { { "abc", "ABC" }, { "Hello", "Hallo" }, { "Wörter", "Words ✓" }, { "", "empty" } }, seed).apply(tr.ptr());
		EXPECT_EQ(utf8_text(tr->get_message("abc")), "ABC") << seed;
		EXPECT_EQ(utf8_text(tr->get_message("abc", "any context")), "ABC");
		EXPECT_EQ(utf8_text(tr->get_plural_message("abc", "abcs", 5)), "ABC");
		EXPECT_EQ(utf8_text(tr->get_message("Hello")), "Hallo");
		EXPECT_EQ(utf8_text(tr->get_message(StringName(string_ops_test::S("Wörter")))), "Words ✓");
		EXPECT_EQ(tr->get_message("missing"), StringName());
		EXPECT_EQ(tr->get_translated_message_list().size(), 4);
	}
	// One slot, one element.
	Table(1, { { "abc", "x" } }).apply(tr.ptr());
	EXPECT_EQ(utf8_text(tr->get_message("abc")), "x");
	EXPECT_EQ(utf8_texts(tr->get_translated_message_list()), (std::vector<std::string>{ "x" }));
	EXPECT_EQ(take_err(), "");

	// The properties give back what was set; "load_from" changes nothing.
	const Vector<int32_t> hash_table = tr->get("hash_table");
	EXPECT_EQ(hash_table.size(), 1);
	Ref<Translation> other;
	other.instantiate();
	bool valid = false;
	tr->set("load_from", other, &valid);
	EXPECT_TRUE(valid);
	EXPECT_FALSE(tr->generate(other));
	EXPECT_EQ(utf8_text(tr->get_message("abc")), "x");
}

TEST_F(OptimizedTranslationTest, KeyListsWarnOnce) {
	for (int i = 0; i < 2; i++) {
		EXPECT_EQ(tr->get_message_count(), 0);
		List<StringName> messages;
		tr->get_message_list(&messages);
		EXPECT_EQ(messages.size(), 0);
		EXPECT_EQ(tr->_get_message_list().size(), 0);
		const std::vector<std::string> lines = report_lines(take_err());
		if (i == 0) {
			ASSERT_EQ(lines.size(), 6u);
			EXPECT_EQ(lines[0], "WARNING: OptimizedTranslation does not store the message texts to be translated.");
			EXPECT_EQ(lines[1].rfind("   at: get_message_count (", 0), 0u);
			EXPECT_EQ(lines[3].rfind("   at: get_message_list (", 0), 0u);
			EXPECT_EQ(lines[5].rfind("   at: _get_message_list (", 0), 0u);
		} else {
			EXPECT_TRUE(lines.empty());
		}
	}
}

TEST_F(OptimizedTranslationTest, CompressedTextIsRefused) {
	Table table(1, { { "abc", "xyz" } });
	table.bucket_table.write[5] = 10; // Decompressed size differs: compressed.
	table.apply(tr.ptr());
	EXPECT_EQ(tr->get_message("abc"), StringName());
	EXPECT_EQ(single_report(take_err(), "_decode_element", "core/string/optimized_translation.cpp"),
			"ERROR: Cannot read a compressed translation text: smaz decompression is not available in this build.");
}

TEST_F(OptimizedTranslationTest, CraftedTablesStayInBounds) {
	// One slot whose bucket is at word 0: [size, seed, hash, offset, comp, uncomp].
	const struct {
		const char *what;
		int word; // -1: the hash table slot.
		int32_t value;
		const char *report;
	} cases[] = {
		{ "bucket past the end", -1, 6, "ERROR: Invalid translation table: bucket offset 6 is outside the bucket table (6 words)." },
		{ "bucket header cut off", -1, 5, "ERROR: Invalid translation table: bucket offset 5 is outside the bucket table (6 words)." },
		{ "negative bucket", -1, -7, "ERROR: Invalid translation table: bucket offset -7 is outside the bucket table (6 words)." },
		{ "too many elements", 0, 2, "ERROR: Invalid translation table: the bucket at offset 0 holds 2 elements, more than the bucket table has room for." },
		{ "huge element count", 0, 0x7FFFFFFF, "ERROR: Invalid translation table: the bucket at offset 0 holds 2147483647 elements, more than the bucket table has room for." },
		{ "text past the end", 3, 1, "ERROR: Invalid translation table: text of 3 bytes at offset 1 is outside the string table (3 bytes)." },
		{ "text offset wraps", 3, -1, "ERROR: Invalid translation table: text of 3 bytes at offset 4294967295 is outside the string table (3 bytes)." },
		{ "text size too big", 4, 0x7FFFFFFF, "ERROR: Invalid translation table: text of 2147483647 bytes at offset 0 is outside the string table (3 bytes)." },
	};
	for (const auto &c : cases) {
		Table table(1, { { "abc", "xyz" } });
		if (c.word < 0) {
			table.hash_table.write[0] = c.value;
		} else {
			table.bucket_table.write[c.word] = c.value;
			if (c.word == 4) {
				table.bucket_table.write[5] = c.value; // Keep it raw.
			}
		}
		table.apply(tr.ptr());
		EXPECT_EQ(tr->get_message("abc"), StringName()) << c.what;
		const std::vector<std::string> lines = report_lines(take_err());
		ASSERT_FALSE(lines.empty()) << c.what;
		EXPECT_EQ(lines[0], c.report) << c.what;
		EXPECT_EQ(tr->get_translated_message_list().size(), 0) << c.what;
		take_err();
	}
	// A bucket with no elements is simply empty.
	Table table(1, { { "abc", "xyz" } });
	table.bucket_table.write[0] = 0;
	table.apply(tr.ptr());
	EXPECT_EQ(tr->get_message("abc"), StringName());
	EXPECT_EQ(take_err(), "");
}

TEST_F(OptimizedTranslationTest, PropertiesFollowTheClassCategory) {
	List<PropertyInfo> properties;
	tr->get_property_list(&properties);
	std::vector<std::string> names;
	bool seen = false;
	for (const PropertyInfo &property : properties) {
		if (property.usage == PROPERTY_USAGE_CATEGORY) {
			seen = utf8_text(property.name) == "OptimizedTranslation";
			continue;
		}
		if (seen) {
			names.push_back(utf8_text(property.name) + ":" + std::to_string(property.usage));
		}
	}
	// The object-level "script" entry follows the last class.
	EXPECT_EQ(names, (std::vector<std::string>{ "hash_table:2", "bucket_table:2", "strings:2", "load_from:4", "script:1048590" }));
	EXPECT_TRUE(ClassDB::has_method("OptimizedTranslation", "generate", true));
}
