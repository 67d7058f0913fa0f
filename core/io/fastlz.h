#pragma once

// FastLZ block codec (levels 1 and 2).
//
// A block is a sequence of instructions. The top three bits of the first byte
// hold the level minus one; the first instruction is always a literal run.
//   literal run : 000LLLLL, then L + 1 literal bytes (1 to 32).
//   short match : LLLDDDDD dddddddd, length L + 2 (3 to 8), distance D:d + 1.
//   long match  : 111DDDDD, length byte(s), dddddddd.
//     level 1: one length byte n, length n + 9, distance up to 8192.
//     level 2: bytes of 255 are summed with the first byte under 255; a
//     distance field of 31:255 is followed by a 16-bit big-endian far
//     distance, giving distances up to 65535 + 8192.

#include <cstdint>

// Compresses p_length bytes at level 1 or 2 into p_output, which must hold at
// least max(66, p_length * 1.06) bytes. Returns the number of bytes written.
int64_t fastlz_compress_level(int p_level, const uint8_t *p_input, int64_t p_length, uint8_t *p_output);

// Compresses at level 1 below 64 KiB and at level 2 from there on.
int64_t fastlz_compress(const uint8_t *p_input, int64_t p_length, uint8_t *p_output);

// Decompresses one block into p_output (room for p_max_output bytes). Every
// read and write is bounds-checked. Returns the number of bytes written, or
// -1 when the block is malformed or does not fit.
int64_t fastlz_decompress(const uint8_t *p_input, int64_t p_length, uint8_t *p_output, int64_t p_max_output);
