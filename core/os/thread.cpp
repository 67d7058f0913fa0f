#include "core/os/thread.h"

#include "core/object/script_language.h"
#include "core/os/memory.h"
#include "core/reporting/error_macros.h"
#include "core/string/ustring.h"

#include <atomic>
#include <cstring>

namespace thread_ids {
std::atomic<uint64_t> last_id{ 0 };
thread_local uint64_t caller_id = 0;

uint64_t next_id() {
	return last_id.fetch_add(1, std::memory_order_relaxed) + 1;
}

// Taken during static initialisation, which runs on the main thread before
// any other thread exists: the main thread's id is 1.
[[maybe_unused]] const uint64_t main_thread_id = Thread::get_caller_id();

// What the new thread needs; owned by the new thread once it runs.
struct StartData {
	Thread::ID id;
	Thread::Callback callback;
	void *userdata;
	StartData(Thread::ID p_id, Thread::Callback p_callback, void *p_userdata) :
			id(p_id), callback(p_callback), userdata(p_userdata) {}
};

void *thread_entry(void *p_data) {
	StartData data = *static_cast<StartData *>(p_data);
	memdelete(static_cast<StartData *>(p_data));
	caller_id = data.id;
	ScriptServer::thread_enter();
	data.callback(data.userdata);
	ScriptServer::thread_exit();
	return nullptr;
}
} // namespace thread_ids

Thread::ID Thread::get_caller_id() {
	if (thread_ids::caller_id == 0) {
		thread_ids::caller_id = thread_ids::next_id();
	}
	return thread_ids::caller_id;
}

Thread::ID Thread::start(Callback p_callback, void *p_userdata, const Settings &p_settings) {
	(void)p_settings;
	ERR_FAIL_COND_V_MSG(id != UNASSIGNED_ID, UNASSIGNED_ID, "A Thread object has been re-started without wait_to_finish() having been called on it.");
	ERR_FAIL_NULL_V(p_callback, UNASSIGNED_ID);
	const ID new_id = thread_ids::next_id();
	thread_ids::StartData *data = memnew(thread_ids::StartData(new_id, p_callback, p_userdata));
	const int err = pthread_create(&pthread, nullptr, &thread_ids::thread_entry, data);
	if (err != 0) {
		memdelete(data);
		ERR_FAIL_V_MSG(UNASSIGNED_ID, "The OS could not create a thread.");
	}
	id = new_id;
	return id;
}

void Thread::wait_to_finish() {
	ERR_FAIL_COND_MSG(id == UNASSIGNED_ID, "Attempt of waiting to finish on a thread that was never started.");
	ERR_FAIL_COND_MSG(id == get_caller_id(), "Threads can't wait to finish on themselves, another thread must wait.");
	pthread_join(pthread, nullptr);
	id = UNASSIGNED_ID;
}

Error Thread::set_name(const String &p_name) {
	// Linux keeps 16 bytes including the terminator.
	char name[16];
	const CharString utf8 = p_name.utf8();
	strncpy(name, utf8.get_data(), sizeof(name) - 1);
	name[sizeof(name) - 1] = '\0';
	return pthread_setname_np(pthread_self(), name) == 0 ? OK : ERR_INVALID_PARAMETER;
}

Thread::~Thread() {
	if (id != UNASSIGNED_ID) {
		pthread_detach(pthread);
	}
}
