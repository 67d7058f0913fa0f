#pragma once

// The 32-byte key of encrypted pack directories and encrypted pack entries.
// It is fixed when the engine is built (the KELVO_PACK_KEY build setting, 64
// hexadecimal digits) and must equal the key the packs were written with.

#include "core/templates/vector.h"

#include <cstdint>

Vector<uint8_t> get_pack_key();
