// The extension manager with function-based extensions: load statuses,
// level steps in load order, main-loop callbacks, unloading, its messages,
// and walks that survive callbacks changing the set of extensions.

#include "core/extension/kxextension_function_loader.h"
#include "core/extension/kxextension_manager.h"

#include "support/capture_logger.h"
#include "support/report_text.h"

#include <string>

namespace {

const char *const MANAGER_FILE = "core/extension/kxextension_manager.cpp";

std::string events;
// What the frame callback of "b" does to the manager, when set.
void (*b_frame_action)() = nullptr;

void log_init(void *p_userdata, KXExtensionInitializationLevel p_level) {
	events += std::string(static_cast<const char *>(p_userdata)) + ":init" + std::to_string(p_level) + ";";
}
void log_deinit(void *p_userdata, KXExtensionInitializationLevel p_level) {
	events += std::string(static_cast<const char *>(p_userdata)) + ":deinit" + std::to_string(p_level) + ";";
}

template <const char *NAME>
KXExtensionBool entry(KXExtensionInterfaceGetProcAddress p_get_proc_address, KXExtensionClassLibraryPtr p_library, KXExtensionInitialization *r_initialization) {
	events += std::string(NAME) + ":entry;";
	r_initialization->userdata = const_cast<char *>(NAME);
	r_initialization->initialize = log_init;
	r_initialization->deinitialize = log_deinit;
	static const KXExtensionMainLoopCallbacks callbacks = {
		[]() { events += std::string(NAME) + ":startup;"; },
		[]() { events += std::string(NAME) + ":shutdown;"; },
		[]() {
			events += std::string(NAME) + ":frame;";
			if (NAME[0] == 'b' && b_frame_action) {
				b_frame_action();
			}
		},
	};
	reinterpret_cast<KXExtensionInterfaceRegisterMainLoopCallbacks>(p_get_proc_address("register_main_loop_callbacks"))(p_library, &callbacks);
	return 1;
}

constexpr char A[] = "a";
constexpr char B[] = "b";
constexpr char C[] = "c";

KXExtensionBool refusing_entry(KXExtensionInterfaceGetProcAddress, KXExtensionClassLibraryPtr, KXExtensionInitialization *) {
	return 0;
}

// A loader that declines the extension for this system.
class SkippingLoader : public KXExtensionFunctionLoader {
	KXCLASS(SkippingLoader, KXExtensionFunctionLoader);

public:
	Error result_at_open = ERR_SKIP;
	Error open_library(const String &p_path) override {
		return result_at_open == OK ? KXExtensionFunctionLoader::open_library(p_path) : result_at_open;
	}
	Error initialize(KXExtensionInterfaceGetProcAddress p_get_proc_address, const Ref<KXExtension> &p_extension, KXExtensionInitialization *r_initialization) override { return ERR_SKIP; }
};

class KXExtensionManagerTest : public CaptureTest {
protected:
	KXExtensionManager *manager = nullptr;

