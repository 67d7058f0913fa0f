#include "core/os/time.h"

#include "core/object/method_bind_t.h"
#include "core/os/os.h"

// Calendar arithmetic on the proleptic Gregorian calendar with a year 0 (so
// 0, -4 and -400 are leap years and -100 is not).

static constexpr int64_t TIME_SECONDS_PER_DAY = 86400;
// year_to_days(1970): days from 0000-01-01 to 1970-01-01.
static constexpr int64_t TIME_UNIX_EPOCH_DAYS = 719528;
static constexpr int64_t TIME_UNIX_EPOCH_SECONDS = TIME_UNIX_EPOCH_DAYS * TIME_SECONDS_PER_DAY; // 62,167,219,200
static constexpr int64_t TIME_DAYS_PER_400_YEARS = 146097;

// Month lengths of a common year, then of a leap year.
static const uint8_t MONTH_DAYS_TABLE[24] = {
	31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31,
	31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31
};

Time *Time::singleton = nullptr;

// Divisibility taken mathematically, so negative years work too.
static bool time_is_leap_year(int64_t p_year) {
	return (p_year % 4 == 0) && ((p_year % 100 != 0) || (p_year % 400 == 0));
}

static uint8_t time_days_in_month(int64_t p_year, int64_t p_month) {
	return MONTH_DAYS_TABLE[(time_is_leap_year(p_year) ? 12 : 0) + p_month - 1];
}

// Days from 0000-01-01 to January 1 of the year.
static int64_t time_year_to_days(int64_t p_year) {
	if (p_year > 0) {
		// The final 1 is the leap day of year 0.
		return 365 * p_year + (p_year - 1) / 4 - (p_year - 1) / 100 + (p_year - 1) / 400 + 1;
	}
	const int64_t n = -p_year;
	return 365 * p_year - n / 4 + n / 100 - n / 400;
}

// The year holding the day number counted from 0000-01-01.
static int64_t time_days_to_year(int64_t p_days) {
	int64_t year = 400 * p_days / TIME_DAYS_PER_400_YEARS;
	if (p_days < -365) {
		year--;
	}
	if (time_year_to_days(year) > p_days) {
		year--;
	}
	if (time_year_to_days(year + 1) <= p_days) {
		year++;
	}
	return year;
}

struct TimeFields {
	int64_t year = 1970;
	int64_t month = 1;
	int64_t day = 1;
	int64_t weekday = 0;
	int64_t hour = 0;
	int64_t minute = 0;
	int64_t second = 0;
};

static TimeFields time_fields_from_unix(int64_t p_unix_time) {
	TimeFields f;
	int64_t rem = p_unix_time % TIME_SECONDS_PER_DAY;
	if (rem < 0) {
		rem += TIME_SECONDS_PER_DAY;
	}
	f.hour = rem / 3600;
	f.minute = (rem / 60) % 60;
	f.second = rem % 60;

	const int64_t day_number = (int64_t)Math::floor(p_unix_time / 86400.0);
	f.year = time_days_to_year(day_number + TIME_UNIX_EPOCH_DAYS);
	int64_t day_of_year = day_number + TIME_UNIX_EPOCH_DAYS - time_year_to_days(f.year);
	int month_index = 0;
	while (month_index < 11 && day_of_year >= time_days_in_month(f.year, month_index + 1)) {
		day_of_year -= time_days_in_month(f.year, month_index + 1);
		month_index++;
	}
	f.month = month_index + 1;
	f.day = day_of_year + 1;
	f.weekday = ((day_number + 4) % 7 + 7) % 7;
	return f;
}

static int64_t time_unix_from_fields(const TimeFields &p_fields) {
	int64_t days = time_year_to_days(p_fields.year) + p_fields.day - 1;
	for (int64_t m = 1; m < p_fields.month; m++) {
		days += time_days_in_month(p_fields.year, m);
	}
	return days * TIME_SECONDS_PER_DAY + p_fields.hour * 3600 + p_fields.minute * 60 + p_fields.second - TIME_UNIX_EPOCH_SECONDS;
}

static String time_date_string(const TimeFields &p_fields) {
	return vformat("%04d-%02d-%02d", p_fields.year, p_fields.month, p_fields.day);
}

static String time_time_string(const TimeFields &p_fields) {
	return vformat("%02d:%02d:%02d", p_fields.hour, p_fields.minute, p_fields.second);
}

