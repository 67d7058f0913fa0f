#pragma once

// DirAccessUnix: directories on a POSIX system. Each object keeps its own
// current directory as an absolute path and never changes the process's
// working directory. Objects for resources and user data are confined to
// their root folder and show paths relative to it ("res://levels").

#include "core/io/dir_access.h"

#include <dirent.h>

class DirAccessUnix : public DirAccess {
	KXCLASS(DirAccessUnix, DirAccess);

	DIR *dir_stream = nullptr;
	bool _cisdir = false;
	bool _cishidden = false;

	// The drives: "/", the home folder, the GTK bookmarks and the desktop
	// folder, sorted; built anew on every call.
	Vector<String> _get_drives();

protected:
	String current_dir;

	virtual String decode_entry_name(const char *p_name, int p_len) const;
	virtual bool is_hidden_entry(const String &p_name) const;

public:
	// The base mapping of engine paths, then simplified.
	String resolve_path(const String &p_path) const override;

	Error list_dir_begin() override;
	String read_next_entry() override;
	bool current_is_dir() const override { return _cisdir; }
	bool current_entry_is_hidden() const override { return _cishidden; }
	void list_dir_end() override;

	int count_drives() override;
	String drive_name_at(int p_drive) override;
	int get_current_drive() override;
	bool drives_are_links() override { return true; }

	Error change_dir(String p_dir) override;
	String get_current_dir(bool p_include_drive = true) const override;
	Error make_dir(String p_dir) override;

	bool file_exists(String p_file) override;
	bool dir_exists(String p_dir) override;
	bool is_path_readable(const String &p_path) override;
	bool is_path_writable(const String &p_path) override;
	uint64_t get_space_left() override;

	Error rename(String p_path, String p_new_path) override;
	Error remove(String p_path) override;

	bool is_link(String p_file) override;
	String read_link(String p_file) override;
	Error create_link(String p_source, String p_target) override;

	String get_filesystem_type() const override { return String(); }
	bool is_equivalent(const String &p_path_a, const String &p_path_b) const override;

	virtual uint64_t get_modified_time(String p_file);

	DirAccessUnix();
	~DirAccessUnix() override;
};
