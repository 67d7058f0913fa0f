#include "core/register_core_types.h"
#include "core/core_constants.h"
#include "core/core_name_table.h"
#include "core/extension/kxextension.h"
#include "core/extension/kxextension_manager.h"
#include "core/input/input_event_action.h"
#include "core/input/input_event_gesture.h"
#include "core/input/input_event_mouse.h"
#include "core/input/input_map.h"
#include "core/io/ip.h"
#include "core/io/resource.h"
#include "core/object/class_db.h"
#include "core/templates/local_vector.h"
#include "core/object/undo_redo.h"
#include "core/object/worker_thread_pool.h"
#include "core/os/time.h"
#include "core/string/fuzzy_search.h"
#include "core/string/translation.h"
#include "core/string/translation_domain.h"
#include "core/variant/variant_type_system.h"

#include "core/string/string_name.h"
#include "support/capture_logger.h"
#include "support/report_text.h"
#include "support/register_core_types_child.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <string>
#include <vector>
#include <unistd.h>


TEST_F(RegisterCoreTypesDeathTest, SetsTheNameTableUpAndTakesItDown) {
	const std::string style = GTEST_FLAG_GET(death_test_style);
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	auto run = [this]() {
		unregister_variant_type_system();
		StringName::cleanup();
		register_core_types();
		// Without a platform there is no IP object.
		const std::string ip_report = single_report(take_err(), "create", "core/io/ip.cpp");
		const bool named = StringName("core_name") == StringName(String("core_name"));
		unregister_core_types();
		const bool refused = StringName("core_name").is_empty();
		const std::string report = single_report(take_err(), "StringName", "core/string/string_name.cpp");
		const bool ok = named && refused && report == "ERROR: Condition \"!configured\" is true." && ip_report == "ERROR: Parameter \"_create\" is null.";
		if (!ok) {
			fprintf(stderr, "named %d refused %d report '%s' IP report '%s'\n", named, refused, report.c_str(), ip_report.c_str());
		}
		_exit(ok ? 0 : 1);
	};
	EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "");
	GTEST_FLAG_SET(death_test_style, style);
}

TEST(CoreClassTable, RowsInRegistrationOrderWithTheirKinds) {
	const char *const names[] = { "Object", "RefCounted", "WeakRef", "Resource", "Time", "ResourceFormatLoader", "ResourceFormatSaver", "Script", "ScriptLanguage", "ScriptBacktrace", "ScriptExtension", "ScriptLanguageExtension", "MissingResource", "Image", "Shortcut", "InputEvent", "InputEventFromWindow", "InputEventWithModifiers", "InputEventKey", "InputEventShortcut", "InputEventMouse", "InputEventMouseButton", "InputEventMouseMotion", "InputEventJoypadButton", "InputEventJoypadMotion", "InputEventScreenDrag", "InputEventScreenTouch", "InputEventAction", "InputEventGesture", "InputEventMagnifyGesture", "InputEventPanGesture", "InputEventMIDI", "StreamPeer", "StreamPeerSocket", "SocketServer", "StreamPeerExtension", "StreamPeerBuffer", "StreamPeerGZIP", "StreamPeerTCP", "TCPServer", "StreamPeerUDS", "UDSServer", "PacketPeer", "PacketPeerExtension", "PacketPeerStream", "PacketPeerUDP", "UDPServer", "WorkerThreadPool", "HTTPClient", "HashingContext", "AESContext", "X509Certificate", "CryptoKey", "TLSOptions", "HMACContext", "Crypto", "StreamPeerTLS", "PacketPeerDTLS", "DTLSServer", "MainLoop", "Translation", "TranslationDomain", "OptimizedTranslation", "UndoRedo", "TriangleMesh", "FileAccess", "DirAccess", "Thread", "Mutex", "Semaphore", "Logger", "XMLParser", "JSON", "RegExMatch", "RegEx", "ConfigFile", "PCKPacker", "AStar3D", "AStar2D", "AStarGrid2D", "EncodedObjectAsID", "RandomNumberGenerator", "PackedDataContainer", "PackedDataContainerRef", "ImageFormatLoader", "ImageFormatLoaderExtension", "ResourceImporter", "KXExtension", "KelvoInstance", "KXExtensionManager", "ResourceUID", "EngineProfiler", "FuzzySearch", "FuzzySearchMatch", "IP", "Geometry2D", "Geometry3D", "ResourceLoader", "ResourceSaver", "OS", "Engine", "ClassDB", "Marshalls", "EngineDebugger", "TranslationServer", "Input", "InputMap", "Expression", "ProjectSettings" };
	const Span<CoreClassRow> rows = get_core_class_rows();
	ASSERT_EQ(rows.size(), std::size(names));
	int kinds[4] = {};
	for (uint64_t i = 0; i < rows.size(); i++) {
		EXPECT_STREQ(rows[i].name, names[i]) << i + 1;
		EXPECT_NE(rows[i].register_row, nullptr) << names[i] << " is switched off";
		kinds[rows[i].kind]++;
	}
	EXPECT_EQ(kinds[CORE_CLASS], 75);
	EXPECT_EQ(kinds[CORE_VIRTUAL_CLASS], 3);
	EXPECT_EQ(kinds[CORE_ABSTRACT_CLASS], 23);
	EXPECT_EQ(kinds[CORE_CUSTOM_INSTANCE_CLASS], 8);
	for (const char *name : { "ScriptExtension", "ScriptLanguageExtension", "Logger" }) {
		bool found = false;
		for (const CoreClassRow &row : rows) {
			found = found || (std::string(row.name) == name && row.kind == CORE_VIRTUAL_CLASS);
		}
		EXPECT_TRUE(found) << name;
	}
}

