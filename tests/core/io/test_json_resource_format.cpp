// JSON files as resources: loading with the parse error reported, the type
// queries, and saving the kept text or the value written with tabs.

#include "core/io/json.h"
#include "core/io/json_resource_format.h"
#include "memory_file_system.h"
#include "support/capture_logger.h"
#include "support/report_text.h"
#include "support/string_text.h"

#include <gtest/gtest.h>

namespace {

std::vector<uint8_t> bytes_of(const std::string &p_text) {
	return std::vector<uint8_t>(p_text.begin(), p_text.end());
}

class JSONResourceFormatTest : public CaptureTest {
protected:
	MemoryFileSystem *files = nullptr;
	Ref<ResourceFormatLoaderJSON> loader;
	Ref<ResourceFormatSaverJSON> saver;

	void SetUp() override {
		CaptureTest::SetUp();
		files = new MemoryFileSystem;
		loader.instantiate();
		saver.instantiate();
	}
	void TearDown() override {
		saver.unref();
		loader.unref();
		delete files;
		CaptureTest::TearDown();
	}
};

TEST_F(JSONResourceFormatTest, LoadsDocumentsAndReportsParseErrors) {
	MemoryFileSystem::put("/data.json", bytes_of("\xEF\xBB\xBF{\"b\": [1, 2], \"a\": null}"));
	Error err = FAILED;
	const Ref<JSON> json = loader->load("/data.json", "", &err);
	ASSERT_TRUE(json.is_valid());
	EXPECT_EQ(err, OK);
	EXPECT_EQ(utf8_text(json->get_data().stringify()), "{ \"b\": [1.0, 2.0], \"a\": <null> }");
	EXPECT_EQ(utf8_text(json->get_parsed_text()), "");

	MemoryFileSystem::put("/bad.json", bytes_of("[1,\n2 3]"));
	EXPECT_TRUE(loader->load("/bad.json", "", &err).is_null());
	EXPECT_EQ(err, ERR_PARSE_ERROR);
	EXPECT_EQ(single_report(take_err(), "load", "core/io/json_resource_format.cpp"), "ERROR: Error parsing JSON file at '/bad.json', on line 1: Expected ','");

	EXPECT_TRUE(loader->load("/missing.json", "", &err).is_null());
	EXPECT_EQ(err, ERR_FILE_NOT_FOUND);
	EXPECT_EQ(take_err(), "");

	EXPECT_EQ(utf8_text(loader->get_resource_type("res://a/data.JSON")), "JSON");
	EXPECT_EQ(utf8_text(loader->get_resource_type("res://a/data.txt")), "");
	EXPECT_TRUE(loader->handles_type("JSON"));
	EXPECT_FALSE(loader->handles_type("Resource"));
	EXPECT_EQ(loader->get_resource_uid("/data.json"), ResourceUID::INVALID_ID);
	EXPECT_TRUE(loader->reports_own_uids());
}

TEST_F(JSONResourceFormatTest, SavesTheKeptTextOrTheValueWithTabs) {
	Ref<JSON> json;
	json.instantiate();
	Dictionary value;
	value["b"] = 0.1;
	value["a"] = Array({ 1 });
	json->set_data(value);
	EXPECT_TRUE(saver->recognize(json));
	EXPECT_EQ(saver->save(json, "/out.json"), OK);
	EXPECT_EQ(MemoryFileSystem::get("/out.json"), bytes_of("{\n\t\"b\": 0.1,\n\t\"a\": [\n\t\t1\n\t]\n}"));

	EXPECT_EQ(json->parse(" [1,  2] ", true), OK);
	EXPECT_EQ(saver->save(json, "/out.json"), OK);
	EXPECT_EQ(MemoryFileSystem::get("/out.json"), bytes_of(" [1,  2] "));

	Ref<Resource> other;
	other.instantiate();
	EXPECT_FALSE(saver->recognize(other));
	EXPECT_EQ(saver->save(other, "/out.json"), ERR_INVALID_PARAMETER);
	EXPECT_EQ(report_lines(take_err())[0], "ERROR: Condition \"json.is_null()\" is true. Returning: ERR_INVALID_PARAMETER");
	List<String> extensions;
	saver->get_recognized_extensions(json, &extensions);
	saver->get_recognized_extensions(other, &extensions);
	EXPECT_EQ(extensions.size(), 1);
}

} // namespace
