#include "core/crypto/crypto.h"

#include "core/reporting/error_macros.h"

HMACContext *HMACContext::create(bool p_notify_postinitialize) {
	if (factory.function) {
		return factory.function(p_notify_postinitialize);
	}
	ERR_FAIL_V_MSG(nullptr, "HMACContext is not available when the mbedtls module is disabled.");
}

Crypto *Crypto::create(bool p_notify_postinitialize) {
	if (factory.function) {
		return factory.function(p_notify_postinitialize);
	}
	ERR_FAIL_V_MSG(nullptr, "Crypto is not available when the mbedtls module is disabled.");
}
