#include "modules/kxscript/kxscript_function.h"

#include "core/object/object.h"
#include "core/os/memory.h"
#include "core/object/script_instance.h"
#include "core/object/script_language.h"
#include "core/reporting/error_macros.h"
#include "core/variant/container_type_validate.h"
#include "core/variant/variant_internal.h"
#include "modules/kxscript/kxscript_vm_runtime.h"
#include "modules/kxscript/kxscript_vm_support.h"

#include <algorithm>
#include <cstring>

// --- Data types --------------------------------------------------------------

KXScriptDataType KXScriptDataType::make_builtin(Variant::Type p_type) {
	KXScriptDataType type;
	type.kind = BUILTIN;
	type.builtin_type = p_type;
	return type;
}

KXScriptDataType KXScriptDataType::make_native(const StringName &p_class) {
	KXScriptDataType type;
	type.kind = NATIVE;
	type.builtin_type = Variant::OBJECT;
	type.native_type = p_class;
	return type;
}

KXScriptDataType KXScriptDataType::get_container_element_type(int p_index) const {
	ERR_FAIL_INDEX_V(p_index, container_element_types.size(), KXScriptDataType());
	return container_element_types[p_index];
}

KXScriptDataType KXScriptDataType::get_container_element_type_or_variant(int p_index) const {
	if (!has_container_element_type(p_index)) {
		return KXScriptDataType();
	}
	return container_element_types[p_index];
}

namespace {

// The element match of an element type against a container's typing.
bool element_matches(const KXScriptDataType &p_element, const ContainerTypeValidate &p_typing) {
	if (p_typing.script.get_type() == Variant::OBJECT && p_typing.script.get_validated_object() != nullptr) {
		return (p_element.kind == KXScriptDataType::SCRIPT || p_element.kind == KXScriptDataType::KXSCRIPT) &&
				(Object *)p_element.script_type == p_typing.script.get_validated_object();
	}
	if (p_typing.class_name != StringName()) {
		return p_element.kind == KXScriptDataType::NATIVE && p_element.native_type == p_typing.class_name;
	}
	return p_element.kind == KXScriptDataType::BUILTIN && p_element.builtin_type == p_typing.type;
}

} // namespace

bool KXScriptDataType::accepts_value(const Variant &p_variant, bool p_allow_implicit_conversion) const {
	switch (kind) {
		case VARIANT:
			return true;
		case BUILTIN: {
			Variant::Type var_type = p_variant.get_type();
			if (var_type == Variant::ARRAY && builtin_type == Variant::ARRAY && has_container_element_types()) {
				// Read in place: a copy would change the array's count twice.
				const Array &array = *VariantInternal::get_ptr<Array>(&p_variant);
				if (!array.is_typed()) {
					return false;
				}
				return element_matches(container_element_types[0], array.get_typing());
			}
			if (var_type != builtin_type) {
				return p_allow_implicit_conversion && Variant::can_convert_strict(var_type, builtin_type);
			}
			if (var_type == Variant::DICTIONARY && has_container_element_types()) {
				const Dictionary &dictionary = *VariantInternal::get_ptr<Dictionary>(&p_variant);
				if (dictionary.is_typed_key()) {
					if (!element_matches(container_element_types[0], dictionary.get_key_typing())) {
						return false;
					}
				} else if (!dictionary.is_typed_value()) {
					return false;
				}
				if (dictionary.is_typed_value()) {
					return element_matches(get_container_element_type_or_variant(1), dictionary.get_value_typing());
				}
			}
			return true;
		}
		case NATIVE:
		case SCRIPT:
		case KXSCRIPT: {
			if (p_variant.get_type() == Variant::NIL) {
				return true;
			}
			if (p_variant.get_type() != Variant::OBJECT) {
				return false;
			}
			bool was_freed = false;
			Object *object = p_variant.get_validated_object_with_check(was_freed);
			if (!object) {
				return !was_freed;
			}
			if (kind == NATIVE) {
				return object->is_class(native_type);
			}
			return kxscript_vm::object_has_script(object, (const Object *)script_type);
		}
	}
	return false;
}

