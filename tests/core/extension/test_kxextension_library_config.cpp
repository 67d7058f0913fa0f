// The extension configuration file: tag filters, version checks, library and
// dependency choice, path resolution and the exact messages.

#include "core/extension/kxextension_library_loader.h"

#include "support/capture_logger.h"
#include "support/report_text.h"
#include "tests/core/io/memory_file_system.h"

#include <string>

namespace {

const char *const CONFIG_PATH = "res://ext/test.kxextension";
const char *const LOADER_FILE = "core/extension/kxextension_library_loader.cpp";

// This system: Linux on x86_64, a release template.
bool has_feature(const String &p_feature) {
	return p_feature == "linux" || p_feature == "x86_64" || p_feature == "template";
}

const std::string HEAD = "[configuration]\nentry_symbol=\"ext_init\"\ncompatibility_minimum=\"4.1\"\n";

class KXExtensionConfigTest : public CaptureTest {
protected:
	MemoryFileSystem files;
	Ref<KXExtensionLibraryLoader> loader;

	void SetUp() override {
		CaptureTest::SetUp();
		static_cast<TestOS *>(os)->name = "Linux";
		loader.instantiate();
	}

	Error parse(const std::string &p_text) {
		MemoryFileSystem::put(CONFIG_PATH, std::vector<uint8_t>(p_text.begin(), p_text.end()));
		return loader->parse_kxextension_file(CONFIG_PATH, &has_feature);
	}
	std::string report() { return single_report(take_err(), "parse_kxextension_file", LOADER_FILE); }
	std::string library() { return loader->get_library_path().utf8().get_data(); }
};

TEST_F(KXExtensionConfigTest, MissingOrMalformedFileGivesTheConfigError) {
	EXPECT_EQ(loader->parse_kxextension_file("res://ext/missing.kxextension", &has_feature), ERR_FILE_NOT_FOUND);
	EXPECT_EQ(report(), "ERROR: Error loading KXExtension configuration file: 'res://ext/missing.kxextension'.");
	EXPECT_EQ(loader->get_resource_path(), "res://ext/missing.kxextension");

	EXPECT_NE(parse("[configuration]\nentry_symbol=\"ext_in"), OK);
	const std::vector<std::string> heads = report_heads(take_err());
	ASSERT_FALSE(heads.empty());
	EXPECT_EQ(heads.back(), "ERROR: Error loading KXExtension configuration file: 'res://ext/test.kxextension'.");
}

TEST_F(KXExtensionConfigTest, TagFiltersSkipSilently) {
	struct Case {
		const char *tags;
		Error result;
	};
	const Case cases[] = {
		// An exclude match skips before the entry symbol is even looked for.
		{ "exclude_tags=[\"linux.x86_64\"]", ERR_SKIP },
		{ "include_tags=[\"windows\", \"linux.arm64\"]", ERR_SKIP },
		// Include and exclude entries are not trimmed; empty pieces drop out.
		{ "include_tags=[\" linux\"]", ERR_SKIP },
		{ "include_tags=[\"linux..x86_64\"]", ERR_INVALID_DATA },
		// An empty entry matches every system.
		{ "include_tags=[\"\"]", ERR_INVALID_DATA },
		{ "exclude_tags=[\"\"]", ERR_SKIP },
		// A value of another type is an empty list.
		{ "include_tags=5", ERR_INVALID_DATA },
	};
	for (const Case &c : cases) {
		EXPECT_EQ(parse(std::string("[configuration]\n") + c.tags + "\n"), c.result) << c.tags;
		if (c.result == ERR_SKIP) {
			EXPECT_EQ(take_err(), "") << c.tags;
		} else {
			EXPECT_EQ(report(), "ERROR: KXExtension configuration file must contain a \"configuration/entry_symbol\" key: 'res://ext/test.kxextension'.") << c.tags;
		}
	}
}

TEST_F(KXExtensionConfigTest, MinimumVersion) {
	struct Case {
		const char *minimum;
		const char *report; // Empty when accepted.
	};
	const Case cases[] = {
		{ "4", "ERROR: KXExtension's compatibility_minimum (4.0.0) must be at least 4.1.0: res://ext/test.kxextension" },
		{ "4.0.5", "ERROR: KXExtension's compatibility_minimum (4.0.5) must be at least 4.1.0: res://ext/test.kxextension" },
		{ "3.9", "ERROR: KXExtension's compatibility_minimum (3.9.0) must be at least 4.1.0: res://ext/test.kxextension" },
		{ "4.-1", "ERROR: KXExtension's compatibility_minimum (4.0.0) must be at least 4.1.0: res://ext/test.kxextension" },
		{ "4.8.1", "ERROR: KXExtension only compatible with Kelvo version 4.8.1 or later: res://ext/test.kxextension, but your Kelvo version is 4.8.0" },
		{ "4.9", "ERROR: KXExtension only compatible with Kelvo version 4.9.0 or later: res://ext/test.kxextension, but your Kelvo version is 4.8.0" },
		{ "5", "ERROR: KXExtension only compatible with Kelvo version 5.0.0 or later: res://ext/test.kxextension, but your Kelvo version is 4.8.0" },
		// Oversized pieces saturate instead of wrapping round.
		{ "4.99999999999999999999999", "ERROR: KXExtension only compatible with Kelvo version 4.2147483647.0 or later: res://ext/test.kxextension, but your Kelvo version is 4.8.0" },
		{ "4.1", "" },
		{ "4.8", "" },
		{ "4.8.0", "" },
		{ "4.1.0.9", "" },
	};
	for (const Case &c : cases) {
		const Error err = parse(std::string("[configuration]\nentry_symbol=\"e\"\ncompatibility_minimum=\"") + c.minimum + "\"\n[libraries]\nlinux=\"a.so\"\n");
		if (c.report[0]) {
			EXPECT_EQ(err, ERR_INVALID_DATA) << c.minimum;
			EXPECT_EQ(report(), c.report) << c.minimum;
		} else {
			EXPECT_EQ(err, OK) << c.minimum;
			EXPECT_EQ(take_err(), "") << c.minimum;
		}
	}

	EXPECT_EQ(parse("[configuration]\nentry_symbol=\"e\"\n"), ERR_INVALID_DATA);
	EXPECT_EQ(report(), "ERROR: KXExtension configuration file must contain a \"configuration/compatibility_minimum\" key: 'res://ext/test.kxextension'.");
	// What was read before the failure stays.
	EXPECT_EQ(loader->get_entry_symbol(), "e");
}

TEST_F(KXExtensionConfigTest, MaximumVersion) {
	struct Case {
		const char *maximum;
		bool accepted;
	};
	const Case cases[] = { { "4", true }, { "4.8", true }, { "4.8.0", true }, { "4.-1", true }, { "4.7", false }, { "4.7.99999999999999999999", false }, { "3", false } };
	for (const Case &c : cases) {
		const Error err = parse(HEAD + "compatibility_maximum=\"" + c.maximum + "\"\n[libraries]\nlinux=\"a.so\"\n");
		EXPECT_EQ(err, c.accepted ? OK : ERR_INVALID_DATA) << c.maximum;
		if (c.accepted) {
			EXPECT_EQ(take_err(), "") << c.maximum;
		} else {
			EXPECT_EQ(report(), std::string("ERROR: KXExtension only compatible with Kelvo version ") + c.maximum + " or earlier: res://ext/test.kxextension, but your Kelvo version is 4.8.0");
		}
	}
}

TEST_F(KXExtensionConfigTest, MostSpecificLibraryKeyWinsAndTiesGoToTheFirst) {
	struct Case {
		const char *libraries;
		const char *chosen;
	};
	const Case cases[] = {
		{ "linux=\"a.so\"\nlinux.x86_64=\"b.so\"\n", "res://ext/b.so" },
		{ "linux.x86_64=\"b.so\"\nlinux=\"a.so\"\n", "res://ext/b.so" },
		{ "linux.x86_64=\"b.so\"\nlinux.template=\"c.so\"\n", "res://ext/b.so" },
		{ "linux.template=\"c.so\"\nlinux.x86_64=\"b.so\"\n", "res://ext/c.so" },
		// Key pieces are trimmed; an empty piece is not a feature.
		{ "\" linux . x86_64 \"=\"t.so\"\n", "res://ext/t.so" },
		{ "linux..x86_64=\"e.so\"\nlinux=\"a.so\"\n", "res://ext/a.so" },
		{ "windows=\"w.dll\"\nlinux=\"lib/a.so\"\n", "res://ext/lib/a.so" },
		// Paths with a scheme and absolute paths stay as written.
		{ "linux=\"res://bin/a.so\"\n", "res://bin/a.so" },
		{ "linux=\"/opt/ext/a.so\"\n", "/opt/ext/a.so" },
	};
	for (const Case &c : cases) {
		EXPECT_EQ(parse(HEAD + "[libraries]\n" + c.libraries), OK) << c.libraries;
		EXPECT_EQ(library(), c.chosen) << c.libraries;
	}
}

TEST_F(KXExtensionConfigTest, NoLibraryForThisSystem) {
	// A matching key with an empty value still blocks less specific keys.
	for (const char *libraries : { "windows=\"w.dll\"\n", "linux.x86_64=\"\"\nlinux=\"a.so\"\n" }) {
		EXPECT_EQ(parse(HEAD + "[libraries]\n" + libraries), ERR_FILE_NOT_FOUND) << libraries;
		EXPECT_EQ(report(), "ERROR: No KXExtension library found for current OS and architecture (linux.x86_64) in configuration file: res://ext/test.kxextension");
	}
}

TEST_F(KXExtensionConfigTest, OnlyTheFirstMatchingDependenciesKeyCounts) {
	ASSERT_EQ(parse(HEAD + "[libraries]\nlinux=\"a.so\"\n[dependencies]\nwindows={\"w.dll\": \"\"}\n\" linux \"={\"dep/one.so\": \"one\", \"res://two.so\": 2}\nlinux.x86_64={\"more.so\": \"\"}\n"), OK);
	const Vector<KXExtensionLibraryLoader::SharedObject> &deps = loader->get_library_dependencies();
	ASSERT_EQ(deps.size(), 2);
	EXPECT_EQ(deps[0].path, "res://ext/dep/one.so");
	EXPECT_EQ(deps[0].target, "one");
	ASSERT_EQ(deps[0].tags.size(), 1);
	EXPECT_EQ(deps[0].tags[0], " linux ");
	EXPECT_EQ(deps[1].path, "res://two.so");
	EXPECT_EQ(deps[1].target, "2");

	// A value that is not a dictionary contributes nothing.
	ASSERT_EQ(parse(HEAD + "[libraries]\nlinux=\"a.so\"\n[dependencies]\nlinux=\"x.so\"\nx86_64={\"y.so\": \"\"}\n"), OK);
	EXPECT_TRUE(loader->get_library_dependencies().is_empty());
}

TEST_F(KXExtensionConfigTest, IconsAndEntrySymbolText) {
	ASSERT_EQ(parse("[configuration]\nentry_symbol=12\ncompatibility_minimum=4.1\n[libraries]\nlinux=\"a.so\"\n[icons]\nThing=\"icons/thing.svg\"\nOther=\"res://other.svg\"\n"), OK);
	EXPECT_EQ(loader->get_entry_symbol(), "12");
	const HashMap<String, String> &icons = loader->get_class_icon_paths();
	ASSERT_EQ(icons.size(), 2);
	EXPECT_EQ(icons["Thing"], "res://ext/icons/thing.svg");
	EXPECT_EQ(icons["Other"], "res://other.svg");
}

} // namespace
