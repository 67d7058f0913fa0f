#pragma once

// String: the engine's text type, a sequence of Unicode code points held as
// char32_t in a copy-on-write buffer; CharString and Char16String: 8-bit and
// 16-bit character strings over the same buffer.
//
// Invariants:
// - A String of n code points has a buffer of n + 1 elements whose last one
//   is 0, or no buffer at all when it is empty. A buffer holding only the
//   terminator is also a valid empty String; every operation treats sizes 0
//   and 1 alike.
// - Buffer sizes always fit a signed 32-bit int: growth that would pass
//   INT32_MAX is refused with an error and changes nothing.
// - Operations that would not change the text return a String sharing the
//   same buffer.
// - Positions and lengths count code points; a failed search gives -1.
//
// The operations are split across several .cpp files by subject; the
// section comments below say which subject each group belongs to.

#include "core/reporting/error_list.h"
#include "core/string/char_utils.h"
#include "core/templates/cowdata.h"
#include "core/templates/vector.h"

class String;
class Variant;

template <>
struct is_zero_constructible<String> : std::true_type {};

// ---------------------------------------------------------------------------
// CharString: bytes (UTF-8, ASCII or Latin-1) with a terminating zero.

class CharString {
	CowData<char> _cowdata;
	static const char _null;

public:
	_FORCE_INLINE_ char *ptrw() { return _cowdata.ptrw(); }
	_FORCE_INLINE_ const char *ptr() const { return _cowdata.ptr(); }
	_FORCE_INLINE_ int size() const { return (int)_cowdata.size(); }
	_FORCE_INLINE_ int length() const { return size() ? size() - 1 : 0; }
	_FORCE_INLINE_ bool is_empty() const { return length() == 0; }
	Error resize(int p_size) { return _cowdata.resize(p_size); }

	_FORCE_INLINE_ char get(int p_index) const { return _cowdata.get(p_index); }
	_FORCE_INLINE_ void set(int p_index, const char &p_elem) { _cowdata.set(p_index, p_elem); }
	_FORCE_INLINE_ const char &operator[](int p_index) const {
		if (unlikely(p_index == _cowdata.size())) {
			return _null;
		}
		return _cowdata.get(p_index);
	}

	// Never null: an empty CharString reads as "".
	const char *get_data() const { return size() ? ptr() : &_null; }

	bool operator==(const CharString &p_other) const;
	bool operator!=(const CharString &p_other) const { return !(*this == p_other); }
	bool operator<(const CharString &p_right) const;
	CharString &operator+=(char p_char);

	CharString() {}
	CharString(const CharString &p_str) = default;
	CharString(CharString &&p_str) = default;
	CharString &operator=(const CharString &p_str) = default;
	CharString &operator=(CharString &&p_str) = default;
	CharString(const char *p_cstr);
	CharString(const char *p_cstr, int p_length);
	CharString &operator=(const char *p_cstr);
};

// ---------------------------------------------------------------------------
// Char16String: UTF-16 units in host order with a terminating zero.

class Char16String {
	CowData<char16_t> _cowdata;
	static const char16_t _null;

public:
	_FORCE_INLINE_ char16_t *ptrw() { return _cowdata.ptrw(); }
	_FORCE_INLINE_ const char16_t *ptr() const { return _cowdata.ptr(); }
	_FORCE_INLINE_ int size() const { return (int)_cowdata.size(); }
	_FORCE_INLINE_ int length() const { return size() ? size() - 1 : 0; }
	_FORCE_INLINE_ bool is_empty() const { return length() == 0; }
	Error resize(int p_size) { return _cowdata.resize(p_size); }

	_FORCE_INLINE_ char16_t get(int p_index) const { return _cowdata.get(p_index); }
	_FORCE_INLINE_ void set(int p_index, const char16_t &p_elem) { _cowdata.set(p_index, p_elem); }
	_FORCE_INLINE_ const char16_t &operator[](int p_index) const {
		if (unlikely(p_index == _cowdata.size())) {
			return _null;
		}
		return _cowdata.get(p_index);
	}

	// Never null: an empty Char16String reads as a lone zero unit.
	const char16_t *get_data() const { return size() ? ptr() : &_null; }

	bool operator==(const Char16String &p_other) const;
	bool operator!=(const Char16String &p_other) const { return !(*this == p_other); }

	Char16String() {}
	Char16String(const Char16String &p_str) = default;
	Char16String(Char16String &&p_str) = default;
	Char16String &operator=(const Char16String &p_str) = default;
	Char16String &operator=(Char16String &&p_str) = default;
	Char16String(const char16_t *p_cstr);
	Char16String(const char16_t *p_cstr, int p_length);
};

// ---------------------------------------------------------------------------

class String {
	CowData<char32_t> _cowdata;
	static const char32_t _null;

