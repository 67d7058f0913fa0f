#pragma once

// RegEx: Perl-compatible regular expressions over String text, backed by
// PCRE2 in its 32-bit code-unit form. String holds 32-bit code points, so
// patterns, subjects and replacements go to PCRE2 without conversion and all
// offsets are code-point indices.
//
// A RegEx is valid exactly when `compiled_code` is set. Searching and
// substituting only read the compiled pattern and make their own match
// context and match data per call, so one compiled RegEx serves several
// threads at once; `compile` and `clear` must not overlap any other call.

#include "core/object/ref_counted.h"
#include "core/templates/hash_map.h"

// PCRE2's opaque types, declared here so that this header does not pull in
// the library's.
struct pcre2_real_general_context_32;
struct pcre2_real_code_32;

class RegExMatch : public RefCounted {
	KXCLASS(RegExMatch, RefCounted);

	friend class RegEx;

	// A half-open code-point span of `subject`; -1, -1 for a group that did
	// not take part in the match.
	struct Range {
		int32_t start = -1;
		int32_t end = -1;
	};

	String subject;
	// Entry 0 is the whole match, entry i capturing group i.
	Vector<Range> group_ranges;
	// Group name to group number, for the named groups that took part.
	HashMap<String, int32_t> names;

	// The entry a group number or name selects, or -1 when none does.
	int _find(const Variant &p_name) const;

protected:
	static void _bind_methods();

public:
	String get_subject() const { return subject; }
	int get_group_count() const;
	Dictionary get_names() const;
	PackedStringArray get_strings() const;
	String get_string(const Variant &p_name = 0) const;
	int get_start(const Variant &p_name = 0) const;
	int get_end(const Variant &p_name = 0) const;

	RegExMatch() {}
};

class RegEx : public RefCounted {
	KXCLASS(RegEx, RefCounted);

	pcre2_real_general_context_32 *general_context = nullptr;
	pcre2_real_code_32 *compiled_code = nullptr;
	// The last pattern given to compile, kept when compilation failed.
	String pattern;

	// The used subject length: `p_end` when it lies inside the subject.
	static int _subject_limit(const String &p_subject, int p_end);
	// One pcre2_substitute run into `r_output`, grown once when PCRE2 asks
	// for more room. Returns PCRE2's result; `r_length` the output length.
	int _substitute(const String &p_subject, int p_length, int p_offset, uint32_t p_flags, const String &p_replacement, Vector<char32_t> &r_output, size_t &r_length) const;

	// For extensions built against the older interface.
	static Ref<RegEx> _create_from_string_bind_compat(const String &p_pattern);
	Error _compile_bind_compat(const String &p_pattern);

protected:
	static void _bind_methods();
	static void _bind_compatibility_methods();

public:
	static Ref<RegEx> create_from_string(const String &p_pattern, bool p_show_error = true);

	void clear();
	Error compile(const String &p_pattern, bool p_show_error = true);

	Ref<RegExMatch> search(const String &p_subject, int p_offset = 0, int p_end = -1) const;
	// A typed Array of RegExMatch.
	Array search_all(const String &p_subject, int p_offset = 0, int p_end = -1) const;
	String sub(const String &p_subject, const String &p_replacement, bool p_all = false, int p_offset = 0, int p_end = -1) const;

	bool is_valid() const { return compiled_code != nullptr; }
	String get_pattern() const { return pattern; }
	int get_group_count() const;
	PackedStringArray get_names() const;

	RegEx();
	~RegEx();
};
