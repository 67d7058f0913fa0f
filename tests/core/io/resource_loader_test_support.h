#pragma once

// Test support for resource loading: a format loader over text files whose
// content is a number (the loaded HolderResource's "number"), a directory
// kind over a scripted listing, and a fixture with files in memory, a fresh
// UID registry and full error reports.

#include "core/io/dir_access.h"
#include "core/io/resource_loader.h"
#include "core/io/resource_uid.h"
#include "core/os/mutex.h"
#include "support/string_text.h"
#include "tests/core/io/full_report_test.h"
#include "tests/core/io/memory_file_system.h"
#include "tests/core/io/resource_test_classes.h"

#include <atomic>
#include <functional>
#include <string>
#include <vector>

class NumberFormatLoader : public ResourceFormatLoader {
	KXCLASS(NumberFormatLoader, ResourceFormatLoader);

public:
	String extension = "num";
	bool fail = false;
	Error fail_error = ERR_FILE_CORRUPT;
	std::atomic<int> loads{ 0 };
	// Written by whichever thread loads; tests read it once loads are done.
	String last_original;
	Mutex last_original_lock;
	// Runs inside load, before the file is read (nested loads, checks).
	std::function<void(const String &)> during_load;

	Ref<Resource> load(const String &p_path, const String &p_original_path, Error *r_error, bool p_use_sub_threads, float *r_progress, CacheMode p_cache_mode) override {
		loads++;
		{
			MutexLock lock(last_original_lock);
			last_original = p_original_path;
		}
		if (during_load) {
			during_load(p_path);
		}
		if (fail) {
			if (r_error) {
				*r_error = fail_error;
			}
			return Ref<Resource>();
		}
		Error err = OK;
		const String text = FileAccess::get_file_as_string(p_path, &err);
		if (err != OK) {
			if (r_error) {
				*r_error = err;
			}
			return Ref<Resource>();
		}
		Ref<HolderResource> res;
		res.instantiate();
		res->number = text.to_int();
		if (r_error) {
			*r_error = OK;
		}
		return res;
	}
	void get_recognized_extensions(List<String> *p_extensions) const override { p_extensions->push_back(extension); }
	bool handles_type(const String &p_type) const override { return p_type == "HolderResource" || p_type == "Resource"; }
};

// A directory kind whose listing is a fixed list of entries.
class ListingDirAccess : public DirAccess {
	KXCLASS(ListingDirAccess, DirAccess);

public:
	static inline std::vector<std::pair<std::string, bool>> entries;
	int next_index = 0;
	int last_index = -1;

	Error list_dir_begin() override {
		next_index = 0;
		return OK;
	}
	String read_next_entry() override {
		if (next_index >= int(entries.size())) {
			return String();
		}
		last_index = next_index++;
		return String::from_utf8(entries[last_index].first.c_str());
	}
	bool current_is_dir() const override { return entries[last_index].second; }
	bool current_entry_is_hidden() const override { return false; }
	void list_dir_end() override {}
	int count_drives() override { return 0; }
	String drive_name_at(int p_drive) override { return String(); }
	Error change_dir(String p_dir) override { return OK; }
	String get_current_dir(bool p_include_drive) const override { return "res://"; }
	Error make_dir(String p_dir) override { return OK; }
	bool file_exists(String p_file) override { return false; }
	bool dir_exists(String p_dir) override { return true; }
	uint64_t get_space_left() override { return 0; }
	Error rename(String p_from, String p_to) override { return OK; }
	Error remove(String p_name) override { return OK; }
	bool is_link(String p_file) override { return false; }
	String read_link(String p_file) override { return String(); }
	Error create_link(String p_source, String p_target) override { return OK; }
	String get_filesystem_type() const override { return String(); }
};

class ResourceLoaderTest : public FullReportTest {
protected:
	MemoryFileSystem *fs = nullptr;
	ResourceUID *uids = nullptr;
	std::vector<Ref<ResourceFormatLoader>> added;

	void SetUp() override {
		FullReportTest::SetUp();
		register_resource_test_classes();
		fs = new MemoryFileSystem;
		memdelete(ResourceUID::get_singleton());
		uids = memnew(ResourceUID);
	}

	void TearDown() override {
		for (const Ref<ResourceFormatLoader> &loader : added) {
			ResourceLoader::remove_resource_format_loader(loader);
		}
		added.clear();
		ResourceLoader::shutdown_load_tasks();
		ResourceLoader::drop_translation_remaps();
		memdelete(uids);
		delete fs;
		FullReportTest::TearDown();
	}

	Ref<NumberFormatLoader> add_number_loader(const String &p_extension = "num", bool p_at_front = false) {
		Ref<NumberFormatLoader> loader;
		loader.instantiate();
		loader->extension = p_extension;
		ResourceLoader::add_resource_format_loader(loader, p_at_front);
		added.push_back(loader);
		return loader;
	}

	static void put_text(const std::string &p_path, const std::string &p_text) {
		MemoryFileSystem::put(p_path, std::vector<uint8_t>(p_text.begin(), p_text.end()));
	}

	static int64_t number_of(const Ref<Resource> &p_res) {
		Ref<HolderResource> holder = p_res;
		return holder.is_valid() ? holder->number : -1;
	}
};
