// ResourceLoader: the format loader interface's defaults, the registry, format
// dispatch with its messages, local paths, queries and directory listings.

#include "core/io/resource_loader.h"
#include "tests/core/io/resource_loader_test_support.h"

TEST_F(ResourceLoaderTest, DispatchAsksLoadersInOrderUntilOneReturnsAResource) {
	Ref<NumberFormatLoader> first = add_number_loader();
	Ref<NumberFormatLoader> second = add_number_loader();
	put_text("res://a.num", "42");

	first->fail = true;
	Error err = FAILED;
	Ref<Resource> res = ResourceLoader::_load("res://a.num", "", "", ResourceLoader::CACHE_MODE_IGNORE, &err, false, nullptr);
	EXPECT_EQ(number_of(res), 42);
	EXPECT_EQ(err, OK);
	EXPECT_EQ(first->loads, 1);
	EXPECT_EQ(second->loads, 1);
	// The requested path defaults to the path.
	EXPECT_EQ(utf8_text(second->last_original), "res://a.num");
	EXPECT_EQ(take_reports(), "");

	second->fail = true;
	second->fail_error = ERR_PARSE_ERROR;
	res = ResourceLoader::_load("res://a.num", "res://orig.num", "", ResourceLoader::CACHE_MODE_IGNORE, &err, false, nullptr);
	EXPECT_TRUE(res.is_null());
	EXPECT_EQ(err, ERR_PARSE_ERROR);
	EXPECT_EQ(take_reports(), "Condition \"found\" is true. Returning: Ref<Resource>() | Failed loading resource: res://a.num. @ _load\n");

	const struct {
		const char *type;
		const char *shown;
	} cases[] = { { "", "unknown" }, { "Texture2D", "Texture2D" } };
	for (const auto &c : cases) {
		res = ResourceLoader::_load("res://a.png", "", c.type, ResourceLoader::CACHE_MODE_REUSE, &err, false, nullptr);
		EXPECT_TRUE(res.is_null());
		EXPECT_EQ(err, ERR_FILE_UNRECOGNIZED);
		EXPECT_EQ(take_reports(), std::string("Method/function failed. Returning: Ref<Resource>() | No loader found for resource: res://a.png (expected type: ") + c.shown + ") @ _load\n");
	}
}

TEST_F(ResourceLoaderTest, RecognizePathMatchesExtensionsWithoutCase) {
	Ref<NumberFormatLoader> loader = add_number_loader("png");
	const struct {
		const char *path;
		bool recognized;
	} cases[] = { { "res://a.PNG", true }, { "res://a.png", true }, { "res://apng", false }, { "png", false }, { ".png", true } };
	for (const auto &c : cases) {
		EXPECT_EQ(loader->recognize_path(c.path), c.recognized) << c.path;
	}
	// A type the loader does not handle offers no extensions.
	EXPECT_FALSE(loader->recognize_path("res://a.png", "Texture2D"));
	EXPECT_TRUE(loader->recognize_path("res://a.png", "HolderResource"));
	Ref<ResourceFormatLoader> plain;
	plain.instantiate();
	EXPECT_FALSE(plain->handles_type("Resource"));
	loader->extension = ".num";
	EXPECT_TRUE(loader->recognize_path("res://b.NUM"));
}

TEST_F(ResourceLoaderTest, DefaultUidComesFromTheSideFile) {
	Ref<NumberFormatLoader> loader = add_number_loader();
	EXPECT_EQ(loader->get_resource_uid("res://a.num"), ResourceUID::INVALID_ID);
	put_text("res://a.num.uid", "uid://d\n");
	EXPECT_EQ(loader->get_resource_uid("res://a.num"), 3);
	put_text("res://a.num.uid", "nonsense\n");
	EXPECT_EQ(loader->get_resource_uid("res://a.num"), ResourceUID::INVALID_ID);
	EXPECT_FALSE(loader->reports_own_uids());
}

TEST_F(ResourceLoaderTest, RegistryCapacityOrderAndRemoval) {
	const int before = ResourceLoader::get_loader_count();
	for (int i = before; i < ResourceLoader::MAX_LOADERS; i++) {
		add_number_loader();
	}
	Ref<NumberFormatLoader> extra;
	extra.instantiate();
	ResourceLoader::add_resource_format_loader(extra);
	EXPECT_EQ(ResourceLoader::get_loader_count(), ResourceLoader::MAX_LOADERS);
	EXPECT_EQ(take_reports(), "Condition \"loader_count >= MAX_LOADERS\" is true. @ add_resource_format_loader\n");

	ResourceLoader::remove_resource_format_loader(extra);
	EXPECT_EQ(take_reports(), "Condition \"i >= loader_count\" is true. @ remove_resource_format_loader\n");
	ResourceLoader::add_resource_format_loader(Ref<ResourceFormatLoader>());
	ResourceLoader::remove_resource_format_loader(Ref<ResourceFormatLoader>());
	EXPECT_EQ(take_reports(), "Condition \"p_format_loader.is_null()\" is true. @ add_resource_format_loader\nCondition \"p_format_loader.is_null()\" is true. @ remove_resource_format_loader\n");

	for (const Ref<ResourceFormatLoader> &loader : added) {
		ResourceLoader::remove_resource_format_loader(loader);
	}
	added.clear();
	Ref<NumberFormatLoader> back = add_number_loader();
	Ref<NumberFormatLoader> front = add_number_loader("num", true);
	Vector<Ref<ResourceFormatLoader>> loaders = ResourceLoader::get_loaders();
	EXPECT_EQ(loaders[before], front);
	EXPECT_EQ(loaders[before + 1], back);
	// A walk keeps its copy while the registry changes.
	ResourceLoader::remove_resource_format_loader(front);
	EXPECT_EQ(loaders[before], front);
	EXPECT_EQ(ResourceLoader::get_loader_count(), before + 1);
}

