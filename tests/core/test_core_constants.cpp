#include "core/core_constants.h"

#include "core/object/property_info.h"
#include "core/reporting/error_list.h"
#include "support/capture_logger.h"
#include "support/report_text.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

class CoreConstantsTest : public CaptureTest {
protected:
	void SetUp() override {
		CaptureTest::SetUp();
		register_global_constants();
	}
	void TearDown() override {
		unregister_global_constants();
		CaptureTest::TearDown();
	}

	static int index_of(const char *p_name) {
		return CoreConstants::get_global_constant_index(StringName(p_name));
	}
	static std::string enum_of(int p_index) {
		return String(CoreConstants::get_global_constant_enum(p_index)).utf8().get_data();
	}
	// The members of an enumeration in the order get_enum_values inserts them.
	static std::vector<std::pair<std::string, int64_t>> members(const char *p_enum) {
		HashMap<StringName, int64_t> values;
		CoreConstants::get_enum_values(StringName(p_enum), &values);
		std::vector<std::pair<std::string, int64_t>> out;
		for (const KeyValue<StringName, int64_t> &kv : values) {
			out.emplace_back(String(kv.key).utf8().get_data(), kv.value);
		}
		return out;
	}
};

TEST_F(CoreConstantsTest, FixedIndicesValuesAndEnumerations) {
	EXPECT_EQ(CoreConstants::get_global_constant_count(), 529);
	EXPECT_STREQ(CoreConstants::get_global_constant_name(0), "SIDE_LEFT");
	EXPECT_STREQ(CoreConstants::get_global_constant_name(528), "OP_MAX");

	struct Case {
		const char *name;
		int index;
		int64_t value;
		const char *enumeration;
	};
	const Case cases[] = {
		{ "SIDE_LEFT", 0, 0, "Side" },
		{ "CORNER_BOTTOM_LEFT", 7, 3, "Corner" },
		{ "VERTICAL", 8, 1, "Orientation" },
		{ "HORIZONTAL", 9, 0, "Orientation" },
		{ "COUNTERCLOCKWISE", 11, 1, "ClockDirection" },
		{ "HORIZONTAL_ALIGNMENT_FILL", 15, 3, "HorizontalAlignment" },
		{ "VERTICAL_ALIGNMENT_TOP", 16, 0, "VerticalAlignment" },
		{ "INLINE_ALIGNMENT_BASELINE_TO", 22, 3, "InlineAlignment" },
		{ "INLINE_ALIGNMENT_BOTTOM", 30, 14, "InlineAlignment" },
		{ "INLINE_ALIGNMENT_TEXT_MASK", 32, 12, "InlineAlignment" },
		{ "EULER_ORDER_ZYX", 38, 5, "EulerOrder" },
		{ "KEY_NONE", 39, 0, "Key" },
		{ "KEY_SPECIAL", 40, 4194304, "Key" },
		{ "KEY_ESCAPE", 41, 4194305, "Key" },
		{ "KEY_F35", 102, 4194366, "Key" },
		{ "KEY_KP_MULTIPLY", 103, 4194433, "Key" },
		{ "KEY_KP_9", 117, 4194447, "Key" },
		{ "KEY_MENU", 118, 4194370, "Key" },
		{ "KEY_HELP", 120, 4194373, "Key" },
		{ "KEY_JIS_KANA", 159, 4194419, "Key" },
		{ "KEY_UNKNOWN", 160, 8388607, "Key" },
		{ "KEY_SPACE", 161, 32, "Key" },
		{ "KEY_A", 194, 65, "Key" },
		{ "KEY_QUOTELEFT", 225, 96, "Key" },
		{ "KEY_SECTION", 231, 167, "Key" },
		{ "KEY_CODE_MASK", 232, 8388607, "KeyModifierMask" },
		{ "KEY_MASK_GROUP_SWITCH", 240, 1073741824, "KeyModifierMask" },
		{ "KEY_LOCATION_RIGHT", 243, 2, "KeyLocation" },
		{ "MOUSE_BUTTON_XBUTTON2", 253, 9, "MouseButton" },
		{ "MOUSE_BUTTON_MASK_MB_XBUTTON1", 257, 128, "MouseButtonMask" },
		{ "MOUSE_BUTTON_MASK_MB_XBUTTON2", 258, 256, "MouseButtonMask" },
		{ "JOY_BUTTON_INVALID", 259, -1, "JoyButton" },
		{ "JOY_BUTTON_MISC1", 275, 15, "JoyButton" },
		{ "JOY_BUTTON_MAX", 287, 128, "JoyButton" },
		{ "JOY_AXIS_INVALID", 288, -1, "JoyAxis" },
		{ "JOY_AXIS_MAX", 296, 10, "JoyAxis" },
		{ "MIDI_MESSAGE_SYSTEM_RESET", 315, 255, "MIDIMessage" },
		{ "OK", 316, 0, "Error" },
		{ "ERR_PRINTER_ON_FIRE", 364, 48, "Error" },
		{ "PROPERTY_HINT_LAYERS_AVOIDANCE", 378, 37, "PropertyHint" },
		{ "PROPERTY_HINT_FILE", 379, 13, "PropertyHint" },
		{ "PROPERTY_HINT_DICTIONARY_TYPE", 398, 38, "PropertyHint" },
		{ "PROPERTY_HINT_MAX", 410, 46, "PropertyHint" },
		{ "PROPERTY_USAGE_STORAGE", 412, 2, "PropertyUsageFlags" },
		{ "PROPERTY_USAGE_SECRET", 440, 536870912, "PropertyUsageFlags" },
		{ "PROPERTY_USAGE_NO_EDITOR", 442, 2, "PropertyUsageFlags" },
		{ "METHOD_FLAGS_DEFAULT", 451, 1, "MethodFlags" },
		{ "UINT8_MAX", 452, 255, "" },
		{ "UINT32_MAX", 454, 4294967295LL, "" },
		{ "INT64_MIN", 461, INT64_MIN, "" },
		{ "INT64_MAX", 462, INT64_MAX, "" },
		{ "TYPE_NIL", 463, 0, "Variant.Type" },
		{ "TYPE_MAX", 502, 39, "Variant.Type" },
		{ "OP_EQUAL", 503, 0, "Variant.Operator" },
		{ "OP_MAX", 528, 25, "Variant.Operator" },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.name);
		EXPECT_TRUE(CoreConstants::is_global_constant(StringName(c.name)));
		ASSERT_EQ(index_of(c.name), c.index);
		EXPECT_STREQ(CoreConstants::get_global_constant_name(c.index), c.name);
		EXPECT_EQ(CoreConstants::get_global_constant_value(c.index), c.value);
		EXPECT_EQ(enum_of(c.index), c.enumeration);
	}
	EXPECT_EQ(take_err(), "");
}

