#include "core/extension/kxextension.h"

#include "core/extension/kxextension_library_loader.h"
#include "core/object/method_bind_t.h"

namespace {

HashMap<StringName, KXExtensionInterfaceFunctionPtr> &interface_functions() {
	static HashMap<StringName, KXExtensionInterfaceFunctionPtr> functions;
	return functions;
}

} // namespace

void KXExtension::_bind_methods() {
	ClassDB::bind_method(D_METHOD("is_library_open"), &KXExtension::is_library_open);
	ClassDB::bind_method(D_METHOD("get_minimum_library_initialization_level"), &KXExtension::get_minimum_library_initialization_level);

	BIND_ENUM_CONSTANT(InitializationLevel, INITIALIZATION_LEVEL_CORE);
	BIND_ENUM_CONSTANT(InitializationLevel, INITIALIZATION_LEVEL_SERVERS);
	BIND_ENUM_CONSTANT(InitializationLevel, INITIALIZATION_LEVEL_SCENE);
	BIND_ENUM_CONSTANT(InitializationLevel, INITIALIZATION_LEVEL_EDITOR);
}

Error KXExtension::open_library(const String &p_path, const Ref<KXExtensionLoader> &p_loader) {
	ERR_FAIL_COND_V_MSG(p_loader.is_null(), FAILED, "Can't open KXExtension without a loader.");
	loader = p_loader;

	Error err = loader->open_library(p_path);
	if (err == ERR_SKIP) {
		return ERR_SKIP;
	}
	ERR_FAIL_COND_V_MSG(err == ERR_FILE_NOT_FOUND, err, vformat("KXExtension dynamic library not found: '%s'.", p_path));
	ERR_FAIL_COND_V_MSG(err != OK, err, vformat("Can't open KXExtension dynamic library: '%s'.", p_path));

	err = loader->initialize(&KXExtension::get_interface_function, Ref<KXExtension>(this), &initialization);
	if (err != OK) {
		// The loader has reported why.
		loader->close_library();
		return err;
	}
	level_initialized = -1;
	return OK;
}

void KXExtension::close_library() {
	ERR_FAIL_COND(!is_library_open());
	loader->close_library();
	class_icon_paths.clear();
}

bool KXExtension::is_library_open() const {
	return loader.is_valid() && loader->is_library_open();
}

KXExtension::InitializationLevel KXExtension::get_minimum_library_initialization_level() const {
	ERR_FAIL_COND_V(!is_library_open(), INITIALIZATION_LEVEL_CORE);
	return InitializationLevel(initialization.minimum_initialization_level);
}

void KXExtension::initialize_library(InitializationLevel p_level) {
	ERR_FAIL_COND(!is_library_open());
	ERR_FAIL_COND_MSG(int32_t(p_level) <= level_initialized, vformat("Level '%d' must be higher than the current level '%d'", int(p_level), level_initialized));
	level_initialized = int32_t(p_level);
	ERR_FAIL_NULL(initialization.initialize);
	initialization.initialize(initialization.userdata, KXExtensionInitializationLevel(p_level));
}

void KXExtension::deinitialize_library(InitializationLevel p_level) {
	ERR_FAIL_COND(!is_library_open());
	ERR_FAIL_COND(p_level > int32_t(level_initialized));
	level_initialized = int32_t(p_level) - 1;
	ERR_FAIL_NULL(initialization.deinitialize);
	initialization.deinitialize(initialization.userdata, KXExtensionInitializationLevel(p_level));
}

KXExtension::~KXExtension() {
	if (loader.is_valid() && loader->is_library_open()) {
		close_library();
	}
}

// Interface functions -------------------------------------------------------------

void KXExtension::_register_main_loop_callbacks(KXExtensionClassLibraryPtr p_library, const KXExtensionMainLoopCallbacks *p_callbacks) {
	KXExtension *self = static_cast<KXExtension *>(p_library);
	ERR_FAIL_NULL(self);
	ERR_FAIL_NULL(p_callbacks);
	self->on_startup = p_callbacks->startup_func;
	self->on_shutdown = p_callbacks->shutdown_func;
	self->on_frame = p_callbacks->frame_func;
}

void KXExtension::_get_library_path(KXExtensionClassLibraryPtr p_library, void *r_path) {
	const KXExtension *self = static_cast<const KXExtension *>(p_library);
	String path;
	if (self) {
		const KXExtensionLibraryLoader *library_loader = Object::cast_to<KXExtensionLibraryLoader>(self->loader.ptr());
		if (library_loader) {
			path = library_loader->get_library_path();
		}
	}
	memnew_placement(r_path, String(path));
}

void KXExtension::register_interface_function(const StringName &p_function_name, KXExtensionInterfaceFunctionPtr p_function_pointer) {
	HashMap<StringName, KXExtensionInterfaceFunctionPtr> &functions = interface_functions();
	ERR_FAIL_COND_MSG(functions.has(p_function_name), vformat("Attempt to register interface function '%s', which appears to be already registered.", p_function_name));
	functions.insert(p_function_name, p_function_pointer);
}

KXExtensionInterfaceFunctionPtr KXExtension::get_interface_function(const char *p_function_name) {
	const KXExtensionInterfaceFunctionPtr *function = interface_functions().getptr(StringName(p_function_name));
	ERR_FAIL_NULL_V_MSG(function, nullptr, vformat("Attempt to get non-existent interface function: '%s'.", String::from_utf8(p_function_name)));
	return *function;
}

void KXExtension::initialize_kxextensions() {
	register_interface_function("get_library_path", reinterpret_cast<KXExtensionInterfaceFunctionPtr>(&KXExtension::_get_library_path));
	register_interface_function("register_main_loop_callbacks", reinterpret_cast<KXExtensionInterfaceFunctionPtr>(&KXExtension::_register_main_loop_callbacks));
	register_interface_function("editor_register_get_classes_used_callback", reinterpret_cast<KXExtensionInterfaceFunctionPtr>(&KXExtension::_editor_register_get_classes_used_callback));
}

void KXExtension::finalize_kxextensions() {
	interface_functions().clear();
}
