// The reads and writes every FileAccess kind inherits: fixed-width integers in
// either byte order, half, single and double floats, lines, words, CSV
// records and count-prefixed strings, all built on get_buffer and
// store_buffer.
#include "core/io/file_access.h"

#include "core/math/half_float.h"
#include "core/reporting/error_macros.h"
#include "core/variant/variant.h"

#include <cstring>

// Reads p_count bytes (missing ones stay zero) as a little-endian number,
// byte-swapped when the file is big-endian.
static uint64_t _read_number(const FileAccess *p_file, int p_count) {
	uint8_t bytes[8] = {};
	p_file->get_buffer(bytes, uint64_t(p_count));
	uint64_t value = 0;
	for (int i = 0; i < p_count; i++) {
		const int shift = p_file->is_big_endian() ? (p_count - 1 - i) * 8 : i * 8;
		value |= uint64_t(bytes[i]) << shift;
	}
	return value;
}

static bool _store_number(FileAccess *p_file, uint64_t p_value, int p_count) {
	uint8_t bytes[8];
	for (int i = 0; i < p_count; i++) {
		const int shift = p_file->is_big_endian() ? (p_count - 1 - i) * 8 : i * 8;
		bytes[i] = uint8_t(p_value >> shift);
	}
	return p_file->store_buffer(bytes, uint64_t(p_count));
}

uint8_t FileAccess::get_8() const {
	uint8_t data = 0;
	get_buffer(&data, 1);
	return data;
}

uint16_t FileAccess::get_16() const {
	return uint16_t(_read_number(this, 2));
}

uint32_t FileAccess::get_32() const {
	return uint32_t(_read_number(this, 4));
}

uint64_t FileAccess::get_64() const {
	return _read_number(this, 8);
}

float FileAccess::get_half() const {
	return Math::half_to_float(get_16());
}

float FileAccess::get_float() const {
	const uint32_t bits = get_32();
	float value;
	memcpy(&value, &bits, 4);
	return value;
}

double FileAccess::get_double() const {
	const uint64_t bits = get_64();
	double value;
	memcpy(&value, &bits, 8);
	return value;
}

float FileAccess::get_real() const {
	if (reals_are_double) {
		return float(get_double());
	}
	return get_float();
}

bool FileAccess::store_8(uint8_t p_dest) {
	return store_buffer(&p_dest, 1);
}

bool FileAccess::store_16(uint16_t p_dest) {
	return _store_number(this, p_dest, 2);
}

bool FileAccess::store_32(uint32_t p_dest) {
	return _store_number(this, p_dest, 4);
}

bool FileAccess::store_64(uint64_t p_dest) {
	return _store_number(this, p_dest, 8);
}

bool FileAccess::store_half(float p_dest) {
	return store_16(Math::make_half_float(p_dest));
}

bool FileAccess::store_float(float p_dest) {
	uint32_t bits;
	memcpy(&bits, &p_dest, 4);
	return store_32(bits);
}

bool FileAccess::store_double(double p_dest) {
	uint64_t bits;
	memcpy(&bits, &p_dest, 8);
	return store_64(bits);
}

bool FileAccess::store_real(float p_real) {
	return store_float(p_real);
}

// Text -------------------------------------------------------------------------

bool FileAccess::store_string(const String &p_string) {
	if (p_string.is_empty()) {
		return true;
	}
	const CharString cs = p_string.utf8();
	return store_buffer((const uint8_t *)cs.get_data(), uint64_t(cs.length()));
}

bool FileAccess::store_line(const String &p_line) {
	return store_string(p_line) && store_8('\n');
}

bool FileAccess::store_pascal_string(const String &p_string) {
	const CharString cs = p_string.utf8();
	return store_32(uint32_t(cs.length())) && store_buffer((const uint8_t *)cs.get_data(), uint64_t(cs.length()));
}

String FileAccess::get_pascal_string() {
	const uint32_t sl = get_32();
	// The count comes from the file: never size a buffer by more than the
	// bytes that are there to read.
	const uint64_t position = get_position();
	const uint64_t length = get_length();
	const uint64_t available = length > position ? length - position : 0;
	ERR_FAIL_COND_V_MSG(sl > available, String(), "The string's byte count exceeds the bytes left in the file.");
	Vector<char> buffer;
	buffer.resize(int64_t(sl) + 1);
	const uint64_t read = get_buffer((uint8_t *)buffer.ptrw(), sl);
	ERR_FAIL_COND_V(read != sl, String());
	buffer.ptrw()[sl] = 0;
	return String::from_utf8(buffer.ptr(), int(sl));
}

String FileAccess::get_as_utf8_string() const {
	const uint64_t len = get_length();
	Vector<uint8_t> buffer;
	buffer.resize(int64_t(len) + 1);
	const uint64_t r = get_buffer(buffer.ptrw(), len);
	ERR_FAIL_COND_V(r != len, String());
	buffer.ptrw()[len] = 0;
	return String::from_utf8((const char *)buffer.ptr(), int(len));
}

