#pragma once

// Test support: script files held in memory and served as "res://" files,
// so analyses can reach other scripts through the script cache.

#include "core/io/file_access_memory.h"
#include "core/templates/hash_map.h"

#include <string>

class KXScriptTestFiles : public FileAccessMemory {
	KXCLASS(KXScriptTestFiles, FileAccessMemory);

protected:
	Error open_internal(const String &p_path, int p_mode_flags) override {
		const std::string *text = files().getptr(p_path);
		if (text == nullptr || p_mode_flags != READ) {
			return ERR_FILE_NOT_FOUND;
		}
		return open_custom(reinterpret_cast<const uint8_t *>(text->data()), text->size());
	}
	int64_t _get_size(const String &p_file) override {
		const std::string *text = files().getptr(p_file);
		return text == nullptr ? -1 : int64_t(text->size());
	}

public:
	static HashMap<String, std::string> &files() {
		static HashMap<String, std::string> table;
		return table;
	}
	bool file_exists(const String &p_name) override { return files().has(p_name); }

	// Serves the table for "res://" paths until uninstall().
	static void install() { make_default<KXScriptTestFiles>(ACCESS_RESOURCES); }
	static void uninstall() {
		set_create_func(ACCESS_RESOURCES, nullptr);
		files().clear();
	}
};
