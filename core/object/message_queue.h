#pragma once

// CallQueue: work to be done later, in order: calls of a Callable with copied
// arguments, notifications to an object and property sets on an object.
// Nothing runs at push time; everything runs at the owner's next flush().
//
// Storage is a list of 4096-byte pages from a pooled allocator. Messages are
// packed one after another in a page (a 24-byte header, then the argument
// Variants) and never span pages; pages are kept for reuse after a flush, so
// queueing does not allocate per message.
//
// Locking: every operation holds the recursive `mutex`, except on the calling
// thread's own queue (MessageQueue::set_thread_singleton), which only that
// thread uses. A flush releases the mutex while a message runs, so a running
// message may push onto the same queue.
//
// MessageQueue is the engine's main queue, flushed by the main loop; any
// thread may also have a queue of its own. MessageQueue::get_singleton() is
// the calling thread's own queue when it has one, else the main queue.

#include "core/os/mutex.h"
#include "core/string/ustring.h"
#include "core/templates/local_vector.h"
#include "core/templates/paged_allocator.h"
#include "core/variant/callable.h"
#include "core/variant/variant.h"

class Object;

class CallQueue {
public:
	enum {
		PAGE_SIZE_BYTES = 4096,
		// Pages taken from the system per allocator block.
		PAGES_PER_BLOCK = 16,
	};

	// Zero-filled when taken from the allocator.
	struct Page {
		uint8_t data[PAGE_SIZE_BYTES];
	};

	using Allocator = PagedAllocator<Page, true>;

private:
	enum {
		TYPE_MASK = (1 << 13) - 1,
		FLAG_OBJECTLESS_OK = 1 << 13,
		FLAG_SHOW_ERROR = 1 << 14,
	};
	enum MessageType {
		MESSAGE_CALL,
		MESSAGE_NOTIFICATION,
		MESSAGE_SET,
	};

	// The 24-byte header of a queued message. Notifications carry their code
	// in `args` and no arguments; a set carries one argument, the value.
	struct Message {
		Callable callable;
		uint16_t type = 0;
		int16_t args = 0;

		uint32_t kind() const { return type & TYPE_MASK; }
		uint32_t room() const { return kind() == MESSAGE_NOTIFICATION ? sizeof(Message) : sizeof(Message) + sizeof(Variant) * uint32_t(args); }
		Variant *arguments() { return reinterpret_cast<Variant *>(this + 1); }
	};
	static_assert(sizeof(Message) == 24, "A queued message header is 24 bytes.");

	Mutex mutex;
	Allocator *allocator = nullptr;
	bool allocator_is_custom = false;
	// Every page taken so far; the first `pages_used` hold messages.
	LocalVector<Page *> pages;
	LocalVector<uint32_t> page_bytes;
	uint32_t max_pages = 0;
	uint32_t pages_used = 0;
	bool flushing = false;
	String error_text;

	void _lock();
	void _unlock();
	// Room for a message of p_room bytes at the end of the queue, under the
	// lock; null when the page limit is reached.
	uint8_t *_take_room(uint32_t p_room);
	// After a push failed at the page limit: the failure line, then the
	// statistics; the caller still holds the lock.
	void _report_overflow(const String &p_line);
	static void _call_function(const Callable &p_callable, const Variant *p_args, int p_argcount, bool p_show_error);
	static void _destroy_message(Message *p_message);

public:
	Error push_callablep(const Callable &p_callable, const Variant **p_args, int p_argcount, bool p_show_error = false);
	Error push_callp(ObjectID p_id, const StringName &p_method, const Variant **p_args, int p_argcount, bool p_show_error = false);
	template <typename... VarArgs>
	Error push_call(ObjectID p_id, const StringName &p_method, VarArgs... p_args);
	template <typename... VarArgs>
	Error push_callable(const Callable &p_callable, VarArgs... p_args);
	// Codes from 0 to 32767: the code travels in a 16-bit field.
	Error push_notification(ObjectID p_id, int p_notification);
	Error push_set(ObjectID p_id, const StringName &p_prop, const Variant &p_value);

	void flush();
	// The most bytes the queue may hold (0: nothing can be queued).
	uint32_t get_max_buffer_usage() const { return max_pages * PAGE_SIZE_BYTES; }
	// Read without the lock: ask only while no other thread pushes.
	bool has_messages() const;
	// The queued messages counted per property, callable and notification,
	// on standard output. The messages stay queued.
	void report_statistics();

	CallQueue(Allocator *p_custom_allocator = nullptr, uint32_t p_max_pages = 8192, const String &p_error_text = String());
	virtual ~CallQueue();
};

class MessageQueue : public CallQueue {
	static MessageQueue *main_singleton;
	static thread_local CallQueue *thread_singleton;

	friend class CallQueue;

public:
	_FORCE_INLINE_ static CallQueue *get_singleton() { return thread_singleton ? thread_singleton : main_singleton; }
	_FORCE_INLINE_ static CallQueue *get_main_singleton() { return main_singleton; }
	static void set_thread_singleton(CallQueue *p_thread_singleton);

	MessageQueue(uint32_t p_max_pages = 8192, const String &p_error_text = String());
	~MessageQueue();
};

template <typename... VarArgs>
Error CallQueue::push_call(ObjectID p_id, const StringName &p_method, VarArgs... p_args) {
	const Variant args[sizeof...(p_args) + 1] = { Variant(p_args)..., Variant() };
	const Variant *argptrs[sizeof...(p_args) + 1];
	for (uint32_t i = 0; i < sizeof...(p_args); i++) {
		argptrs[i] = &args[i];
	}
	return push_callp(p_id, p_method, sizeof...(p_args) == 0 ? nullptr : argptrs, sizeof...(p_args));
}

template <typename... VarArgs>
Error CallQueue::push_callable(const Callable &p_callable, VarArgs... p_args) {
	const Variant args[sizeof...(p_args) + 1] = { Variant(p_args)..., Variant() };
	const Variant *argptrs[sizeof...(p_args) + 1];
	for (uint32_t i = 0; i < sizeof...(p_args); i++) {
		argptrs[i] = &args[i];
	}
	return push_callablep(p_callable, sizeof...(p_args) == 0 ? nullptr : argptrs, sizeof...(p_args));
}