TEST_F(RegisterCoreTypesDeathTest, RegistersTheTableTheNamesAndTheNativeStructures) {
	ThreadsafeDeathStyle style;
	auto run = []() {
		leave_test_environment();
		register_core_types();
		CoreCheck check;
		for (const CoreClassRow &row : get_core_class_rows()) {
			if (!row.register_row) {
				check.expect(!ClassDB::class_exists(row.name) || std::string(row.name) == "Object", std::string("switched-off row registered: ") + row.name);
				continue;
			}
			const std::string name = row.name;
			check.expect(ClassDB::class_exists(row.name), "missing " + name);
			check.expect(ClassDB::is_class_exposed(row.name), "not exposed " + name);
			check.expect(ClassDB::is_virtual(row.name) == (row.kind == CORE_VIRTUAL_CLASS), "virtual flag " + name);
			// A custom-instance class has a creator; it yields nothing until a
			// back end installs its factory.
			check.expect(ClassDB::can_instantiate(row.name) == (row.kind != CORE_ABSTRACT_CLASS), "creatable " + name);
		}
		// Across the whole registry (formats and other classes set up on the
		// way included), only three records are flagged virtual.
		LocalVector<StringName> classes;
		ClassDB::get_class_list(classes);
		std::vector<std::string> virtual_classes;
		for (const StringName &name : classes) {
			if (ClassDB::is_virtual(name)) {
				virtual_classes.push_back(String(name).utf8().get_data());
			}
		}
		check.expect(virtual_classes == std::vector<std::string>{ "Logger", "ScriptExtension", "ScriptLanguageExtension" }, "virtual classes");
		check.expect(ClassDB::instantiate("InputEvent") == nullptr && ClassDB::instantiate("Script") == nullptr && ClassDB::instantiate("IP") == nullptr, "abstract classes made objects");
		Object *json = ClassDB::instantiate("JSON");
		check.expect(json != nullptr && json->get_class() == "JSON", "JSON not made");
		memdelete(json);
		check.expect(ClassDB::get_resource_base_extension_class("res") == StringName("Resource"), "res");
		check.expect(ClassDB::get_resource_base_extension_class("translation") == StringName("Translation"), "translation");
		check.expect(ClassDB::get_native_struct_size("ObjectID") == 8, "ObjectID size");
		check.expect(ClassDB::get_native_struct_size("ScriptLanguageExtensionProfilingInfo") == 40, "profiling size");
		check.expect(CoreConstants::get_global_constant_count() == 529, "constants");

		CoreNameTable *names = CoreNameTable::get_singleton();
		check.expect(names != nullptr, "name table");
		if (names) {
			check.expect(names->free_ == StringName("free") && names->x == StringName("x") && names->notification == StringName("notification") && names->property_list_changed == StringName("property_list_changed"), "name table fields");
		}
		check.expect(WorkerThreadPool::get_singleton() != nullptr, "worker pool");
		check.expect(Time::get_singleton() != nullptr, "time");

		unregister_core_types();
		check.expect(CoreNameTable::get_singleton() == nullptr, "name table kept");
		check.expect(CoreConstants::get_global_constant_count() == 0, "constants kept");
		check.finish();
	};
	EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "");
}

