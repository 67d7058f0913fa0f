#include "core/io/resource_uid.h"

#include "core/os/memory.h"
#include "core/reporting/error_macros.h"
#include "core/variant/variant.h"

static constexpr char32_t RESOURCE_UID_ALPHABET[] = U"abcdefghijklmnopqrstuvwxy012345678";
static constexpr uint32_t RESOURCE_UID_BASE = 34;

ResourceUID *ResourceUID::singleton = nullptr;

ResourceUID *ResourceUID::get_singleton() {
	// Created on first use and kept for the life of the process.
	static ResourceUID *instance = memnew(ResourceUID);
	singleton = instance;
	return instance;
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

bool ResourceUID::has_id(ID p_id) const {
	MutexLock lock(table_lock);
	return unique_ids.has(p_id);
}

void ResourceUID::add_id(ID p_id, const String &p_path) {
	MutexLock lock(table_lock);
	ERR_FAIL_COND(unique_ids.has(p_id));
	unique_ids.insert(p_id, p_path);
	populated = true;
}

String ResourceUID::get_id_path(ID p_id) const {
	ERR_FAIL_COND_V_MSG(p_id == INVALID_ID, String(), "Invalid UID.");
	MutexLock lock(table_lock);
	const String *path = unique_ids.getptr(p_id);
	if (path == nullptr) {
		// Before the table was ever filled, unknown ids are not worth a report.
		ERR_FAIL_COND_V_MSG(populated, String(), vformat("Unrecognized UID: \"%s\".", id_to_text(p_id)));
		return String();
	}
	return *path;
}

void ResourceUID::remove_id(ID p_id) {
	MutexLock lock(table_lock);
	ERR_FAIL_COND(!unique_ids.has(p_id));
	unique_ids.erase(p_id);
}