static String time_datetime_string(const TimeFields &p_fields, bool p_use_space) {
	return vformat(p_use_space ? "%04d-%02d-%02d %02d:%02d:%02d" : "%04d-%02d-%02dT%02d:%02d:%02d",
			p_fields.year, p_fields.month, p_fields.day, p_fields.hour, p_fields.minute, p_fields.second);
}

static void time_put_date(Dictionary &r_dict, const TimeFields &p_fields) {
	r_dict[String("year")] = p_fields.year;
	r_dict[String("month")] = p_fields.month;
	r_dict[String("day")] = p_fields.day;
	r_dict[String("weekday")] = p_fields.weekday;
}

static void time_put_time(Dictionary &r_dict, const TimeFields &p_fields) {
	r_dict[String("hour")] = p_fields.hour;
	r_dict[String("minute")] = p_fields.minute;
	r_dict[String("second")] = p_fields.second;
}

// Reads the fields present in a date/time dictionary over the start values.
static TimeFields time_fields_from_dict(const Dictionary &p_datetime) {
	TimeFields f;
	const String keys[6] = { "year", "month", "day", "hour", "minute", "second" };
	int64_t *fields[6] = { &f.year, &f.month, &f.day, &f.hour, &f.minute, &f.second };
	for (int i = 0; i < 6; i++) {
		if (p_datetime.has(keys[i])) {
			const Variant &value = p_datetime[keys[i]];
			*fields[i] = i == 0 ? int64_t(value) : int64_t(int32_t(value));
		}
	}
	return f;
}

// Where ISO 8601 text keeps its date and its time. A separator counts only
// past the first character.
struct TimeIsoParts {
	String date_part;
	String time_part;
	bool has_date = false;
	bool has_time = false;
};

static TimeIsoParts time_iso8601_parts(const String &p_text) {
	TimeIsoParts parts;
	const char *separators[2] = { "T", " " };
	for (const char *separator : separators) {
		if (p_text.find_char(separator[0]) > 0) {
			const Vector<String> pieces = p_text.split(separator);
			parts.date_part = pieces[0];
			parts.time_part = pieces.size() > 1 ? pieces[1] : String();
			parts.has_date = parts.has_time = true;
			return parts;
		}
	}
	if (p_text.find_char('-', 1) > 0) {
		parts.date_part = p_text;
		parts.has_date = true;
	} else if (p_text.find_char(':') > 0) {
		parts.time_part = p_text;
		parts.has_time = true;
	}
	return parts;
}

// Parses ISO 8601 text into fields over the start values; on a part with
// fewer than three numbers, reports and returns the operation's failure
// value. A macro so that the report names the operation.
#define TIME_PARSE_ISO8601(m_text, m_fields, m_ret)                                             \
	{                                                                                           \
		const TimeIsoParts parts = time_iso8601_parts(m_text);                                  \
		if (parts.has_date) {                                                                   \
			const Vector<int32_t> array = parts.date_part.split_integers("-", false);           \
			ERR_FAIL_COND_V_MSG(array.size() < 3, m_ret, "Invalid ISO 8601 date string.");      \
			/* A leading "-" writes a year before year 0. */                                    \
			m_fields.year = m_text.begins_with("-") ? -int64_t(array[0]) : int64_t(array[0]);   \
			m_fields.month = array[1];                                                          \
			m_fields.day = array[2];                                                            \
		}                                                                                       \
		if (parts.has_time) {                                                                   \
			const Vector<int32_t> array = parts.time_part.split_integers(":", false);           \
			ERR_FAIL_COND_V_MSG(array.size() < 3, m_ret, "Invalid ISO 8601 time string.");      \
			m_fields.hour = array[0];                                                           \
			m_fields.minute = array[1];                                                         \
			m_fields.second = array[2];                                                         \
		}                                                                                       \
	}

