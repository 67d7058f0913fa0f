#include "core/register_core_types.h"

#include "core/config/project_settings.h"
#include "core/core_bind.h"
#include "core/crypto/aes_context.h"
#include "core/crypto/crypto.h"
#include "core/input/shortcut.h"
#include "core/io/http_client.h"
#include "core/io/ip.h"
#include "core/io/json.h"
#include "core/io/packet_peer.h"
#include "core/io/socket_server.h"
#include "core/io/stream_peer.h"
#include "core/io/stream_peer_socket.h"
#include "core/io/xml_parser.h"
#include "core/math/a_star.h"
#include "core/math/a_star_grid_2d.h"
#include "core/object/class_db.h"
#include "core/object/kxtype.h"
#include "core/object/object_kxextension.h"
#include "core/object/ref_counted.h"
#include "support/register_core_types_child.h"
#include "support/report_text.h"
#include "support/string_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST_F(RegisterCoreTypesDeathTest, PathSearchAndCipherClassesStartFromTheirDefaults) {
	expect_in_started_core([this](CoreCheck &check) {
		Ref<AStar3D> astar = Object::cast_to<AStar3D>(ClassDB::instantiate("AStar3D"));
		check.expect(astar.is_valid() && astar->get_point_capacity() == 16 && astar->get_point_count() == 0 && astar->get_available_point_id() == 0 && astar->get_pass() == 1 && !astar->is_neighbor_filter_enabled(), "AStar3D defaults");
		Ref<AStar2D> astar_2d = Object::cast_to<AStar2D>(ClassDB::instantiate("AStar2D"));
		check.expect(astar_2d.is_valid() && astar_2d->get_point_capacity() == 16 && astar_2d->get_point_count() == 0 && astar_2d->get_available_point_id() == 0, "AStar2D defaults");
		Ref<AStarGrid2D> grid = Object::cast_to<AStarGrid2D>(ClassDB::instantiate("AStarGrid2D"));
		check.expect(grid.is_valid() && grid->get_cell_size() == Vector2(1, 1) && !grid->is_dirty() && grid->get_size() == Vector2i() && grid->get_region() == Rect2i() && grid->get_offset() == Vector2(), "AStarGrid2D defaults");
		// The same answers through the bound methods scripts call.
		if (astar.is_valid() && grid.is_valid()) {
			check.expect(int64_t(astar->call("get_point_capacity")) == 16 && int64_t(astar->call("get_available_point_id")) == 0, "AStar3D bound getters");
			check.expect(Vector2(grid->call("get_cell_size")) == Vector2(1, 1) && !bool(grid->call("is_dirty")), "AStarGrid2D bound getters");
		}
		Ref<AESContext> aes = Object::cast_to<AESContext>(ClassDB::instantiate("AESContext"));
		check.expect(aes.is_valid() && aes->get_mode() == AESContext::MODE_MAX, "AESContext mode");
		Ref<RefCounted> hashing = Object::cast_to<RefCounted>(ClassDB::instantiate("HashingContext"));
		check.expect(hashing.is_valid(), "HashingContext");
		check.expect(ClassDB::instantiate("TLSOptions") == nullptr, "TLSOptions is abstract");
		take_err();
		astar.unref();
		astar_2d.unref();
		grid.unref();
		aes.unref();
		hashing.unref();
	});
}

// Stands in for a TLS back end's key class.
class TestBackEndKey : public CryptoKey {
	KXCLASS(TestBackEndKey, CryptoKey);
};

static CryptoKey *make_test_back_end_key(bool p_notify_postinitialize) {
	TestBackEndKey *key = memnew(TestBackEndKey);
	(void)p_notify_postinitialize;
	return key;
}

