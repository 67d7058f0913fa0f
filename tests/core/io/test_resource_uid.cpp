// ResourceUID: the text form of ids, creation, the table and its messages.

#include "core/crypto/crypto_core.h"
#include "core/io/resource_uid.h"
#include "support/capture_logger.h"
#include "support/report_text.h"
#include "tests/core/string/string_ops_test_util.h"
#include "support/string_text.h"

#include <gtest/gtest.h>

class ResourceUIDTest : public CaptureTest {
protected:
	ResourceUID *uids = nullptr;
	void SetUp() override {
		CaptureTest::SetUp();
		// A fresh registry for each test; the next user makes another.
		memdelete(ResourceUID::get_singleton());
		uids = memnew(ResourceUID);
	}
	void TearDown() override {
		memdelete(uids);
		CaptureTest::TearDown();
	}
};

TEST_F(ResourceUIDTest, TextForms) {
	const struct {
		int64_t id;
		const char *text;
	} cases[] = {
		{ 0, "uid://a" },
		{ 33, "uid://8" },
		{ 34, "uid://ba" },
		{ -1, "uid://<invalid>" },
		{ -5, "uid://<invalid>" },
	};
	for (const auto &c : cases) {
		EXPECT_EQ(utf8_text(uids->id_to_text(c.id)), c.text);
		if (c.id >= 0) {
			EXPECT_EQ(uids->text_to_id(c.text), c.id);
		}
	}
	const int64_t largest = INT64_MAX;
	const String text = uids->id_to_text(largest);
	EXPECT_EQ(text.length(), 6 + 13);
	EXPECT_EQ(uids->text_to_id(text), largest);

	EXPECT_EQ(uids->text_to_id("uid://"), 0);
	EXPECT_EQ(uids->text_to_id("uid://<invalid>"), -1);
	EXPECT_EQ(uids->text_to_id("res://a.tres"), -1);
	EXPECT_EQ(uids->text_to_id("uid://aB"), -1);
	EXPECT_EQ(uids->text_to_id("uid://z"), 25);
	EXPECT_EQ(uids->text_to_id("uid://9"), 34);
	EXPECT_GE(uids->text_to_id("uid://88888888888888888888"), 0);
}

TEST_F(ResourceUIDTest, TableAndMessages) {
	// Unknown ids are silent until the table was filled.
	EXPECT_EQ(utf8_text(uids->get_id_path(77)), "");
	EXPECT_EQ(take_err(), "");
	EXPECT_EQ(utf8_text(uids->get_id_path(ResourceUID::INVALID_ID)), "");
	EXPECT_EQ(single_report(take_err(), "get_id_path", "core/io/resource_uid.cpp"), "ERROR: Invalid UID.");

	uids->set_reverse_enabled(true);
	uids->add_id(34, "res://a.tres");
	uids->add_id(34, "res://b.tres");
	EXPECT_EQ(single_report(take_err(), "add_id", "core/io/resource_uid.cpp"), "ERROR: Condition \"unique_ids.has(p_id)\" is true.");
	EXPECT_EQ(utf8_text(uids->get_id_path(34)), "res://a.tres");
	EXPECT_EQ(utf8_text(ResourceUID::path_to_uid("res://a.tres")), "uid://ba");
	EXPECT_EQ(utf8_text(ResourceUID::uid_to_path("uid://ba")), "res://a.tres");
	EXPECT_EQ(utf8_text(ResourceUID::ensure_path("res://other.tres")), "res://other.tres");

	EXPECT_EQ(utf8_text(uids->get_id_path(77)), "");
	EXPECT_EQ(single_report(take_err(), "get_id_path", "core/io/resource_uid.cpp"), "ERROR: Unrecognized UID: \"uid://cj\".");

	uids->set_id(78, "res://x.tres");
	uids->remove_id(78);
	EXPECT_EQ(take_err().find("Condition \"!unique_ids.has(p_id)\" is true."), 7u);
	uids->remove_id(34);
	EXPECT_FALSE(uids->has_id(34));
	EXPECT_EQ(utf8_text(ResourceUID::path_to_uid("res://a.tres")), "res://a.tres");

}

TEST_F(ResourceUIDTest, CreatedIdsAreNeverNegativeNorTaken) {
	const bool was_initialized = CryptoCore::is_initialized();
	if (!was_initialized) {
		// Without the seeded generator the test OS has no entropy to give.
		EXPECT_EQ(uids->create_id(), ResourceUID::INVALID_ID);
		EXPECT_EQ(single_report(take_err(), "create_id", "core/io/resource_uid.cpp"), "ERROR: Condition \"err != OK\" is true. Returning: INVALID_ID");
		CryptoCore::initialize();
	}
	for (int i = 0; i < 200; i++) {
		const ResourceUID::ID id = uids->create_id();
		EXPECT_GE(id, 0);
		EXPECT_FALSE(uids->has_id(id));
		uids->add_id(id, "res://x.tres");
	}
	if (!was_initialized) {
		CryptoCore::deinitialize();
	}
	EXPECT_EQ(take_err(), "");

	ResourceUID *second = memnew(ResourceUID);
	EXPECT_EQ(single_report(take_err(), "ResourceUID", "core/io/resource_uid.cpp"), "ERROR: Condition \"singleton != nullptr\" is true.");
	EXPECT_EQ(ResourceUID::get_singleton(), uids);
	memdelete(second);
	EXPECT_EQ(ResourceUID::get_singleton(), uids);
}