// The range checks of a date/time, in their reporting order. A macro so that
// each report names the operation that failed and its own failure value.
#define TIME_VALIDATE_FIELDS(m_fields, m_ret)                                                                                                                                  \
	{                                                                                                                                                                          \
		const int64_t month = m_fields.month;                                                                                                                                  \
		const int64_t day = m_fields.day;                                                                                                                                      \
		const int64_t hour = m_fields.hour;                                                                                                                                    \
		const int64_t minute = m_fields.minute;                                                                                                                                \
		const int64_t second = m_fields.second;                                                                                                                                \
		ERR_FAIL_COND_V_MSG(month == 0, m_ret, "Invalid month value of: " + String::num_int64(month) + ", months are 1-indexed and cannot be 0. See the Time.Month enum for valid values."); \
		ERR_FAIL_COND_V_MSG(month < 0, m_ret, "Invalid month value of: " + String::num_int64(month) + ".");                                                                   \
		ERR_FAIL_COND_V_MSG(month > 12, m_ret, "Invalid month value of: " + String::num_int64(month) + ". See the Time.Month enum for valid values.");                       \
		ERR_FAIL_COND_V_MSG(hour > 23, m_ret, "Invalid hour value of: " + String::num_int64(hour) + ".");                                                                     \
		ERR_FAIL_COND_V_MSG(hour < 0, m_ret, "Invalid hour value of: " + String::num_int64(hour) + ".");                                                                      \
		ERR_FAIL_COND_V_MSG(minute > 59, m_ret, "Invalid minute value of: " + String::num_int64(minute) + ".");                                                               \
		ERR_FAIL_COND_V_MSG(minute < 0, m_ret, "Invalid minute value of: " + String::num_int64(minute) + ".");                                                                \
		ERR_FAIL_COND_V_MSG(second > 59, m_ret, "Invalid second value of: " + String::num_int64(second) + " (leap seconds are not supported).");                             \
		ERR_FAIL_COND_V_MSG(second < 0, m_ret, "Invalid second value of: " + String::num_int64(second) + ".");                                                                \
		ERR_FAIL_COND_V_MSG(day == 0, m_ret, "Invalid day value of: " + String::num_int64(day) + ", days are 1-indexed and cannot be 0.");                                    \
		ERR_FAIL_COND_V_MSG(day < 0, m_ret, "Invalid day value of: " + String::num_int64(day) + ".");                                                                         \
		const int64_t days_in_this_month = time_days_in_month(m_fields.year, month);                                                                                           \
		ERR_FAIL_COND_V_MSG(day > days_in_this_month, m_ret, "Invalid day value of: " + String::num_int64(day) + " which is larger than the maximum for this month, " + String::num_int64(days_in_this_month) + "."); \
	}

Dictionary Time::get_datetime_dict_from_unix_time(int64_t p_unix_time_val) const {
	const TimeFields f = time_fields_from_unix(p_unix_time_val);
	Dictionary dict;
	time_put_date(dict, f);
	time_put_time(dict, f);
	return dict;
}

Dictionary Time::get_date_dict_from_unix_time(int64_t p_unix_time_val) const {
	Dictionary dict;
	time_put_date(dict, time_fields_from_unix(p_unix_time_val));
	return dict;
}

Dictionary Time::get_time_dict_from_unix_time(int64_t p_unix_time_val) const {
	Dictionary dict;
	time_put_time(dict, time_fields_from_unix(p_unix_time_val));
	return dict;
}

String Time::get_datetime_string_from_unix_time(int64_t p_unix_time_val, bool p_use_space) const {
	return time_datetime_string(time_fields_from_unix(p_unix_time_val), p_use_space);
}

String Time::get_date_string_from_unix_time(int64_t p_unix_time_val) const {
	return time_date_string(time_fields_from_unix(p_unix_time_val));
}

String Time::get_time_string_from_unix_time(int64_t p_unix_time_val) const {
	return time_time_string(time_fields_from_unix(p_unix_time_val));
}

Dictionary Time::get_datetime_dict_from_datetime_string(const String &p_datetime, bool p_weekday) const {
	TimeFields f;
	TIME_PARSE_ISO8601(p_datetime, f, Dictionary());
	Dictionary dict;
	dict[String("year")] = f.year;
	dict[String("month")] = int64_t(uint8_t(f.month));
	dict[String("day")] = f.day;
	if (p_weekday) {
		int64_t days = f.day - 1;
		if (f.month >= 2) {
			// Only months 1 to 12 have lengths; a month past December counts
			// the whole year.
			for (int64_t m = 1; m < f.month && m <= 12; m++) {
				days += time_days_in_month(f.year, m);
			}
		}
		days += time_year_to_days(f.year) - 719524;
		dict[String("weekday")] = (days % 7 + 7) % 7;
	}
	time_put_time(dict, f);
	return dict;
}

