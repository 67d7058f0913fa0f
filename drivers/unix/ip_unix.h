#pragma once

// The POSIX IP implementation: host names through getaddrinfo, local
// interfaces through getifaddrs. The IP base owns the resolver queue, the
// cache and the resolver thread.

#include "core/io/ip.h"

class IPUnix : public IP {
	KXCLASS(IPUnix, IP);

	static IP *_create_unix();

public:
	void _resolve_hostname(List<IPAddress> &r_addresses, const String &p_hostname, Type p_type = TYPE_ANY) const override;
	void get_local_interfaces(HashMap<String, InterfaceInfo> *r_interfaces) const override;

	// Installs the creator of IPUnix as the IP creation function.
	static void make_default();
};
