#pragma once

// Packets over UDP: PacketPeerUDP sends and receives datagrams; UDPServer
// hands out one peer per remote address that sends to it.

#include "core/io/packet_peer.h"

class PacketPeerUDP : public PacketPeer {
	KXCLASS(PacketPeerUDP, PacketPeer);
};

class UDPServer : public RefCounted {
	KXCLASS(UDPServer, RefCounted);
};
