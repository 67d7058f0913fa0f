// The settings store: writes and versions, orders, custom features, tag
// overrides, autoloads and global groups, the listing, the change
// notification and the checks of the flag setters.

#include "core/object/method_bind_t.h"
#include "tests/core/config/project_settings_test_support.h"
#include "tests/core/string/string_ops_test_util.h"
#include "support/string_text.h"

#include <gtest/gtest.h>

namespace {

// Counts "settings_changed" emissions.
class SettingsChangeCounter : public Object {
	KXCLASS(SettingsChangeCounter, Object);

public:
	int count = 0;
	std::vector<std::string> seen;
	void on_changed() {
		count++;
		for (const String &name : ProjectSettings::get_singleton()->get_changed_settings()) {
			seen.push_back(utf8_text(name));
		}
	}

protected:
	static void _bind_methods() { ClassDB::bind_method("on_changed", &SettingsChangeCounter::on_changed); }
};

} // namespace

TEST_F(ProjectSettingsTest, UnchangedWriteBumpsNothingAndOrders) {
	settings->set("custom/a", 1);
	settings->set("custom/b", 2);
	// Creation orders continue after those the built-in definitions took.
	const int first_order = settings->get_order("custom/a");
	EXPECT_EQ(first_order, ProjectSettings::BUILTIN_ORDER_LIMIT + ProjectSettings::builtin_setting_count());
	EXPECT_EQ(settings->get_order("custom/b"), first_order + 1);
	queue->flush();
	const uint32_t version = settings->get_settings_version();
	settings->set("custom/a", 1);
	EXPECT_EQ(settings->get_settings_version(), version);
	EXPECT_TRUE(settings->get_changed_settings().is_empty());
	settings->set("custom/a", 3);
	EXPECT_EQ(settings->get_settings_version(), version + 1);

	// A setting written first and defined afterwards moves to the next
	// built-in order; a second definition keeps it.
	const int builtin_count = ProjectSettings::builtin_setting_count();
	EXPECT_EQ(builtin_count, 111);
	EXPECT_EQ(utf8_text(String(ProjectSettings::define_setting("custom/b", 9))), "2");
	EXPECT_EQ(settings->get_order("custom/b"), builtin_count);
	ProjectSettings::define_setting("custom/b", 9);
	EXPECT_EQ(settings->get_order("custom/b"), builtin_count);
	EXPECT_EQ(take_err(), "");
}

TEST_F(ProjectSettingsTest, CustomFeaturesAndTagOverrides) {
	settings->set("_custom_features", "Alpha,,beta");
	EXPECT_FALSE(settings->has_setting("_custom_features"));
	EXPECT_TRUE(settings->has_custom_feature("Alpha"));
	EXPECT_TRUE(settings->has_custom_feature(""));
	EXPECT_TRUE(settings->has_custom_feature("beta"));
	EXPECT_FALSE(settings->has_custom_feature("alpha"));
	EXPECT_TRUE(os->has_feature("Alpha"));

	settings->set("app/value", 1);
	settings->set("app/value.nomatch.beta", 2);
	EXPECT_EQ(int(settings->get_setting_with_override("app/value")), 2);
	// Writing the tagged key again does not grow the override list.
	for (int i = 0; i < 5; i++) {
		settings->set("app/value.nomatch.beta", 10 + i);
	}
	EXPECT_EQ(int(settings->get_setting_with_override("app/value")), 14);
	settings->set("app/value.nomatch.beta", Variant());
	EXPECT_EQ(int(settings->get_setting_with_override("app/value")), 1);

	settings->set("app/other", 1);
	settings->set("app/other.MacOS", 5);
	Vector<String> features;
	features.push_back("macos");
	EXPECT_EQ(int(settings->get_setting_with_override_and_custom_features("app/other", features)), 5);
	EXPECT_EQ(int(settings->get_setting_with_override("app/other")), 1);

	EXPECT_EQ(settings->get_setting_with_override("app/missing"), Variant());
	EXPECT_EQ(single_report(take_err(), "get_setting_with_override", "core/config/project_settings.cpp"), "WARNING: Property not found: 'app/missing'.");
	EXPECT_EQ(settings->get_setting_with_override_and_custom_features("app/missing", features), Variant());
	EXPECT_EQ(report_heads(), (std::vector<std::string>{ "WARNING: Property not found: app/missing" }));
	EXPECT_EQ(int(settings->get_setting("app/missing", 7)), 7);
}