TEST_F(RegisterCoreTypesDeathTest, StartUpWithoutAPlatformReportsTheMissingIPCreator) {
	ThreadsafeDeathStyle style;
	auto run = [this]() {
		leave_test_environment();
		take_err();
		register_core_types();
		CoreCheck check;
		const std::vector<std::string> lines = report_lines(take_err());
		check.expect(lines.size() == 2 && lines[0] == "ERROR: Parameter \"_create\" is null." && lines[1].rfind("   at: create (core/io/ip.cpp:", 0) == 0, "start-up reports:\n" + (lines.empty() ? std::string() : lines[0]));
		check.expect(IP::get_singleton() == nullptr, "IP made without a platform");
		unregister_core_types();
		check.expect(take_err().empty(), "release reported");
		check.finish();
	};
	EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "");
}

// The platform's IP object is made at start-up and deleted at release.
class StartUpTestIP : public IP {
	KXCLASS(StartUpTestIP, IP);

public:
	static inline int alive = 0;
	StartUpTestIP() { alive++; }
	~StartUpTestIP() { alive--; }
	void _resolve_hostname(List<IPAddress> &r_addresses, const String &p_hostname, Type p_type) const override {}
	void get_local_interfaces(HashMap<String, InterfaceInfo> *r_interfaces) const override {}
};

static IP *create_start_up_test_ip() {
	return memnew(StartUpTestIP);
}

TEST_F(RegisterCoreTypesDeathTest, StartUpCreatesThePlatformsIPAndReleaseDeletesIt) {
	ThreadsafeDeathStyle style;
	auto run = [this]() {
		leave_test_environment();
		IP::set_create_function(&create_start_up_test_ip);
		take_err();
		register_core_types();
		CoreCheck check;
		check.expect(take_err().empty(), "start-up reported");
		check.expect(StartUpTestIP::alive == 1 && Object::cast_to<StartUpTestIP>(IP::get_singleton()) != nullptr, "platform IP");
		unregister_core_types();
		check.expect(StartUpTestIP::alive == 0 && IP::get_singleton() == nullptr, "IP kept after release");
		check.expect(take_err().empty(), "release reported");
		check.finish();
	};
	EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "");
}

