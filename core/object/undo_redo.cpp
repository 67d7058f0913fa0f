#include "core/object/undo_redo.h"

#include "core/object/class_db.h"
#include "core/object/method_bind_t.h"
#include "core/object/object_db.h"
#include "core/os/os.h"

namespace undo_redo_detail {

// Reverses a list in place by relinking its elements.
template <typename T>
void reverse_list(List<T> &p_list) {
	typename List<T>::Element *element = p_list.front();
	while (element) {
		typename List<T>::Element *next = element->next();
		p_list.move_to_front(element);
		element = next;
	}
}

const StringName &version_changed_name() {
	static const StringName *name = memnew(StringName("version_changed", true));
	return *name;
}

} // namespace undo_redo_detail

void UndoRedo::Operation::delete_reference() {
	if (type != OPERATION_REFERENCE) {
		return;
	}
	if (ref.is_valid()) {
		ref.unref();
		return;
	}
	// A plain object handed to the history is owned by it.
	Object *target = ObjectDB::get_instance(object);
	if (target) {
		memdelete(target);
	}
}

// The engine's tick clock; the OS owns it, so a test OS can drive it.
uint64_t UndoRedo::_get_ticks_msec() {
	OS *os = OS::get_singleton();
	return os ? os->get_ticks_usec() / 1000 : 0;
}

// ---------------------------------------------------------------------------
// Building actions

void UndoRedo::create_action(const String &p_name, MergeMode p_mode, bool p_backward_undo_ops) {
	const uint64_t ticks = _get_ticks_msec();

	if (action_level == 0) {
		_discard_redo();

		const int last = actions.size() - 1;
		if (p_mode != MERGE_DISABLE && last >= 0 && actions[last].name == p_name && actions[last].reverse_undo_order == p_backward_undo_ops && actions[last].last_change_msec + MERGE_WINDOW_MSEC > ticks) {
			// The last action becomes the one being built again.
			current_action = last - 1;
			Action &action = actions.write[last];
			if (p_mode == MERGE_ENDS) {
				List<Operation>::Element *element = action.do_operations.front();
				while (element) {
					List<Operation>::Element *next = element->next();
					if (!element->get().force_keep_in_merge_ends) {
						element->get().delete_reference();
						action.do_operations.erase(element);
					}
					element = next;
				}
				merged_do_count = 0;
			} else if (p_mode == MERGE_ALL) {
				// Those already ran: the commit runs only the new ones.
				merged_do_count = action.do_operations.size();
			} else {
				merged_do_count = 0;
			}
			action.last_change_msec = ticks;
			if (action.reverse_undo_order) {
				// The commit reversed it; new undo operations go after in adding order.
				undo_redo_detail::reverse_list(action.undo_operations);
			}
			merge_mode = p_mode;
			merging = true;
		} else {
			Action action;
			action.name = p_name;
			action.last_change_msec = ticks;
			action.reverse_undo_order = p_backward_undo_ops;
			actions.push_back(action);
			merge_mode = MERGE_DISABLE;
			merged_do_count = 0;
		}
	}

	action_level++;
	force_keep_in_merge_ends = false;
}

void UndoRedo::_add_operation(Operation &p_operation, bool p_undo) {
	Object *target = ObjectDB::get_instance(p_operation.object);
	if (target && target->is_ref_counted()) {
		p_operation.ref = Ref<RefCounted>(static_cast<RefCounted *>(target));
	}
	Action &action = actions.write[current_action + 1];
	if (p_undo) {
		p_operation.force_keep_in_merge_ends = force_keep_in_merge_ends;
		action.undo_operations.push_back(p_operation);
	} else {
		action.do_operations.push_back(p_operation);
	}
}