TEST_F(ProjectSettingsTest, AutoloadsAndGlobalGroups) {
	settings->set("autoload/First", "*res://first.kx");
	settings->set("autoload/Second", "res://dir/../second.kx");
	settings->set("autoload_prepend/Zero", "res://zero.kx");
	std::vector<std::string> order;
	for (const KeyValue<StringName, ProjectSettings::AutoloadInfo> &kv : settings->get_autoload_list()) {
		order.push_back(utf8_text(kv.key) + "=" + utf8_text(kv.value.path) + (kv.value.is_singleton ? "*" : ""));
	}
	EXPECT_EQ(order, (std::vector<std::string>{ "Zero=res://zero.kx", "First=res://first.kx*", "Second=res://second.kx" }));
	settings->set("autoload/First", Variant());
	EXPECT_FALSE(settings->has_autoload("First"));
	EXPECT_FALSE(settings->has_setting("autoload/First"));

	settings->set("global_group/enemies", "Things to fight");
	EXPECT_EQ(utf8_text(settings->get_global_groups_list()["enemies"]), "Things to fight");
	settings->set("global_group/", "none");
	EXPECT_EQ(report_heads(), (std::vector<std::string>{ "ERROR: Trying to add global group with no name." }));
	EXPECT_TRUE(settings->has_setting("global_group/"));

	settings->get_autoload("Nobody");
	settings->remove_autoload("Nobody");
	settings->remove_global_group("nobody");
	EXPECT_EQ(report_heads(), (std::vector<std::string>{ "ERROR: Trying to get non-existent autoload.", "ERROR: Trying to remove non-existent autoload.", "ERROR: Trying to remove non-existent global group." }));
}

TEST_F(ProjectSettingsTest, ListingUsagesAndOverrideOrder) {
	settings->set("input/jump", 1);
	settings->set("zz/internal", 1);
	settings->set_as_internal("zz/internal", true);
	settings->set("zz/basic", 1);
	settings->set_as_basic("zz/basic", true);
	settings->set_restart_if_changed("zz/basic", true);
	settings->set("zz/basic.web", 2);
	settings->set("zz/orphan.web", 3);
	List<PropertyInfo> list;
	settings->get_property_list(&list);
	std::vector<std::string> rows;
	bool in_custom = false;
	for (const PropertyInfo &info : list) {
		if (info.name == "input/jump") {
			in_custom = true;
		}
		if (in_custom && info.name != "script") {
			rows.push_back(utf8_text(info.name) + ":" + std::to_string(info.usage));
		}
	}
	EXPECT_EQ(rows, (std::vector<std::string>{ "input/jump:2", "zz/internal:10", "zz/basic:" + std::to_string(6 + 134217728 + 2048), "zz/basic.web:6", "zz/orphan.web:6" }));

	// The class category, then the built-in rows in table order, with their hints.
	const List<PropertyInfo>::Element *category = list.front();
	while (category && category->get().name != "ProjectSettings") {
		category = category->next();
	}
	ASSERT_NE(category, nullptr);
	EXPECT_EQ(category->get().usage, uint32_t(PROPERTY_USAGE_CATEGORY));
	const PropertyInfo &first = category->next()->get();
	EXPECT_EQ(utf8_text(first.name), "application/config/name");
	EXPECT_EQ(first.usage, uint32_t(6 + 134217728));
	for (const PropertyInfo &info : list) {
		if (info.name == "display/window/size/initial_position_type") {
			EXPECT_EQ(info.hint, PROPERTY_HINT_ENUM);
			EXPECT_EQ(utf8_text(info.hint_string), "Absolute:0,Center of Primary Screen:1,Center of Other Screen:3,Center of Screen With Mouse Pointer:4,Center of Screen With Keyboard Focus:5");
		}
		if (info.name == "application/config/tags") {
			EXPECT_EQ(info.type, Variant::STRING);
			EXPECT_EQ(info.usage, 10u);
		}
	}
	EXPECT_FALSE(settings->property_can_revert("editor_overrides/x"));
	EXPECT_TRUE(settings->property_can_revert("zz/basic"));
}

