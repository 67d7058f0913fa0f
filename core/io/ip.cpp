#include "core/io/ip.h"

#include "core/os/memory.h"
#include "core/os/mutex.h"
#include "core/os/semaphore.h"
#include "core/os/thread.h"
#include "core/reporting/error_macros.h"
#include "core/string/ustring.h"
#include "core/variant/variant.h"

#include <atomic>

// The resolver's shared state: the request slots and the cache, guarded by
// the mutex, and the thread that works through the waiting slots.
struct IPResolverState {
	struct Request {
		IP::ResolverStatus status = IP::RESOLVER_STATUS_NONE;
		List<IPAddress> response;
		String hostname;
		IP::Type type = IP::TYPE_NONE;
	};

	const IP *owner = nullptr;
	Request requests[IP::RESOLVER_MAX_QUERIES];
	// Recursive: a pass that runs inside a queuing call locks again.
	mutable Mutex mutex;
	Semaphore semaphore;
	Thread thread;
	std::atomic<bool> thread_abort{ false };
	HashMap<String, List<IPAddress>> cache;

	static String build_cache_key(const String &p_hostname, IP::Type p_type) {
		return String::num_int64(p_type) + p_hostname;
	}

	// One pass over the waiting requests. The system is asked without the
	// lock held; the answer is kept only when the slot still waits for the
	// same host and type.
	void resolve_pending_requests() {
		for (int i = 0; i < IP::RESOLVER_MAX_QUERIES; i++) {
			String hostname;
			IP::Type type = IP::TYPE_NONE;
			{
				MutexLock lock(mutex);
				if (requests[i].status != IP::RESOLVER_STATUS_WAITING) {
					continue;
				}
				hostname = requests[i].hostname;
				type = requests[i].type;
			}
			List<IPAddress> response;
			owner->_resolve_hostname(response, hostname, type);

			MutexLock lock(mutex);
			Request &request = requests[i];
			if (request.status != IP::RESOLVER_STATUS_WAITING || request.hostname != hostname || request.type != type) {
				continue;
			}
			if (response.size() > 0) {
				cache[build_cache_key(hostname, type)] = response;
			}
			request.response = response;
			request.status = response.size() > 0 ? IP::RESOLVER_STATUS_DONE : IP::RESOLVER_STATUS_ERROR;
		}
	}

	static void resolver_thread_loop(void *p_userdata) {
		IPResolverState *state = static_cast<IPResolverState *>(p_userdata);
		while (!state->thread_abort.load()) {
			state->semaphore.wait();
			state->resolve_pending_requests();
		}
	}
};

IP::IP() {
	singleton = this;
	resolver = memnew(IPResolverState);
	resolver->owner = this;
	Thread::Settings settings;
	settings.priority = Thread::PRIORITY_NORMAL;
	resolver->thread.start(&IPResolverState::resolver_thread_loop, resolver, settings);
}

void IP::_stop_resolver() {
	if (!resolver->thread.is_started()) {
		return;
	}
	resolver->thread_abort.store(true);
	resolver->semaphore.post();
	resolver->thread.wait_to_finish();
}

void IP::_notification(int p_what) {
	if (p_what == NOTIFICATION_PREDELETE_CLEANUP) {
		_stop_resolver();
	}
}

IP::~IP() {
	_stop_resolver();
	memdelete(resolver);
	resolver = nullptr;
	if (singleton == this) {
		singleton = nullptr;
	}
}

IP *IP::create() {
	ERR_FAIL_COND_V_MSG(singleton, nullptr, "IP singleton already exists.");
	ERR_FAIL_NULL_V(_create, nullptr);
	return _create();
}

void IP::get_local_addresses(List<IPAddress> *r_addresses) const {
	HashMap<String, InterfaceInfo> interfaces;
	get_local_interfaces(&interfaces);
	for (const KeyValue<String, InterfaceInfo> &E : interfaces) {
		for (const IPAddress &address : E.value.ip_addresses) {
			r_addresses->insert_before(r_addresses->front(), address);
		}
	}
}

IP::ResolverID IP::resolve_hostname_queue_item(const String &p_hostname, Type p_type) {
	MutexLock lock(resolver->mutex);
	ResolverID id = RESOLVER_INVALID_ID;
	for (int i = 0; i < RESOLVER_MAX_QUERIES; i++) {
		if (resolver->requests[i].status == RESOLVER_STATUS_NONE) {
			id = i;
			break;
		}
	}
	if (id == RESOLVER_INVALID_ID) {
		WARN_PRINT("Out of resolver queries");
		return id;
	}

	IPResolverState::Request &request = resolver->requests[id];
	request.hostname = p_hostname;
	request.type = p_type;
	const List<IPAddress> *cached = resolver->cache.getptr(IPResolverState::build_cache_key(p_hostname, p_type));
	if (cached) {
		request.response = *cached;
		request.status = RESOLVER_STATUS_DONE;
		return id;
	}
	request.response.clear();
	request.status = RESOLVER_STATUS_WAITING;
	if (resolver->thread.is_started()) {
		resolver->semaphore.post();
	} else {
		resolver->resolve_pending_requests();
	}
	return id;
}

IP::ResolverStatus IP::get_resolve_item_status(ResolverID p_id) const {
	ERR_FAIL_INDEX_V_MSG(p_id, IP::RESOLVER_MAX_QUERIES, RESOLVER_STATUS_NONE, vformat("Too many concurrent DNS resolver queries (%d, but should be %d at most). Try performing less network requests at once.", p_id, int(IP::RESOLVER_MAX_QUERIES)));
	MutexLock lock(resolver->mutex);
	const ResolverStatus status = resolver->requests[p_id].status;
	if (status == RESOLVER_STATUS_NONE) {
		ERR_PRINT("Condition status == IP::RESOLVER_STATUS_NONE");
	}
	return status;
}
