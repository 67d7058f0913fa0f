// Native extensions loaded for real: a small extension library built beside
// the tests is opened through OS_Unix, its entry function called, raised
// through the levels, given its main-loop callbacks and unloaded.

#include "core/config/project_settings.h"
#include "core/extension/kxextension_compat_hashes.h"
#include "core/extension/kxextension_library_loader.h"
#include "core/extension/kxextension_manager.h"
#include "core/extension/kxextension_resource_loader.h"
#include "core/object/message_queue.h"
#include "drivers/unix/dir_access_unix.h"
#include "drivers/unix/file_access_unix.h"

#include "support/capture_logger.h"
#include "support/report_text.h"
#include "support/string_text.h"
#include "linux_test_os.h"
#include "unix_temp_dir.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <string>

namespace {

// The test library's event log, read through its own exported function.
std::string library_events() {
	void *handle = dlopen(KXTEST_EXTENSION_PATH, RTLD_NOW | RTLD_NOLOAD);
	if (!handle) {
		return "<not loaded>";
	}
	using Events = const char *(*)();
	using Clear = void (*)();
	const std::string events = reinterpret_cast<Events>(dlsym(handle, "kxtest_events"))();
	reinterpret_cast<Clear>(dlsym(handle, "kxtest_clear_events"))();
	dlclose(handle);
	return events;
}

bool library_is_loaded() {
	void *handle = dlopen(KXTEST_EXTENSION_PATH, RTLD_NOW | RTLD_NOLOAD);
	if (handle) {
		dlclose(handle);
	}
	return handle != nullptr;
}

class KXExtensionUnixTest : public CaptureTest {
protected:
	UnixTempDir dir;
	MessageQueue *queue = nullptr;
	ProjectSettings *settings = nullptr;
	KXExtensionManager *manager = nullptr;
	DirAccess::CreateFunc saved_dir[DirAccess::ACCESS_MAX];
	FileAccess::CreateFunc saved_file[FileAccess::ACCESS_MAX];

	void SetUp() override {
		os = new LinuxTestOS;
		logger = memnew(CaptureLogger);
		os->set_logger(memnew(CompositeLogger({ logger })));
		print_ready = true;
		for (int i = 0; i < DirAccess::ACCESS_MAX; i++) {
			saved_dir[i] = DirAccess::get_creator(DirAccess::AccessType(i));
			DirAccess::make_default<DirAccessUnix>(DirAccess::AccessType(i));
		}
		for (int i = 0; i < FileAccess::ACCESS_MAX; i++) {
			saved_file[i] = FileAccess::get_create_func(FileAccess::AccessType(i));
			FileAccess::make_default<FileAccessUnix>(FileAccess::AccessType(i));
		}
		queue = memnew(MessageQueue);
		settings = memnew(ProjectSettings);
		settings->set_project_root(String::from_utf8(dir.path.c_str()));
		KXExtension::initialize_kxextensions();
		manager = memnew(KXExtensionManager);
	}
	void TearDown() override {
		memdelete(manager);
		KXExtension::finalize_kxextensions();
		memdelete(settings);
		memdelete(queue);
		for (int i = 0; i < DirAccess::ACCESS_MAX; i++) {
			DirAccess::set_creator(DirAccess::AccessType(i), saved_dir[i]);
		}
		for (int i = 0; i < FileAccess::ACCESS_MAX; i++) {
			FileAccess::set_create_func(FileAccess::AccessType(i), saved_file[i]);
		}
		CaptureTest::TearDown();
	}

