// Project settings on disk: the text and binary project files written and
// read back, the upgrades of older text files, overrides, finding the project
// from a folder, and project path conversion.

#include "core/config/project_settings.h"
#include "core/crypto/crypto_core.h"
#include "core/io/compression.h"
#include "core/io/config_file.h"
#include "core/io/dir_access_pack.h"
#include "core/io/packed_data.h"
#include "core/io/resource_uid.h"
#include "core/object/message_queue.h"
#include "core/object/script_language.h"
#include "drivers/unix/dir_access_unix.h"
#include "drivers/unix/file_access_unix.h"

#include "support/capture_logger.h"
#include "support/report_text.h"
#include "support/string_text.h"
#include "unix_temp_dir.h"

#include <string>
#include <vector>

namespace {

class ProjectTestOS : public TestOS {
public:
	String user_dir;
	String get_user_data_dir() const override { return user_dir; }
};

const char *const TEXT_HEADER = "; Engine configuration file.\n"
								"; It's best edited using the editor UI and not directly,\n"
								"; since the parameters that go here are not all obvious.\n"
								";\n"
								"; Format:\n"
								";   [section] ; section goes between []\n"
								";   param=value ; assign values to parameters\n"
								"\n"
								"config_version=5\n";

// A version 3 resource pack holding the given files (path, content), with an
// absolute file base right after the directory.
std::string make_pack(const std::vector<std::pair<std::string, std::string>> &p_files) {
	auto u32 = [](std::string &r_out, uint32_t p_v) {
		for (int i = 0; i < 4; i++) {
			r_out += char(p_v >> (8 * i));
		}
	};
	auto u64 = [](std::string &r_out, uint64_t p_v) {
		for (int i = 0; i < 8; i++) {
			r_out += char(p_v >> (8 * i));
		}
	};
	const uint64_t header_size = 4 + 4 * 5 + 8 + 8;
	std::string directory;
	u32(directory, uint32_t(p_files.size()));
	uint64_t offset = 0;
	for (const auto &file : p_files) {
		u32(directory, uint32_t(file.first.size()));
		directory += file.first;
		u64(directory, offset);
		u64(directory, file.second.size());
		directory += std::string(16, '\0');
		u32(directory, 0);
		offset += file.second.size();
	}
	std::string pack = "KXPC";
	u32(pack, 3);
	u32(pack, 4);
	u32(pack, 8);
	u32(pack, 0);
	u32(pack, 0);
	u64(pack, header_size + directory.size());
	u64(pack, header_size);
	pack += directory;
	for (const auto &file : p_files) {
		pack += file.second;
	}
	return pack;
}

} // namespace

class ProjectSettingsFilesTest : public ::testing::Test {
protected:
	UnixTempDir dir;
	ProjectTestOS *os = nullptr;
	CaptureLogger *logger = nullptr;
	MessageQueue *queue = nullptr;
	ProjectSettings *settings = nullptr;
	DirAccess::CreateFunc saved_dir[DirAccess::ACCESS_MAX];
	FileAccess::CreateFunc saved_file[FileAccess::ACCESS_MAX];

	void SetUp() override {
		os = new ProjectTestOS;
		os->user_dir = String::from_utf8((dir / "user").c_str());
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
	}
	void TearDown() override {
		memdelete(settings);
		memdelete(queue);
		for (int i = 0; i < DirAccess::ACCESS_MAX; i++) {
			DirAccess::set_creator(DirAccess::AccessType(i), saved_dir[i]);
		}
		for (int i = 0; i < FileAccess::ACCESS_MAX; i++) {
			FileAccess::set_create_func(FileAccess::AccessType(i), saved_file[i]);
		}
		print_ready = false;
		delete os;
	}
	String path(const std::string &p_name) const { return String::from_utf8((dir / p_name).c_str()); }
	std::string take_err() {
		std::string text = std::move(logger->err);
		logger->err.clear();
		return text;
	}
};

