// The script cache's levels: shallow and compiled scripts, static scripts,
// path moves, finishing a compilation and clearing.

#include "modules/kxscript/kxscript_cache.h"
#include "kxscript_language_fixture.h"

#include <gtest/gtest.h>

namespace {

const char *CACHE_FILE = "modules/kxscript/kxscript_cache.cpp";

class KXScriptCacheTest : public KXScriptLanguageFixture {
protected:
	KXScriptCache *cache = nullptr;

	void SetUp() override {
		KXScriptLanguageFixture::SetUp();
		cache = memnew(KXScriptCache);
	}
	void TearDown() override {
		// The language's finish clears the cache first.
		language->finish();
		memdelete(cache);
		KXScriptLanguageFixture::TearDown();
	}
};

TEST_F(KXScriptCacheTest, LevelsAndMoves) {
	Ref<KXScript> shallow;
	shallow.instantiate();
	KXScriptCache::add_shallow_script("res://a.kx", shallow);
	EXPECT_EQ(KXScriptCache::get_cached_script("res://a.kx"), shallow);
	EXPECT_TRUE(KXScriptCache::get_cached_script("res://none.kx").is_null());

	// Finishing moves the owner to the compiled level.
	EXPECT_EQ(KXScriptCache::finish_compiling("res://a.kx"), OK);
	EXPECT_TRUE(KXScriptCache::has_compiled_script("res://a.kx"));
	EXPECT_FALSE(KXScriptCache::has_shallow_script("res://a.kx"));

	// A compiled script wins over a shallow one of the same path.
	Ref<KXScript> other;
	other.instantiate();
	KXScriptCache::add_shallow_script("res://a.kx", other);
	EXPECT_EQ(KXScriptCache::get_cached_script("res://a.kx"), shallow);

	// Setting a root script's path carries its entries along.
	shallow->set_path("res://a.kx");
	shallow->set_path("res://moved.kx");
	EXPECT_EQ(KXScriptCache::get_cached_script("res://moved.kx"), shallow);
	EXPECT_FALSE(KXScriptCache::has_compiled_script("res://a.kx"));

	// Equal or empty paths change nothing.
	KXScriptCache::move_script("", "res://x.kx");
	KXScriptCache::move_script("res://moved.kx", "res://moved.kx");
	EXPECT_TRUE(KXScriptCache::has_compiled_script("res://moved.kx"));
	EXPECT_TRUE(take_err().empty());
}

TEST_F(KXScriptCacheTest, StaticScriptsAndClear) {
	KXScriptCache::add_static_script(Ref<KXScript>());
	EXPECT_EQ(single_report(take_err(), "add_static_script", CACHE_FILE), "ERROR: Trying to cache empty script as static.");
	Ref<KXScript> script;
	script.instantiate();
	script->fully_qualified_name = "res://s.kx";
	KXScriptCache::add_static_script(script);
	EXPECT_EQ(single_report(take_err(), "add_static_script", CACHE_FILE), "ERROR: Trying to cache non-compiled script as static.");
	script->valid = true;
	KXScriptCache::add_static_script(script);
	EXPECT_TRUE(KXScriptCache::has_static_script("res://s.kx"));

	// A dependency whose file cannot be read fails the owner's finish with
	// the read error, reported by the source loading.
	KXScriptCache::add_dependency("res://owner.kx", "res://missing.kx");
	KXScriptCache::add_dependency("res://owner.kx", "res://owner.kx");
	EXPECT_EQ(KXScriptCache::finish_compiling("res://owner.kx"), ERR_FILE_CANT_OPEN);
	const std::string report = take_err();
	EXPECT_NE(report.find("Attempt to open script 'res://missing.kx' resulted in error"), std::string::npos) << report;

	KXScriptCache::clear();
	EXPECT_TRUE(KXScriptCache::is_cleared());
	EXPECT_FALSE(KXScriptCache::has_static_script("res://s.kx"));
	KXScriptCache::clear();
	EXPECT_TRUE(take_err().empty());
}

// With no cache running, every entry point reports it (or answers that
// nothing is cached) instead of reaching through the missing cache.
TEST_F(KXScriptLanguageFixture, EntryPointsWithoutACacheReportIt) {
	ASSERT_EQ(KXScriptCache::get_singleton(), nullptr);
	Ref<KXScript> script;
	script.instantiate();
	EXPECT_TRUE(KXScriptCache::get_cached_script("res://a.kx").is_null());
	KXScriptCache::add_shallow_script("res://a.kx", script);
	KXScriptCache::add_dependency("res://a.kx", "res://b.kx");
	EXPECT_EQ(KXScriptCache::finish_compiling("res://a.kx"), ERR_UNCONFIGURED);
	const std::string errors = take_err();
	size_t reports = 0;
	for (size_t at = errors.find("The script cache is not running."); at != std::string::npos; at = errors.find("The script cache is not running.", at + 1)) {
		reports++;
	}
	EXPECT_EQ(reports, 4u) << errors;
	EXPECT_FALSE(KXScriptCache::has_parser("res://a.kx"));
	EXPECT_FALSE(KXScriptCache::has_shallow_script("res://a.kx"));
	EXPECT_FALSE(KXScriptCache::has_compiled_script("res://a.kx"));
	EXPECT_FALSE(KXScriptCache::has_static_script("A"));
	EXPECT_TRUE(KXScriptCache::is_cleared());
	EXPECT_TRUE(take_err().empty());
}

TEST_F(KXScriptCacheTest, LockNestsOnOneThread) {
	KXScriptCache::Lock outer;
	// Cache operations made while the thread holds the lock do not block.
	EXPECT_TRUE(KXScriptCache::get_cached_script("res://none.kx").is_null());
}

} // namespace
