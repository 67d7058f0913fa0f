#include "core/object/script_backtrace.h"

#include "core/object/method_bind_t.h"
#include "core/object/script_language.h"

namespace script_backtrace {

// The k-th name goes with the k-th value; a language that gives fewer values
// than names leaves the rest Nil.
void pair_variables(const List<String> &p_names, const List<Variant> &p_values, LocalVector<ScriptBacktrace::StackVariable> &r_variables) {
	r_variables.reserve(p_names.size());
	const List<Variant>::Element *value = p_values.front();
	for (const String &name : p_names) {
		ScriptBacktrace::StackVariable variable;
		variable.name = name;
		if (value) {
			variable.value = value->get();
			value = value->next();
		}
		r_variables.push_back(variable);
	}
}

} // namespace script_backtrace

ScriptBacktrace::ScriptBacktrace(ScriptLanguage *p_language, bool p_include_variables) {
	language_name = p_language->get_name();
	const Vector<ScriptLanguage::StackInfo> stack = p_language->debug_get_current_stack_info();
	stack_frames.reserve(stack.size());
	if (p_include_variables) {
		List<String> names;
		List<Variant> values;
		p_language->debug_get_globals(&names, &values, -1, -1);
		script_backtrace::pair_variables(names, values, global_variables);
	}
	for (int i = 0; i < stack.size(); i++) {
		const ScriptLanguage::StackInfo &info = stack[i];
		StackFrame frame;
		frame.function = info.func;
		frame.file = info.file;
		frame.line = info.line;
		if (p_include_variables) {
			List<String> local_names;
			List<Variant> local_values;
			p_language->debug_get_stack_level_locals(i, &local_names, &local_values, -1, -1);
			script_backtrace::pair_variables(local_names, local_values, frame.local_variables);
			List<String> member_names;
			List<Variant> member_values;
			p_language->debug_get_stack_level_members(i, &member_names, &member_values, -1, -1);
			script_backtrace::pair_variables(member_names, member_values, frame.member_variables);
		}
		stack_frames.push_back(frame);
	}
}

String ScriptBacktrace::get_frame_function(int p_index) const {
	ERR_FAIL_INDEX_V(p_index, (int)stack_frames.size(), String());
	return stack_frames[p_index].function;
}

String ScriptBacktrace::get_frame_file(int p_index) const {
	ERR_FAIL_INDEX_V(p_index, (int)stack_frames.size(), String());
	return stack_frames[p_index].file;
}

int ScriptBacktrace::get_frame_line(int p_index) const {
	ERR_FAIL_INDEX_V(p_index, (int)stack_frames.size(), -1);
	return stack_frames[p_index].line;
}

String ScriptBacktrace::get_global_variable_name(int p_variable_index) const {
	ERR_FAIL_INDEX_V(p_variable_index, (int)global_variables.size(), String());
	return global_variables[p_variable_index].name;
}

Variant ScriptBacktrace::get_global_variable_value(int p_variable_index) const {
	ERR_FAIL_INDEX_V(p_variable_index, (int)global_variables.size(), String());
	return global_variables[p_variable_index].value;
}

int ScriptBacktrace::get_local_variable_count(int p_frame_index) const {
	ERR_FAIL_INDEX_V(p_frame_index, (int)stack_frames.size(), 0);
	return (int)stack_frames[p_frame_index].local_variables.size();
}

String ScriptBacktrace::get_local_variable_name(int p_frame_index, int p_variable_index) const {
	ERR_FAIL_INDEX_V(p_frame_index, (int)stack_frames.size(), String());
	const LocalVector<StackVariable> &local_variables = stack_frames[p_frame_index].local_variables;
	ERR_FAIL_INDEX_V(p_variable_index, (int)local_variables.size(), String());
	return local_variables[p_variable_index].name;
}

Variant ScriptBacktrace::get_local_variable_value(int p_frame_index, int p_variable_index) const {
	ERR_FAIL_INDEX_V(p_frame_index, (int)stack_frames.size(), String());
	const LocalVector<StackVariable> &variables = stack_frames[p_frame_index].local_variables;
	ERR_FAIL_INDEX_V(p_variable_index, (int)variables.size(), String());
	return variables[p_variable_index].value;
}

