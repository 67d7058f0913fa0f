// The interpreter: KXScriptFunction::execute binds the arguments, builds the
// frame, dispatches the instructions and leaves through one exit.
//
// Dispatch is threaded (each handler jumps to the next through a table of
// label addresses) where the compiler supports computed goto; defining
// KXSCRIPT_VM_SWITCH_DISPATCH selects a plain switch in a loop instead.
//
// Every failed run-time check reports one script error naming the function,
// the script and the line, records it as the thread's last error and ends
// the function, which then returns the default value of its return type.

#include "modules/kxscript/kxscript_function.h"

#include "modules/kxscript/kxscript.h"

#include "core/object/class_db.h"
#include "core/object/method_bind.h"
#include "core/object/object.h"
#include "core/os/memory.h"
#include "core/os/mutex.h"
#include "core/variant/array_data.h"
#include "core/variant/container_type_validate.h"
#include "core/variant/variant_internal.h"
#include "core/variant/variant_object_release.h"
#include "modules/kxscript/kxscript_lambda_callable.h"
#include "modules/kxscript/kxscript_opcodes.h"
#include "modules/kxscript/kxscript_utility_functions.h"
#include "modules/kxscript/kxscript_vm_runtime.h"
#include "modules/kxscript/kxscript_vm_operators.h"
#include "modules/kxscript/kxscript_vm_support.h"

#include <alloca.h>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <utility>
#include <pthread.h>

#if defined(__GNUC__) && !defined(KXSCRIPT_VM_SWITCH_DISPATCH)
#define KXSCRIPT_VM_THREADED
#endif

bool kxscript_is_integer_division(Variant::Operator p_operator, Variant::Type p_left, Variant::Type p_right);

// The dispatch loop's four busiest values live in registers reserved for
// them in this file (which is compiled on its own, outside the unity
// batches): the code position, the frame, the handler table and the scaled
// operand offsets. Every handler reads them; left to itself, GCC keeps them
// in the native frame in a function this large, and each instruction then
// waits for the store and reload of the position. The registers are
// callee-saved, so code in other files keeps them across calls; an
// activation saves the caller's values before it starts its loop and puts
// them back when it returns, so callers in other files find them as they
// left them.
#if defined(KXSCRIPT_VM_THREADED) && defined(__x86_64__) && !defined(__clang__)
#define KXSCRIPT_VM_STATE_REGISTERS
register int64_t vm_ip_register asm("r15");
register const int32_t *vm_offsets_register asm("r14");
register const void **vm_handlers_register asm("r13");
register Variant *vm_stack_register asm("r12");
#endif

struct KXScriptDeadMembers;

namespace {

// Native stack kept free below every activation, for the native calls a
// script makes and for the error printer.
constexpr uintptr_t NATIVE_STACK_RESERVE = 256 * 1024;

// The interpreter's state on one thread. Every field is plain data, so the
// dispatch loop reaches it without a call.
// Stands for a native stack limit not yet looked up: every address is
// below it (with room for any frame's bytes on top), so the first probe
// takes the slow path, which looks the limit up.
constexpr uintptr_t NATIVE_STACK_LIMIT_UNKNOWN = UINTPTR_MAX / 2;

// One activation that runs with an instance it did not borrow from an outer
// activation; a link of the thread's chain of such activations.
// Left uninitialised until the activation lends its self slot.
struct LentInstance {
	KXScriptInstance *instance;
	LentInstance *outer;
	// Set when the instance was destroyed while the activation ran.
	KXScriptDeadMembers *dead;
};

struct VMThreadState {
	int32_t depth = 0;
	int32_t call_stack_size = 0;
	KXScriptCallLevel *call_stack = nullptr;
	// The lowest address an activation's frame may reach down to: the
	// stack's lowest usable address plus the reserve kept free below every
	// activation.
	uintptr_t native_stack_limit = NATIVE_STACK_LIMIT_UNKNOWN;
	// The innermost activation running on this thread: its script, its class
	// slot and the script that slot holds. A nested activation of the same
	// script needs neither its own count of running activations (the outer
	// one keeps the script counted as running) nor its own reference to the
	// class (the outer slot holds one until the nested activation has
	// returned).
	KXScript *running_script = nullptr;
	const Variant *running_class_slot = nullptr;
	KXScript *running_class_script = nullptr;
	// The self slot of the innermost activation that runs with an instance,
	// and that instance: a nested activation with the same instance borrows
	// the slot's reference (the outer slot holds it until the nested
	// activation has returned).
	const Variant *running_self_slot = nullptr;
	KXScriptInstance *running_instance = nullptr;
	// The activations that run with an instance of their own (not borrowed),
	// innermost first: an instance destroyed while one of them runs leaves
	// its member values to them (see kxscript_vm_detach_instance_members).
	LentInstance *lent_top = nullptr;
	// The frames of calls run inside their caller's activation (see
	// InlineFrame): a block made on first use, filled upwards, and the first
	// free byte. Every activation leaves it as it found it.
	uint8_t *inline_base = nullptr;
	uint8_t *inline_top = nullptr;
	uint8_t *inline_end = nullptr;
};

thread_local VMThreadState vm_thread;

} // namespace

// Member values of an instance destroyed while some of its activations
// still run (its object freed from inside one of its own functions): they
// stay addressable, as Nil, until the last of those activations ends.
struct KXScriptDeadMembers {
	Vector<Variant> members;
	uint32_t activations = 0;
};

namespace {

// Whether the instance a function runs on is gone: its object freed, or its
// script removed or replaced.
bool instance_gone(const Variant &p_self, KXScriptInstance *p_instance) {
	Object *owner = p_self.get_validated_object();
	const KXScriptRuntime &runtime = KXScriptRuntime::get();
	return owner == nullptr || (runtime.object_instance && runtime.object_instance(owner) != p_instance);
}

String gone_instance_text(const Variant &p_self) {
	return p_self.get_validated_object() == nullptr ? "a previously freed instance" : "an object whose script was removed";
}

} // namespace

void kxscript_vm_detach_instance_members(KXScriptInstance *p_instance, Vector<Variant> &r_members) {
	VMThreadState &thread = vm_thread;
	if (thread.running_instance == p_instance) {
		// Nested activations must not borrow the freed object's self slot.
		thread.running_instance = nullptr;
		thread.running_self_slot = nullptr;
	}
	KXScriptDeadMembers *dead = nullptr;
	for (LentInstance *link = thread.lent_top; link != nullptr; link = link->outer) {
		if (link->instance != p_instance) {
			continue;
		}
		if (dead == nullptr) {
			dead = memnew(KXScriptDeadMembers);
			Variant *values = r_members.ptrw();
			for (int i = 0; i < r_members.size(); i++) {
				values[i] = Variant();
			}
			dead->members = std::move(r_members);
		}
		link->instance = nullptr;
		link->dead = dead;
		dead->activations++;
	}
}