TEST_F(CoreConstantsTest, EnumerationsInOrderWithTheirSizes) {
	const std::pair<const char *, size_t> enums[] = {
		{ "Side", 4 }, { "Corner", 4 }, { "Orientation", 2 }, { "ClockDirection", 2 }, { "HorizontalAlignment", 4 }, { "VerticalAlignment", 4 }, { "InlineAlignment", 13 }, { "EulerOrder", 6 }, { "Key", 193 }, { "KeyModifierMask", 9 }, { "KeyLocation", 3 }, { "MouseButton", 10 }, { "MouseButtonMask", 5 }, { "JoyButton", 29 }, { "JoyAxis", 9 }, { "MIDIMessage", 19 }, { "Error", 49 }, { "PropertyHint", 46 }, { "PropertyUsageFlags", 32 }, { "MethodFlags", 9 }, { "Variant.Type", 40 }, { "Variant.Operator", 26 },
	};
	// Every enumeration is one contiguous run, in this order, around the 11
	// plain constants after MethodFlags.
	int index = 0;
	size_t total = 0;
	for (const auto &[name, size] : enums) {
		SCOPED_TRACE(name);
		EXPECT_TRUE(CoreConstants::is_global_enum(StringName(name)));
		if (std::string(name) == "Variant.Type") {
			index += 11;
		}
		EXPECT_EQ(enum_of(index), name);
		EXPECT_EQ(enum_of(index + int(size) - 1), name);
		EXPECT_EQ(members(name).size(), size);
		index += int(size);
		total += size;
	}
	EXPECT_EQ(index, 529);
	EXPECT_EQ(total, 518u);

	for (const char *name : { "Variant::Operator", "Variant::Type", "", "UINT8_MAX", "key", "OK" }) {
		EXPECT_FALSE(CoreConstants::is_global_enum(StringName(name))) << name;
	}
	EXPECT_FALSE(CoreConstants::is_global_constant(StringName("Error")));
	EXPECT_FALSE(CoreConstants::is_global_constant(StringName("MOUSE_BUTTON_MASK_XBUTTON1")));
}

