#include "core/register_core_types.h"

#include "core/config/project_settings.h"
#include "core/core_bind.h"
#include "core/core_constants.h"
#include "core/core_name_table.h"
#include "core/crypto/aes_context.h"
#include "core/crypto/crypto.h"
#include "core/crypto/crypto_core.h"
#include "core/crypto/hashing_context.h"
#include "core/debugger/engine_profiler.h"
#include "core/extension/kelvo_instance.h"
#include "core/extension/kxextension.h"
#include "core/extension/kxextension_manager.h"
#include "core/extension/kxextension_resource_loader.h"
#include "core/input/input.h"
#include "core/input/input_event.h"
#include "core/input/input_event_action.h"
#include "core/input/input_event_gesture.h"
#include "core/input/input_event_joypad.h"
#include "core/input/input_event_key.h"
#include "core/input/input_event_midi.h"
#include "core/input/input_event_mouse.h"
#include "core/input/input_event_touch.h"
#include "core/input/input_map.h"
#include "core/input/shortcut.h"
#include "core/io/config_file.h"
#include "core/io/dir_access.h"
#include "core/io/file_access.h"
#include "core/io/http_client.h"
#include "core/io/image.h"
#include "core/io/image_loader.h"
#include "core/io/image_loader_resource.h"
#include "core/io/ip.h"
#include "core/io/json.h"
#include "core/io/json_resource_format.h"
#include "core/io/marshalls.h"
#include "core/io/missing_resource.h"
#include "core/io/packed_data.h"
#include "core/io/packed_data_container.h"
#include "core/io/packet_peer.h"
#include "core/io/packet_peer_dtls.h"
#include "core/io/packet_peer_udp.h"
#include "core/io/pck_packer.h"
#include "core/io/resource.h"
#include "core/io/resource_format_binary.h"
#include "core/io/resource_importer.h"
#include "core/io/resource_loader.h"
#include "core/io/resource_saver.h"
#include "core/io/resource_uid.h"
#include "core/io/socket_server.h"
#include "core/io/stream_peer.h"
#include "core/io/stream_peer_socket.h"
#include "core/io/stream_peer_tls.h"
#include "core/io/xml_parser.h"
#include "core/math/a_star.h"
#include "core/math/a_star_grid_2d.h"
#include "core/math/expression.h"
#include "core/math/random_number_generator.h"
#include "core/math/triangle_mesh.h"
#include "core/object/class_db.h"
#include "core/object/object_db.h"
#include "core/object/ref_counted.h"
#include "core/object/script_backtrace.h"
#include "core/object/script_language_extension.h"
#include "core/object/undo_redo.h"
#include "core/object/worker_thread_pool.h"
#include "core/os/main_loop.h"
#include "core/os/time.h"
#include "core/string/fuzzy_search.h"
#include "core/string/optimized_translation.h"
#include "core/string/regex.h"
#include "core/string/string_name.h"
#include "core/string/translation_domain.h"
#include "core/string/translation_server.h"
#include "core/variant/variant_type_system.h"

#include <iterator>

