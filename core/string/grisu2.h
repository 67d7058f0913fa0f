#pragma once

// Shortest round-trip text of a double or a float (Grisu2).
//
// The digits are the shortest that read back to the same value; the layout is
// the engine's scientific text form: plain digits for decimal points up to 15
// places out, "0.000ddd" down to three leading zeros, and "d.ddde+XX" beyond.

// Writes the text of a finite `p_value` into `r_buffer` (at least
// GRISU2_BUFFER_SIZE bytes, not zero-terminated) and returns its length.
constexpr int GRISU2_BUFFER_SIZE = 32;
int grisu2_format_double(double p_value, char *r_buffer);
int grisu2_format_float(float p_value, char *r_buffer);
