#include "core/extension/kxextension_function_loader.h"

#include "core/extension/kxextension.h"

Error KXExtensionFunctionLoader::open_library(const String &p_path) {
	ERR_FAIL_COND_V_MSG(!p_path.begins_with("libkelvo://"), ERR_FILE_NOT_FOUND, "Function based KXExtensions should have a path starting with libkelvo://");
	ERR_FAIL_NULL_V_MSG(initialization_function, ERR_DOES_NOT_EXIST, "Initialization function is required for function based KXExtensions.");
	library_path = p_path;
	return OK;
}

Error KXExtensionFunctionLoader::initialize(KXExtensionInterfaceGetProcAddress p_get_proc_address, const Ref<KXExtension> &p_extension, KXExtensionInitialization *r_initialization) {
	ERR_FAIL_NULL_V_MSG(initialization_function, ERR_DOES_NOT_EXIST, "Initialization function is required for function based KXExtensions.");
	if (initialization_function(p_get_proc_address, p_extension.ptr(), r_initialization)) {
		return OK;
	}
	ERR_PRINT("KXExtension initialization function for '" + library_path + "' returned an error.");
	return FAILED;
}

void KXExtensionFunctionLoader::close_library() {
	initialization_function = nullptr;
	library_path = String();
}
