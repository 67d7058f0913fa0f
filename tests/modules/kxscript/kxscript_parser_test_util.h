#pragma once

// Helpers of the parser tests: parse a source and read its tree and errors.

#include "kxscript_tree_printer.h"
#include "support/string_text.h"

#include <gtest/gtest.h>

#include <ostream>

// Failures print Strings and names as their text.
inline std::ostream &operator<<(std::ostream &p_stream, const String &p_string) {
	return p_stream << utf8_text(p_string);
}
inline std::ostream &operator<<(std::ostream &p_stream, const StringName &p_name) {
	return p_stream << utf8_text(String(p_name));
}

struct KXScriptParsed {
	KXScriptParser parser;
	Error error = OK;

	explicit KXScriptParsed(const String &p_source, const String &p_path = "res://test.kx") {
		error = parser.parse(p_source, p_path);
	}
	KXScriptParser::ClassNode *tree() const { return parser.get_tree(); }
	String dump() const { return kxscript_tree_dump(parser.get_tree()); }
	String errors() const { return kxscript_error_text(parser); }
	// The messages alone, one per line.
	String messages() const {
		String text;
		for (const KXScriptParser::ParserError &error : parser.get_errors()) {
			text += error.message + "\n";
		}
		return text;
	}
	// The body of the first function of the script.
	KXScriptParser::SuiteNode *body() const {
		for (const KXScriptParser::ClassNode::Member &member : parser.get_tree()->members) {
			if (member.type == KXScriptParser::ClassNode::Member::FUNCTION) {
				return member.function->body;
			}
		}
		return nullptr;
	}
};

// The source wrapped as the one statement of a function body.
inline String kxscript_in_function(const String &p_statement) {
	return "func f():\n\t" + p_statement + "\n";
}

// A source and the exact error list it gives ("" for none).
struct KXScriptErrorCase {
	const char *source;
	const char *errors;
};

inline void kxscript_expect_errors(const KXScriptErrorCase *p_cases, size_t p_count) {
	for (size_t i = 0; i < p_count; i++) {
		KXScriptParsed p(p_cases[i].source);
		EXPECT_EQ(p.errors(), String(p_cases[i].errors)) << p_cases[i].source;
		EXPECT_EQ(p.error, p.parser.get_errors().is_empty() ? OK : ERR_PARSE_ERROR);
	}
}