namespace {

Time *core_time = nullptr;
ResourceUID *core_resource_uid = nullptr;
IP *core_ip = nullptr;
// Created without threads; the first start-up stage starts them.
WorkerThreadPool *core_worker_thread_pool = nullptr;
TranslationServer *core_translation_server = nullptr;
KXExtensionManager *core_extension_manager = nullptr;
CoreBind::Geometry2D *core_geometry_2d = nullptr;
CoreBind::Geometry3D *core_geometry_3d = nullptr;
CoreBind::ResourceLoader *core_resource_loader = nullptr;
CoreBind::ResourceSaver *core_resource_saver = nullptr;
CoreBind::OS *core_os = nullptr;
CoreBind::Engine *core_engine = nullptr;
CoreBind::Special::ClassDB *core_class_db = nullptr;
CoreBind::Marshalls *core_marshalls = nullptr;
CoreBind::EngineDebugger *core_engine_debugger = nullptr;
bool core_extensions_registered = false;
Ref<KXExtensionResourceLoader> extension_resource_loader;
Ref<ResourceFormatLoaderBinary> resource_loader_binary;
Ref<ResourceFormatImporter> resource_format_importer;
Ref<ResourceFormatImporterSaver> resource_format_importer_saver;
Ref<ResourceFormatLoaderImage> resource_loader_image;
Ref<ResourceFormatLoaderJSON> resource_loader_json;
Ref<ResourceFormatSaverJSON> resource_saver_json;

// Registers one class by its kind, then runs its extra step: resource classes
// register their file extension ("res", or "translation" for translations).
// Abstract classes have no extra step.
template <typename T, CoreClassKind K>
void register_core_class() {
	if constexpr (K == CORE_CLASS || K == CORE_VIRTUAL_CLASS) {
		ClassDB::register_class<T>(K == CORE_VIRTUAL_CLASS);
	} else if constexpr (K == CORE_ABSTRACT_CLASS) {
		ClassDB::register_abstract_class<T>();
	} else {
		ClassDB::register_custom_instance_class<T>();
	}
	if constexpr (K != CORE_ABSTRACT_CLASS && requires { T::register_resource_extension(); }) {
		T::register_resource_extension();
	}
}

#define CORE_CLASS_ROW(m_class, m_kind) { #m_class, m_kind, &register_core_class<m_class, m_kind> }
#define CORE_CLASS_ROW_OFF(m_class, m_kind) { #m_class, m_kind, nullptr }
// A script-facing wrapper, registered under its own class name.
#define CORE_BIND_ROW(m_class, m_kind) { #m_class, m_kind, &register_core_class<CoreBind::m_class, m_kind> }

// Every core class in registration order. A row whose class is not part of
// the engine yet is switched off (no registration function) but keeps its
// place; start-up registers the rows in the runs given by its steps.
const CoreClassRow core_class_rows[] = {
	CORE_CLASS_ROW(Object, CORE_CLASS), // 1
	CORE_CLASS_ROW(RefCounted, CORE_CLASS), // 2
	CORE_CLASS_ROW(WeakRef, CORE_CLASS), // 3
	CORE_CLASS_ROW(Resource, CORE_CLASS), // 4
	CORE_CLASS_ROW(Time, CORE_CLASS), // 5
	CORE_CLASS_ROW(ResourceFormatLoader, CORE_CLASS), // 6
	CORE_CLASS_ROW(ResourceFormatSaver, CORE_CLASS), // 7
	CORE_CLASS_ROW(Script, CORE_ABSTRACT_CLASS), // 8
	CORE_CLASS_ROW(ScriptLanguage, CORE_ABSTRACT_CLASS), // 9
	CORE_CLASS_ROW(ScriptBacktrace, CORE_CLASS), // 10
	CORE_CLASS_ROW(ScriptExtension, CORE_VIRTUAL_CLASS), // 11
	CORE_CLASS_ROW(ScriptLanguageExtension, CORE_VIRTUAL_CLASS), // 12
	CORE_CLASS_ROW(MissingResource, CORE_CLASS), // 13
	CORE_CLASS_ROW(Image, CORE_CLASS), // 14
	CORE_CLASS_ROW(Shortcut, CORE_CLASS), // 15
	CORE_CLASS_ROW(InputEvent, CORE_ABSTRACT_CLASS), // 16
	CORE_CLASS_ROW(InputEventFromWindow, CORE_ABSTRACT_CLASS), // 17
	CORE_CLASS_ROW(InputEventWithModifiers, CORE_ABSTRACT_CLASS), // 18
	CORE_CLASS_ROW(InputEventKey, CORE_CLASS), // 19
	CORE_CLASS_ROW(InputEventShortcut, CORE_CLASS), // 20
	CORE_CLASS_ROW(InputEventMouse, CORE_ABSTRACT_CLASS), // 21
	CORE_CLASS_ROW(InputEventMouseButton, CORE_CLASS), // 22
	CORE_CLASS_ROW(InputEventMouseMotion, CORE_CLASS), // 23
	CORE_CLASS_ROW(InputEventJoypadButton, CORE_CLASS), // 24
	CORE_CLASS_ROW(InputEventJoypadMotion, CORE_CLASS), // 25
	CORE_CLASS_ROW(InputEventScreenDrag, CORE_CLASS), // 26
	CORE_CLASS_ROW(InputEventScreenTouch, CORE_CLASS), // 27
	CORE_CLASS_ROW(InputEventAction, CORE_CLASS), // 28
	CORE_CLASS_ROW(InputEventGesture, CORE_ABSTRACT_CLASS), // 29
	CORE_CLASS_ROW(InputEventMagnifyGesture, CORE_CLASS), // 30
	CORE_CLASS_ROW(InputEventPanGesture, CORE_CLASS), // 31
	CORE_CLASS_ROW(InputEventMIDI, CORE_CLASS), // 32
	CORE_CLASS_ROW(StreamPeer, CORE_ABSTRACT_CLASS), // 33
	CORE_CLASS_ROW(StreamPeerSocket, CORE_ABSTRACT_CLASS), // 34
	CORE_CLASS_ROW(SocketServer, CORE_ABSTRACT_CLASS), // 35
	CORE_CLASS_ROW(StreamPeerExtension, CORE_CLASS), // 36
	CORE_CLASS_ROW(StreamPeerBuffer, CORE_CLASS), // 37
	CORE_CLASS_ROW(StreamPeerGZIP, CORE_CLASS), // 38
	CORE_CLASS_ROW(StreamPeerTCP, CORE_CLASS), // 39
	CORE_CLASS_ROW(TCPServer, CORE_CLASS), // 40
	CORE_CLASS_ROW(StreamPeerUDS, CORE_CLASS), // 41
	CORE_CLASS_ROW(UDSServer, CORE_CLASS), // 42
	CORE_CLASS_ROW(PacketPeer, CORE_ABSTRACT_CLASS), // 43
	CORE_CLASS_ROW(PacketPeerExtension, CORE_CLASS), // 44
	CORE_CLASS_ROW(PacketPeerStream, CORE_CLASS), // 45
	CORE_CLASS_ROW(PacketPeerUDP, CORE_CLASS), // 46
	CORE_CLASS_ROW(UDPServer, CORE_CLASS), // 47
	CORE_CLASS_ROW(WorkerThreadPool, CORE_ABSTRACT_CLASS), // 48
	CORE_CLASS_ROW(HTTPClient, CORE_CUSTOM_INSTANCE_CLASS), // 49
	CORE_CLASS_ROW(HashingContext, CORE_CLASS), // 50
	CORE_CLASS_ROW(AESContext, CORE_CLASS), // 51
	CORE_CLASS_ROW(X509Certificate, CORE_CUSTOM_INSTANCE_CLASS), // 52
	CORE_CLASS_ROW(CryptoKey, CORE_CUSTOM_INSTANCE_CLASS), // 53
	CORE_CLASS_ROW(TLSOptions, CORE_ABSTRACT_CLASS), // 54
	CORE_CLASS_ROW(HMACContext, CORE_CUSTOM_INSTANCE_CLASS), // 55
	CORE_CLASS_ROW(Crypto, CORE_CUSTOM_INSTANCE_CLASS), // 56
	CORE_CLASS_ROW(StreamPeerTLS, CORE_CUSTOM_INSTANCE_CLASS), // 57
	CORE_CLASS_ROW(PacketPeerDTLS, CORE_CUSTOM_INSTANCE_CLASS), // 58
	CORE_CLASS_ROW(DTLSServer, CORE_CUSTOM_INSTANCE_CLASS), // 59
	CORE_CLASS_ROW(MainLoop, CORE_CLASS), // 60
	CORE_CLASS_ROW(Translation, CORE_CLASS), // 61
	CORE_CLASS_ROW(TranslationDomain, CORE_CLASS), // 62
	CORE_CLASS_ROW(OptimizedTranslation, CORE_CLASS), // 63
	CORE_CLASS_ROW(UndoRedo, CORE_CLASS), // 64
	CORE_CLASS_ROW(TriangleMesh, CORE_CLASS), // 65
	CORE_CLASS_ROW(FileAccess, CORE_ABSTRACT_CLASS), // 66
	CORE_CLASS_ROW(DirAccess, CORE_ABSTRACT_CLASS), // 67
	CORE_BIND_ROW(Thread, CORE_CLASS), // 68
	CORE_BIND_ROW(Mutex, CORE_CLASS), // 69
	CORE_BIND_ROW(Semaphore, CORE_CLASS), // 70
	CORE_BIND_ROW(Logger, CORE_VIRTUAL_CLASS), // 71
	CORE_CLASS_ROW(XMLParser, CORE_CLASS), // 72
	CORE_CLASS_ROW(JSON, CORE_CLASS), // 73
	CORE_CLASS_ROW(RegExMatch, CORE_CLASS), // 74
	CORE_CLASS_ROW(RegEx, CORE_CLASS), // 75
	CORE_CLASS_ROW(ConfigFile, CORE_CLASS), // 76
	CORE_CLASS_ROW(PCKPacker, CORE_CLASS), // 77
	CORE_CLASS_ROW(AStar3D, CORE_CLASS), // 78
	CORE_CLASS_ROW(AStar2D, CORE_CLASS), // 79
	CORE_CLASS_ROW(AStarGrid2D, CORE_CLASS), // 80
	CORE_CLASS_ROW(EncodedObjectAsID, CORE_CLASS), // 81
	CORE_CLASS_ROW(RandomNumberGenerator, CORE_CLASS), // 82
	CORE_CLASS_ROW(PackedDataContainer, CORE_CLASS), // 83
	CORE_CLASS_ROW(PackedDataContainerRef, CORE_ABSTRACT_CLASS), // 84
	CORE_CLASS_ROW(ImageFormatLoader, CORE_ABSTRACT_CLASS), // 85
	CORE_CLASS_ROW(ImageFormatLoaderExtension, CORE_CLASS), // 86
	CORE_CLASS_ROW(ResourceImporter, CORE_ABSTRACT_CLASS), // 87
	CORE_CLASS_ROW(KXExtension, CORE_CLASS), // 88
	CORE_CLASS_ROW(KelvoInstance, CORE_ABSTRACT_CLASS), // 89
	CORE_CLASS_ROW(KXExtensionManager, CORE_ABSTRACT_CLASS), // 90
	CORE_CLASS_ROW(ResourceUID, CORE_ABSTRACT_CLASS), // 91
	CORE_CLASS_ROW(EngineProfiler, CORE_CLASS), // 92
	CORE_CLASS_ROW(FuzzySearch, CORE_CLASS), // 93
	CORE_CLASS_ROW(FuzzySearchMatch, CORE_CLASS), // 94
	CORE_CLASS_ROW(IP, CORE_ABSTRACT_CLASS), // 95
	CORE_BIND_ROW(Geometry2D, CORE_CLASS), // 96
	CORE_BIND_ROW(Geometry3D, CORE_CLASS), // 97
	CORE_BIND_ROW(ResourceLoader, CORE_CLASS), // 98
	CORE_BIND_ROW(ResourceSaver, CORE_CLASS), // 99
	CORE_BIND_ROW(OS, CORE_CLASS), // 100
	CORE_BIND_ROW(Engine, CORE_CLASS), // 101
	{ "ClassDB", CORE_CLASS, &register_core_class<CoreBind::Special::ClassDB, CORE_CLASS> }, // 102
	CORE_BIND_ROW(Marshalls, CORE_CLASS), // 103
	CORE_BIND_ROW(EngineDebugger, CORE_CLASS), // 104
	CORE_CLASS_ROW(TranslationServer, CORE_CLASS), // 105
	CORE_CLASS_ROW(Input, CORE_ABSTRACT_CLASS), // 106
	CORE_CLASS_ROW(InputMap, CORE_CLASS), // 107
	CORE_CLASS_ROW(Expression, CORE_CLASS), // 108
	CORE_CLASS_ROW(ProjectSettings, CORE_CLASS), // 109
};

#undef CORE_CLASS_ROW
#undef CORE_CLASS_ROW_OFF
#undef CORE_BIND_ROW

static_assert(std::size(core_class_rows) == 109);

// Registers rows p_first to p_last, counted from 1 as in the table.
void register_core_class_rows(int p_first, int p_last) {
	for (int i = p_first; i <= p_last; i++) {
		if (core_class_rows[i - 1].register_row) {
			core_class_rows[i - 1].register_row();
		}
	}
}

// Deletes an object core registration made, and empties its handle.
template <typename T>
void release_core_object(T *&r_object) {
	if (r_object) {
		memdelete(r_object);
		r_object = nullptr;
	}
}

} // namespace