TEST_F(ProjectSettingsFilesTest, TextSaveLayoutAndReadBack) {
	// Nothing changed: only the header and the version line.
	EXPECT_EQ(settings->save_custom(path("plain.kelvo")), OK);
	EXPECT_EQ(UnixTempDir::read(dir / "plain.kelvo"), std::string(TEXT_HEADER) + "\n");

	settings->set("a", 1);
	settings->set("zeta/b", "text");
	settings->set("alpha/key with space", 2);
	settings->set("application/config/name", "Demo");
	Vector<String> features;
	features.push_back(" one ");
	features.push_back("t\"wo");
	EXPECT_EQ(settings->save_custom(path("project.kelvo"), HashMap<String, Variant>(), features), OK);
	EXPECT_EQ(UnixTempDir::read(dir / "project.kelvo"), std::string(TEXT_HEADER) +
																"custom_features=\"one,two\"\n"
																"\n"
																"a=1\n"
																"\n"
																"[alpha]\n"
																"\n"
																"\"key with space\"=2\n"
																"\n"
																"[application]\n"
																"\n"
																"config/name=\"Demo\"\n"
																"\n"
																"[zeta]\n"
																"\n"
																"b=\"text\"\n");
	EXPECT_FALSE(UnixTempDir::exists(dir / "project.kelvo.tmp"));

	ProjectSettings *saved = settings;
	memdelete(saved);
	settings = memnew(ProjectSettings);
	EXPECT_EQ(settings->_load_settings_text(path("project.kelvo")), OK);
	EXPECT_EQ(int(settings->get_setting("a")), 1);
	EXPECT_EQ(int(settings->get_setting("alpha/key with space")), 2);
	EXPECT_EQ(utf8_text(settings->get_setting("application/config/name")), "Demo");
	// The text form's features line is an ordinary setting.
	EXPECT_EQ(utf8_text(settings->get_setting("custom_features")), "one,two");
	EXPECT_FALSE(settings->has_custom_feature("one"));

	EXPECT_EQ(settings->save_custom(path("settings.cfg")), ERR_FILE_UNRECOGNIZED);
	EXPECT_EQ(report_heads(take_err()), (std::vector<std::string>{ "ERROR: Unknown config file format: '" + utf8_text(path("settings.cfg")) + "'." }));
	EXPECT_EQ(settings->save_custom(""), ERR_INVALID_PARAMETER);
	EXPECT_EQ(report_heads(take_err()), (std::vector<std::string>{ "ERROR: Project settings save path cannot be empty." }));
}

TEST_F(ProjectSettingsFilesTest, BinarySaveLayout) {
	settings->set("a", 1);
	HashMap<String, Variant> custom;
	custom["extra/value"] = true;
	Vector<String> features;
	features.push_back("f");
	EXPECT_EQ(settings->save_custom(path("project.binary"), custom, features), OK);
	const std::string bytes = UnixTempDir::read(dir / "project.binary");
	const std::string expected = std::string("ECFG") + std::string("\x03\x00\x00\x00", 4) +
			// "_custom_features" and the String "f".
			std::string("\x10\x00\x00\x00", 4) + "_custom_features" + std::string("\x0c\x00\x00\x00", 4) + std::string("\x04\x00\x00\x00\x01\x00\x00\x00", 8) + std::string("f\x00\x00\x00", 4) +
			// "a" = int 1.
			std::string("\x01\x00\x00\x00", 4) + "a" + std::string("\x08\x00\x00\x00", 4) + std::string("\x02\x00\x00\x00\x01\x00\x00\x00", 8) +
			// "extra/value" = true.
			std::string("\x0b\x00\x00\x00", 4) + "extra/value" + std::string("\x08\x00\x00\x00", 4) + std::string("\x01\x00\x00\x00\x01\x00\x00\x00", 8);
	EXPECT_EQ(bytes, expected);

	// Both files present: only the binary one is read.
	UnixTempDir::write(dir / "project.kelvo", "config_version=5\nfrom_text=1\n");
	EXPECT_EQ(settings->_load_settings_text_or_binary(path("project.kelvo"), path("project.binary")), OK);
	EXPECT_FALSE(settings->has_setting("from_text"));
	EXPECT_TRUE(settings->has_custom_feature("f"));
	// A wrong magic: both messages, then the text file.
	UnixTempDir::write(dir / "project.binary", "ECFX");
	EXPECT_EQ(settings->_load_settings_text_or_binary(path("project.kelvo"), path("project.binary")), OK);
	EXPECT_EQ(report_heads(take_err()), (std::vector<std::string>{ "ERROR: Corrupted header in binary project.binary (not ECFG).", "ERROR: Couldn't load file '" + utf8_text(path("project.binary")) + "', error code 16." }));
	EXPECT_TRUE(settings->has_setting("from_text"));
}