TEST_F(CoreConstantsTest, EnumValuesFollowRegistrationOrder) {
	using Members = std::vector<std::pair<std::string, int64_t>>;
	EXPECT_EQ(members("Orientation"), (Members{ { "VERTICAL", 1 }, { "HORIZONTAL", 0 } }));

	const Members inline_alignment = members("InlineAlignment");
	ASSERT_EQ(inline_alignment.size(), 13u);
	int zeros = 0;
	for (const auto &[name, value] : inline_alignment) {
		EXPECT_EQ(value, (value & 3) + (value & 12)) << name;
		zeros += value == 0;
	}
	EXPECT_EQ(zeros, 3);

	// The keypad keys come before KEY_MENU although their codes are larger.
	const Members keys = members("Key");
	ASSERT_EQ(keys.size(), 193u);
	EXPECT_EQ(keys[64], (std::pair<std::string, int64_t>{ "KEY_KP_MULTIPLY", 4194433 }));
	EXPECT_EQ(keys[79], (std::pair<std::string, int64_t>{ "KEY_MENU", 4194370 }));

	// Error, Variant.Type and Variant.Operator run densely from 0.
	for (const auto &[name, size] : { std::pair<const char *, int64_t>{ "Error", 49 }, { "Variant.Type", 40 }, { "Variant.Operator", 26 } }) {
		const Members m = members(name);
		ASSERT_EQ(int64_t(m.size()), size) << name;
		for (int64_t i = 0; i < size; i++) {
			EXPECT_EQ(m[i].second, i) << name;
		}
	}

	// PropertyHint: 0 to 46 without 41, in table order (not value order).
	const Members hints = members("PropertyHint");
	std::map<int64_t, int> seen;
	for (const auto &kv : hints) {
		seen[kv.second]++;
	}
	EXPECT_EQ(seen.size(), 46u);
	EXPECT_EQ(seen.count(41), 0u);
	EXPECT_EQ(seen.rbegin()->first, 46);
	EXPECT_EQ(hints[13].first, "PROPERTY_HINT_LAYERS_AVOIDANCE");

	int64_t usage_bits = 0;
	const Members usages = members("PropertyUsageFlags");
	for (size_t i = 1; i <= 29; i++) {
		usage_bits |= usages[i].second;
	}
	EXPECT_EQ(usage_bits, 1073741822);
	int64_t method_bits = 0;
	const Members flags = members("MethodFlags");
	for (size_t i = 0; i < 8; i++) {
		method_bits |= flags[i].second;
	}
	EXPECT_EQ(method_bits, 255);
	EXPECT_EQ(take_err(), "");
}

TEST_F(CoreConstantsTest, GetEnumValuesKeepsOtherEntriesAndOverwritesMembers) {
	HashMap<StringName, int64_t> values;
	values[StringName("other")] = 7;
	values[StringName("VERTICAL")] = 99;
	CoreConstants::get_enum_values(StringName("Orientation"), &values);
	EXPECT_EQ(values.size(), 3u);
	EXPECT_EQ(values[StringName("other")], 7);
	EXPECT_EQ(values[StringName("VERTICAL")], 1);
	EXPECT_EQ(values[StringName("HORIZONTAL")], 0);
}

