#pragma once

// The script-facing faces of core services (registered as "Geometry2D",
// "OS", "Thread", ...). Each wraps an engine service of the same name that
// scripts cannot reach directly; the wrappers live in the CoreBind namespace
// so their names do not clash with the services'.
//
// The wrappers of singleton services make their first object the class's
// singleton; start-up creates that one. A further object made by name does
// not take the place over, and freeing it leaves the singleton alone.

#include "core/object/object.h"
#include "core/object/ref_counted.h"
#include "core/os/mutex.h"
#include "core/os/semaphore.h"
#include "core/os/thread.h"
#include "core/variant/callable.h"

#include <atomic>

// The singleton pointer of a wrapper: claimed by the first object, cleared
// only by that object.
#define COREBIND_SINGLETON(m_class)                           \
private:                                                      \
	static inline m_class *singleton = nullptr;               \
                                                              \
public:                                                       \
	static m_class *get_singleton() { return singleton; }     \
	m_class() {                                               \
		if (singleton == nullptr) {                           \
			singleton = this;                                 \
		}                                                     \
	}                                                         \
	~m_class() {                                              \
		if (singleton == this) {                              \
			singleton = nullptr;                              \
		}                                                     \
	}                                                         \
                                                              \
private:

namespace CoreBind {

class Geometry2D : public Object {
	KXCLASS(Geometry2D, Object);
	COREBIND_SINGLETON(Geometry2D);
};

class Geometry3D : public Object {
	KXCLASS(Geometry3D, Object);
	COREBIND_SINGLETON(Geometry3D);
};

class ResourceLoader : public Object {
	KXCLASS(ResourceLoader, Object);
	COREBIND_SINGLETON(ResourceLoader);
};

class ResourceSaver : public Object {
	KXCLASS(ResourceSaver, Object);
	COREBIND_SINGLETON(ResourceSaver);
};

class OS : public Object {
	KXCLASS(OS, Object);
	COREBIND_SINGLETON(OS);
};

class Engine : public Object {
	KXCLASS(Engine, Object);
	COREBIND_SINGLETON(Engine);
};

class Marshalls : public Object {
	KXCLASS(Marshalls, Object);
	COREBIND_SINGLETON(Marshalls);
};

class EngineDebugger : public Object {
	KXCLASS(EngineDebugger, Object);
	COREBIND_SINGLETON(EngineDebugger);
};

namespace Special {

// The class registry's face. It has no singleton pointer: start-up publishes
// the object core registration made.
class ClassDB : public Object {
	KXCLASS(ClassDB, Object);
};

} // namespace Special

// A thread a script starts with a callable. An object freed while its thread
// still runs (started, never waited for) lets the thread go on, detached.
class Thread : public RefCounted {
	KXCLASS(Thread, RefCounted);

	Variant ret;
	Callable target;
	std::atomic<bool> running = false;
	::Thread thread;

public:
	bool is_started() const { return thread.is_started(); }
	bool is_alive() const { return running.load(); }
};

// A recursive mutex for scripts.
class Mutex : public RefCounted {
	KXCLASS(Mutex, RefCounted);

	::Mutex mutex;
};

// A counting semaphore for scripts; it starts at 0.
class Semaphore : public RefCounted {
	KXCLASS(Semaphore, RefCounted);

	::Semaphore semaphore;
};

// A message sink scripts and extensions implement to receive the engine's
// errors and printed messages.
class Logger : public RefCounted {
	KXCLASS(Logger, RefCounted);
};

} // namespace CoreBind