TEST_F(ProjectSettingsFilesTest, TextReaderVersionsUpgradesAndErrors) {
	UnixTempDir::write(dir / "new.kelvo", "config_version=6\n");
	EXPECT_EQ(settings->_load_settings_text(path("new.kelvo")), ERR_FILE_CANT_OPEN);
	EXPECT_EQ(report_heads(take_err()), (std::vector<std::string>{ "ERROR: Can't open project at '" + utf8_text(path("new.kelvo")) + "', its `config_version` (6) is from a more recent and incompatible version of the engine. Expected config version: 5." }));

	UnixTempDir::write(dir / "old.kelvo", "config_version=3\n[input]\njump=[1, 2]\n");
	EXPECT_EQ(settings->_load_settings_text(path("old.kelvo")), OK);
	const Dictionary jump = settings->get_setting("input/jump");
	EXPECT_DOUBLE_EQ(double(jump["deadzone"]), 0.5);
	EXPECT_EQ(Array(jump["events"]).size(), 2);

	UnixTempDir::write(dir / "splash.kelvo", "config_version=5\n[application]\nboot_splash/fullsize=true\n");
	EXPECT_EQ(settings->_load_settings_text(path("splash.kelvo")), OK);
	EXPECT_EQ(int(settings->get_setting("application/boot_splash/stretch_mode")), 1);
	EXPECT_FALSE(settings->has_setting("application/boot_splash/fullsize"));

	UnixTempDir::write(dir / "features.kelvo", "config_version=5\n[application]\nconfig/features=PackedStringArray(\"4.5\", \"Forward Plus\")\n");
	EXPECT_EQ(settings->_load_settings_text_or_binary(path("features.kelvo"), path("none.binary")), OK);
	EXPECT_TRUE(bool(settings->get_setting("animation/compatibility/default_parent_skeleton_in_mesh_instance_3d")));

	UnixTempDir::write(dir / "broken.kelvo", "config_version=5\nfirst=1\nsecond=\n");
	EXPECT_EQ(settings->_load_settings_text(path("broken.kelvo")), ERR_PARSE_ERROR);
	const std::vector<std::string> heads = report_heads(take_err());
	ASSERT_EQ(heads.size(), 1u);
	EXPECT_EQ(heads[0].rfind("ERROR: Error parsing '" + utf8_text(path("broken.kelvo")) + "' at line 3: ", 0), 0u) << heads[0];
	EXPECT_EQ(int(settings->get_setting("first")), 1);
	EXPECT_EQ(settings->_load_settings_text(path("missing.kelvo")), ERR_FILE_NOT_FOUND);
	EXPECT_EQ(take_err(), "");
}