namespace {

// Bytes of a thread's inline call frames; a call that does not fit is an
// ordinary call.
constexpr size_t INLINE_STACK_BYTES = 256 * 1024;

// Frees the thread's inline call block when the thread ends (kept apart from
// VMThreadState, which stays plain data).
struct InlineStackOwner {
	bool armed = false;
	~InlineStackOwner() {
		if (vm_thread.inline_base != nullptr) {
			Memory::free_static(vm_thread.inline_base);
			vm_thread.inline_base = vm_thread.inline_top = vm_thread.inline_end = nullptr;
		}
	}
};
thread_local InlineStackOwner inline_stack_owner;

// Makes the thread's inline call block; false when it could not be made.
bool reserve_inline_stack(VMThreadState &r_thread) {
	inline_stack_owner.armed = true; // Registers the owner's clean-up for this thread.
	uint8_t *block = static_cast<uint8_t *>(Memory::alloc_static(INLINE_STACK_BYTES));
	if (block == nullptr) {
		return false;
	}
	r_thread.inline_base = r_thread.inline_top = block;
	r_thread.inline_end = block + INLINE_STACK_BYTES;
	return true;
}

// Whether a call that needs p_bytes of the thread's inline call block, which
// has less than that left, finds them: the block is made on the thread's
// first call that needs it.
__attribute__((noinline)) bool make_inline_room(size_t p_bytes) {
	VMThreadState &thread = vm_thread;
	return thread.inline_base == nullptr && reserve_inline_stack(thread) && size_t(thread.inline_end - thread.inline_top) >= p_bytes;
}

// What a call run inside its caller's activation keeps of the caller, just
// below the callee's frame on the thread's inline call block.
struct InlineFrame {
	KXScriptFunction *caller_function;
	// (Its operand pointers follow its slots.)
	Variant *caller_stack;
	// Where the caller's call instruction puts the result (null when it
	// drops it).
	Variant *result;
	// The caller's position after the call instruction.
	int32_t caller_ip;
	// Nothing else of the caller needs saving: its line and the position
	// shown are those of tracked call stacks (calls run inside an activation
	// only while they are not tracked), and the default argument index is
	// read by the function's first instruction alone.
};
static_assert(sizeof(InlineFrame) % alignof(Variant) == 0, "frames after the record stay aligned");
static_assert(sizeof(InlineFrame) == KXScriptFunction::INLINE_CALLER_RECORD_BYTES, "run data counts the record");

// The message of the run-time error that is ending the innermost activation
// (kept out of the frame, so a call builds and drops no text when nothing
// fails).
thread_local String vm_error_text;

// Whether an activation whose frame needs p_frame_bytes of native stack
// below p_position would reach into the reserve; looks this thread's stack
// limit up on its first use.
bool native_stack_exhausted(uintptr_t p_position, size_t p_frame_bytes) {
	uintptr_t &limit = vm_thread.native_stack_limit;
	if (limit == NATIVE_STACK_LIMIT_UNKNOWN) {
		pthread_attr_t attr;
		void *address = nullptr;
		size_t size = 0;
		if (pthread_getattr_np(pthread_self(), &attr) == 0) {
			pthread_attr_getstack(&attr, &address, &size);
			pthread_attr_destroy(&attr);
		}
		limit = (address ? uintptr_t(address) : 1) + NATIVE_STACK_RESERVE;
	}
	return p_position < limit + p_frame_bytes;
}

// The process-wide lock of the generic operator's cache; created on first
// use and kept until the process ends.
Mutex &operator_cache_lock() {
	static Mutex *lock = new Mutex;
	return *lock;
}

const Variant nil_value;

// Whether a value is plain bits: nothing to release, copied as it is. Nil,
// bools, ints and floats, which most slots hold, are told by their tag alone,
// without reading the release table.
static_assert(Variant::NIL == 0 && Variant::BOOL == 1 && Variant::INT == 2 && Variant::FLOAT == 3, "scalar type tags");
_FORCE_INLINE_ bool is_plain(const Variant &p_value) {
	const Variant::Type type = p_value.get_type();
	return likely(uint32_t(type) <= uint32_t(Variant::FLOAT)) || !VariantInternal::needs_release(type);
}

// A value record is a 4-byte tag and a 16-byte payload at offset 8.
static_assert(sizeof(Variant) == 24, "value record layout");

// Copies a value record word by word, in the widths its fields are written
// in: one wide load of a payload an operator has just stored in 8 bytes
// would wait for that store to reach the cache.
_FORCE_INLINE_ void copy_record(Variant *p_dst, const Variant *p_src) {
	const unsigned char *src = reinterpret_cast<const unsigned char *>(p_src);
	unsigned char *dst = reinterpret_cast<unsigned char *>(p_dst);
	int32_t tag;
	uint64_t low;
	uint64_t high;
	memcpy(&tag, src, sizeof(tag));
	memcpy(&low, src + 8, sizeof(low));
	memcpy(&high, src + 16, sizeof(high));
#if defined(__GNUC__)
	// Keeps the compiler from merging the two payload loads into one.
	__asm__("" : "+r"(low), "+r"(high));
#endif
	memcpy(dst, &tag, sizeof(tag));
	memcpy(dst + 8, &low, sizeof(low));
	memcpy(dst + 16, &high, sizeof(high));
}

// Starts the p_count slots after the arguments of a call run inside its
// caller (from p_slots on) as the callee's image (from p_image on). A small
// frame takes the tag and the first payload word of each slot in one 16-byte
// move: that is all of the value an image slot holds (Nil, or a number at its
// zero), and what a slot held before is never read past the value it holds.
// A call of memcpy would cost more than the copy, and the dispatch loop would
// keep its values in memory across it.
_FORCE_INLINE_ void copy_inline_image(Variant *p_slots, const Variant *p_image, int32_t p_count) {
	unsigned char *const to = reinterpret_cast<unsigned char *>(p_slots);
	const unsigned char *const from = reinterpret_cast<const unsigned char *>(p_image);
#define COPY_IMAGE_SLOT(m_k)                                                                        \
	case m_k:                                                                                       \
		memcpy(to + sizeof(Variant) * ((m_k) - 1), from + sizeof(Variant) * ((m_k) - 1), 16); \
		[[fallthrough]];
	switch (p_count) {
		COPY_IMAGE_SLOT(16)
		COPY_IMAGE_SLOT(15)
		COPY_IMAGE_SLOT(14)
		COPY_IMAGE_SLOT(13)
		COPY_IMAGE_SLOT(12)
		COPY_IMAGE_SLOT(11)
		COPY_IMAGE_SLOT(10)
		COPY_IMAGE_SLOT(9)
		COPY_IMAGE_SLOT(8)
		COPY_IMAGE_SLOT(7)
		COPY_IMAGE_SLOT(6)
		COPY_IMAGE_SLOT(5)
		COPY_IMAGE_SLOT(4)
		COPY_IMAGE_SLOT(3)
		COPY_IMAGE_SLOT(2)
		COPY_IMAGE_SLOT(1)
		case 0:
			break;
		default:
			memcpy(to, from, sizeof(Variant) * size_t(p_count));
			break;
	}
#undef COPY_IMAGE_SLOT
}

// Marks a record whose value has moved elsewhere as Nil.
_FORCE_INLINE_ void clear_tag(Variant *p_value) {
	const int32_t nil = Variant::NIL;
	memcpy(reinterpret_cast<unsigned char *>(p_value), &nil, sizeof(nil));
}

// Copies a value into a slot. Plain bits over plain bits is a copy of the
// record, without the general assignment.
_FORCE_INLINE_ void assign_value(Variant *p_dst, const Variant *p_src) {
	if (likely(is_plain(*p_dst) && is_plain(*p_src))) {
		copy_record(p_dst, p_src);
		return;
	}
	*p_dst = *p_src;
}

// Copies a value holding a reference-counted object over a slot holding
// plain bits or an object, taking the new reference and dropping the old one
// directly instead of through the general assignment's layers. The old
// object is released only after the slot names the new one, so nothing it
// runs on its way out sees the slot half written. False, with nothing done,
// for any other value (the general assignment then runs). The source is a
// live value (it holds a reference).
_FORCE_INLINE_ bool assign_counted_object(Variant *p_dst, const Variant *p_src) {
	if (p_src->get_type() != Variant::OBJECT) {
		return false;
	}
	const Variant::ObjData &source = VariantInternal::get_object_data(*p_src);
	const bool replaces_object = p_dst->get_type() == Variant::OBJECT;
	if (!ObjectID(source.id).is_ref_counted() || source.obj == nullptr || (!replaces_object && !is_plain(*p_dst))) {
		return false;
	}
	const Variant::ObjData old = replaces_object ? VariantInternal::get_object_data(*p_dst) : Variant::ObjData{ 0, nullptr };
	if (old.id == source.id) {
		return true;
	}
	// The source holds a reference, so the object is alive.
	variant_object::reference_held(static_cast<RefCounted *>(source.obj));
	copy_record(p_dst, p_src);
	variant_object::release(old);
	return true;
}

// Clears a slot; an object it holds is released directly (see
// assign_counted_object), after the slot is Nil.
_FORCE_INLINE_ void clear_slot(Variant *p_slot) {
	if (p_slot->get_type() == Variant::OBJECT) {
		const Variant::ObjData old = VariantInternal::get_object_data(*p_slot);
		clear_tag(p_slot);
		variant_object::release(old);
		return;
	}
	p_slot->clear();
}

// Copies an element read out of a container into a slot: an Array over an
// Array or over plain bits shares the container directly, as the general
// assignment does after its dispatch on the tags; anything else is
// assign_value.
_FORCE_INLINE_ void assign_element(Variant *p_dst, const Variant *p_src) {
	if (p_src->get_type() == Variant::ARRAY) {
		const Array &array = *VariantInternal::get_ptr<Array>(p_src);
		if (p_dst->get_type() == Variant::ARRAY) {
			ArrayAccess::assign(*VariantInternal::get_ptr<Array>(p_dst), array);
			return;
		}
		if (is_plain(*p_dst)) {
			VariantInternal::initialize_container<Array>(p_dst, array);
			return;
		}
	}
	assign_value(p_dst, p_src);
}

// Copies a value into a slot that holds nothing to release (a Nil slot of a
// fresh frame).
_FORCE_INLINE_ void copy_into_plain(Variant *p_dst, const Variant *p_src) {
	if (is_plain(*p_src)) {
		copy_record(p_dst, p_src);
	} else {
		memnew_placement(p_dst, Variant(*p_src));
	}
}

// Moves a value into a slot: the slot's own value is released first unless
// it is plain bits; the source is left Nil.
_FORCE_INLINE_ void move_value(Variant *p_dst, Variant &p_src) {
	if (&p_src == p_dst) {
		return;
	}
	if (!is_plain(*p_dst)) {
		p_dst->~Variant();
	}
	copy_record(p_dst, &p_src);
	clear_tag(&p_src);
}

// A new empty container made inside a value of its own (p_built, Nil
// before), to be filled and then moved to its destination: the container's
// count is never raised and dropped again on the way. The destination may be
// one of the operands, so it is written last.
template <typename T>
_FORCE_INLINE_ T &start_container(Variant &p_built) {
	return *VariantInternal::initialize_container<T>(&p_built);
}

// The saved frame of a suspended call, p_bytes long, and the position it
// resumes at (kept out of the interpreter, whose names for its registers
// would stand for the state's fields of the same names).
Variant *make_saved_frame(KXScriptCallState *p_state, size_t p_bytes) {
	p_state->stack.resize(int(p_bytes));
	return reinterpret_cast<Variant *>(p_state->stack.ptrw());
}

void set_resume_position(KXScriptCallState *p_state, int32_t p_position) {
	p_state->ip = p_position;
}

// The handler table and operand offsets of a function's run data (read
// outside the loop for the same reason).
_FORCE_INLINE_ const void **run_handlers(const KXScriptFunction::RunData *p_run) {
	return p_run->handlers;
}

_FORCE_INLINE_ const int32_t *run_slot_offsets(const KXScriptFunction::RunData *p_run) {
	return p_run->slot_offsets;
}

// Releases the values of the slots at the byte offsets given that need it.
__attribute__((noinline)) void release_slots_from(Variant *p_slots, const int32_t *p_offsets, int32_t p_count) {
	for (int32_t i = 0; i < p_count; i++) {
		Variant *slot = reinterpret_cast<Variant *>(reinterpret_cast<char *>(p_slots) + p_offsets[i]);
		if (!is_plain(*slot)) {
			slot->~Variant();
		}
	}
}

// A frame of p_slot_count slots goes: the values of the slots at the byte
// offsets given (those that may hold one needing release) are released,
// their records left as they are.
_FORCE_INLINE_ void release_slots(Variant *p_slots, const int32_t *p_offsets, int32_t p_count, int32_t p_slot_count) {
#ifdef DEV_ENABLED
	// Every slot left out after the fixed ones (which are never left out,
	// but may be skipped by the caller) holds a value without release: a
	// typed temporary of a plain type.
	for (int32_t slot = KXScriptFunction::FIXED_ADDRESSES_MAX, k = 0; slot < p_slot_count; slot++) {
		const int32_t offset = int32_t(slot * sizeof(Variant));
		while (k < p_count && p_offsets[k] < offset) {
			k++;
		}
		if (k == p_count || p_offsets[k] != offset) {
			CRASH_COND_MSG(!is_plain(p_slots[slot]), "A typed temporary of a plain type holds a value that needs release.");
		}
	}
#else
	(void)p_slot_count;
#endif
	// Most slots hold plain numbers: the loop only looks at the tags until a
	// slot holds something else, and the rest of the work is done apart.
	for (int32_t i = 0; i < p_count; i++) {
		const Variant *slot = reinterpret_cast<const Variant *>(reinterpret_cast<const char *>(p_slots) + p_offsets[i]);
		if (unlikely(uint32_t(slot->get_type()) > uint32_t(Variant::FLOAT))) {
			release_slots_from(p_slots, p_offsets + i, p_count - i);
			return;
		}
	}
}

// The kind of slot an operand address names (KXScriptFunction::ADDR_TYPE_*).
_FORCE_INLINE_ uint32_t address_space(int32_t p_address) {
	return uint32_t(p_address) >> KXScriptFunction::ADDR_BITS;
}

// Whether an address names a local or temporary of the frame (a stack slot
// after the fixed ones), whose value the frame's exit releases anyway.
_FORCE_INLINE_ bool is_frame_local(int32_t p_address) {
	return address_space(p_address) == KXScriptFunction::ADDR_TYPE_STACK && (p_address & KXScriptFunction::ADDR_MASK) >= KXScriptFunction::FIXED_ADDRESSES_MAX;
}

// Puts the returned value (at p_address) in the still Nil result. A local or
// temporary is released at the exit anyway: its value moves out instead of
// being copied.
_FORCE_INLINE_ void take_return_value(Variant *r_result, Variant *p_value, int32_t p_address) {
	if (is_frame_local(p_address)) {
		copy_record(r_result, p_value);
		clear_tag(p_value);
	} else {
		copy_into_plain(r_result, p_value);
	}
}

// Gives the typed temporaries of a fresh frame that do not start as plain
// bits their starting values (the frame image holds the others).
void initialize_temporaries(Variant *p_slots, const Vector<Pair<int32_t, int32_t>> &p_typed) {
	for (const Pair<int32_t, int32_t> &typed : p_typed) {
		switch (Variant::Type(typed.second)) {
			case Variant::BOOL:
			case Variant::INT:
			case Variant::FLOAT:
				break;
			default:
				VariantInternal::initialize(&p_slots[typed.first], Variant::Type(typed.second));
				break;
		}
	}
}

// How a number operator's handler reaches its operands: through the
// general address decoding, or directly when both targets (the result and,
// for an operator followed by a copy, the copy's target) are stack slots
// and the operands are stack slots or constants, not both constants.
enum OperandForm : int32_t {
	OPERAND_FORM_GENERAL,
	OPERAND_FORM_STACK_STACK,
	OPERAND_FORM_STACK_CONSTANT,
	OPERAND_FORM_CONSTANT_STACK,
	OPERAND_FORM_MAX,
};

OperandForm operand_form(int32_t p_left, int32_t p_right, int32_t p_result, int32_t p_assigned) {
	constexpr uint32_t STACK = KXScriptFunction::ADDR_TYPE_STACK;
	constexpr uint32_t CONSTANT = KXScriptFunction::ADDR_TYPE_CONSTANT;
	if (address_space(p_result) != STACK || address_space(p_assigned) != STACK) {
		return OPERAND_FORM_GENERAL;
	}
	if (address_space(p_left) == STACK) {
		return address_space(p_right) == STACK ? OPERAND_FORM_STACK_STACK : (address_space(p_right) == CONSTANT ? OPERAND_FORM_STACK_CONSTANT : OPERAND_FORM_GENERAL);
	}
	return address_space(p_left) == CONSTANT && address_space(p_right) == STACK ? OPERAND_FORM_CONSTANT_STACK : OPERAND_FORM_GENERAL;
}

// The number of leading address operands (the words after the opcode) an
// instruction with a stack-operand handler has.
int32_t stack_form_operand_count(int32_t p_opcode) {
	switch (p_opcode) {
		case OPC_JUMP_IF:
		case OPC_JUMP_IF_NOT:
		case OPC_RETURN:
			return 1;
		case OPC_ASSIGN:
		case OPC_GET_NAMED:
		case OPC_SET_NAMED:
			return 2;
		case OPC_GET_INDEXED_VALIDATED:
		case OPC_SET_INDEXED_VALIDATED:
			return 3;
		case OPC_ITERATE_BEGIN_RANGE:
			return 5;
		default:
			return 0;
	}
}

// Whether the p_count words after the opcode at p_code are all stack
// addresses. p_available: the words left in the code from p_code on.
bool leading_stack_operands(const int32_t *p_code, int32_t p_available, int32_t p_count) {
	if (p_count <= 0 || p_count >= p_available) {
		return false;
	}
	for (int32_t i = 1; i <= p_count; i++) {
		if (address_space(p_code[i]) != KXScriptFunction::ADDR_TYPE_STACK) {
			return false;
		}
	}
	return true;
}

// Whether the call instruction at p_code (p_available words left from it)
// has the class slot as its base: its argument count is in range and the
// operand after the arguments is that slot.
bool is_call_on_class_slot(const int32_t *p_code, int32_t p_available) {
	const int32_t operand_count = p_code[1];
	if (operand_count < 2 || operand_count + 3 >= p_available) {
		return false;
	}
	const int32_t argc = p_code[2 + operand_count];
	return argc >= 0 && argc + 2 == operand_count && p_code[2 + argc] == ((KXScriptFunction::ADDR_TYPE_STACK << KXScriptFunction::ADDR_BITS) | KXScriptFunction::ADDR_STACK_CLASS);
}

// Whether a fast operator's result has the type of its left operand (a
// member it updates keeps its type).
constexpr bool fast_operator_keeps_left_type[KXSCRIPT_FAST_OPERATOR_MAX] = {
#define KXSCRIPT_FAST_OPERATOR_KEEPS_LEFT(m_name, m_operator, m_left, m_left_c, m_right, m_right_c, m_result, ...) Variant::m_left == Variant::m_result,
	KXSCRIPT_FAST_OPERATOR_LIST(KXSCRIPT_FAST_OPERATOR_KEEPS_LEFT)
#undef KXSCRIPT_FAST_OPERATOR_KEEPS_LEFT
};

// The fast operator of a member update starting at p_code (p_available
// words left from it): a read by name of a stack slot's member into a
// temporary, a validated number operator with that temporary on the left
// and a stack or constant right operand, and the write of its result back
// to the same member of the same slot, each temporary apart from the base
// and the right operand. KXSCRIPT_FAST_OPERATOR_MAX for anything else.
KXScriptFastOperator member_update_operator(const int32_t *p_code, int32_t p_available, const Variant::ValidatedOperatorEvaluator *p_evaluators) {
	constexpr int32_t LENGTH = 13;
	if (p_available <= LENGTH || p_code[0] != OPC_GET_NAMED || p_code[4] != OPC_OPERATOR_VALIDATED || p_code[9] != OPC_SET_NAMED) {
		return KXSCRIPT_FAST_OPERATOR_MAX;
	}
	const int32_t base = p_code[1];
	const int32_t old_value = p_code[2];
	const int32_t right = p_code[6];
	const int32_t result = p_code[7];
	if (p_code[5] != old_value || p_code[10] != base || p_code[11] != result || p_code[12] != p_code[3]) {
		return KXSCRIPT_FAST_OPERATOR_MAX;
	}
	if (address_space(base) != KXScriptFunction::ADDR_TYPE_STACK || address_space(old_value) != KXScriptFunction::ADDR_TYPE_STACK || address_space(result) != KXScriptFunction::ADDR_TYPE_STACK || address_space(right) > KXScriptFunction::ADDR_TYPE_CONSTANT) {
		return KXSCRIPT_FAST_OPERATOR_MAX;
	}
	if (old_value == base || result == base || right == old_value) {
		return KXSCRIPT_FAST_OPERATOR_MAX;
	}
	const KXScriptFastOperator fast = kxscript_fast_operator_of(p_evaluators[p_code[8]]);
	return fast != KXSCRIPT_FAST_OPERATOR_MAX && fast_operator_keeps_left_type[fast] ? fast : KXSCRIPT_FAST_OPERATOR_MAX;
}

// The operand at an address that is a stack slot or a constant.
_FORCE_INLINE_ Variant *stack_or_constant(int32_t p_address, Variant *p_stack, const Variant *p_constants) {
	if (p_address >> KXScriptFunction::ADDR_BITS) {
		return const_cast<Variant *>(p_constants) + (p_address & KXScriptFunction::ADDR_MASK);
	}
	return p_stack + p_address;
}

// Whether the arguments of a call on the class slot (checked by
// is_call_on_class_slot) are stack slots or constants and its result goes
// to a stack slot.
bool direct_call_operands(const int32_t *p_code) {
	const int32_t argc = p_code[1] - 2;
	for (int32_t i = 0; i < argc; i++) {
		if (address_space(p_code[2 + i]) > KXScriptFunction::ADDR_TYPE_CONSTANT) {
			return false;
		}
	}
	return address_space(p_code[2 + argc + 1]) == KXScriptFunction::ADDR_TYPE_STACK;
}

// Whether the three leading operands of the instruction at p_code are a
// stack slot, a constant and a stack slot (an element read at a constant
// position).
bool stack_constant_stack_operands(const int32_t *p_code) {
	return address_space(p_code[1]) == KXScriptFunction::ADDR_TYPE_STACK && address_space(p_code[2]) == KXScriptFunction::ADDR_TYPE_CONSTANT && address_space(p_code[3]) == KXScriptFunction::ADDR_TYPE_STACK;
}

// Whether the Array literal at p_code (p_available words left from it) is
// returned by the next instruction, with its elements in distinct stack
// slots other than the fixed ones and the target: the return ends the
// frame, so nothing reads those slots again and the elements may move into
// the Array.
bool returned_array_literal(const int32_t *p_code, int32_t p_available) {
	const int32_t operand_count = p_code[1];
	const int32_t next = 3 + operand_count;
	if (operand_count < 2 || next + 1 >= p_available) {
		return false;
	}
	const int32_t target = p_code[1 + operand_count];
	if (p_code[next] != OPC_RETURN || p_code[next + 1] != target || !is_frame_local(target)) {
		return false;
	}
	for (int32_t i = 0; i < operand_count - 1; i++) {
		const int32_t element = p_code[2 + i];
		if (!is_frame_local(element) || element == target) {
			return false;
		}
		for (int32_t j = 0; j < i; j++) {
			if (p_code[2 + j] == element) {
				return false;
			}
		}
	}
	return true;
}

// A call by name on a value: on its object straight away when the value
// holds a reference to it (p_held), else through the value's own call.
Variant call_by_name(Object *p_held, Variant &p_base, const StringName &p_method, const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
	if (p_held != nullptr) {
		return p_held->call_method(p_method, p_args, p_argcount, r_error);
	}
	Variant result;
	p_base.callp(p_method, p_args, p_argcount, result, r_error);
	return result;
}

// The object of a value that holds a reference to a reference-counted one
// (alive as long as the value holds it, so no lookup by id is needed); null
// for any other value, which then goes the general way.
_FORCE_INLINE_ Object *held_object(const Variant &p_value) {
	if (p_value.get_type() != Variant::OBJECT) {
		return nullptr;
	}
	const Variant::ObjData &data = VariantInternal::get_object_data(p_value);
	return ObjectID(data.id).is_ref_counted() ? data.obj : nullptr;
}

// The truth of a jump's condition: bools and ints without a call, any other
// value by its own zero test.
_FORCE_INLINE_ bool condition_is_false(const Variant &p_value) {
	switch (p_value.get_type()) {
		case Variant::BOOL:
			return !VariantInternal::get_inline<bool>(p_value);
		case Variant::INT:
			return VariantInternal::get_inline<int64_t>(p_value) == 0;
		default:
			return p_value.is_zero();
	}
}


// The static function of p_caller's own script that the call on the class
// slot at p_code runs, when an activation without an instance may run it
// inside itself (ENTER_INLINE_FRAME), with its run data (made with p_decode);
// null when the call goes the general way. What the name resolves to on the
// caller's script holds as long as the caller exists: both belong to that
// script, and it is recompiled only while none of its functions runs.
KXScriptFunction *inline_call_target(KXScriptFunction *p_caller, const int32_t *p_code, const void *p_decode, const KXScriptFunction::RunData *&r_run) {
	KXScriptRuntime &runtime = KXScriptRuntime::get();
	if (p_caller->script == nullptr || !runtime.static_function_to_call || !runtime.script_object) {
		return nullptr;
	}
	const int32_t *const plain = p_code + 2 + p_code[1];
	KXScriptFunction *target = runtime.static_function_to_call(p_caller->script, p_caller->global_names_ptr[plain[1]]);
	if (target == nullptr || target->script != p_caller->script || plain[0] != target->argument_count) {
		return nullptr;
	}
	r_run = target->get_run_data(p_decode);
	return (r_run != nullptr && r_run->inline_calls) ? target : nullptr;
}

// Whether one of the first p_argc parameters takes its argument only after
// the closer look of its type (a class, a typed container): the forms of a
// call for a known count leave such calls to the general form.
bool has_checked_parameter(const KXScriptFunction::RunData *p_run, int32_t p_argc) {
	for (int32_t i = 0; i < p_argc; i++) {
		if (p_run->argument_checks[i] == KXScriptFunction::ARGUMENT_CHECKED) {
			return true;
		}
	}
	return false;
}

// Whether a parameter whose type needs a closer look (a typed container, a
// class) takes the value as it is, without a conversion.
__attribute__((noinline)) bool argument_taken_as_is(const KXScriptFunction *p_function, int32_t p_index, const Variant &p_value) {
	return p_function->argument_types[p_index].accepts_value(p_value, false);
}

// The function a call by name resolves to on a script, through the caller's
// side cache entry of the name; the lookup runs on a miss and its result,
// found or not, is kept for the next call.
_FORCE_INLINE_ KXScriptFunction *resolve_call(KXScriptFunction *p_caller, int32_t p_name_index, KXScriptNameCache::Kind p_kind, KXScript *p_script, const StringName &p_name, KXScriptFunction *(*p_lookup)(KXScript *, const StringName &)) {
	KXScriptNameCache::Entry *entry = p_caller->get_name_cache_entry(p_kind, p_name_index);
	intptr_t cached = 0;
	const void *detail = nullptr;
	if (likely(entry != nullptr && entry->find(p_kind, p_script, cached, detail))) {
		return reinterpret_cast<KXScriptFunction *>(cached);
	}
	const uint64_t generation = KXScriptNameCache::generation();
	KXScriptFunction *found = p_lookup(p_script, p_name);
	if (entry != nullptr) {
		entry->store(p_kind, p_script, reinterpret_cast<intptr_t>(found), nullptr, generation);
	}
	return found;
}

// A member access by name that goes straight to a member slot keeps, in the
// caller's member cache entry of the name, the member index (low 32 bits, -1
// when the access goes the general way) and, for a write, which values the
// slot takes as they are (high 32 bits): none, any, or those of one built-in
// type (the general write converts or refuses any other).
constexpr int32_t MEMBER_WRITE_NONE = -1;
constexpr int32_t MEMBER_WRITE_ANY = Variant::VARIANT_MAX;

int32_t member_write_rule(const KXScriptDataType *p_type) {
	if (p_type == nullptr) {
		return MEMBER_WRITE_NONE;
	}
	if (p_type->kind == KXScriptDataType::VARIANT) {
		return MEMBER_WRITE_ANY;
	}
	if (p_type->kind == KXScriptDataType::BUILTIN && p_type->container_element_types.is_empty()) {
		return int32_t(p_type->builtin_type);
	}
	return MEMBER_WRITE_NONE;
}

// The cache miss: the runtime resolves the name on the script; the result,
// found or not, is kept for the next access.
__attribute__((noinline)) int64_t resolve_member(KXScriptMemberCache::Entry *p_entry, KXScriptMemberCache::Access p_access, KXScript *p_script, const StringName &p_name, const KXScriptRuntime &p_runtime) {
	const uint64_t generation = KXScriptNameCache::generation();
	const KXScriptDataType *type = nullptr;
	const int32_t index = p_runtime.direct_member(p_script, p_name, p_access == KXScriptMemberCache::WRITE, type);
	const int32_t rule = index >= 0 ? member_write_rule(type) : MEMBER_WRITE_NONE;
	const int64_t packed = int64_t((uint64_t(uint32_t(rule)) << 32) | uint64_t(uint32_t(index)));
	if (p_entry != nullptr) {
		p_entry->store(p_script, packed, generation);
	}
	return packed;
}

// The slot of a member variable of the KXScript instance a value holds,
// when a read (or a write of p_value) by name goes straight to it; null when
// the access must go the general way. p_held: the value's object when the
// value holds a reference to it.
_FORCE_INLINE_ Variant *instance_member(KXScriptFunction *p_caller, Object *p_held, const Variant &p_base, int32_t p_name_index, KXScriptMemberCache::Access p_access, const StringName &p_name, const KXScriptRuntime &p_runtime, const Variant *p_value) {
	Object *object = p_held;
	if (object == nullptr) {
		if (p_base.get_type() != Variant::OBJECT) {
			return nullptr;
		}
		object = p_base.get_validated_object();
	}
	// Told by the instance's exact type, without a call.
	KXScriptInstance *instance = kxscript_instance_of_object(object);
	if (instance == nullptr || p_runtime.direct_member == nullptr) {
		return nullptr;
	}
	KXScript *script = instance->get_kxscript();
	if (script == nullptr) {
		return nullptr;
	}
	KXScriptMemberCache::Entry *entry = p_caller->get_member_cache_entry(p_access, p_name_index);
	int64_t packed = 0;
	if (unlikely(entry == nullptr || !entry->find(script, packed))) {
		packed = resolve_member(entry, p_access, script, p_name, p_runtime);
	}
	const int32_t index = int32_t(uint32_t(uint64_t(packed)));
	// An index past the instance's values (an instance older than its
	// script's last reload) goes the general way too.
	if (index < 0 || index >= instance->get_members().size()) {
		return nullptr;
	}
	if (p_access == KXScriptMemberCache::WRITE) {
		const int32_t rule = int32_t(uint64_t(packed) >> 32);
		if (rule != MEMBER_WRITE_ANY && rule != int32_t(p_value->get_type())) {
			return nullptr;
		}
	}
	return instance->get_member_values() + index;
}

// The element of the Array a value holds at an int position (negative ones
// counting from the end); null for any other value or a position out of
// range, which the general read reports.
_FORCE_INLINE_ const Variant *array_element(const Variant &p_base, const Variant &p_position) {
	if (p_base.get_type() != Variant::ARRAY) {
		return nullptr;
	}
	const Vector<Variant> &elements = ArrayAccess::get_elements(*VariantInternal::get_ptr<Array>(&p_base));
	const int64_t size = elements.size();
	int64_t position = VariantInternal::get_inline<int64_t>(p_position);
	if (position < 0) {
		position += size;
	}
	return likely(position >= 0 && position < size) ? elements.ptr() + position : nullptr;
}

// Whether a validated utility function is the square root, which the
// interpreter computes itself for a float argument.
bool is_square_root(Variant::ValidatedUtilityFunction p_function) {
	static const Variant::ValidatedUtilityFunction square_root = Variant::get_validated_utility_function(StringName("sqrt"));
	return p_function != nullptr && p_function == square_root;
}

// Whether a validated built-in method is Array.is_empty, which the
// interpreter answers itself for an Array in a stack slot.
bool is_array_is_empty(Variant::ValidatedBuiltinMethod p_method) {
	static const Variant::ValidatedBuiltinMethod is_empty = Variant::get_validated_builtin_method(Variant::ARRAY, StringName("is_empty"));
	return p_method != nullptr && p_method == is_empty;
}

// The KXScript instance of the reference-counted object a value holds (alive
// as long as the value holds it); null for any other value.
_FORCE_INLINE_ KXScriptInstance *held_instance(const Variant &p_value) {
	if (unlikely(p_value.get_type() != Variant::OBJECT)) {
		return nullptr;
	}
	const Variant::ObjData &data = VariantInternal::get_object_data(p_value);
	return likely(ObjectID(data.id).is_ref_counted()) ? kxscript_instance_of_object(data.obj) : nullptr;
}

// The member slot an access by name on an instance goes straight to, when
// the caller's member cache already knows the member for the instance's
// script and the instance has the slot; false for anything else (the general
// path then resolves the access and fills the cache). p_value: the written
// value, which the member must take as it is; r_rule, when given, receives a
// write's rule.
_FORCE_INLINE_ bool cached_member_slot(KXScriptFunction *p_caller, KXScriptInstance *p_instance, KXScriptMemberCache::Access p_access, int32_t p_name_index, const Variant *p_value, Variant *&r_slot, int32_t *r_rule = nullptr) {
	KXScriptMemberCache::Entry *entry = p_caller->get_member_cache_entry(p_access, p_name_index);
	int64_t packed = 0;
	if (unlikely(entry == nullptr || !entry->find(p_instance->get_kxscript(), packed))) {
		return false;
	}
	const uint32_t index = uint32_t(uint64_t(packed));
	if (p_access == KXScriptMemberCache::WRITE) {
		const int32_t rule = int32_t(uint64_t(packed) >> 32);
		if (rule != MEMBER_WRITE_ANY && rule != int32_t(p_value->get_type())) {
			return false;
		}
		if (r_rule != nullptr) {
			*r_rule = rule;
		}
	}
	// An index past the instance's values (an instance older than its
	// script's last reload, or -1: the general way) fails here.
	const Vector<Variant> &members = p_instance->get_members();
	if (unlikely(index >= uint32_t(members.size()))) {
		return false;
	}
	// A read leaves the values as they are; a write takes them for this
	// instance alone first.
	r_slot = (p_access == KXScriptMemberCache::WRITE ? p_instance->get_member_values() : const_cast<Variant *>(members.ptr())) + index;
	return true;
}

// A member access position keeps, in the handler word of its first operand
// (never dispatched to), where its last straight access went: the member
// layout key of the instance's script (bits 32 to 63), a write's rule plus
// one (bits 24 to 31) and the member index (bits 0 to 23). It is one word, so
// a reader on another thread never takes half of one access and half of
// another; 0 until the first such access (no layout has key 0). While the
// script keeps that layout key, the access goes to that slot without the
// member cache.
constexpr int POSITION_KEY_SHIFT = 32;
constexpr int POSITION_RULE_SHIFT = 24;
constexpr uint64_t POSITION_INDEX_MASK = (uint64_t(1) << POSITION_RULE_SHIFT) - 1;
constexpr int32_t POSITION_RULE_MAX = 254;

// The word of the position (read after the position's handler, which was
// published after the word was cleared).
_FORCE_INLINE_ uint64_t position_word(const void **p_word) {
	std::atomic_thread_fence(std::memory_order_acquire);
	return uint64_t(reinterpret_cast<uintptr_t>(__atomic_load_n(p_word, __ATOMIC_RELAXED)));
}

// Empties a word before its position's handler is published (the word held
// the first-run handler until then).
_FORCE_INLINE_ void clear_position_word(const void **p_word) {
	__atomic_store_n(p_word, static_cast<const void *>(nullptr), __ATOMIC_RELAXED);
}

// The member slot a position word names on p_instance; null when the word
// was recorded for another layout (or none), the instance lacks the slot, or
// a write's value is not one the member takes as it is.
_FORCE_INLINE_ Variant *position_member_slot(uint64_t p_word, KXScriptInstance *p_instance, KXScriptMemberCache::Access p_access, const Variant *p_value) {
	const KXScript *script = p_instance->get_kxscript();
	const uint32_t key = uint32_t(p_word >> POSITION_KEY_SHIFT);
	if (unlikely(script == nullptr || key != script->get_member_layout_key() || key == 0)) {
		return nullptr;
	}
	const uint32_t index = uint32_t(p_word & POSITION_INDEX_MASK);
	if (p_access == KXScriptMemberCache::WRITE) {
		const int32_t rule = int32_t((p_word >> POSITION_RULE_SHIFT) & 0xff) - 1;
		if (rule != MEMBER_WRITE_ANY && rule != int32_t(p_value->get_type())) {
			return nullptr;
		}
	}
	// An index past the instance's values: an instance older than its
	// script's last reload, which the general way handles.
	const Vector<Variant> &members = p_instance->get_members();
	if (unlikely(index >= uint32_t(members.size()))) {
		return nullptr;
	}
	return (p_access == KXScriptMemberCache::WRITE ? p_instance->get_member_values() : const_cast<Variant *>(members.ptr())) + index;
}

// The member slot of an access the position word does not know, from the
// member cache (see cached_member_slot); a hit is recorded in the word, with
// the layout key the script had before the cache was asked (a layout that
// changes meanwhile gets a new key, so the word never names the new layout
// with an index of the old one).
__attribute__((noinline)) Variant *member_slot_from_cache(const void **p_word, KXScriptFunction *p_caller, KXScriptInstance *p_instance, KXScriptMemberCache::Access p_access, int32_t p_name_index, const Variant *p_value) {
	const KXScript *script = p_instance->get_kxscript();
	const uint32_t key = script != nullptr ? script->get_member_layout_key() : 0;
	Variant *slot = nullptr;
	int32_t rule = MEMBER_WRITE_NONE;
	if (!cached_member_slot(p_caller, p_instance, p_access, p_name_index, p_value, slot, &rule)) {
		return nullptr;
	}
	const uint32_t index = uint32_t(slot - p_instance->get_members().ptr());
	if (key != 0 && index <= POSITION_INDEX_MASK && rule >= MEMBER_WRITE_NONE && rule <= POSITION_RULE_MAX) {
		const uint64_t word = (uint64_t(key) << POSITION_KEY_SHIFT) | (uint64_t(uint32_t(rule + 1)) << POSITION_RULE_SHIFT) | uint64_t(index);
		__atomic_store_n(p_word, reinterpret_cast<const void *>(uintptr_t(word)), __ATOMIC_RELAXED);
	}
	return slot;
}

// The member slot an access by name at a position goes straight to: the
// position's word, else the member cache; null when neither knows it.
_FORCE_INLINE_ Variant *straight_member_slot(const void **p_word, KXScriptFunction *p_caller, KXScriptInstance *p_instance, KXScriptMemberCache::Access p_access, int32_t p_name_index, const Variant *p_value) {
	Variant *slot = position_member_slot(position_word(p_word), p_instance, p_access, p_value);
	if (likely(slot != nullptr)) {
		return slot;
	}
	return member_slot_from_cache(p_word, p_caller, p_instance, p_access, p_name_index, p_value);
}

// The types and the computation of each fast operator, for code outside the
// dispatch loop.
template <KXScriptFastOperator OP>
struct FastOperator;
#define KXSCRIPT_FAST_OPERATOR_TRAITS(m_name, m_operator, m_left, m_left_c, m_right, m_right_c, m_result, m_result_c, m_expression) \
	template <>                                                                                                                     \
	struct FastOperator<KXSCRIPT_FAST_##m_name> {                                                                                   \
		static constexpr Variant::Type LEFT = Variant::m_left;                                                                       \
		static constexpr Variant::Type RIGHT = Variant::m_right;                                                                     \
		static constexpr Variant::Type RESULT = Variant::m_result;                                                                   \
		using Left = m_left_c;                                                                                                      \
		using Right = m_right_c;                                                                                                    \
		using Result = m_result_c;                                                                                                  \
		static _FORCE_INLINE_ m_result_c compute(m_left_c a, m_right_c b) { return (m_expression); }                                \
	};
