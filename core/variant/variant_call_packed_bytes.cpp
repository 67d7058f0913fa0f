#include "core/variant/variant_call_packed_bytes.h"

#include "core/io/compression.h"
#include "core/io/marshalls.h"
#include "core/math/color.h"
#include "core/math/half_float.h"
#include "core/math/vector2.h"
#include "core/math/vector3.h"
#include "core/math/vector4.h"
#include "core/os/os.h"
#include "core/reporting/error_macros.h"

#include <cmath>
#include <cstring>

namespace packed_byte_array_internal {

// Assembles p_width little-endian bytes (the caller has checked the range).
inline uint64_t read_le(const uint8_t *p_src, int p_width) {
	uint64_t v = 0;
	for (int i = p_width - 1; i >= 0; i--) {
		v = (v << 8) | p_src[i];
	}
	return v;
}

inline void write_le(uint8_t *p_dst, uint64_t p_value, int p_width) {
	for (int i = 0; i < p_width; i++) {
		p_dst[i] = uint8_t(p_value >> (8 * i));
	}
}

inline float bits_to_float(uint32_t p_bits) {
	float f;
	memcpy(&f, &p_bits, sizeof(f));
	return f;
}

inline uint32_t float_to_bits(float p_value) {
	uint32_t bits;
	memcpy(&bits, &p_value, sizeof(bits));
	return bits;
}

inline double bits_to_double(uint64_t p_bits) {
	double d;
	memcpy(&d, &p_bits, sizeof(d));
	return d;
}

inline uint64_t double_to_bits(double p_value) {
	uint64_t bits;
	memcpy(&bits, &p_value, sizeof(bits));
	return bits;
}

// Reverses the bytes of p_count words of p_width bytes from p_offset.
inline void swap_words(PackedByteArray &p_instance, int64_t p_offset, int64_t p_count, int p_width) {
	uint8_t *w = p_instance.ptrw() + p_offset;
	for (int64_t i = 0; i < p_count; i++, w += p_width) {
		for (int a = 0, b = p_width - 1; a < b; a++, b--) {
			SWAP(w[a], w[b]);
		}
	}
}

// Decodes one value from the bytes at p_offset to the end. An offset at or
// past the end leaves no bytes, which the decoder refuses as too short. The
// decoder takes an int length: longer tails are cut to what it can address.
inline Error decode_value_at(const PackedByteArray &p_instance, int64_t p_offset, bool p_allow_objects, Variant &r_value, int *r_len) {
	const int64_t available = p_instance.size() - p_offset;
	const int len = available <= 0 ? 0 : (available > int64_t(INT32_MAX) ? INT32_MAX : int(available));
	const uint8_t *src = len > 0 ? p_instance.ptr() + p_offset : p_instance.ptr();
	return decode_variant(r_value, src, len, r_len, p_allow_objects, 0);
}

} // namespace packed_byte_array_internal

// Text and hexadecimal ---------------------------------------------------------

String func_PackedByteArray_get_string_from_ascii(const PackedByteArray &p_instance) {
	String s;
	if (p_instance.size() > 0) {
		const uint8_t *r = p_instance.ptr();
		const void *zero = memchr(r, 0, size_t(p_instance.size()));
		const int64_t len = zero ? static_cast<const uint8_t *>(zero) - r : p_instance.size();
		s.append_latin1(reinterpret_cast<const char *>(r), int(len));
	}
	return s;
}

String func_PackedByteArray_get_string_from_utf8(const PackedByteArray &p_instance) {
	String s;
	if (p_instance.size() > 0) {
		s.append_utf8(reinterpret_cast<const char *>(p_instance.ptr()), int(p_instance.size()));
	}
	return s;
}

String func_PackedByteArray_get_string_from_utf16(const PackedByteArray &p_instance) {
	String s;
	if (p_instance.size() > 0) {
		s.append_utf16(reinterpret_cast<const char16_t *>(p_instance.ptr()), int(p_instance.size() / 2));
	}
	return s;
}

