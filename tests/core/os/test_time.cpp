#include "core/os/time.h"

#include "core/object/class_db.h"
#include "support/capture_logger.h"
#include "support/report_text.h"
#include "support/string_text.h"

#include <gtest/gtest.h>

class TimeTest : public CaptureTest {
protected:
	Time *time = nullptr;
	TestOS *test_os() { return static_cast<TestOS *>(os); }

	void SetUp() override {
		CaptureTest::SetUp();
		ClassDB::register_class<Object>();
		ClassDB::register_class<Time>();
		time = memnew(Time);
	}
	void TearDown() override {
		memdelete(time);
		CaptureTest::TearDown();
	}
	// The first line of the one error reported by a Time operation.
	std::string report(const char *p_function) { return single_report(take_err(), p_function, "core/os/time.cpp"); }
};

TEST_F(TimeTest, UnixTimeToCalendar) {
	struct Case {
		int64_t unix_time;
		const char *text;
		int64_t weekday;
	};
	const Case cases[] = {
		{ 0, "1970-01-01T00:00:00", 4 },
		{ -1, "1969-12-31T23:59:59", 3 },
		{ 86399, "1970-01-01T23:59:59", 4 },
		{ 951782400, "2000-02-29T00:00:00", 2 },
		{ -2208988800LL, "1900-01-01T00:00:00", 1 },
		{ -62167219200LL, "0000-01-01T00:00:00", 6 },
		{ -62135596800LL, "0001-01-01T00:00:00", 1 },
		{ 253402300799LL, "9999-12-31T23:59:59", 5 },
		{ -63549360000LL, "-044-03-15T00:00:00", 4 },
	};
	for (const Case &c : cases) {
		EXPECT_EQ(utf8_text(time->get_datetime_string_from_unix_time(c.unix_time)), c.text) << c.unix_time;
		EXPECT_EQ(int64_t(time->get_date_dict_from_unix_time(c.unix_time)[String("weekday")]), c.weekday) << c.unix_time;
	}
	EXPECT_EQ(utf8_text(time->get_datetime_string_from_unix_time(0, true)), "1970-01-01 00:00:00");
	EXPECT_EQ(utf8_text(time->get_date_string_from_unix_time(86399)), "1970-01-01");
	EXPECT_EQ(utf8_text(time->get_time_string_from_unix_time(86399)), "23:59:59");
	// Keys in their fixed order, as String keys.
	EXPECT_EQ(utf8_text(Variant(time->get_datetime_dict_from_unix_time(0)).stringify()),
			"{ \"year\": 1970, \"month\": 1, \"day\": 1, \"weekday\": 4, \"hour\": 0, \"minute\": 0, \"second\": 0 }");
}

TEST_F(TimeTest, IsoTextToUnixTime) {
	struct Case {
		const char *text;
		int64_t unix_time;
	};
	const Case cases[] = {
		{ "2000-02-29T12:00:00", 951825600 },
		{ "-0044-03-15", -63549360000LL },
		{ "-044-03-15T00:00:00", -63549360000LL },
		{ "2024-01-01 10:00:00", 1704103200 },
		{ "2024-01-01T10:00:00", 1704103200 },
		{ "2024-01-01t10:00:00", 1704067200 },
		{ "", 0 },
		{ "abc", 0 },
		{ "2024", 0 },
		{ "12:30:45", 45045 },
		{ "10:00:05.250", 36005 },
		{ "10:00:00+02:00", 36000 },
	};
	for (const Case &c : cases) {
		EXPECT_EQ(time->get_unix_time_from_datetime_string(c.text), c.unix_time) << c.text;
	}
	EXPECT_TRUE(take_err().empty());
	EXPECT_EQ(time->get_datetime_dict_from_unix_time(-63549360000LL)[String("year")], Variant(-44));
}

TEST_F(TimeTest, ParseFailuresAndUncheckedFields) {
	struct Case {
		const char *text;
		const char *message;
	};
	const Case cases[] = {
		{ "10:00", "Invalid ISO 8601 time string." },
		{ "2024-01", "Invalid ISO 8601 date string." },
		{ "2024-01-01T", "Invalid ISO 8601 time string." },
	};
	for (const Case &c : cases) {
		EXPECT_EQ(time->get_unix_time_from_datetime_string(c.text), -1);
		EXPECT_EQ(report("get_unix_time_from_datetime_string"), std::string("ERROR: ") + c.message);
		EXPECT_TRUE(time->get_datetime_dict_from_datetime_string(c.text, false).is_empty());
		EXPECT_EQ(report("get_datetime_dict_from_datetime_string"), std::string("ERROR: ") + c.message);
	}
	EXPECT_EQ(utf8_text(Variant(time->get_datetime_dict_from_datetime_string("2024-13-45T25:61:61", false)).stringify()),
			"{ \"year\": 2024, \"month\": 13, \"day\": 45, \"hour\": 25, \"minute\": 61, \"second\": 61 }");
	EXPECT_EQ(time->get_datetime_dict_from_datetime_string("2024-300-01", false)[String("month")], Variant(44));
	const Dictionary parsed = time->get_datetime_dict_from_datetime_string("-0044-03-15", true);
	EXPECT_EQ(parsed[String("year")], Variant(-44));
	EXPECT_EQ(parsed[String("weekday")], Variant(4));
	EXPECT_TRUE(take_err().empty());
}