// The checks of every add, reported under the adding method's own name: an
// action must be open. An undo operation is dropped silently while a
// MERGE_ENDS entry is built (it keeps its first action's undo operations),
// unless it is marked to be kept.
#define UNDO_REDO_BEGIN_ADD(m_undo)                                            \
	ERR_FAIL_COND(action_level <= 0);                                          \
	ERR_FAIL_COND((current_action + 1) >= actions.size());                     \
	if ((m_undo) && merge_mode == MERGE_ENDS && !force_keep_in_merge_ends) {   \
		return;                                                                \
	}                                                                          \
	((void)0)

// A method operation: the callable must be valid and its object, when it
// names one, alive.
#define UNDO_REDO_ADD_METHOD(m_callable, m_undo)                               \
	ERR_FAIL_COND(!m_callable.is_valid());                                     \
	UNDO_REDO_BEGIN_ADD(m_undo);                                               \
	const ObjectID object_id = m_callable.get_object_id();                     \
	Object *object = ObjectDB::get_instance(object_id);                        \
	ERR_FAIL_COND(object_id.is_valid() && object == nullptr);                  \
	_add_method(m_callable, object_id, m_undo)

void UndoRedo::_add_method(const Callable &p_callable, ObjectID p_object, bool p_undo) {
	Operation operation;
	operation.type = Operation::OPERATION_METHOD;
	operation.object = p_object;
	operation.callable = p_callable;
	const StringName method = p_callable.get_method();
	operation.name = method.is_empty() ? StringName(String(p_callable)) : method;
	_add_operation(operation, p_undo);
}

void UndoRedo::_add_property(Object *p_object, const StringName &p_property, const Variant &p_value, bool p_undo) {
	Operation operation;
	operation.type = Operation::OPERATION_PROPERTY;
	operation.object = p_object->get_instance_id();
	operation.name = p_property;
	operation.value = p_value;
	_add_operation(operation, p_undo);
}

void UndoRedo::_add_reference(Object *p_object, bool p_undo) {
	Operation operation;
	operation.type = Operation::OPERATION_REFERENCE;
	operation.object = p_object->get_instance_id();
	_add_operation(operation, p_undo);
}

void UndoRedo::add_do_method(const Callable &p_callable) {
	UNDO_REDO_ADD_METHOD(p_callable, false);
}

void UndoRedo::add_undo_method(const Callable &p_callable) {
	UNDO_REDO_ADD_METHOD(p_callable, true);
}

void UndoRedo::add_do_property(Object *p_object, const StringName &p_property, const Variant &p_value) {
	ERR_FAIL_NULL(p_object);
	UNDO_REDO_BEGIN_ADD(false);
	_add_property(p_object, p_property, p_value, false);
}

void UndoRedo::add_undo_property(Object *p_object, const StringName &p_property, const Variant &p_value) {
	ERR_FAIL_NULL(p_object);
	UNDO_REDO_BEGIN_ADD(true);
	_add_property(p_object, p_property, p_value, true);
}

void UndoRedo::add_do_reference(Object *p_object) {
	ERR_FAIL_NULL(p_object);
	UNDO_REDO_BEGIN_ADD(false);
	_add_reference(p_object, false);
}

void UndoRedo::add_undo_reference(Object *p_object) {
	ERR_FAIL_NULL(p_object);
	UNDO_REDO_BEGIN_ADD(true);
	_add_reference(p_object, true);
}

#undef UNDO_REDO_ADD_METHOD
#undef UNDO_REDO_BEGIN_ADD

void UndoRedo::start_force_keep_in_merge_ends() {
	ERR_FAIL_COND(action_level <= 0);
	ERR_FAIL_COND((current_action + 1) >= actions.size());
	force_keep_in_merge_ends = true;
}

void UndoRedo::end_force_keep_in_merge_ends() {
	ERR_FAIL_COND(action_level <= 0);
	ERR_FAIL_COND((current_action + 1) >= actions.size());
	force_keep_in_merge_ends = false;
}