Span<CoreClassRow> get_core_class_rows() {
	return Span<CoreClassRow>(core_class_rows, std::size(core_class_rows));
}

void register_core_types() {
	CryptoCore::initialize();
	// The name table comes first among the tables: everything later is named.
	StringName::setup();
	register_global_constants();
	CoreNameTable::create();

	register_core_class_rows(1, 5);
	core_time = memnew(Time);

	// Every per-type Variant table.
	register_variant_type_system();

	register_core_class_rows(6, 7);
	// The core resource formats in their fixed order: the PO translation
	// loader and the binary resource saver take their places first once they
	// exist, then the binary resource loader, the import description loader
	// and saver, the image resource loader, and the JSON loader and saver.
	resource_loader_binary.instantiate();
	ResourceLoader::add_resource_format_loader(resource_loader_binary);
	resource_format_importer.instantiate();
	ResourceLoader::add_resource_format_loader(resource_format_importer);
	resource_format_importer_saver.instantiate();
	ResourceSaver::add_resource_format_saver(resource_format_importer_saver);
	resource_loader_image.instantiate();
	ResourceLoader::add_resource_format_loader(resource_loader_image);
	resource_loader_json.instantiate();
	ResourceLoader::add_resource_format_loader(resource_loader_json);
	resource_saver_json.instantiate();
	ResourceSaver::add_resource_format_saver(resource_saver_json);
	register_core_class_rows(8, 59);
	// Then the crypto and JSON formats.
	register_core_class_rows(60, 94);
	// The id registry exists before anything that resolves "uid://" paths.
	core_resource_uid = memnew(ResourceUID);
	// The pack overlay, with the resource pack reader as its first source.
	initialize_packed_data();
	// The extension manager (its constructor builds the compatibility-hash
	// table) and the extension configuration loader, last among the loaders.
	core_extension_manager = memnew(KXExtensionManager);
	extension_resource_loader.instantiate();
	ResourceLoader::add_resource_format_loader(extension_resource_loader);
	register_core_class_rows(95, 109);
	// The platform's IP object (reported and null without a platform); it
	// starts its host-resolver thread. Then the nine script-facing core
	// objects.
	core_ip = IP::create();
	core_geometry_2d = memnew(CoreBind::Geometry2D);
	core_geometry_3d = memnew(CoreBind::Geometry3D);
	core_resource_loader = memnew(CoreBind::ResourceLoader);
	core_resource_saver = memnew(CoreBind::ResourceSaver);
	core_os = memnew(CoreBind::OS);
	core_engine = memnew(CoreBind::Engine);
	core_class_db = memnew(CoreBind::Special::ClassDB);
	core_marshalls = memnew(CoreBind::Marshalls);
	core_engine_debugger = memnew(CoreBind::EngineDebugger);

	ClassDB::register_native_struct("ObjectID", "uint64_t id = 0", sizeof(ObjectID));
	ClassDB::register_native_struct("ScriptLanguageExtensionProfilingInfo", "StringName signature;uint64_t call_count;uint64_t total_time;uint64_t self_time", sizeof(ScriptLanguage::ProfilingInfo));

	// The translation server is made here until the start-up that owns it
	// exists.
	core_translation_server = memnew(TranslationServer);
	core_worker_thread_pool = memnew(WorkerThreadPool);
}

