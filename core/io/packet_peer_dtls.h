#pragma once

// Datagram TLS: PacketPeerDTLS encrypts the packets of a UDP peer, and
// DTLSServer accepts DTLS clients. The TLS back end makes their objects; none
// exist before it is installed.

#include "core/io/packet_peer.h"
#include "core/object/back_end_factory.h"

class PacketPeerDTLS : public PacketPeer {
	KXCLASS(PacketPeerDTLS, PacketPeer);

public:
	static inline BackEndFactory<PacketPeerDTLS> factory;
	// Null, silently, while no back end is installed.
	static PacketPeerDTLS *create(bool p_notify_postinitialize = true) { return factory.make(p_notify_postinitialize); }
};

class DTLSServer : public RefCounted {
	KXCLASS(DTLSServer, RefCounted);

public:
	static inline BackEndFactory<DTLSServer> factory;
	// Null, silently, while no back end is installed.
	static DTLSServer *create(bool p_notify_postinitialize = true) { return factory.make(p_notify_postinitialize); }
};
