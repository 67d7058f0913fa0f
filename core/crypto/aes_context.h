#pragma once

// AESContext: the script-facing AES cipher. It holds one cipher context of
// the crypto core and the mode of the operation under way.

#include "core/crypto/crypto_core.h"
#include "core/object/ref_counted.h"

class AESContext : public RefCounted {
	KXCLASS(AESContext, RefCounted);

public:
	enum Mode : int32_t {
		MODE_ECB_ENCRYPT,
		MODE_ECB_DECRYPT,
		MODE_CBC_ENCRYPT,
		MODE_CBC_DECRYPT,
		MODE_MAX, // No operation started.
	};

private:
	CryptoCore::AESContext ctx;
	Mode mode = MODE_MAX;

public:
	Mode get_mode() const { return mode; }
};