	// Grows the buffer to hold `p_count` more code points after the current
	// ones (plus the terminator) and returns the position to write them at,
	// or null when nothing may be appended (size limit, out of memory).
	char32_t *_prepare_append(int p_count);
	// A second reference to this String when `p_src` points into its buffer,
	// so that the buffer outlives a resize that reads from it; else empty.
	String _keep_if_inside(const char32_t *p_src) const;

public:
	// Storage and access -----------------------------------------------------

	_FORCE_INLINE_ char32_t *ptrw() { return _cowdata.ptrw(); }
	_FORCE_INLINE_ const char32_t *ptr() const { return _cowdata.ptr(); }
	// Buffer size: length + 1, or 0 without a buffer.
	_FORCE_INLINE_ int size() const { return (int)_cowdata.size(); }
	_FORCE_INLINE_ int length() const {
		int s = size();
		return s ? s - 1 : 0;
	}
	_FORCE_INLINE_ bool is_empty() const { return length() == 0; }
	// Sets the buffer size (code points + terminator). The caller writes the
	// terminator. Sizes above INT32_MAX are refused.
	Error resize(int64_t p_size);
	void clear() { _cowdata.resize(0); }

	_FORCE_INLINE_ char32_t get(int p_index) const { return _cowdata.get(p_index); }
	_FORCE_INLINE_ void set(int p_index, const char32_t &p_elem) { _cowdata.set(p_index, p_elem); }
	// Index size() (one past the terminator, 0 without a buffer) reads as 0;
	// any other index out of range is fatal.
	_FORCE_INLINE_ const char32_t &operator[](int p_index) const {
		if (unlikely(p_index == _cowdata.size())) {
			return _null;
		}
		return _cowdata.get(p_index);
	}

	// Never null: an empty String reads as a lone zero code point.
	_FORCE_INLINE_ const char32_t *get_data() const {
		return size() ? ptr() : &_null;
	}

	const char32_t *begin() const { return get_data(); }
	const char32_t *end() const { return get_data() + length(); }

	// Construction and appending ----------------------------------------------

	// Appends one code point per byte (Latin-1); a zero byte is reported and
	// stored as U+FFFD.
	void append_latin1(const char *p_cstr, int p_length);
	// Appends the bytes of a NUL-terminated C string as Latin-1; null appends nothing.
	void append_c_string(const char *p_cstr);
	// Appends code points, checking each: 0, surrogates and values above
	// U+10FFFF are reported and stored as U+FFFD.
	void append_utf32(const char32_t *p_cstr, int p_length);
	// Appends code points as they are (the source is already a String).
	void append_span_unchecked(const char32_t *p_cstr, int p_length);

	String &operator+=(const String &p_str);
	String &operator+=(const char *p_cstr);
	String &operator+=(char32_t p_char);

	String operator+(const String &p_str) const;
	String operator+(const char *p_cstr) const;
	String operator+(char32_t p_char) const;

	String() {}
	String(const String &p_str) = default;
	String(String &&p_str) = default;
	String &operator=(const String &p_str) = default;
	String &operator=(String &&p_str) = default;
	String(const char *p_cstr);
	String(const char32_t *p_cstr);
	String(const char32_t *p_cstr, int p_length);
	String &operator=(const char *p_cstr);
	String &operator=(const char32_t *p_cstr);

	// Comparison and hashing --------------------------------------------------

	bool operator==(const String &p_str) const;
	bool operator!=(const String &p_str) const { return !(*this == p_str); }
	// Length equal to the byte count and each code point equal to its byte.
	bool equals_c_string(const char *p_cstr) const;
	bool operator==(const char *p_cstr) const { return equals_c_string(p_cstr); }
	bool operator!=(const char *p_cstr) const { return !equals_c_string(p_cstr); }
	// Lexicographic order of unsigned code points, a proper prefix first.
	bool operator<(const char32_t *p_str) const;
	bool operator<(const String &p_str) const { return operator<(p_str.get_data()); }

	signed char casecmp_to(const String &p_str) const;
	signed char nocasecmp_to(const String &p_str) const;
	signed char naturalcasecmp_to(const String &p_str) const;
	signed char naturalnocasecmp_to(const String &p_str) const;
	signed char filecasecmp_to(const String &p_str) const;
	signed char filenocasecmp_to(const String &p_str) const;

	// djb2 over the code points: h = 5381, h = h * 33 + c.
	uint32_t hash() const;

	// Case and pieces ---------------------------------------------------------

	String to_upper() const;
	String to_lower() const;

	String substr(int p_from, int p_chars = -1) const;
	String left(int p_len) const;
	String right(int p_len) const;

	// Digests of the UTF-8 form --------------------------------------------------