void UndoRedo::commit_action(bool p_execute) {
	ERR_FAIL_COND(action_level <= 0);
	action_level--;
	if (action_level > 0) {
		return; // Only the outermost commit of nested actions counts.
	}
	if (merging) {
		version--; // The redo below adds it back: a merge leaves the version.
		merging = false;
	}
	Action &last = actions.write[actions.size() - 1];
	if (last.reverse_undo_order) {
		undo_redo_detail::reverse_list(last.undo_operations);
	}

	committing++;
	_redo(p_execute);
	committing--;

	if (max_steps > 0) {
		while (actions.size() > max_steps) {
			_pop_history_tail();
		}
	}
}

// ---------------------------------------------------------------------------
// Running actions

void UndoRedo::_process_operation_list(List<Operation>::Element *p_operation, bool p_execute) {
	for (List<Operation>::Element *element = p_operation; element; element = element->next()) {
		Operation &operation = element->get();
		Object *target = ObjectDB::get_instance(operation.object);
		if (target == nullptr) {
			continue; // Freed meanwhile, or no object at all.
		}
		switch (operation.type) {
			case Operation::OPERATION_METHOD: {
				if (!p_execute) {
					break;
				}
				Callable::CallError ce;
				Variant ret;
				operation.callable.callp(nullptr, 0, ret, ce);
				if (ce.error != Callable::CallError::CALL_OK) {
					ERR_PRINT(vformat("Error calling UndoRedo method operation '%s': %s.", String(operation.name), Variant::get_call_error_text(target, operation.name, nullptr, 0, ce)));
				}
			} break;
			case Operation::OPERATION_PROPERTY: {
				if (p_execute) {
					target->set(operation.name, operation.value);
				}
			} break;
			case Operation::OPERATION_REFERENCE:
				break;
		}
	}
}

bool UndoRedo::_redo(bool p_execute) {
	ERR_FAIL_COND_V(action_level > 0, false);
	if ((current_action + 1) >= actions.size()) {
		return false;
	}
	current_action++;
	List<Operation>::Element *start = actions.write[current_action].do_operations.front();
	// Skip what ran before the merge.
	while (merged_do_count > 0 && start) {
		start = start->next();
		merged_do_count--;
	}
	merged_do_count = 0;
	_process_operation_list(start, p_execute);
	version++;
	emit_signalp(undo_redo_detail::version_changed_name(), nullptr, 0);
	return true;
}

bool UndoRedo::undo() {
	ERR_FAIL_COND_V(action_level > 0, false);
	if (current_action < 0) {
		return false;
	}
	_process_operation_list(actions.write[current_action].undo_operations.front(), true);
	current_action--;
	version--;
	emit_signalp(undo_redo_detail::version_changed_name(), nullptr, 0);
	return true;
}

// ---------------------------------------------------------------------------
// History

void UndoRedo::_discard_redo() {
	if (current_action == actions.size() - 1) {
		return;
	}
	for (int i = current_action + 1; i < actions.size(); i++) {
		for (Operation &operation : actions.write[i].do_operations) {
			operation.delete_reference();
		}
	}
	actions.resize(current_action + 1);
}

void UndoRedo::_pop_history_tail() {
	_discard_redo();
	if (actions.is_empty()) {
		return;
	}
	for (Operation &operation : actions.write[0].undo_operations) {
		operation.delete_reference();
	}
	actions.remove_at(0);
	if (current_action >= 0) {
		current_action--;
	}
}

void UndoRedo::clear_history(bool p_increase_version) {
	ERR_FAIL_COND(action_level > 0);
	_discard_redo();
	while (!actions.is_empty()) {
		_pop_history_tail();
	}
	if (p_increase_version) {
		version++;
		emit_signalp(undo_redo_detail::version_changed_name(), nullptr, 0);
	}
}

int UndoRedo::get_history_count() {
	ERR_FAIL_COND_V(action_level > 0, -1);
	return actions.size();
}

