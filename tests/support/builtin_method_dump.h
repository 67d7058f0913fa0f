#pragma once

// Test support for the built-in method tables: the registered records as
// lines of text for golden lists, and calls through each of the three entries.
//
// Two line forms:
// - describe(): "name(arg types) = defaults -> return [const] [static]
//   [vararg] [names] #hash", one record in full;
// - compact_line(): "name(T,T)->R static const vararg =T:value #hash" (the
//   hash left out with MethodHash::OMIT), ending in " BAD-ARG-TYPE-OUTSIDE"
//   when the argument type just before the first or just past the last
//   argument is not Nil.

#include "core/variant/variant_call.h"
#include "support/string_text.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <string>
#include <vector>

namespace builtin_method_dump {

enum class MethodHash {
	SHOW,
	OMIT,
};

inline std::string type_name_of(Variant::Type p_type) {
	return utf8_text(Variant::get_type_name(p_type));
}

inline std::string text_of(const Variant &p_value) {
	return utf8_text(p_value.stringify());
}

inline std::string compact_line(const StringName &p_name, const BuiltinMethodInfo &p_info, MethodHash p_hash) {
	std::string line = utf8_text(p_name) + "(";
	for (int i = 0; i < p_info.argument_count; i++) {
		line += (i ? "," : "") + type_name_of(p_info.get_argument_type(i));
	}
	line += ")->" + (p_info.has_return_type ? type_name_of(p_info.return_type) : std::string("void"));
	line += p_info.is_static ? " static" : "";
	line += p_info.is_const ? " const" : "";
	line += p_info.is_vararg ? " vararg" : "";
	for (int i = 0; i < p_info.default_arguments.size(); i++) {
		const Variant &value = p_info.default_arguments[i];
		line += " =" + type_name_of(value.get_type()) + ":" + text_of(value);
	}
	if (p_hash == MethodHash::SHOW) {
		char hash[16];
		snprintf(hash, sizeof(hash), " #%08" PRIx32, p_info.get_hash());
		line += hash;
	}
	if (p_info.get_argument_type(p_info.argument_count) != Variant::NIL || p_info.get_argument_type(-1) != Variant::NIL) {
		line += " BAD-ARG-TYPE-OUTSIDE";
	}
	return line;
}

// The compact lines of the type's methods, each ending in a line feed.
inline std::string method_list(Variant::Type p_type, MethodHash p_hash = MethodHash::SHOW) {
	const BuiltinMethodTables *tables = builtin_method_tables();
	std::string out;
	for (const StringName &name : tables->builtin_method_names[p_type]) {
		const BuiltinMethodInfo *info = tables->builtin_method_info[p_type].getptr(name);
		if (!info) {
			out += utf8_text(name) + " MISSING-RECORD\n";
			continue;
		}
		out += compact_line(name, *info, p_hash) + "\n";
	}
	return out;
}

inline std::string type_text(Variant::Type p_type) {
	return p_type == Variant::NIL ? std::string("any") : utf8_text(Variant::get_type_name(p_type));
}

// "name(arg types) = defaults -> return [const] [static] [vararg] [names] #hash",
// the hash left out with MethodHash::OMIT.
inline std::string describe(const StringName &p_name, const BuiltinMethodInfo &p_info, MethodHash p_hash = MethodHash::SHOW) {
	std::string line = utf8_text(p_name) + "(";
	for (int i = 0; i < p_info.argument_count; i++) {
		line += (i ? ", " : "") + type_text(p_info.get_argument_type(i));
	}
	line += ")";
	for (int i = 0; i < p_info.default_arguments.size(); i++) {
		const Variant &value = p_info.default_arguments[i];
		line += (i ? ", " : " = ") + utf8_text(Variant::get_type_name(value.get_type())) + ":" + utf8_text(value.stringify());
	}
	line += " -> " + (p_info.has_return_type ? type_text(p_info.return_type) : std::string("void"));
	line += p_info.is_const ? " const" : "";
	line += p_info.is_static ? " static" : "";
	line += p_info.is_vararg ? " vararg" : "";
	for (int i = 0; i < p_info.argument_names.size(); i++) {
		line += (i ? "," : " names=") + utf8_text(p_info.argument_names[i]);
	}
	if (p_hash == MethodHash::OMIT) {
		return line;
	}
	char hash[16];
	snprintf(hash, sizeof(hash), " #%08x", p_info.get_hash());
	return line + hash;
}

// The type's records in registration order.
inline std::vector<std::string> dump(Variant::Type p_type, MethodHash p_hash = MethodHash::SHOW) {
	const BuiltinMethodTables *tables = builtin_method_tables();
	std::vector<std::string> lines;
	for (const StringName &name : tables->builtin_method_names[p_type]) {
		const BuiltinMethodInfo *info = tables->builtin_method_info[p_type].getptr(name);
		EXPECT_NE(info, nullptr) << utf8_text(name);
		if (info) {
			lines.push_back(describe(name, *info, p_hash));
		}
	}
	return lines;
}

inline const BuiltinMethodInfo &record(Variant::Type p_type, const char *p_method) {
	const BuiltinMethodInfo *info = builtin_method_tables()->builtin_method_info[p_type].getptr(StringName(p_method));
	EXPECT_NE(info, nullptr) << p_method;
	return *info;
}

struct Outcome {
	Variant ret;
	Callable::CallError error;
};

inline std::vector<const Variant *> pointers(const std::vector<Variant> &p_args) {
	std::vector<const Variant *> argptrs;
	for (const Variant &arg : p_args) {
		argptrs.push_back(&arg);
	}
	return argptrs;
}

// A call by name on p_base (changed in place by methods that change their
// value); the result starts as a marker so an untouched result shows.
inline Outcome call(Variant &p_base, const char *p_method, const std::vector<Variant> &p_args = {}) {
	std::vector<const Variant *> argptrs = pointers(p_args);
	Outcome outcome;
	outcome.ret = Variant("untouched");
	p_base.callp(StringName(p_method), argptrs.data(), int(argptrs.size()), outcome.ret, outcome.error);
	return outcome;
}

// The validated entry, with a result already of the return type.
inline Variant call_validated(Variant &p_base, Variant::Type p_type, const char *p_method, const std::vector<Variant> &p_args, Variant p_ret) {
	std::vector<const Variant *> argptrs = pointers(p_args);
	record(p_type, p_method).validated_call(&p_base, argptrs.data(), int(argptrs.size()), &p_ret);
	return p_ret;
}

// The first line of a report and the function of its "at:" line.
inline std::string head_and_function(const std::string &p_report) {
	const size_t eol = p_report.find('\n');
	const size_t at = p_report.find("at: ");
	if (eol == std::string::npos || at == std::string::npos) {
		return p_report;
	}
	const size_t paren = p_report.find(" (", at);
	return p_report.substr(0, eol) + " | " + p_report.substr(at + 4, paren - at - 4);
}

// Every line of a report but its "at:" lines.
inline std::string messages(const std::string &p_report) {
	std::string out;
	size_t from = 0;
	while (from < p_report.size()) {
		size_t eol = p_report.find('\n', from);
		eol = eol == std::string::npos ? p_report.size() : eol;
		const std::string line = p_report.substr(from, eol - from);
		if (line.find("   at: ") != 0) {
			out += line + "\n";
		}
		from = eol + 1;
	}
	return out;
}

} // namespace builtin_method_dump