	void SetUp() override {
		CaptureTest::SetUp();
		events.clear();
		b_frame_action = nullptr;
		KXExtension::initialize_kxextensions();
		manager = memnew(KXExtensionManager);
	}
	void TearDown() override {
		memdelete(manager);
		KXExtension::finalize_kxextensions();
		CaptureTest::TearDown();
	}
	void raise_to(int p_level) {
		for (int i = 0; i <= p_level; i++) {
			manager->initialize_extensions(KXExtension::InitializationLevel(i));
		}
	}
};

TEST_F(KXExtensionManagerTest, LevelsMoveOneStepInLoadOrderBothWays) {
	ASSERT_EQ(manager->load_extension_from_function("libkelvo://a", &entry<A>), KXExtensionManager::LOAD_STATUS_OK);
	ASSERT_EQ(manager->load_extension_from_function("libkelvo://b", &entry<B>), KXExtensionManager::LOAD_STATUS_OK);
	EXPECT_EQ(events, "a:entry;b:entry;");
	events.clear();

	manager->initialize_extensions(KXExtension::INITIALIZATION_LEVEL_SERVERS);
	EXPECT_EQ(single_report(take_err(), "initialize_extensions", MANAGER_FILE), "ERROR: Condition \"int32_t(p_level) - 1 != level\" is true.");
	raise_to(2);
	EXPECT_EQ(events, "a:init0;b:init0;a:init1;b:init1;a:init2;b:init2;");
	events.clear();

	manager->deinitialize_extensions(KXExtension::INITIALIZATION_LEVEL_SERVERS);
	EXPECT_EQ(single_report(take_err(), "deinitialize_extensions", MANAGER_FILE), "ERROR: Condition \"int32_t(p_level) != level\" is true.");
	EXPECT_EQ(manager->get_level(), 2);
	manager->deinitialize_extensions(KXExtension::INITIALIZATION_LEVEL_SCENE);
	manager->deinitialize_extensions(KXExtension::INITIALIZATION_LEVEL_SERVERS);
	manager->deinitialize_extensions(KXExtension::INITIALIZATION_LEVEL_CORE);
	EXPECT_EQ(events, "a:deinit2;b:deinit2;a:deinit1;b:deinit1;a:deinit0;b:deinit0;");
	EXPECT_EQ(manager->get_level(), -1);
	EXPECT_EQ(take_err(), "");
}

TEST_F(KXExtensionManagerTest, LoadStatusesAndMessages) {
	EXPECT_EQ(manager->load_extension_from_function("libkelvo://a", &entry<A>), KXExtensionManager::LOAD_STATUS_OK);
	EXPECT_EQ(manager->load_extension_from_function("libkelvo://a", &entry<A>), KXExtensionManager::LOAD_STATUS_ALREADY_LOADED);
	EXPECT_EQ(manager->unload_extension("libkelvo://none"), KXExtensionManager::LOAD_STATUS_NOT_LOADED);
	EXPECT_EQ(take_err(), "");

	EXPECT_EQ(manager->load_extension_from_function("res://a", &entry<A>), KXExtensionManager::LOAD_STATUS_FAILED);
	EXPECT_EQ(report_heads(take_err()), std::vector<std::string>({ "ERROR: Function based KXExtensions should have a path starting with libkelvo://", "ERROR: KXExtension dynamic library not found: 'res://a'." }));

	EXPECT_EQ(manager->load_extension_from_function("libkelvo://refusing", &refusing_entry), KXExtensionManager::LOAD_STATUS_FAILED);
	EXPECT_EQ(report_heads(take_err()), std::vector<std::string>({ "ERROR: KXExtension initialization function for 'libkelvo://refusing' returned an error." }));

	EXPECT_EQ(manager->load_extension_through_loader("libkelvo://x", Ref<KXExtensionLoader>()), KXExtensionManager::LOAD_STATUS_FAILED);
	EXPECT_EQ(single_report(take_err(), "open_library", "core/extension/kxextension.cpp"), "ERROR: Can't open KXExtension without a loader.");

	// Declined at opening or at initialization: not loaded, silently.
	for (Error at_open : { ERR_SKIP, OK }) {
		Ref<SkippingLoader> loader;
		loader.instantiate();
		loader->set_initialization_function(&entry<C>);
		loader->result_at_open = at_open;
		EXPECT_EQ(manager->load_extension_through_loader("libkelvo://c", loader), KXExtensionManager::LOAD_STATUS_NOT_LOADED);
		EXPECT_FALSE(loader->is_library_open());
	}
	EXPECT_EQ(take_err(), "");

	EXPECT_EQ(manager->reload_extension("libkelvo://a"), KXExtensionManager::LOAD_STATUS_FAILED);
	EXPECT_EQ(single_report(take_err(), "reload_extension", MANAGER_FILE), "ERROR: KXExtensions can only be reloaded in an editor build.");
	EXPECT_TRUE(manager->is_extension_loaded("libkelvo://a"));

	EXPECT_TRUE(manager->get_extension("libkelvo://none").is_null());
	EXPECT_EQ(single_report(take_err(), "get_extension", MANAGER_FILE), "ERROR: Condition \"!E\" is true. Returning: Ref<KXExtension>()");

	// The failures left only the first extension.
	const PackedStringArray loaded = manager->get_loaded_extensions();
	ASSERT_EQ(loaded.size(), 1);
	EXPECT_EQ(loaded[0], "libkelvo://a");
}

TEST_F(KXExtensionManagerTest, CallbacksAndReloadOrder) {
	manager->load_extension_from_function("libkelvo://a", &entry<A>);
	manager->load_extension_from_function("libkelvo://b", &entry<B>);
	raise_to(0);
	manager->run_startup_callbacks();
	manager->run_frame_callbacks();
	EXPECT_EQ(events, "a:entry;b:entry;a:init0;b:init0;a:startup;b:startup;a:frame;b:frame;");
	events.clear();

	// Unloaded and loaded again, a path moves to the end.
	Ref<KXExtension> held = manager->get_extension("libkelvo://a");
	manager->unload_extension("libkelvo://a");
	EXPECT_EQ(events, "a:shutdown;a:deinit0;");
	EXPECT_EQ(held->on_frame, nullptr);
	EXPECT_FALSE(held->is_library_open() && held->level_initialized >= 0);
	manager->load_extension_from_function("libkelvo://a", &entry<A>);
	const PackedStringArray loaded = manager->get_loaded_extensions();
	ASSERT_EQ(loaded.size(), 2);
	EXPECT_EQ(loaded[0], "libkelvo://b");
	EXPECT_EQ(loaded[1], "libkelvo://a");
	EXPECT_EQ(manager->get_extension("libkelvo://a")->get_path(), "libkelvo://a");
	EXPECT_EQ(held->get_path(), "");
	EXPECT_EQ(take_err(), "");
}

TEST_F(KXExtensionManagerTest, CallbacksMayUnloadAndLoadDuringWalks) {
	manager->load_extension_from_function("libkelvo://a", &entry<A>);
	manager->load_extension_from_function("libkelvo://b", &entry<B>);
	manager->load_extension_from_function("libkelvo://c", &entry<C>);
	raise_to(1);
	events.clear();
	// "b" unloads "c" and loads "a" again from inside its frame callback.
	b_frame_action = []() {
		KXExtensionManager::get_singleton()->unload_extension("libkelvo://c");
		KXExtensionManager::get_singleton()->unload_extension("libkelvo://a");
		KXExtensionManager::get_singleton()->load_extension_from_function("libkelvo://a", &entry<A>);
	};
	manager->run_frame_callbacks();
	EXPECT_EQ(events, "a:frame;b:frame;c:shutdown;c:deinit1;c:deinit0;a:shutdown;a:deinit1;a:deinit0;a:entry;a:init0;a:init1;");
	EXPECT_EQ(manager->get_loaded_extensions().size(), 2);

	b_frame_action = nullptr;
	events.clear();
	manager->initialize_extensions(KXExtension::INITIALIZATION_LEVEL_SCENE);
	EXPECT_EQ(events, "b:init2;a:init2;");
	EXPECT_EQ(take_err(), "");
}

TEST_F(KXExtensionManagerTest, InterfaceFunctionTable) {
	EXPECT_NE(KXExtension::get_interface_function("register_main_loop_callbacks"), nullptr);
	EXPECT_EQ(KXExtension::get_interface_function("nope"), nullptr);
	EXPECT_EQ(single_report(take_err(), "get_interface_function", "core/extension/kxextension.cpp"), "ERROR: Attempt to get non-existent interface function: 'nope'.");
	KXExtension::register_interface_function("get_library_path", nullptr);
	EXPECT_EQ(single_report(take_err(), "register_interface_function", "core/extension/kxextension.cpp"), "ERROR: Attempt to register interface function 'get_library_path', which appears to be already registered.");
	EXPECT_NE(KXExtension::get_interface_function("get_library_path"), nullptr);
}

// Counts its calls.
class CountingCallable : public CallableCustom {
public:
	int *count = nullptr;

