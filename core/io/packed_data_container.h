#pragma once

// PackedDataContainer: an array or dictionary packed into one byte buffer,
// kept as a resource. PackedDataContainerRef is a view of a nested container
// inside one, handed out while iterating.

#include "core/io/resource.h"
#include "core/templates/vector.h"

class PackedDataContainer : public Resource {
	KXCLASS(PackedDataContainer, Resource);

	Vector<uint8_t> data;
	int32_t datalen = 0;

public:
	int32_t size() const { return datalen; }
};

class PackedDataContainerRef : public RefCounted {
	KXCLASS(PackedDataContainerRef, RefCounted);
};