String func_PackedByteArray_get_string_from_utf32(const PackedByteArray &p_instance) {
	String s;
	if (p_instance.size() > 0) {
		s.append_utf32(reinterpret_cast<const char32_t *>(p_instance.ptr()), int(p_instance.size() / 4));
	}
	return s;
}

String func_PackedByteArray_get_string_from_wchar(const PackedByteArray &p_instance) {
	// The wide character is 32 bits on every platform the engine runs on.
	return func_PackedByteArray_get_string_from_utf32(p_instance);
}

String func_PackedByteArray_get_string_from_multibyte_char(const PackedByteArray &p_instance, const String &p_encoding) {
	if (p_instance.is_empty()) {
		return String();
	}
	return OS::get_singleton()->multibyte_to_string(p_encoding, p_instance);
}

String func_PackedByteArray_hex_encode(const PackedByteArray &p_instance) {
	if (p_instance.is_empty()) {
		return String();
	}
	return String::hex_encode_buffer(p_instance.ptr(), int(p_instance.size()));
}

// Compression ----------------------------------------------------------------

PackedByteArray func_PackedByteArray_compress(const PackedByteArray &p_instance, int64_t p_mode) {
	PackedByteArray compressed;
	if (p_instance.size() > 0) {
		const int32_t mode = int32_t(p_mode);
		// A refused mode or size gives a negative bound; the resize reports it
		// and the compressor, which refuses before writing, reports why.
		compressed.resize(Compression::get_max_compressed_buffer_size(p_instance.size(), mode));
		const int64_t result = Compression::compress(compressed.ptrw(), p_instance.ptr(), p_instance.size(), mode);
		compressed.resize(result > 0 ? result : 0);
	}
	return compressed;
}

PackedByteArray func_PackedByteArray_decompress(const PackedByteArray &p_instance, int64_t p_buffer_size, int64_t p_mode) {
	PackedByteArray decompressed;
	if (p_buffer_size <= 0) {
		ERR_FAIL_V_MSG(decompressed, "Decompression buffer size must be greater than zero.");
	}
	if (p_instance.is_empty()) {
		ERR_FAIL_V_MSG(decompressed, "Compressed buffer size must be greater than zero.");
	}
	decompressed.resize(p_buffer_size);
	if (decompressed.is_empty()) {
		return decompressed;
	}
	const int64_t result = Compression::decompress(decompressed.ptrw(), p_buffer_size, p_instance.ptr(), p_instance.size(), int32_t(p_mode));
	decompressed.resize(result > 0 ? result : 0);
	return decompressed;
}

PackedByteArray func_PackedByteArray_decompress_dynamic(const PackedByteArray &p_instance, int64_t p_max_output_size, int64_t p_mode) {
	PackedByteArray decompressed;
	const int result = Compression::decompress_dynamic(&decompressed, p_max_output_size, p_instance.ptr(), p_instance.size(), int32_t(p_mode));
	if (result == 0) {
		return decompressed;
	}
	decompressed.clear();
	ERR_FAIL_V_MSG(decompressed, "Decompression failed.");
}

// Number decoders ------------------------------------------------------------

#define PBA_DECODE_BODY(m_width, m_check)                                              \
	const int64_t size = p_instance.size();                                            \
	ERR_FAIL_COND_V(m_check, 0);                                                       \
	const uint64_t bits = packed_byte_array_internal::read_le(p_instance.ptr() + p_offset, m_width)

int64_t func_PackedByteArray_decode_u8(const PackedByteArray &p_instance, int64_t p_offset) {
	PBA_DECODE_BODY(1, p_offset < 0 || p_offset > int64_t(size) - 1);
	return int64_t(bits);
}

int64_t func_PackedByteArray_decode_s8(const PackedByteArray &p_instance, int64_t p_offset) {
	PBA_DECODE_BODY(1, p_offset < 0 || p_offset > int64_t(size) - 1);
	return int64_t(int8_t(bits));
}