TEST_F(RegisterCoreTypesDeathTest, BackEndClassesYieldNothingUntilABackEndIsInstalled) {
	expect_in_started_core([this](CoreCheck &check) {
		const struct {
			const char *name;
			const char *report; // Empty: none.
		} cases[] = {
			{ "Crypto", "ERROR: Crypto is not available when the mbedtls module is disabled." },
			{ "HMACContext", "ERROR: HMACContext is not available when the mbedtls module is disabled." },
			{ "CryptoKey", "" },
			{ "X509Certificate", "" },
		};
		for (const auto &c : cases) {
			check.expect(ClassDB::instantiate(c.name) == nullptr, std::string("made a ") + c.name);
			const std::string err = take_err();
			if (*c.report) {
				const std::vector<std::string> lines = report_lines(err);
				check.expect(lines.size() == 2 && lines[0] == c.report && lines[1].rfind("   at: create (core/crypto/crypto.cpp:", 0) == 0, std::string("report of ") + c.name + ":\n" + err);
			} else {
				check.expect(err.empty(), std::string("report of ") + c.name + ":\n" + err);
			}
		}

		// Once the back end has installed its factory, creation by name
		// yields the back end's object.
		CryptoKey::factory.function = &make_test_back_end_key;
		Ref<CryptoKey> key = Object::cast_to<CryptoKey>(ClassDB::instantiate("CryptoKey"));
		check.expect(key.is_valid() && key->get_class() == "TestBackEndKey", "back end key");
		key.unref();
		CryptoKey::factory.function = nullptr;
	});
}

TEST_F(RegisterCoreTypesDeathTest, ReleaseWarnsOfExtensionClassesStillRegistered) {
	ThreadsafeDeathStyle style;
	auto run = [this]() {
		leave_test_environment();
		register_core_types();
		CoreCheck check;
		take_err();
		// A class record as a native extension leaves it: its type record is
		// the extension's, outside the engine's autorelease pool.
		static ObjectKXExtension extension;
		for (const char *name : { "TestExtensionNode", "TestExtensionItem" }) {
			KXType *type = memnew(KXType(&RefCounted::get_kxtype_static(), StringName(name)));
			ClassDB::_add_class(*type, &RefCounted::get_kxtype_static());
			ClassDB::set_class_kxextension(name, &extension);
		}
		unregister_core_types();
		const std::vector<std::string> lines = report_lines(take_err());
		check.expect(lines.size() == 4 && lines[0] == "WARNING: Extension class 'TestExtensionNode' is still registered at exit; its KXExtension did not unregister it." && lines[2] == "WARNING: Extension class 'TestExtensionItem' is still registered at exit; its KXExtension did not unregister it.", "warnings");
		check.expect(lines.size() == 4 && lines[1].rfind("   at: cleanup (core/object/class_db.cpp:", 0) == 0, "warning source");
		check.finish();
	};
	EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "");
}

template <typename T>
static Object *core_bind_singleton() {
	return T::get_singleton();
}

TEST_F(RegisterCoreTypesDeathTest, ScriptFacingSingletonsStayWithTheObjectsStartUpMade) {
	ThreadsafeDeathStyle style;
	auto run = [this]() {
		leave_test_environment();
		register_core_types();
		CoreCheck check;
		take_err();

		const struct {
			const char *name;
			Object *(*singleton)();
		} cases[] = {
			{ "Geometry2D", &core_bind_singleton<CoreBind::Geometry2D> },
			{ "Geometry3D", &core_bind_singleton<CoreBind::Geometry3D> },
			{ "ResourceLoader", &core_bind_singleton<CoreBind::ResourceLoader> },
			{ "ResourceSaver", &core_bind_singleton<CoreBind::ResourceSaver> },
			{ "OS", &core_bind_singleton<CoreBind::OS> },
			{ "Engine", &core_bind_singleton<CoreBind::Engine> },
			{ "Marshalls", &core_bind_singleton<CoreBind::Marshalls> },
			{ "EngineDebugger", &core_bind_singleton<CoreBind::EngineDebugger> },
		};
		for (const auto &c : cases) {
			Object *first = c.singleton();
			check.expect(first != nullptr && first->get_class() == c.name, std::string("start-up object of ") + c.name);
			// A further object made by name and freed again leaves the
			// start-up object in place.
			Object *further = ClassDB::instantiate(c.name);
			check.expect(further != nullptr && further != first && c.singleton() == first, std::string("further object took over ") + c.name);
			memdelete(further);
			check.expect(c.singleton() == first, std::string("freeing a further object cleared ") + c.name);
		}
		Object *class_db = ClassDB::instantiate("ClassDB");
		check.expect(class_db != nullptr && class_db->get_class() == "ClassDB", "ClassDB wrapper");
		memdelete(class_db);
		Ref<CoreBind::Thread> thread = Object::cast_to<CoreBind::Thread>(ClassDB::instantiate("Thread"));
		check.expect(thread.is_valid() && !thread->is_started() && !thread->is_alive(), "new thread");
		thread.unref();
		for (const char *name : { "Mutex", "Semaphore", "Logger" }) {
			Ref<RefCounted> object = Object::cast_to<RefCounted>(ClassDB::instantiate(name));
			check.expect(object.is_valid() && object->get_class() == name, std::string("new ") + name);
		}

		check.expect(take_err().empty(), "unexpected reports");
		unregister_core_types();
		for (const auto &c : cases) {
			check.expect(c.singleton() == nullptr, std::string("kept after release: ") + c.name);
		}
		check.finish();
	};
	EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "");
}

