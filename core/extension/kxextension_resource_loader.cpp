#include "core/extension/kxextension_resource_loader.h"

#include "core/extension/kxextension_manager.h"

Ref<Resource> KXExtensionResourceLoader::load(const String &p_path, const String &p_original_path, Error *r_error, bool p_use_sub_threads, float *r_progress, CacheMode p_cache_mode) {
	KXExtensionManager *manager = KXExtensionManager::get_singleton();
	ERR_FAIL_NULL_V(manager, Ref<Resource>());
	if (manager->is_extension_loaded(p_path)) {
		return manager->get_extension(p_path);
	}
	const KXExtensionManager::LoadStatus status = manager->load_extension(p_path);
	if (status == KXExtensionManager::LOAD_STATUS_FAILED || status == KXExtensionManager::LOAD_STATUS_NOT_LOADED) {
		if (r_error) {
			*r_error = FAILED;
		}
		return Ref<Resource>();
	}
	return manager->get_extension(p_path);
}

void KXExtensionResourceLoader::get_recognized_extensions(List<String> *p_extensions) const {
	p_extensions->push_back("kxextension");
}

bool KXExtensionResourceLoader::handles_type(const String &p_type) const {
	return p_type == "KXExtension";
}

String KXExtensionResourceLoader::get_resource_type(const String &p_path) const {
	if (p_path.get_extension().to_lower() == "kxextension") {
		return "KXExtension";
	}
	return String();
}