int UndoRedo::get_current_action() {
	ERR_FAIL_COND_V(action_level > 0, -1);
	return current_action;
}

String UndoRedo::get_action_name(int p_id) {
	ERR_FAIL_INDEX_V(p_id, actions.size(), "");
	return actions[p_id].name;
}

String UndoRedo::get_current_action_name() const {
	ERR_FAIL_COND_V(action_level > 0, "");
	if (current_action < 0) {
		return "";
	}
	return actions[current_action].name;
}

UndoRedo::~UndoRedo() {
	clear_history();
}

// ---------------------------------------------------------------------------
// Registration

void UndoRedo::_bind_methods() {
	ClassDB::bind_method(D_METHOD("create_action", "name", "merge_mode", "backward_undo_ops"), &UndoRedo::create_action, DEFVAL(int64_t(MERGE_DISABLE)), DEFVAL(false));
	ClassDB::bind_method(D_METHOD("commit_action", "execute"), &UndoRedo::commit_action, DEFVAL(true));
	ClassDB::bind_method(D_METHOD("is_committing_action"), &UndoRedo::is_committing_action);

	ClassDB::bind_method(D_METHOD("add_do_method", "callable"), &UndoRedo::add_do_method);
	ClassDB::bind_method(D_METHOD("add_undo_method", "callable"), &UndoRedo::add_undo_method);
	ClassDB::bind_method(D_METHOD("add_do_property", "object", "property", "value"), &UndoRedo::add_do_property);
	ClassDB::bind_method(D_METHOD("add_undo_property", "object", "property", "value"), &UndoRedo::add_undo_property);
	ClassDB::bind_method(D_METHOD("add_do_reference", "object"), &UndoRedo::add_do_reference);
	ClassDB::bind_method(D_METHOD("add_undo_reference", "object"), &UndoRedo::add_undo_reference);

	ClassDB::bind_method(D_METHOD("start_force_keep_in_merge_ends"), &UndoRedo::start_force_keep_in_merge_ends);
	ClassDB::bind_method(D_METHOD("end_force_keep_in_merge_ends"), &UndoRedo::end_force_keep_in_merge_ends);

	ClassDB::bind_method(D_METHOD("get_history_count"), &UndoRedo::get_history_count);
	ClassDB::bind_method(D_METHOD("get_current_action"), &UndoRedo::get_current_action);
	ClassDB::bind_method(D_METHOD("get_action_name", "id"), &UndoRedo::get_action_name);
	ClassDB::bind_method(D_METHOD("clear_history", "increase_version"), &UndoRedo::clear_history, DEFVAL(true));

	ClassDB::bind_method(D_METHOD("get_current_action_name"), &UndoRedo::get_current_action_name);
	ClassDB::bind_method(D_METHOD("has_undo"), &UndoRedo::has_undo);
	ClassDB::bind_method(D_METHOD("has_redo"), &UndoRedo::has_redo);
	ClassDB::bind_method(D_METHOD("get_version"), &UndoRedo::get_version);
	ClassDB::bind_method(D_METHOD("set_max_steps", "max_steps"), &UndoRedo::set_max_steps);
	ClassDB::bind_method(D_METHOD("get_max_steps"), &UndoRedo::get_max_steps);
	ClassDB::bind_method(D_METHOD("redo"), &UndoRedo::redo);
	ClassDB::bind_method(D_METHOD("undo"), &UndoRedo::undo);

	ADD_PROPERTY(PropertyInfo(Variant::INT, "max_steps", PROPERTY_HINT_RANGE, "0,50,1,or_greater"), "set_max_steps", "get_max_steps");

	ADD_SIGNAL(MethodInfo("version_changed"));

	BIND_ENUM_CONSTANT(MergeMode, MERGE_DISABLE);
	BIND_ENUM_CONSTANT(MergeMode, MERGE_ENDS);
	BIND_ENUM_CONSTANT(MergeMode, MERGE_ALL);
}