String Time::get_datetime_string_from_datetime_dict(const Dictionary &p_datetime, bool p_use_space) const {
	ERR_FAIL_COND_V_MSG(p_datetime.is_empty(), "", "Invalid datetime Dictionary: Dictionary is empty.");
	const TimeFields f = time_fields_from_dict(p_datetime);
	TIME_VALIDATE_FIELDS(f, "");
	return time_datetime_string(f, p_use_space);
}

int64_t Time::get_unix_time_from_datetime_dict(const Dictionary &p_datetime) const {
	ERR_FAIL_COND_V_MSG(p_datetime.is_empty(), 0, "Invalid datetime Dictionary: Dictionary is empty");
	const TimeFields f = time_fields_from_dict(p_datetime);
	TIME_VALIDATE_FIELDS(f, 0);
	return time_unix_from_fields(f);
}

int64_t Time::get_unix_time_from_datetime_string(const String &p_datetime) const {
	TimeFields f;
	TIME_PARSE_ISO8601(p_datetime, f, -1);
	TIME_VALIDATE_FIELDS(f, 0);
	return time_unix_from_fields(f);
}

String Time::get_offset_string_from_offset_minutes(int64_t p_offset_minutes) const {
	String sign = "+";
	uint64_t magnitude = (uint64_t)p_offset_minutes;
	if (p_offset_minutes < 0) {
		sign = "-";
		magnitude = 0 - magnitude;
	}
	return vformat("%s%02d:%02d", sign, int64_t(magnitude / 60), int64_t(magnitude % 60));
}

static TimeFields time_fields_from_system(bool p_utc, bool &r_dst) {
	const OS::DateTime dt = OS::get_singleton()->get_datetime(p_utc);
	TimeFields f;
	f.year = dt.year;
	f.month = uint8_t(dt.month);
	f.day = dt.day;
	f.weekday = dt.weekday;
	f.hour = dt.hour;
	f.minute = dt.minute;
	f.second = dt.second;
	r_dst = dt.dst;
	return f;
}

Dictionary Time::get_datetime_dict_from_system(bool p_utc) const {
	bool dst = false;
	const TimeFields f = time_fields_from_system(p_utc, dst);
	Dictionary dict;
	time_put_date(dict, f);
	time_put_time(dict, f);
	dict[String("dst")] = dst;
	return dict;
}

Dictionary Time::get_date_dict_from_system(bool p_utc) const {
	bool dst = false;
	Dictionary dict;
	time_put_date(dict, time_fields_from_system(p_utc, dst));
	return dict;
}

Dictionary Time::get_time_dict_from_system(bool p_utc) const {
	bool dst = false;
	Dictionary dict;
	time_put_time(dict, time_fields_from_system(p_utc, dst));
	return dict;
}

String Time::get_datetime_string_from_system(bool p_utc, bool p_use_space) const {
	bool dst = false;
	return time_datetime_string(time_fields_from_system(p_utc, dst), p_use_space);
}

String Time::get_date_string_from_system(bool p_utc) const {
	bool dst = false;
	return time_date_string(time_fields_from_system(p_utc, dst));
}

String Time::get_time_string_from_system(bool p_utc) const {
	bool dst = false;
	return time_time_string(time_fields_from_system(p_utc, dst));
}

Dictionary Time::get_time_zone_from_system() const {
	const OS::TimeZoneInfo info = OS::get_singleton()->get_time_zone_info();
	Dictionary dict;
	dict[String("bias")] = int64_t(int32_t(info.bias));
	dict[String("name")] = info.name;
	return dict;
}

double Time::get_unix_time_from_system() const {
	return OS::get_singleton()->get_unix_time();
}

uint64_t Time::get_ticks_msec() const {
	return OS::get_singleton()->get_ticks_usec() / 1000;
}

uint64_t Time::get_ticks_usec() const {
	return OS::get_singleton()->get_ticks_usec();
}