void set_core_extensions_registered(bool p_registered) {
	core_extensions_registered = p_registered;
}

void unregister_core_extensions() {
	if (core_extensions_registered && core_extension_manager) {
		core_extension_manager->deinitialize_extensions(KXExtension::INITIALIZATION_LEVEL_CORE);
	}
	KXExtension::finalize_kxextensions();
}

void unregister_core_types() {
	// Stops and joins the pool's threads before anything they may use goes.
	memdelete(core_worker_thread_pool);
	core_worker_thread_pool = nullptr;
	release_core_object(core_engine_debugger);
	release_core_object(core_marshalls);
	release_core_object(core_class_db);
	release_core_object(core_engine);
	release_core_object(core_os);
	release_core_object(core_resource_saver);
	release_core_object(core_resource_loader);
	release_core_object(core_geometry_3d);
	release_core_object(core_geometry_2d);
	memdelete(core_extension_manager);
	core_extension_manager = nullptr;
	memdelete(core_resource_uid);
	core_resource_uid = nullptr;
	// Ends the host-resolver thread.
	if (core_ip) {
		memdelete(core_ip);
		core_ip = nullptr;
	}

	// The core formats, in their fixed release order.
	ImageLoader::cleanup();
	ResourceSaver::remove_resource_format_saver(resource_saver_json);
	resource_saver_json.unref();
	ResourceLoader::remove_resource_format_loader(resource_loader_json);
	resource_loader_json.unref();
	ResourceLoader::remove_resource_format_loader(resource_loader_image);
	resource_loader_image.unref();
	ResourceLoader::remove_resource_format_loader(resource_loader_binary);
	resource_loader_binary.unref();
	ResourceLoader::remove_resource_format_loader(resource_format_importer);
	resource_format_importer.unref();
	ResourceSaver::remove_resource_format_saver(resource_format_importer_saver);
	resource_format_importer_saver.unref();
	ResourceLoader::remove_resource_format_loader(extension_resource_loader);
	extension_resource_loader.unref();

	memdelete(core_translation_server);
	core_translation_server = nullptr;
	finalize_packed_data();

	ClassDB::cleanup_defaults();
	memdelete(core_time);
	core_time = nullptr;

	// Objects still alive now are leaks; the report comes before the class
	// records they point to go away.
	ObjectDB::cleanup();
	CryptoCore::deinitialize();
	unregister_variant_type_system();
	unregister_global_constants();
	// Resources still cached now outlived everything that could release them.
	ResourcePathCache::clear();
	ClassDB::cleanup();
	CoreNameTable::free_table();
	// Last: every name the core held has been released by now, so whatever the
	// table still holds at this point is reported as leaked.
	StringName::cleanup();
}
