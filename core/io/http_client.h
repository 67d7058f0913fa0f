#pragma once

// HTTPClient: a client of one HTTP connection. Creating one by name gives
// the TCP implementation, HTTPClientTCP.

#include "core/object/ref_counted.h"

class HTTPClient : public RefCounted {
	KXCLASS(HTTPClient, RefCounted);

public:
	static HTTPClient *create(bool p_notify_postinitialize = true);
};

class HTTPClientTCP : public HTTPClient {
	KXCLASS(HTTPClientTCP, HTTPClient);
};