// The category entries of an object's property list, in order.
static std::vector<std::string> property_categories(const Object *p_object, bool p_reversed) {
	List<PropertyInfo> list;
	p_object->get_property_list(&list, p_reversed);
	std::vector<std::string> categories;
	for (const PropertyInfo &info : list) {
		if (info.usage == PROPERTY_USAGE_CATEGORY) {
			categories.push_back(utf8_text(info.name));
		}
	}
	return categories;
}

TEST_F(RegisterCoreTypesDeathTest, ResourceNetworkAndParserClassesStartFromTheirDefaults) {
	expect_in_started_core([this](CoreCheck &check) {
		Ref<JSON> json = Object::cast_to<JSON>(ClassDB::instantiate("JSON"));
		check.expect(json.is_valid() && json->get_parsed_text().is_empty() && json->get_data().get_type() == Variant::NIL && json->get_error_line() == 0 && json->get_error_message().is_empty(), "JSON defaults");
		if (json.is_valid()) {
			check.expect(property_categories(json.ptr(), false) == std::vector<std::string>{ "RefCounted", "Resource", "JSON" }, "JSON groups");
			check.expect(property_categories(json.ptr(), true) == std::vector<std::string>{ "JSON", "Resource", "RefCounted" }, "JSON groups reversed");
		}
		const std::vector<std::string> marshalls = property_categories(CoreBind::Marshalls::get_singleton(), false);
		check.expect(marshalls == std::vector<std::string>{ "Marshalls" } && property_categories(CoreBind::Marshalls::get_singleton(), true) == marshalls, "Marshalls groups");

		Ref<XMLParser> xml = Object::cast_to<XMLParser>(ClassDB::instantiate("XMLParser"));
		check.expect(xml.is_valid() && xml->get_node_type() == XMLParser::NODE_NONE, "XMLParser node type");
		Ref<InputEventShortcut> shortcut_event = Object::cast_to<InputEventShortcut>(ClassDB::instantiate("InputEventShortcut"));
		check.expect(shortcut_event.is_valid() && shortcut_event->is_pressed() && shortcut_event->get_device() == 0, "shortcut event pressed");
		Ref<Shortcut> shortcut = Object::cast_to<Shortcut>(ClassDB::instantiate("Shortcut"));
		check.expect(shortcut.is_valid() && shortcut->get_events().is_empty() && !shortcut->get_events().is_typed(), "shortcut events");

		Ref<PacketPeer> extension_peer = Object::cast_to<PacketPeer>(ClassDB::instantiate("PacketPeerExtension"));
		check.expect(extension_peer.is_valid() && extension_peer->get_packet_error() == OK && extension_peer->get_encode_buffer_max_size() == 8388608, "packet peer defaults");
		Ref<StreamPeerGZIP> gzip = Object::cast_to<StreamPeerGZIP>(ClassDB::instantiate("StreamPeerGZIP"));
		check.expect(gzip.is_valid() && !gzip->is_big_endian_enabled() && gzip->is_compressing() && gzip->get_ring_buffer_size() == 1, "gzip defaults");
		Ref<UDSServer> uds = Object::cast_to<UDSServer>(ClassDB::instantiate("UDSServer"));
		check.expect(uds.is_valid() && uds->take_socket_connection().is_null(), "UDS server without connection");
		if (uds.is_valid()) {
			// The tags of its own class chain, and no other.
			check.expect(uds->is_class_ptr(UDSServer::get_class_ptr_static()) && uds->is_class_ptr(SocketServer::get_class_ptr_static()) && uds->is_class_ptr(RefCounted::get_class_ptr_static()) && uds->is_class_ptr(Object::get_class_ptr_static()), "UDS server chain tags");
			check.expect(!uds->is_class_ptr(StreamPeerSocket::get_class_ptr_static()), "UDS server took a stream peer's tag");
		}
		Ref<HTTPClient> http = Object::cast_to<HTTPClient>(ClassDB::instantiate("HTTPClient"));
		check.expect(http.is_valid() && http->get_class() == "HTTPClientTCP", "HTTP client implementation");

		for (const char *name : { "StreamPeerTLS", "PacketPeerDTLS", "DTLSServer" }) {
			check.expect(ClassDB::instantiate(name) == nullptr, std::string("made a ") + name);
		}
		for (const char *name : { "StreamPeer", "PacketPeer", "SocketServer", "StreamPeerSocket", "PackedDataContainerRef", "IP" }) {
			check.expect(ClassDB::instantiate(name) == nullptr, std::string("made an abstract ") + name);
		}
		take_err(); // The abstract classes' refusals.
		json.unref();
		xml.unref();
		shortcut_event.unref();
		shortcut.unref();
		extension_peer.unref();
		gzip.unref();
		uds.unref();
		http.unref();
	});
}

