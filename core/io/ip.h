#pragma once

// IP: host name resolution and the machine's network interfaces. The
// platform supplies the implementation through a creation function; its
// object makes itself the singleton.
//
// The base owns the resolver: 256 request slots, a cache of the answers by
// host name and type, and a thread that resolves the queued requests. The
// platform supplies the system lookup and the interface listing.

#include "core/io/ip_address.h"
#include "core/object/object.h"
#include "core/string/ustring.h"
#include "core/templates/hash_map.h"
#include "core/templates/list.h"

struct IPResolverState;

class IP : public Object {
	KXCLASS(IP, Object);

public:
	enum ResolverStatus {
		RESOLVER_STATUS_NONE,
		RESOLVER_STATUS_WAITING,
		RESOLVER_STATUS_DONE,
		RESOLVER_STATUS_ERROR,
	};

	enum Type {
		TYPE_NONE = 0,
		TYPE_IPV4 = 1,
		TYPE_IPV6 = 2,
		TYPE_ANY = 3,
	};

	enum {
		RESOLVER_MAX_QUERIES = 256,
		RESOLVER_INVALID_ID = -1,
	};

	typedef int ResolverID;

	// One local network interface and its addresses.
	struct InterfaceInfo {
		String name;
		String name_friendly;
		String index;
		List<IPAddress> ip_addresses;
	};

private:
	static inline IP *singleton = nullptr;
	static inline IP *(*_create)() = nullptr;

	IPResolverState *resolver = nullptr;

	// Ends the resolver thread (abort flag, one post, join); nothing when it
	// has ended already.
	void _stop_resolver();

protected:
	// The resolver thread stops here, while the platform's part of the object
	// still exists: its last pass may still ask the platform to resolve.
	void _notification(int p_what);

	IP();

public:
	static IP *get_singleton() { return singleton; }
	// The platform's creation function; null uninstalls it.
	static void set_create_function(IP *(*p_create)()) { _create = p_create; }
	// The platform's IP object; null, with a report, when one exists already
	// or no platform installed its creation function.
	static IP *create();

	// Every address of every local interface.
	virtual void get_local_addresses(List<IPAddress> *r_addresses) const;
	// The system's answer for a host name: appends each distinct valid
	// address; leaves the list as it was when the name does not resolve.
	virtual void _resolve_hostname(List<IPAddress> &r_addresses, const String &p_hostname, Type p_type = TYPE_ANY) const = 0;
	// Adds the local interfaces, keyed by name, with their addresses.
	virtual void get_local_interfaces(HashMap<String, InterfaceInfo> *r_interfaces) const = 0;

	// Queues a resolution and returns its request id, or RESOLVER_INVALID_ID
	// when all slots are taken. A cached answer finishes the request at once.
	ResolverID resolve_hostname_queue_item(const String &p_hostname, Type p_type = TYPE_ANY);
	ResolverStatus get_resolve_item_status(ResolverID p_id) const;

	~IP();
};