bool KXScriptDataType::fit_value(const Variant &p_value, Variant &r_fitted) const {
	if (kind == VARIANT || accepts_value(p_value, false)) {
		r_fitted = p_value;
		return true;
	}
	if (!accepts_value(p_value, true)) {
		return false;
	}
	if (kind != BUILTIN) {
		r_fitted = p_value;
		return true;
	}
	if (builtin_type == Variant::DICTIONARY && has_container_element_types()) {
		KXScriptDataType key = container_element_types[0];
		KXScriptDataType value = get_container_element_type_or_variant(1);
		ContainerType key_type{ uint32_t(key.builtin_type), key.native_type, (Object *)key.script_type };
		ContainerType value_type{ uint32_t(value.builtin_type), value.native_type, (Object *)value.script_type };
		r_fitted = Dictionary(Dictionary(p_value), key_type, value_type);
		return true;
	}
	if (builtin_type == Variant::ARRAY && has_container_element_types()) {
		KXScriptDataType element = container_element_types[0];
		r_fitted = Array(Array(p_value), uint32_t(element.builtin_type), element.native_type, Variant((Object *)element.script_type));
		return true;
	}
	Callable::CallError ce;
	const Variant *argument = &p_value;
	Variant::construct(builtin_type, r_fitted, &argument, 1, ce);
	return ce.error == Callable::CallError::CALL_OK;
}

bool KXScriptDataType::can_contain_object() const {
	if (kind != BUILTIN) {
		return true;
	}
	switch (builtin_type) {
		case Variant::NIL:
		case Variant::OBJECT:
			return true;
		case Variant::ARRAY:
			return has_container_element_types() ? container_element_types[0].can_contain_object() : true;
		case Variant::DICTIONARY:
			if (!has_container_element_types()) {
				return true;
			}
			return container_element_types[0].can_contain_object() || get_container_element_type_or_variant(1).can_contain_object();
		default:
			return false;
	}
}

bool KXScriptDataType::operator==(const KXScriptDataType &p_other) const {
	if (kind != p_other.kind || builtin_type != p_other.builtin_type || native_type != p_other.native_type) {
		return false;
	}
	if (script_type != p_other.script_type && script_type_ref != p_other.script_type_ref) {
		return false;
	}
	if (container_element_types.size() != p_other.container_element_types.size()) {
		return false;
	}
	for (int i = 0; i < container_element_types.size(); i++) {
		if (container_element_types[i] != p_other.container_element_types[i]) {
			return false;
		}
	}
	return true;
}

namespace {

Variant data_type_script_variant(const KXScriptDataType &p_type) {
	return Variant((Object *)p_type.script_type);
}

} // namespace

Variant _get_default_variant_for_data_type(const KXScriptDataType &p_type) {
	if (p_type.kind != KXScriptDataType::BUILTIN) {
		return Variant();
	}
	if (p_type.builtin_type == Variant::DICTIONARY) {
		Dictionary dictionary;
		if (p_type.has_container_element_types()) {
			KXScriptDataType key = p_type.container_element_types[0];
			KXScriptDataType value = p_type.get_container_element_type_or_variant(1);
			dictionary.set_typed(key.builtin_type, key.native_type, data_type_script_variant(key), value.builtin_type, value.native_type, data_type_script_variant(value));
		}
		return dictionary;
	}
	if (p_type.builtin_type == Variant::ARRAY) {
		Array array;
		if (p_type.has_container_element_types()) {
			KXScriptDataType element = p_type.container_element_types[0];
			array.set_typed(element.builtin_type, element.native_type, data_type_script_variant(element));
		}
		return array;
	}
	Callable::CallError ce;
	Variant result;
	Variant::construct(p_type.builtin_type, result, nullptr, 0, ce);
	ERR_FAIL_COND_V(ce.error != Callable::CallError::CALL_OK, Variant());
	return result;
}

// --- Call states -------------------------------------------------------------

void KXScriptCallState::release_stack() {
	if (stack_size == 0) {
		return;
	}
	Variant *slots = (Variant *)stack.ptrw();
	for (int i = KXScriptFunction::FIXED_ADDRESSES_MAX; i < stack_size; i++) {
		slots[i].~Variant();
	}
	stack_size = 0;
}

// --- Function records --------------------------------------------------------

KXScriptFunction::KXScriptFunction() {
	// A new function may be what a name resolves to from now on.
	KXScriptNameCache::changed();
}

