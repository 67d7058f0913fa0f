#include "core/io/ip_address.h"

#include "core/reporting/error_macros.h"
#include "core/string/ustring.h"

#include <cstring>

static constexpr uint8_t IPV4_MAPPED_PREFIX[12] = { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF };

IPAddress::IPAddress(uint32_t p_a, uint32_t p_b, uint32_t p_c, uint32_t p_d) {
	const uint8_t octets[4] = { uint8_t(p_a), uint8_t(p_b), uint8_t(p_c), uint8_t(p_d) };
	set_ipv4(octets);
}

bool IPAddress::is_ipv4() const {
	return memcmp(field8, IPV4_MAPPED_PREFIX, sizeof(IPV4_MAPPED_PREFIX)) == 0;
}

const uint8_t *IPAddress::get_ipv4() const {
	ERR_FAIL_COND_V_MSG(!is_ipv4(), &field8[12], "IPv4 requested, but current IP is IPv6.");
	return &field8[12];
}

void IPAddress::set_ipv4(const uint8_t *p_ip) {
	memcpy(field8, IPV4_MAPPED_PREFIX, sizeof(IPV4_MAPPED_PREFIX));
	memcpy(&field8[12], p_ip, 4);
	valid = true;
	wildcard = false;
}

void IPAddress::set_ipv6(const uint8_t *p_ip) {
	memcpy(field8, p_ip, sizeof(field8));
	valid = true;
	wildcard = false;
}

void IPAddress::clear() {
	memset(field8, 0, sizeof(field8));
	valid = false;
	wildcard = false;
}

bool IPAddress::operator==(const IPAddress &p_other) const {
	return valid && p_other.valid && memcmp(field8, p_other.field8, sizeof(field8)) == 0;
}

bool IPAddress::parse_ipv4(const String &p_string, int p_start, uint8_t *r_dst) {
	const int len = p_string.length();
	const char32_t *s = p_string.get_data();
	if (p_start < 0 || p_start > len) {
		return false;
	}
	int parts = 0;
	int value = 0;
	int digits = 0;
	// The end of the text closes the last part like a ".".
	for (int i = p_start; i <= len; i++) {
		const char32_t c = i < len ? s[i] : U'.';
		if (c == '.') {
			if (digits == 0 || parts == 4) {
				return false;
			}
			r_dst[parts++] = (uint8_t)value;
			value = 0;
			digits = 0;
		} else if (is_digit(c)) {
			value = value * 10 + (int)(c - '0');
			digits++;
			if (value > 255) {
				return false;
			}
		} else {
			return false;
		}
	}
	return parts == 4;
}

bool IPAddress::parse_ipv6(const String &p_string, uint8_t *r_dst) {
	const int len = p_string.length();
	const char32_t *s = p_string.get_data();
	memset(r_dst, 0, 16);
	if (len == 0) {
		return false;
	}
	uint16_t groups[8] = {};
	int count = 0;
	int gap = -1; // Number of groups read before the "::", if any.
	int i = 0;
	if (s[0] == ':') {
		if (len < 2 || s[1] != ':') {
			return false;
		}
		gap = 0;
		i = 2;
	}
	while (i < len) {
		int end = i;
		bool has_dot = false;
		while (end < len && s[end] != ':') {
			has_dot = has_dot || s[end] == '.';
			end++;
		}
		if (has_dot) {
			// IPv4-mapped: the last part, after zeros and "ffff", and either
			// after a "::" or after exactly six groups.
			if (end != len || count == 0 || groups[count - 1] != 0xFFFF) {
				return false;
			}
			for (int k = 0; k < count - 1; k++) {
				if (groups[k] != 0) {
					return false;
				}
			}
			if (gap == -1 ? count != 6 : count > 5) {
				return false;
			}
			r_dst[10] = 0xFF;
			r_dst[11] = 0xFF;
			return parse_ipv4(p_string, i, r_dst + 12);
		}
		if (end == i || end - i > 4 || count == 8) {
			return false;
		}
		uint16_t value = 0;
		for (int k = i; k < end; k++) {
			const char32_t c = s[k];
			int digit;
			if (is_digit(c)) {
				digit = (int)(c - '0');
			} else if (c >= 'a' && c <= 'f') {
				digit = (int)(c - 'a') + 10;
			} else if (c >= 'A' && c <= 'F') {
				digit = (int)(c - 'A') + 10;
			} else {
				return false;
			}
			value = (uint16_t)((value << 4) | digit);
		}
		groups[count++] = value;
		i = end;
		if (i == len) {
			break;
		}
		i++; // The ":" after the group.
		if (i == len) {
			return false; // A single trailing ":".
		}
		if (s[i] == ':') {
			if (gap != -1) {
				return false;
			}
			gap = count;
			i++;
		}
	}
	if (gap == -1 ? count != 8 : count > 7) {
		return false;
	}
	// Groups before the gap go first, the rest to the end; the gap stays zero.
	const int tail = gap == -1 ? 0 : count - gap;
	for (int k = 0; k < count; k++) {
		const int slot = (gap != -1 && k >= gap) ? 8 - tail + (k - gap) : k;
		r_dst[slot * 2] = (uint8_t)(groups[k] >> 8);
		r_dst[slot * 2 + 1] = (uint8_t)(groups[k] & 0xFF);
	}
	return true;
}
