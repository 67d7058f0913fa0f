#pragma once

// StreamPeer: a two-way byte stream (a socket, a buffer, a compressor). Its
// typed reads and writes use little-endian byte order unless big-endian is
// chosen. StreamPeerExtension is the form scripts and extensions implement;
// StreamPeerBuffer streams over a byte array in memory; StreamPeerGZIP
// compresses or decompresses what passes through it.

#include "core/object/ref_counted.h"
#include "core/templates/ring_buffer.h"
#include "core/templates/vector.h"

class StreamPeer : public RefCounted {
	KXCLASS(StreamPeer, RefCounted);

	bool big_endian = false;

public:
	bool is_big_endian_enabled() const { return big_endian; }
};

class StreamPeerExtension : public StreamPeer {
	KXCLASS(StreamPeerExtension, StreamPeer);
};

class StreamPeerBuffer : public StreamPeer {
	KXCLASS(StreamPeerBuffer, StreamPeer);

	Vector<uint8_t> data;
	int64_t pointer = 0;

public:
	int64_t get_size() const { return data.size(); }
	int64_t get_position() const { return pointer; }
};

class StreamPeerGZIP : public StreamPeer {
	KXCLASS(StreamPeerGZIP, StreamPeer);

	// The compression library's stream; none until a start chooses the
	// direction.
	void *ctx = nullptr;
	bool compressing = true;
	RingBuffer<uint8_t> rb;

public:
	bool is_compressing() const { return compressing; }
	uint32_t get_ring_buffer_size() const { return rb.size(); }
};
