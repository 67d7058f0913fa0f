#include "core/crypto/crypto_core.h"

#include <gtest/gtest.h>

#include <psa/crypto.h>

// The library's PSA layer runs exactly while the crypto core is initialised.
TEST(CryptoCorePSA, StartsAndStopsWithTheCore) {
	ASSERT_FALSE(CryptoCore::is_initialized());
	uint8_t bytes[8];
	EXPECT_EQ(psa_generate_random(bytes, sizeof(bytes)), PSA_ERROR_BAD_STATE);
	CryptoCore::initialize();
	EXPECT_EQ(psa_generate_random(bytes, sizeof(bytes)), PSA_SUCCESS);
	CryptoCore::deinitialize();
	EXPECT_EQ(psa_generate_random(bytes, sizeof(bytes)), PSA_ERROR_BAD_STATE);
}