TEST_F(ProjectSettingsFilesTest, SetupFromFolderWithOverrides) {
	mkdir((dir / "game").c_str(), 0755);
	UnixTempDir::write(dir / "game/project.kelvo", "config_version=5\n[application]\nconfig/name=\"Game\"\nconfig/use_hidden_project_data_directory=false\n[compression]\nformats/zstd/compression_level=7\n");
	UnixTempDir::write(dir / "game/override.cfg", "[application]\nconfig/name=\"Overridden\"\n");
	EXPECT_EQ(settings->_setup(path("game"), ""), OK);
	EXPECT_TRUE(settings->is_project_loaded());
	EXPECT_EQ(utf8_text(settings->get_project_root()), dir.path + "/game");
	EXPECT_EQ(utf8_text(settings->get_setting("application/config/name")), "Overridden");
	EXPECT_EQ(utf8_text(settings->get_data_dir_name()), "kelvo");
	EXPECT_EQ(Compression::zstd_compression_level, 7);
	Compression::zstd_compression_level = 3;

	// Paths inside the project, a sibling folder with a longer name, and back.
	mkdir((dir / "game/sub").c_str(), 0755);
	mkdir((dir / "gamer").c_str(), 0755);
	EXPECT_EQ(utf8_text(settings->localize_path(path("game/sub/file.tres"))), "res://sub/file.tres");
	EXPECT_EQ(utf8_text(settings->localize_path(path("game/sub"))), "res://sub/");
	EXPECT_EQ(utf8_text(settings->localize_path(path("game"))), "res://");
	EXPECT_EQ(utf8_text(settings->localize_path(path("gamer/x.tres"))), utf8_text(path("gamer/x.tres")));
	EXPECT_EQ(utf8_text(settings->localize_path("user://save.dat")), "user://save.dat");
	EXPECT_EQ(utf8_text(settings->globalize_path("res://sub/file.tres")), dir.path + "/game/sub/file.tres");
	EXPECT_EQ(utf8_text(settings->globalize_path("user://save.dat")), dir.path + "/user/save.dat");
	EXPECT_EQ(utf8_text(settings->globalize_path("/etc/x")), "/etc/x");
	EXPECT_FALSE(settings->load_resource_pack("res://"));

	// A folder without settings: not found, and the finishing steps still run.
	ProjectSettings *saved = settings;
	memdelete(saved);
	settings = memnew(ProjectSettings);
	mkdir((dir / "empty").c_str(), 0755);
	EXPECT_EQ(settings->_setup(path("empty"), ""), ERR_FILE_NOT_FOUND);
	EXPECT_FALSE(settings->is_project_loaded());
	EXPECT_EQ(utf8_text(settings->get_data_dir_name()), ".kelvo");
}

TEST_F(ProjectSettingsFilesTest, OverrideSwitchAndCustomOverride) {
	mkdir((dir / "game").c_str(), 0755);
	UnixTempDir::write(dir / "game/project.kelvo", "config_version=5\n[application]\nconfig/disable_project_settings_override=true\nconfig/project_settings_override=\"" + dir.path + "/custom.cfg\"\n");
	UnixTempDir::write(dir / "game/override.cfg", "[application]\nconfig/name=\"Overridden\"\n");
	UnixTempDir::write(dir / "custom.cfg", "[application]\nconfig/version=\"9\"\n");
	EXPECT_EQ(settings->_setup(path("game"), ""), OK);
	EXPECT_EQ(utf8_text(settings->get_setting("application/config/name")), "");
	EXPECT_EQ(utf8_text(settings->get_setting("application/config/version")), "");

	ProjectSettings *saved = settings;
	memdelete(saved);
	settings = memnew(ProjectSettings);
	UnixTempDir::write(dir / "game/project.kelvo", "config_version=5\n[application]\nconfig/project_settings_override=\"" + dir.path + "/custom.cfg\"\n");
	EXPECT_EQ(settings->_setup(path("game"), ""), OK);
	EXPECT_EQ(utf8_text(settings->get_setting("application/config/name")), "Overridden");
	EXPECT_EQ(utf8_text(settings->get_setting("application/config/version")), "9");
	EXPECT_EQ(take_err(), "");
}

