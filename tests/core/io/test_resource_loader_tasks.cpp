// ResourceLoader: load tasks and the cache modes, loads that wait for
// themselves or for each other on the worker pool, shutdown, and the path
// remaps applied before every load.

#include "core/io/resource_loader.h"
#include "core/object/worker_thread_pool.h"
#include "core/string/translation_server.h"
#include "tests/core/io/resource_loader_test_support.h"

#include <latch>

TEST_F(ResourceLoaderTest, CacheModesReuseReplaceAndIgnore) {
	Ref<NumberFormatLoader> loader = add_number_loader();
	put_text("res://a.num", "1");

	Error err = FAILED;
	Ref<Resource> first = ResourceLoader::load("a.num", "", ResourceLoader::CACHE_MODE_REUSE, &err);
	ASSERT_TRUE(first.is_valid());
	EXPECT_EQ(err, OK);
	EXPECT_EQ(utf8_text(first->get_path()), "res://a.num");
	EXPECT_EQ(ResourceLoader::get_cached_ref("res://a.num"), first);

	// Reuse: the cached object, no loader runs.
	EXPECT_EQ(ResourceLoader::load("res://a.num"), first);
	EXPECT_EQ(loader->loads, 1);

	// Replace: read again and copied into the cached object.
	put_text("res://a.num", "2");
	EXPECT_EQ(ResourceLoader::load("res://a.num", "", ResourceLoader::CACHE_MODE_REPLACE), first);
	EXPECT_EQ(number_of(first), 2);
	EXPECT_EQ(loader->loads, 2);

	// Ignore: a private copy that only knows its path.
	put_text("res://a.num", "3");
	Ref<Resource> own = ResourceLoader::load("res://a.num", "", ResourceLoader::CACHE_MODE_IGNORE);
	EXPECT_NE(own, first);
	EXPECT_EQ(number_of(own), 3);
	EXPECT_EQ(utf8_text(own->get_path()), "res://a.num");
	EXPECT_EQ(ResourceLoader::get_cached_ref("res://a.num"), first);
	EXPECT_EQ(number_of(first), 2);

	// A failed load reports the loader's error; outside the ignore modes the
	// cached object still answers.
	loader->fail = true;
	EXPECT_EQ(ResourceLoader::load("res://a.num", "", ResourceLoader::CACHE_MODE_REPLACE, &err), first);
	EXPECT_EQ(err, ERR_FILE_CORRUPT);
	take_reports();

	EXPECT_TRUE(ResourceLoader::load("", "", ResourceLoader::CACHE_MODE_REUSE, &err).is_null());
	EXPECT_EQ(err, ERR_FILE_UNRECOGNIZED);
	take_reports();
}

TEST_F(ResourceLoaderTest, ResourceThatNeedsItselfGetsBusyInsteadOfDeadlock) {
	Ref<NumberFormatLoader> loader = add_number_loader();
	put_text("res://self.num", "5");
	Error inner_err = OK;
	Ref<Resource> inner;
	loader->during_load = [&](const String &) {
		inner = ResourceLoader::load("res://self.num", "", ResourceLoader::CACHE_MODE_REUSE, &inner_err);
	};
	Ref<Resource> res = ResourceLoader::load("res://self.num");
	EXPECT_EQ(number_of(res), 5);
	EXPECT_TRUE(inner.is_null());
	EXPECT_EQ(inner_err, ERR_BUSY);
	EXPECT_EQ(ResourceLoader::get_task_status("res://self.num"), ResourceLoader::THREAD_LOAD_INVALID_RESOURCE);
	EXPECT_EQ(take_reports(), "");
}

TEST_F(ResourceLoaderTest, CachedReuseStartIsLoadedAtOnce) {
	Ref<NumberFormatLoader> loader = add_number_loader();
	Ref<HolderResource> cached;
	cached.instantiate();
	cached->set_path("res://c.num");
	Ref<ResourceLoader::LoadToken> token = ResourceLoader::_load_start("res://c.num", "", ResourceLoader::RUN_ON_CALLER, ResourceLoader::CACHE_MODE_REUSE);
	float progress = 0.0f;
	EXPECT_EQ(ResourceLoader::get_task_status("res://c.num", &progress), ResourceLoader::THREAD_LOAD_LOADED);
	EXPECT_EQ(progress, 1.0f);
	// A second start joins the same task and token.
	EXPECT_EQ(ResourceLoader::_load_start("c.num", "", ResourceLoader::RUN_ON_CALLER, ResourceLoader::CACHE_MODE_REPLACE), token);
	Error err;
	EXPECT_EQ(ResourceLoader::_finish_load(token, &err), cached);
	EXPECT_EQ(loader->loads, 0);
	token.unref();
	EXPECT_EQ(ResourceLoader::get_task_status("res://c.num"), ResourceLoader::THREAD_LOAD_INVALID_RESOURCE);
}

