#pragma once

// Bodies of the PackedByteArray built-in methods that read the bytes as text,
// compress them, and read or write numbers at byte offsets. Each function is
// named after the method it serves, so its error reports name it.

#include "core/variant/variant.h"

// Text and hexadecimal.
String func_PackedByteArray_get_string_from_ascii(const PackedByteArray &p_instance);
String func_PackedByteArray_get_string_from_utf8(const PackedByteArray &p_instance);
String func_PackedByteArray_get_string_from_utf16(const PackedByteArray &p_instance);
String func_PackedByteArray_get_string_from_utf32(const PackedByteArray &p_instance);
String func_PackedByteArray_get_string_from_wchar(const PackedByteArray &p_instance);
String func_PackedByteArray_get_string_from_multibyte_char(const PackedByteArray &p_instance, const String &p_encoding);
String func_PackedByteArray_hex_encode(const PackedByteArray &p_instance);

// Compression (modes of Compression::Mode).
PackedByteArray func_PackedByteArray_compress(const PackedByteArray &p_instance, int64_t p_mode);
PackedByteArray func_PackedByteArray_decompress(const PackedByteArray &p_instance, int64_t p_buffer_size, int64_t p_mode);
PackedByteArray func_PackedByteArray_decompress_dynamic(const PackedByteArray &p_instance, int64_t p_max_output_size, int64_t p_mode);

// Little-endian numbers at byte offsets. Decoders report and return 0 for an
// offset that leaves no room; encoders report and leave the array unchanged.
int64_t func_PackedByteArray_decode_u8(const PackedByteArray &p_instance, int64_t p_offset);
int64_t func_PackedByteArray_decode_s8(const PackedByteArray &p_instance, int64_t p_offset);
int64_t func_PackedByteArray_decode_u16(const PackedByteArray &p_instance, int64_t p_offset);
int64_t func_PackedByteArray_decode_s16(const PackedByteArray &p_instance, int64_t p_offset);
int64_t func_PackedByteArray_decode_u32(const PackedByteArray &p_instance, int64_t p_offset);
int64_t func_PackedByteArray_decode_s32(const PackedByteArray &p_instance, int64_t p_offset);
int64_t func_PackedByteArray_decode_u64(const PackedByteArray &p_instance, int64_t p_offset);
int64_t func_PackedByteArray_decode_s64(const PackedByteArray &p_instance, int64_t p_offset);
double func_PackedByteArray_decode_half(const PackedByteArray &p_instance, int64_t p_offset);
double func_PackedByteArray_decode_float(const PackedByteArray &p_instance, int64_t p_offset);
double func_PackedByteArray_decode_double(const PackedByteArray &p_instance, int64_t p_offset);

void func_PackedByteArray_encode_u8(PackedByteArray &p_instance, int64_t p_offset, int64_t p_value);
void func_PackedByteArray_encode_s8(PackedByteArray &p_instance, int64_t p_offset, int64_t p_value);
void func_PackedByteArray_encode_u16(PackedByteArray &p_instance, int64_t p_offset, int64_t p_value);
void func_PackedByteArray_encode_s16(PackedByteArray &p_instance, int64_t p_offset, int64_t p_value);
void func_PackedByteArray_encode_u32(PackedByteArray &p_instance, int64_t p_offset, int64_t p_value);
void func_PackedByteArray_encode_s32(PackedByteArray &p_instance, int64_t p_offset, int64_t p_value);
void func_PackedByteArray_encode_u64(PackedByteArray &p_instance, int64_t p_offset, int64_t p_value);
void func_PackedByteArray_encode_s64(PackedByteArray &p_instance, int64_t p_offset, int64_t p_value);
void func_PackedByteArray_encode_half(PackedByteArray &p_instance, int64_t p_offset, double p_value);
void func_PackedByteArray_encode_float(PackedByteArray &p_instance, int64_t p_offset, double p_value);
void func_PackedByteArray_encode_double(PackedByteArray &p_instance, int64_t p_offset, double p_value);

// Values in the engine's binary encoding at byte offsets. The flag lets the
// encoding carry whole objects.
bool func_PackedByteArray_has_encoded_var(const PackedByteArray &p_instance, int64_t p_offset, bool p_allow_objects);
Variant func_PackedByteArray_decode_var(const PackedByteArray &p_instance, int64_t p_offset, bool p_allow_objects);
int64_t func_PackedByteArray_decode_var_size(const PackedByteArray &p_instance, int64_t p_offset, bool p_allow_objects);
// The number of bytes written, or -1 when the value cannot be encoded or
// does not fit (the array never grows).
int64_t func_PackedByteArray_encode_var(PackedByteArray &p_instance, int64_t p_offset, const Variant &p_value, bool p_allow_objects);

// Byte-order reversal of each word from p_offset; a negative count means
// every whole word that fits.
void func_PackedByteArray_bswap16(PackedByteArray &p_instance, int64_t p_offset, int64_t p_count);
void func_PackedByteArray_bswap32(PackedByteArray &p_instance, int64_t p_offset, int64_t p_count);
void func_PackedByteArray_bswap64(PackedByteArray &p_instance, int64_t p_offset, int64_t p_count);

// The bytes reinterpreted as another packed array (serving to_int32_array,
// to_int64_array, to_float32_array, to_float64_array, to_vector2_array,
// to_vector3_array, to_vector4_array and to_color_array).
PackedInt32Array func_PackedByteArray_decode_s32_array(const PackedByteArray &p_instance);
PackedInt64Array func_PackedByteArray_decode_s64_array(const PackedByteArray &p_instance);
PackedFloat32Array func_PackedByteArray_decode_float_array(const PackedByteArray &p_instance);
PackedFloat64Array func_PackedByteArray_decode_double_array(const PackedByteArray &p_instance);
PackedVector2Array func_PackedByteArray_decode_vector2_array(const PackedByteArray &p_instance);
PackedVector3Array func_PackedByteArray_decode_vector3_array(const PackedByteArray &p_instance);
PackedVector4Array func_PackedByteArray_decode_vector4_array(const PackedByteArray &p_instance);
PackedColorArray func_PackedByteArray_decode_color_array(const PackedByteArray &p_instance);