TEST_F(ProjectSettingsTest, OneNotificationPerFlush) {
	if (!ClassDB::class_exists("SettingsChangeCounter")) {
		ClassDB::register_class<SettingsChangeCounter>();
	}
	SettingsChangeCounter counter;
	settings->connect("settings_changed", Callable(&counter, "on_changed"));
	settings->set("a/one", 1);
	settings->set("a/two", 2);
	settings->set("a/one", 3);
	EXPECT_TRUE(settings->check_changed_settings_in_group("a/"));
	EXPECT_FALSE(settings->check_changed_settings_in_group("b/"));
	queue->flush();
	EXPECT_EQ(counter.count, 1);
	EXPECT_EQ(counter.seen, (std::vector<std::string>{ "a/one", "a/two" }));
	EXPECT_TRUE(settings->get_changed_settings().is_empty());
	queue->flush();
	EXPECT_EQ(counter.count, 1);
	settings->disconnect("settings_changed", Callable(&counter, "on_changed"));
}

TEST_F(ProjectSettingsTest, RefusalsOfTheSetters) {
	settings->set_order("nope", 3);
	settings->set_initial_value("nope", 1);
	EXPECT_EQ(settings->get_order("nope"), -1);
	settings->clear("nope");
	EXPECT_EQ(report_heads(), (std::vector<std::string>(4, "ERROR: Request for nonexistent project setting: 'nope'.")));

	settings->add_hidden_prefix("input/");
	EXPECT_EQ(single_report(take_err(), "add_hidden_prefix", "core/config/project_settings.cpp"), "ERROR: Hidden prefix 'input/' already exists.");

	ProjectSettings *second = memnew(ProjectSettings);
	EXPECT_EQ(single_report(take_err(), "ProjectSettings", "core/config/project_settings.cpp"), "ERROR: Instantiating a new ProjectSettings singleton is not supported.");
	EXPECT_EQ(ProjectSettings::get_singleton(), settings);
	memdelete(second);
	EXPECT_EQ(ProjectSettings::get_singleton(), settings);

	// Property information from a script.
	Dictionary info;
	info["name"] = "application/config/name";
	info["type"] = 39;
	settings->call("add_property_info", info);
	EXPECT_EQ(report_heads(), (std::vector<std::string>{ "ERROR: Index pinfo.type = 39 is out of bounds (Variant::VARIANT_MAX = 39)." }));
	info["type"] = int(Variant::STRING);
	info["usage"] = 0;
	info["hint"] = int(PROPERTY_HINT_MULTILINE_TEXT);
	settings->call("add_property_info", info);
	EXPECT_EQ(report_heads(), (std::vector<std::string>{ "WARNING: \"usage\" is not supported in add_property_info()." }));
}

TEST_F(ProjectSettingsTest, BuiltinDefaults) {
	const struct {
		const char *key;
		const char *text;
	} cases[] = {
		{ "application/run/main_loop_type", "SceneTree" },
		{ "display/window/size/viewport_width", "1152" },
		{ "display/window/size/viewport_height", "648" },
		{ "display/window/stretch/scale", "1.0" },
		{ "application/config/name", "" },
		{ "application/run/print_header", "true" },
		{ "application/run/disable_stdout", "false" },
		{ "audio/general/default_playback_type", "0" },
		{ "audio/general/default_playback_type.web", "1" },
		{ "compression/formats/zlib/compression_level", "-1" },
		{ "compression/formats/gzip/compression_level", "-1" },
		{ "compression/formats/zstd/compression_level", "3" },
		{ "compression/formats/zstd/window_log_size", "27" },
		{ "debug/settings/profiler/max_functions", "16384" },
		{ "display/window/size/initial_position_type", "1" },
		{ "audio/buses/gui_theme_bus", "Master" },
		{ "navigation/pathfinding/max_threads", "4" },
	};
	for (const auto &c : cases) {
		EXPECT_EQ(utf8_text(settings->get_setting(c.key).stringify()), c.text) << c.key;
	}
	EXPECT_EQ(settings->get_setting("application/config/tags").get_type(), Variant::PACKED_STRING_ARRAY);
	EXPECT_EQ(settings->get_setting("audio/buses/gui_theme_bus").get_type(), Variant::STRING_NAME);
	EXPECT_FALSE(settings->has_setting("display/window/vsync/vsync_mode"));
	EXPECT_EQ(settings->get_order("application/config/name"), 0);
	EXPECT_EQ(settings->get_order("navigation/3d/warnings/navmesh_cell_size_mismatch"), 110);
	EXPECT_EQ(take_err(), "");
}
