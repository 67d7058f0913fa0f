#pragma once

// PackedData: the process-wide overlay that lays the files of loaded resource
// packs over the "res://" tree. Pack sources register every file they find;
// FileAccess::open asks the overlay first for paths opened for reading, and the
// pack directory access walks its directory tree.
//
// Paths are keyed by the MD5 digest of their simplified form without "res://",
// so res://a/./b.txt, a//b.txt and res://x/../a/b.txt are one file. Entries
// whose path leaves the resource tree ("../x", "/etc/x", "user://x") are
// refused, so a pack can never shadow a file outside "res://".
//
// Loading a pack and opening files may happen on different threads at once: a
// reader/writer lock guards the maps and the tree, and a pack's entries are
// registered under one write lock, so readers see a pack whole or not at all.

#include "core/io/file_access.h"
#include "core/os/rw_lock.h"
#include "core/string/ustring.h"
#include "core/templates/hash_map.h"
#include "core/templates/hash_set.h"
#include "core/templates/vector.h"

#include <cstdint>

class DirAccess;
class PackSource;

// What the overlay knows of one file.
struct PackEntry {
	String pack; // The pack file (or folder) holding the data, as the source got it.
	uint64_t offset = 0; // Absolute position of the data inside `pack`.
	uint64_t size = 0;
	uint8_t md5[16] = {}; // As stored in the pack directory; never compared.
	PackSource *source = nullptr; // Opens the file; not owned.
	bool encrypted = false;
	bool bundle = false; // The data is a separate member file of a sparse pack.
	bool delta = false; // A delta patch over the file's base data.
	String name_salt; // Appended to a path before hashing it into a member's name.
};

// One pack format. Sources are owned by the overlay and tried in order.
class PackSource {
public:
	// Recognises the pack at p_path (at byte p_offset) and registers its files;
	// false when this source does not recognise or cannot read it.
	virtual bool try_open_pack(const String &p_path, bool p_replace_files, uint64_t p_offset) = 0;
	// An open file object for a registered file, asked for as p_path.
	virtual Ref<FileAccess> get_file(const String &p_path, PackEntry *p_file) = 0;
	virtual ~PackSource() {}
};

class PackedData {
public:
	// The MD5 of a normalised path as two little-endian 64-bit halves.
	struct PathKey {
		uint64_t a = 0;
		uint64_t b = 0;

		bool operator==(const PathKey &p_other) const { return a == p_other.a && b == p_other.b; }
		static uint32_t hash(const PathKey &p_key);
	};

	struct PathKeyHasher {
		static uint32_t hash(const PathKey &p_key) { return PathKey::hash(p_key); }
	};

	struct PackDirectory {
		PackDirectory *parent = nullptr;
		String name;
		HashMap<String, PackDirectory *> subdirectories;
		HashSet<String> files;
	};

	// One file read from a pack's directory, registered later with the rest
	// of its pack.
	struct PendingFile {
		String path;
		uint64_t offset = 0;
		uint64_t size = 0;
		uint8_t md5[16] = {};
		bool encrypted = false;
		bool bundle = false;
		bool delta = false;
		bool removal = false; // Withdraws the path instead of registering it.
	};

private:
	static PackedData *singleton;

	mutable RWLock lock;
	HashMap<PathKey, PackEntry, PathKeyHasher> entries;
	HashMap<PathKey, Vector<PackEntry>, PathKeyHasher> patch_entries;
	Vector<PackSource *> sources;
	PackDirectory *root = nullptr;
	bool disabled = false;

	// The directory holding a short path's file, made when p_create; null
	// when a part is missing and not made.
	PackDirectory *_walk_directories(const String &p_short_path, bool p_create);
	void _register_file(const String &p_pack_path, const String &p_path, uint64_t p_offset, uint64_t p_size, const uint8_t *p_md5, PackSource *p_src, bool p_replace_files, bool p_encrypted, bool p_bundle, bool p_delta, const String &p_salt);
	void _unregister_file(const String &p_path);
	static void _free_directory(PackDirectory *p_dir);

public:
	static PackedData *get_singleton() { return singleton; }

	// The path a registered entry is filed under: simplified, without
	// "res://". Empty and false when it would leave the resource tree.
	static bool get_short_path(const String &p_path, String &r_short);
	// The key of a path as registration computes it (no "uid://" lookup).
	static PathKey get_path_key(const String &p_short_path);
	// Whether an entry path stays inside "res://".
	static bool is_confined_path(const String &p_path);

	void add_pack_source(PackSource *p_source);
	// Offers the pack to each source in order; ERR_FILE_UNRECOGNIZED when
	// none accepts it.
	Error load_pack(const String &p_path, bool p_replace_files, uint64_t p_offset);

	// Registers one file (a source found it). Entries outside "res://" are
	// refused with an error.
	void register_file(const String &p_pack_path, const String &p_path, uint64_t p_offset, uint64_t p_size, const uint8_t *p_md5, PackSource *p_src, bool p_replace_files, bool p_encrypted = false, bool p_bundle = false, bool p_delta = false, const String &p_salt = String());
	// Withdraws a file (a removal entry of a later pack).
	void unregister_file(const String &p_path);
	// Registers and withdraws a whole pack's files in their order, under one
	// lock.
	void register_files(const String &p_pack_path, const Vector<PendingFile> &p_files, PackSource *p_src, bool p_replace_files, const String &p_salt);

	// A "uid://" path becomes the path its id names (empty when unknown);
	// other paths are returned as they are.
	static String resolve_uid_path(const String &p_path);

	// The file for a path opened for reading, or null when no pack has it.
	Ref<FileAccess> open_file(const String &p_path);
	bool has_file(const String &p_path);
	// A copy of the entry of a registered file; false when none.
	bool get_file_entry(const String &p_path, PackEntry &r_entry);
	// A copy of the delta patches registered for a path (registration form of
	// the key), in their order.
	Vector<PackEntry> get_patches(const String &p_path) const;

	// Directory tree access. The tree only grows while packs load, so its
	// directories stay valid; walk it under the read lock.
	PackDirectory *get_root() const { return root; }
	void read_lock() const { lock.read_lock(); }
	void read_unlock() const { lock.read_unlock(); }

	// The directory a path names, starting from p_current for relative
	// paths; null when it does not exist. Call under the read lock.
	PackDirectory *find_directory(PackDirectory *p_current, const String &p_dir) const;
	// Whether a packed directory exists at the path.
	bool has_dir(const String &p_path);
	// A pack directory access changed into the path; null when it does not
	// exist.
	Ref<DirAccess> open_dir(const String &p_path);

	void set_disabled(bool p_disabled) { disabled = p_disabled; }
	bool is_disabled() const { return disabled; }

	PackedData();
	~PackedData();
};

// Creates the overlay with the resource pack reader as its first source, when
// none exists (core start-up), and destroys it (shutdown).
void initialize_packed_data();
void finalize_packed_data();