void Time::_bind_methods() {
	ClassDB::bind_method(D_METHOD("get_datetime_dict_from_unix_time"), &Time::get_datetime_dict_from_unix_time);
	ClassDB::bind_method(D_METHOD("get_date_dict_from_unix_time"), &Time::get_date_dict_from_unix_time);
	ClassDB::bind_method(D_METHOD("get_time_dict_from_unix_time"), &Time::get_time_dict_from_unix_time);
	ClassDB::bind_method(D_METHOD("get_datetime_string_from_unix_time"), &Time::get_datetime_string_from_unix_time, DEFVAL(false));
	ClassDB::bind_method(D_METHOD("get_date_string_from_unix_time"), &Time::get_date_string_from_unix_time);
	ClassDB::bind_method(D_METHOD("get_time_string_from_unix_time"), &Time::get_time_string_from_unix_time);
	ClassDB::bind_method(D_METHOD("get_datetime_dict_from_datetime_string"), &Time::get_datetime_dict_from_datetime_string);
	ClassDB::bind_method(D_METHOD("get_datetime_string_from_datetime_dict"), &Time::get_datetime_string_from_datetime_dict);
	ClassDB::bind_method(D_METHOD("get_unix_time_from_datetime_dict"), &Time::get_unix_time_from_datetime_dict);
	ClassDB::bind_method(D_METHOD("get_unix_time_from_datetime_string"), &Time::get_unix_time_from_datetime_string);
	ClassDB::bind_method(D_METHOD("get_offset_string_from_offset_minutes"), &Time::get_offset_string_from_offset_minutes);
	ClassDB::bind_method(D_METHOD("get_datetime_dict_from_system"), &Time::get_datetime_dict_from_system, DEFVAL(false));
	ClassDB::bind_method(D_METHOD("get_date_dict_from_system"), &Time::get_date_dict_from_system, DEFVAL(false));
	ClassDB::bind_method(D_METHOD("get_time_dict_from_system"), &Time::get_time_dict_from_system, DEFVAL(false));
	ClassDB::bind_method(D_METHOD("get_datetime_string_from_system"), &Time::get_datetime_string_from_system, DEFVAL(false), DEFVAL(false));
	ClassDB::bind_method(D_METHOD("get_date_string_from_system"), &Time::get_date_string_from_system, DEFVAL(false));
	ClassDB::bind_method(D_METHOD("get_time_string_from_system"), &Time::get_time_string_from_system, DEFVAL(false));
	ClassDB::bind_method(D_METHOD("get_time_zone_from_system"), &Time::get_time_zone_from_system);
	ClassDB::bind_method(D_METHOD("get_unix_time_from_system"), &Time::get_unix_time_from_system);
	ClassDB::bind_method(D_METHOD("get_ticks_msec"), &Time::get_ticks_msec);
	ClassDB::bind_method(D_METHOD("get_ticks_usec"), &Time::get_ticks_usec);

	BIND_ENUM_CONSTANT(Month, MONTH_JANUARY);
	BIND_ENUM_CONSTANT(Month, MONTH_FEBRUARY);
	BIND_ENUM_CONSTANT(Month, MONTH_MARCH);
	BIND_ENUM_CONSTANT(Month, MONTH_APRIL);
	BIND_ENUM_CONSTANT(Month, MONTH_MAY);
	BIND_ENUM_CONSTANT(Month, MONTH_JUNE);
	BIND_ENUM_CONSTANT(Month, MONTH_JULY);
	BIND_ENUM_CONSTANT(Month, MONTH_AUGUST);
	BIND_ENUM_CONSTANT(Month, MONTH_SEPTEMBER);
	BIND_ENUM_CONSTANT(Month, MONTH_OCTOBER);
	BIND_ENUM_CONSTANT(Month, MONTH_NOVEMBER);
	BIND_ENUM_CONSTANT(Month, MONTH_DECEMBER);

	BIND_ENUM_CONSTANT(Weekday, WEEKDAY_SUNDAY);
	BIND_ENUM_CONSTANT(Weekday, WEEKDAY_MONDAY);
	BIND_ENUM_CONSTANT(Weekday, WEEKDAY_TUESDAY);
	BIND_ENUM_CONSTANT(Weekday, WEEKDAY_WEDNESDAY);
	BIND_ENUM_CONSTANT(Weekday, WEEKDAY_THURSDAY);
	BIND_ENUM_CONSTANT(Weekday, WEEKDAY_FRIDAY);
	BIND_ENUM_CONSTANT(Weekday, WEEKDAY_SATURDAY);
}

Time::Time() {
	ERR_FAIL_COND_MSG(singleton, "Singleton for Time already exists.");
	singleton = this;
}

Time::~Time() {
	if (singleton == this) {
		singleton = nullptr;
	}
}
