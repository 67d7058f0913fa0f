#include "core/object/message_queue.h"

#include "core/object/object.h"
#include "core/object/object_db.h"
#include "core/os/os.h"
#include "core/templates/hash_map.h"

#include <alloca.h>
#include <cstdio>

namespace message_queue_output {

// The queue's overflow lines go straight to the console channels (through the
// OS logger when there is one), not through the error printer.
void write(const String &p_text, bool p_err) {
	const CharString utf8 = p_text.utf8();
	OS *os = OS::get_singleton();
	if (os) {
		if (p_err) {
			os->printerr("%s", utf8.get_data());
		} else {
			os->print("%s", utf8.get_data());
		}
		return;
	}
	fputs(utf8.get_data(), p_err ? stderr : stdout);
}

// The interned name every queued notification carries as its method.
const StringName &notification_name() {
	static const StringName *name = memnew(StringName("notification", true));
	return *name;
}

} // namespace message_queue_output

// ---------------------------------------------------------------------------
// Construction

CallQueue::CallQueue(Allocator *p_custom_allocator, uint32_t p_max_pages, const String &p_error_text) {
	if (p_custom_allocator) {
		allocator = p_custom_allocator;
		allocator_is_custom = true;
	} else {
		allocator = memnew(Allocator(PAGES_PER_BLOCK));
		allocator_is_custom = false;
	}
	max_pages = p_max_pages;
	error_text = p_error_text;
}

CallQueue::~CallQueue() {
	_lock();
	if (!pages.is_empty()) {
		// Pending messages are dropped, not run.
		for (uint32_t i = 0; i < pages_used; i++) {
			uint32_t offset = 0;
			while (offset < page_bytes[i]) {
				Message *message = reinterpret_cast<Message *>(&pages[i]->data[offset]);
				offset += message->room();
				_destroy_message(message);
			}
		}
		page_bytes[0] = 0;
		pages_used = 1;
	}
	_unlock();
	for (Page *page : pages) {
		allocator->free(page);
	}
	if (!allocator_is_custom) {
		memdelete(allocator);
	}
}

// ---------------------------------------------------------------------------
// Pushing

void CallQueue::_lock() {
	if (MessageQueue::thread_singleton != this) {
		mutex.lock();
	}
}

void CallQueue::_unlock() {
	if (MessageQueue::thread_singleton != this) {
		mutex.unlock();
	}
}

uint8_t *CallQueue::_take_room(uint32_t p_room) {
	if (pages.is_empty()) {
		pages.push_back(allocator->alloc());
		page_bytes.push_back(0);
		pages_used = 1;
	}
	if (page_bytes[pages_used - 1] + p_room > PAGE_SIZE_BYTES) {
		if (pages_used == max_pages) {
			return nullptr;
		}
		if (pages_used == page_bytes.size()) {
			pages.push_back(allocator->alloc());
			page_bytes.push_back(0);
		}
		page_bytes[pages_used] = 0;
		pages_used++;
	}
	const uint32_t page = pages_used - 1;
	uint8_t *room = &pages[page]->data[page_bytes[page]];
	page_bytes[page] += p_room;
	return room;
}

void CallQueue::_report_overflow(const String &p_line) {
	message_queue_output::write(p_line, true);
	report_statistics();
}

Error CallQueue::push_callablep(const Callable &p_callable, const Variant **p_args, int p_argcount, bool p_show_error) {
	const uint32_t room_needed = sizeof(Message) + sizeof(Variant) * uint32_t(p_argcount > 0 ? p_argcount : 0);
	ERR_FAIL_COND_V_MSG(room_needed > uint32_t(PAGE_SIZE_BYTES), ERR_INVALID_PARAMETER, "Message is too large to fit on a page (" + String::num_int64(PAGE_SIZE_BYTES) + " bytes), consider passing less arguments.");

	_lock();
	uint8_t *room = _take_room(room_needed);
	if (room == nullptr) {
		_report_overflow(vformat("Failed method: %s. Message queue out of memory. %s\n", String(p_callable), error_text));
		_unlock();
		return ERR_OUT_OF_MEMORY;
	}
	Message *message = memnew_placement(room, Message);
	message->callable = p_callable;
	message->type = MESSAGE_CALL;
	if (p_show_error) {
		message->type |= FLAG_SHOW_ERROR;
	}
	if (p_callable.get_object_id().is_null() && p_callable.is_valid()) {
		// A callable that needs no object, such as a static function.
		message->type |= FLAG_OBJECTLESS_OK;
	}
	message->args = int16_t(p_argcount > 0 ? p_argcount : 0);
	Variant *arguments = message->arguments();
	for (int i = 0; i < p_argcount; i++) {
		memnew_placement(&arguments[i], Variant(*p_args[i]));
	}
	_unlock();
	return OK;
}