TEST_F(RegisterCoreTypesDeathTest, CreatorsByNameStartFromTheDefaults) {
	ThreadsafeDeathStyle style;
	auto run = [this]() {
		leave_test_environment();
		register_core_types();
		CoreCheck check;
		take_err();

		// A second Time is made but does not take over the singleton.
		Object *time = ClassDB::instantiate("Time");
		check.expect(time != nullptr && time != Time::get_singleton(), "second time");
		const std::string report = single_report(take_err(), "Time", "core/os/time.cpp");
		check.expect(report == "ERROR: Singleton for Time already exists.", "time report: " + report);
		memdelete(time);
		check.expect(Time::get_singleton() != nullptr, "time singleton lost");

		Ref<FuzzySearch> search = Object::cast_to<FuzzySearch>(ClassDB::instantiate("FuzzySearch"));
		check.expect(search.is_valid() && search->get_start_offset() == 0 && search->get_max_results() == 100 && search->get_max_misses() == 2 && !search->get_use_exact_tokens() && !search->get_case_sensitive() && search->get_filter_low_scores() && search->get_filter_factor() == 0.1f && search->get_filter_cutoff() == 30.0f, "fuzzy search defaults");
		Ref<TranslationDomain> domain = Object::cast_to<TranslationDomain>(ClassDB::instantiate("TranslationDomain"));
		check.expect(domain.is_valid() && domain->is_enabled() && domain->get_pseudolocalization_prefix() == "[" && domain->get_pseudolocalization_suffix() == "]", "domain defaults");
		Ref<Translation> translation = Object::cast_to<Translation>(ClassDB::instantiate("Translation"));
		check.expect(translation.is_valid() && translation->get_locale() == "en", "translation locale");
		Object *undo = ClassDB::instantiate("UndoRedo");
		UndoRedo *undo_redo = Object::cast_to<UndoRedo>(undo);
		check.expect(undo_redo && !undo_redo->has_undo() && undo_redo->get_version() == 1, "undo defaults");
		memdelete(undo);
		search.unref();
		domain.unref();
		translation.unref();

		// Input events: the keyboard and the mouse as their devices, every
		// other event device 0.
		const struct {
			const char *name;
			int device;
		} devices[] = { { "InputEventKey", 16 }, { "InputEventMouseButton", 32 }, { "InputEventMouseMotion", 32 }, { "InputEventJoypadButton", 0 }, { "InputEventScreenTouch", 0 }, { "InputEventMIDI", 0 } };
		for (const auto &entry : devices) {
			Ref<InputEvent> event = Object::cast_to<InputEvent>(ClassDB::instantiate(entry.name));
			check.expect(event.is_valid() && event->get_device() == entry.device, std::string("device of ") + entry.name);
		}
		Ref<InputEventMouseButton> button = Object::cast_to<InputEventMouseButton>(ClassDB::instantiate("InputEventMouseButton"));
		check.expect(button.is_valid() && button->get_factor() == 1.0f, "mouse button factor");
		Ref<InputEventAction> action = Object::cast_to<InputEventAction>(ClassDB::instantiate("InputEventAction"));
		check.expect(action.is_valid() && action->get_strength() == 1.0f && action->get_event_index() == -1, "action defaults");
		Ref<InputEventMagnifyGesture> magnify = Object::cast_to<InputEventMagnifyGesture>(ClassDB::instantiate("InputEventMagnifyGesture"));
		check.expect(magnify.is_valid() && magnify->get_factor() == 1.0f, "magnify factor");
		button.unref();
		action.unref();
		magnify.unref();

		// A second input map is made but does not take over the singleton.
		Object *map = ClassDB::instantiate("InputMap");
		check.expect(map != nullptr && InputMap::get_singleton() == map, "input map singleton");
		check.expect(take_err().empty(), "first input map reported");
		Object *second_map = ClassDB::instantiate("InputMap");
		const std::string map_report = single_report(take_err(), "InputMap", "core/input/input_map.cpp");
		check.expect(second_map != nullptr && InputMap::get_singleton() == map, "second input map took over");
		check.expect(map_report == "ERROR: Singleton in InputMap already exists.", "input map report: " + map_report);
		memdelete(second_map);
		memdelete(map);

		check.expect(take_err().empty(), "unexpected reports");
		unregister_core_types();
		check.finish();
	};
	EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "");
}

TEST_F(RegisterCoreTypesDeathTest, ReleaseReportsOneLeakedObject) {
	ThreadsafeDeathStyle style;
	auto run = [this]() {
		leave_test_environment();
		register_core_types();
		CoreCheck check;
		take_err();
		Object *leaked = ClassDB::instantiate("MainLoop");
		check.expect(leaked != nullptr, "made");
		unregister_core_types();
		const std::vector<std::string> lines = report_lines(take_err());
		check.expect(!lines.empty() && lines[0] == "WARNING: 1 ObjectDB instance was leaked at exit (run with `--verbose` for details).", "leak report: " + (lines.empty() ? std::string() : lines[0]));
		check.finish();
	};
	EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "");
}