TEST_F(ResourceLoaderTest, LocalPaths) {
	uids->add_id(3, "res://icons/x.png");
	const struct {
		const char *path;
		const char *local;
	} cases[] = {
		{ "icon.png", "res://icon.png" },
		{ "res://a/../b.png", "res://b.png" },
		{ "a/./c/../d.png", "res://a/d.png" },
		{ "uid://d", "res://icons/x.png" },
		{ "user://save.res", "user://save.res" },
	};
	for (const auto &c : cases) {
		EXPECT_EQ(utf8_text(ResourceLoader::to_local_path(c.path)), c.local) << c.path;
	}
}

TEST_F(ResourceLoaderTest, QueriesSeeCacheRemapsAndLoaders) {
	add_number_loader();
	EXPECT_FALSE(ResourceLoader::exists("res://mem.num"));
	Ref<Resource> in_memory;
	in_memory.instantiate();
	in_memory->set_path("res://mem.num");
	EXPECT_TRUE(ResourceLoader::exists("res://mem.num"));
	EXPECT_TRUE(ResourceLoader::has_cached("mem.num"));
	EXPECT_EQ(ResourceLoader::get_cached_ref("res://mem.num"), in_memory);

	// A ".remap" file makes the target's existence count.
	put_text("res://b.num", "7");
	put_text("res://a.num.remap", "[remap]\npath=\"res://b.num\"\n");
	EXPECT_TRUE(ResourceLoader::exists("res://a.num"));
	EXPECT_FALSE(ResourceLoader::exists("res://c.num"));
	EXPECT_FALSE(ResourceLoader::exists("res://b.png"));

	List<String> extensions;
	ResourceLoader::get_recognized_extensions_for_type("", &extensions);
	EXPECT_EQ(extensions.size(), 1);

	uids->set_reverse_enabled(true);
	uids->add_id(5, "res://b.num");
	EXPECT_EQ(ResourceLoader::get_resource_uid("b.num"), 5);
	EXPECT_EQ(ResourceLoader::get_resource_uid("res://c.num"), ResourceUID::INVALID_ID);
	EXPECT_EQ(take_reports(), "");
}

TEST_F(ResourceLoaderTest, ListDirectoryFoldsSideFilesAndSorts) {
	add_number_loader();
	add_number_loader("kx");
	DirAccess::CreateFunc saved = DirAccess::get_creator(DirAccess::ACCESS_RESOURCES);
	DirAccess::make_default<ListingDirAccess>(DirAccess::ACCESS_RESOURCES);
	ListingDirAccess::entries = {
		{ "z.num", false },
		{ "a.num.import", false },
		{ "a.num", false },
		{ "b", true },
		{ ".", true },
		{ "c.kxc", false },
		{ "d.num.uid", false },
		{ "e.txt", false },
		{ "f.num.remap", false },
	};
	Vector<String> listed = ResourceLoader::list_directory("res://dir");
	DirAccess::set_creator(DirAccess::ACCESS_RESOURCES, saved);
	std::vector<std::string> names;
	for (const String &name : listed) {
		names.push_back(utf8_text(name));
	}
	EXPECT_EQ(names, (std::vector<std::string>{ "a.num", "b/", "c.kx", "d.num", "f.num", "z.num" }));
}

TEST_F(ResourceLoaderTest, OuterLoadOverridesLiveForOneNestingLevel) {
	ResourceLoader::ensure_resource_ref_override_for_outer_load("res://x.num", "HolderResource");
	EXPECT_EQ(take_reports(), "Condition \"load_nesting == 0\" is true. Returning: Ref<Resource>() @ ensure_resource_ref_override_for_outer_load\n");

	Ref<NumberFormatLoader> outer = add_number_loader();
	put_text("res://x.num", "1");
	Ref<Resource> made;
	Ref<Resource> seen_by_inner;
	outer->during_load = [&](const String &p_path) {
		if (ResourceLoader::get_load_nesting() == 2) {
			// The inner level creates the object the outer file will fill.
			made = ResourceLoader::ensure_resource_ref_override_for_outer_load("x.num", "HolderResource");
			EXPECT_EQ(ResourceLoader::ensure_resource_ref_override_for_outer_load("res://x.num", "HolderResource"), made);
			EXPECT_TRUE(ResourceLoader::ensure_resource_ref_override_for_outer_load("res://y.num", "Nope").is_null());
			EXPECT_TRUE(ResourceLoader::ensure_resource_ref_override_for_outer_load("res://z.num", "ChangeCounter").is_null());
			return;
		}
		Error err;
		ResourceLoader::_load("res://x.num", "", "", ResourceLoader::CACHE_MODE_IGNORE, &err, false, nullptr);
		seen_by_inner = ResourceLoader::get_outer_load_override("res://x.num");
	};
	Error err;
	ResourceLoader::_load("res://x.num", "", "", ResourceLoader::CACHE_MODE_IGNORE, &err, false, nullptr);
	EXPECT_TRUE(made.is_valid());
	EXPECT_EQ(seen_by_inner, made);
	EXPECT_EQ(ResourceLoader::get_load_nesting(), 0);
	EXPECT_TRUE(ResourceLoader::get_outer_load_override("res://x.num").is_null());
	EXPECT_EQ(take_reports(), "Parameter \"ti\" is null. | Cannot get class 'Nope'. @ _instantiate_internal\nParameter \"obj\" is null. @ ensure_resource_ref_override_for_outer_load\nMethod/function failed. Returning: Ref<Resource>() @ ensure_resource_ref_override_for_outer_load\n");
}