TEST_F(ProjectSettingsFilesTest, ConfigFileSaveAndGlobalClassCache) {
	mkdir((dir / "game").c_str(), 0755);
	mkdir((dir / "game/.kelvo").c_str(), 0755);
	UnixTempDir::write(dir / "game/project.kelvo", "config_version=5\n");
	EXPECT_EQ(settings->_setup(path("game"), ""), OK);
	EXPECT_EQ(utf8_text(settings->project_data_path()), "res://.kelvo");

	Ref<ConfigFile> cache;
	cache.instantiate();
	Array list;
	Dictionary complete;
	complete["class"] = "SavedThing";
	complete["base"] = "RefCounted";
	complete["language"] = "KXScript";
	complete["path"] = "res://saved_thing.kx";
	complete["is_abstract"] = false;
	complete["is_tool"] = false;
	Dictionary incomplete = complete.duplicate();
	incomplete["class"] = "HalfThing";
	incomplete.erase("is_tool");
	list.push_back(complete);
	list.push_back(incomplete);
	cache->set_value("", "list", list);
	EXPECT_EQ(cache->save("res://.kelvo/global_script_class_cache.cfg"), OK);
	EXPECT_FALSE(UnixTempDir::exists(dir / "game/.kelvo/global_script_class_cache.cfg.tmp"));
	EXPECT_EQ(UnixTempDir::read(dir / "game/.kelvo/global_script_class_cache.cfg").rfind("list=[{\n", 0), 0u);

	settings->reload_global_classes();
	EXPECT_TRUE(ScriptServer::is_global_class("SavedThing"));
	EXPECT_FALSE(ScriptServer::is_global_class("HalfThing"));
	EXPECT_EQ(settings->get_global_class_list().size(), 2);

	Ref<ConfigFile> loaded;
	loaded.instantiate();
	EXPECT_EQ(loaded->load(path("game/.kelvo/global_script_class_cache.cfg")), OK);
	EXPECT_EQ(Array(loaded->get_value("", "list")).size(), 2);
	EXPECT_EQ(loaded->load(path("game/missing.cfg")), ERR_FILE_NOT_FOUND);

	// A reproducible id from the project name, the path and the content.
	UnixTempDir::write(dir / "game/a.tres", "content");
	ResourceUID *uids = ResourceUID::get_singleton();
	const ResourceUID::ID first = uids->create_id_for_path("res://a.tres");
	EXPECT_GE(first, 0);
	EXPECT_EQ(uids->create_id_for_path("res://a.tres"), first);
	UnixTempDir::write(dir / "game/a.tres", "other content");
	EXPECT_NE(uids->create_id_for_path("res://a.tres"), first);
	take_err();
}

TEST_F(ProjectSettingsFilesTest, MainPackAndPacksLoadedAtRunTime) {
	initialize_packed_data();
	UnixTempDir::write(dir / "main.pck", make_pack({ { "project.kelvo", "config_version=5\n[application]\nconfig/name=\"Packed\"\n" }, { "a.txt", "from pack" } }));
	UnixTempDir::write(dir / "override.cfg", "[application]\nconfig/description=\"beside\"\n");
	EXPECT_EQ(settings->_setup(path("nowhere"), path("main.pck")), OK);
	EXPECT_EQ(utf8_text(settings->get_setting("application/config/name")), "Packed");
	EXPECT_EQ(utf8_text(settings->get_setting("application/config/description")), "beside");
	EXPECT_TRUE(settings->is_using_packs());
	EXPECT_TRUE(settings->get_project_root().is_empty());
	Ref<DirAccess> res = DirAccess::create(DirAccess::ACCESS_RESOURCES);
	EXPECT_TRUE(Object::cast_to<DirAccessPack>(res.ptr()) != nullptr);
	EXPECT_EQ(utf8_text(FileAccess::get_file_as_string("res://a.txt")), "from pack");
	// A pack that is not one, and a main pack that cannot be opened.
	UnixTempDir::write(dir / "junk.pck", "not a pack");
	EXPECT_FALSE(settings->load_resource_pack(path("junk.pck")));
	ProjectSettings *saved = settings;
	memdelete(saved);
	settings = memnew(ProjectSettings);
	take_err();
	EXPECT_EQ(settings->_setup(path("nowhere"), path("missing.pck")), ERR_CANT_OPEN);
	EXPECT_EQ(report_heads(take_err()).front(), "ERROR: Cannot open resource pack '" + utf8_text(path("missing.pck")) + "'.");
	finalize_packed_data();
}

