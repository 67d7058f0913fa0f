#pragma once

// The binary resource format: one resource with its built-in sub-resources
// and references to the resources it uses from other files. Plain files begin
// with "RSRC"; compressed ones ("RSCC") hold the same stream, without the
// magic, in a block-compressed container. BinaryResourceReader reads one file
// for one call; ResourceFormatLoaderBinary is the stateless format loader
// built on it.

#include "core/io/file_access.h"
#include "core/io/resource_loader.h"
#include "core/math/math_defs.h"
#include "core/templates/hash_map.h"
#include "core/templates/local_vector.h"
#include "core/templates/vector.h"

// Layout constants shared by the reader and the writer.
struct BinaryResourceFormat {
	static constexpr uint32_t FORMAT_VERSION = 6;
	static constexpr uint32_t ENGINE_MAJOR = 4;
	static constexpr uint32_t ENGINE_MINOR = 8;
	static constexpr const char *ENGINE_VERSION_TEXT = "4.8";
	static constexpr int RESERVED_FIELDS = 11;

	enum HeaderFlags : uint32_t {
		HDR_NAMED_SCENE_IDS = 1,
		HDR_UIDS = 2,
		HDR_REAL_IS_DOUBLE = 4,
		HDR_SCRIPT_CLASS = 8,
	};

	enum Tag : uint32_t {
		TAG_NIL = 1,
		TAG_BOOL = 2,
		TAG_INT = 3,
		TAG_FLOAT = 4,
		TAG_STRING = 5,
		TAG_VECTOR2 = 10,
		TAG_RECT2 = 11,
		TAG_VECTOR3 = 12,
		TAG_PLANE = 13,
		TAG_QUATERNION = 14,
		TAG_AABB = 15,
		TAG_BASIS = 16,
		TAG_TRANSFORM3D = 17,
		TAG_TRANSFORM2D = 18,
		TAG_COLOR = 20,
		TAG_NODE_PATH = 22,
		TAG_RID = 23,
		TAG_OBJECT = 24,
		TAG_DICTIONARY = 26,
		TAG_ARRAY = 30,
		TAG_PACKED_BYTE_ARRAY = 31,
		TAG_PACKED_INT32_ARRAY = 32,
		TAG_PACKED_FLOAT32_ARRAY = 33,
		TAG_PACKED_STRING_ARRAY = 34,
		TAG_PACKED_VECTOR3_ARRAY = 35,
		TAG_PACKED_COLOR_ARRAY = 36,
		TAG_PACKED_VECTOR2_ARRAY = 37,
		TAG_INT64 = 40,
		TAG_DOUBLE = 41,
		TAG_CALLABLE = 42,
		TAG_SIGNAL = 43,
		TAG_STRING_NAME = 44,
		TAG_VECTOR2I = 45,
		TAG_RECT2I = 46,
		TAG_VECTOR3I = 47,
		TAG_PACKED_INT64_ARRAY = 48,
		TAG_PACKED_FLOAT64_ARRAY = 49,
		TAG_VECTOR4 = 50,
		TAG_VECTOR4I = 51,
		TAG_PROJECTION = 52,
		TAG_PACKED_VECTOR4_ARRAY = 53,
	};

	enum ObjectKind : uint32_t {
		OBJ_EMPTY = 0,
		OBJ_EXTERNAL_PATH = 1,
		OBJ_INTERNAL = 2,
		OBJ_EXTERNAL_INDEX = 3,
	};
};

class BinaryResourceReader {
public:
	using CacheMode = ResourceLoaderConstants::CacheMode;

	struct ExternalEntry {
		String path;
		String type;
		ResourceUID::ID uid = ResourceUID::INVALID_ID;
		Ref<ResourceLoader::LoadToken> load_token;
	};

	struct InternalEntry {
		String path;
		uint64_t offset = 0;
	};

	bool remapped_by_translation = false;
	String local_path;
	String base_path;
	String type;
	Ref<Resource> resource;
	uint32_t format_version = 0;
	uint64_t import_metadata_offset = 0;
	ResourceUID::ID uid = ResourceUID::INVALID_ID;
	String script_class;
	bool named_ids = false;
	bool has_uids = false;
	bool sub_threads = false;
	float *progress = nullptr;
	Vector<StringName> string_table;
	Vector<ExternalEntry> external;
	Vector<InternalEntry> internal;
	HashMap<String, Ref<Resource>> internal_cache;
	HashMap<String, String> remaps;
	Error error = OK;
	CacheMode own_cache_mode = ResourceLoaderConstants::CACHE_MODE_IGNORE;
	CacheMode dependency_cache_mode = ResourceLoaderConstants::CACHE_MODE_REUSE;
	// Off only where the dependencies must not be touched (reading untrusted
	// bytes in isolation): no dependency load is started, so every external
	// reference reads as nil.
	bool start_dependency_loads = true;

	// Reads the header and, unless p_header_only, the three tables. With
	// p_keep_stored_paths the external paths stay as stored (no UID lookup).
	void open(Ref<FileAccess> p_file, bool p_header_only = false, bool p_keep_stored_paths = false);
	// Starts the dependency loads and reads every stored resource; the last
	// one is the main resource.
	Error load();

	// One value with its tag; p_depth counts the containers around it.
	Error parse_variant(Variant &r_value, int p_depth = 0);
	// A count-prefixed UTF-8 string (count 0 is the empty string).
	Error read_string(String &r_string);
	// A name: a string-table index, or an inline string when bit 31 is set.
	Error read_name(StringName &r_name);

	Ref<FileAccess> get_file() const { return file; }
	const Vector<Ref<Resource>> &get_loaded() const { return loaded; }

private:
	Ref<FileAccess> file;
	LocalVector<char> scratch;
	Vector<Ref<Resource>> loaded;

	uint64_t _bytes_left() const;
	// Whether p_count items of p_size bytes each fit in the bytes left.
	bool _fits(uint64_t p_count, uint64_t p_size) const;
	// Reads p_length raw bytes as UTF-8 text up to the first zero byte.
	Error _read_text(uint32_t p_length, String &r_string);
	Error _open_header(bool p_header_only);
	Error _read_tables(bool p_keep_stored_paths);
	Error _load_resource(int p_index);
	Error _parse_object(Variant &r_value);
	Error _parse_container(uint32_t p_tag, Variant &r_value, int p_depth);
	Error _parse_packed(uint32_t p_tag, Variant &r_value);
	void _read_reals(real_t *r_values, int p_count);
	String _resolve_relative(const String &p_path) const;
};

class ResourceFormatLoaderBinary : public ResourceFormatLoader {
	KXCLASS(ResourceFormatLoaderBinary, ResourceFormatLoader);

public:
	Ref<Resource> load(const String &p_path, const String &p_original_path = "", Error *r_error = nullptr, bool p_use_sub_threads = false, float *r_progress = nullptr, CacheMode p_cache_mode = CACHE_MODE_REUSE) override;
	void get_recognized_extensions(List<String> *p_extensions) const override;
	void get_recognized_extensions_for_type(const String &p_type, List<String> *p_extensions) const override;
	bool handles_type(const String &p_type) const override { return true; }
	void get_classes_used(const String &p_path, HashSet<StringName> *r_classes) override;
	String get_resource_type(const String &p_path) const override;
	String get_resource_script_class(const String &p_path) const override;
	ResourceUID::ID get_resource_uid(const String &p_path) const override;
	bool reports_own_uids() const override { return true; }
	void get_dependencies(const String &p_path, List<String> *p_dependencies, bool p_add_types = false) override;
};
