#include "support/capture_logger.h"
#include "support/report_text.h"
#include "support/string_text.h"

#include "core/templates/hashfuncs.h"
#include "core/variant/array.h"
#include "core/variant/container_type_validate.h"
#include "core/variant/dictionary.h"
#include "core/variant/variant.h"

namespace {

using DictionaryTest = CaptureTest;

const char *const DICTIONARY_FILE = "core/variant/dictionary.cpp";

std::string text_of(const Dictionary &p_dictionary) {
	return utf8_text(Variant(p_dictionary).stringify());
}

TEST(DictionaryBasics, SharingOrderAndStringLikeKeys) {
	Dictionary d;
	Dictionary same = d;
	d["b"] = 1;
	d[StringName("a")] = 2;
	d[3] = "three";
	EXPECT_EQ(same.size(), 3);
	// A StringName key and a String key of one text are one key.
	EXPECT_TRUE(d.has(String("a")));
	d["a"] = 5;
	EXPECT_EQ(d.size(), 3);
	EXPECT_EQ(text_of(d), "{ \"b\": 1, &\"a\": 5, 3: \"three\" }");
	EXPECT_EQ((int64_t)d.get("missing", 7), 7);
	EXPECT_EQ(d.get_valid("missing").get_type(), Variant::NIL);
	EXPECT_EQ(utf8_text(d.find_key(5).stringify()), "a");
	EXPECT_TRUE(d.erase("b"));
	EXPECT_FALSE(d.erase("b"));
	EXPECT_EQ(text_of(d), "{ &\"a\": 5, 3: \"three\" }");
	EXPECT_TRUE(d.has_all(Array()));
	EXPECT_TRUE(d.has_all(Array({ "a", 3 })));
	EXPECT_FALSE(d.has_all(Array({ "a", 4 })));
	EXPECT_EQ(Variant(d.keys()).stringify(), Variant(Array({ StringName("a"), 3 })).stringify());

	int count = 0;
	for (const Variant *key = d.next(); key; key = d.next(key)) {
		count++;
	}
	EXPECT_EQ(count, 2);
}

TEST(DictionaryBasics, EqualityIgnoresOrderButTheHashFollowsIt) {
	Dictionary a;
	a[1] = "x";
	a[2] = "y";
	Dictionary b;
	b[2] = "y";
	b[1] = "x";
	EXPECT_TRUE(a == b);
	// The hash mixes key, value, key, value... in insertion order from the
	// Dictionary's start value, then finishes.
	uint32_t expected = 393116525;
	for (const Variant &v : { Variant(1), Variant("x"), Variant(2), Variant("y") }) {
		expected = hash_murmur3_one_32(v.recursive_hash(1), expected);
	}
	expected = hash_fmix32(expected);
	EXPECT_EQ(a.hash(), expected);
	EXPECT_EQ(Variant(a).hash(), expected);
	EXPECT_NE(a.hash(), b.hash());
	EXPECT_EQ(Dictionary().hash(), hash_fmix32(393116525));
	Dictionary same_order;
	same_order[1] = "x";
	same_order[2] = "y";
	EXPECT_EQ(a.hash(), same_order.hash());
	b[1] = "z";
	EXPECT_FALSE(a == b);
	Dictionary swapped;
	swapped[1] = "y";
	swapped[2] = "x";
	EXPECT_NE(a.hash(), swapped.hash());
}

TEST(DictionaryBasics, MergeSortAndDuplicate) {
	Dictionary d;
	d["b"] = 1;
	d["a"] = 2;
	d["c"] = 3;
	d.sort();
	EXPECT_EQ(text_of(d), "{ \"a\": 2, \"b\": 1, \"c\": 3 }");
	Dictionary other;
	other["a"] = 20;
	other["z"] = 26;
	Dictionary kept = d.duplicate();
	kept.merge(other, false);
	EXPECT_EQ(text_of(kept), "{ \"a\": 2, \"b\": 1, \"c\": 3, \"z\": 26 }");
	Dictionary replaced = d.merged(other, true);
	EXPECT_EQ(text_of(replaced), "{ \"a\": 20, \"b\": 1, \"c\": 3, \"z\": 26 }");
	EXPECT_EQ(d.size(), 3);

	Array inner({ 1 });
	Dictionary outer;
	outer["k"] = inner;
	const Dictionary deep = outer.duplicate(true);
	inner.push_back(2);
	EXPECT_EQ(text_of(deep), "{ \"k\": [1] }");
	EXPECT_EQ(text_of(outer), "{ \"k\": [1, 2] }");
}

TEST_F(DictionaryTest, ReadOnly) {
	Dictionary d;
	d["a"] = 1;
	d.make_read_only();
	EXPECT_FALSE(d.set("b", 2));
	EXPECT_EQ(single_report(take_err(), "set", DICTIONARY_FILE), "ERROR: Dictionary is in read-only state.");
	d["a"] = 5; // Writes into a copy.
	EXPECT_EQ((int64_t)d["a"], 1);
	EXPECT_EQ(d["missing"].get_type(), Variant::NIL);
	EXPECT_EQ(d.size(), 1);
	// get_or_add refuses to add, and says so.
	EXPECT_EQ((int64_t)d.get_or_add("new", 3), 3);
	EXPECT_EQ(single_report(take_err(), "get_or_add", DICTIONARY_FILE), "ERROR: Dictionary is in read-only state.");
	EXPECT_FALSE(d.has("new"));
	// Present keys are still read.
	EXPECT_EQ((int64_t)d.get_or_add("a", 3), 1);
	d.clear();
	EXPECT_EQ(single_report(take_err(), "clear", DICTIONARY_FILE), "ERROR: Dictionary is in read-only state.");
	EXPECT_FALSE(d.erase("a"));
	EXPECT_EQ(single_report(take_err(), "erase", DICTIONARY_FILE), "ERROR: Dictionary is in read-only state.");
	EXPECT_EQ(d.size(), 1);
}

TEST_F(DictionaryTest, GetOrAddOnWritable) {
	Dictionary d;
	EXPECT_EQ((int64_t)d.get_or_add("k", 4), 4);
	EXPECT_EQ((int64_t)d["k"], 4);
	EXPECT_EQ((int64_t)d.get_or_add("k", 9), 4);
	EXPECT_EQ(take_err(), "");
}

TEST_F(DictionaryTest, TypedKeysAndValues) {
	Dictionary d;
	d.set_typed(Variant::STRING, StringName(), Variant(), Variant::INT, StringName(), Variant());
	EXPECT_TRUE(d.is_typed_key());
	EXPECT_EQ(d["missing"].get_type(), Variant::INT);
	EXPECT_EQ(d.size(), 1);
	const Variant &fallback = d[5];
	EXPECT_EQ(fallback.get_type(), Variant::INT);
	EXPECT_EQ(report_lines(take_err())[0], "ERROR: Attempted to use `operator[]` a variable of type 'int' into a TypedDictionary.Key of incompatible type 'String'.");
	EXPECT_EQ(d.size(), 1);
	EXPECT_FALSE(d.set("k", "text"));
	const std::vector<std::string> lines = report_lines(take_err());
	ASSERT_EQ(lines.size(), 4u);
	EXPECT_EQ(lines[0], "ERROR: Attempted to set a variable of type 'String' into a TypedDictionary.Value of incompatible type 'int'.");
	EXPECT_EQ(lines[2], "ERROR: Parameter \"value\" is null.");
	// A StringName key converts to the String key type.
	EXPECT_TRUE(d.set(StringName("n"), 1.0 == 1.0));
	EXPECT_TRUE(d.has("n"));

	Dictionary again = d;
	again.set_typed(Variant::INT, StringName(), Variant(), Variant::INT, StringName(), Variant());
	EXPECT_EQ(report_lines(take_err())[0], "ERROR: Type can only be set when dictionary is empty.");
}

TEST_F(DictionaryTest, AssignMergesConvertedKeys) {
	Dictionary ints;
	ints.set_typed(Variant::INT, StringName(), Variant(), Variant::NIL, StringName(), Variant());
	Dictionary source;
	source[1] = "first";
	source[1.0] = "second";
	ints.assign(source);
	EXPECT_EQ(text_of(ints), "{ 1: \"second\" }");

	Dictionary refused;
	refused["x"] = 1;
	ints.assign(refused);
	EXPECT_EQ(single_report(take_err(), "assign", DICTIONARY_FILE), "ERROR: Unable to convert key from \"String\" to \"int\".");
	EXPECT_EQ(text_of(ints), "{ 1: \"second\" }");
}

} // namespace

