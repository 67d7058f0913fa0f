#pragma once

// DirAccess: the engine's directory interface for the three kinds of location
// it knows: the project's resources ("res://"), the user's data ("user://")
// and the plain file system. Platform kinds implement the primitives
// (listing, changing, creating, removing, links, drives); the base builds
// filtered listings, recursive creation and erasing, copying, temporary
// directories and the static conveniences on top of them.

#include "core/object/ref_counted.h"
#include "core/reporting/error_list.h"
#include "core/string/ustring.h"
#include "core/templates/vector.h"

class DirAccess : public RefCounted {
	KXCLASS(DirAccess, RefCounted);

public:
	enum AccessType : int32_t {
		ACCESS_RESOURCES,
		ACCESS_USERDATA,
		ACCESS_FILESYSTEM,
		ACCESS_MAX,
	};

	typedef Ref<DirAccess> (*CreateFunc)();

private:
	AccessType _access_type = ACCESS_FILESYSTEM;
	bool include_navigational = false;
	bool include_hidden = false;
	bool temp_dir = false;
	bool temp_keep = false;
	String temp_path;

	// Filled by the platform at start-up (and for resources by pack loading).
	static CreateFunc create_func[ACCESS_MAX];
	static thread_local Error last_open_error;

	template <typename T>
	static Ref<DirAccess> _create_builtin() {
		return memnew(T);
	}

	Vector<String> _get_contents(bool p_directories);

protected:
	static void _bind_methods();

	AccessType get_access_type() const { return _access_type; }

public:
	// "res://", "user://" or "" by access type.
	virtual String get_root_prefix() const;
	// The real path of an engine path (only its first prefix is replaced).
	virtual String resolve_path(const String &p_path) const;
	// The real directory behind the root prefix; "" for the file system.
	String root_directory() const;

	virtual Error list_dir_begin() = 0;
	// The next raw entry name, "" at the end.
	virtual String read_next_entry() = 0;
	virtual bool current_is_dir() const = 0;
	virtual bool current_entry_is_hidden() const = 0;
	virtual void list_dir_end() = 0;

	virtual int count_drives() = 0;
	virtual String drive_name_at(int p_drive) = 0;
	virtual String drive_label_at(int p_drive) { return String(); }
	virtual int get_current_drive();
	virtual bool drives_are_links() { return false; }

	virtual Error change_dir(String p_dir) = 0;
	virtual String get_current_dir(bool p_include_drive = true) const = 0;
	virtual Error make_dir(String p_dir) = 0;
	virtual Error make_dir_recursive(const String &p_dir);
	// Removes everything below the current directory, hidden entries too.
	virtual Error erase_contents();

	virtual bool file_exists(String p_file) = 0;
	virtual bool dir_exists(String p_dir) = 0;
	virtual bool is_path_readable(const String &p_path) { return true; }
	virtual bool is_path_writable(const String &p_path) { return true; }
	virtual uint64_t get_space_left() = 0;

	virtual Error copy(const String &p_from, const String &p_to, int p_chmod_flags = -1);
	virtual Error rename(String p_from, String p_to) = 0;
	virtual Error remove(String p_name) = 0;

	virtual bool is_link(String p_file) = 0;
	virtual String read_link(String p_file) = 0;
	virtual Error create_link(String p_source, String p_target) = 0;

	virtual String get_filesystem_type() const = 0;
	virtual bool is_case_sensitive(const String &p_path) const { return true; }
	virtual bool is_bundle(const String &p_file) const { return false; }
	virtual bool is_equivalent(const String &p_path_a, const String &p_path_b) const { return p_path_a == p_path_b; }

	// The next entry of the listing, without "." and ".." and hidden entries
	// unless asked for.
	String get_next();
	// File or directory names of the current directory, filtered and sorted.
	Vector<String> get_files();
	Vector<String> get_directories();

	void set_include_navigational(bool p_enable) { include_navigational = p_enable; }
	bool get_include_navigational() const { return include_navigational; }
	void set_include_hidden(bool p_enable) { include_hidden = p_enable; }
	bool get_include_hidden() const { return include_hidden; }

	// Creation ---------------------------------------------------------------------

	template <typename T>
	static void make_default(AccessType p_access) {
		create_func[p_access] = _create_builtin<T>;
	}
	static void set_creator(AccessType p_access, CreateFunc p_func) { create_func[p_access] = p_func; }
	static CreateFunc get_creator(AccessType p_access) { return create_func[p_access]; }

	static Ref<DirAccess> create(AccessType p_access);
	static Ref<DirAccess> create_for_path(const String &p_path);
	static Ref<DirAccess> open(const String &p_path, Error *r_error = nullptr);
	static bool can_enter(const String &p_path);
	// A uniquely named directory in the OS temporary folder, removed with
	// everything in it when the last reference goes unless p_keep. The
	// result goes to the calling thread's open error.
	static Ref<DirAccess> create_temp(const String &p_prefix = "", bool p_keep = false);

	// Script-level forms: the error goes to the calling thread's open error.
	static Ref<DirAccess> _open(const String &p_path);
	static Error get_open_error() { return last_open_error; }

	// Static conveniences -------------------------------------------------------------

	static Error make_dir_absolute(const String &p_dir);
	static Error make_dir_recursive_absolute(const String &p_dir);
	static bool dir_exists_absolute(const String &p_dir);
	static Error remove_absolute(const String &p_path);
	static Error copy_absolute(const String &p_from, const String &p_to, int p_chmod_flags = -1);
	static Error rename_absolute(const String &p_from, const String &p_to);
	static int get_drive_count();
	static String get_drive_name(int p_idx);
	static String get_drive_label(int p_idx);
	static Vector<String> get_files_at(const String &p_path);
	static Vector<String> get_directories_at(const String &p_path);

	DirAccess() {}
	virtual ~DirAccess();
};