Error CallQueue::push_callp(ObjectID p_id, const StringName &p_method, const Variant **p_args, int p_argcount, bool p_show_error) {
	return push_callablep(Callable(p_id, p_method), p_args, p_argcount, p_show_error);
}

Error CallQueue::push_notification(ObjectID p_id, int p_notification) {
	ERR_FAIL_COND_V(p_notification < 0, ERR_INVALID_PARAMETER);
	// The code travels in the header's 16-bit field: a larger one would run
	// as some other notification.
	ERR_FAIL_COND_V_MSG(p_notification > INT16_MAX, ERR_INVALID_PARAMETER, vformat("Notification %d cannot be queued: codes above %d do not fit a queued message.", p_notification, INT16_MAX));

	_lock();
	uint8_t *room = _take_room(sizeof(Message));
	if (room == nullptr) {
		_report_overflow(vformat("Failed notification: %d target ID: %s. Message queue out of memory. %s\n", p_notification, String::num_uint64(uint64_t(p_id)), error_text));
		_unlock();
		return ERR_OUT_OF_MEMORY;
	}
	Message *message = memnew_placement(room, Message);
	message->callable = Callable(p_id, message_queue_output::notification_name());
	message->type = MESSAGE_NOTIFICATION;
	message->args = int16_t(p_notification);
	_unlock();
	return OK;
}

Error CallQueue::push_set(ObjectID p_id, const StringName &p_prop, const Variant &p_value) {
	_lock();
	uint8_t *room = _take_room(sizeof(Message) + sizeof(Variant));
	if (room == nullptr) {
		Object *target = ObjectDB::get_instance(p_id);
		const String class_name = target ? String(target->get_class_name()) : String();
		_report_overflow(vformat("Failed set: %s: %s target ID: %s. Message queue out of memory. %s\n", class_name, String(p_prop), String::num_uint64(uint64_t(p_id)), error_text));
		_unlock();
		return ERR_OUT_OF_MEMORY;
	}
	Message *message = memnew_placement(room, Message);
	message->callable = Callable(p_id, p_prop);
	message->type = MESSAGE_SET;
	message->args = 1;
	memnew_placement(message->arguments(), Variant(p_value));
	_unlock();
	return OK;
}

// ---------------------------------------------------------------------------
// Flushing

void CallQueue::_call_function(const Callable &p_callable, const Variant *p_args, int p_argcount, bool p_show_error) {
	const Variant **argptrs = nullptr;
	if (p_argcount) {
		argptrs = (const Variant **)alloca(sizeof(Variant *) * p_argcount);
		for (int i = 0; i < p_argcount; i++) {
			argptrs[i] = &p_args[i];
		}
	}
	Callable::CallError ce;
	Variant ret;
	p_callable.callp(argptrs, p_argcount, ret, ce);
	if (p_show_error && ce.error != Callable::CallError::CALL_OK) {
		ERR_PRINT("Error calling deferred method: " + Variant::get_callable_error_text(p_callable, argptrs, p_argcount, ce) + ".");
	}
}

void CallQueue::_destroy_message(Message *p_message) {
	if (p_message->kind() != MESSAGE_NOTIFICATION) {
		Variant *arguments = p_message->arguments();
		for (int i = 0; i < p_message->args; i++) {
			arguments[i].~Variant();
		}
	}
	p_message->~Message();
}

