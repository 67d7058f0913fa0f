#pragma once

// UndoRedo: a linear history of named actions. Each action has a do list
// (runs on commit and redo) and an undo list (runs on undo). Quick repeats of
// the same action can merge into one entry. Objects handed over with
// add_do_reference / add_undo_reference are freed when their action can no
// longer come back. No locks: an instance is used from one thread.
//
// Invariants: -1 <= current_action < actions.size(); the actions after
// current_action are the redo part; while action_level > 0 the action being
// built is actions[current_action + 1], the last one.

#include "core/object/ref_counted.h"
#include "core/templates/list.h"

class UndoRedo : public Object {
	KXCLASS(UndoRedo, Object);

public:
	enum MergeMode {
		MERGE_DISABLE,
		MERGE_ENDS, // Keeps the first action's undo and the last one's do operations.
		MERGE_ALL,
	};

	// Actions of the same name created closer together than this merge.
	static constexpr uint64_t MERGE_WINDOW_MSEC = 800;

private:
	struct Operation {
		enum Type {
			OPERATION_METHOD,
			OPERATION_PROPERTY,
			OPERATION_REFERENCE,
		};
		Type type = OPERATION_METHOD;
		bool force_keep_in_merge_ends = false;
		Ref<RefCounted> ref; // Keeps a reference-counted target alive.
		ObjectID object;
		StringName name;
		Callable callable;
		Variant value;

		// For a reference operation: drop the reference, or free the object
		// the history owns.
		void delete_reference();
	};

	struct Action {
		String name;
		List<Operation> do_operations;
		List<Operation> undo_operations;
		uint64_t last_change_msec = 0;
		bool reverse_undo_order = false;
	};

	Vector<Action> actions;
	int current_action = -1;
	bool force_keep_in_merge_ends = false;
	int action_level = 0;
	int max_steps = 0;
	MergeMode merge_mode = MERGE_DISABLE;
	bool merging = false;
	uint64_t version = 1;
	int merged_do_count = 0;
	int committing = 0;

	static uint64_t _get_ticks_msec();
	// Appends to the open action's do or undo list, holding a reference on a
	// reference-counted target.
	void _add_operation(Operation &p_operation, bool p_undo);
	void _add_method(const Callable &p_callable, ObjectID p_object, bool p_undo);
	void _add_property(Object *p_object, const StringName &p_property, const Variant &p_value, bool p_undo);
	void _add_reference(Object *p_object, bool p_undo);
	bool _redo(bool p_execute = false);
	void _process_operation_list(List<Operation>::Element *p_operation, bool p_execute);
	void _discard_redo();
	void _pop_history_tail();

protected:
	static void _bind_methods();

public:
	void create_action(const String &p_name = "", MergeMode p_mode = MERGE_DISABLE, bool p_backward_undo_ops = false);
	void add_do_method(const Callable &p_callable);
	void add_undo_method(const Callable &p_callable);
	void add_do_property(Object *p_object, const StringName &p_property, const Variant &p_value);
	void add_undo_property(Object *p_object, const StringName &p_property, const Variant &p_value);
	void add_do_reference(Object *p_object);
	void add_undo_reference(Object *p_object);
	void start_force_keep_in_merge_ends();
	void end_force_keep_in_merge_ends();
	bool is_committing_action() const { return committing > 0; }
	void commit_action(bool p_execute = true);

	bool redo() { return _redo(true); }
	bool undo();

	int get_history_count();
	int get_current_action();
	String get_action_name(int p_id);
	void clear_history(bool p_increase_version = true);
	String get_current_action_name() const;
	bool has_undo() const { return current_action >= 0; }
	bool has_redo() const { return (current_action + 1) < actions.size(); }
	uint64_t get_version() const { return version; }
	void set_max_steps(int p_max_steps) { max_steps = p_max_steps; }
	int get_max_steps() const { return max_steps; }

	UndoRedo() {}
	~UndoRedo();
};
