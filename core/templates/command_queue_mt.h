#pragma once

// CommandQueueMT: member-function calls carried from any number of producer
// threads to the one thread that owns a server.
//
// Every command (target, member function, copies of the arguments) is built
// in place inside one shared byte buffer behind a 64-bit size word, so a
// push allocates nothing once the buffer has grown to its working size. A
// flush runs the queued commands in push order, one at a time, each on a
// stack copy and without the lock held: a running command may push more
// commands (they run in the same flush) and other threads may push or wait
// meanwhile. push_wait and push_ret block until their command has run.

#include "core/object/worker_thread_pool.h"
#include "core/os/condition_variable.h"
#include "core/os/mutex.h"
#include "core/reporting/error_macros.h"
#include "core/templates/local_vector.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <new>
#include <tuple>
#include <type_traits>
#include <utility>

class CommandQueueMT {
public:
	// The largest command object: the flush copies each command into a stack
	// buffer of this size.
	static constexpr uint32_t MAX_COMMAND_SIZE = 1024;
	static constexpr uint32_t DEFAULT_RESERVE = 65536;

	struct CommandBase {
		bool sync = false;
		virtual void call() = 0;
		virtual ~CommandBase() = default;
	};

private:
	// The stored form of a member function's parameters: one value per
	// parameter, whatever its reference form (pointers stay pointers).
	template <typename M>
	struct MethodTraits;
	template <typename C, typename R, typename... P>
	struct MethodTraits<R (C::*)(P...)> {
		using Result = R;
		using Arguments = std::tuple<std::remove_cvref_t<P>...>;
	};
	template <typename C, typename R, typename... P>
	struct MethodTraits<R (C::*)(P...) const> {
		using Result = R;
		using Arguments = std::tuple<std::remove_cvref_t<P>...>;
	};

public:
	template <typename T, typename M, bool NeedsSync>
	struct Command : public CommandBase {
		T *instance;
		M method;
		typename MethodTraits<M>::Arguments args;

		template <typename... A>
		Command(T *p_instance, M p_method, A &&...p_args) :
				instance(p_instance), method(p_method), args(std::forward<A>(p_args)...) {
			sync = NeedsSync;
		}
		void call() override {
			std::apply([this](auto &...p_stored) { (instance->*method)(p_stored...); }, args);
		}
	};

	template <typename T, typename M, typename R>
	struct CommandRet : public CommandBase {
		T *instance;
		M method;
		R *ret;
		typename MethodTraits<M>::Arguments args;

		template <typename... A>
		CommandRet(T *p_instance, M p_method, R *r_ret, A &&...p_args) :
				instance(p_instance), method(p_method), ret(r_ret), args(std::forward<A>(p_args)...) {
			sync = true;
		}
		void call() override {
			*ret = std::apply([this](auto &...p_stored) { return (instance->*method)(p_stored...); }, args);
		}
	};

private:
	BinaryMutex lock;
	LocalVector<uint8_t> buffer;
	ConditionVariable sync_cond;
	uint32_t syncs_done = 0;
	uint32_t syncs_queued = 0;
	uint32_t sync_waiters = 0;
	WorkerThreadPool::TaskID pump_task = WorkerThreadPool::INVALID_TASK_ID;
	uint64_t read_offset = 0;
	std::atomic<bool> pending{ false };

	// True while the calling thread runs a flush (of any queue).
	static inline thread_local bool in_flush = false;

	template <typename C>
	static constexpr void _check_command_type() {
		static_assert(sizeof(C) <= MAX_COMMAND_SIZE, "A queued command must fit the flush's 1,024-byte copy buffer.");
		static_assert(alignof(C) <= 8, "A queued command must need no more than 8-byte alignment.");
	}

	// Reserves an entry (size word and room for the command) at the end of
	// the buffer and constructs the command there. Lock held.
	template <typename C, typename... A>
	void _append(A &&...p_args) {
		_check_command_type<C>();
		constexpr uint64_t size = (sizeof(C) + 7) & ~uint64_t(7);
		const uint64_t old_count = buffer.size();
		CRASH_COND_MSG(old_count + 8 + size > UINT32_MAX, "The command queue cannot hold more than 4 GiB of commands between two flushes.");
		buffer.resize(uint32_t(old_count + 8 + size));
		CRASH_COND_MSG(buffer.size() != old_count + 8 + size, "Out of memory");
		uint8_t *entry = buffer.ptr() + old_count;
		memcpy(entry, &size, sizeof(size));
		new (entry + 8) C(std::forward<A>(p_args)...);
		pending.store(true);
		if (pump_task != WorkerThreadPool::INVALID_TASK_ID) {
			WorkerThreadPool::get_singleton()->notify_yield_over(pump_task);
		}
	}