int64_t func_PackedByteArray_decode_u16(const PackedByteArray &p_instance, int64_t p_offset) {
	PBA_DECODE_BODY(2, p_offset < 0 || p_offset > (int64_t(size) - 2));
	return int64_t(bits);
}

int64_t func_PackedByteArray_decode_s16(const PackedByteArray &p_instance, int64_t p_offset) {
	PBA_DECODE_BODY(2, p_offset < 0 || p_offset > (int64_t(size) - 2));
	return int64_t(int16_t(bits));
}

int64_t func_PackedByteArray_decode_u32(const PackedByteArray &p_instance, int64_t p_offset) {
	PBA_DECODE_BODY(4, p_offset < 0 || p_offset > (int64_t(size) - 4));
	return int64_t(bits);
}

int64_t func_PackedByteArray_decode_s32(const PackedByteArray &p_instance, int64_t p_offset) {
	PBA_DECODE_BODY(4, p_offset < 0 || p_offset > (int64_t(size) - 4));
	return int64_t(int32_t(bits));
}

int64_t func_PackedByteArray_decode_u64(const PackedByteArray &p_instance, int64_t p_offset) {
	PBA_DECODE_BODY(8, p_offset < 0 || p_offset > (int64_t(size) - 8));
	return int64_t(bits);
}

int64_t func_PackedByteArray_decode_s64(const PackedByteArray &p_instance, int64_t p_offset) {
	PBA_DECODE_BODY(8, p_offset < 0 || p_offset > (int64_t(size) - 8));
	return int64_t(bits);
}

double func_PackedByteArray_decode_half(const PackedByteArray &p_instance, int64_t p_offset) {
	PBA_DECODE_BODY(2, p_offset < 0 || p_offset > (int64_t(size) - 2));
	return double(Math::half_to_float(uint16_t(bits)));
}

double func_PackedByteArray_decode_float(const PackedByteArray &p_instance, int64_t p_offset) {
	PBA_DECODE_BODY(4, p_offset < 0 || p_offset > (int64_t(size) - 4));
	return double(packed_byte_array_internal::bits_to_float(uint32_t(bits)));
}

double func_PackedByteArray_decode_double(const PackedByteArray &p_instance, int64_t p_offset) {
	PBA_DECODE_BODY(8, p_offset < 0 || p_offset > (int64_t(size) - 8));
	return packed_byte_array_internal::bits_to_double(bits);
}

#undef PBA_DECODE_BODY

// Number encoders ------------------------------------------------------------

// The check compares against size - W in 64 bits, so no offset, however
// large, can pass it and write past the end; the array never grows.
#define PBA_ENCODE_BODY(m_width, m_bits)                                                \
	const int64_t size = p_instance.size();                                             \
	ERR_FAIL_COND(p_offset < 0 || p_offset > int64_t(size) - m_width);                  \
	packed_byte_array_internal::write_le(p_instance.ptrw() + p_offset, m_bits, m_width)

void func_PackedByteArray_encode_u8(PackedByteArray &p_instance, int64_t p_offset, int64_t p_value) {
	PBA_ENCODE_BODY(1, uint64_t(p_value));
}

void func_PackedByteArray_encode_s8(PackedByteArray &p_instance, int64_t p_offset, int64_t p_value) {
	PBA_ENCODE_BODY(1, uint64_t(p_value));
}

void func_PackedByteArray_encode_u16(PackedByteArray &p_instance, int64_t p_offset, int64_t p_value) {
	PBA_ENCODE_BODY(2, uint64_t(p_value));
}

void func_PackedByteArray_encode_s16(PackedByteArray &p_instance, int64_t p_offset, int64_t p_value) {
	PBA_ENCODE_BODY(2, uint64_t(p_value));
}