namespace {

// The bytes of one line: 256 inline, then a heap block of the next power of
// two above the count, so short lines never allocate.
class LineBuffer {
	uint8_t inline_bytes[256];
	Vector<uint8_t> heap;
	uint8_t *data = inline_bytes;
	uint64_t capacity = sizeof(inline_bytes);
	uint64_t written = 0;

	bool grow() {
		uint64_t new_capacity = 512;
		while (new_capacity <= written) {
			new_capacity <<= 1;
		}
		if (heap.resize(int64_t(new_capacity)) != OK) {
			return false;
		}
		if (data == inline_bytes) {
			memcpy(heap.ptrw(), inline_bytes, written);
		}
		data = heap.ptrw();
		capacity = new_capacity;
		return true;
	}

public:
	bool push_back(uint8_t p_byte) {
		if (written >= capacity) {
			ERR_FAIL_COND_V(!grow(), false);
			ERR_FAIL_COND_V(written >= capacity, false);
		}
		data[written++] = p_byte;
		return true;
	}
	String decode() const { return String::from_utf8((const char *)data, int(written)); }
};

} // namespace

// A byte counts when the read returned it. Kinds differ in when eof turns
// true (some at the last byte, some only after a short read), so testing eof
// after the read would drop the last byte of the data on the first kind.
static bool _read_byte(const FileAccess *p_file, uint8_t &r_byte) {
	r_byte = 0;
	return p_file->get_buffer(&r_byte, 1) == 1;
}

String FileAccess::get_line() const {
	LineBuffer line;
	uint8_t c;
	if (!_read_byte(this, c)) {
		return line.decode();
	}
	while (c != '\0' && c != '\n') {
		if (c == '\r') {
			// "\r\n" is one terminator; after a lone "\r" the next byte stays unread.
			const uint64_t p = get_position();
			uint8_t next;
			if (!_read_byte(this, next) || next != '\n') {
				const_cast<FileAccess *>(this)->seek(p - 1);
				get_8();
			}
			break;
		}
		line.push_back(c);
		if (!_read_byte(this, c)) {
			break;
		}
	}
	return line.decode();
}

String FileAccess::get_word() const {
	Vector<uint8_t> word;
	uint8_t c;
	while (_read_byte(this, c)) {
		if (c > 32) {
			word.push_back(c);
		} else if (!word.is_empty()) {
			break;
		}
	}
	return String::from_utf8((const char *)word.ptr(), int(word.size()));
}

Vector<String> FileAccess::get_csv_line(const String &p_delim) const {
	ERR_FAIL_COND_V_MSG(p_delim.length() != 1, Vector<String>(), "Only single character delimiters are supported to parse CSV lines.");
	ERR_FAIL_COND_V_MSG(p_delim[0] == '"', Vector<String>(), "The double quotation mark character (\") is not supported as a delimiter for CSV lines.");

	// A record goes on over line breaks while a quoted field is open.
	String line;
	int64_t quotes = 0;
	while (!eof_reached()) {
		const String part = get_line();
		for (int i = 0; i < part.length(); i++) {
			quotes += part[i] == '"';
		}
		line += part;
		line += "\n";
		if (quotes % 2 == 0) {
			break;
		}
	}
	if (!line.is_empty()) {
		line = line.substr(0, line.length() - 1);
	}

	Vector<String> strings;
	bool in_quote = false;
	String current;
	const char32_t delim = p_delim[0];
	const int length = line.length();
	for (int i = 0; i < length; i++) {
		const char32_t c = line[i];
		if (!in_quote && c == delim) {
			strings.push_back(current);
			current = String();
		} else if (c == '"') {
			if (in_quote && i + 1 < length && line[i + 1] == '"') {
				current += "\"";
				i++;
			} else {
				in_quote = !in_quote;
			}
		} else {
			current += c;
		}
	}
	if (in_quote) {
		WARN_PRINT(vformat("Reached end of file before closing '\"' in CSV file '%s'.", get_path()));
	}
	strings.push_back(current);
	return strings;
}

bool FileAccess::store_csv_line(const Vector<String> &p_values, const String &p_delim) {
	ERR_FAIL_COND_V(p_delim.length() != 1, false);
	String line;
	const int size = int(p_values.size());
	for (int i = 0; i < size; i++) {
		String value = p_values[i];
		if (value.find_char('"') >= 0 || value.find(p_delim) >= 0 || value.find_char('\n') >= 0) {
			value = "\"" + value.replace("\"", "\"\"") + "\"";
		}
		line += value;
		if (i < size - 1) {
			line += p_delim;
		}
	}
	return store_line(line);
}