namespace {

TEST(DictionaryTyped, ContainerTypeForms) {
	Dictionary source;
	source[1.5] = true;
	ContainerType key;
	key.builtin_type = Variant::INT;
	ContainerType value;
	value.builtin_type = Variant::FLOAT;
	const Dictionary typed(source, key, value);
	EXPECT_EQ(typed.get_typed_key_builtin(), (uint32_t)Variant::INT);
	EXPECT_EQ(utf8_text(Variant(typed).stringify()), "{ 1: 1.0 }");

	ContainerType strings;
	strings.builtin_type = Variant::STRING;
	const Array array(Array({ StringName("a") }), strings);
	EXPECT_EQ(array.get_typed_builtin(), (uint32_t)Variant::STRING);
	EXPECT_EQ(array[0].get_type(), Variant::STRING);
}

} // namespace

namespace {

TEST_F(DictionaryTest, MessagesOfRefusedKeysAndMisuse) {
	Dictionary d;
	d.set_typed(Variant::INT, StringName(), Variant(), Variant::NIL, StringName(), Variant());
	EXPECT_FALSE(d.has("x"));
	std::vector<std::string> lines = report_lines(take_err());
	ASSERT_EQ(lines.size(), 4u);
	EXPECT_EQ(lines[0], "ERROR: Attempted to use 'has' a variable of type 'String' into a TypedDictionary.Key of incompatible type 'int'.");
	EXPECT_EQ(lines[2], "ERROR: Parameter \"key\" is null.");
	EXPECT_EQ(lines[3].rfind("   at: has (core/variant/dictionary.cpp:", 0), 0u);

	const Dictionary &read = d;
	EXPECT_EQ(read[7].get_type(), Variant::NIL);
	EXPECT_EQ(single_report(take_err(), "operator[]", DICTIONARY_FILE), "ERROR: Bug: Dictionary::operator[] used when there was no value for the given key \"7\". Please report.");

	d.reserve(-1);
	EXPECT_EQ(single_report(take_err(), "reserve", DICTIONARY_FILE), "ERROR: New capacity must be non-negative.");

	Dictionary named;
	named.set_typed(Variant::INT, StringName("Node"), Variant(), Variant::NIL, StringName(), Variant());
	EXPECT_EQ(single_report(take_err(), "set_typed", DICTIONARY_FILE), "ERROR: Class names can only be set for type OBJECT.");
	EXPECT_FALSE(named.is_typed());
}

} // namespace
