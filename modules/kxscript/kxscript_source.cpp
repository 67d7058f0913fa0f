#include "modules/kxscript/kxscript.h"

#include "core/io/file_access.h"

// Source loading and lookup of classes by qualified name.

Error KXScript::load_source_code(const String &p_path) {
	if (p_path.is_empty() || p_path.begins_with("kxscript://")) {
		// Exists only in memory.
		return OK;
	}

	// NOT YET CONNECTED: a path whose part before "::" is a scene file is
	// left alone (OK) here; the resource type query comes with the loaders.
	Error err = OK;
	Ref<FileAccess> file = FileAccess::open(p_path, FileAccess::READ, &err);
	ERR_FAIL_COND_V_MSG(err, err, "Attempt to open script '" + p_path + "' resulted in error '" + error_name(err) + "'.");

	const uint64_t length = file->get_length();
	Vector<uint8_t> bytes;
	bytes.resize(length + 1);
	const uint64_t r = file->get_buffer(bytes.ptrw(), length);
	ERR_FAIL_COND_V(r != length, ERR_CANT_OPEN);
	bytes.write[length] = 0;
	bytes.resize(length);
	return set_source_from_buffer(p_path, bytes);
}

Error KXScript::set_source_from_buffer(const String &p_path, const Vector<uint8_t> &p_bytes) {
	String text;
	// append_utf8 skips a leading byte-order mark.
	// An empty file is an empty script.
	if (!p_bytes.is_empty() && text.append_utf8(reinterpret_cast<const char *>(p_bytes.ptr()), int(p_bytes.size())) != OK) {
		ERR_FAIL_V_MSG(ERR_INVALID_DATA, "Script '" + p_path + "' contains invalid unicode (UTF-8), so it was not loaded. Please ensure that scripts are saved in valid UTF-8 unicode.");
	}
	source = text;
	path = p_path;
	path_valid = true;
	return OK;
}

KXScript *KXScript::find_class(const String &p_qualified_name) {
	const int separator = p_qualified_name.find("::");
	const String first = separator < 0 ? p_qualified_name : p_qualified_name.substr(0, separator);

	KXScript *root = this;
	while (root->outer_script != nullptr) {
		root = root->outer_script;
	}

	Vector<String> class_names;
	KXScript *result = nullptr;
	if (first.is_empty() || (!global_name.is_empty() && first == String(global_name))) {
		class_names = p_qualified_name.split("::");
		result = this;
	} else if (p_qualified_name.begins_with(root->path)) {
		class_names = p_qualified_name.substr(root->path.length()).split("::");
		result = root;
	} else if (subclasses.has(StringName(first))) {
		class_names = p_qualified_name.split("::");
		result = subclasses[StringName(first)].ptr();
	} else if (outer_script != nullptr) {
		return outer_script->find_class(p_qualified_name);
	} else {
		return nullptr;
	}

	// The first name chose the start; the rest walk into inner classes.
	for (int i = 1; result != nullptr && i < class_names.size(); i++) {
		const Ref<KXScript> *inner = result->subclasses.getptr(StringName(class_names[i]));
		if (inner == nullptr) {
			return nullptr;
		}
		result = inner->ptr();
	}
	return result;
}

bool KXScript::has_class(const KXScript *p_script) {
	const String fqn = p_script->fully_qualified_name;
	const int separator = fqn.find("::");
	const String first = separator < 0 ? fqn : fqn.substr(0, separator);
	if (fully_qualified_name.is_empty() && first.is_empty()) {
		return p_script == this;
	}
	if (fqn.begins_with(fully_qualified_name)) {
		return find_class(fqn.substr(fully_qualified_name.length())) == p_script;
	}
	return false;
}