	// A configuration file in the temporary folder; its path.
	String config(const std::string &p_name, const std::string &p_entry, const std::string &p_library = KXTEST_EXTENSION_PATH, const std::string &p_more = "") {
		UnixTempDir::write(dir / p_name, "[configuration]\nentry_symbol=\"" + p_entry + "\"\ncompatibility_minimum=\"4.1\"\n[libraries]\nwindows=\"ext.dll\"\nlinux.x86_64=\"" + p_library + "\"\n" + p_more);
		return String::from_utf8((dir / p_name).c_str());
	}
};

TEST_F(KXExtensionUnixTest, LoadRaiseRunAndUnload) {
	const String path = config("ext.kxextension", "kxtest_entry", KXTEST_EXTENSION_PATH, "[icons]\nThing=\"icons/thing.svg\"\n");
	ASSERT_EQ(manager->load_extension(path), KXExtensionManager::LOAD_STATUS_OK);
	EXPECT_EQ(take_err(), "");
	EXPECT_EQ(library_events(), "entry;");

	Ref<KXExtension> extension = manager->get_extension(path);
	ASSERT_TRUE(extension.is_valid());
	EXPECT_EQ(extension->get_path(), path);
	EXPECT_EQ(extension->level_initialized, -1);
	EXPECT_EQ(extension->get_minimum_library_initialization_level(), KXExtension::INITIALIZATION_LEVEL_SERVERS);
	EXPECT_EQ(utf8_text(extension->class_icon_paths["Thing"]), dir / "icons/thing.svg");
	Ref<KXExtensionLibraryLoader> loader = extension->get_loader();
	EXPECT_EQ(utf8_text(loader->get_library_path()), KXTEST_EXTENSION_PATH);

	// The library can ask for its own path through the interface.
	auto get_library_path = reinterpret_cast<KXExtensionInterfaceGetLibraryPath>(KXExtension::get_interface_function("get_library_path"));
	alignas(String) unsigned char storage[sizeof(String)];
	get_library_path(extension.ptr(), storage);
	String &library_path = *reinterpret_cast<String *>(storage);
	EXPECT_EQ(utf8_text(library_path), KXTEST_EXTENSION_PATH);
	library_path.~String();

	manager->initialize_extensions(KXExtension::INITIALIZATION_LEVEL_CORE);
	manager->initialize_extensions(KXExtension::INITIALIZATION_LEVEL_SERVERS);
	manager->initialize_extensions(KXExtension::INITIALIZATION_LEVEL_SCENE);
	manager->run_startup_callbacks();
	manager->run_frame_callbacks();
	manager->run_frame_callbacks();
	EXPECT_EQ(library_events(), "init 0;init 1;init 2;startup;frame;frame;");

	// A script still holds the extension: unloading runs the shut-down
	// callback, lowers the levels and forgets the callbacks.
	EXPECT_EQ(manager->unload_extension(path), KXExtensionManager::LOAD_STATUS_OK);
	EXPECT_EQ(library_events(), "shutdown;deinit 2;deinit 1;deinit 0;");
	EXPECT_EQ(extension->on_startup, nullptr);
	EXPECT_EQ(extension->on_frame, nullptr);
	EXPECT_EQ(extension->on_shutdown, nullptr);
	EXPECT_TRUE(extension->is_library_open());
	extension.unref();
	loader.unref();
	EXPECT_FALSE(library_is_loaded());
	EXPECT_EQ(take_err(), "");
}

TEST_F(KXExtensionUnixTest, LateLoadCatchesUpAndGetsItsStartup) {
	manager->initialize_extensions(KXExtension::INITIALIZATION_LEVEL_CORE);
	manager->initialize_extensions(KXExtension::INITIALIZATION_LEVEL_SERVERS);
	manager->initialize_extensions(KXExtension::INITIALIZATION_LEVEL_SCENE);
	manager->run_startup_callbacks();
	const String path = config("late.kxextension", "kxtest_entry");
	ASSERT_EQ(manager->load_extension(path), KXExtensionManager::LOAD_STATUS_OK);
	EXPECT_EQ(library_events(), "entry;init 0;init 1;init 2;startup;");
	EXPECT_EQ(manager->load_extension(path), KXExtensionManager::LOAD_STATUS_ALREADY_LOADED);

	// After the shut-down callbacks an unload gets none.
	manager->run_shutdown_callbacks();
	EXPECT_EQ(library_events(), "shutdown;");
	Ref<KXExtension> held = manager->get_extension(path);
	EXPECT_EQ(manager->unload_extension(path), KXExtensionManager::LOAD_STATUS_OK);
	EXPECT_EQ(library_events(), "deinit 2;deinit 1;deinit 0;");
	held.unref();
	EXPECT_FALSE(library_is_loaded());
	EXPECT_EQ(take_err(), "");
}

TEST_F(KXExtensionUnixTest, FailedLoadsLeaveTheManagerAsItWas) {
	const std::string library = KXTEST_EXTENSION_PATH;
	struct Case {
		const char *name;
		const char *entry;
		std::string library;
		std::vector<std::string> heads;
	};
	const String missing_entry = String::from_utf8((dir / "missing_entry.kxextension").c_str());
	const Case cases[] = {
		{ "missing_entry.kxextension", "kxtest_missing", library, { "", "ERROR: KXExtension entry point 'kxtest_missing' not found in library " + library + "." } },
		{ "refusing.kxextension", "kxtest_entry_refusing", library, { "ERROR: KXExtension initialization function 'kxtest_entry_refusing' returned an error." } },
		{ "no_file.kxextension", "kxtest_entry", dir / "gone.so", { "", "ERROR: KXExtension dynamic library not found: '" + (dir / "no_file.kxextension") + "'." } },
	};
	for (const Case &c : cases) {
		const String path = config(c.name, c.entry, c.library);
		EXPECT_EQ(manager->load_extension(path), KXExtensionManager::LOAD_STATUS_FAILED) << c.name;
		const std::vector<std::string> heads = report_heads(take_err());
		ASSERT_EQ(heads.size(), c.heads.size()) << c.name;
		for (size_t i = 0; i < heads.size(); i++) {
			if (!c.heads[i].empty()) {
				EXPECT_EQ(heads[i], c.heads[i]) << c.name;
			}
		}
		EXPECT_FALSE(manager->is_extension_loaded(path));
		EXPECT_FALSE(library_is_loaded()) << c.name;
	}
	EXPECT_EQ(manager->get_loaded_extensions().size(), 0);
}

TEST_F(KXExtensionUnixTest, MissingEntryLeavesTheLibraryOpenWithIconsPassed) {
	const String path = config("icons.kxextension", "kxtest_missing", KXTEST_EXTENSION_PATH, "[icons]\nThing=\"res://thing.svg\"\n");
	Ref<KXExtensionLibraryLoader> loader;
	loader.instantiate();
	ASSERT_EQ(loader->open_library(path), OK);
	Ref<KXExtension> extension;
	extension.instantiate();
	EXPECT_EQ(loader->initialize(&KXExtension::get_interface_function, extension, &extension->initialization), ERR_CANT_RESOLVE);
	const std::vector<std::string> heads = report_heads(take_err());
	ASSERT_EQ(heads.size(), 2u);
	EXPECT_EQ(heads[0].rfind("ERROR: Can't resolve symbol kxtest_missing. Error: ", 0), 0u) << heads[0];
	EXPECT_EQ(extension->class_icon_paths["Thing"], "res://thing.svg");
	EXPECT_TRUE(loader->is_library_open());
	loader->close_library();
	EXPECT_FALSE(loader->is_library_open());
	EXPECT_FALSE(library_is_loaded());
}

TEST_F(KXExtensionUnixTest, AutodetectionByPrefix) {
	mkdir((dir / "bin").c_str(), 0755);
	mkdir((dir / "bin/libext.linux.x86_64.template.so").c_str(), 0755);
	for (const char *name : { "libext.so", "libext.linux.so", "libext.linux.x86_64.so", "libext.windows.x86_64.dll", "other.linux.x86_64.so" }) {
		UnixTempDir::write(dir / (std::string("bin/") + name), "");
	}
	Ref<ConfigFile> cfg;
	cfg.instantiate();
	auto has_feature = [](const String &p_feature) { return OS::get_singleton()->has_feature(p_feature); };
	const String cfg_path = String::from_utf8((dir / "ext.kxextension").c_str());

	cfg->set_value("configuration", "autodetect_library_prefix", "bin/libext");
	EXPECT_EQ(utf8_text(KXExtensionLibraryLoader::find_extension_library(cfg_path, cfg, has_feature)), dir / "bin/libext.linux.x86_64.so");

	// A folder: every file in it is a candidate, named by its tags alone.
	mkdir((dir / "tags").c_str(), 0755);
	for (const char *name : { "linux.so", "linux.x86_64.so", "windows.x86_64.dll" }) {
		UnixTempDir::write(dir / (std::string("tags/") + name), "");
	}
	cfg->set_value("configuration", "autodetect_library_prefix", "tags");
	EXPECT_EQ(utf8_text(KXExtensionLibraryLoader::find_extension_library(cfg_path, cfg, has_feature)), dir / "tags/linux.x86_64.so");

	cfg->set_value("configuration", "autodetect_library_prefix", "nowhere/libext");
	EXPECT_EQ(KXExtensionLibraryLoader::find_extension_library(cfg_path, cfg, has_feature), String());
	EXPECT_EQ(single_report(take_err(), "find_extension_library", "core/extension/kxextension_library_loader.cpp"),
			"ERROR: Error in extension: " + utf8_text(cfg_path) + ". Could not find folder for automatic detection of libraries files. autodetect_library_prefix=\"nowhere/libext\"");
}

TEST_F(KXExtensionUnixTest, LibraryExistsTestsTheConfigurationFile) {
	UnixTempDir::write(dir / "copy.so", "");
	const String path = config("exists.kxextension", "kxtest_entry", dir / "copy.so");
	Ref<KXExtensionLibraryLoader> loader;
	loader.instantiate();
	EXPECT_EQ(loader->parse_kxextension_file(path), OK);
	unlink((dir / "copy.so").c_str());
	EXPECT_TRUE(loader->library_exists());
	EXPECT_FALSE(loader->has_library_changed());
	unlink((dir / "exists.kxextension").c_str());
	EXPECT_FALSE(loader->library_exists());
}

TEST_F(KXExtensionUnixTest, ListFileLoadsEachPathOnceAndReportsFailedLines) {
	config("a.kxextension", "kxtest_entry");
	const std::string data_dir = dir / utf8_text(settings->get_data_dir_name());
	mkdir(data_dir.c_str(), 0755);
	const std::string long_line(3000, 'x');
	UnixTempDir::write(data_dir + "/extension_list.cfg", "\n   \n\t\n  res://a.kxextension \r\nres://a.kxextension\nres://missing.kxextension\n" + std::string("res://a\0.kxextension\n", 21) + long_line + "\n");
	manager->load_extensions();
	EXPECT_EQ(manager->get_loaded_extensions().size(), 1);
	EXPECT_TRUE(manager->is_extension_loaded("res://a.kxextension"));
	EXPECT_EQ(library_events(), "entry;");
	const std::vector<std::string> heads = report_heads(take_err());
	int failed_lines = 0;
	for (const std::string &head : heads) {
		failed_lines += head.rfind("ERROR: Error loading extension: '", 0) == 0;
	}
	// The line reader ends a line at a NUL as well: both pieces fail.
	EXPECT_EQ(failed_lines, 4);
	EXPECT_EQ(heads.back(), "ERROR: Error loading extension: '" + long_line + "'.");
	EXPECT_EQ(manager->unload_extension("res://a.kxextension"), KXExtensionManager::LOAD_STATUS_OK);
	library_events();
}

TEST_F(KXExtensionUnixTest, ResourceLoaderGivesTheManagersObject) {
	const String path = config("res.kxextension", "kxtest_entry");
	Ref<KXExtensionResourceLoader> format;
	format.instantiate();
	Error err = OK;
	Ref<Resource> first = format->load(path, path, &err);
	Ref<Resource> second = format->load(path, path, &err);
	EXPECT_EQ(err, OK);
	ASSERT_TRUE(first.is_valid());
	EXPECT_EQ(first, second);
	EXPECT_EQ(library_events(), "entry;");
	first.unref();
	second.unref();
	manager->unload_extension(path);

	EXPECT_TRUE(format->load(String::from_utf8((dir / "none.kxextension").c_str()), String(), &err).is_null());
	EXPECT_EQ(err, FAILED);
	take_err();
}

} // namespace