	String md5_text() const;
	String sha1_text() const;
	String sha256_text() const;
	Vector<uint8_t> md5_buffer() const;
	Vector<uint8_t> sha1_buffer() const;
	Vector<uint8_t> sha256_buffer() const;

	// Unicode encodings -------------------------------------------------------

	Error append_utf8(const char *p_utf8, int p_len = -1);
	CharString utf8() const;
	Error append_utf16(const char16_t *p_utf16, int p_len = -1, bool p_default_little_endian = true);
	Char16String utf16() const;
	// One code point per byte; bytes 0 and 0x80 and above are reported and
	// stored as U+FFFD.
	void append_ascii(const char *p_ascii, int p_len);
	// One byte per code point: ASCII, or Latin-1 with `p_allow_extended`;
	// anything else is reported and written as a space.
	CharString ascii(bool p_allow_extended = false) const;

	// Shorthands for append_utf8/append_utf16 on an empty String.
	static String from_utf8(const char *p_utf8, int p_len = -1);
	static String from_utf16(const char16_t *p_utf16, int p_len = -1, bool p_default_little_endian = true);

	static String hex_encode_buffer(const uint8_t *p_buffer, int p_len);
	Vector<uint8_t> hex_decode() const;

	Vector<uint8_t> to_ascii_buffer() const;
	Vector<uint8_t> to_utf8_buffer() const;
	Vector<uint8_t> to_utf16_buffer() const;
	Vector<uint8_t> to_utf32_buffer() const;

	// Number conversion --------------------------------------------------------

	int64_t to_int() const;
	static int64_t to_int(const char32_t *p_str, int p_len = -1);
	double to_float() const;
	int64_t hex_to_int() const;
	int64_t bin_to_int() const;
	bool is_valid_int() const;
	bool is_valid_float() const;
	bool is_valid_hex_number(bool p_with_prefix) const;

	static String num(double p_num, int p_decimals = -1);
	static String num_real(double p_num, bool p_trailing = true);
	static String num_real(float p_num, bool p_trailing = true);
	static String num_int64(int64_t p_num, int p_base = 10, bool p_capitalize_hex = false);
	static String num_uint64(uint64_t p_num, int p_base = 10, bool p_capitalize_hex = false);
	static String num_scientific(double p_num);
	static String num_scientific(float p_num);

	Vector<double> split_floats(const String &p_splitter, bool p_allow_empty = true) const;
	Vector<float> split_floats_mk(const Vector<String> &p_splitters) const;
	Vector<int32_t> split_integers(const String &p_splitter, bool p_allow_empty = true) const;

	// Formatting ---------------------------------------------------------------

	String sprintf(const Span<Variant> &p_values, bool *r_error) const;
	String format(const Variant &p_values, const String &p_placeholder = "{_}") const;

	// Search, replace and split ----------------------------------------------

	int find(const String &p_str, int p_from = 0) const;
	int find(const char *p_str, int p_from = 0) const;
	int find_char(char32_t p_char, int p_from = 0) const;
	int findn(const String &p_str, int p_from = 0) const;
	int findn(const char *p_str) const;
	int rfind(const String &p_str, int p_from = -1) const;
	int rfind_char(char32_t p_char, int p_from = -1) const;
	int rfindn(const String &p_str, int p_from = -1) const;

	bool begins_with(const String &p_string) const;
	bool begins_with(const char *p_string) const;
	bool ends_with(const String &p_string) const;
	bool ends_with(const char *p_string) const;
	bool match(const String &p_wildcard) const;
	bool matchn(const String &p_wildcard) const;
	bool is_subsequence_of(const String &p_string) const;
	bool is_subsequence_ofn(const String &p_string) const;

	int count(const String &p_string, int p_from = 0, int p_to = 0) const;
	int countn(const String &p_string, int p_from = 0, int p_to = 0) const;
	int get_slice_count(const String &p_splitter) const;
	int get_slice_count(const char *p_splitter) const;

	String replace(const String &p_key, const String &p_with) const;
	String replace(const char *p_key, const char *p_with) const;
	String replacen(const String &p_key, const String &p_with) const;
	String replace_first(const String &p_key, const String &p_with) const;
	String replace_first(const char *p_key, const char *p_with) const;
	String replace_char(char32_t p_key, char32_t p_with) const;
	String replace_chars(const String &p_keys, char32_t p_with) const;
	String replace_chars(const char *p_keys, char32_t p_with) const;
	String remove_char(char32_t p_what) const;
	String remove_chars(const String &p_chars) const;
	String remove_chars(const char *p_chars) const;

