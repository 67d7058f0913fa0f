#pragma once

// FileAccess: the engine's abstraction of an open file. Concrete kinds
// implement the primitive reads; for now the interface holds only what the
// text readers use.

#include "core/object/ref_counted.h"

#include <cstdint>

class FileAccess : public RefCounted {
	KXCLASS(FileAccess, RefCounted);

public:
	// Copies up to p_length bytes into p_dst and answers how many were read,
	// or all ones (UINT64_MAX) when the read failed.
	virtual uint64_t get_buffer(uint8_t *p_dst, uint64_t p_length) const = 0;
	// Whether a read has run into the end of the file.
	virtual bool eof_reached() const = 0;
};