KXScriptFunction::~KXScriptFunction() {
	KXScriptNameCache::changed();
	if (KXScriptNameCache::Entry *entries = name_cache.load(std::memory_order_acquire)) {
		memdelete_arr(entries);
	}
	if (KXScriptMemberCache::Entry *entries = member_cache.load(std::memory_order_acquire)) {
		memdelete_arr(entries);
	}
	if (const RunData *data = run_data.load(std::memory_order_acquire)) {
		Memory::free_static(const_cast<RunData *>(data));
	}
	if (KXScriptRuntime::get().function_destroyed) {
		KXScriptRuntime::get().function_destroyed(this);
	}
	for (KXScriptFunction *lambda : lambdas) {
		memdelete(lambda);
	}
	for (int i = 0; i < argument_types.size(); i++) {
		argument_types.write[i].script_type_ref = Ref<RefCounted>();
	}
	return_type.script_type_ref = Ref<RefCounted>();
}

// Makes a side cache of p_count entries and publishes it in p_slot; the one
// another thread published first wins.
template <typename T>
static T *make_side_cache(std::atomic<T *> &p_slot, int32_t p_count) {
	T *entries = memnew_arr(T, std::max(p_count, int32_t(1)));
	if (entries == nullptr) {
		return nullptr;
	}
	T *expected = nullptr;
	if (!p_slot.compare_exchange_strong(expected, entries, std::memory_order_acq_rel, std::memory_order_acquire)) {
		memdelete_arr(entries);
		return expected;
	}
	return entries;
}

KXScriptNameCache::Entry *KXScriptFunction::make_name_cache() {
	return make_side_cache(name_cache, global_name_count * int32_t(KXScriptNameCache::KIND_COUNT));
}

KXScriptMemberCache::Entry *KXScriptFunction::make_member_cache() {
	return make_side_cache(member_cache, global_name_count * int32_t(KXScriptMemberCache::ACCESS_COUNT));
}

const KXScriptFunction::RunData *KXScriptFunction::make_run_data(const void *p_decode) {
	// One block: the record, the handlers, then the frame image (24-byte
	// records after 8-byte pointers stay aligned).
	const size_t handler_count = size_t(std::max(code_size, int32_t(1)));
	const size_t image_slots = size_t(std::max(stack_size, int32_t(0)));
	const size_t check_count = size_t(std::max(argument_count, int32_t(0)));
	const size_t bytes = sizeof(RunData) + handler_count * sizeof(const void *) + image_slots * sizeof(Variant) + handler_count * sizeof(int32_t) + image_slots * sizeof(int32_t) + check_count;
	uint8_t *block = static_cast<uint8_t *>(Memory::alloc_static(bytes));
	if (block == nullptr) {
		return nullptr;
	}
	RunData *data = memnew_placement(block, RunData);
	data->handlers = reinterpret_cast<const void **>(block + sizeof(RunData));
	for (size_t i = 0; i < handler_count; i++) {
		data->handlers[i] = p_decode;
	}
	// All-zero records are Nil values; the plain typed temporaries get
	// their zero written in place, so copying the image needs no release.
	Variant *image = reinterpret_cast<Variant *>(block + sizeof(RunData) + handler_count * sizeof(const void *));
	memset(static_cast<void *>(image), 0, image_slots * sizeof(Variant));
	for (const Pair<int32_t, int32_t> &typed : typed_temporaries) {
		if (typed.first < 0 || size_t(typed.first) >= image_slots) {
			continue;
		}
		switch (Variant::Type(typed.second)) {
			case Variant::BOOL:
				memnew_placement(&image[typed.first], Variant(false));
				break;
			case Variant::INT:
				memnew_placement(&image[typed.first], Variant(int64_t(0)));
				break;
			case Variant::FLOAT:
				memnew_placement(&image[typed.first], Variant(0.0));
				break;
			default:
				data->initializes_temporaries = true;
				break;
		}
	}
	data->frame_image = image;
	data->stack_bytes = image_slots * sizeof(Variant);
	data->frame_bytes = data->stack_bytes + size_t(std::max(instruction_args_size, int32_t(0))) * sizeof(Variant *);
	data->heap_frame = data->frame_bytes > MAX_NATIVE_FRAME_BYTES;
	data->inline_calls = code_ptr != nullptr && !data->initializes_temporaries && rest_parameter_slot < 0;
	const size_t written_slots = size_t(FIXED_ADDRESSES_MAX) + size_t(std::max(argument_count, int32_t(0)));
	data->inline_image_slots = image_slots > written_slots ? int32_t(image_slots - written_slots) : 0;
	data->inline_bytes = INLINE_CALLER_RECORD_BYTES + data->frame_bytes;
	int32_t *offsets = reinterpret_cast<int32_t *>(block + sizeof(RunData) + handler_count * sizeof(const void *) + image_slots * sizeof(Variant));
	for (int32_t i = 0; i < code_size; i++) {
		offsets[i] = int32_t((uint32_t(code_ptr[i]) & uint32_t(ADDR_MASK)) * uint32_t(sizeof(Variant)));
	}
	data->slot_offsets = offsets;
	// A typed temporary, or a parameter of a built-in type (its slot is never
	// another variable's), only ever holds a value of its type or Nil.
	const auto plain_type = [](int32_t p_type) {
		return p_type > Variant::NIL && p_type < Variant::VARIANT_MAX && !VariantInternal::needs_release(Variant::Type(p_type));
	};
	int32_t *held = offsets + handler_count;
	for (size_t slot = 0; slot < image_slots; slot++) {
		bool plain_typed = false;
		for (const Pair<int32_t, int32_t> &typed : typed_temporaries) {
			if (size_t(typed.first) == slot) {
				plain_typed = plain_type(typed.second);
			}
		}
		const int32_t parameter = int32_t(slot) - FIXED_ADDRESSES_MAX;
		if (parameter >= 0 && parameter < argument_count && parameter < argument_types.size() && int32_t(slot) != rest_parameter_slot) {
			const KXScriptDataType &type = argument_types[parameter];
			plain_typed = type.kind == KXScriptDataType::BUILTIN && type.container_element_types.is_empty() && plain_type(type.builtin_type);
		}
		if (!plain_typed) {
			held[data->held_count++] = int32_t(slot * sizeof(Variant));
		}
	}
	data->held_offsets = held;
	int8_t *checks = reinterpret_cast<int8_t *>(held + image_slots);
	for (size_t i = 0; i < check_count; i++) {
		const KXScriptDataType *type = int(i) < argument_types.size() ? &argument_types[i] : nullptr;
		if (type == nullptr || type->kind == KXScriptDataType::VARIANT) {
			checks[i] = ARGUMENT_ANY;
		} else if (type->kind == KXScriptDataType::BUILTIN && type->container_element_types.is_empty()) {
			checks[i] = int8_t(type->builtin_type);
		} else {
			checks[i] = ARGUMENT_CHECKED;
		}
	}
	data->argument_checks = checks;
	const RunData *expected = nullptr;
	if (!run_data.compare_exchange_strong(expected, data, std::memory_order_acq_rel, std::memory_order_acquire)) {
		// Another thread made them first: use those.
		Memory::free_static(block);
		return expected;
	}
	return data;
}

