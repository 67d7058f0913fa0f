#pragma once

// Servers that hand out a connected stream peer for each connection they
// accept: over TCP, or over a Unix domain socket.

#include "core/io/stream_peer_socket.h"

class SocketServer : public RefCounted {
	KXCLASS(SocketServer, RefCounted);

public:
	// The next waiting connection as a stream peer, or null when none waits.
	virtual Ref<StreamPeerSocket> take_socket_connection() = 0;
};

class TCPServer : public SocketServer {
	KXCLASS(TCPServer, SocketServer);

public:
	// Null while no connection waits (a server that does not listen has none).
	Ref<StreamPeerTCP> take_connection() { return Ref<StreamPeerTCP>(); }
	Ref<StreamPeerSocket> take_socket_connection() override { return take_connection(); }
};

class UDSServer : public SocketServer {
	KXCLASS(UDSServer, SocketServer);

public:
	// Null while no connection waits (a server that does not listen has none).
	Ref<StreamPeerUDS> take_connection() { return Ref<StreamPeerUDS>(); }
	Ref<StreamPeerSocket> take_socket_connection() override { return take_connection(); }
};
