#include "core/object/object_db.h"

#include "core/object/class_db.h"
#include "core/object/method_bind.h"
#include "core/object/object.h"
#include "core/object/ref_counted.h"
#include "core/os/os.h"
#include "core/string/print_string.h"

namespace object_db_table {

constexpr uint64_t NEXT_FREE_SHIFT = 39;
constexpr uint64_t NEXT_FREE_MASK = (uint64_t(1) << 24) - 1;
constexpr uint64_t REF_BIT = uint64_t(1) << 63;

using Slot = ObjectDB::Slot;

uint32_t slot_count = 0;
uint64_t validator_counter = 0;

inline uint32_t next_free(const Slot &p_slot) {
	return uint32_t((p_slot.word >> NEXT_FREE_SHIFT) & NEXT_FREE_MASK);
}
inline uint64_t validator(const Slot &p_slot) {
	return p_slot.word & ObjectID::VALIDATOR_MASK;
}
inline void set_next_free(Slot &p_slot, uint32_t p_index) {
	p_slot.word = (p_slot.word & ~(NEXT_FREE_MASK << NEXT_FREE_SHIFT)) | (uint64_t(p_index) << NEXT_FREE_SHIFT);
}

} // namespace object_db_table

using namespace object_db_table;

ObjectDB::Slot *ObjectDB::object_slots = nullptr;
std::atomic<uint32_t> ObjectDB::slot_max{ 0 };
SpinLock ObjectDB::spin_lock;

ObjectID ObjectDB::add_instance(Object *p_object) {
	spin_lock.lock();
	const uint32_t max = slot_max.load(std::memory_order_relaxed);
	if (unlikely(slot_count == max)) {
		if (unlikely(slot_count == MAX_SLOTS)) {
			spin_lock.unlock();
			// The slot index has 24 bits: the table cannot grow further.
			CRASH_COND(slot_count == (1 << 24));
		}
		const uint32_t new_max = max == 0 ? 1 : max * 2;
		Slot *slots = (Slot *)Memory::realloc_static(object_slots, sizeof(Slot) * new_max);
		if (unlikely(slots == nullptr)) {
			spin_lock.unlock();
			CRASH_NOW_MSG("Out of memory growing the object database.");
		}
		for (uint32_t i = max; i < new_max; i++) {
			slots[i].word = uint64_t(i) << NEXT_FREE_SHIFT;
			slots[i].object = nullptr;
		}
		object_slots = slots;
		slot_max.store(new_max, std::memory_order_release);
	}

	const uint32_t slot = next_free(object_slots[slot_count]);
	if (unlikely(object_slots[slot].object != nullptr)) {
		spin_lock.unlock();
		ERR_FAIL_COND_V(object_slots[slot].object != nullptr, ObjectID());
	}
	object_slots[slot].object = p_object;
	validator_counter = (validator_counter & ObjectID::VALIDATOR_MASK) == ObjectID::VALIDATOR_MASK ? 1 : ((validator_counter + 1) & ObjectID::VALIDATOR_MASK);
	const bool ref_counted = p_object->is_ref_counted();
	Slot &s = object_slots[slot];
	s.word = (s.word & (NEXT_FREE_MASK << NEXT_FREE_SHIFT)) | validator_counter | (ref_counted ? REF_BIT : 0);
	slot_count++;

	uint64_t id = (validator_counter << ObjectID::SLOT_BITS) | slot;
	if (ref_counted) {
		id |= ObjectID::REF_COUNTED_BIT;
	}
	spin_lock.unlock();
	return ObjectID(id);
}

void ObjectDB::remove_instance(ObjectID p_id) {
	const uint32_t slot = p_id.get_slot();
	spin_lock.lock();
	slot_count--;
	set_next_free(object_slots[slot_count], slot);
	Slot &s = object_slots[slot];
	s.word &= (NEXT_FREE_MASK << NEXT_FREE_SHIFT); // Validator and ref bit cleared.
	s.object = nullptr;
	spin_lock.unlock();
}

namespace object_db_table {

// The range check of ObjectDB::get_instance, out of line because it fails
// only for a corrupt id; named after the lookup it reports for.
Object *get_instance(uint32_t slot, uint32_t slot_max) {
	ERR_FAIL_COND_V(slot >= slot_max, nullptr);
	return nullptr;
}

} // namespace object_db_table

Object *ObjectDB::_get_instance_out_of_range(uint32_t p_slot, uint32_t p_slot_max) {
	return object_db_table::get_instance(p_slot, p_slot_max);
}

int ObjectDB::get_object_count() {
	spin_lock.lock();
	const int count = int(slot_count);
	spin_lock.unlock();
	return count;
}

void ObjectDB::cleanup() {
	spin_lock.lock();
	if (slot_count > 0) {
		WARN_PRINT(vformat("%d ObjectDB %s leaked at exit (run with `--verbose` for details).", int64_t(slot_count), slot_count == 1 ? "instance was" : "instances were"));
		if (OS::get_singleton() && OS::get_singleton()->is_stdout_verbose()) {
			const uint32_t max = slot_max.load(std::memory_order_relaxed);
			for (uint32_t i = 0; i < max; i++) {
				if (validator(object_slots[i]) == 0) {
					continue;
				}
				Object *object = object_slots[i].object;
				String extra;
				if (object->get_object_flags() & Object::FLAG_NODE) {
					MethodBind *get_path = ClassDB::get_method(StringName("Node"), StringName("get_path"));
					if (get_path) {
						Callable::CallError error;
						extra = " - Node path: " + String(get_path->call(object, nullptr, 0, error));
					}
				}
				if (object->is_class("Resource")) {
					MethodBind *get_path = ClassDB::get_method(StringName("Resource"), StringName("get_path"));
					if (get_path) {
						Callable::CallError error;
						extra += " - Resource path: " + String(get_path->call(object, nullptr, 0, error));
					}
				}
				if (object->is_ref_counted()) {
					extra += " - Reference count: " + String::num_int64(static_cast<RefCounted *>(object)->get_reference_count());
				}
				print_line("Leaked instance: " + String(object->get_class_name()) + ":" + String::num_uint64(uint64_t(object->get_instance_id())) + extra);
			}
			print_line("Hint: Leaked instances typically happen when nodes are removed from the scene tree (with `remove_child()`) but not freed (with `free()` or `queue_free()`).");
		}
	}
	if (object_slots) {
		Memory::free_static(object_slots);
	}
	object_slots = nullptr;
	slot_count = 0;
	slot_max.store(0, std::memory_order_release);
	spin_lock.unlock();
}