void func_PackedByteArray_encode_u32(PackedByteArray &p_instance, int64_t p_offset, int64_t p_value) {
	PBA_ENCODE_BODY(4, uint64_t(p_value));
}

void func_PackedByteArray_encode_s32(PackedByteArray &p_instance, int64_t p_offset, int64_t p_value) {
	PBA_ENCODE_BODY(4, uint64_t(p_value));
}

void func_PackedByteArray_encode_u64(PackedByteArray &p_instance, int64_t p_offset, int64_t p_value) {
	PBA_ENCODE_BODY(8, uint64_t(p_value));
}

void func_PackedByteArray_encode_s64(PackedByteArray &p_instance, int64_t p_offset, int64_t p_value) {
	PBA_ENCODE_BODY(8, uint64_t(p_value));
}

void func_PackedByteArray_encode_half(PackedByteArray &p_instance, int64_t p_offset, double p_value) {
	PBA_ENCODE_BODY(2, Math::make_half_float(float(p_value)));
}

void func_PackedByteArray_encode_float(PackedByteArray &p_instance, int64_t p_offset, double p_value) {
	PBA_ENCODE_BODY(4, packed_byte_array_internal::float_to_bits(float(p_value)));
}

void func_PackedByteArray_encode_double(PackedByteArray &p_instance, int64_t p_offset, double p_value) {
	PBA_ENCODE_BODY(8, packed_byte_array_internal::double_to_bits(p_value));
}

#undef PBA_ENCODE_BODY

// Value encoding -------------------------------------------------------------

bool func_PackedByteArray_has_encoded_var(const PackedByteArray &p_instance, int64_t p_offset, bool p_allow_objects) {
	ERR_FAIL_COND_V(p_offset < 0, false);
	Variant value;
	return packed_byte_array_internal::decode_value_at(p_instance, p_offset, p_allow_objects, value, nullptr) == OK;
}

Variant func_PackedByteArray_decode_var(const PackedByteArray &p_instance, int64_t p_offset, bool p_allow_objects) {
	ERR_FAIL_COND_V(p_offset < 0, Variant());
	Variant value;
	if (packed_byte_array_internal::decode_value_at(p_instance, p_offset, p_allow_objects, value, nullptr) != OK) {
		return Variant();
	}
	return value;
}

int64_t func_PackedByteArray_decode_var_size(const PackedByteArray &p_instance, int64_t p_offset, bool p_allow_objects) {
	ERR_FAIL_COND_V(p_offset < 0, 0);
	Variant value;
	int len = 0;
	if (packed_byte_array_internal::decode_value_at(p_instance, p_offset, p_allow_objects, value, &len) != OK) {
		return 0;
	}
	return len;
}

int64_t func_PackedByteArray_encode_var(PackedByteArray &p_instance, int64_t p_offset, const Variant &p_value, bool p_allow_objects) {
	ERR_FAIL_COND_V(p_offset < 0, -1);
	// Measure first: nothing is written unless the whole value fits.
	int len = 0;
	if (encode_variant(p_value, nullptr, len, p_allow_objects, 0) != OK) {
		return -1;
	}
	if (p_offset > p_instance.size() - int64_t(len)) {
		return -1;
	}
	encode_variant(p_value, p_instance.ptrw() + p_offset, len, p_allow_objects, 0);
	return len;
}

// Byte swaps -----------------------------------------------------------------

#define PBA_BSWAP_BODY(m_width)                                                       \
	const int64_t sz = p_instance.size();                                             \
	if (sz == 0 || p_count == 0) {                                                    \
		return;                                                                       \
	}                                                                                 \
	ERR_FAIL_COND(p_offset < 0 || p_offset > int64_t(sz) - m_width);                   \
	if (p_count < 0) {                                                                \
		p_count = (sz - p_offset) / m_width;                                          \
	}                                                                                 \
	ERR_FAIL_COND(p_count > floor((sz - p_offset) / m_width));                         \
	packed_byte_array_internal::swap_words(p_instance, p_offset, p_count, m_width)