TEST_F(ResourceLoaderTest, PoolThreadsThatNeedEachOtherFinishThroughTakeOver) {
	ASSERT_EQ(WorkerThreadPool::get_singleton(), nullptr);
	WorkerThreadPool *pool = memnew(WorkerThreadPool);
	pool->init(3, 1.0f);

	Ref<NumberFormatLoader> loader = add_number_loader();
	put_text("res://a.num", "1");
	put_text("res://b.num", "2");
	// Both loads run on pool threads before either asks for the other.
	std::latch both_started(3);
	std::atomic<int> busy{ 0 };
	std::atomic<int> first_level{ 0 };
	loader->during_load = [&](const String &p_path) {
		if (first_level.fetch_add(1) < 2) {
			both_started.arrive_and_wait();
		}
		Error err;
		ResourceLoader::load(p_path == "res://a.num" ? "res://b.num" : "res://a.num", "", ResourceLoader::CACHE_MODE_REUSE, &err);
		if (err == ERR_BUSY) {
			busy++;
		}
	};
	Ref<ResourceLoader::LoadToken> a = ResourceLoader::_load_start("res://a.num", "", ResourceLoader::RUN_IN_POOL, ResourceLoader::CACHE_MODE_REUSE);
	Ref<ResourceLoader::LoadToken> b = ResourceLoader::_load_start("res://b.num", "", ResourceLoader::RUN_IN_POOL, ResourceLoader::CACHE_MODE_REUSE);
	both_started.arrive_and_wait();
	Error err_a = FAILED;
	Error err_b = FAILED;
	Ref<Resource> res_a = ResourceLoader::_finish_load(a, &err_a);
	Ref<Resource> res_b = ResourceLoader::_finish_load(b, &err_b);
	EXPECT_EQ(err_a, OK);
	EXPECT_EQ(err_b, OK);
	EXPECT_EQ(number_of(res_a), 1);
	EXPECT_EQ(number_of(res_b), 2);
	// The taken-over load reached back to the load its own thread runs.
	EXPECT_GE(busy.load(), 1);
	EXPECT_EQ(ResourceLoader::get_cached_ref("res://a.num"), res_a);
	EXPECT_EQ(ResourceLoader::get_cached_ref("res://b.num"), res_b);

	a.unref();
	b.unref();
	ResourceLoader::shutdown_load_tasks();
	loader->during_load = nullptr;
	memdelete(pool);
	take_reports();
}

TEST_F(ResourceLoaderTest, ShutdownFailsTasksAndEmptiesTheTable) {
	add_number_loader();
	put_text("res://a.num", "1");
	Ref<ResourceLoader::LoadToken> token = ResourceLoader::_load_start("res://a.num", "", ResourceLoader::RUN_ON_CALLER, ResourceLoader::CACHE_MODE_REUSE);
	EXPECT_EQ(ResourceLoader::get_task_status("res://a.num"), ResourceLoader::THREAD_LOAD_LOADED);
	ResourceLoader::shutdown_load_tasks();
	EXPECT_FALSE(ResourceLoader::is_shutting_down());
	EXPECT_EQ(ResourceLoader::get_task_status("res://a.num"), ResourceLoader::THREAD_LOAD_INVALID_RESOURCE);
	// The token was cleared: finishing it is the loader's bug report.
	Error err;
	EXPECT_TRUE(ResourceLoader::_finish_load(token, &err).is_null());
	EXPECT_EQ(err, ERR_BUG);
	EXPECT_EQ(take_reports(), "Method/function failed. Returning: Ref<Resource>() | Bug in ResourceLoader logic, please report. @ _load_complete_inner\n");
}

// Remaps ---------------------------------------------------------------------------

