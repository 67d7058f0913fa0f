// Tags ("[name key=value ...]") and "key = value" lines of the files built on
// the Variant text format.

#include "core/variant/variant_parser.h"

#include "core/templates/local_vector.h"

Error VariantParser::parse_tag(Stream *p_stream, int &r_line, String &r_err_str, Tag &r_tag, ResourceParser *p_res_parser, bool p_simple_tag, bool p_allow_objects) {
	Token token;
	get_token(p_stream, token, r_line, r_err_str);
	if (token.type == TOKEN_EOF) {
		return ERR_FILE_EOF;
	}
	if (token.type != TOKEN_BRACKET_OPEN) {
		r_err_str = "Expected '['";
		return ERR_PARSE_ERROR;
	}
	r_tag.fields.clear();

	if (p_simple_tag) {
		// The whole content up to an unescaped ']' is the name; escapes stay.
		r_tag.name = "";
		const bool utf8 = p_stream->delivers_utf8();
		LocalVector<uint8_t> bytes;
		bool escaping = false;
		while (true) {
			const char32_t c = p_stream->take_char();
			if (p_stream->reached_end() || c == 0) {
				r_err_str = "Unexpected EOF while parsing simple tag";
				return ERR_PARSE_ERROR;
			}
			if (c == ']' && !escaping) {
				break;
			}
			escaping = !escaping && c == '\\';
			if (utf8) {
				bytes.push_back((uint8_t)c);
			} else {
				r_tag.name += c;
			}
		}
		if (utf8 && !bytes.is_empty()) {
			r_tag.name.append_utf8((const char *)bytes.ptr(), (int)bytes.size());
		}
		r_tag.name = r_tag.name.strip_edges();
		return OK;
	}

	get_token(p_stream, token, r_line, r_err_str);
	if (token.type != TOKEN_IDENTIFIER) {
		r_err_str = "Expected identifier (tag name)";
		return ERR_PARSE_ERROR;
	}
	r_tag.name = token.value;
	bool parsing_tag = true;
	while (true) {
		if (p_stream->reached_end()) {
			r_err_str = vformat("Unexpected EOF while parsing tag '%s'", r_tag.name);
			return ERR_FILE_CORRUPT;
		}
		get_token(p_stream, token, r_line, r_err_str);
		if (token.type == TOKEN_BRACKET_CLOSE) {
			break;
		}
		if (parsing_tag && token.type == TOKEN_PERIOD) {
			r_tag.name += ".";
			get_token(p_stream, token, r_line, r_err_str);
		} else if (parsing_tag && token.type == TOKEN_COLON) {
			r_tag.name += ":";
			get_token(p_stream, token, r_line, r_err_str);
		} else {
			parsing_tag = false;
		}
		if (token.type != TOKEN_IDENTIFIER) {
			r_err_str = "Expected identifier";
			return ERR_PARSE_ERROR;
		}
		const String id = token.value;
		if (parsing_tag) {
			r_tag.name += id;
			continue;
		}
		get_token(p_stream, token, r_line, r_err_str);
		if (token.type != TOKEN_EQUAL) {
			r_err_str = "Expected '=' after identifier";
			return ERR_PARSE_ERROR;
		}
		get_token(p_stream, token, r_line, r_err_str);
		Variant value;
		const Error err = parse_value(token, value, p_stream, r_line, r_err_str, p_res_parser, p_allow_objects);
		if (err != OK) {
			return err;
		}
		r_tag.fields[id] = value;
	}
	return OK;
}

Error VariantParser::parse_tag_assign_eof(Stream *p_stream, int &r_line, String &r_err_str, Tag &r_tag, String &r_assign, Variant &r_value, ResourceParser *p_res_parser, bool p_simple_tag, bool p_allow_objects) {
	r_assign = "";
	String what;
	while (true) {
		const char32_t c = p_stream->take_char();
		if (p_stream->reached_end()) {
			return ERR_FILE_EOF;
		}
		if (c == '[' && what.is_empty()) {
			p_stream->saved_char = '[';
			return parse_tag(p_stream, r_line, r_err_str, r_tag, p_res_parser, p_simple_tag, p_allow_objects);
		}
		if (c == ';') {
			// A comment: skip to the end of the line.
			while (true) {
				const char32_t ch = p_stream->read_char();
				if (p_stream->reached_end() || ch == 0) {
					return ERR_FILE_EOF;
				}
				if (ch == '\n') {
					r_line++;
					break;
				}
			}
			continue;
		}
		if (c < 33) {
			if (c == 0) {
				return ERR_FILE_EOF;
			}
			if (c == '\n') {
				r_line++;
			}
			continue;
		}
		if (c == '=') {
			r_assign = what;
			Token token;
			get_token(p_stream, token, r_line, r_err_str);
			return parse_value(token, r_value, p_stream, r_line, r_err_str, p_res_parser, p_allow_objects);
		}
		if (c == '"') {
			p_stream->saved_char = '"';
			Token token;
			const Error err = get_token(p_stream, token, r_line, r_err_str);
			if (err != OK) {
				return err;
			}
			if (token.type != TOKEN_STRING) {
				r_err_str = "Error reading quoted string";
				return ERR_INVALID_DATA;
			}
			what = token.value;
			continue;
		}
		what += c;
	}
}