int ScriptBacktrace::get_member_variable_count(int p_frame_index) const {
	ERR_FAIL_INDEX_V(p_frame_index, (int)stack_frames.size(), 0);
	return (int)stack_frames[p_frame_index].member_variables.size();
}

String ScriptBacktrace::get_member_variable_name(int p_frame_index, int p_variable_index) const {
	ERR_FAIL_INDEX_V(p_frame_index, (int)stack_frames.size(), String());
	const LocalVector<StackVariable> &variables = stack_frames[p_frame_index].member_variables;
	ERR_FAIL_INDEX_V(p_variable_index, (int)variables.size(), String());
	return variables[p_variable_index].name;
}

Variant ScriptBacktrace::get_member_variable_value(int p_frame_index, int p_variable_index) const {
	ERR_FAIL_INDEX_V(p_frame_index, (int)stack_frames.size(), String());
	const LocalVector<StackVariable> &variables = stack_frames[p_frame_index].member_variables;
	ERR_FAIL_INDEX_V(p_variable_index, (int)variables.size(), String());
	return variables[p_variable_index].value;
}

String ScriptBacktrace::format(int p_indent_all, int p_indent_frames) const {
	if (stack_frames.is_empty()) {
		return String();
	}
	const String space = " ";
	const String indent_all = space.repeat(p_indent_all);
	const String indent_frames = space.repeat(p_indent_frames);
	String text = indent_all + language_name + " backtrace (most recent call first):";
	for (uint32_t i = 0; i < stack_frames.size(); i++) {
		const StackFrame &frame = stack_frames[i];
		text += "\n" + indent_all + indent_frames + "[" + String::num_int64(i) + "] " + frame.function;
		if (!frame.file.is_empty()) {
			text += " (" + frame.file + ":" + String::num_int64(frame.line) + ")";
		}
	}
	return text;
}

void ScriptBacktrace::_bind_methods() {
	ClassDB::bind_method(D_METHOD("get_language_name"), &ScriptBacktrace::get_language_name);
	ClassDB::bind_method(D_METHOD("is_empty"), &ScriptBacktrace::is_empty);
	ClassDB::bind_method(D_METHOD("get_frame_count"), &ScriptBacktrace::get_frame_count);
	ClassDB::bind_method(D_METHOD("get_frame_function", "index"), &ScriptBacktrace::get_frame_function);
	ClassDB::bind_method(D_METHOD("get_frame_file", "index"), &ScriptBacktrace::get_frame_file);
	ClassDB::bind_method(D_METHOD("get_frame_line", "index"), &ScriptBacktrace::get_frame_line);
	ClassDB::bind_method(D_METHOD("get_global_variable_count"), &ScriptBacktrace::get_global_variable_count);
	ClassDB::bind_method(D_METHOD("get_global_variable_name", "variable_index"), &ScriptBacktrace::get_global_variable_name);
	ClassDB::bind_method(D_METHOD("get_global_variable_value", "variable_index"), &ScriptBacktrace::get_global_variable_value);
	ClassDB::bind_method(D_METHOD("get_local_variable_count", "frame_index"), &ScriptBacktrace::get_local_variable_count);
	ClassDB::bind_method(D_METHOD("get_local_variable_name", "frame_index", "variable_index"), &ScriptBacktrace::get_local_variable_name);
	ClassDB::bind_method(D_METHOD("get_local_variable_value", "frame_index", "variable_index"), &ScriptBacktrace::get_local_variable_value);
	ClassDB::bind_method(D_METHOD("get_member_variable_count", "frame_index"), &ScriptBacktrace::get_member_variable_count);
	ClassDB::bind_method(D_METHOD("get_member_variable_name", "frame_index", "variable_index"), &ScriptBacktrace::get_member_variable_name);
	ClassDB::bind_method(D_METHOD("get_member_variable_value", "frame_index", "variable_index"), &ScriptBacktrace::get_member_variable_value);
	ClassDB::bind_method(D_METHOD("format", "indent_all", "indent_frames"), &ScriptBacktrace::format, DEFVAL(0), DEFVAL(4));
}