bool KXScriptFunction::is_running() const {
	if (active_calls.load(std::memory_order_acquire) > 0) {
		return true;
	}
	for (const KXScriptFunction *lambda : lambdas) {
		if (lambda->is_running()) {
			return true;
		}
	}
	return false;
}

int32_t KXScriptFunction::get_line_for_position(int32_t p_position) const {
	int32_t line = initial_line;
	// The table is in position order: the last entry at or before p_position.
	int low = 0;
	int high = code_lines.size() - 1;
	while (low <= high) {
		int mid = (low + high) / 2;
		if (code_lines[mid].first <= p_position) {
			line = code_lines[mid].second;
			low = mid + 1;
		} else {
			high = mid - 1;
		}
	}
	return line;
}

// The interpreter keeps its per-thread state in its own file, where the
// dispatch loop reaches it without a call; the last error text lives here.
int32_t &kxscript_vm_depth();
KXScriptCallLevel *&kxscript_vm_call_stack();
int32_t &kxscript_vm_call_stack_size();

namespace {

thread_local String thread_debug_error;

} // namespace

int32_t KXScriptFunction::get_interpreter_depth() {
	return kxscript_vm_depth();
}

KXScriptCallLevel *KXScriptFunction::get_call_stack() {
	return kxscript_vm_call_stack();
}

int32_t KXScriptFunction::get_call_stack_size() {
	return kxscript_vm_call_stack_size();
}

const String &KXScriptFunction::get_debug_error() {
	return thread_debug_error;
}

void KXScriptFunction::set_debug_error(const String &p_error) {
	thread_debug_error = p_error;
}

void KXScriptFunction::report_runtime_error(int32_t p_ip, const String &p_message) const {
	thread_debug_error = p_message;
	String function_name = name;
	String path = source;
	print_error(function_name.utf8().get_data(), path.utf8().get_data(), get_line_for_position(p_ip), p_message, false, ERROR_TYPE_SCRIPT);
}
