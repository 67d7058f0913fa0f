#include "core/io/resource_uid.h"

#include "core/config/project_settings.h"
#include "core/crypto/crypto_core.h"
#include "core/object/class_db.h"
#include "core/object/method_bind_t.h"
#include "core/os/memory.h"
#include "core/reporting/error_macros.h"
#include "core/variant/variant.h"

static constexpr char32_t RESOURCE_UID_ALPHABET[] = U"abcdefghijklmnopqrstuvwxy012345678";
static constexpr uint32_t RESOURCE_UID_BASE = 34;

ResourceUID *ResourceUID::singleton = nullptr;

ResourceUID *ResourceUID::get_singleton() {
	if (singleton == nullptr) {
		memnew(ResourceUID);
	}
	return singleton;
}

String ResourceUID::get_cache_file() {
	const ProjectSettings *settings = ProjectSettings::get_singleton();
	const String data_path = settings ? settings->project_data_path() : String("res://.kelvo");
	return data_path.path_join("uid_cache.bin");
}

String ResourceUID::id_to_text(ID p_id) const {
	if (p_id < 0) {
		return "uid://<invalid>";
	}
	char32_t digits[16];
	int count = 0;
	uint64_t id = (uint64_t)p_id;
	while (true) {
		digits[count++] = RESOURCE_UID_ALPHABET[id % RESOURCE_UID_BASE];
		if (id < RESOURCE_UID_BASE) {
			break;
		}
		id /= RESOURCE_UID_BASE;
	}
	String text = "uid://";
	while (count > 0) {
		text += digits[--count];
	}
	return text;
}

ResourceUID::ID ResourceUID::text_to_id(const String &p_text) const {
	if (!p_text.begins_with("uid://") || p_text == "uid://<invalid>") {
		return INVALID_ID;
	}
	uint64_t value = 0;
	for (int i = 6; i < p_text.length(); i++) {
		const char32_t c = p_text[i];
		uint32_t digit;
		if (c >= 'a' && c <= 'z') {
			digit = c - 'a';
		} else if (c >= '0' && c <= '9') {
			digit = c - '0' + 25;
		} else {
			return INVALID_ID;
		}
		value = value * RESOURCE_UID_BASE + digit;
	}
	return (ID)(value & 0x7FFFFFFFFFFFFFFFULL);
}

ResourceUID::ID ResourceUID::create_id() {
	while (true) {
		ID id = INVALID_ID;
		MutexLock lock(table_lock);
		const Error err = CryptoCore::generate_random(reinterpret_cast<uint8_t *>(&id), sizeof(id));
		ERR_FAIL_COND_V(err != OK, INVALID_ID);
		id &= 0x7FFFFFFFFFFFFFFFLL;
		if (!unique_ids.has(id)) {
			return id;
		}
	}
}

bool ResourceUID::has_id(ID p_id) const {
	MutexLock lock(table_lock);
	return unique_ids.has(p_id);
}

void ResourceUID::add_id(ID p_id, const String &p_path) {
	MutexLock lock(table_lock);
	ERR_FAIL_COND(unique_ids.has(p_id));
	UidEntry entry;
	entry.cs = p_path.utf8();
	unique_ids[p_id] = entry;
	if (reverse_enabled) {
		path_to_id[p_path] = p_id;
	}
	changed = true;
	populated = true;
}

void ResourceUID::set_id(ID p_id, const String &p_path) {
	MutexLock lock(table_lock);
	ERR_FAIL_COND(!unique_ids.has(p_id));
	UidEntry &entry = unique_ids[p_id];
	const CharString cs = p_path.utf8();
	if (entry.cs.length() == 0 && cs.length() == 0) {
		return;
	}
	if (entry.cs.length() == cs.length() && strcmp(entry.cs.ptr(), cs.ptr()) == 0) {
		return;
	}
	entry.cs = cs;
	entry.in_cache_file = false;
	if (reverse_enabled) {
		path_to_id[p_path] = p_id;
	}
	changed = true;
}

String ResourceUID::get_id_path(ID p_id) const {
	ERR_FAIL_COND_V_MSG(p_id == INVALID_ID, String(), "Invalid UID.");
	MutexLock lock(table_lock);
	const UidEntry *entry = unique_ids.getptr(p_id);
	if (entry == nullptr) {
		// Before the table was ever filled, unknown ids are not worth a report.
		ERR_FAIL_COND_V_MSG(populated, String(), vformat("Unrecognized UID: \"%s\".", id_to_text(p_id)));
		return String();
	}
	return String::from_utf8(entry->cs.ptr(), entry->cs.length());
}

void ResourceUID::remove_id(ID p_id) {
	MutexLock lock(table_lock);
	ERR_FAIL_COND(!unique_ids.has(p_id));
	if (reverse_enabled) {
		const UidEntry &entry = unique_ids[p_id];
		path_to_id.erase(String::from_utf8(entry.cs.ptr(), entry.cs.length()));
	}
	unique_ids.erase(p_id);
}

ResourceUID::ID ResourceUID::get_path_id(const String &p_path) const {
	MutexLock lock(table_lock);
	const ID *id = path_to_id.getptr(p_path);
	return id ? *id : INVALID_ID;
}

String ResourceUID::uid_to_path(const String &p_uid) {
	ResourceUID *uids = get_singleton();
	return uids->get_id_path(uids->text_to_id(p_uid));
}

String ResourceUID::path_to_uid(const String &p_path) {
	ResourceUID *uids = get_singleton();
	const ID id = uids->get_path_id(p_path);
	return id == INVALID_ID ? p_path : uids->id_to_text(id);
}

String ResourceUID::ensure_path(const String &p_uid_or_path) {
	if (p_uid_or_path.begins_with("uid://")) {
		return uid_to_path(p_uid_or_path);
	}
	return p_uid_or_path;
}

void ResourceUID::_bind_methods() {
	ClassDB::bind_method(D_METHOD("id_to_text", "id"), &ResourceUID::id_to_text);
	ClassDB::bind_method(D_METHOD("text_to_id", "text_id"), &ResourceUID::_text_to_id_bind);
	ClassDB::bind_method(D_METHOD("create_id"), &ResourceUID::create_id);
	ClassDB::bind_method(D_METHOD("create_id_for_path", "path"), &ResourceUID::create_id_for_path);
	ClassDB::bind_method(D_METHOD("has_id", "id"), &ResourceUID::has_id);
	ClassDB::bind_method(D_METHOD("add_id", "id", "path"), &ResourceUID::add_id);
	ClassDB::bind_method(D_METHOD("set_id", "id", "path"), &ResourceUID::set_id);
	ClassDB::bind_method(D_METHOD("get_id_path", "id"), &ResourceUID::get_id_path);
	ClassDB::bind_method(D_METHOD("remove_id", "id"), &ResourceUID::remove_id);
	ClassDB::bind_static_method(get_class_static(), D_METHOD("uid_to_path", "uid"), &ResourceUID::uid_to_path);
	ClassDB::bind_static_method(get_class_static(), D_METHOD("path_to_uid", "path"), &ResourceUID::path_to_uid);
	ClassDB::bind_static_method(get_class_static(), D_METHOD("ensure_path", "path_or_uid"), &ResourceUID::ensure_path);
	BIND_CONSTANT(INVALID_ID);
}

ResourceUID::ResourceUID() {
	ERR_FAIL_COND(singleton != nullptr);
	singleton = this;
}

ResourceUID::~ResourceUID() {
	if (singleton == this) {
		singleton = nullptr;
	}
}
