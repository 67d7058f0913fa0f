#include "core/object/object.h"

#include "core/object/object_kxextension.h"

#include <cstdint>

void Object::set_extension(ObjectKXExtension *p_extension, void *p_instance) {
	_extension = p_extension;
	_extension_instance = p_instance;
}

void Object::get_extension_virtual_ptr(uint32_t p_hash, std::atomic<void *> *r_word, const StringName &p_name, bool p_no_compatibility) const {
	void *answer = nullptr;
	const ObjectKXExtension *extension = _extension;
	if (extension) {
		const bool call_data = extension->call_virtual_with_data != nullptr;
		if (call_data && extension->get_virtual_call_data2) {
			answer = extension->get_virtual_call_data2(extension->class_userdata, &p_name, p_hash);
		} else if (extension->get_virtual2) {
			answer = reinterpret_cast<void *>(extension->get_virtual2(extension->class_userdata, &p_name, p_hash));
		} else if (call_data && extension->get_virtual_call_data) {
			answer = extension->get_virtual_call_data(extension->class_userdata, &p_name);
		} else if (extension->get_virtual) {
			answer = reinterpret_cast<void *>(extension->get_virtual(extension->class_userdata, &p_name));
		}
	}
	r_word->store(answer ? answer : reinterpret_cast<void *>(~uintptr_t(0)), std::memory_order_relaxed);
}
