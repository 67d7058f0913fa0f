#pragma once

// PacketPeer: sends and receives whole packets, plain bytes or encoded
// values. PacketPeerExtension is the form scripts and extensions implement;
// PacketPeerStream frames packets over a stream peer.

#include "core/object/ref_counted.h"
#include "core/reporting/error_list.h"
#include "core/templates/ring_buffer.h"
#include "core/templates/vector.h"

class PacketPeer : public RefCounted {
	KXCLASS(PacketPeer, RefCounted);

	Error last_get_error = OK;
	// Encoded values larger than this are refused.
	int64_t encode_buffer_max_size = 8 * 1024 * 1024;
	Vector<uint8_t> encode_buffer;

public:
	Error get_packet_error() const { return last_get_error; }
	int64_t get_encode_buffer_max_size() const { return encode_buffer_max_size; }
};

class PacketPeerExtension : public PacketPeer {
	KXCLASS(PacketPeerExtension, PacketPeer);
};

class PacketPeerStream : public PacketPeer {
	KXCLASS(PacketPeerStream, PacketPeer);

	RingBuffer<uint8_t> ring_buffer;
	Vector<uint8_t> input_buffer;
	Vector<uint8_t> output_buffer;

public:
	uint32_t get_ring_buffer_size() const { return ring_buffer.size(); }
	int64_t get_input_buffer_size() const { return input_buffer.size(); }
	int64_t get_output_buffer_size() const { return output_buffer.size(); }

	// Sizes its buffers from the project setting
	// "network/limits/packet_peer_stream/max_buffer_po2".
	PacketPeerStream();
};
