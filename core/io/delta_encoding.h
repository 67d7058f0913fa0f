#pragma once

// DeltaEncoding: rebuilds new file contents from the old contents and a delta
// patch: the magic "KXDL", a version byte, then one Zstandard frame that
// records its decompressed size and was compressed with the old contents as a
// raw prefix dictionary.

#include "core/reporting/error_list.h"
#include "core/templates/span.h"
#include "core/templates/vector.h"

#include <cstdint>

class DeltaEncoding {
public:
	static constexpr uint8_t DELTA_MAGIC[4] = { 'K', 'X', 'D', 'L' };
	static constexpr uint8_t DELTA_VERSION_NUMBER = 1;
	static constexpr int DELTA_HEADER_SIZE = 5;

	// On success r_new_data holds exactly the new contents. The old data may
	// be empty. After a failure r_new_data is unspecified.
	static Error decode_delta(Span<uint8_t> p_old_data, Span<uint8_t> p_delta, Vector<uint8_t> &r_new_data);
};