TEST_F(RegisterCoreTypesDeathTest, VerboseReleaseNamesLeakedObjectsAndCachedResources) {
	ThreadsafeDeathStyle style;
	auto run = [this]() {
		leave_test_environment();
		register_core_types();
		CoreCheck check;
		take_err();
		take_out();
		// Never released: the process ends after the checks.
		Ref<Resource> *kept = new Ref<Resource>();
		kept->instantiate();
		(*kept)->set_path("res://kept.tres");
		const std::string id = std::to_string(uint64_t((*kept)->get_instance_id()));
		os->set_verbose_stdout(true);
		unregister_core_types();
		const std::vector<std::string> errors = report_lines(take_err());
		const std::string out = take_out();
		check.expect(errors.size() >= 2 && errors[0] == "WARNING: 1 ObjectDB instance was leaked at exit (run with `--verbose` for details).", "leak report");
		bool cache_report = false;
		for (const std::string &line : errors) {
			cache_report = cache_report || line == "ERROR: 1 resources still in use at exit.";
		}
		check.expect(cache_report, "cache report");
		const std::string expected_out = "Leaked instance: Resource:" + id + " - Resource path: res://kept.tres - Reference count: 1\n"
										 "Hint: Leaked instances typically happen when nodes are removed from the scene tree (with `remove_child()`) but not freed (with `free()` or `queue_free()`).\n"
										 "Resource still in use: res://kept.tres (Resource)\n";
		check.expect(out.find(expected_out) == 0, "verbose lines:\n" + out);
		check.finish();
	};
	EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "");
}

TEST_F(RegisterCoreTypesDeathTest, CachedResourcesAtExitAreCountedWithoutVerbose) {
	ThreadsafeDeathStyle style;
	auto run = [this]() {
		leave_test_environment();
		register_core_types();
		CoreCheck check;
		take_err();
		for (const char *path : { "res://a.tres", "res://b.tres" }) {
			Ref<Resource> *kept = new Ref<Resource>();
			kept->instantiate();
			(*kept)->set_path(path);
		}
		unregister_core_types();
		const std::string err = take_err();
		check.expect(err.find("ERROR: 2 resources still in use at exit (run with --verbose for details).") != std::string::npos, "cache report:\n" + err);
		check.expect(take_out().empty(), "verbose lines printed");
		check.finish();
	};
	EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "");
}

static void interface_marker() {}

TEST_F(RegisterCoreTypesDeathTest, CoreExtensionsAreLoweredOnlyWhenRaised) {
	ThreadsafeDeathStyle style;
	auto run = [this]() {
		leave_test_environment();
		register_core_types();
		CoreCheck check;
		take_err();
		KXExtensionManager *manager = KXExtensionManager::get_singleton();
		check.expect(manager != nullptr, "manager");
		if (manager) {
			manager->initialize_extensions(KXExtension::INITIALIZATION_LEVEL_CORE);
			const KXExtensionInterfaceFunctionPtr function = &interface_marker;
			// Not marked as raised by start-up: the level stays, the table empties.
			KXExtension::register_interface_function("test_marker", function);
			unregister_core_extensions();
			check.expect(manager->get_level() == 0, "lowered without being marked");
			check.expect(KXExtension::get_interface_function("test_marker") == nullptr, "table kept");
			// Marked: lowered below the core level, and the table empties again.
			KXExtension::register_interface_function("test_marker", function);
			check.expect(KXExtension::get_interface_function("test_marker") == function, "table refilled");
			set_core_extensions_registered(true);
			unregister_core_extensions();
			check.expect(manager->get_level() == -1, "not lowered");
			check.expect(KXExtension::get_interface_function("test_marker") == nullptr, "table kept after lowering");
		}
		// The two lookups of the emptied table.
		const std::vector<std::string> heads = report_heads(take_err());
		check.expect(heads.size() == 2 && heads[0] == "ERROR: Attempt to get non-existent interface function: 'test_marker'." && heads[1] == heads[0], "lookup reports");
		unregister_core_types();
		check.finish();
	};
	EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "");
}

#include "core/object/kxtype.h"
#include "core/variant/variant.h"
#include "core/variant/variant_type_system.h"

TEST(VariantTypeSystem, OneRecordPerTypeNamedByTheType) {
	for (int i = 0; i < Variant::VARIANT_MAX; i++) {
		const KXType *record = get_builtin_type_record(i);
		ASSERT_NE(record, nullptr);
		EXPECT_EQ(String(record->get_name()), Variant::get_type_name(Variant::Type(i)));
	}
	EXPECT_EQ(get_builtin_type_record(-1), nullptr);
	EXPECT_EQ(get_builtin_type_record(Variant::VARIANT_MAX), nullptr);
}