void func_PackedByteArray_bswap16(PackedByteArray &p_instance, int64_t p_offset, int64_t p_count) {
	PBA_BSWAP_BODY(2);
}

void func_PackedByteArray_bswap32(PackedByteArray &p_instance, int64_t p_offset, int64_t p_count) {
	PBA_BSWAP_BODY(4);
}

void func_PackedByteArray_bswap64(PackedByteArray &p_instance, int64_t p_offset, int64_t p_count) {
	PBA_BSWAP_BODY(8);
}

#undef PBA_BSWAP_BODY

// Reinterpreting conversions -------------------------------------------------

// Copies the bytes unchanged into size / sizeof(T) elements of the result.
#define PBA_REINTERPRET_BODY(m_type, m_size_text)                                      \
	using T = m_type;                                                                  \
	Vector<T> dest;                                                                    \
	if (p_instance.is_empty()) {                                                       \
		return dest;                                                                   \
	}                                                                                  \
	const int64_t size = p_instance.size();                                            \
	ERR_FAIL_COND_V_MSG(size % sizeof(T), dest, m_size_text);                          \
	dest.resize(size / int64_t(sizeof(T)));                                            \
	ERR_FAIL_COND_V(dest.is_empty(), dest);                                            \
	memcpy(static_cast<void *>(dest.ptrw()), p_instance.ptr(), size_t(size));          \
	return dest

PackedInt32Array func_PackedByteArray_decode_s32_array(const PackedByteArray &p_instance) {
	PBA_REINTERPRET_BODY(int32_t, "PackedByteArray size must be a multiple of 4 (size of 32-bit integer) to convert to PackedInt32Array.");
}

PackedInt64Array func_PackedByteArray_decode_s64_array(const PackedByteArray &p_instance) {
	PBA_REINTERPRET_BODY(int64_t, "PackedByteArray size must be a multiple of 8 (size of 64-bit integer) to convert to PackedInt64Array.");
}

PackedFloat32Array func_PackedByteArray_decode_float_array(const PackedByteArray &p_instance) {
	PBA_REINTERPRET_BODY(float, "PackedByteArray size must be a multiple of 4 (size of 32-bit float) to convert to PackedFloat32Array.");
}

PackedFloat64Array func_PackedByteArray_decode_double_array(const PackedByteArray &p_instance) {
	PBA_REINTERPRET_BODY(double, "PackedByteArray size must be a multiple of 8 (size of 64-bit double) to convert to PackedFloat64Array.");
}

PackedVector2Array func_PackedByteArray_decode_vector2_array(const PackedByteArray &p_instance) {
	PBA_REINTERPRET_BODY(Vector2, "PackedByteArray size must be a multiple of " + String::num_int64(int64_t(sizeof(Vector2))) + " (size of Vector2) to convert to PackedVector2Array.");
}

PackedVector3Array func_PackedByteArray_decode_vector3_array(const PackedByteArray &p_instance) {
	PBA_REINTERPRET_BODY(Vector3, "PackedByteArray size must be a multiple of " + String::num_int64(int64_t(sizeof(Vector3))) + " (size of Vector3) to convert to PackedVector3Array.");
}

PackedVector4Array func_PackedByteArray_decode_vector4_array(const PackedByteArray &p_instance) {
	PBA_REINTERPRET_BODY(Vector4, "PackedByteArray size must be a multiple of " + String::num_int64(int64_t(sizeof(Vector4))) + " (size of Vector4) to convert to PackedVector4Array.");
}

PackedColorArray func_PackedByteArray_decode_color_array(const PackedByteArray &p_instance) {
	PBA_REINTERPRET_BODY(Color, "PackedByteArray size must be a multiple of " + String::num_int64(int64_t(sizeof(Color))) + " (size of Color variant) to convert to PackedColorArray.");
}

#undef PBA_REINTERPRET_BODY
