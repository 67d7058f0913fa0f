#include "drivers/unix/ip_unix.h"

#include "core/os/memory.h"
#include "core/reporting/error_macros.h"
#include "core/string/print_string.h"

#include <arpa/inet.h>
#include <cstring>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

// A valid address from an IPv4 or IPv6 socket address; the empty address for
// any other family.
static IPAddress address_from_sockaddr(const struct sockaddr *p_addr) {
	IPAddress address;
	if (p_addr->sa_family == AF_INET6) {
		address.set_ipv6(reinterpret_cast<const struct sockaddr_in6 *>(p_addr)->sin6_addr.s6_addr);
	} else if (p_addr->sa_family == AF_INET) {
		address.set_ipv4(reinterpret_cast<const uint8_t *>(&reinterpret_cast<const struct sockaddr_in *>(p_addr)->sin_addr));
	}
	return address;
}

static bool list_has_address(const List<IPAddress> &p_list, const IPAddress &p_address) {
	for (const IPAddress &address : p_list) {
		if (address == p_address) {
			return true;
		}
	}
	return false;
}

void IPUnix::_resolve_hostname(List<IPAddress> &r_addresses, const String &p_hostname, Type p_type) const {
	struct addrinfo hints;
	memset(&hints, 0, sizeof(hints));
	if (p_type == TYPE_IPV4) {
		hints.ai_family = AF_INET;
	} else if (p_type == TYPE_IPV6) {
		hints.ai_family = AF_INET6;
	} else {
		hints.ai_family = AF_UNSPEC;
		hints.ai_flags = AI_ADDRCONFIG;
	}

	struct addrinfo *result = nullptr;
	const int error = getaddrinfo(p_hostname.utf8().get_data(), nullptr, &hints, &result);
	if (error != 0) {
		if (kelvo_is_stdout_verbose()) {
			print_line("getaddrinfo failed! Cannot resolve hostname.");
		}
		return;
	}
	if (result == nullptr || result->ai_addr == nullptr) {
		if (kelvo_is_stdout_verbose()) {
			print_line("Invalid response from getaddrinfo.");
		}
		if (result) {
			freeaddrinfo(result);
		}
		return;
	}

	// The system answers once per socket type; each address is kept once.
	for (struct addrinfo *next = result; next; next = next->ai_next) {
		if (next->ai_addr == nullptr) {
			continue;
		}
		const IPAddress address = address_from_sockaddr(next->ai_addr);
		if (!address.is_valid() || list_has_address(r_addresses, address)) {
			continue;
		}
		r_addresses.push_back(address);
	}
	freeaddrinfo(result);
}

void IPUnix::get_local_interfaces(HashMap<String, InterfaceInfo> *r_interfaces) const {
	struct ifaddrs *ifaddr = nullptr;
	if (getifaddrs(&ifaddr) != 0 || ifaddr == nullptr) {
		return;
	}
	for (struct ifaddrs *ifa = ifaddr; ifa; ifa = ifa->ifa_next) {
		if (ifa->ifa_addr == nullptr || (ifa->ifa_addr->sa_family != AF_INET && ifa->ifa_addr->sa_family != AF_INET6)) {
			continue;
		}
		// Each byte of the system's name is one code point.
		const String name(ifa->ifa_name);
		HashMap<String, InterfaceInfo>::Iterator E = r_interfaces->find(name);
		if (!E) {
			InterfaceInfo info;
			info.name = name;
			info.name_friendly = name;
			info.index = String::num_uint64(if_nametoindex(ifa->ifa_name));
			E = r_interfaces->insert(name, info);
			ERR_CONTINUE(!E);
		}
		// The system's order, reversed within each interface.
		List<IPAddress> &addresses = E->value.ip_addresses;
		addresses.insert_before(addresses.front(), address_from_sockaddr(ifa->ifa_addr));
	}
	freeifaddrs(ifaddr);
}

IP *IPUnix::_create_unix() {
	return memnew(IPUnix);
}

void IPUnix::make_default() {
	set_create_function(&_create_unix);
}