KXSCRIPT_FAST_OPERATOR_LIST(KXSCRIPT_FAST_OPERATOR_TRAITS)
#undef KXSCRIPT_FAST_OPERATOR_TRAITS

// A member update found by member_update_operator at p_code (its operand
// offsets at p_offsets, its handler words at p_words): the read into a
// temporary, the operator from it into a second temporary and the write of
// that one back. When both member accesses go straight to member slots (the
// read's position word is its first operand's, the write's its second's),
// the member holds the operator's left type (its result type too) and the
// right operand and the temporaries have the types the operator's own
// handler computes in place, the three run here with the same effect on
// every slot, and 13 (the words they take) is returned. 0 when nothing ran
// (the read cannot run here); 9 when the read and the operator ran but the
// write, which the caches do not know, is left to run as its own
// instruction. Kept out of the dispatch loop, whose register use it would
// otherwise disturb.
template <KXScriptFastOperator OP>
__attribute__((noinline)) int32_t run_member_update(KXScriptFunction *p_function, const int32_t *p_code, const int32_t *p_offsets, const void **p_words, Variant *p_stack, const Variant *p_constants) {
	using Op = FastOperator<OP>;
	const auto slot = [p_offsets](const void *p_base, int32_t p_operand) {
		return reinterpret_cast<Variant *>(const_cast<char *>(reinterpret_cast<const char *>(p_base)) + p_offsets[p_operand]);
	};
	KXScriptInstance *instance = held_instance(*slot(p_stack, 1));
	if (Op::LEFT != Op::RESULT || instance == nullptr) {
		return 0;
	}
	Variant *old_value = slot(p_stack, 2);
	const Variant *operand = slot(address_space(p_code[6]) == KXScriptFunction::ADDR_TYPE_CONSTANT ? static_cast<const void *>(p_constants) : p_stack, 6);
	Variant *result_value = slot(p_stack, 7);
	if (operand->get_type() != Op::RIGHT || result_value->get_type() != Op::RESULT || !is_plain(*old_value)) {
		return 0;
	}
	const Variant *read_slot = straight_member_slot(p_words + 1, p_function, instance, KXScriptMemberCache::READ, p_code[3], nullptr);
	if (read_slot == nullptr || read_slot->get_type() != Op::LEFT) {
		return 0;
	}
	const typename Op::Left a = VariantInternal::get_inline<typename Op::Left>(*read_slot);
	const typename Op::Right b = VariantInternal::get_inline<typename Op::Right>(*operand);
	copy_record(old_value, read_slot);
	const typename Op::Result result = Op::compute(a, b);
	VariantInternal::get_inline<typename Op::Result>(*result_value) = result;
	Variant *write_slot = straight_member_slot(p_words + 2, p_function, instance, KXScriptMemberCache::WRITE, p_code[12], result_value);
	if (write_slot == nullptr) {
		return 9;
	}
	if (likely(write_slot->get_type() == Op::RESULT)) {
		VariantInternal::get_inline<typename Op::Result>(*write_slot) = result;
	} else {
		assign_value(write_slot, result_value);
	}
	return 13;
}

} // namespace

int32_t &kxscript_vm_depth() {
	return vm_thread.depth;
}

KXScriptCallLevel *&kxscript_vm_call_stack() {
	return vm_thread.call_stack;
}

int32_t &kxscript_vm_call_stack_size() {
	return vm_thread.call_stack_size;
}