TEST_F(ResourceLoaderTest, TranslationRemapsPickTheBestLocale) {
	TranslationServer *server = memnew(TranslationServer);
	server->set_locale("de_DE");
	for (const char *name : { "res://x.num", "res://x_de.num", "res://x_de2.num", "res://x_dede.num", "res://x_dede2.num", "res://x_fr.num" }) {
		put_text(name, "1");
	}
	const struct {
		std::vector<const char *> alternatives;
		const char *chosen;
	} cases[] = {
		{ { "res://x_fr.num:fr", "res://x_de.num:de" }, "res://x_de.num" },
		// Equal scores below an exact match: the later one.
		{ { "res://x_de.num:de", "res://x_de2.num: de " }, "res://x_de2.num" },
		// Exact matches: the first one.
		{ { "res://x_dede.num:de_DE", "res://x_dede2.num:de_DE" }, "res://x_dede.num" },
		{ { "res://x_fr.num:fr", "no separator" }, "res://x.num" },
	};
	for (const auto &c : cases) {
		HashMap<String, Vector<String>> remaps;
		Vector<String> list;
		for (const char *alternative : c.alternatives) {
			list.push_back(alternative);
		}
		remaps["res://x.num"] = list;
		ResourceLoader::set_translation_remaps(remaps);
		bool remapped = false;
		EXPECT_EQ(utf8_text(ResourceLoader::_path_remap("res://x.num", &remapped)), c.chosen);
		EXPECT_TRUE(remapped);
	}
	EXPECT_EQ(take_reports(), "");

	HashMap<String, Vector<String>> remaps;
	remaps["res://x.num"] = Vector<String>{ "res://gone.num:de" };
	ResourceLoader::set_translation_remaps(remaps);
	EXPECT_EQ(utf8_text(ResourceLoader::_path_remap("res://x.num")), "res://x.num");
	EXPECT_EQ(take_reports(), "Translation remap 'res://gone.num' does not exist. Falling back to 'res://x.num'. @ _path_remap\n");
	// Present only through an import description: accepted.
	put_text("res://gone.num.import", "");
	EXPECT_EQ(utf8_text(ResourceLoader::_path_remap("res://x.num")), "res://gone.num");

	server->set_locale("d");
	EXPECT_EQ(utf8_text(ResourceLoader::_path_remap("res://x.num")), "res://x.num");
	EXPECT_EQ(take_reports(), "Condition \"locale.length() < 2\" is true. Returning: p_path | Could not remap path 'res://x.num' for translation as configured locale 'd' is invalid. @ _path_remap\n");
	memdelete(server);
}

TEST_F(ResourceLoaderTest, RemapFilesAndUidText) {
	uids->add_id(3, "res://y.num");
	const struct {
		const char *remap_file;
		const char *result;
		const char *report;
	} cases[] = {
		{ "[remap]\npath=\"res://z.num\"\n", "res://z.num", "" },
		{ "[remap]\n[remap]\npath=\"res://z.num\"\n", "res://z.num", "" },
		{ "path=\"res://z.num\"\n", "res://z.num", "" },
		{ "[remap]\nother=1\npath=\"res://z.num\"\n", "res://y.num", "" },
		{ "[other]\npath=\"res://z.num\"\n", "res://y.num", "" },
		{ "[remap]\npath=(\n", "res://y.num", "Parse error: uid://d.remap:1 error: " },
	};
	for (const auto &c : cases) {
		put_text("res://y.num.remap", c.remap_file);
		bool remapped = true;
		// The "uid://" text is resolved before the remap file is looked for.
		EXPECT_EQ(utf8_text(ResourceLoader::_path_remap("uid://d", &remapped)), c.result) << c.remap_file;
		EXPECT_TRUE(remapped);
		const std::string reports = take_reports();
		EXPECT_EQ(reports.substr(0, strlen(c.report)), c.report) << reports;
		EXPECT_EQ(reports.empty(), c.report[0] == 0) << reports;
	}
}

TEST_F(ResourceLoaderTest, LocaleChangeReloadsTranslationRemappedResources) {
	TranslationServer *server = memnew(TranslationServer);
	server->set_locale("de");
	add_number_loader();
	put_text("res://v.num", "1");
	put_text("res://v_de.num", "2");
	put_text("res://v_fr.num", "3");
	put_text("res://w.num", "4");
	HashMap<String, Vector<String>> remaps;
	remaps["res://v.num"] = Vector<String>{ "res://v_de.num:de", "res://v_fr.num:fr" };
	ResourceLoader::set_translation_remaps(remaps);

	Ref<Resource> v = ResourceLoader::load("res://v.num");
	Ref<Resource> w = ResourceLoader::load("res://w.num");
	EXPECT_EQ(number_of(v), 2);
	put_text("res://w.num", "40");
	server->set_locale("fr");
	ResourceLoader::reload_remapped_resources();
	EXPECT_EQ(number_of(v), 3);
	EXPECT_EQ(number_of(w), 4);
	// Dropping the remaps unlinks every member.
	ResourceLoader::drop_translation_remaps();
	server->set_locale("de");
	ResourceLoader::reload_remapped_resources();
	EXPECT_EQ(number_of(v), 3);
	memdelete(server);
	EXPECT_EQ(take_reports(), "");
}