	static bool equal(const CallableCustom *p_a, const CallableCustom *p_b) { return p_a == p_b; }
	static bool less(const CallableCustom *p_a, const CallableCustom *p_b) { return p_a < p_b; }
	uint32_t hash() const override { return uint32_t(uintptr_t(this)); }
	String get_as_text() const override { return "counting"; }
	CompareEqualFunc get_equal_function() const override { return equal; }
	CompareLessFunc get_less_function() const override { return less; }
	ObjectID get_object() const override { return ObjectID(); }
	bool is_valid() const override { return true; }
	void call(const Variant **p_arguments, int p_argcount, Variant &r_return_value, Callable::CallError &r_call_error) const override {
		(*count)++;
		r_call_error.error = Callable::CallError::CALL_OK;
	}
};

TEST_F(KXExtensionManagerTest, NoSignalIsEmitted) {
	int emitted = 0;
	for (const char *signal : { "extensions_reloaded", "extension_loaded", "extension_unloading" }) {
		CountingCallable *custom = memnew(CountingCallable);
		custom->count = &emitted;
		EXPECT_EQ(manager->connect(signal, Callable(custom)), OK) << signal;
	}
	manager->load_extension_from_function("libkelvo://a", &entry<A>);
	manager->reload_extension("libkelvo://a");
	manager->unload_extension("libkelvo://a");
	EXPECT_EQ(emitted, 0);
	take_err();
}

} // namespace