TEST_F(ProjectSettingsFilesTest, FirstExtraPackKeepsTheProjectFolderReachable) {
	initialize_packed_data();
	mkdir((dir / "game").c_str(), 0755);
	UnixTempDir::write(dir / "game/project.kelvo", "config_version=5\n[application]\nconfig/name=\"Game\"\n");
	UnixTempDir::write(dir / "game/own.txt", "own");
	UnixTempDir::write(dir / "dlc.pck", make_pack({ { "dlc.txt", "extra" }, { "own.txt", "replaced" } }));
	ASSERT_EQ(settings->_setup(path("game"), ""), OK);
	EXPECT_FALSE(settings->is_using_packs());
	EXPECT_FALSE(settings->load_resource_pack("res://"));
	EXPECT_FALSE(settings->is_using_packs());

	EXPECT_TRUE(settings->load_resource_pack(path("dlc.pck"), false));
	EXPECT_TRUE(settings->is_using_packs());
	EXPECT_EQ(utf8_text(FileAccess::get_file_as_string("res://dlc.txt")), "extra");
	// Without replacing, the folder's own file stays.
	EXPECT_EQ(utf8_text(FileAccess::get_file_as_string("res://own.txt")), "own");
	Ref<DirAccess> res = DirAccess::open("res://");
	ASSERT_TRUE(res.is_valid());
	EXPECT_TRUE(res->file_exists("own.txt"));
	EXPECT_TRUE(res->file_exists("dlc.txt"));
	// Replacing: the later pack wins.
	EXPECT_TRUE(settings->load_resource_pack(path("dlc.pck"), true));
	EXPECT_EQ(utf8_text(FileAccess::get_file_as_string("res://own.txt")), "replaced");
	finalize_packed_data();
}

TEST_F(ProjectSettingsFilesTest, EncryptedConfigFilesRoundTrip) {
	Ref<ConfigFile> config;
	config.instantiate();
	config->set_value("player", "name", "Ann");
	config->set_value("player", "level", 7);
	Vector<uint8_t> key;
	for (int i = 0; i < 32; i++) {
		key.push_back(uint8_t(i * 7));
	}
	const String keyed = path("keyed.cfg");
	const String passed = path("passed.cfg");
	CryptoCore::initialize(); // The fresh vectors come from the random generator.
	const Error saved_keyed = config->save_encrypted(keyed, key);
	const Error saved_passed = config->save_encrypted_pass(passed, "secret");
	CryptoCore::deinitialize();
	ASSERT_EQ(saved_keyed, OK);
	ASSERT_EQ(saved_passed, OK);
	EXPECT_FALSE(UnixTempDir::exists(dir / "keyed.cfg.tmp"));
	// Nothing of the text is readable in the file; it starts with the magic.
	const std::string bytes = UnixTempDir::read(dir / "keyed.cfg");
	EXPECT_EQ(bytes.substr(0, 4), "KXEC");
	EXPECT_EQ(bytes.find("Ann"), std::string::npos);

	Ref<ConfigFile> back;
	back.instantiate();
	back->set_value("other", "kept", true); // Loading merges into what is there.
	ASSERT_EQ(back->load_encrypted(keyed, key), OK);
	EXPECT_EQ(utf8_text(back->get_value("player", "name")), "Ann");
	EXPECT_EQ(int(back->get_value("player", "level")), 7);
	EXPECT_TRUE(bool(back->get_value("other", "kept")));

	Ref<ConfigFile> by_pass;
	by_pass.instantiate();
	ASSERT_EQ(by_pass->load_encrypted_pass(passed, "secret"), OK);
	EXPECT_EQ(utf8_text(by_pass->get_value("player", "name")), "Ann");

	// A wrong password, a plain file and a missing file all fail before
	// anything is read.
	Ref<ConfigFile> wrong;
	wrong.instantiate();
	EXPECT_NE(wrong->load_encrypted_pass(passed, "guess"), OK);
	UnixTempDir::write(dir / "plain.cfg", "[a]\nb=1\n");
	EXPECT_NE(wrong->load_encrypted(path("plain.cfg"), key), OK);
	EXPECT_EQ(wrong->load_encrypted(path("missing.cfg"), key), ERR_FILE_NOT_FOUND);
	EXPECT_FALSE(wrong->has_section("a"));
	EXPECT_FALSE(wrong->has_section("player"));
	take_err();
}
