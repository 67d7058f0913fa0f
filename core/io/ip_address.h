#pragma once

// IPAddress: an IPv4 or IPv6 address, held as 16 bytes in network byte
// order. IPv4 addresses are kept in the IPv4-mapped form (ten zero bytes,
// 0xFF 0xFF, then the four octets). An address is empty (the default),
// valid (an address was set) or the wildcard (any local address).

#include "core/typedefs.h"

class String;

class IPAddress {
	uint8_t field8[16] = {};
	bool valid = false;
	bool wildcard = false;

public:
	// Bytes 0-9 zero and bytes 10-11 0xFF; the flags are not consulted.
	bool is_ipv4() const;
	bool is_valid() const { return valid; }
	bool is_wildcard() const { return wildcard; }
	// The four octets (bytes 12-15); reported when the address is not IPv4,
	// the bytes are returned all the same.
	const uint8_t *get_ipv4() const;
	const uint8_t *get_ipv6() const { return field8; }
	// Writes the mapped form of four octets and marks the address valid.
	void set_ipv4(const uint8_t *p_ip);
	// Copies 16 bytes and marks the address valid.
	void set_ipv6(const uint8_t *p_ip);
	// Back to the empty address.
	void clear();

	// Equal only when both are valid and their 16 bytes match: two empty
	// addresses, or two wildcards, are never equal.
	bool operator==(const IPAddress &p_other) const;
	bool operator!=(const IPAddress &p_other) const { return !(*this == p_other); }

	IPAddress() = default;
	IPAddress(uint32_t p_a, uint32_t p_b, uint32_t p_c, uint32_t p_d);

	// Reads IPv6 text into 16 bytes (big-endian groups): ":"-separated groups
	// of one to four hexadecimal digits, one "::" standing for a run of zero
	// groups, and a trailing dotted IPv4 part only in the IPv4-mapped form
	// (::ffff:a.b.c.d). Returns false for anything else. Never prints.
	static bool parse_ipv6(const String &p_string, uint8_t *r_dst);
	// Reads dotted-decimal IPv4 text from `p_start` to the end into 4 bytes:
	// exactly four non-empty parts of decimal digits, each below 256.
	// Returns false for anything else. Never prints.
	static bool parse_ipv4(const String &p_string, int p_start, uint8_t *r_dst);
};