	// Waits, with the lock held (by the push that queued a synchronised
	// command), until that command has run.
	void _wait_for_sync() {
		syncs_queued++;
		sync_waiters++;
		const uint32_t goal = syncs_queued;
		while (syncs_done < goal) {
			sync_cond.wait(lock);
		}
		sync_waiters--;
		if (sync_waiters == 0 && syncs_done == syncs_queued) {
			syncs_done = 0;
			syncs_queued = 0;
		}
	}

	void _no_op() {}

	// Queues a no-op that tells when it has run and waits for it, the lock
	// held from the caller's look at the queue until the wait: a flush seen
	// running cannot end before the no-op is queued behind its commands.
	void _sync_locked() {
		_append<Command<CommandQueueMT, void (CommandQueueMT::*)(), true>>(this, &CommandQueueMT::_no_op);
		_wait_for_sync();
	}

public:
	template <typename T, typename M, typename... Args>
	void push(T *p_instance, M p_method, Args &&...p_args) {
		MutexLock<BinaryMutex> mlock(lock);
		_append<Command<T, M, false>>(p_instance, p_method, std::forward<Args>(p_args)...);
	}

	template <typename T, typename M, typename... Args>
	void push_wait(T *p_instance, M p_method, Args &&...p_args) {
		MutexLock<BinaryMutex> mlock(lock);
		_append<Command<T, M, true>>(p_instance, p_method, std::forward<Args>(p_args)...);
		_wait_for_sync();
	}

	template <typename T, typename M, typename R, typename... Args>
	void push_ret(T *p_instance, M p_method, R *r_ret, Args &&...p_args) {
		MutexLock<BinaryMutex> mlock(lock);
		_append<CommandRet<T, M, R>>(p_instance, p_method, r_ret, std::forward<Args>(p_args)...);
		_wait_for_sync();
	}

	// Runs every queued command, in push order; commands pushed meanwhile
	// run in the same flush. On a thread already flushing it returns at
	// once; while another thread flushes it waits until that flush has run
	// every command pushed before this call.
	void flush() {
		if (in_flush) {
			return;
		}
		in_flush = true;
		lock.lock();
		if (read_offset != 0) {
			// Another thread is flushing: wait for it to reach what was
			// pushed before this call, without letting go of the lock until
			// the wait (were it let go, that flush could end first and
			// leave the wait with no one to run it).
			_sync_locked();
			in_flush = false;
			lock.unlock();
			return;
		}
		if (buffer.size() > 0) {
			alignas(16) uint8_t copy[MAX_COMMAND_SIZE];
			read_offset = 8;
			while (true) {
				uint64_t size;
				memcpy(&size, buffer.ptr() + read_offset - 8, sizeof(size));
				CRASH_COND_MSG(size > MAX_COMMAND_SIZE || read_offset + size > buffer.size(), "The command queue holds a truncated entry.");
				memcpy(copy, buffer.ptr() + read_offset, size);
				CommandBase *command = reinterpret_cast<CommandBase *>(copy);
				lock.unlock();
				command->call();
				lock.lock();
				if (command->sync) {
					syncs_done++;
					lock.unlock();
					sync_cond.notify_all();
					lock.lock();
				}
				command->~CommandBase();
				read_offset += size;
				if (read_offset >= buffer.size()) {
					break;
				}
				read_offset += 8;
			}
		}
		buffer.resize(0);
		pending.store(false);
		read_offset = 0;
		if (sync_waiters == 0 && syncs_done == syncs_queued) {
			syncs_done = 0;
			syncs_queued = 0;
		}
		in_flush = false;
		lock.unlock();
	}

	_FORCE_INLINE_ void flush_if_pending() {
		if (pending.load()) {
			flush();
		}
	}

	// Returns once every command pushed before it has run.
	void sync() { push_wait(this, &CommandQueueMT::_no_op); }

	void set_pump_task(WorkerThreadPool::TaskID p_task) {
		MutexLock<BinaryMutex> mlock(lock);
		pump_task = p_task;
	}

	// The bytes the command buffer can hold without growing.
	uint32_t get_buffer_capacity() const {
		MutexLock<BinaryMutex> mlock(lock);
		return buffer.get_capacity();
	}

	CommandQueueMT() { buffer.reserve(DEFAULT_RESERVE); }
	CommandQueueMT(const CommandQueueMT &) = delete;
	CommandQueueMT &operator=(const CommandQueueMT &) = delete;
};