	Vector<String> split(const String &p_splitter = "", bool p_allow_empty = true, int p_maxsplit = 0) const;
	Vector<String> split(const char *p_splitter, bool p_allow_empty = true, int p_maxsplit = 0) const;
	Vector<String> rsplit(const String &p_splitter = "", bool p_allow_empty = true, int p_maxsplit = 0) const;
	Vector<String> rsplit(const char *p_splitter, bool p_allow_empty = true, int p_maxsplit = 0) const;
	Vector<String> split_spaces(int p_maxsplit = 0) const;
	String get_slice(const String &p_splitter, int p_slice) const;
	String get_slice(const char *p_splitter, int p_slice) const;
	String get_slicec(char32_t p_splitter, int p_slice) const;
	String join(const Vector<String> &p_parts) const;

	// Replaces every occurrence of `p_key` from `p_from` on; the common body
	// of replace() and replacen(), also used by format().
	static String _replace_common(const String &p_this, const String &p_key, const String &p_with, bool p_case_insensitive, int p_from = 0);

	// Paths and file names -----------------------------------------------------

	bool is_unc_path() const;
	bool is_absolute_path() const;
	bool is_relative_path() const;
	bool is_resource_file() const;
	String get_base_dir() const;
	String get_file() const;
	String get_extension() const;
	String get_basename() const;
	String path_join(const String &p_file) const;
	String simplify_path() const;
	String path_to(const String &p_path) const;
	bool is_valid_filename() const;
	String validate_filename() const;

	// Trimming, padding and word case ----------------------------------------

	String strip_edges(bool p_left = true, bool p_right = true) const;
	String strip_escapes() const;
	String lstrip(const String &p_chars) const;
	String rstrip(const String &p_chars) const;
	String trim_prefix(const String &p_prefix) const;
	String trim_prefix(const char *p_prefix) const;
	String trim_suffix(const String &p_suffix) const;
	String trim_suffix(const char *p_suffix) const;
	String lpad(int p_min_length, const String &p_character = " ") const;
	String rpad(int p_min_length, const String &p_character = " ") const;
	String pad_decimals(int p_digits) const;
	String pad_zeros(int p_digits) const;
	String repeat(int p_count) const;
	String insert(int p_at_pos, const String &p_string) const;
	String erase(int p_pos, int p_chars = 1) const;
	String reverse() const;
	char32_t unicode_at(int p_idx) const;
	String indent(const String &p_prefix) const;
	String dedent() const;
	String capitalize() const;
	String to_camel_case() const;
	String to_pascal_case() const;
	String to_snake_case() const;
	String to_kebab_case() const;
	String space_compound_words() const;
	Vector<String> bigrams() const;
	float similarity(const String &p_string) const;

	// Escapes and identifiers --------------------------------------------------

	String c_escape() const;
	String c_unescape() const;
	String c_escape_quotes() const;
	String json_escape() const;
	String xml_escape(bool p_escape_quotes = false) const;
	String xml_unescape() const;
	String uri_encode() const;
	String uri_decode() const;
	String uri_file_decode() const;
	String quote(const String &p_quotechar = "\"") const;
	bool has_quotes() const;
	String remove_quotes() const;
	bool is_valid_ascii_identifier() const;
	bool is_valid_identifier() const;
	bool is_valid_unicode_identifier() const;
	String make_identifier() const;
	String validate_node_name() const;
	bool is_valid_ip_address() const;
	static String humanize_size(uint64_t p_size);

	// URLs ----------------------------------------------------------------------

	// Splits a URL into scheme (with "://", lower case), host (lower case),
	// port (0 when absent), path (from the first "/") and fragment (after "#").
	// Returns ERR_INVALID_PARAMETER for an empty host, an unclosed "[", more
	// than one colon outside brackets or a port outside 1 to 65535.
	Error split_url(String &r_scheme, String &r_host, int &r_port, String &r_path, String &r_fragment) const;
};

// Construction and appending -----------------------------------------------------

String operator+(const char *p_chr, const String &p_str);
String operator+(char32_t p_chr, const String &p_str);

bool operator==(const char *p_chr, const String &p_str);
bool operator!=(const char *p_chr, const String &p_str);

// Prints one "Unicode parsing error" line on the error channel; with
// `p_replaced` the line says that U+FFFD took the bad unit's place.
void report_unicode_error(const String &p_message, bool p_replaced = false);

// Number conversion ----------------------------------------------------------

// Parses a decimal floating-point number; `r_end`, when given, receives the
// position after the last code point used.
double built_in_strtod(const char32_t *p_string, const char32_t **r_end = nullptr);

// Formatting ---------------------------------------------------------------------

// printf-style formatting of a message; defined with Variant, which it needs.
template <typename... VarArgs>
String vformat(const String &p_text, const VarArgs... p_args);

// Escapes and identifiers ------------------------------------------------------

String quote_config_key(const String &p_key);
String translate_text(const String &p_message, const String &p_context);
