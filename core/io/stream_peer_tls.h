#pragma once

// StreamPeerTLS: an encrypted stream over another stream peer. The TLS back
// end makes its objects; none exist before it is installed.

#include "core/io/stream_peer.h"
#include "core/object/back_end_factory.h"

class StreamPeerTLS : public StreamPeer {
	KXCLASS(StreamPeerTLS, StreamPeer);

public:
	static inline BackEndFactory<StreamPeerTLS> factory;
	// Null, silently, while no back end is installed.
	static StreamPeerTLS *create(bool p_notify_postinitialize = true) { return factory.make(p_notify_postinitialize); }
};
