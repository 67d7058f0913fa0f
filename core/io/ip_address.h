#pragma once

// IPAddress: an IPv4 or IPv6 address. For now only its text parsers, which
// String::is_valid_ip_address uses.

#include "core/typedefs.h"

class String;

class IPAddress {
public:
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