TEST_F(TimeTest, ValidationReportsInOrder) {
	auto dict = [](std::initializer_list<std::pair<const char *, int64_t>> p_fields) {
		Dictionary d;
		for (const auto &field : p_fields) {
			d[String(field.first)] = field.second;
		}
		return d;
	};
	struct Case {
		Dictionary fields;
		const char *condition;
		const char *message;
	};
	const Case cases[] = {
		{ dict({ { "month", 13 } }), "month > 12", "Invalid month value of: 13. See the Time.Month enum for valid values." },
		{ dict({ { "month", -1 } }), "month < 0", "Invalid month value of: -1." },
		{ dict({ { "second", 60 } }), "second > 59", "Invalid second value of: 60 (leap seconds are not supported)." },
		{ dict({ { "month", 0 }, { "hour", 99 } }), "month == 0", "Invalid month value of: 0, months are 1-indexed and cannot be 0. See the Time.Month enum for valid values." },
		{ dict({ { "year", 1900 }, { "month", 2 }, { "day", 29 } }), "day > days_in_this_month", "Invalid day value of: 29 which is larger than the maximum for this month, 28." },
		{ dict({ { "day", 0 } }), "day == 0", "Invalid day value of: 0, days are 1-indexed and cannot be 0." },
	};
	for (const Case &c : cases) {
		EXPECT_EQ(time->get_unix_time_from_datetime_dict(c.fields), 0);
		EXPECT_EQ(report("get_unix_time_from_datetime_dict"), std::string("ERROR: ") + c.message);
		EXPECT_EQ(utf8_text(time->get_datetime_string_from_datetime_dict(c.fields, false)), "");
		EXPECT_EQ(report("get_datetime_string_from_datetime_dict"), std::string("ERROR: ") + c.message);
	}
	EXPECT_EQ(time->get_unix_time_from_datetime_string("1900-02-29"), 0);
	EXPECT_EQ(report("get_unix_time_from_datetime_string"), "ERROR: Invalid day value of: 29 which is larger than the maximum for this month, 28.");

	EXPECT_EQ(utf8_text(time->get_datetime_string_from_datetime_dict(Dictionary(), false)), "");
	EXPECT_EQ(report("get_datetime_string_from_datetime_dict"), "ERROR: Invalid datetime Dictionary: Dictionary is empty.");
	EXPECT_EQ(time->get_unix_time_from_datetime_dict(Dictionary()), 0);
	EXPECT_EQ(report("get_unix_time_from_datetime_dict"), "ERROR: Invalid datetime Dictionary: Dictionary is empty");

	const Dictionary leap = dict({ { "year", 2000 }, { "month", 2 }, { "day", 29 }, { "hour", 12 }, { "weekday", 9 } });
	EXPECT_EQ(time->get_unix_time_from_datetime_dict(leap), 951825600);
	EXPECT_EQ(utf8_text(time->get_datetime_string_from_datetime_dict(leap, true)), "2000-02-29 12:00:00");
}

TEST_F(TimeTest, OffsetsClockAndSystemTime) {
	const std::pair<int64_t, const char *> offsets[] = { { 0, "+00:00" }, { 330, "+05:30" }, { -90, "-01:30" }, { 6000, "+100:00" } };
	for (const auto &offset : offsets) {
		EXPECT_EQ(utf8_text(time->get_offset_string_from_offset_minutes(offset.first)), offset.second);
	}
	test_os()->ticks_usec = 1999;
	EXPECT_EQ(time->get_ticks_msec(), 1u);
	EXPECT_EQ(time->get_ticks_usec(), 1999u);

	OS::DateTime now;
	now.year = 2026;
	now.month = 12 + 256; // Only the low byte counts.
	now.day = 16;
	now.weekday = 3;
	now.hour = 23;
	now.minute = 5;
	now.second = 9;
	now.dst = true;
	test_os()->datetime = now;
	test_os()->utc_hour_offset = 2;
	test_os()->time_zone = OS::TimeZoneInfo{ 120, "CET" };
	test_os()->unix_time = 1.5;
	EXPECT_EQ(utf8_text(Variant(time->get_datetime_dict_from_system()).stringify()),
			"{ \"year\": 2026, \"month\": 12, \"day\": 16, \"weekday\": 3, \"hour\": 23, \"minute\": 5, \"second\": 9, \"dst\": true }");
	EXPECT_EQ(utf8_text(time->get_datetime_string_from_system(true, true)), "2026-12-16 21:05:09");
	EXPECT_EQ(utf8_text(time->get_time_string_from_system(true)), "21:05:09");
	EXPECT_EQ(utf8_text(time->get_date_string_from_system()), "2026-12-16");
	EXPECT_EQ(utf8_text(Variant(time->get_time_zone_from_system()).stringify()), "{ \"bias\": 120, \"name\": \"CET\" }");
	EXPECT_EQ(time->get_unix_time_from_system(), 1.5);
}

TEST_F(TimeTest, OneSingletonAndBoundByName) {
	Time *second = memnew(Time);
	EXPECT_EQ(report("Time"), "ERROR: Singleton for Time already exists.");
	EXPECT_EQ(Time::get_singleton(), time);
	memdelete(second);
	EXPECT_EQ(Time::get_singleton(), time);

	EXPECT_EQ(time->call("get_offset_string_from_offset_minutes", 330), Variant("+05:30"));
	EXPECT_EQ(time->call("get_datetime_string_from_unix_time", 0), Variant("1970-01-01T00:00:00"));
	bool valid = false;
	EXPECT_EQ(int64_t(ClassDB::get_integer_constant("Time", "MONTH_DECEMBER", &valid)), 12);
	EXPECT_TRUE(valid);
}
