#pragma once

// DirAccessPack: the directory access over the pack overlay's tree. Once a
// pack is loaded it serves "res://" listings; it is read-only, and nothing in
// a pack is hidden. Listings give every subdirectory before any file.

#include "core/io/dir_access.h"
#include "core/io/packed_data.h"

class DirAccessPack : public DirAccess {
	KXCLASS(DirAccessPack, DirAccess);

	PackedData::PackDirectory *current = nullptr;
	Vector<String> pending_directories;
	Vector<String> pending_files;
	int next_directory = 0;
	int next_file = 0;
	bool current_entry_is_directory = false;

	PackedData::PackDirectory *_find_dir(const String &p_dir) const;

public:
	Error list_dir_begin() override;
	String read_next_entry() override;
	bool current_is_dir() const override { return current_entry_is_directory; }
	bool current_entry_is_hidden() const override { return false; }
	void list_dir_end() override;

	int count_drives() override { return 0; }
	String drive_name_at(int p_drive) override { return String(); }

	Error change_dir(String p_dir) override;
	String get_current_dir(bool p_include_drive = true) const override;
	Error make_dir(String p_dir) override { return ERR_UNAVAILABLE; }

	bool file_exists(String p_file) override;
	bool dir_exists(String p_dir) override;
	uint64_t get_space_left() override { return 0; }

	Error rename(String p_from, String p_to) override { return ERR_UNAVAILABLE; }
	Error remove(String p_name) override { return ERR_UNAVAILABLE; }

	bool is_link(String p_file) override { return false; }
	String read_link(String p_file) override { return p_file; }
	Error create_link(String p_source, String p_target) override { return FAILED; }

	String get_filesystem_type() const override { return "PCK"; }

	DirAccessPack();
};
