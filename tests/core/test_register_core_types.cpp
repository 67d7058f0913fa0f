#include "core/register_core_types.h"
#include "core/core_constants.h"
#include "core/core_name_table.h"
#include "core/object/class_db.h"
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

#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <string>
#include <vector>
#include <unistd.h>

// The test suite keeps the name table up for all tests, so start-up and
// shutdown are run in a child process that first takes the table down. The
// child is a fresh run of the test program (the "threadsafe" style), not a
// fork: classes that earlier tests of the same process registered would
// otherwise already be in the registry.
class RegisterCoreTypesDeathTest : public CaptureTest {};

TEST_F(RegisterCoreTypesDeathTest, SetsTheNameTableUpAndTakesItDown) {
	const std::string style = GTEST_FLAG_GET(death_test_style);
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	auto run = [this]() {
		unregister_variant_type_system();
		StringName::cleanup();
		register_core_types();
		const bool named = StringName("core_name") == StringName(String("core_name"));
		unregister_core_types();
		const bool refused = StringName("core_name").is_empty();
		const std::string report = single_report(take_err(), "StringName", "core/string/string_name.cpp");
		const bool ok = named && refused && report == "ERROR: Condition \"!configured\" is true.";
		if (!ok) {
			fprintf(stderr, "named %d refused %d report '%s'\n", named, refused, report.c_str());
		}
		_exit(ok ? 0 : 1);
	};
	EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "");
	GTEST_FLAG_SET(death_test_style, style);
}

// Runs the death tests of a scope in fresh processes, as above.
class ThreadsafeDeathStyle {
	const std::string style = GTEST_FLAG_GET(death_test_style);

public:
	ThreadsafeDeathStyle() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
	~ThreadsafeDeathStyle() { GTEST_FLAG_SET(death_test_style, style); }
};

// The child-process checks below collect their failures as text, print them
// and exit with 1 when any failed.
class CoreCheck {
public:
	std::string failures;
	void expect(bool p_ok, const std::string &p_what) {
		if (!p_ok) {
			failures += p_what + "\n";
		}
	}
	[[noreturn]] void finish() {
		if (!failures.empty()) {
			fprintf(stderr, "%s", failures.c_str());
		}
		_exit(failures.empty() ? 0 : 1);
	}
};

// Takes the test environment's tables down so the child can run start-up.
static void leave_test_environment() {
	unregister_variant_type_system();
	StringName::cleanup();
}

TEST(CoreClassTable, RowsInRegistrationOrderWithTheirKinds) {
	const char *const names[] = { "Object", "RefCounted", "WeakRef", "Resource", "Time", "ResourceFormatLoader", "ResourceFormatSaver", "Script", "ScriptLanguage", "ScriptBacktrace", "ScriptExtension", "ScriptLanguageExtension", "MissingResource", "Image", "Shortcut", "InputEvent", "InputEventFromWindow", "InputEventWithModifiers", "InputEventKey", "InputEventShortcut", "InputEventMouse", "InputEventMouseButton", "InputEventMouseMotion", "InputEventJoypadButton", "InputEventJoypadMotion", "InputEventScreenDrag", "InputEventScreenTouch", "InputEventAction", "InputEventGesture", "InputEventMagnifyGesture", "InputEventPanGesture", "InputEventMIDI", "StreamPeer", "StreamPeerSocket", "SocketServer", "StreamPeerExtension", "StreamPeerBuffer", "StreamPeerGZIP", "StreamPeerTCP", "TCPServer", "StreamPeerUDS", "UDSServer", "PacketPeer", "PacketPeerExtension", "PacketPeerStream", "PacketPeerUDP", "UDPServer", "WorkerThreadPool", "HTTPClient", "HashingContext", "AESContext", "X509Certificate", "CryptoKey", "TLSOptions", "HMACContext", "Crypto", "StreamPeerTLS", "PacketPeerDTLS", "DTLSServer", "MainLoop", "Translation", "TranslationDomain", "OptimizedTranslation", "UndoRedo", "TriangleMesh", "FileAccess", "DirAccess", "Thread", "Mutex", "Semaphore", "Logger", "XMLParser", "JSON", "RegExMatch", "RegEx", "ConfigFile", "PCKPacker", "AStar3D", "AStar2D", "AStarGrid2D", "EncodedObjectAsID", "RandomNumberGenerator", "PackedDataContainer", "PackedDataContainerRef", "ImageFormatLoader", "ImageFormatLoaderExtension", "ResourceImporter", "KXExtension", "KelvoInstance", "KXExtensionManager", "ResourceUID", "EngineProfiler", "FuzzySearch", "FuzzySearchMatch", "IP", "Geometry2D", "Geometry3D", "ResourceLoader", "ResourceSaver", "OS", "Engine", "ClassDB", "Marshalls", "EngineDebugger", "TranslationServer", "Input", "InputMap", "Expression", "ProjectSettings" };
	const Span<CoreClassRow> rows = get_core_class_rows();
	ASSERT_EQ(rows.size(), std::size(names));
	int kinds[4] = {};
	for (uint64_t i = 0; i < rows.size(); i++) {
		EXPECT_STREQ(rows[i].name, names[i]) << i + 1;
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
			check.expect(ClassDB::can_instantiate(row.name) == (row.kind == CORE_CLASS || row.kind == CORE_VIRTUAL_CLASS), "creatable " + name);
		}
		check.expect(ClassDB::instantiate("InputEvent") == nullptr && ClassDB::instantiate("Script") == nullptr, "abstract classes made objects");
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