Variant KXScriptFunction::execute(KXScriptInstance *p_instance, const Variant **p_args, int p_argcount, Callable::CallError &r_err, KXScriptCallState *p_state) {
	// Every path returns this one value, so it is built in the caller's
	// result in place.
	Variant retvalue;
	if (unlikely(code_ptr == nullptr)) {
		retvalue = _get_default_variant_for_data_type(return_type);
		return retvalue;
	}
	r_err.error = Callable::CallError::CALL_OK;
#ifdef KXSCRIPT_VM_THREADED
	const RunData *run = get_run_data(&&LBL_DECODE);
#else
	const RunData *run = get_run_data(nullptr);
#endif
	if (unlikely(run == nullptr)) {
		report_runtime_error(p_state ? p_state->ip : 0, "Out of memory for the function's dispatch table.");
		retvalue = _get_default_variant_for_data_type(return_type);
		return retvalue;
	}
#ifdef KXSCRIPT_VM_THREADED
	const void **handlers = run->handlers;
	const int32_t *slot_offsets = run->slot_offsets;
#endif

	KXScriptRuntime &runtime = KXScriptRuntime::get();
	VMThreadState &thread = vm_thread;
	int32_t &depth = thread.depth;
	// (The loop reads the sizes of the running function's frame from its run
	// data: they change with the function.)
	const size_t stack_bytes = run->stack_bytes;
	const size_t frame_bytes = run->frame_bytes;
	const bool heap_frame = p_state == nullptr && run->heap_frame;
	{
		// A frame on the native stack must fit above the reserve; a resumed
		// or heap frame needs only the reserve.
		char probe = 0;
		const size_t native_bytes = (heap_frame || p_state) ? 0 : frame_bytes;
		if (unlikely(depth >= MAX_INTERPRETER_DEPTH || (uintptr_t(&probe) < thread.native_stack_limit + native_bytes && native_stack_exhausted(uintptr_t(&probe), native_bytes)))) {
			report_runtime_error(p_state ? p_state->ip : 0, vformat("Stack overflow (stack size: %d). Check for infinite recursion in your script.", MAX_INTERPRETER_DEPTH));
			retvalue = _get_default_variant_for_data_type(return_type);
			return retvalue;
		}
	}
	depth++;

	int32_t entry_ip = 0;
	int32_t line = initial_line;
	int32_t default_argument_index = 0;
	KXScriptInstance *instance = p_instance;
	uint8_t *block = nullptr;

	if (p_state) {
		block = p_state->stack.ptrw();
		entry_ip = p_state->ip;
		line = p_state->line;
		default_argument_index = p_state->default_argument_index;
		instance = p_state->instance;
		p_state->stack_size = 0;
		// The saved block holds no self, class or nil: give them a clean slate.
		memset((void *)block, 0, sizeof(Variant) * FIXED_ADDRESSES_MAX);
	} else {
		if (unlikely(p_argcount > argument_count && rest_parameter_slot < 0)) {
			r_err.error = Callable::CallError::CALL_ERROR_TOO_MANY_ARGS;
			r_err.expected = argument_count;
			depth--;
			retvalue = _get_default_variant_for_data_type(return_type);
			return retvalue;
		}
		if (unlikely(p_argcount < argument_count)) {
			const int32_t required = argument_count - default_argument_count;
			if (p_argcount < required) {
				r_err.error = Callable::CallError::CALL_ERROR_TOO_FEW_ARGS;
				r_err.expected = required;
				depth--;
				retvalue = _get_default_variant_for_data_type(return_type);
				return retvalue;
			}
			default_argument_index = argument_count - p_argcount;
		}

		block = heap_frame ? (uint8_t *)Memory::alloc_static(frame_bytes) : (uint8_t *)alloca(frame_bytes);
		// The frame starts as the function's image: Nil records and the
		// plain typed temporaries at their zero.
		memcpy((void *)block, (const void *)run->frame_image, stack_bytes);
		Variant *slots = (Variant *)block;

		const int32_t bound = std::min(p_argcount, argument_count);
		const int8_t *const checks = run->argument_checks;
		for (int32_t i = 0; i < bound; i++) {
			Variant &slot = slots[FIXED_ADDRESSES_MAX + i];
			const Variant &argument = *p_args[i];
			// An untyped parameter, or a built-in one given its own type
			// (containers aside, whose element types are checked), takes the
			// value as it is.
			const int8_t check = checks[i];
			if (likely(check == ARGUMENT_ANY || check == int8_t(argument.get_type()))) {
				copy_into_plain(&slot, &argument);
				continue;
			}
			const KXScriptDataType &type = argument_types[i];
			if (type.accepts_value(argument, false)) {
				copy_into_plain(&slot, &argument);
				continue;
			}
			const bool converted = type.fit_value(argument, slot);
			if (!converted) {
				r_err.error = Callable::CallError::CALL_ERROR_ARGUMENT_TYPE;
				r_err.arg_index = i;
				r_err.expected = type.builtin_type;
				for (int32_t j = FIXED_ADDRESSES_MAX; j <= FIXED_ADDRESSES_MAX + i; j++) {
					slots[j].clear();
				}
				if (heap_frame) {
					Memory::free_static(block);
				}
				depth--;
				retvalue = _get_default_variant_for_data_type(return_type);
				return retvalue;
			}
		}
		if (unlikely(rest_parameter_slot >= 0)) {
			Array rest;
			if (p_argcount > argument_count) {
				rest.resize(p_argcount - argument_count);
				for (int32_t i = argument_count; i < p_argcount; i++) {
					rest.set(i - argument_count, *p_args[i]);
				}
			}
			slots[rest_parameter_slot] = rest;
		}
		if (unlikely(run->initializes_temporaries)) {
			initialize_temporaries(slots, typed_temporaries);
		}
	}

	Variant *stack = (Variant *)block;
	Variant **instruction_args = (Variant **)(block + stack_bytes);
	Variant *members = nullptr;
	// Whether the self slot borrows the outer one, or is the one nested
	// activations of this instance borrow (the outer one is put back at the
	// exit).
	bool self_borrowed = false;
	bool self_lent = false;
	LentInstance lent_link;
	const Variant *outer_self_slot = nullptr;
	KXScriptInstance *outer_instance = nullptr;
	if (instance) {
		outer_self_slot = thread.running_self_slot;
		outer_instance = thread.running_instance;
		if (instance == outer_instance && outer_self_slot != nullptr && outer_self_slot->get_type() == Variant::OBJECT) {
			// A bitwise copy without a reference of its own; dropped without
			// a release at the exit.
			memcpy((void *)&stack[ADDR_STACK_SELF], (const void *)outer_self_slot, sizeof(Variant));
			self_borrowed = true;
		} else if (runtime.instance_owner) {
			stack[ADDR_STACK_SELF] = Variant(runtime.instance_owner(instance));
			thread.running_self_slot = &stack[ADDR_STACK_SELF];
			thread.running_instance = instance;
			self_lent = true;
			lent_link.instance = instance;
			lent_link.outer = thread.lent_top;
			lent_link.dead = nullptr;
			thread.lent_top = &lent_link;
		}
		if (runtime.instance_members) {
			members = runtime.instance_members(instance);
		}
	}
	bool class_borrowed = false;
	// The script of the class slot, while the slot holds it (calls on the
	// class go to its functions without a lookup of the object).
	KXScript *frame_class_script = nullptr;
	{
		KXScript *class_script = (instance && runtime.instance_script) ? runtime.instance_script(instance) : script;
		if (class_script && runtime.script_object) {
			frame_class_script = class_script;
			const Variant *outer = thread.running_class_slot;
			if (outer != nullptr && thread.running_class_script == class_script && outer->get_type() == Variant::OBJECT) {
				// A bitwise copy without a reference of its own; dropped
				// without a release at the exit.
				memcpy((void *)&stack[ADDR_STACK_CLASS], (const void *)outer, sizeof(Variant));
				class_borrowed = true;
			} else {
				stack[ADDR_STACK_CLASS] = Variant(runtime.script_object(class_script));
			}
		}
	}
	const Variant *const outer_class_slot = thread.running_class_slot;
	KXScript *const outer_class_script = thread.running_class_script;
	thread.running_class_slot = &stack[ADDR_STACK_CLASS];
	thread.running_class_script = frame_class_script;
	// The frame's size, read from the record before it may be gone: code run
	// at the exit (a completion signal, a destructor) may recompile it.
	int32_t frame_slots = stack_size;

	bool awaited = false;
	Variant *variant_addresses[ADDR_TYPE_MAX] = { stack, const_cast<Variant *>(constants_ptr), members };
	// The running function's constants: the entry of their address space.
	Variant *const &constants = variant_addresses[ADDR_TYPE_CONSTANT];
	const int32_t *code = code_ptr;
	// The function whose code runs now: this one, or a static function of
	// the same script called inside this activation (ENTER_INLINE_FRAME).
	// The dispatch loop reaches the function's record only through it.
	KXScriptFunction *fn = this;

	// The tracked level, built in place only when call stacks are tracked.
	alignas(KXScriptCallLevel) unsigned char call_level_storage[sizeof(KXScriptCallLevel)];
	KXScriptCallLevel *call_level = nullptr;
	// The position the tracked level shows, updated at each line marker, so
	// the address of ip itself never escapes and ip can stay in a register.
	int32_t level_ip = entry_ip;
	if (track_call_stacks) {
		if (thread.call_stack_size >= max_call_stack) {
			set_debug_error(vformat("Stack overflow (stack size: %d). Check for infinite recursion in your script.", max_call_stack));
		} else {
			call_level = memnew_placement(call_level_storage, KXScriptCallLevel);
			call_level->stack = stack;
			call_level->function = this;
			call_level->instance = instance;
			call_level->ip = &level_ip;
			call_level->line = &line;
			call_level->prev = thread.call_stack;
			thread.call_stack = call_level;
			thread.call_stack_size++;
		}
	}
	// A static function calling a static function of its own script (itself
	// included) runs the call inside this activation (ENTER_INLINE_FRAME):
	// the callee shares the class slot, the instance (none) and the script,
	// so only the frame and the function's code change. Not with tracked
	// call stacks (each call has its level), an instance, or frames needing
	// more than the image and the arguments (RunData::inline_calls); decided
	// at the call, so other activations pay nothing for it.
	// Calls running inside this activation now.
	int32_t inline_frames = 0;
	// Whether this activation's static calls of its script may run inside it.
	const bool calls_inline = instance == nullptr && !track_call_stacks;

#define VM_ERROR(m_text)          \
	{                             \
		vm_error_text = (m_text); \
		goto error_exit;          \
	}

// Typed iterate instructions write only the payload of the iterator, as
// long as the slot still holds the type its begin instruction gave it.
#define WRITE_ITERATOR(m_iterator, m_type, m_ctype, m_value)                  \
	if (likely((m_iterator)->get_type() == (m_type))) {                       \
		VariantInternal::get_inline<m_ctype>(*(m_iterator)) = (m_value);       \
	} else {                                                                  \
		*(m_iterator) = (m_value);                                            \
	}

#define GET_VARIANT_PTR(m_v, m_ofs)                                                                        \
	Variant *m_v;                                                                                          \
	{                                                                                                      \
		const int32_t vm_address = code[ip + (m_ofs)];                                                     \
		Variant *vm_base = variant_addresses[vm_address >> ADDR_BITS];                                     \
		if (unlikely(!vm_base)) {                                                                          \
			VM_ERROR("Cannot use a member variable in a function that runs without an instance.");         \
		}                                                                                                  \
		m_v = vm_base + (vm_address & ADDR_MASK);                                                          \
	}

#define LOAD_INSTRUCTION_ARGS                                        \
	const int32_t instr_arg_count = code[ip + 1];                    \
	for (int32_t vm_i = 0; vm_i < instr_arg_count; vm_i++) {         \
		GET_VARIANT_PTR(vm_arg, vm_i + 2);                           \
		instruction_args[vm_i] = vm_arg;                             \
	}                                                                \
	const int32_t *plain = code + ip + 2 + instr_arg_count;

#define ARGS ((const Variant **)instruction_args)

// Each handler body is a do { } while (0) block that the dispatch follows:
// a computed goto does not run destructors of the scope it leaves, so the
// locals of a handler must be gone before it jumps. Inside a body, `break`
// ends the handler early.
#ifdef KXSCRIPT_VM_THREADED
#define KXSCRIPT_OPCODE_LABEL(m_name) &&LBL_##m_name,
	static const void *const dispatch_table[OPC_MAX] = { KXSCRIPT_OPCODE_LIST(KXSCRIPT_OPCODE_LABEL) };
#undef KXSCRIPT_OPCODE_LABEL
	// The number operator handlers by operand form, alone and followed by
	// the copy of their result.
#define KXSCRIPT_FAST_OPERATOR_LABEL(m_name, ...) &&LBL_FAST_##m_name,
#define KXSCRIPT_FAST_OPERATOR_SS_LABEL(m_name, ...) &&LBL_FAST_SS_##m_name,
#define KXSCRIPT_FAST_OPERATOR_SC_LABEL(m_name, ...) &&LBL_FAST_SC_##m_name,
#define KXSCRIPT_FAST_OPERATOR_CS_LABEL(m_name, ...) &&LBL_FAST_CS_##m_name,
	static const void *const fast_operator_tables[OPERAND_FORM_MAX][KXSCRIPT_FAST_OPERATOR_MAX] = {
		{ KXSCRIPT_FAST_OPERATOR_LIST(KXSCRIPT_FAST_OPERATOR_LABEL) },
		{ KXSCRIPT_FAST_OPERATOR_LIST(KXSCRIPT_FAST_OPERATOR_SS_LABEL) },
		{ KXSCRIPT_FAST_OPERATOR_LIST(KXSCRIPT_FAST_OPERATOR_SC_LABEL) },
		{ KXSCRIPT_FAST_OPERATOR_LIST(KXSCRIPT_FAST_OPERATOR_CS_LABEL) },
	};
#undef KXSCRIPT_FAST_OPERATOR_LABEL
#undef KXSCRIPT_FAST_OPERATOR_SS_LABEL
#undef KXSCRIPT_FAST_OPERATOR_SC_LABEL
#undef KXSCRIPT_FAST_OPERATOR_CS_LABEL
#define KXSCRIPT_FAST_OPERATOR_ASSIGN_LABEL(m_name, ...) &&LBL_FAST_ASSIGN_##m_name,
#define KXSCRIPT_FAST_OPERATOR_ASSIGN_SS_LABEL(m_name, ...) &&LBL_FAST_ASSIGN_SS_##m_name,
#define KXSCRIPT_FAST_OPERATOR_ASSIGN_SC_LABEL(m_name, ...) &&LBL_FAST_ASSIGN_SC_##m_name,
#define KXSCRIPT_FAST_OPERATOR_ASSIGN_CS_LABEL(m_name, ...) &&LBL_FAST_ASSIGN_CS_##m_name,
	static const void *const fast_operator_assign_tables[OPERAND_FORM_MAX][KXSCRIPT_FAST_OPERATOR_MAX] = {
		{ KXSCRIPT_FAST_OPERATOR_LIST(KXSCRIPT_FAST_OPERATOR_ASSIGN_LABEL) },
		{ KXSCRIPT_FAST_OPERATOR_LIST(KXSCRIPT_FAST_OPERATOR_ASSIGN_SS_LABEL) },
		{ KXSCRIPT_FAST_OPERATOR_LIST(KXSCRIPT_FAST_OPERATOR_ASSIGN_SC_LABEL) },
		{ KXSCRIPT_FAST_OPERATOR_LIST(KXSCRIPT_FAST_OPERATOR_ASSIGN_CS_LABEL) },
	};
#undef KXSCRIPT_FAST_OPERATOR_ASSIGN_LABEL
#undef KXSCRIPT_FAST_OPERATOR_ASSIGN_SS_LABEL
#undef KXSCRIPT_FAST_OPERATOR_ASSIGN_SC_LABEL
#undef KXSCRIPT_FAST_OPERATOR_ASSIGN_CS_LABEL
#define KXSCRIPT_MEMBER_UPDATE_LABEL(m_name, ...) &&LBL_MEMBER_UPDATE_##m_name,
	static const void *const member_update_handlers[KXSCRIPT_FAST_OPERATOR_MAX] = { KXSCRIPT_FAST_OPERATOR_LIST(KXSCRIPT_MEMBER_UPDATE_LABEL) };
#undef KXSCRIPT_MEMBER_UPDATE_LABEL
#define OPCODE(m_name) LBL_##m_name:
#define DISPATCH() goto *__atomic_load_n(&handlers[ip], __ATOMIC_RELAXED)
#define OPCODES_BEGIN DISPATCH();
#define OPCODES_END
#else
#define OPCODE(m_name) case m_name:
#define DISPATCH() continue
#define OPCODES_BEGIN    \
	while (true) {       \
		switch (code[ip]) {
#define OPCODES_END          \
	default:                 \
		goto exit_function;  \
		}                    \
		}
#endif

// The stack slot or constant the address at a code offset names, reached
// through the position's scaled offset (for handlers chosen because the
// address is of that kind).
#ifdef KXSCRIPT_VM_THREADED
#define STACK_SLOT(m_ofs) reinterpret_cast<Variant *>(reinterpret_cast<char *>(stack) + slot_offsets[ip + (m_ofs)])
#define CONSTANT_SLOT(m_ofs) reinterpret_cast<const Variant *>(reinterpret_cast<const char *>(constants) + slot_offsets[ip + (m_ofs)])
#endif

// A handler's twin for a position whose leading operands are all stack
// slots: the same body with the operands reached directly.
#define STACK_OPERAND_PTR(m_v, m_ofs) Variant *m_v = STACK_SLOT(m_ofs)
#ifdef KXSCRIPT_VM_THREADED
#define STACK_FORM_HANDLER(m_name, m_body) \
	LBL_STACK_FORM_##m_name:                \
	do {                                    \
		m_body(STACK_OPERAND_PTR)           \
	} while (0);                            \
	DISPATCH();
#else
#define STACK_FORM_HANDLER(m_name, m_body)
#endif

	KXScript *const outer_script = thread.running_script;
	const bool counted = outer_script != script;
	if (counted) {
		active_calls.fetch_add(1, std::memory_order_relaxed);
	}
	thread.running_script = script;

#ifdef KXSCRIPT_VM_STATE_REGISTERS
	// From here to the return, the loop's names stand for the reserved
	// registers, which hold the caller's values until now.
	const int64_t outer_ip_register = vm_ip_register;
	const int32_t *const outer_offsets_register = vm_offsets_register;
	const void **const outer_handlers_register = vm_handlers_register;
	Variant *const outer_stack_register = vm_stack_register;
	vm_ip_register = entry_ip;
	vm_offsets_register = slot_offsets;
	vm_handlers_register = handlers;
	vm_stack_register = stack;
#define ip vm_ip_register
#define slot_offsets vm_offsets_register
#define handlers vm_handlers_register
#define stack vm_stack_register
#else
	int32_t ip = entry_ip;
#endif

	OPCODES_BEGIN

#ifdef KXSCRIPT_VM_THREADED
	// --- First run of an instruction: its handler, kept for the position ----

LBL_DECODE:
	do {
		const void *handler = dispatch_table[code[ip]];
		// A range step whose operands are all stack slots, and a jump to one
		// (the end of the loop's body, a continue), which takes the step
		// itself.
		if (code[ip] == OPC_ITERATE_RANGE && ip + 5 < fn->code_size && leading_stack_operands(code + ip, fn->code_size - ip, 4)) {
			handler = &&LBL_ITERATE_RANGE_STACK;
		}
		if (code[ip] == OPC_JUMP && ip + 1 < fn->code_size) {
			const int32_t target = code[ip + 1];
			if (target >= 0 && target + 5 < fn->code_size && code[target] == OPC_ITERATE_RANGE && leading_stack_operands(code + target, fn->code_size - target, 4)) {
				handler = &&LBL_JUMP_ITERATE_RANGE;
			}
		}
		if ((code[ip] == OPC_CALL || code[ip] == OPC_CALL_RETURN || code[ip] == OPC_CALL_ASYNC) && ip + 1 < fn->code_size) {
			const bool stack_operands = leading_stack_operands(code + ip + 1, fn->code_size - ip - 1, code[ip + 1]);
			if (stack_operands) {
				handler = &&LBL_CALL_STACK_OPERANDS;
			}
			// A call on the frame's own class slot (a static function of the
			// script by name), its arguments on the stack or among the
			// constants.
			if (is_call_on_class_slot(code + ip, fn->code_size - ip) && (stack_operands || direct_call_operands(code + ip))) {
				handler = stack_operands ? &&LBL_CALL_OWN_CLASS : &&LBL_CALL_OWN_CLASS_DIRECT;
				// The function it resolves to, kept in the handler words of the
				// instruction's operands (never dispatched to).
				const RunData *target_run = nullptr;
				KXScriptFunction *const target = inline_call_target(fn, code + ip, &&LBL_DECODE, target_run);
				if (target != nullptr) {
					__atomic_store_n(&handlers[ip + 1], static_cast<const void *>(target), __ATOMIC_RELAXED);
					__atomic_store_n(&handlers[ip + 2], static_cast<const void *>(target_run), __ATOMIC_RELAXED);
					static const void *const counted_forms[] = { &&LBL_CALL_INLINE, &&LBL_CALL_INLINE_1, &&LBL_CALL_INLINE_2, &&LBL_CALL_INLINE_3 };
					// The calls of the running function itself (this position's
					// code is always that function's).
					static const void *const counted_self_forms[] = { &&LBL_CALL_INLINE, &&LBL_CALL_INLINE_SELF_1, &&LBL_CALL_INLINE_SELF_2, &&LBL_CALL_INLINE_SELF_3 };
					const int32_t argc = code[ip + 1] - 2;
					if (!stack_operands) {
						handler = &&LBL_CALL_INLINE_DIRECT;
					} else if (argc >= 1 && argc <= 3 && !has_checked_parameter(target_run, argc)) {
						handler = target == fn ? counted_self_forms[argc] : counted_forms[argc];
					} else {
						handler = &&LBL_CALL_INLINE;
					}
				}
			}
		}
		const void *stack_form = nullptr;
		switch (code[ip]) {
#define STACK_FORM_CASE(m_name)                     \
	case OPC_##m_name:                              \
		stack_form = &&LBL_STACK_FORM_##m_name;     \
		break;
			STACK_FORM_CASE(ASSIGN)
			STACK_FORM_CASE(JUMP_IF)
			STACK_FORM_CASE(JUMP_IF_NOT)
			STACK_FORM_CASE(RETURN)
			STACK_FORM_CASE(GET_NAMED)
			STACK_FORM_CASE(SET_NAMED)
			STACK_FORM_CASE(GET_INDEXED_VALIDATED)
			STACK_FORM_CASE(SET_INDEXED_VALIDATED)
			STACK_FORM_CASE(ITERATE_BEGIN_RANGE)
#undef STACK_FORM_CASE
			default:
				break;
		}
		if (stack_form != nullptr && leading_stack_operands(code + ip, fn->code_size - ip, stack_form_operand_count(code[ip]))) {
			handler = stack_form;
			if (code[ip] == OPC_RETURN && is_frame_local(code[ip + 1])) {
				handler = &&LBL_RETURN_LOCAL;
			}
			// A copy between two slots whose source is cleared right after
			// (a temporary handed to a variable) moves the value instead.
			if (code[ip] == OPC_ASSIGN && ip + 4 < fn->code_size && code[ip + 3] == OPC_ASSIGN_NULL && code[ip + 4] == code[ip + 2] && code[ip + 1] != code[ip + 2]) {
				handler = &&LBL_ASSIGN_MOVE;
			}
			// An element read of an Array (the validated getter of Array
			// bases) copies the element itself.
			if (code[ip] == OPC_GET_INDEXED_VALIDATED && ip + 4 < fn->code_size && fn->indexed_getters_ptr[code[ip + 4]] == Variant::get_member_validated_indexed_getter(Variant::ARRAY)) {
				handler = &&LBL_GET_ARRAY_ELEMENT;
				// A read into a temporary that the next instructions hand to a
				// variable ("var v = a[i]": a copy, then the temporary cleared)
				// goes into the variable at once.
				if (ip + 9 < fn->code_size && code[ip + 5] == OPC_ASSIGN && code[ip + 7] == code[ip + 3] && code[ip + 8] == OPC_ASSIGN_NULL && code[ip + 9] == code[ip + 3] && code[ip + 6] != code[ip + 3] && (uint32_t(code[ip + 6]) >> ADDR_BITS) == ADDR_TYPE_STACK) {
					handler = &&LBL_GET_ARRAY_ELEMENT_TO_VARIABLE;
				}
			}
		}
		// The same read at a constant position ("a[0]").
		if (code[ip] == OPC_GET_INDEXED_VALIDATED && ip + 4 < fn->code_size && stack_constant_stack_operands(code + ip) && fn->indexed_getters_ptr[code[ip + 4]] == Variant::get_member_validated_indexed_getter(Variant::ARRAY)) {
			handler = &&LBL_GET_ARRAY_ELEMENT_CONSTANT_INDEX;
		}
		// A compound assignment to a member of another instance ("o.x += v"):
		// the member read, a number operator on the value read and the write
		// of its result back to the same member, run as one.
		if (handler == &&LBL_STACK_FORM_GET_NAMED) {
			const KXScriptFastOperator fast = member_update_operator(code + ip, fn->code_size - ip, fn->operator_evaluators_ptr);
			if (fast != KXSCRIPT_FAST_OPERATOR_MAX) {
				handler = member_update_handlers[fast];
			} else if (ip + 6 < fn->code_size && code[ip + 4] == OPC_ASSIGN && code[ip + 6] == code[ip + 2] && code[ip + 5] != code[ip + 2] && address_space(code[ip + 5]) == KXScriptFunction::ADDR_TYPE_STACK) {
				// A member read into a temporary that the next instruction
				// copies to a variable ("var v = o.x").
				handler = &&LBL_GET_NAMED_TO_VARIABLE;
			}
		}
		// An Array literal with its elements and target on the stack.
		if (code[ip] == OPC_CONSTRUCT_ARRAY && leading_stack_operands(code + ip + 1, fn->code_size - ip - 1, code[ip + 1])) {
			handler = &&LBL_CONSTRUCT_ARRAY_STACK;
		}
		// "return [a, b]": the elements move into the Array.
		if (code[ip] == OPC_CONSTRUCT_ARRAY && returned_array_literal(code + ip, fn->code_size - ip)) {
			handler = &&LBL_CONSTRUCT_ARRAY_RETURNED;
		}
		// "a.is_empty()" on an Array in a stack slot into another slot.
		if (code[ip] == OPC_CALL_BUILTIN_TYPE_VALIDATED && ip + 5 < fn->code_size && code[ip + 1] == 2 && code[ip + 4] == 0 && leading_stack_operands(code + ip + 1, fn->code_size - ip - 1, 2) && is_array_is_empty(fn->builtin_methods_ptr[code[ip + 5]])) {
			handler = &&LBL_ARRAY_IS_EMPTY_STACK;
		}
		// A square root of one stack slot into another.
		if (code[ip] == OPC_CALL_UTILITY_VALIDATED && ip + 5 < fn->code_size && code[ip + 1] == 2 && code[ip + 4] == 1 && leading_stack_operands(code + ip + 1, fn->code_size - ip - 1, 2) && is_square_root(fn->utility_functions_ptr[code[ip + 5]])) {
			handler = &&LBL_SQUARE_ROOT_STACK;
		}
		if (code[ip] == OPC_OPERATOR_VALIDATED) {
			const KXScriptFastOperator fast = kxscript_fast_operator_of(fn->operator_evaluators_ptr[code[ip + 4]]);
			if (fast != KXSCRIPT_FAST_OPERATOR_MAX) {
				// An operator whose result the next instruction copies
				// elsewhere ("a += b" on a typed variable) runs both.
				const bool assigned = ip + 7 < fn->code_size && code[ip + 5] == OPC_ASSIGN && code[ip + 7] == code[ip + 3];
				const OperandForm form = operand_form(code[ip + 1], code[ip + 2], code[ip + 3], assigned ? code[ip + 6] : code[ip + 3]);
				handler = assigned ? fast_operator_assign_tables[form][fast] : fast_operator_tables[form][fast];
			}
		}
		// A member access by name keeps where it went in its first operand's
		// handler word (an update the write's in its second's), empty at
		// first; no other handler of these instructions reads those words.
		if ((code[ip] == OPC_GET_NAMED || code[ip] == OPC_SET_NAMED) && ip + 2 < fn->code_size) {
			clear_position_word(&handlers[ip + 1]);
			clear_position_word(&handlers[ip + 2]);
		}
		// Released: a handler that reads words kept beside it sees them.
		__atomic_store_n(&handlers[ip], handler, __ATOMIC_RELEASE);
		goto *handler;
	} while (0);

	// A number operator computed in place when the target already has the
	// result's type (as the generator gives it), else by its evaluator. The
	// general form decodes each address; the other forms, chosen for the
	// position when the operands sit on the stack or among the constants and
	// the targets on the stack, reach them directly.
#define KXSCRIPT_FAST_OPERATOR_COMPUTE(m_result, m_left_c, m_right_c, m_result_c, m_expression)      \
	if (likely(dst->get_type() == Variant::m_result)) {                                            \
		const m_left_c a = VariantInternal::get_inline<m_left_c>(*left_value);                     \
		const m_right_c b = VariantInternal::get_inline<m_right_c>(*right_value);                  \
		VariantInternal::get_inline<m_result_c>(*dst) = (m_expression);                            \
	} else {                                                                                       \
		fn->operator_evaluators_ptr[code[ip + 4]](left_value, right_value, dst);                       \
	}
#define KXSCRIPT_FAST_OPERATOR_FORM_BODY(m_left, m_right, m_result, m_left_c, m_right_c, m_result_c, m_expression) \
	const Variant *left_value = m_left(1);                                                         \
	const Variant *right_value = m_right(2);                                                       \
	Variant *dst = STACK_SLOT(3);                                                                  \
	KXSCRIPT_FAST_OPERATOR_COMPUTE(m_result, m_left_c, m_right_c, m_result_c, m_expression)
#define KXSCRIPT_FAST_OPERATOR_GENERAL_BODY(m_result, m_left_c, m_right_c, m_result_c, m_expression) \
	GET_VARIANT_PTR(left_value, 1);                                                                \
	GET_VARIANT_PTR(right_value, 2);                                                               \
	GET_VARIANT_PTR(dst, 3);                                                                       \
	KXSCRIPT_FAST_OPERATOR_COMPUTE(m_result, m_left_c, m_right_c, m_result_c, m_expression)
#define STACK_OPERAND(m_ofs) STACK_SLOT(m_ofs)
#define CONSTANT_OPERAND(m_ofs) CONSTANT_SLOT(m_ofs)
#define KXSCRIPT_FAST_OPERATOR_FORM(m_form, m_left, m_right, m_name, m_result, m_left_c, m_right_c, m_result_c, m_expression) \
	LBL_FAST_##m_form##m_name:                                                                     \
	do {                                                                                           \
		KXSCRIPT_FAST_OPERATOR_FORM_BODY(m_left, m_right, m_result, m_left_c, m_right_c, m_result_c, m_expression) \
		ip += 5;                                                                                   \
	} while (0);                                                                                   \
	DISPATCH();                                                                                    \
	LBL_FAST_ASSIGN_##m_form##m_name:                                                              \
	do {                                                                                           \
		const Variant *left_value = m_left(1);                                                     \
		const Variant *right_value = m_right(2);                                                   \
		Variant *dst = STACK_SLOT(3);                                                              \
		/* The result goes to both targets from the register it is in; the */                      \
		/* second target's address is formed only once the first is written, */                    \
		/* so it need not be kept across the computation. */                                       \
		if (likely(dst->get_type() == Variant::m_result)) {                                        \
			const m_left_c a = VariantInternal::get_inline<m_left_c>(*left_value);                 \
			const m_right_c b = VariantInternal::get_inline<m_right_c>(*right_value);              \
			const m_result_c result = (m_expression);                                              \
			VariantInternal::get_inline<m_result_c>(*dst) = result;                                \
			Variant *assigned = STACK_SLOT(6);                                                     \
			if (likely(assigned->get_type() == Variant::m_result)) {                               \
				VariantInternal::get_inline<m_result_c>(*assigned) = result;                       \
			} else {                                                                               \
				assign_value(assigned, dst);                                                       \
			}                                                                                      \
		} else {                                                                                   \
			fn->operator_evaluators_ptr[code[ip + 4]](left_value, right_value, dst);                   \
			assign_value(STACK_SLOT(6), dst);                                                      \
		}                                                                                          \
		ip += 8;                                                                                   \
	} while (0);                                                                                   \
	DISPATCH();
#define KXSCRIPT_FAST_OPERATOR_HANDLER(m_name, m_operator, m_left, m_left_c, m_right, m_right_c, m_result, m_result_c, m_expression) \
	LBL_FAST_##m_name:                                                                                                          \
	do {                                                                                                                        \
		KXSCRIPT_FAST_OPERATOR_GENERAL_BODY(m_result, m_left_c, m_right_c, m_result_c, m_expression)                            \
		ip += 5;                                                                                                                \
	} while (0);                                                                                                                \
	DISPATCH();                                                                                                                 \
	LBL_FAST_ASSIGN_##m_name:                                                                                                   \
	do {                                                                                                                        \
		KXSCRIPT_FAST_OPERATOR_GENERAL_BODY(m_result, m_left_c, m_right_c, m_result_c, m_expression)                            \
		GET_VARIANT_PTR(assigned, 6);                                                                                           \
		assign_value(assigned, dst);                                                                                            \
		ip += 8;                                                                                                                \
	} while (0);                                                                                                                \
	DISPATCH();                                                                                                                 \
	KXSCRIPT_FAST_OPERATOR_FORM(SS_, STACK_OPERAND, STACK_OPERAND, m_name, m_result, m_left_c, m_right_c, m_result_c, m_expression) \
	KXSCRIPT_FAST_OPERATOR_FORM(SC_, STACK_OPERAND, CONSTANT_OPERAND, m_name, m_result, m_left_c, m_right_c, m_result_c, m_expression) \
	KXSCRIPT_FAST_OPERATOR_FORM(CS_, CONSTANT_OPERAND, STACK_OPERAND, m_name, m_result, m_left_c, m_right_c, m_result_c, m_expression)
	KXSCRIPT_FAST_OPERATOR_LIST(KXSCRIPT_FAST_OPERATOR_HANDLER)
#undef KXSCRIPT_FAST_OPERATOR_HANDLER
#undef KXSCRIPT_FAST_OPERATOR_FORM
#undef STACK_OPERAND
#undef CONSTANT_OPERAND
#undef KXSCRIPT_FAST_OPERATOR_FORM_BODY
#undef KXSCRIPT_FAST_OPERATOR_GENERAL_BODY
#undef KXSCRIPT_FAST_OPERATOR_COMPUTE
#endif

	// --- Operators and type tests ---------------------------------------------

	OPCODE(OPC_OPERATOR) do {
		GET_VARIANT_PTR(a, 1);
		GET_VARIANT_PTR(b, 2);
		GET_VARIANT_PTR(dst, 3);
		const Variant::Operator op = Variant::Operator(code[ip + 4]);
		int32_t *cache = const_cast<int32_t *>(code + ip + 5);
		const int32_t signature = (int32_t(a->get_type()) << 8) | int32_t(b->get_type());
		bool evaluated = false;
		if (!kxscript_is_integer_division(op, a->get_type(), b->get_type())) {
			const int32_t cached = __atomic_load_n(&cache[0], __ATOMIC_ACQUIRE);
			if (cached == 0) {
				MutexLock lock(operator_cache_lock());
				Variant::ValidatedOperatorEvaluator evaluator = Variant::get_validated_operator_evaluator(op, a->get_type(), b->get_type());
				if (evaluator) {
					Variant::Type result_type = Variant::get_operator_return_type(op, a->get_type(), b->get_type());
					VariantInternal::initialize(dst, result_type);
					evaluator(a, b, dst);
					if (signature != 0 && __atomic_load_n(&cache[0], __ATOMIC_RELAXED) == 0) {
						__atomic_store_n(&cache[1], int32_t(result_type), __ATOMIC_RELAXED);
						uint64_t bits = uint64_t(uintptr_t(evaluator));
						__atomic_store_n(&cache[2], int32_t(uint32_t(bits)), __ATOMIC_RELAXED);
						__atomic_store_n(&cache[3], int32_t(uint32_t(bits >> 32)), __ATOMIC_RELAXED);
						__atomic_store_n(&cache[0], signature, __ATOMIC_RELEASE);
					}
					evaluated = true;
				}
			} else if (cached == signature) {
				Variant::Type result_type = Variant::Type(__atomic_load_n(&cache[1], __ATOMIC_RELAXED));
				uint64_t bits = uint64_t(uint32_t(__atomic_load_n(&cache[2], __ATOMIC_RELAXED))) | (uint64_t(uint32_t(__atomic_load_n(&cache[3], __ATOMIC_RELAXED))) << 32);
				Variant::ValidatedOperatorEvaluator evaluator = (Variant::ValidatedOperatorEvaluator)uintptr_t(bits);
				VariantInternal::initialize(dst, result_type);
				evaluator(a, b, dst);
				evaluated = true;
			}
		}
		if (!evaluated) {
			bool valid = false;
			Variant result;
			Variant::evaluate(op, *a, *b, result, valid);
			if (unlikely(!valid)) {
				VM_ERROR(kxscript_vm::operator_error(op, *a, *b, result));
			}
			*dst = result;
		}
		ip += 9;
	} while (0);
	DISPATCH();

	OPCODE(OPC_OPERATOR_VALIDATED) do {
		GET_VARIANT_PTR(a, 1);
		GET_VARIANT_PTR(b, 2);
		GET_VARIANT_PTR(dst, 3);
		fn->operator_evaluators_ptr[code[ip + 4]](a, b, dst);
		ip += 5;
	} while (0);
	DISPATCH();

	OPCODE(OPC_TYPE_TEST_BUILTIN) do {
		GET_VARIANT_PTR(dst, 1);
		GET_VARIANT_PTR(value, 2);
		*dst = value->get_type() == Variant::Type(code[ip + 3]);
		ip += 4;
	} while (0);
	DISPATCH();

	OPCODE(OPC_TYPE_TEST_ARRAY) do {
		GET_VARIANT_PTR(dst, 1);
		GET_VARIANT_PTR(value, 2);
		GET_VARIANT_PTR(script_constant, 3);
		*dst = kxscript_vm::array_matches(*value, code[ip + 4], fn->global_names_ptr[code[ip + 5]], *script_constant);
		ip += 6;
	} while (0);
	DISPATCH();

	OPCODE(OPC_TYPE_TEST_DICTIONARY) do {
		GET_VARIANT_PTR(dst, 1);
		GET_VARIANT_PTR(value, 2);
		GET_VARIANT_PTR(key_script, 3);
		GET_VARIANT_PTR(value_script, 4);
		*dst = kxscript_vm::dictionary_matches(*value, code[ip + 5], fn->global_names_ptr[code[ip + 6]], *key_script, code[ip + 7], fn->global_names_ptr[code[ip + 8]], *value_script);
		ip += 9;
	} while (0);
	DISPATCH();

	OPCODE(OPC_TYPE_TEST_NATIVE) do {
		GET_VARIANT_PTR(dst, 1);
		GET_VARIANT_PTR(value, 2);
		bool was_freed = false;
		Object *object = value->get_validated_object_with_check(was_freed);
		if (unlikely(was_freed)) {
			VM_ERROR("Left operand of 'is' is a previously freed instance.");
		}
		*dst = object != nullptr && object->is_class(fn->global_names_ptr[code[ip + 3]]);
		ip += 4;
	} while (0);
	DISPATCH();

	OPCODE(OPC_TYPE_TEST_SCRIPT) do {
		GET_VARIANT_PTR(dst, 1);
		GET_VARIANT_PTR(value, 2);
		GET_VARIANT_PTR(script_constant, 3);
		Object *script_object = script_constant->get_validated_object();
		if (script_object && (script_object->get_object_flags() & Object::FLAG_SCRIPT) == 0) {
			script_object = nullptr;
		}
		bool was_freed = false;
		Object *object = value->get_validated_object_with_check(was_freed);
		if (unlikely(was_freed)) {
			VM_ERROR("Left operand of 'is' is a previously freed instance.");
		}
		*dst = script_object != nullptr && kxscript_vm::object_has_script(object, script_object);
		ip += 4;
	} while (0);
	DISPATCH();

	// --- Element and member access ----------------------------------------------

	OPCODE(OPC_SET_KEYED) do {
		GET_VARIANT_PTR(base, 1);
		GET_VARIANT_PTR(key, 2);
		GET_VARIANT_PTR(value, 3);
		bool valid = false;
		base->set(*key, *value, &valid);
		if (unlikely(!valid)) {
			VM_ERROR(kxscript_vm::keyed_error(*base, *key, value));
		}
		ip += 4;
	} while (0);
	DISPATCH();

	OPCODE(OPC_SET_KEYED_VALIDATED) do {
		GET_VARIANT_PTR(base, 1);
		GET_VARIANT_PTR(key, 2);
		GET_VARIANT_PTR(value, 3);
		bool valid = false;
		fn->keyed_setters_ptr[code[ip + 4]](base, key, value, &valid);
		if (unlikely(!valid)) {
			VM_ERROR(kxscript_vm::keyed_error(*base, *key, value));
		}
		ip += 5;
	} while (0);
	DISPATCH();

#define SET_INDEXED_VALIDATED_BODY(m_operand) \
		m_operand(base, 1); \
		m_operand(index, 2); \
		m_operand(value, 3); \
		bool oob = false; \
		const int64_t position = VariantInternal::get_inline<int64_t>(*index); \
		fn->indexed_setters_ptr[code[ip + 4]](base, position, value, &oob); \
		if (unlikely(oob)) { \
			VM_ERROR(vformat("Index %d is out of bounds of the %s being written.", position, kxscript_vm::type_text(*base))); \
		} \
		ip += 5;
	OPCODE(OPC_SET_INDEXED_VALIDATED) do {
		SET_INDEXED_VALIDATED_BODY(GET_VARIANT_PTR)
	} while (0);
	DISPATCH();
	STACK_FORM_HANDLER(SET_INDEXED_VALIDATED, SET_INDEXED_VALIDATED_BODY)
#undef SET_INDEXED_VALIDATED_BODY

	OPCODE(OPC_GET_KEYED) do {
		GET_VARIANT_PTR(base, 1);
		GET_VARIANT_PTR(key, 2);
		GET_VARIANT_PTR(dst, 3);
		bool valid = false;
		Variant result = base->get(*key, &valid);
		if (unlikely(!valid)) {
			VM_ERROR(kxscript_vm::keyed_error(*base, *key, nullptr));
		}
		*dst = result;
		ip += 4;
	} while (0);
	DISPATCH();

	OPCODE(OPC_GET_KEYED_VALIDATED) do {
		GET_VARIANT_PTR(base, 1);
		GET_VARIANT_PTR(key, 2);
		GET_VARIANT_PTR(dst, 3);
		bool valid = false;
		fn->keyed_getters_ptr[code[ip + 4]](base, key, dst, &valid);
		if (unlikely(!valid)) {
			VM_ERROR(kxscript_vm::keyed_error(*base, *key, nullptr));
		}
		ip += 5;
	} while (0);
	DISPATCH();

#define GET_INDEXED_VALIDATED_BODY(m_operand) \
		m_operand(base, 1); \
		m_operand(index, 2); \
		m_operand(dst, 3); \
		bool oob = false; \
		const int64_t position = VariantInternal::get_inline<int64_t>(*index); \
		fn->indexed_getters_ptr[code[ip + 4]](base, position, dst, &oob); \
		if (unlikely(oob)) { \
			VM_ERROR(vformat("Index %d is out of bounds of the %s being read.", position, kxscript_vm::type_text(*base))); \
		} \
		ip += 5;
	OPCODE(OPC_GET_INDEXED_VALIDATED) do {
		GET_INDEXED_VALIDATED_BODY(GET_VARIANT_PTR)
	} while (0);
	DISPATCH();
	STACK_FORM_HANDLER(GET_INDEXED_VALIDATED, GET_INDEXED_VALIDATED_BODY)
#ifdef KXSCRIPT_VM_THREADED
	// An Array element read with the Array and the target on the stack: an
	// index in range (negative ones count from the end) into another slot
	// copies the element here; anything else goes through the getter, which
	// reports the fault. The index is a stack slot or, in the second form, a
	// constant.
#define GET_ARRAY_ELEMENT_BODY(m_index, m_operand) \
		Variant *array_base = STACK_SLOT(1); \
		Variant *element_dst = STACK_SLOT(3); \
		const Variant *element = element_dst != array_base ? array_element(*array_base, *m_index(2)) : nullptr; \
		if (likely(element != nullptr)) { \
			assign_element(element_dst, element); \
			ip += 5; \
			break; \
		} \
		GET_INDEXED_VALIDATED_BODY(m_operand)
LBL_GET_ARRAY_ELEMENT:
	do {
		GET_ARRAY_ELEMENT_BODY(STACK_SLOT, STACK_OPERAND_PTR)
	} while (0);
	DISPATCH();
LBL_GET_ARRAY_ELEMENT_CONSTANT_INDEX:
	do {
		GET_ARRAY_ELEMENT_BODY(CONSTANT_SLOT, GET_VARIANT_PTR)
	} while (0);
	DISPATCH();
#undef GET_ARRAY_ELEMENT_BODY
	// The element read handed to a variable: the element is copied into the
	// variable and the temporary (plain bits, so nothing to release) ends
	// Nil. The variable's old value is released only after the copy (plain
	// bits, or an object replaced by an object), so nothing it runs on its
	// way out can touch the element being copied. Anything else (a variable
	// that is the array itself, a read out of range) runs the three
	// instructions one by one.
LBL_GET_ARRAY_ELEMENT_TO_VARIABLE:
	do {
		Variant *array_base = STACK_SLOT(1);
		Variant *element_temporary = STACK_SLOT(3);
		Variant *variable = STACK_SLOT(6);
		const Variant *element = element_temporary != array_base && variable != array_base && is_plain(*element_temporary) ? array_element(*array_base, *STACK_SLOT(2)) : nullptr;
		if (likely(element != nullptr && (is_plain(*variable) || (variable->get_type() == Variant::OBJECT && element->get_type() == Variant::OBJECT)))) {
			if (!assign_counted_object(variable, element)) {
				assign_value(variable, element);
			}
			clear_tag(element_temporary);
			ip += 10;
			break;
		}
		GET_INDEXED_VALIDATED_BODY(STACK_OPERAND_PTR)
	} while (0);
	DISPATCH();
#endif
#undef GET_INDEXED_VALIDATED_BODY

#define SET_NAMED_BODY(m_operand) \
		m_operand(base, 1); \
		m_operand(value, 2); \
		const StringName &name = fn->global_names_ptr[code[ip + 3]]; \
		bool valid = false; \
		Object *object = held_object(*base); \
		/* A member variable of a KXScript instance without a setter, given a */ \
		/* value its declared type takes as it is, is written in place. */ \
		Variant *member = instance_member(fn, object, *base, code[ip + 3], KXScriptMemberCache::WRITE, name, runtime, value); \
		if (member != nullptr) { \
			assign_value(member, value); \
			valid = true; \
		} else if (object != nullptr) { \
			object->set(name, *value, &valid); \
		} else { \
			base->set_named(name, *value, valid); \
		} \
		if (unlikely(!valid)) { \
			VM_ERROR(vformat("Cannot set member '%s' of a value of type '%s' to a value of type '%s'.", String(name), kxscript_vm::type_text(*base), kxscript_vm::type_text(*value))); \
		} \
		ip += 4;
	OPCODE(OPC_SET_NAMED) do {
		SET_NAMED_BODY(GET_VARIANT_PTR)
	} while (0);
	DISPATCH();
#ifdef KXSCRIPT_VM_THREADED
	// The stack form first tries a member of a KXScript instance the base
	// holds that the member cache already knows, written in place.
LBL_STACK_FORM_SET_NAMED:
	do {
		{
			KXScriptInstance *write_instance = held_instance(*STACK_SLOT(1));
			const Variant *written = STACK_SLOT(2);
			Variant *write_slot = write_instance != nullptr ? straight_member_slot(&handlers[ip + 1], fn, write_instance, KXScriptMemberCache::WRITE, code[ip + 3], written) : nullptr;
			if (likely(write_slot != nullptr)) {
				assign_value(write_slot, written);
				ip += 4;
				break;
			}
		}
		SET_NAMED_BODY(STACK_OPERAND_PTR)
	} while (0);
	DISPATCH();
#endif
#undef SET_NAMED_BODY

	OPCODE(OPC_SET_NAMED_VALIDATED) do {
		GET_VARIANT_PTR(base, 1);
		GET_VARIANT_PTR(value, 2);
		fn->member_setters_ptr[code[ip + 3]](base, value);
		ip += 4;
	} while (0);
	DISPATCH();

#define GET_NAMED_BODY(m_operand) \
		m_operand(base, 1); \
		m_operand(dst, 2); \
		const StringName &name = fn->global_names_ptr[code[ip + 3]]; \
		Object *object = held_object(*base); \
		/* A member variable of a KXScript instance without a getter is read */ \
		/* in place. */ \
		const Variant *member = instance_member(fn, object, *base, code[ip + 3], KXScriptMemberCache::READ, name, runtime, nullptr); \
		if (member != nullptr) { \
			assign_value(dst, member); \
			ip += 4; \
			break; \
		} \
		bool valid = false; \
		Variant result = object != nullptr ? object->get(name, &valid) : base->get_named(name, valid); \
		if (unlikely(!valid)) { \
			VM_ERROR(vformat("Cannot read member '%s' of a value of type '%s'.", String(name), kxscript_vm::type_text(*base))); \
		} \
		move_value(dst, result); \
		ip += 4;
	OPCODE(OPC_GET_NAMED) do {
		GET_NAMED_BODY(GET_VARIANT_PTR)
	} while (0);
	DISPATCH();
#ifdef KXSCRIPT_VM_THREADED
	// The stack form first tries a member of a KXScript instance the base
	// holds that the member cache already knows, read in place.
LBL_STACK_FORM_GET_NAMED:
	do {
		{
			KXScriptInstance *read_instance = held_instance(*STACK_SLOT(1));
			const Variant *read_slot = read_instance != nullptr ? straight_member_slot(&handlers[ip + 1], fn, read_instance, KXScriptMemberCache::READ, code[ip + 3], nullptr) : nullptr;
			if (likely(read_slot != nullptr)) {
				assign_value(STACK_SLOT(2), read_slot);
				ip += 4;
				break;
			}
		}
		GET_NAMED_BODY(STACK_OPERAND_PTR)
	} while (0);
	DISPATCH();
	// The same read followed by the copy of its temporary to a variable: both
	// run here when the read goes straight to the member; otherwise the read
	// runs as above and the copy as its own instruction.
LBL_GET_NAMED_TO_VARIABLE:
	do {
		KXScriptInstance *read_instance = held_instance(*STACK_SLOT(1));
		const Variant *read_slot = read_instance != nullptr ? straight_member_slot(&handlers[ip + 1], fn, read_instance, KXScriptMemberCache::READ, code[ip + 3], nullptr) : nullptr;
		if (likely(read_slot != nullptr)) {
			Variant *temporary = STACK_SLOT(2);
			assign_value(temporary, read_slot);
			assign_value(STACK_SLOT(5), temporary);
			ip += 7;
			break;
		}
		goto LBL_STACK_FORM_GET_NAMED;
	} while (0);
	DISPATCH();
	// The member update ("o.x += v"), chosen at the read: run in one go when
	// it can be (see run_member_update), else the read runs alone (or, when
	// only the write could not be run, the write next) and the rest go one
	// instruction at a time.
#define KXSCRIPT_MEMBER_UPDATE_HANDLER(m_name, ...)                                                                                \
	LBL_MEMBER_UPDATE_##m_name:                                                                                                  \
	do {                                                                                                                        \
		const int32_t advance = run_member_update<KXSCRIPT_FAST_##m_name>(fn, code + ip, slot_offsets + ip, handlers + ip, stack, constants); \
		if (unlikely(advance == 0)) {                                                                                           \
			goto LBL_STACK_FORM_GET_NAMED;                                                                                      \
		}                                                                                                                       \
		ip += advance;                                                                                                          \
	} while (0);                                                                                                                \
	DISPATCH();
	KXSCRIPT_FAST_OPERATOR_LIST(KXSCRIPT_MEMBER_UPDATE_HANDLER)
#undef KXSCRIPT_MEMBER_UPDATE_HANDLER
#endif
#undef GET_NAMED_BODY

	OPCODE(OPC_GET_NAMED_VALIDATED) do {
		GET_VARIANT_PTR(base, 1);
		GET_VARIANT_PTR(dst, 2);
		fn->member_getters_ptr[code[ip + 3]](base, dst);
		ip += 4;
	} while (0);
	DISPATCH();

	OPCODE(OPC_SET_MEMBER) do {
		GET_VARIANT_PTR(value, 1);
		const StringName &name = fn->global_names_ptr[code[ip + 2]];
		Object *owner = stack[ADDR_STACK_SELF].get_validated_object();
		if (unlikely(!owner)) {
			VM_ERROR(vformat("Cannot set property '%s': the function runs without an instance.", String(name)));
		}
		bool valid = false;
		ClassDB::set_property(owner, name, *value, &valid);
		if (unlikely(!valid)) {
			VM_ERROR(vformat("Cannot set property '%s' of class '%s' to a value of type '%s'.", String(name), owner->get_class(), kxscript_vm::type_text(*value)));
		}
		ip += 3;
	} while (0);
	DISPATCH();

	OPCODE(OPC_GET_MEMBER) do {
		GET_VARIANT_PTR(dst, 1);
		const StringName &name = fn->global_names_ptr[code[ip + 2]];
		Object *owner = stack[ADDR_STACK_SELF].get_validated_object();
		if (unlikely(!owner)) {
			VM_ERROR(vformat("Cannot read property '%s': the function runs without an instance.", String(name)));
		}
		if (unlikely(!ClassDB::get_property(owner, name, *dst))) {
			VM_ERROR(vformat("Cannot read property '%s' of class '%s'.", String(name), owner->get_class()));
		}
		ip += 3;
	} while (0);
	DISPATCH();

	OPCODE(OPC_SET_STATIC_VARIABLE)
	OPCODE(OPC_GET_STATIC_VARIABLE) do {
		GET_VARIANT_PTR(value, 1);
		GET_VARIANT_PTR(class_value, 2);
		const int32_t index = code[ip + 3];
		Object *class_object = class_value->get_validated_object();
		Vector<Variant> *statics = (class_object && runtime.static_values) ? runtime.static_values(class_object) : nullptr;
		if (unlikely(!statics)) {
			VM_ERROR("Cannot use a static variable: the class operand is not a script class.");
		}
		if (unlikely(index < 0 || index >= statics->size())) {
			VM_ERROR(vformat("Static variable index %d is out of bounds (%d static variables).", index, statics->size()));
		}
		if (code[ip] == OPC_SET_STATIC_VARIABLE) {
			statics->write[index] = *value;
		} else {
			*value = (*statics)[index];
		}
		ip += 4;
	} while (0);
	DISPATCH();

	// --- Assignment and casts ---------------------------------------------------------

#define ASSIGN_BODY(m_operand) \
		m_operand(dst, 1); \
		m_operand(src, 2); \
		assign_value(dst, src); \
		ip += 3;
	OPCODE(OPC_ASSIGN) do {
		ASSIGN_BODY(GET_VARIANT_PTR)
	} while (0);
	DISPATCH();
	STACK_FORM_HANDLER(ASSIGN, ASSIGN_BODY)
#ifdef KXSCRIPT_VM_THREADED
	// A copy and the clearing of its source, run as one move.
LBL_ASSIGN_MOVE:
	do {
		move_value(STACK_SLOT(1), *STACK_SLOT(2));
		ip += 5;
	} while (0);
	DISPATCH();
#endif
#undef ASSIGN_BODY

	OPCODE(OPC_ASSIGN_NULL) do {
		GET_VARIANT_PTR(dst, 1);
		clear_slot(dst);
		ip += 2;
	} while (0);
	DISPATCH();

	OPCODE(OPC_ASSIGN_TRUE) do {
		GET_VARIANT_PTR(dst, 1);
		*dst = true;
		ip += 2;
	} while (0);
	DISPATCH();

	OPCODE(OPC_ASSIGN_FALSE) do {
		GET_VARIANT_PTR(dst, 1);
		*dst = false;
		ip += 2;
	} while (0);
	DISPATCH();

	OPCODE(OPC_ASSIGN_TYPED_BUILTIN)
	OPCODE(OPC_CAST_TO_BUILTIN) do {
		// The assignment names the target first, the cast the source first.
		const bool is_cast = code[ip] == OPC_CAST_TO_BUILTIN;
		GET_VARIANT_PTR(first, 1);
		GET_VARIANT_PTR(second, 2);
		Variant *dst = is_cast ? second : first;
		Variant *src = is_cast ? first : second;
		const Variant::Type type = Variant::Type(code[ip + 3]);
		if (!is_cast && src->get_type() == type) {
			assign_value(dst, src);
		} else {
			Callable::CallError ce;
			Variant converted;
			const Variant *argument = src;
			Variant::construct(type, converted, &argument, 1, ce);
			if (unlikely(ce.error != Callable::CallError::CALL_OK)) {
				VM_ERROR(vformat("Cannot convert a value of type '%s' to '%s'.", kxscript_vm::type_text(*src), Variant::get_type_name(type)));
			}
			*dst = converted;
		}
		ip += 4;
	} while (0);
	DISPATCH();

	OPCODE(OPC_ASSIGN_TYPED_ARRAY) do {
		GET_VARIANT_PTR(dst, 1);
		GET_VARIANT_PTR(src, 2);
		GET_VARIANT_PTR(script_constant, 3);
		if (unlikely(!kxscript_vm::array_matches(*src, code[ip + 4], fn->global_names_ptr[code[ip + 5]], *script_constant))) {
			VM_ERROR(vformat("Cannot assign a value of type '%s' to a variable of a typed Array type.", kxscript_vm::type_text(*src)));
		}
		*dst = *src;
		ip += 6;
	} while (0);
	DISPATCH();

	OPCODE(OPC_ASSIGN_TYPED_DICTIONARY) do {
		GET_VARIANT_PTR(dst, 1);
		GET_VARIANT_PTR(src, 2);
		GET_VARIANT_PTR(key_script, 3);
		GET_VARIANT_PTR(value_script, 4);
		if (unlikely(!kxscript_vm::dictionary_matches(*src, code[ip + 5], fn->global_names_ptr[code[ip + 6]], *key_script, code[ip + 7], fn->global_names_ptr[code[ip + 8]], *value_script))) {
			VM_ERROR(vformat("Cannot assign a value of type '%s' to a variable of a typed Dictionary type.", kxscript_vm::type_text(*src)));
		}
		*dst = *src;
		ip += 9;
	} while (0);
	DISPATCH();

	OPCODE(OPC_ASSIGN_TYPED_NATIVE)
	OPCODE(OPC_ASSIGN_TYPED_SCRIPT) do {
		GET_VARIANT_PTR(dst, 1);
		GET_VARIANT_PTR(src, 2);
		GET_VARIANT_PTR(class_constant, 3);
		// The value must be null or an object of the class (or script): a
		// mismatch here would let validated code misread the value.
		bool accepted = src->get_type() == Variant::NIL;
		if (src->get_type() == Variant::OBJECT) {
			bool was_freed = false;
			Object *object = src->get_validated_object_with_check(was_freed);
			if (!object) {
				accepted = !was_freed;
			} else if (code[ip] == OPC_ASSIGN_TYPED_NATIVE) {
				accepted = object->is_class(kxscript_vm::native_class_name(*class_constant));
			} else {
				accepted = kxscript_vm::object_has_script(object, class_constant->get_validated_object());
			}
		}
		if (unlikely(!accepted)) {
			VM_ERROR(vformat("Cannot assign a value of type '%s' to a variable of a class type it does not belong to.", kxscript_vm::type_text(*src)));
		}
		*dst = *src;
		ip += 4;
	} while (0);
	DISPATCH();

	OPCODE(OPC_CAST_TO_NATIVE) do {
		GET_VARIANT_PTR(src, 1);
		GET_VARIANT_PTR(dst, 2);
		GET_VARIANT_PTR(class_constant, 3);
		bool was_freed = false;
		Object *object = src->get_validated_object_with_check(was_freed);
		if (unlikely(was_freed)) {
			VM_ERROR("Trying to cast a previously freed instance.");
		}
		if (object && !object->is_class(kxscript_vm::native_class_name(*class_constant))) {
			dst->clear();
		} else {
			*dst = *src;
		}
		ip += 4;
	} while (0);
	DISPATCH();

	OPCODE(OPC_CAST_TO_SCRIPT) do {
		GET_VARIANT_PTR(src, 1);
		GET_VARIANT_PTR(dst, 2);
		GET_VARIANT_PTR(script_constant, 3);
		Object *script_object = script_constant->get_validated_object();
		if (script_object && (script_object->get_object_flags() & Object::FLAG_SCRIPT) == 0) {
			script_object = nullptr;
		}
		bool was_freed = false;
		Object *object = src->get_validated_object_with_check(was_freed);
		if (unlikely(was_freed)) {
			VM_ERROR("Trying to cast a previously freed instance.");
		}
		if (object && script_object && kxscript_vm::object_has_script(object, script_object)) {
			*dst = *src;
		} else {
			dst->clear();
		}
		ip += 4;
	} while (0);
	DISPATCH();

	// --- Construction ------------------------------------------------------------------

	OPCODE(OPC_CONSTRUCT) do {
		LOAD_INSTRUCTION_ARGS
		const int32_t argc = plain[0];
		const Variant::Type type = Variant::Type(plain[1]);
		Callable::CallError ce;
		Variant result;
		Variant::construct(type, result, ARGS, argc, ce);
		if (unlikely(ce.error != Callable::CallError::CALL_OK)) {
			VM_ERROR(kxscript_vm::construct_error(type, ARGS, argc));
		}
		*instruction_args[argc] = result;
		ip += 4 + instr_arg_count;
	} while (0);
	DISPATCH();

	OPCODE(OPC_CONSTRUCT_VALIDATED) do {
		LOAD_INSTRUCTION_ARGS
		const int32_t argc = plain[0];
		Variant result;
		fn->constructors_ptr[plain[1]](&result, ARGS);
		*instruction_args[argc] = result;
		ip += 4 + instr_arg_count;
	} while (0);
	DISPATCH();

#define CONSTRUCT_ARRAY_BODY(m_append, m_values) \
		LOAD_INSTRUCTION_ARGS \
		const int32_t argc = plain[0]; \
		Variant built; \
		start_container<Array>(built).m_append(m_values, argc); \
		move_value(instruction_args[argc], built); \
		ip += 3 + instr_arg_count;
	OPCODE(OPC_CONSTRUCT_ARRAY) do {
		CONSTRUCT_ARRAY_BODY(append_values, ARGS)
	} while (0);
	DISPATCH();
#undef CONSTRUCT_ARRAY_BODY
#ifdef KXSCRIPT_VM_THREADED
	// An Array literal whose elements and target are all stack slots: the
	// slots reached directly, and an empty literal appends nothing.
#define CONSTRUCT_ARRAY_STACK_BODY(m_append)            \
		const int32_t operand_count = code[ip + 1];     \
		const int32_t argc = code[ip + 2 + operand_count]; \
		for (int32_t i = 0; i < argc; i++) {            \
			instruction_args[i] = STACK_SLOT(2 + i);    \
		}                                               \
		Variant built;                                  \
		Array &array = start_container<Array>(built);   \
		if (argc > 0) {                                 \
			ArrayAccess::m_append(array, instruction_args, argc); \
		}                                               \
		move_value(STACK_SLOT(2 + argc), built);        \
		ip += 3 + operand_count;
LBL_CONSTRUCT_ARRAY_STACK:
	do {
		CONSTRUCT_ARRAY_STACK_BODY(append_to_new)
	} while (0);
	DISPATCH();
	// An Array literal the next instruction returns (its operands are stack
	// slots): its elements move in.
LBL_CONSTRUCT_ARRAY_RETURNED:
	do {
		CONSTRUCT_ARRAY_STACK_BODY(move_to_new)
	} while (0);
	DISPATCH();
#undef CONSTRUCT_ARRAY_STACK_BODY
#endif

	OPCODE(OPC_CONSTRUCT_TYPED_ARRAY) do {
		LOAD_INSTRUCTION_ARGS
		const int32_t argc = plain[0];
		Variant built;
		Array &array = start_container<Array>(built);
		array.set_typed(uint32_t(plain[1]), fn->global_names_ptr[plain[2]], *instruction_args[argc + 1]);
		array.resize(argc);
		for (int32_t i = 0; i < argc; i++) {
			array.set(i, *instruction_args[i]);
		}
		move_value(instruction_args[argc], built);
		ip += 5 + instr_arg_count;
	} while (0);
	DISPATCH();

	OPCODE(OPC_CONSTRUCT_DICTIONARY) do {
		LOAD_INSTRUCTION_ARGS
		const int32_t pairs = plain[0];
		Variant built;
		Dictionary &dictionary = start_container<Dictionary>(built);
		dictionary.reserve(pairs);
		for (int32_t i = 0; i < pairs; i++) {
			dictionary[*instruction_args[i * 2]] = *instruction_args[i * 2 + 1];
		}
		move_value(instruction_args[pairs * 2], built);
		ip += 3 + instr_arg_count;
	} while (0);
	DISPATCH();

	OPCODE(OPC_CONSTRUCT_TYPED_DICTIONARY) do {
		LOAD_INSTRUCTION_ARGS
		const int32_t pairs = plain[0];
		Variant built;
		Dictionary &dictionary = start_container<Dictionary>(built);
		dictionary.set_typed(uint32_t(plain[1]), fn->global_names_ptr[plain[2]], *instruction_args[pairs * 2 + 1], uint32_t(plain[3]), fn->global_names_ptr[plain[4]], *instruction_args[pairs * 2 + 2]);
		dictionary.reserve(pairs);
		for (int32_t i = 0; i < pairs; i++) {
			dictionary.set(*instruction_args[i * 2], *instruction_args[i * 2 + 1]);
		}
		move_value(instruction_args[pairs * 2], built);
		ip += 7 + instr_arg_count;
	} while (0);
	DISPATCH();

	// --- Calls by name and built-in functions -------------------------------------------

#ifdef KXSCRIPT_VM_THREADED
	// A call whose operands (arguments, base and target) are all stack slots
	// loads them without the general address decoding.
LBL_CALL_STACK_OPERANDS:
	do {
		const int32_t operand_count = code[ip + 1];
		for (int32_t i = 0; i < operand_count; i++) {
			instruction_args[i] = stack + code[ip + 2 + i];
		}
	} while (0);
	goto call_operands_loaded;

	// A call on the frame's own class slot with its operands on the stack
	// (or, in the second form, its arguments among the constants too): the
	// static function the name resolves to runs as an ordinary call (the
	// calls that may run inside the caller have the handlers below); a name
	// that resolves to none goes the general way.
#define CALL_OWN_CLASS_BODY(m_argument)                                                                                                        \
	const int32_t operand_count = code[ip + 1];                                                                                                \
	const int32_t *const operands = code + ip + 2;                                                                                             \
	const int32_t *const plain = operands + operand_count;                                                                                     \
	const int32_t argc = plain[0];                                                                                                             \
	KXScriptFunction *target = nullptr;                                                                                                        \
	if (likely(frame_class_script != nullptr && runtime.static_function_to_call)) {                                                            \
		target = resolve_call(fn, plain[1], KXScriptNameCache::STATIC_CALL, frame_class_script, fn->global_names_ptr[plain[1]], runtime.static_function_to_call); \
	}                                                                                                                                          \
	for (int32_t i = 0; i < argc; i++) {                                                                                                       \
		instruction_args[i] = m_argument(operands[i]);                                                                                         \
	}                                                                                                                                          \
	if (unlikely(target == nullptr)) {                                                                                                         \
		instruction_args[argc] = stack + operands[argc];                                                                                       \
		instruction_args[argc + 1] = stack + operands[argc + 1];                                                                               \
		goto call_operands_loaded;                                                                                                             \
	}                                                                                                                                          \
	Callable::CallError ce;                                                                                                                    \
	Variant result = target->execute(nullptr, ARGS, argc, ce);                                                                                 \
	if (unlikely(ce.error != Callable::CallError::CALL_OK)) {                                                                                  \
		VM_ERROR(kxscript_vm::call_error(stack[ADDR_STACK_CLASS], fn->global_names_ptr[plain[1]], ARGS, argc, ce, result));                        \
	}                                                                                                                                          \
	if (code[ip] != OPC_CALL) {                                                                                                                \
		move_value(stack + operands[argc + 1], result);                                                                                        \
	}                                                                                                                                          \
	ip += 4 + operand_count;
// Points the loop's per-function state at fn, whose run data is run.
#define ENTER_FUNCTION_STATE                                                            \
	code = fn->code_ptr;                                                                \
	variant_addresses[ADDR_TYPE_CONSTANT] = const_cast<Variant *>(fn->constants_ptr);   \
	handlers = run_handlers(run);                                                       \
	slot_offsets = run_slot_offsets(run);

// Starts a call of a static function of the frame's own script (the
// operand k of the call at m_operand(k); its run data allows it, as
// inline_call_target found when the position first ran) in a new frame on
// the thread's inline call block and goes on with the callee's first
// instruction. Leaves the handler to make another attempt or an ordinary
// call when the block has no room, the depth limit is reached (the ordinary
// call reports it), or an argument needs the parameter's closer check or a
// conversion. m_closer_checks: a parameter of a class or a typed container
// may take its argument here (the forms for a known count leave that to the
// general form, which keeps them lean).
#define ENTER_INLINE_FRAME(m_callee_run, m_self, m_operand, m_closer_checks)                                                \
	do {                                                                                                                   \
		const RunData *const callee_run = (m_callee_run);                                                                  \
		const size_t inline_bytes = callee_run->inline_bytes;                                                              \
		if (unlikely(size_t(thread.inline_end - thread.inline_top) < inline_bytes) && !make_inline_room(inline_bytes)) {   \
			break;                                                                                                         \
		}                                                                                                                  \
		if (unlikely(depth >= MAX_INTERPRETER_DEPTH)) {                                                                    \
			break;                                                                                                         \
		}                                                                                                                  \
		InlineFrame *const frame = reinterpret_cast<InlineFrame *>(thread.inline_top);                                     \
		Variant *const callee = reinterpret_cast<Variant *>(thread.inline_top + sizeof(InlineFrame));                      \
		/* The image starts the slots after the arguments; the arguments and */                                            \
		/* the class slot are written below, the self and nil slots are Nil. */                                           \
		copy_inline_image(callee + FIXED_ADDRESSES_MAX + argc, callee_run->frame_image + FIXED_ADDRESSES_MAX + argc, callee_run->inline_image_slots); \
		/* Each argument is checked and taken in one go: a number given to a */                                            \
		/* parameter of its type is copied as it is. An argument the parameter */                                          \
		/* does not take as it is drops the copies made and leaves the call to */                                          \
		/* the ordinary way. */                                                                                            \
		const int8_t *const checks = callee_run->argument_checks;                                                          \
		/* An argument in one of the caller's temporaries, which the caller */                                            \
		/* never reads again, is moved instead of copied (bit k of moved: */                                               \
		/* argument k), sparing its reference count two changes. */                                                       \
		uint32_t moved = 0;                                                                                                \
		int32_t taken = 0;                                                                                                 \
		_Pragma("GCC unroll 4")                                                                                            \
		for (; taken < argc; taken++) {                                                                                    \
			Variant *const argument = const_cast<Variant *>(static_cast<const Variant *>(m_operand(taken)));              \
			const Variant::Type type = argument->get_type();                                                               \
			Variant *const slot = &callee[FIXED_ADDRESSES_MAX + taken];                                                    \
			if (likely(uint32_t(type) <= uint32_t(Variant::FLOAT) && checks[taken] == int8_t(type))) {                     \
				copy_record(slot, argument);                                                                               \
			} else if (checks[taken] == ARGUMENT_ANY || checks[taken] == int8_t(type) || ((m_closer_checks) && checks[taken] == ARGUMENT_CHECKED && argument_taken_as_is(target, taken, *argument))) { \
				if (!is_plain(*argument) && taken < 32 && argument >= stack + std::min(fn->first_temporary_slot, fn->stack_size) && argument < stack + fn->stack_size) { \
					copy_record(slot, argument);                                                                           \
					clear_tag(argument);                                                                                   \
					moved |= uint32_t(1) << taken;                                                                         \
				} else {                                                                                                   \
					copy_into_plain(slot, argument);                                                                       \
				}                                                                                                          \
			} else {                                                                                                       \
				break;                                                                                                     \
			}                                                                                                              \
		}                                                                                                                  \
		if (unlikely(taken < argc)) {                                                                                      \
			/* Moved arguments go back where they were; copies are dropped. */                                             \
			for (int32_t k = 0; k < taken; k++) {                                                                          \
				Variant *const slot = &callee[FIXED_ADDRESSES_MAX + k];                                                    \
				if (moved & (uint32_t(1) << k)) {                                                                          \
					copy_record(const_cast<Variant *>(static_cast<const Variant *>(m_operand(k))), slot);                  \
				} else if (!is_plain(*slot)) {                                                                             \
					slot->~Variant();                                                                                      \
				}                                                                                                          \
			}                                                                                                              \
			break;                                                                                                         \
		}                                                                                                                  \
		clear_tag(&callee[ADDR_STACK_SELF]);                                                                               \
		clear_tag(&callee[ADDR_STACK_NIL]);                                                                                \
		/* The class slot is borrowed: dropped without a release at the exit. */                                           \
		memcpy((void *)&callee[ADDR_STACK_CLASS], (const void *)&stack[ADDR_STACK_CLASS], sizeof(Variant));               \
		frame->caller_function = fn;                                                                                       \
		frame->caller_stack = stack;                                                                                       \
		frame->result = code[ip] != OPC_CALL ? m_operand(argc + 1) : nullptr;                                              \
		frame->caller_ip = ip + 4 + argc + 2;                                                                              \
		thread.inline_top += inline_bytes;                                                                                 \
		inline_frames++;                                                                                                   \
		depth++;                                                                                                           \
		if (!(m_self)) {                                                                                                   \
			fn = target;                                                                                                   \
			run = callee_run;                                                                                              \
			ENTER_FUNCTION_STATE                                                                                           \
			frame_slots = fn->stack_size;                                                                                  \
		}                                                                                                                  \
		stack = callee;                                                                                                    \
		instruction_args = reinterpret_cast<Variant **>(reinterpret_cast<uint8_t *>(callee) + callee_run->stack_bytes);    \
		variant_addresses[ADDR_TYPE_STACK] = stack;                                                                        \
		ip = 0;                                                                                                            \
		default_argument_index = 0;                                                                                        \
		DISPATCH();                                                                                                        \
	} while (0);
#define STACK_ARGUMENT(m_address) (stack + (m_address))
#define DIRECT_ARGUMENT(m_address) stack_or_constant((m_address), stack, constants)
#define INLINE_STACK_OPERAND(m_k) (stack + operands[m_k])
#define INLINE_DIRECT_OPERAND(m_k) stack_or_constant(operands[m_k], stack, constants)
#define INLINE_SLOT_OPERAND(m_k) STACK_SLOT(2 + (m_k))
	// A call on the class slot, its operands on the stack, of a static
	// function of the frame's script that may run inside the caller
	// (inline_call_target, kept beside the handler): an activation without
	// an instance starts it at once; anything else goes the general way.
#define CALL_INLINE_BODY(m_operand)                                                                                                 \
	if (likely(calls_inline)) {                                                                                                     \
		/* Pairs with the release of the handler: the kept words are seen. */                                                       \
		std::atomic_thread_fence(std::memory_order_acquire);                                                                        \
		KXScriptFunction *const target = static_cast<KXScriptFunction *>(const_cast<void *>(__atomic_load_n(&handlers[ip + 1], __ATOMIC_RELAXED))); \
		const RunData *const target_run = static_cast<const RunData *>(__atomic_load_n(&handlers[ip + 2], __ATOMIC_RELAXED));      \
		const int32_t argc = code[ip + 1] - 2;                                                                                      \
		const int32_t *const operands = code + ip + 2;                                                                              \
		if (target == fn) {                                                                                                         \
			ENTER_INLINE_FRAME(run, true, m_operand, true)                                                                          \
		} else {                                                                                                                    \
			ENTER_INLINE_FRAME(target_run, false, m_operand, true)                                                                  \
		}                                                                                                                           \
	}
LBL_CALL_INLINE:
	do {
		CALL_INLINE_BODY(INLINE_STACK_OPERAND)
	} while (0);
	goto LBL_CALL_OWN_CLASS;
	// The same with arguments among the constants too.
LBL_CALL_INLINE_DIRECT:
	do {
		CALL_INLINE_BODY(INLINE_DIRECT_OPERAND)
	} while (0);
	goto LBL_CALL_OWN_CLASS_DIRECT;
	// The forms for one to three arguments know the count (the operands are
	// the arguments, the class slot and the result, reached through their
	// scaled offsets) and whether the call is of the running function itself
	// (the handler belongs to one function's code, so that holds for the
	// position); they leave what they cannot start to the general form.
#define CALL_INLINE_COUNTED(m_argc)                                                                                                 \
	LBL_CALL_INLINE_##m_argc:                                                                                                       \
	do {                                                                                                                            \
		if (likely(calls_inline)) {                                                                                                 \
			std::atomic_thread_fence(std::memory_order_acquire);                                                                    \
			KXScriptFunction *const target = static_cast<KXScriptFunction *>(const_cast<void *>(__atomic_load_n(&handlers[ip + 1], __ATOMIC_RELAXED))); \
			const RunData *const target_run = static_cast<const RunData *>(__atomic_load_n(&handlers[ip + 2], __ATOMIC_RELAXED));  \
			const int32_t argc = (m_argc);                                                                                          \
			ENTER_INLINE_FRAME(target_run, false, INLINE_SLOT_OPERAND, false)                                                       \
		}                                                                                                                           \
	} while (0);                                                                                                                    \
	goto LBL_CALL_INLINE;                                                                                                           \
	LBL_CALL_INLINE_SELF_##m_argc:                                                                                                  \
	do {                                                                                                                            \
		if (likely(calls_inline)) {                                                                                                 \
			KXScriptFunction *const target = fn;                                                                                    \
			const int32_t argc = (m_argc);                                                                                          \
			ENTER_INLINE_FRAME(run, true, INLINE_SLOT_OPERAND, false)                                                               \
		}                                                                                                                           \
	} while (0);                                                                                                                    \
	goto LBL_CALL_INLINE;
	CALL_INLINE_COUNTED(1)
	CALL_INLINE_COUNTED(2)
	CALL_INLINE_COUNTED(3)
#undef CALL_INLINE_COUNTED
#undef INLINE_STACK_OPERAND
#undef INLINE_DIRECT_OPERAND
#undef INLINE_SLOT_OPERAND
#undef CALL_INLINE_BODY
LBL_CALL_OWN_CLASS:
	do {
		CALL_OWN_CLASS_BODY(STACK_ARGUMENT)
	} while (0);
	DISPATCH();
LBL_CALL_OWN_CLASS_DIRECT:
	do {
		CALL_OWN_CLASS_BODY(DIRECT_ARGUMENT)
	} while (0);
	DISPATCH();
#undef STACK_ARGUMENT
#undef DIRECT_ARGUMENT
#undef CALL_OWN_CLASS_BODY
#undef ENTER_INLINE_FRAME
#endif

	OPCODE(OPC_CALL)
	OPCODE(OPC_CALL_RETURN)
	OPCODE(OPC_CALL_ASYNC) do {
		const int32_t operand_count = code[ip + 1];
		for (int32_t vm_i = 0; vm_i < operand_count; vm_i++) {
			GET_VARIANT_PTR(vm_arg, vm_i + 2);
			instruction_args[vm_i] = vm_arg;
		}
	} while (0);
call_operands_loaded:
	do {
		const int32_t instr_arg_count = code[ip + 1];
		const int32_t *plain = code + ip + 2 + instr_arg_count;
		const int32_t argc = plain[0];
		const StringName &method = fn->global_names_ptr[plain[1]];
		Variant *base = instruction_args[argc];
		Callable::CallError ce;
		// A call on this frame's own class slot (a static function of the
		// script) or on an object with a KXScript instance runs the function
		// the call by name would run, found through the side cache; anything
		// else is a call by name on the value.
		KXScriptFunction *target = nullptr;
		KXScriptInstance *target_instance = nullptr;
		Object *held = held_object(*base);
		if (code[ip + 2 + argc] == ((ADDR_TYPE_STACK << ADDR_BITS) | ADDR_STACK_CLASS)) {
			if (frame_class_script != nullptr && runtime.static_function_to_call) {
				target = resolve_call(fn, plain[1], KXScriptNameCache::STATIC_CALL, frame_class_script, method, runtime.static_function_to_call);
			}
		} else if (base->get_type() == Variant::OBJECT && runtime.object_instance && runtime.instance_function_to_call) {
			Object *object = held != nullptr ? held : base->get_validated_object();
			target_instance = object != nullptr ? runtime.object_instance(object) : nullptr;
			if (target_instance != nullptr) {
				KXScript *instance_script = target_instance == instance ? frame_class_script : runtime.instance_script(target_instance);
				if (instance_script != nullptr) {
					target = resolve_call(fn, plain[1], KXScriptNameCache::INSTANCE_CALL, instance_script, method, runtime.instance_function_to_call);
				}
			}
		}
		// The result is built in place by whichever call runs.
		Variant result = target != nullptr ? target->execute(target_instance, ARGS, argc, ce) : call_by_name(held, *base, method, ARGS, argc, ce);
		if (unlikely(ce.error != Callable::CallError::CALL_OK)) {
			VM_ERROR(kxscript_vm::call_error(*base, method, ARGS, argc, ce, result));
		}
		if (code[ip] != OPC_CALL) {
			move_value(instruction_args[argc + 1], result);
		}
		ip += 4 + instr_arg_count;
	} while (0);
	DISPATCH();

	OPCODE(OPC_CALL_UTILITY) do {
		LOAD_INSTRUCTION_ARGS
		const int32_t argc = plain[0];
		const StringName &function_name = fn->global_names_ptr[plain[1]];
		Callable::CallError ce;
		Variant result;
		Variant::call_utility_function(function_name, &result, ARGS, argc, ce);
		if (unlikely(ce.error != Callable::CallError::CALL_OK)) {
			VM_ERROR(kxscript_vm::function_call_error("utility function", function_name, ARGS, argc, ce, result));
		}
		*instruction_args[argc] = result;
		ip += 4 + instr_arg_count;
	} while (0);
	DISPATCH();

	OPCODE(OPC_CALL_UTILITY_VALIDATED) do {
		LOAD_INSTRUCTION_ARGS
		const int32_t argc = plain[0];
		fn->utility_functions_ptr[plain[1]](instruction_args[argc], ARGS, argc);
		ip += 4 + instr_arg_count;
	} while (0);
	DISPATCH();

#ifdef KXSCRIPT_VM_THREADED
	// The square root of a float computed in place; any other argument goes
	// through the function.
LBL_SQUARE_ROOT_STACK:
	do {
		Variant *argument = STACK_SLOT(2);
		Variant *dst = STACK_SLOT(3);
		if (likely(argument->get_type() == Variant::FLOAT && dst->get_type() == Variant::FLOAT)) {
			VariantInternal::get_inline<double>(*dst) = std::sqrt(VariantInternal::get_inline<double>(*argument));
		} else {
			const Variant *arguments[1] = { argument };
			fn->utility_functions_ptr[code[ip + 5]](dst, arguments, 1);
		}
		ip += 6;
	} while (0);
	DISPATCH();
#endif

	OPCODE(OPC_CALL_KXSCRIPT_UTILITY) do {
		LOAD_INSTRUCTION_ARGS
		const int32_t argc = plain[0];
		KXScriptBuiltinFunction builtin = fn->kxscript_functions_ptr[plain[1]];
		Callable::CallError ce;
		Variant result;
		builtin(&result, ARGS, argc, ce);
		if (unlikely(ce.error != Callable::CallError::CALL_OK)) {
			VM_ERROR(kxscript_vm::function_call_error("built-in function", KXScriptUtilityFunctions::get_function_name(builtin), ARGS, argc, ce, result));
		}
		*instruction_args[argc] = result;
		ip += 4 + instr_arg_count;
	} while (0);
	DISPATCH();

	OPCODE(OPC_CALL_BUILTIN_TYPE_VALIDATED) do {
		LOAD_INSTRUCTION_ARGS
		const int32_t argc = plain[0];
		fn->builtin_methods_ptr[plain[1]](instruction_args[argc], ARGS, argc, instruction_args[argc + 1]);
		ip += 4 + instr_arg_count;
	} while (0);
	DISPATCH();

#ifdef KXSCRIPT_VM_THREADED
	// Array.is_empty on a stack slot into a bool slot: the answer written as
	// the validated method writes it (into the bool payload), without the
	// call; any other pair of values goes through the method.
LBL_ARRAY_IS_EMPTY_STACK:
	do {
		Variant *base = STACK_SLOT(2);
		Variant *dst = STACK_SLOT(3);
		if (likely(base->get_type() == Variant::ARRAY && dst->get_type() == Variant::BOOL)) {
			VariantInternal::get_inline<bool>(*dst) = ArrayAccess::get_elements(*VariantInternal::get_ptr<Array>(base)).is_empty();
		} else {
			fn->builtin_methods_ptr[code[ip + 5]](base, nullptr, 0, dst);
		}
		ip += 6;
	} while (0);
	DISPATCH();
#endif

	OPCODE(OPC_CALL_SUPER) do {
		LOAD_INSTRUCTION_ARGS
		const int32_t argc = plain[0];
		const StringName &method = fn->global_names_ptr[plain[1]];
		Variant *dst = instruction_args[argc];
		KXScript *current = fn->script;
		KXScript *last = fn->script;
		KXScriptFunction *found = nullptr;
		while (current && runtime.base_script) {
			KXScript *base = runtime.base_script(current);
			if (!base) {
				break;
			}
			last = base;
			if (runtime.script_function && (found = runtime.script_function(base, method))) {
				break;
			}
			current = base;
		}
		if (unlikely(instance != nullptr && instance_gone(stack[ADDR_STACK_SELF], instance))) {
			VM_ERROR(vformat("Cannot call the parent method '%s' on %s.", String(method), gone_instance_text(stack[ADDR_STACK_SELF])));
		}
		if (found) {
			Callable::CallError ce;
			Variant result = found->execute(instance, ARGS, argc, ce);
			if (unlikely(ce.error != Callable::CallError::CALL_OK)) {
				VM_ERROR(kxscript_vm::function_call_error("parent method", method, ARGS, argc, ce, Variant()));
			}
			*dst = result;
		} else if (method != StringName("_init")) {
			StringName native = (last && runtime.native_class_name) ? runtime.native_class_name(last) : StringName();
			MethodBind *bind = native == StringName() ? nullptr : ClassDB::get_method(native, method);
			if (unlikely(!bind)) {
				VM_ERROR(vformat("Cannot call the parent method '%s': no parent class defines it.", String(method)));
			}
			Object *owner = stack[ADDR_STACK_SELF].get_validated_object();
			if (unlikely(!owner)) {
				VM_ERROR(vformat("Cannot call the native parent method '%s': the function runs without an instance.", String(method)));
			}
			Callable::CallError ce;
			Variant result = bind->call(owner, ARGS, argc, ce);
			if (unlikely(ce.error != Callable::CallError::CALL_OK)) {
				VM_ERROR(kxscript_vm::call_error(stack[ADDR_STACK_SELF], method, ARGS, argc, ce));
			}
			*dst = result;
		}
		ip += 4 + instr_arg_count;
	} while (0);
	DISPATCH();

	// --- Native method and built-in type method calls ----------------------------------

	OPCODE(OPC_CALL_METHOD_BIND)
	OPCODE(OPC_CALL_METHOD_BIND_RETURN) do {
		LOAD_INSTRUCTION_ARGS
		const int32_t argc = plain[0];
		MethodBind *bind = fn->method_binds_ptr[plain[1]];
		Variant *base = instruction_args[argc];
		Object *object = base->get_type() == Variant::OBJECT ? base->get_validated_object() : nullptr;
		Callable::CallError ce;
		Variant result = bind->call(object, ARGS, argc, ce);
		if (unlikely(ce.error != Callable::CallError::CALL_OK)) {
			VM_ERROR(kxscript_vm::call_error(*base, bind->get_name(), ARGS, argc, ce));
		}
		if (code[ip] == OPC_CALL_METHOD_BIND_RETURN) {
			*instruction_args[argc + 1] = result;
		}
		ip += 4 + instr_arg_count;
	} while (0);
	DISPATCH();

	OPCODE(OPC_CALL_BUILTIN_STATIC) do {
		LOAD_INSTRUCTION_ARGS
		const Variant::Type type = Variant::Type(plain[0]);
		const StringName &method = fn->global_names_ptr[plain[1]];
		const int32_t argc = plain[2];
		Callable::CallError ce;
		Variant result;
		Variant::call_static(type, method, ARGS, argc, result, ce);
		if (unlikely(ce.error != Callable::CallError::CALL_OK)) {
			VM_ERROR(kxscript_vm::function_call_error(vformat("static method of %s", Variant::get_type_name(type)), method, ARGS, argc, ce, result));
		}
		*instruction_args[argc] = result;
		ip += 5 + instr_arg_count;
	} while (0);
	DISPATCH();

	OPCODE(OPC_CALL_NATIVE_STATIC) do {
		LOAD_INSTRUCTION_ARGS
		MethodBind *bind = fn->method_binds_ptr[plain[0]];
		const int32_t argc = plain[1];
		Callable::CallError ce;
		Variant result = bind->call(nullptr, ARGS, argc, ce);
		if (unlikely(ce.error != Callable::CallError::CALL_OK)) {
			VM_ERROR(kxscript_vm::function_call_error(vformat("static method of %s", String(bind->get_instance_class())), bind->get_name(), ARGS, argc, ce, result));
		}
		*instruction_args[argc] = result;
		ip += 4 + instr_arg_count;
	} while (0);
	DISPATCH();

	OPCODE(OPC_CALL_NATIVE_STATIC_VALIDATED_RETURN) do {
		LOAD_INSTRUCTION_ARGS
		const int32_t argc = plain[0];
		fn->method_binds_ptr[plain[1]]->validated_call(nullptr, ARGS, instruction_args[argc]);
		ip += 4 + instr_arg_count;
	} while (0);
	DISPATCH();

	OPCODE(OPC_CALL_NATIVE_STATIC_VALIDATED_NO_RETURN) do {
		LOAD_INSTRUCTION_ARGS
		const int32_t argc = plain[0];
		instruction_args[argc]->clear();
		fn->method_binds_ptr[plain[1]]->validated_call(nullptr, ARGS, nullptr);
		ip += 4 + instr_arg_count;
	} while (0);
	DISPATCH();

	OPCODE(OPC_CALL_METHOD_BIND_VALIDATED_RETURN)
	OPCODE(OPC_CALL_METHOD_BIND_VALIDATED_NO_RETURN) do {
		LOAD_INSTRUCTION_ARGS
		const int32_t argc = plain[0];
		MethodBind *bind = fn->method_binds_ptr[plain[1]];
		Variant *base = instruction_args[argc];
		Variant *dst = instruction_args[argc + 1];
		// The validated call trusts its object pointer: refuse a base that
		// holds no live object instead of passing a null or freed one on.
		bool was_freed = false;
		Object *object = base->get_type() == Variant::OBJECT ? base->get_validated_object_with_check(was_freed) : nullptr;
		if (unlikely(!object)) {
			VM_ERROR(vformat("Cannot call method '%s' on a %s.", String(bind->get_name()), was_freed ? "previously freed instance" : "null instance"));
		}
		if (code[ip] == OPC_CALL_METHOD_BIND_VALIDATED_RETURN) {
			bind->validated_call(object, ARGS, dst);
		} else {
			dst->clear();
			bind->validated_call(object, ARGS, nullptr);
		}
		ip += 4 + instr_arg_count;
	} while (0);
	DISPATCH();

	// --- Await and lambdas ------------------------------------------------------------------

	OPCODE(OPC_AWAIT) do {
		GET_VARIANT_PTR(operand, 1);
		Variant result = *operand;
		if (operand->get_type() == Variant::OBJECT) {
			bool was_freed = false;
			Object *object = operand->get_validated_object_with_check(was_freed);
			if (unlikely(was_freed)) {
				VM_ERROR("Trying to await a previously freed instance.");
			}
			if (object && runtime.is_function_state && runtime.is_function_state(object)) {
				result = Signal(object, "completed");
			}
		}
		if (result.get_type() != Variant::SIGNAL) {
			GET_VARIANT_PTR(dst, 3);
			*dst = result;
			ip += 4;
			break;
		}
		if (unlikely(!runtime.create_function_state)) {
			VM_ERROR("Cannot await a signal: function states are not available.");
		}
		if (unlikely(instance != nullptr && instance_gone(stack[ADDR_STACK_SELF], instance))) {
			VM_ERROR(vformat("Cannot await in a function that runs on %s.", gone_instance_text(stack[ADDR_STACK_SELF])));
		}
		KXScriptCallState *state = nullptr;
		Object *state_object = runtime.create_function_state(fn, state);
		Variant state_value(state_object);
		Variant *saved = make_saved_frame(state, run->frame_bytes);
		memset((void *)saved, 0, sizeof(Variant) * FIXED_ADDRESSES_MAX);
		for (int32_t i = FIXED_ADDRESSES_MAX; i < fn->stack_size; i++) {
			memnew_placement(&saved[i], Variant(stack[i]));
		}
		state->stack_size = fn->stack_size;
		set_resume_position(state, ip + 2);
		state->line = line;
		state->default_argument_index = default_argument_index;
		state->script = fn->script;
		state->instance = instance;
		if (runtime.link_function_state) {
			runtime.link_function_state(state_object, fn->script, instance);
		}
		// A call run inside this activation is a fresh call of its own.
		KXScriptCallState *const resumed = inline_frames == 0 ? p_state : nullptr;
		state->completed = resumed ? resumed->completed : Signal(state_object, "completed");
		retvalue = state_value;
		Variant bound = state_value;
		const Variant *bound_args[1] = { &bound };
		Signal awaited_signal = result;
		const bool connected = awaited_signal.connect(Callable(state_object, "_signal_callback").bindp(bound_args, 1), Object::CONNECT_ONE_SHOT) == OK;
		if (inline_frames == 0) {
			awaited = connected;
		}
		goto exit_function;
	} while (0);
	DISPATCH();

	OPCODE(OPC_AWAIT_RESUME) do {
		GET_VARIANT_PTR(dst, 1);
		if (unlikely(!p_state || inline_frames != 0)) {
			VM_ERROR("Resuming an await outside a resumed call.");
		}
		*dst = p_state->result;
		ip += 2;
	} while (0);
	DISPATCH();

	OPCODE(OPC_CREATE_LAMBDA)
	OPCODE(OPC_CREATE_SELF_LAMBDA) do {
		LOAD_INSTRUCTION_ARGS
		const int32_t captures_count = plain[0];
		KXScriptFunction *lambda = fn->lambdas_ptr[plain[1]];
		Vector<Variant> captures;
		captures.resize(captures_count);
		for (int32_t i = 0; i < captures_count; i++) {
			captures.write[i] = *instruction_args[i];
		}
		Callable callable;
		if (code[ip] == OPC_CREATE_LAMBDA) {
			callable = Callable(memnew(KXScriptLambdaCallable(Ref<RefCounted>(Object::cast_to<RefCounted>(stack[ADDR_STACK_CLASS].get_validated_object())), lambda, captures)));
		} else {
			Object *owner = stack[ADDR_STACK_SELF].get_validated_object();
			if (unlikely(!owner)) {
				VM_ERROR("Cannot create a lambda that uses 'self': the function runs without an instance.");
			}
			if (owner->is_ref_counted()) {
				callable = Callable(memnew(KXScriptLambdaSelfCallable(Ref<RefCounted>(static_cast<RefCounted *>(owner)), lambda, captures)));
			} else {
				callable = Callable(memnew(KXScriptLambdaSelfCallable(owner, lambda, captures)));
			}
		}
		*instruction_args[captures_count] = callable;
		ip += 4 + instr_arg_count;
	} while (0);
	DISPATCH();

	// --- Jumps ---------------------------------------------------------------------------

	OPCODE(OPC_JUMP) do {
		ip = code[ip + 1];
	} while (0);
	DISPATCH();

#define JUMP_IF_BODY(m_operand) \
		m_operand(condition, 1); \
		ip = condition_is_false(*condition) ? ip + 3 : code[ip + 2];
	OPCODE(OPC_JUMP_IF) do {
		JUMP_IF_BODY(GET_VARIANT_PTR)
	} while (0);
	DISPATCH();
	STACK_FORM_HANDLER(JUMP_IF, JUMP_IF_BODY)
#undef JUMP_IF_BODY

#define JUMP_IF_NOT_BODY(m_operand) \
		m_operand(condition, 1); \
		ip = condition_is_false(*condition) ? code[ip + 2] : ip + 3;
	OPCODE(OPC_JUMP_IF_NOT) do {
		JUMP_IF_NOT_BODY(GET_VARIANT_PTR)
	} while (0);
	DISPATCH();
	STACK_FORM_HANDLER(JUMP_IF_NOT, JUMP_IF_NOT_BODY)
#undef JUMP_IF_NOT_BODY

	OPCODE(OPC_JUMP_TO_DEFAULT_ARGUMENT) do {
		ip = fn->default_argument_ptr[default_argument_index];
	} while (0);
	DISPATCH();

	OPCODE(OPC_JUMP_IF_SHARED) do {
		GET_VARIANT_PTR(value, 1);
		const Variant::Type type = value->get_type();
		ip = (type == Variant::OBJECT || type >= Variant::DICTIONARY) ? code[ip + 2] : ip + 3;
	} while (0);
	DISPATCH();

	// --- Returns ----------------------------------------------------------------------------

#define RETURN_BODY(m_operand) \
	m_operand(value, 1); \
	take_return_value(&retvalue, value, code[ip + 1]); \
	goto exit_function;
	OPCODE(OPC_RETURN) do {
		RETURN_BODY(GET_VARIANT_PTR)
	} while (0);
	DISPATCH();
#ifdef KXSCRIPT_VM_THREADED
	// The same from a stack slot: a call run inside this activation puts the
	// value straight where its caller wants it.
#define STACK_RETURN_BODY(m_operand, m_take)                                                   \
	m_operand(value, 1);                                                                       \
	if (inline_frames > 0) {                                                                   \
		Variant *const result = reinterpret_cast<InlineFrame *>(reinterpret_cast<uint8_t *>(stack) - sizeof(InlineFrame))->result; \
		if (result != nullptr) {                                                               \
			if (!is_plain(*result)) {                                                          \
				result->~Variant();                                                            \
			}                                                                                  \
			m_take(result, value);                                                             \
		}                                                                                      \
		goto inline_return;                                                                    \
	}                                                                                          \
	m_take(&retvalue, value);                                                                  \
	goto exit_function;
#define TAKE_BY_ADDRESS(m_result, m_value) take_return_value((m_result), (m_value), code[ip + 1])
#define ANY_STACK_RETURN_BODY(m_operand) STACK_RETURN_BODY(m_operand, TAKE_BY_ADDRESS)
	STACK_FORM_HANDLER(RETURN, ANY_STACK_RETURN_BODY)
	// The same from a local or temporary of the frame (known when the
	// position first ran): the value moves out.
#define MOVE_OUT(m_result, m_value) \
	copy_record((m_result), (m_value)); \
	clear_tag(m_value)
LBL_RETURN_LOCAL:
	do {
		STACK_RETURN_BODY(STACK_OPERAND_PTR, MOVE_OUT)
	} while (0);
	DISPATCH();
#undef MOVE_OUT
#undef ANY_STACK_RETURN_BODY
#undef TAKE_BY_ADDRESS
#undef STACK_RETURN_BODY
#endif
#undef RETURN_BODY

	OPCODE(OPC_RETURN_TYPED_BUILTIN) do {
		GET_VARIANT_PTR(value, 1);
		const Variant::Type type = Variant::Type(code[ip + 2]);
		if (value->get_type() == type) {
			take_return_value(&retvalue, value, code[ip + 1]);
		} else if (Variant::can_convert_strict(value->get_type(), type)) {
			Callable::CallError ce;
			const Variant *argument = value;
			Variant::construct(type, retvalue, &argument, 1, ce);
		} else {
			VM_ERROR(vformat("Cannot return a value of type '%s' from a function declared to return '%s'.", kxscript_vm::type_text(*value), Variant::get_type_name(type)));
		}
		goto exit_function;
	} while (0);
	DISPATCH();

	OPCODE(OPC_RETURN_TYPED_ARRAY) do {
		GET_VARIANT_PTR(value, 1);
		GET_VARIANT_PTR(script_constant, 2);
		if (unlikely(!kxscript_vm::array_matches(*value, code[ip + 3], fn->global_names_ptr[code[ip + 4]], *script_constant))) {
			VM_ERROR(vformat("Cannot return a value of type '%s' from a function declared to return a typed Array.", kxscript_vm::type_text(*value)));
		}
		retvalue = *value;
		goto exit_function;
	} while (0);
	DISPATCH();

	OPCODE(OPC_RETURN_TYPED_DICTIONARY) do {
		GET_VARIANT_PTR(value, 1);
		GET_VARIANT_PTR(key_script, 2);
		GET_VARIANT_PTR(value_script, 3);
		if (unlikely(!kxscript_vm::dictionary_matches(*value, code[ip + 4], fn->global_names_ptr[code[ip + 5]], *key_script, code[ip + 6], fn->global_names_ptr[code[ip + 7]], *value_script))) {
			VM_ERROR(vformat("Cannot return a value of type '%s' from a function declared to return a typed Dictionary.", kxscript_vm::type_text(*value)));
		}
		retvalue = *value;
		goto exit_function;
	} while (0);
	DISPATCH();

	OPCODE(OPC_RETURN_TYPED_NATIVE)
	OPCODE(OPC_RETURN_TYPED_SCRIPT) do {
		GET_VARIANT_PTR(value, 1);
		GET_VARIANT_PTR(class_constant, 2);
		bool accepted = value->get_type() == Variant::NIL;
		if (value->get_type() == Variant::OBJECT) {
			bool was_freed = false;
			Object *object = value->get_validated_object_with_check(was_freed);
			if (!object) {
				accepted = !was_freed;
			} else if (code[ip] == OPC_RETURN_TYPED_NATIVE) {
				accepted = object->is_class(kxscript_vm::native_class_name(*class_constant));
			} else {
				accepted = kxscript_vm::object_has_script(object, class_constant->get_validated_object());
			}
		}
		if (unlikely(!accepted)) {
			VM_ERROR(vformat("Cannot return a value of type '%s' from a function declared to return a class it does not belong to.", kxscript_vm::type_text(*value)));
		}
		retvalue = *value;
		goto exit_function;
	} while (0);
	DISPATCH();

	// --- Loops --------------------------------------------------------------------------------

	OPCODE(OPC_ITERATE_BEGIN) do {
		GET_VARIANT_PTR(counter, 1);
		GET_VARIANT_PTR(container, 2);
		counter->clear();
		bool valid = false;
		if (!container->iter_init(*counter, valid)) {
			if (unlikely(!valid)) {
				VM_ERROR(vformat("Cannot iterate over a value of type '%s'.", kxscript_vm::type_text(*container)));
			}
			ip = code[ip + 4];
			break;
		}
		GET_VARIANT_PTR(iterator, 3);
		*iterator = container->iter_get(*counter, valid);
		if (unlikely(!valid)) {
			VM_ERROR(vformat("Cannot read the iteration element of a value of type '%s'.", kxscript_vm::type_text(*container)));
		}
		ip += 5;
	} while (0);
	DISPATCH();

	OPCODE(OPC_ITERATE) do {
		GET_VARIANT_PTR(counter, 1);
		GET_VARIANT_PTR(container, 2);
		bool valid = false;
		if (!container->iter_next(*counter, valid)) {
			if (unlikely(!valid)) {
				VM_ERROR(vformat("Cannot iterate over a value of type '%s'.", kxscript_vm::type_text(*container)));
			}
			ip = code[ip + 4];
			break;
		}
		GET_VARIANT_PTR(iterator, 3);
		*iterator = container->iter_get(*counter, valid);
		if (unlikely(!valid)) {
			VM_ERROR(vformat("Cannot read the iteration element of a value of type '%s'.", kxscript_vm::type_text(*container)));
		}
		ip += 5;
	} while (0);
	DISPATCH();

	OPCODE(OPC_ITERATE_BEGIN_INT) do {
		GET_VARIANT_PTR(counter, 1);
		GET_VARIANT_PTR(container, 2);
		const int64_t size = VariantInternal::get_inline<int64_t>(*container);
		*counter = int64_t(0);
		if (size <= 0) {
			ip = code[ip + 4];
		} else {
			GET_VARIANT_PTR(iterator, 3);
			*iterator = int64_t(0);
			ip += 5;
		}
	} while (0);
	DISPATCH();

	OPCODE(OPC_ITERATE_INT) do {
		GET_VARIANT_PTR(counter, 1);
		GET_VARIANT_PTR(container, 2);
		int64_t &count = VariantInternal::get_inline<int64_t>(*counter);
		count++;
		if (count >= VariantInternal::get_inline<int64_t>(*container)) {
			ip = code[ip + 4];
		} else {
			GET_VARIANT_PTR(iterator, 3);
			WRITE_ITERATOR(iterator, Variant::INT, int64_t, count);
			ip += 5;
		}
	} while (0);
	DISPATCH();

	OPCODE(OPC_ITERATE_BEGIN_FLOAT) do {
		GET_VARIANT_PTR(counter, 1);
		GET_VARIANT_PTR(container, 2);
		const double size = VariantInternal::get_inline<double>(*container);
		*counter = 0.0;
		if (!(size > 0.0)) {
			ip = code[ip + 4];
		} else {
			GET_VARIANT_PTR(iterator, 3);
			*iterator = 0.0;
			ip += 5;
		}
	} while (0);
	DISPATCH();

	OPCODE(OPC_ITERATE_FLOAT) do {
		GET_VARIANT_PTR(counter, 1);
		GET_VARIANT_PTR(container, 2);
		double &count = VariantInternal::get_inline<double>(*counter);
		count += 1.0;
		if (count >= VariantInternal::get_inline<double>(*container)) {
			ip = code[ip + 4];
		} else {
			GET_VARIANT_PTR(iterator, 3);
			WRITE_ITERATOR(iterator, Variant::FLOAT, double, count);
			ip += 5;
		}
	} while (0);
	DISPATCH();

	OPCODE(OPC_ITERATE_BEGIN_VECTOR2)
	OPCODE(OPC_ITERATE_BEGIN_VECTOR2I)
	OPCODE(OPC_ITERATE_BEGIN_VECTOR3)
	OPCODE(OPC_ITERATE_BEGIN_VECTOR3I) do {
		GET_VARIANT_PTR(counter, 1);
		GET_VARIANT_PTR(container, 2);
		const int32_t opcode = code[ip];
		const bool is_float = opcode == OPC_ITERATE_BEGIN_VECTOR2 || opcode == OPC_ITERATE_BEGIN_VECTOR3;
		const bool has_step = opcode == OPC_ITERATE_BEGIN_VECTOR3 || opcode == OPC_ITERATE_BEGIN_VECTOR3I;
		double from = 0, to = 0, step = 1;
		if (is_float) {
			const float *components = (const float *)VariantInternal::get_opaque_pointer(container);
			from = components[0];
			to = components[1];
			step = has_step ? components[2] : 1.0;
		} else {
			const int32_t *components = (const int32_t *)VariantInternal::get_opaque_pointer(container);
			from = components[0];
			to = components[1];
			step = has_step ? components[2] : 1;
		}
		bool empty = has_step ? (from == to || (from < to ? !(step > 0) : !(step < 0))) : !(to > from);
		if (is_float) {
			*counter = from;
		} else {
			*counter = int64_t(from);
		}
		if (empty) {
			ip = code[ip + 4];
		} else {
			GET_VARIANT_PTR(iterator, 3);
			*iterator = *counter;
			ip += 5;
		}
	} while (0);
	DISPATCH();

	OPCODE(OPC_ITERATE_VECTOR2)
	OPCODE(OPC_ITERATE_VECTOR2I)
	OPCODE(OPC_ITERATE_VECTOR3)
	OPCODE(OPC_ITERATE_VECTOR3I) do {
		GET_VARIANT_PTR(counter, 1);
		GET_VARIANT_PTR(container, 2);
		const int32_t opcode = code[ip];
		const bool is_float = opcode == OPC_ITERATE_VECTOR2 || opcode == OPC_ITERATE_VECTOR3;
		const bool has_step = opcode == OPC_ITERATE_VECTOR3 || opcode == OPC_ITERATE_VECTOR3I;
		bool done;
		if (is_float) {
			const float *components = (const float *)VariantInternal::get_opaque_pointer(container);
			const double step = has_step ? components[2] : 1.0;
			double &count = VariantInternal::get_inline<double>(*counter);
			count += step;
			done = step < 0 ? count <= components[1] : count >= components[1];
		} else {
			const int32_t *components = (const int32_t *)VariantInternal::get_opaque_pointer(container);
			const int64_t step = has_step ? components[2] : 1;
			int64_t &count = VariantInternal::get_inline<int64_t>(*counter);
			count += step;
			done = step < 0 ? count <= components[1] : (step > 0 && count >= components[1]);
		}
		if (done) {
			ip = code[ip + 4];
		} else {
			GET_VARIANT_PTR(iterator, 3);
			*iterator = *counter;
			ip += 5;
		}
	} while (0);
	DISPATCH();

	OPCODE(OPC_ITERATE_BEGIN_STRING) do {
		GET_VARIANT_PTR(counter, 1);
		GET_VARIANT_PTR(container, 2);
		const String &text = VariantInternal::get_inline<String>(*container);
		*counter = int64_t(0);
		if (text.is_empty()) {
			ip = code[ip + 4];
		} else {
			GET_VARIANT_PTR(iterator, 3);
			*iterator = text.substr(0, 1);
			ip += 5;
		}
	} while (0);
	DISPATCH();

	OPCODE(OPC_ITERATE_STRING) do {
		GET_VARIANT_PTR(counter, 1);
		GET_VARIANT_PTR(container, 2);
		const String &text = VariantInternal::get_inline<String>(*container);
		int64_t &count = VariantInternal::get_inline<int64_t>(*counter);
		count++;
		if (count >= text.length()) {
			ip = code[ip + 4];
		} else {
			GET_VARIANT_PTR(iterator, 3);
			*iterator = text.substr(count, 1);
			ip += 5;
		}
	} while (0);
	DISPATCH();

	OPCODE(OPC_ITERATE_BEGIN_DICTIONARY) do {
		GET_VARIANT_PTR(counter, 1);
		GET_VARIANT_PTR(container, 2);
		const Dictionary &dictionary = VariantInternal::get_inline<Dictionary>(*container);
		const Variant *first = dictionary.next(nullptr);
		if (!first) {
			ip = code[ip + 4];
		} else {
			GET_VARIANT_PTR(iterator, 3);
			*counter = *first;
			*iterator = *first;
			ip += 5;
		}
	} while (0);
	DISPATCH();

	OPCODE(OPC_ITERATE_DICTIONARY) do {
		GET_VARIANT_PTR(counter, 1);
		GET_VARIANT_PTR(container, 2);
		const Dictionary &dictionary = VariantInternal::get_inline<Dictionary>(*container);
		const Variant *next = dictionary.next(counter);
		if (!next) {
			ip = code[ip + 4];
		} else {
			GET_VARIANT_PTR(iterator, 3);
			Variant key = *next;
			*counter = key;
			*iterator = key;
			ip += 5;
		}
	} while (0);
	DISPATCH();

	OPCODE(OPC_ITERATE_BEGIN_ARRAY) do {
		GET_VARIANT_PTR(counter, 1);
		GET_VARIANT_PTR(container, 2);
		const Array &array = VariantInternal::get_inline<Array>(*container);
		*counter = int64_t(0);
		if (array.is_empty()) {
			ip = code[ip + 4];
		} else {
			GET_VARIANT_PTR(iterator, 3);
			*iterator = array[0];
			ip += 5;
		}
	} while (0);
	DISPATCH();

	OPCODE(OPC_ITERATE_ARRAY) do {
		GET_VARIANT_PTR(counter, 1);
		GET_VARIANT_PTR(container, 2);
		const Array &array = VariantInternal::get_inline<Array>(*container);
		int64_t &count = VariantInternal::get_inline<int64_t>(*counter);
		count++;
		if (count >= array.size()) {
			ip = code[ip + 4];
		} else {
			GET_VARIANT_PTR(iterator, 3);
			*iterator = array[count];
			ip += 5;
		}
	} while (0);
	DISPATCH();

#define OPCODE_ITERATE_PACKED(m_suffix, m_element, m_convert, m_type, m_ctype)        \
	OPCODE(OPC_ITERATE_BEGIN_##m_suffix) do {                                           \
		GET_VARIANT_PTR(counter, 1);                                                    \
		GET_VARIANT_PTR(container, 2);                                                  \
		const Vector<m_element> &array = VariantInternal::get_packed<m_element>(*container); \
		*counter = int64_t(0);                                                          \
		if (array.is_empty()) {                                                         \
			ip = code[ip + 4];                                                          \
		} else {                                                                        \
			GET_VARIANT_PTR(iterator, 3);                                               \
			*iterator = m_convert(array[0]);                                            \
			ip += 5;                                                                    \
		}                                                                               \
	} while (0);                                                                        \
	DISPATCH();                                                                         \
	OPCODE(OPC_ITERATE_##m_suffix) do {                                                 \
		GET_VARIANT_PTR(counter, 1);                                                    \
		GET_VARIANT_PTR(container, 2);                                                  \
		const Vector<m_element> &array = VariantInternal::get_packed<m_element>(*container); \
		int64_t &count = VariantInternal::get_inline<int64_t>(*counter);                \
		count++;                                                                        \
		if (count >= array.size()) {                                                    \
			ip = code[ip + 4];                                                          \
		} else {                                                                        \
			GET_VARIANT_PTR(iterator, 3);                                               \
			WRITE_ITERATOR(iterator, m_type, m_ctype, m_convert(array[count]));         \
			ip += 5;                                                                    \
		}                                                                               \
	} while (0);                                                                        \
	DISPATCH();

#define KX_AS_INT(m_value) int64_t(m_value)
#define KX_AS_FLOAT(m_value) double(m_value)
#define KX_AS_IS(m_value) (m_value)
	OPCODE_ITERATE_PACKED(PACKED_BYTE_ARRAY, uint8_t, KX_AS_INT, Variant::INT, int64_t)
	OPCODE_ITERATE_PACKED(PACKED_INT32_ARRAY, int32_t, KX_AS_INT, Variant::INT, int64_t)
	OPCODE_ITERATE_PACKED(PACKED_INT64_ARRAY, int64_t, KX_AS_INT, Variant::INT, int64_t)
	OPCODE_ITERATE_PACKED(PACKED_FLOAT32_ARRAY, float, KX_AS_FLOAT, Variant::FLOAT, double)
	OPCODE_ITERATE_PACKED(PACKED_FLOAT64_ARRAY, double, KX_AS_FLOAT, Variant::FLOAT, double)
	OPCODE_ITERATE_PACKED(PACKED_STRING_ARRAY, String, KX_AS_IS, Variant::STRING, String)
	OPCODE_ITERATE_PACKED(PACKED_VECTOR2_ARRAY, Vector2, KX_AS_IS, Variant::VECTOR2, Vector2)
	OPCODE_ITERATE_PACKED(PACKED_VECTOR3_ARRAY, Vector3, KX_AS_IS, Variant::VECTOR3, Vector3)
	OPCODE_ITERATE_PACKED(PACKED_COLOR_ARRAY, Color, KX_AS_IS, Variant::COLOR, Color)
	OPCODE_ITERATE_PACKED(PACKED_VECTOR4_ARRAY, Vector4, KX_AS_IS, Variant::VECTOR4, Vector4)
#undef KX_AS_INT
#undef KX_AS_FLOAT
#undef KX_AS_IS
#undef OPCODE_ITERATE_PACKED

	OPCODE(OPC_ITERATE_BEGIN_OBJECT)
	OPCODE(OPC_ITERATE_OBJECT) do {
		GET_VARIANT_PTR(counter, 1);
		GET_VARIANT_PTR(container, 2);
		const bool begin = code[ip] == OPC_ITERATE_BEGIN_OBJECT;
		bool was_freed = false;
		Object *object = container->get_validated_object_with_check(was_freed);
		if (unlikely(!object)) {
			VM_ERROR(vformat("Cannot iterate over a %s.", was_freed ? "previously freed instance" : "null instance"));
		}
		if (begin) {
			Array state;
			state.resize(1);
			*counter = state;
		}
		Callable::CallError ce;
		const Variant *argument = counter;
		Variant has_next = object->call_method(begin ? StringName("_iter_init") : StringName("_iter_next"), &argument, 1, ce);
		if (has_next.is_zero()) {
			ip = code[ip + 4];
			break;
		}
		Variant element = VariantInternal::get_inline<Array>(*counter)[0];
		const Variant *element_argument = &element;
		Variant value = object->call_method("_iter_get", &element_argument, 1, ce);
		GET_VARIANT_PTR(iterator, 3);
		*iterator = value;
		ip += 5;
	} while (0);
	DISPATCH();

	// The range start: the counter and the iterator get the first value
	// written in place while they hold an int.
#define ITERATE_BEGIN_RANGE_BODY(m_operand)                                                            \
	m_operand(counter, 1);                                                                             \
	m_operand(from_value, 2);                                                                          \
	m_operand(to_value, 3);                                                                            \
	m_operand(step_value, 4);                                                                          \
	const int64_t from = VariantInternal::get_inline<int64_t>(*from_value);                            \
	const int64_t to = VariantInternal::get_inline<int64_t>(*to_value);                                \
	const int64_t step = VariantInternal::get_inline<int64_t>(*step_value);                            \
	WRITE_ITERATOR(counter, Variant::INT, int64_t, from);                                              \
	const bool empty = from == to || (from < to ? step <= 0 : step >= 0);                              \
	if (empty) {                                                                                       \
		ip = code[ip + 6];                                                                             \
	} else {                                                                                           \
		m_operand(iterator, 5);                                                                        \
		WRITE_ITERATOR(iterator, Variant::INT, int64_t, from);                                         \
		ip += 7;                                                                                       \
	}
	OPCODE(OPC_ITERATE_BEGIN_RANGE) do {
		ITERATE_BEGIN_RANGE_BODY(GET_VARIANT_PTR)
	} while (0);
	DISPATCH();
	STACK_FORM_HANDLER(ITERATE_BEGIN_RANGE, ITERATE_BEGIN_RANGE_BODY)
#undef ITERATE_BEGIN_RANGE_BODY

	// The range step: the next value is computed with an overflow check, and
	// the loop leaves when it would pass the end (or overflow, which passes
	// any end in the step's direction). A zero step never leaves.
	// m_operand declares a pointer to an operand.
#define ITERATE_RANGE_BODY(m_operand)                                                                  \
	m_operand(counter, 1);                                                                             \
	m_operand(to_value, 2);                                                                            \
	m_operand(step_value, 3);                                                                          \
	const int64_t to = VariantInternal::get_inline<int64_t>(*to_value);                                \
	const int64_t step = VariantInternal::get_inline<int64_t>(*step_value);                            \
	int64_t &count = VariantInternal::get_inline<int64_t>(*counter);                                   \
	int64_t next;                                                                                      \
	const bool passed = __builtin_add_overflow(count, step, &next) || (step > 0 ? next >= to : (step < 0 && next <= to)); \
	if (passed) {                                                                                      \
		ip = code[ip + 5];                                                                             \
	} else {                                                                                           \
		count = next;                                                                                  \
		m_operand(iterator, 4);                                                                        \
		WRITE_ITERATOR(iterator, Variant::INT, int64_t, next);                                         \
		ip += 6;                                                                                       \
	}
	OPCODE(OPC_ITERATE_RANGE) do {
		ITERATE_RANGE_BODY(GET_VARIANT_PTR)
	} while (0);
	DISPATCH();

#ifdef KXSCRIPT_VM_THREADED
	// The same with its operands on the stack, reached directly; and a jump
	// to it, run together.
LBL_ITERATE_RANGE_STACK:
	do {
		ITERATE_RANGE_BODY(STACK_OPERAND_PTR)
	} while (0);
	DISPATCH();
LBL_JUMP_ITERATE_RANGE:
	do {
		ip = code[ip + 1];
		ITERATE_RANGE_BODY(STACK_OPERAND_PTR)
	} while (0);
	DISPATCH();
#endif
#undef ITERATE_RANGE_BODY

	// --- Globals and type adjustment --------------------------------------------------------

	OPCODE(OPC_STORE_GLOBAL) do {
		GET_VARIANT_PTR(dst, 1);
		const int32_t index = code[ip + 2];
		int count = 0;
		const Variant *globals = runtime.global_array ? runtime.global_array(count) : nullptr;
		if (unlikely(!globals || index < 0 || index >= count)) {
			VM_ERROR(vformat("Global %d does not exist.", index));
		}
		*dst = globals[index];
		ip += 3;
	} while (0);
	DISPATCH();

	OPCODE(OPC_STORE_NAMED_GLOBAL) do {
		GET_VARIANT_PTR(dst, 1);
		const StringName &name = fn->global_names_ptr[code[ip + 2]];
		Variant value;
		if (unlikely(!runtime.named_global || !runtime.named_global(name, value))) {
			VM_ERROR(vformat("Global \"%s\" does not exist.", String(name)));
		}
		*dst = value;
		ip += 3;
	} while (0);
	DISPATCH();

	OPCODE(OPC_TYPE_ADJUST_BOOL)
	OPCODE(OPC_TYPE_ADJUST_INT)
	OPCODE(OPC_TYPE_ADJUST_FLOAT)
	OPCODE(OPC_TYPE_ADJUST_STRING)
	OPCODE(OPC_TYPE_ADJUST_VECTOR2)
	OPCODE(OPC_TYPE_ADJUST_VECTOR2I)
	OPCODE(OPC_TYPE_ADJUST_RECT2)
	OPCODE(OPC_TYPE_ADJUST_RECT2I)
	OPCODE(OPC_TYPE_ADJUST_VECTOR3)
	OPCODE(OPC_TYPE_ADJUST_VECTOR3I)
	OPCODE(OPC_TYPE_ADJUST_TRANSFORM2D)
	OPCODE(OPC_TYPE_ADJUST_VECTOR4)
	OPCODE(OPC_TYPE_ADJUST_VECTOR4I)
	OPCODE(OPC_TYPE_ADJUST_PLANE)
	OPCODE(OPC_TYPE_ADJUST_QUATERNION)
	OPCODE(OPC_TYPE_ADJUST_AABB)
	OPCODE(OPC_TYPE_ADJUST_BASIS)
	OPCODE(OPC_TYPE_ADJUST_TRANSFORM3D)
	OPCODE(OPC_TYPE_ADJUST_PROJECTION)
	OPCODE(OPC_TYPE_ADJUST_COLOR)
	OPCODE(OPC_TYPE_ADJUST_STRING_NAME)
	OPCODE(OPC_TYPE_ADJUST_NODE_PATH)
	OPCODE(OPC_TYPE_ADJUST_RID)
	OPCODE(OPC_TYPE_ADJUST_OBJECT)
	OPCODE(OPC_TYPE_ADJUST_CALLABLE)
	OPCODE(OPC_TYPE_ADJUST_SIGNAL)
	OPCODE(OPC_TYPE_ADJUST_DICTIONARY)
	OPCODE(OPC_TYPE_ADJUST_ARRAY)
	OPCODE(OPC_TYPE_ADJUST_PACKED_BYTE_ARRAY)
	OPCODE(OPC_TYPE_ADJUST_PACKED_INT32_ARRAY)
	OPCODE(OPC_TYPE_ADJUST_PACKED_INT64_ARRAY)
	OPCODE(OPC_TYPE_ADJUST_PACKED_FLOAT32_ARRAY)
	OPCODE(OPC_TYPE_ADJUST_PACKED_FLOAT64_ARRAY)
	OPCODE(OPC_TYPE_ADJUST_PACKED_STRING_ARRAY)
	OPCODE(OPC_TYPE_ADJUST_PACKED_VECTOR2_ARRAY)
	OPCODE(OPC_TYPE_ADJUST_PACKED_VECTOR3_ARRAY)
	OPCODE(OPC_TYPE_ADJUST_PACKED_COLOR_ARRAY)
	OPCODE(OPC_TYPE_ADJUST_PACKED_VECTOR4_ARRAY) do {
		GET_VARIANT_PTR(dst, 1);
		const Variant::Type type = Variant::Type(code[ip] - OPC_STORE_NAMED_GLOBAL);
		// Objects and packed arrays always get a fresh value of their own.
		if (type == Variant::OBJECT || type >= Variant::PACKED_BYTE_ARRAY || dst->get_type() != type) {
			VariantInternal::initialize(dst, type);
		}
		ip += 2;
	} while (0);
	DISPATCH();

	// --- Frame instructions -------------------------------------------------------------------

	OPCODE(OPC_ASSERT) do {
		ip += 3;
	} while (0);
	DISPATCH();

	OPCODE(OPC_BREAKPOINT) do {
		ip += 1;
	} while (0);
	DISPATCH();

	OPCODE(OPC_LINE) do {
		line = code[ip + 1];
		level_ip = ip;
		ip += 2;
	} while (0);
	DISPATCH();

	OPCODE(OPC_END) do {
		goto exit_function;
	} while (0);
	DISPATCH();

	OPCODES_END

error_exit:
	{
		// Taken out first: the report may run script code that fails too.
		const String text = std::move(vm_error_text);
		vm_error_text = String();
		fn->report_runtime_error(ip, text);
	}
	retvalue = _get_default_variant_for_data_type(fn->return_type);

exit_function:
#ifdef KXSCRIPT_VM_THREADED
	if (inline_frames > 0) {
		// The result of a call run inside this activation goes where its
		// caller wants it.
		InlineFrame *const frame = reinterpret_cast<InlineFrame *>(reinterpret_cast<uint8_t *>(stack) - sizeof(InlineFrame));
		if (frame->result != nullptr) {
			move_value(frame->result, retvalue);
		} else {
			retvalue = Variant();
		}
		goto inline_return;
	}
	goto activation_exit;
inline_return:
	// A call run inside this activation ends, its result in place (retvalue
	// is Nil): its frame goes and the caller (its function too) goes on
	// after its call instruction. The self slot of a static call stays Nil
	// and the class slot is borrowed, so the release starts after them.
	{
		static_assert(ADDR_STACK_SELF == 0 && ADDR_STACK_CLASS == 1, "fixed slots come first");
		release_slots(stack, run->held_offsets + ADDR_STACK_CLASS + 1, run->held_count - (ADDR_STACK_CLASS + 1), frame_slots);
		InlineFrame *const frame = reinterpret_cast<InlineFrame *>(reinterpret_cast<uint8_t *>(stack) - sizeof(InlineFrame));
		if (frame->caller_function != fn) {
			fn = frame->caller_function;
			run = fn->run_data.load(std::memory_order_relaxed);
			ENTER_FUNCTION_STATE
			frame_slots = fn->stack_size;
		}
		stack = frame->caller_stack;
		instruction_args = reinterpret_cast<Variant **>(reinterpret_cast<uint8_t *>(stack) + run->stack_bytes);
		variant_addresses[ADDR_TYPE_STACK] = stack;
		ip = frame->caller_ip;
		thread.inline_top = reinterpret_cast<uint8_t *>(frame);
		inline_frames--;
		depth--;
		DISPATCH();
	}
activation_exit:
#endif
	if (p_state && !awaited) {
		const Variant *argument = &retvalue;
		p_state->completed.emit(&argument, 1);
	}
	if (call_level != nullptr) {
		if (thread.call_stack_size == 0) {
			print_error("exit_function", __FILE__, __LINE__, "Stack underflow! (Engine Bug)");
		} else {
			thread.call_stack = call_level->prev;
			thread.call_stack_size--;
		}
	}
	if (class_borrowed) {
		// The borrowed record is dropped: a Nil tag is all the loop below
		// looks at.
		clear_tag(&stack[ADDR_STACK_CLASS]);
	}
	if (self_borrowed) {
		clear_tag(&stack[ADDR_STACK_SELF]);
	}
	release_slots(stack, run->held_offsets, run->held_count, frame_slots);
	if (heap_frame) {
		Memory::free_static(block);
	}
	thread.running_class_slot = outer_class_slot;
	thread.running_class_script = outer_class_script;
	if (self_lent) {
		thread.running_self_slot = outer_self_slot;
		thread.running_instance = outer_instance;
		thread.lent_top = lent_link.outer;
		if (unlikely(lent_link.dead != nullptr) && --lent_link.dead->activations == 0) {
			memdelete(lent_link.dead);
		}
	}
	thread.running_script = outer_script;
	if (counted) {
		active_calls.fetch_sub(1, std::memory_order_release);
	}
	depth--;
#ifdef KXSCRIPT_VM_STATE_REGISTERS
	vm_ip_register = outer_ip_register;
	vm_offsets_register = outer_offsets_register;
	vm_handlers_register = outer_handlers_register;
	vm_stack_register = outer_stack_register;
#undef ip
#undef slot_offsets
#undef handlers
#undef stack
#endif
	return retvalue;

#undef VM_ERROR
#undef STACK_OPERAND_PTR
#ifdef KXSCRIPT_VM_THREADED
#undef STACK_SLOT
#undef CONSTANT_SLOT
#endif
#undef STACK_FORM_HANDLER
#undef WRITE_ITERATOR
#undef GET_VARIANT_PTR
#undef LOAD_INSTRUCTION_ARGS
#undef ARGS
#undef OPCODE
#undef DISPATCH
#undef OPCODES_BEGIN
#undef OPCODES_END
#undef ENTER_FUNCTION_STATE
}