void CallQueue::flush() {
	_lock();
	if (pages.is_empty() || flushing) {
		// A flush started from inside a running message does nothing.
		_unlock();
		return;
	}
	flushing = true;

	uint32_t page = 0;
	uint32_t offset = 0;
	while (page < pages_used) {
		if (offset == page_bytes[page]) {
			break;
		}
		Message *message = reinterpret_cast<Message *>(&pages[page]->data[offset]);
		const uint32_t room = message->room();
		Object *target = message->callable.get_object();

		// Run unlocked: the message may push onto this queue, and other
		// threads may push meanwhile (behind the current position).
		_unlock();
		switch (message->kind()) {
			case MESSAGE_CALL:
				if (target || (message->type & FLAG_OBJECTLESS_OK)) {
					_call_function(message->callable, message->arguments(), message->args, (message->type & FLAG_SHOW_ERROR) != 0);
				}
				break;
			case MESSAGE_NOTIFICATION:
				if (target) {
					target->notification(message->args);
				}
				break;
			case MESSAGE_SET:
				if (target) {
					target->set(message->callable.get_method(), message->arguments()[0]);
				}
				break;
		}
		_destroy_message(message);
		_lock();

		offset += room;
		// Read the count again: messages may have been added meanwhile.
		if (offset == page_bytes[page]) {
			page++;
			offset = 0;
		}
	}

	page_bytes[0] = 0;
	pages_used = 1;
	flushing = false;
	_unlock();
}

bool CallQueue::has_messages() const {
	if (pages_used == 0) {
		return false;
	}
	if (pages_used > 1) {
		return true;
	}
	return page_bytes[0] != 0;
}

void CallQueue::report_statistics() {
	_lock();
	HashMap<StringName, int> set_count;
	HashMap<int, int> notify_count;
	HashMap<Callable, int> call_count;
	int null_count = 0;

	for (uint32_t page = 0; page < pages_used; page++) {
		uint32_t offset = 0;
		while (offset < page_bytes[page]) {
			Message *message = reinterpret_cast<Message *>(&pages[page]->data[offset]);
			offset += message->room();
			Object *target = message->callable.get_object();
			bool counted = false;
			switch (message->kind()) {
				case MESSAGE_CALL:
					if (target || (message->type & FLAG_OBJECTLESS_OK)) {
						call_count[message->callable]++;
						counted = true;
					}
					break;
				case MESSAGE_NOTIFICATION:
					if (target) {
						notify_count[message->args]++;
						counted = true;
					}
					break;
				case MESSAGE_SET:
					if (target) {
						set_count[message->callable.get_method()]++;
						counted = true;
					}
					break;
			}
			if (!counted) {
				message_queue_output::write("Object was deleted while awaiting a callback.\n", false);
				null_count++;
			}
		}
	}

	message_queue_output::write(vformat("TOTAL PAGES: %d (%d bytes).\n", pages_used, uint64_t(pages_used) * PAGE_SIZE_BYTES), false);
	message_queue_output::write(vformat("NULL count: %d.\n", null_count), false);
	for (const KeyValue<StringName, int> &kv : set_count) {
		message_queue_output::write(vformat("SET %s: %d.\n", String(kv.key), kv.value), false);
	}
	for (const KeyValue<Callable, int> &kv : call_count) {
		message_queue_output::write(vformat("CALL %s: %d.\n", String(kv.key), kv.value), false);
	}
	for (const KeyValue<int, int> &kv : notify_count) {
		message_queue_output::write(vformat("NOTIFY %d: %d.\n", kv.key, kv.value), false);
	}
	_unlock();
}

// ---------------------------------------------------------------------------
// MessageQueue

MessageQueue *MessageQueue::main_singleton = nullptr;
thread_local CallQueue *MessageQueue::thread_singleton = nullptr;

void MessageQueue::set_thread_singleton(CallQueue *p_thread_singleton) {
	thread_singleton = p_thread_singleton;
}

MessageQueue::MessageQueue(uint32_t p_max_pages, const String &p_error_text) :
		CallQueue(nullptr, p_max_pages, p_error_text) {
	ERR_FAIL_COND_MSG(main_singleton != nullptr, "A MessageQueue singleton already exists.");
	main_singleton = this;
}

MessageQueue::~MessageQueue() {
	if (main_singleton == this) {
		main_singleton = nullptr;
	}
}
