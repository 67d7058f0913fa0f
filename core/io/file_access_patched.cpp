#include "core/io/file_access_patched.h"

#include "core/io/delta_encoding.h"
#include "core/io/file_access_memory.h"
#include "core/io/packed_data.h"
#include "core/os/os.h"
#include "core/reporting/error_macros.h"
#include "core/string/print_string.h"
#include "core/variant/variant.h"

Error FileAccessPatched::_apply_patch() const {
	ERR_FAIL_COND_V(!is_open(), FAILED);

	const String path = old_file->get_path();
	Vector<PackEntry> delta_patches;
	if (PackedData::get_singleton()) {
		delta_patches = PackedData::get_singleton()->get_patches(path);
	}

	// The whole base content; a read that comes up short keeps only what was
	// really read.
	Vector<uint8_t> old_data;
	const uint64_t old_length = old_file->get_length();
	ERR_FAIL_COND_V(old_data.resize((int64_t)old_length) != OK, ERR_OUT_OF_MEMORY);
	if (old_length > 0) {
		const uint64_t got = old_file->get_buffer(old_data.ptrw(), old_length);
		old_data.resize(got <= old_length ? (int64_t)got : 0);
	}

	const bool verbose = OS::get_singleton() && OS::get_singleton()->is_stdout_verbose();
	for (int i = 0; i < delta_patches.size(); i++) {
		const PackEntry &delta_patch = delta_patches[i];
		ERR_FAIL_COND_V(delta_patch.bundle, FAILED);

		const uint64_t patch_start = OS::get_singleton() ? OS::get_singleton()->get_ticks_usec() : 0;

		Error err = OK;
		Ref<FileAccess> patch_file = FileAccess::open(delta_patch.pack, FileAccess::READ, &err);
		ERR_FAIL_COND_V(err != OK, err);
		patch_file->seek(delta_patch.offset);
		ERR_FAIL_COND_V(patch_file->get_error() != OK, patch_file->get_error());

		Vector<uint8_t> patch_data;
		ERR_FAIL_COND_V(patch_data.resize((int64_t)delta_patch.size) != OK, ERR_OUT_OF_MEMORY);
		if (delta_patch.size > 0) {
			const uint64_t got = patch_file->get_buffer(patch_data.ptrw(), delta_patch.size);
			patch_data.resize(got <= delta_patch.size ? (int64_t)got : 0);
		}
		ERR_FAIL_COND_V(patch_data.is_empty(), ERR_FILE_CANT_READ);

		const uint64_t decode_start = OS::get_singleton() ? OS::get_singleton()->get_ticks_usec() : 0;
		Vector<uint8_t> new_data;
		err = DeltaEncoding::decode_delta(old_data.span(), patch_data.span(), new_data);
		ERR_FAIL_COND_V_MSG(err != OK, err, vformat("Failed to apply delta patch (%d of %d) to \"%s\".", i + 1, delta_patches.size(), path));
		old_data = new_data;

		const uint64_t patch_end = OS::get_singleton() ? OS::get_singleton()->get_ticks_usec() : 0;
		if (verbose) {
			print_line(vformat("Applied delta patch to \"%s\" from \"%s\" in %d μs (%d μs I/O, %d μs decoding).", path, delta_patch.pack.get_file(), (int64_t)(patch_end - patch_start), (int64_t)(decode_start - patch_start), (int64_t)(patch_end - decode_start)));
		}
	}

	patched_data = old_data;
	Ref<FileAccessMemory> memory_file;
	memory_file.instantiate();
	// Writes go to this copy only: make sure no other vector shares its bytes.
	const Error err = memory_file->open_custom(patched_data.ptrw(), patched_data.size());
	if (err == OK) {
		new_file = memory_file;
	}
	return err;
}

bool FileAccessPatched::_try_patch() const {
	if (last_error != OK) {
		return false;
	}
	if (new_file.is_null()) {
		last_error = _apply_patch();
		if (last_error != OK) {
			patched_data.clear();
			return false;
		}
	}
	return true;
}

Error FileAccessPatched::open_custom(const Ref<FileAccess> &p_old_file) {
	close();
	if (p_old_file.is_null() || !p_old_file->is_open()) {
		last_error = ERR_FILE_CANT_OPEN;
		return last_error;
	}
	old_file = p_old_file;
	return OK;
}

bool FileAccessPatched::is_open() const {
	return old_file.is_valid() && old_file->is_open();
}

void FileAccessPatched::seek(uint64_t p_position) {
	if (_try_patch()) {
		new_file->seek(p_position);
	}
}

void FileAccessPatched::seek_end(int64_t p_position) {
	if (_try_patch()) {
		new_file->seek_end(p_position);
	}
}

uint64_t FileAccessPatched::get_position() const {
	return _try_patch() ? new_file->get_position() : 0;
}

uint64_t FileAccessPatched::get_length() const {
	return _try_patch() ? new_file->get_length() : 0;
}

bool FileAccessPatched::eof_reached() const {
	return _try_patch() ? new_file->eof_reached() : true;
}

uint64_t FileAccessPatched::get_buffer(uint8_t *p_dst, uint64_t p_length) const {
	return _try_patch() ? new_file->get_buffer(p_dst, p_length) : 0;
}

Error FileAccessPatched::get_error() const {
	if (last_error != OK) {
		return last_error;
	}
	return new_file.is_null() ? OK : new_file->get_error();
}

void FileAccessPatched::flush() {
	if (_try_patch()) {
		new_file->flush();
	}
}

bool FileAccessPatched::store_buffer(const uint8_t *p_src, uint64_t p_length) {
	return _try_patch() ? new_file->store_buffer(p_src, p_length) : false;
}

void FileAccessPatched::close() {
	old_file.unref();
	new_file.unref();
	patched_data.clear();
	last_error = OK;
}

bool FileAccessPatched::file_exists(const String &p_name) {
	ERR_FAIL_COND_V(old_file.is_null(), false);
	return old_file->file_exists(p_name);
}
