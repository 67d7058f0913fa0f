#pragma once

// The engine's locks: Mutex may be locked again by the thread that holds it
// (each unlock releases one level); BinaryMutex is a plain lock.

#include <mutex>

template <typename StdMutexT>
class MutexImpl {
	mutable StdMutexT mutex;

public:
	void lock() const { mutex.lock(); }
	void unlock() const { mutex.unlock(); }
	bool try_lock() const { return mutex.try_lock(); }
	StdMutexT &native() const { return mutex; }
};

using Mutex = MutexImpl<std::recursive_mutex>;
using BinaryMutex = MutexImpl<std::mutex>;

// Holds a lock for the lifetime of a scope.
template <typename MutexT>
class MutexLock {
	const MutexT &mutex;

public:
	explicit MutexLock(const MutexT &p_mutex) :
			mutex(p_mutex) { mutex.lock(); }
	~MutexLock() { mutex.unlock(); }
	// Let a facility that waits on the holder's behalf release the lock for a
	// while; it must be taken again before the scope ends.
	void temp_unlock() const { mutex.unlock(); }
	void temp_relock() const { mutex.lock(); }
	MutexLock(const MutexLock &) = delete;
	MutexLock &operator=(const MutexLock &) = delete;
};
