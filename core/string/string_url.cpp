// Splitting URLs into scheme, host, port, path and fragment.

#include "core/string/ustring.h"

#include <climits>

Error String::split_url(String &r_scheme, String &r_host, int &r_port, String &r_path, String &r_fragment) const {
	r_scheme = String();
	r_host = String();
	r_port = 0;
	r_path = String();
	r_fragment = String();

	String rest = *this;

	// A scheme is taken only when everything before "://" may form one.
	int pos = rest.find("://");
	if (pos != -1) {
		bool is_scheme = true;
		for (int i = 0; i < pos; i++) {
			const char32_t c = rest[i];
			if (!is_ascii_alphanumeric_char(c) && c != '+' && c != '-' && c != '.') {
				is_scheme = false;
				break;
			}
		}
		if (is_scheme) {
			r_scheme = rest.substr(0, pos + 3).to_lower();
			rest = rest.substr(pos + 3);
		}
	}

	pos = rest.find("#");
	if (pos != -1) {
		r_fragment = rest.substr(pos + 1);
		rest = rest.substr(0, pos);
	}

	pos = rest.find("/");
	if (pos != -1) {
		r_path = rest.substr(pos);
		rest = rest.substr(0, pos);
	}

	// User information is dropped.
	pos = rest.find("@");
	if (pos != -1) {
		rest = rest.substr(pos + 1);
	}

	if (rest.begins_with("[")) {
		// A bracketed IPv6 address.
		pos = rest.rfind_char(']');
		if (pos == -1) {
			return ERR_INVALID_PARAMETER;
		}
		r_host = rest.substr(1, pos - 1);
		rest = rest.substr(pos + 1);
	} else {
		// Two or more colons can only be an unbracketed IPv6 address.
		if (rest.get_slice_count(":") > 2) {
			return ERR_INVALID_PARAMETER;
		}
		pos = rest.rfind_char(':');
		if (pos == -1) {
			r_host = rest;
			rest = String();
		} else {
			r_host = rest.substr(0, pos);
			rest = rest.substr(pos);
		}
	}
	if (r_host.is_empty()) {
		return ERR_INVALID_PARAMETER;
	}
	r_host = r_host.to_lower();

	if (rest.begins_with(":")) {
		rest = rest.substr(1);
		if (!rest.is_valid_int()) {
			return ERR_INVALID_PARAMETER;
		}
		// Read with saturation at the int range, so a huge port text cannot
		// wrap around into a valid port number.
		const char32_t *digit = rest.get_data();
		const bool negative = *digit == '-';
		if (*digit == '-' || *digit == '+') {
			digit++;
		}
		int64_t port = 0;
		for (; *digit; digit++) {
			port = port * 10 + (*digit - '0');
			if (port > INT_MAX) {
				port = INT_MAX;
			}
		}
		r_port = (int)(negative ? -port : port);
		if (r_port < 1 || r_port > 65535) {
			return ERR_INVALID_PARAMETER;
		}
	}
	return OK;
}
