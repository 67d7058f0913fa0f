// ConfigFile: section and key order, erasing, the text form and parsing.

#include "core/io/config_file.h"
#include "support/capture_logger.h"
#include "support/report_text.h"
#include "tests/core/string/string_ops_test_util.h"
#include "support/string_text.h"

#include <gtest/gtest.h>

using string_ops_test::S;

class ConfigFileTest : public CaptureTest {
protected:
	Ref<ConfigFile> config;
	void SetUp() override {
		CaptureTest::SetUp();
		config.instantiate();
	}
	void TearDown() override {
		config.unref();
		CaptureTest::TearDown();
	}
	std::vector<std::string> sections() {
		List<String> list;
		config->get_sections(&list);
		std::vector<std::string> out;
		for (const String &name : list) {
			out.push_back(utf8_text(name));
		}
		return out;
	}
};

TEST_F(ConfigFileTest, OrderAndTextForm) {
	config->set_value("graphics", "width", 640);
	config->set_value("", "version", 2);
	config->set_value("odd]name", "key with space", "a\"b");
	config->set_value("graphics", "height", 480);
	config->set_value("graphics", "width", 800); // Keeps its place.
	EXPECT_EQ(sections(), (std::vector<std::string>{ "", "graphics", "odd]name" }));
	EXPECT_EQ(utf8_text(config->encode_to_text()), "version=2\n"
											"\n"
											"[graphics]\n"
											"\n"
											"width=800\n"
											"height=480\n"
											"\n"
											"[odd\\]name]\n"
											"\n"
											"\"key with space\"=\"a\\\"b\"\n");

	Ref<ConfigFile> copy;
	copy.instantiate();
	EXPECT_EQ(copy->parse(config->encode_to_text()), OK);
	EXPECT_EQ(utf8_text(copy->encode_to_text()), utf8_text(config->encode_to_text()));
	EXPECT_EQ(utf8_text(String(copy->get_value("odd]name", "key with space"))), "a\"b");
}

TEST_F(ConfigFileTest, ErasingAndMissingEntries) {
	config->set_value("s", "k", 1);
	config->set_value("missing", "k", Variant());
	config->set_value("s", "k", Variant());
	EXPECT_FALSE(config->has_section("s"));
	EXPECT_EQ(take_err(), "");

	EXPECT_EQ(int(config->get_value("s", "k", 5)), 5);
	EXPECT_EQ(take_err(), "");
	EXPECT_EQ(config->get_value("s", "k"), Variant());
	EXPECT_EQ(single_report(take_err(), "get_value", "core/io/config_file.cpp"), "ERROR: Couldn't find the given section \"s\" and key \"k\", and no default was given.");

	List<String> keys;
	config->get_section_keys("s", &keys);
	config->erase_section("s");
	config->set_value("t", "a", 1);
	config->erase_section_key("u", "a");
	config->erase_section_key("t", "b");
	EXPECT_EQ(report_heads(take_err()), (std::vector<std::string>{
							 "ERROR: Cannot get keys from nonexistent section \"s\".",
							 "ERROR: Cannot erase nonexistent section \"s\".",
							 "ERROR: Cannot erase key \"a\" from nonexistent section \"u\".",
							 "ERROR: Cannot erase nonexistent key \"b\" from section \"t\".",
					 }));
	config->clear();
	EXPECT_EQ(utf8_text(config->encode_to_text()), "");
}

TEST_F(ConfigFileTest, ParsingMergesAndReportsErrors) {
	config->set_value("keep", "a", 1);
	config->set_value("s", "gone", 1);
	EXPECT_EQ(config->parse(S("; comment\n[empty]\n[s]\ngone=null\nnew=\"x\"\n")), OK);
	EXPECT_FALSE(config->has_section("empty"));
	EXPECT_TRUE(config->has_section_key("keep", "a"));
	EXPECT_FALSE(config->has_section_key("s", "gone"));
	EXPECT_EQ(utf8_text(String(config->get_value("s", "new"))), "x");

	EXPECT_EQ(config->parse(S("[t]\nok=1\n\nbad=\n")), ERR_PARSE_ERROR);
	const std::string head = single_report(take_err(), "_parse", "core/io/config_file.cpp");
	EXPECT_EQ(head.rfind("ERROR: ConfigFile parse error at <string>:4: ", 0), 0u) << head;
	EXPECT_EQ(int(config->get_value("t", "ok")), 1);
}