TEST_F(CoreConstantsTest, UnknownNamesAreReported) {
	EXPECT_EQ(index_of("key_a"), -1);
	EXPECT_EQ(single_report(take_err(), "get_global_constant_index", "core/core_constants.cpp"), "ERROR: Trying to get index of non-existing constant.");

	HashMap<StringName, int64_t> values;
	values[StringName("kept")] = 1;
	CoreConstants::get_enum_values(StringName("Variant::Type"), &values);
	EXPECT_EQ(single_report(take_err(), "get_enum_values", "core/core_constants.cpp"), "ERROR: Trying to get values of non-existing enum.");
	EXPECT_EQ(values.size(), 1u);
	EXPECT_EQ(values[StringName("kept")], 1);
}

TEST_F(CoreConstantsTest, UnregisterEmptiesTheRegistry) {
	unregister_global_constants();
	EXPECT_EQ(CoreConstants::get_global_constant_count(), 0);
	EXPECT_FALSE(CoreConstants::is_global_constant(StringName("OK")));
	EXPECT_FALSE(CoreConstants::is_global_enum(StringName("Error")));
	// Registering again gives the same table.
	register_global_constants();
	EXPECT_EQ(CoreConstants::get_global_constant_count(), 529);
	EXPECT_EQ(index_of("OK"), 316);
}

TEST(EnumTypeDescriptions, UsageAndClassName) {
	struct Case {
		const char *qualified;
		bool bitfield;
		const char *class_name;
		uint32_t usage;
	};
	const Case cases[] = {
		{ "Key", false, "Key", 65542 },
		{ "KeyModifierMask", true, "KeyModifierMask", 518 },
		{ "Variant::Type", false, "Variant.Type", 65542 },
		{ "Variant::Operator", false, "Variant.Operator", 65542 },
		{ "A::B::C", false, "B.C", 65542 },
	};
	for (const Case &c : cases) {
		const PropertyInfo info = make_enum_property_info(c.qualified, c.bitfield);
		EXPECT_EQ(info.type, Variant::INT);
		EXPECT_EQ(info.name, String());
		EXPECT_EQ(info.hint, PROPERTY_HINT_NONE);
		EXPECT_EQ(info.usage, c.usage) << c.qualified;
		EXPECT_EQ(String(info.class_name), String(c.class_name));
	}
	const PropertyInfo error_info = make_property_info_error_enum();
	EXPECT_EQ(String(error_info.class_name), String("Error"));
	EXPECT_EQ(error_info.usage, 65542u);
}

TEST(ErrorCodeText, EveryCodeAndOutOfRange) {
	const char *const texts[] = { "OK", "Failed", "Unavailable", "Unconfigured", "Unauthorized", "Parameter out of range", "Out of memory", "File not found", "File: Bad drive", "File: Bad path", "File: Permission denied", "File already in use", "Can't open file", "Can't write file", "Can't read file", "File unrecognized", "File corrupt", "Missing dependencies for file", "End of file", "Can't open", "Can't create", "Query failed", "Already in use", "Locked", "Timeout", "Can't connect", "Can't resolve", "Connection error", "Can't acquire resource", "Can't fork", "Invalid data", "Invalid parameter", "Already exists", "Does not exist", "Can't read database", "Can't write database", "Compilation failed", "Method not found", "Link failed", "Script failed", "Cyclic link detected", "Invalid declaration", "Duplicate symbol", "Parse error", "Busy", "Skip", "Help", "Bug", "Printer on fire" };
	static_assert(std::size(texts) == 49);
	for (int i = 0; i < 49; i++) {
		EXPECT_STREQ(error_name(i), texts[i]) << i;
	}
	for (int bad : { 49, -1, 1000 }) {
		EXPECT_STREQ(error_name(bad), "(invalid error code)") << bad;
	}
}

} // namespace
