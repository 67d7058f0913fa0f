#pragma once

// IP: host name resolution and the machine's network interfaces. The
// platform supplies the implementation through a creation function; its
// object makes itself the singleton.

#include "core/object/object.h"

class IP : public Object {
	KXCLASS(IP, Object);

	static inline IP *singleton = nullptr;
	static inline IP *(*_create)() = nullptr;

protected:
	IP();

public:
	static IP *get_singleton() { return singleton; }
	// The platform's creation function; null uninstalls it.
	static void set_create_function(IP *(*p_create)()) { _create = p_create; }
	// The platform's IP object; null, with a report, when one exists already
	// or no platform installed its creation function.
	static IP *create();

	~IP();
};
