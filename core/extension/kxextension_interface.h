#pragma once

/* The C side of native extensions: the types an extension library sees.
 * Plain C so that an extension can be written without the engine's headers.
 * The library's entry function receives the interface-lookup function, its
 * library handle and the initialization record to fill; every further engine
 * entry point is found by name through the lookup function. */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef void (*KXExtensionInterfaceFunctionPtr)(void);
typedef KXExtensionInterfaceFunctionPtr (*KXExtensionInterfaceGetProcAddress)(const char *p_function_name);

/* The extension object, as the library sees it: passed back on interface calls. */
typedef void *KXExtensionClassLibraryPtr;

typedef enum {
	KXEXTENSION_INITIALIZATION_CORE,
	KXEXTENSION_INITIALIZATION_SERVERS,
	KXEXTENSION_INITIALIZATION_SCENE,
	KXEXTENSION_INITIALIZATION_EDITOR,
	KXEXTENSION_MAX_INITIALIZATION_LEVEL,
} KXExtensionInitializationLevel;

typedef struct {
	KXExtensionInitializationLevel minimum_initialization_level;
	void *userdata;
	void (*initialize)(void *userdata, KXExtensionInitializationLevel p_level);
	void (*deinitialize)(void *userdata, KXExtensionInitializationLevel p_level);
} KXExtensionInitialization;

typedef uint8_t KXExtensionBool;

typedef KXExtensionBool (*KXExtensionInitializationFunction)(KXExtensionInterfaceGetProcAddress p_get_proc_address, KXExtensionClassLibraryPtr p_library, KXExtensionInitialization *r_initialization);

typedef void (*KXExtensionMainLoopCallback)(void);

/* Passed to "register_main_loop_callbacks"; any of the three may be null. */
typedef struct {
	KXExtensionMainLoopCallback startup_func;
	KXExtensionMainLoopCallback shutdown_func;
	KXExtensionMainLoopCallback frame_func;
} KXExtensionMainLoopCallbacks;

/* "register_main_loop_callbacks" */
typedef void (*KXExtensionInterfaceRegisterMainLoopCallbacks)(KXExtensionClassLibraryPtr p_library, const KXExtensionMainLoopCallbacks *p_callbacks);
/* "get_library_path": constructs a String in r_path (uninitialised memory). */
typedef void (*KXExtensionInterfaceGetLibraryPath)(KXExtensionClassLibraryPtr p_library, void *r_path);
/* "editor_register_get_classes_used_callback" */
typedef void (*KXExtensionInterfaceEditorRegisterGetClassesUsedCallback)(KXExtensionClassLibraryPtr p_library, void *p_callback);

/* Overridable methods of extension classes. An implementation is either a
 * function called with the instance, the argument pointers and the result
 * pointer, or opaque call data for the class's call_virtual_with_data. */
typedef void *KXExtensionClassInstancePtr;
typedef const void *KXExtensionConstStringNamePtr;
typedef const void *KXExtensionConstTypePtr;
typedef void *KXExtensionTypePtr;
typedef void (*KXExtensionClassCallVirtual)(KXExtensionClassInstancePtr p_instance, const KXExtensionConstTypePtr *p_args, KXExtensionTypePtr r_ret);
typedef KXExtensionClassCallVirtual (*KXExtensionClassGetVirtual)(void *p_class_userdata, KXExtensionConstStringNamePtr p_name);
typedef KXExtensionClassCallVirtual (*KXExtensionClassGetVirtual2)(void *p_class_userdata, KXExtensionConstStringNamePtr p_name, uint32_t p_hash);
typedef void *(*KXExtensionClassGetVirtualCallData)(void *p_class_userdata, KXExtensionConstStringNamePtr p_name);
typedef void *(*KXExtensionClassGetVirtualCallData2)(void *p_class_userdata, KXExtensionConstStringNamePtr p_name, uint32_t p_hash);
typedef void (*KXExtensionClassCallVirtualWithData)(KXExtensionClassInstancePtr p_instance, KXExtensionConstStringNamePtr p_name, void *p_virtual_call_userdata, const KXExtensionConstTypePtr *p_args, KXExtensionTypePtr r_ret);

#ifdef __cplusplus
}
#endif
