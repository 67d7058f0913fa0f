#pragma once

// ScriptBacktrace: a snapshot of one script language's call stack, made by
// ScriptServer::capture_script_backtraces: the language's name, the frames
// from the innermost call outwards and, when captured with them, the local,
// member and global variables. Complete when made, never changed afterwards,
// so it may be read from any thread.

#include "core/object/ref_counted.h"
#include "core/templates/local_vector.h"

class ScriptLanguage;

class ScriptBacktrace : public RefCounted {
	KXCLASS(ScriptBacktrace, RefCounted);

public:
	struct StackVariable {
		String name;
		Variant value;
	};

	struct StackFrame {
		LocalVector<StackVariable> local_variables;
		LocalVector<StackVariable> member_variables;
		String function;
		String file;
		int line = 0;
	};

private:
	LocalVector<StackFrame> stack_frames;
	LocalVector<StackVariable> global_variables;
	String language_name;

protected:
	static void _bind_methods();

public:
	String get_language_name() const { return language_name; }
	bool is_empty() const { return stack_frames.is_empty(); }
	int get_frame_count() const { return (int)stack_frames.size(); }
	String get_frame_function(int p_index) const;
	String get_frame_file(int p_index) const;
	int get_frame_line(int p_index) const;

	int get_global_variable_count() const { return (int)global_variables.size(); }
	String get_global_variable_name(int p_variable_index) const;
	Variant get_global_variable_value(int p_variable_index) const;

	int get_local_variable_count(int p_frame_index) const;
	String get_local_variable_name(int p_frame_index, int p_variable_index) const;
	Variant get_local_variable_value(int p_frame_index, int p_variable_index) const;

	int get_member_variable_count(int p_frame_index) const;
	String get_member_variable_name(int p_frame_index, int p_variable_index) const;
	Variant get_member_variable_value(int p_frame_index, int p_variable_index) const;

	// A header line and one line per frame, no final newline; the empty
	// String when there are no frames. Variables are never part of it.
	String format(int p_indent_all = 0, int p_indent_frames = 4) const;

	ScriptBacktrace() {}
	// Snapshots the language's current stack (and its variables when asked).
	ScriptBacktrace(ScriptLanguage *p_language, bool p_include_variables);
};
