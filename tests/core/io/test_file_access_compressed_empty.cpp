// A block-compressed file whose content is empty: its one block has no bytes
// and no buffer, and opening it must not hand a null buffer to a copy.

#include "core/io/file_access_compressed.h"
#include "core/io/file_access_memory.h"
#include "support/capture_logger.h"

using CompressedEmptyTest = CaptureTest;

TEST_F(CompressedEmptyTest, EmptyFastLZContentOpensWithoutCopying) {
	// Mode 0 (FastLZ), a huge block size, length 0, one block of 0 bytes.
	const uint8_t bytes[] = { 0, 0, 0, 0, 0, 0, 0, 0x11, 0, 0, 0, 0, 0, 0, 0, 0, 0x20 };
	Ref<FileAccessMemory> base;
	base.instantiate();
	ASSERT_EQ(base->open_custom(bytes, sizeof(bytes)), OK);
	Ref<FileAccessCompressed> compressed;
	compressed.instantiate();
	compressed->open_after_magic(base);
	take_err();
}
