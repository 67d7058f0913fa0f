#pragma once

// The script-facing cryptography classes. Keys, certificates, HMAC contexts
// and the Crypto service itself are made by the TLS back end: each class has
// a factory slot that the back end fills when it registers, and creating one
// before that yields nothing. TLSOptions is the abstract bundle of settings a
// TLS connection is opened with.

#include "core/io/resource.h"
#include "core/object/back_end_factory.h"
#include "core/object/ref_counted.h"

class CryptoKey : public Resource {
	KXCLASS(CryptoKey, Resource);

public:
	static inline BackEndFactory<CryptoKey> factory;
	// Null, silently, while no back end is installed.
	static CryptoKey *create(bool p_notify_postinitialize = true) { return factory.make(p_notify_postinitialize); }
};

class X509Certificate : public Resource {
	KXCLASS(X509Certificate, Resource);

public:
	static inline BackEndFactory<X509Certificate> factory;
	// Null, silently, while no back end is installed.
	static X509Certificate *create(bool p_notify_postinitialize = true) { return factory.make(p_notify_postinitialize); }
};

class TLSOptions : public RefCounted {
	KXCLASS(TLSOptions, RefCounted);
};

class HMACContext : public RefCounted {
	KXCLASS(HMACContext, RefCounted);

public:
	static inline BackEndFactory<HMACContext> factory;
	// Null with a report while no back end is installed.
	static HMACContext *create(bool p_notify_postinitialize = true);
};

class Crypto : public RefCounted {
	KXCLASS(Crypto, RefCounted);

public:
	static inline BackEndFactory<Crypto> factory;
	// Null with a report while no back end is installed.
	static Crypto *create(bool p_notify_postinitialize = true);
};