TEST_F(RegisterCoreTypesDeathTest, PacketPeerStreamSizesItsBuffersFromTheSetting) {
	expect_in_started_core([this](CoreCheck &check) {
		ProjectSettings *settings = memnew(ProjectSettings);
		take_err();

		const struct {
			int64_t power;
			uint32_t bytes;
			bool reported;
		} cases[] = { { 16, 65536, false }, { 0, 1, false }, { 10, 1024, false }, { 31, 65536, true }, { 64, 65536, true }, { -1, 65536, true } };
		for (const auto &c : cases) {
			settings->set_setting("network/limits/packet_peer_stream/max_buffer_po2", c.power);
			Ref<PacketPeerStream> peer = Object::cast_to<PacketPeerStream>(ClassDB::instantiate("PacketPeerStream"));
			const std::string what = "power " + std::to_string(c.power);
			check.expect(peer.is_valid() && peer->get_ring_buffer_size() == c.bytes && peer->get_input_buffer_size() == c.bytes && peer->get_output_buffer_size() == c.bytes, what + " sizes");
			const std::string err = take_err();
			if (c.reported) {
				const std::vector<std::string> lines = report_lines(err);
				const std::string expected = "ERROR: The packet buffer size power " + std::to_string(c.power) + " is out of the range 0 to 30; using 16.";
				check.expect(lines.size() == 2 && lines[0] == expected && lines[1].rfind("   at: PacketPeerStream (core/io/packet_peer.cpp:", 0) == 0, what + " report:\n" + err);
			} else {
				check.expect(err.empty(), what + " reported:\n" + err);
			}
		}

		memdelete(settings);
	});
}

// Stands in for the platform's IP implementation.
class TestPlatformIP : public IP {
	KXCLASS(TestPlatformIP, IP);

public:
	void _resolve_hostname(List<IPAddress> &r_addresses, const String &p_hostname, Type p_type) const override {}
	void get_local_interfaces(HashMap<String, InterfaceInfo> *r_interfaces) const override {}
};

static IP *create_test_platform_ip() {
	return memnew(TestPlatformIP);
}

TEST_F(RegisterCoreTypesDeathTest, IPIsCreatedOnceThroughThePlatformsFunction) {
	expect_in_started_core([this](CoreCheck &check) {
		check.expect(IP::create() == nullptr, "made without a creation function");
		std::vector<std::string> lines = report_lines(take_err());
		check.expect(lines.size() == 2 && lines[0] == "ERROR: Parameter \"_create\" is null." && lines[1].rfind("   at: create (core/io/ip.cpp:", 0) == 0, "no creation function report");

		IP::set_create_function(&create_test_platform_ip);
		IP *ip = IP::create();
		check.expect(ip != nullptr && IP::get_singleton() == ip && ip->get_class() == "TestPlatformIP", "platform IP");
		check.expect(IP::create() == nullptr && IP::get_singleton() == ip, "second IP");
		lines = report_lines(take_err());
		check.expect(lines.size() == 2 && lines[0] == "ERROR: IP singleton already exists." && lines[1].rfind("   at: create (core/io/ip.cpp:", 0) == 0, "second IP report: " + (lines.empty() ? std::string() : lines[0]));
		memdelete(ip);
		check.expect(IP::get_singleton() == nullptr, "singleton kept after delete");
		IP::set_create_function(nullptr);
	});
}
