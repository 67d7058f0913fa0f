#pragma once

// Stream peers over a connected socket: TCP, or a Unix domain socket.

#include "core/io/stream_peer.h"

class StreamPeerSocket : public StreamPeer {
	KXCLASS(StreamPeerSocket, StreamPeer);
};

class StreamPeerTCP : public StreamPeerSocket {
	KXCLASS(StreamPeerTCP, StreamPeerSocket);
};

class StreamPeerUDS : public StreamPeerSocket {
	KXCLASS(StreamPeerUDS, StreamPeerSocket);
};
