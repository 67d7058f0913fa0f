#include "core/string/regex.h"

#include "core/object/method_bind_t.h"

#ifndef PCRE2_CODE_UNIT_WIDTH
#define PCRE2_CODE_UNIT_WIDTH 32
#endif
#include <pcre2.h>

namespace regex_pcre2 {

// PCRE2's memory hooks: every context, compiled pattern and match-data block
// (and the general context itself) lives in engine memory, unpadded.
void *alloc(PCRE2_SIZE p_bytes, void *p_user) {
	return Memory::alloc_static(p_bytes, false);
}

void release(void *p_block, void *p_user) {
	if (p_block) {
		Memory::free_static(p_block, false);
	}
}

// PCRE2's text for an error code (at most 255 code points).
String error_message(int p_code) {
	PCRE2_UCHAR32 buffer[256];
	if (pcre2_get_error_message(p_code, buffer, 256) < 0) {
		return String();
	}
	return String(reinterpret_cast<const char32_t *>(buffer));
}

// The match context and match data of one matching call, freed on leaving.
struct MatchScope {
	pcre2_match_context *context;
	pcre2_match_data *data;

	MatchScope(const pcre2_code *p_code, pcre2_general_context *p_general) :
			context(pcre2_match_context_create(p_general)),
			data(pcre2_match_data_create_from_pattern(p_code, p_general)) {}
	~MatchScope() {
		pcre2_match_data_free(data); // Both accept null.
		pcre2_match_context_free(context);
	}
	bool is_ready() const { return context && data; }
};

// An empty Array typed to RegExMatch objects: what a failed search_all gives.
template <typename T>
struct TypedArray {
	operator Array() const {
		Array array;
		array.set_typed(Variant::OBJECT, T::get_class_static(), Variant());
		return array;
	}
};

// Walks the pattern's name table in table order: each entry is the group
// number in one code unit, then the zero-terminated name.
template <typename F>
void for_each_name(const pcre2_code *p_code, F p_visit) {
	uint32_t count = 0;
	uint32_t entry_size = 0;
	PCRE2_SPTR table = nullptr;
	pcre2_pattern_info(p_code, PCRE2_INFO_NAMECOUNT, &count);
	pcre2_pattern_info(p_code, PCRE2_INFO_NAMEENTRYSIZE, &entry_size);
	pcre2_pattern_info(p_code, PCRE2_INFO_NAMETABLE, &table);
	for (uint32_t i = 0; i < count; i++) {
		PCRE2_SPTR entry = table + size_t(i) * entry_size;
		p_visit(int32_t(entry[0]), String(reinterpret_cast<const char32_t *>(entry + 1)));
	}
}

} // namespace regex_pcre2

// ---------------------------------------------------------------------------
// RegExMatch

void RegExMatch::_bind_methods() {
	ClassDB::bind_method(D_METHOD("get_subject"), &RegExMatch::get_subject);
	ClassDB::bind_method(D_METHOD("get_group_count"), &RegExMatch::get_group_count);
	ClassDB::bind_method(D_METHOD("get_names"), &RegExMatch::get_names);
	ClassDB::bind_method(D_METHOD("get_strings"), &RegExMatch::get_strings);
	ClassDB::bind_method(D_METHOD("get_string", "name"), &RegExMatch::get_string, DEFVAL(0));
	ClassDB::bind_method(D_METHOD("get_start", "name"), &RegExMatch::get_start, DEFVAL(0));
	ClassDB::bind_method(D_METHOD("get_end", "name"), &RegExMatch::get_end, DEFVAL(0));

	ADD_PROPERTY(PropertyInfo(Variant::STRING, "subject"), "", "get_subject");
	ADD_PROPERTY(PropertyInfo(Variant::DICTIONARY, "names"), "", "get_names");
	ADD_PROPERTY(PropertyInfo(Variant::ARRAY, "strings"), "", "get_strings");
}

int RegExMatch::_find(const Variant &p_name) const {
	int64_t index = -1;
	switch (p_name.get_type()) {
		case Variant::INT:
		case Variant::FLOAT:
			index = int64_t(p_name);
			if (index >= group_ranges.size()) {
				index = -1;
			}
			break;
		case Variant::STRING:
		case Variant::STRING_NAME: {
			const int32_t *group = names.getptr(String(p_name));
			if (group) {
				index = *group;
			}
		} break;
		default:
			break;
	}
	return index < 0 ? -1 : int(index);
}

int RegExMatch::get_group_count() const {
	return group_ranges.is_empty() ? 0 : group_ranges.size() - 1;
}

Dictionary RegExMatch::get_names() const {
	Dictionary result;
	for (const KeyValue<String, int32_t> &entry : names) {
		result[entry.key] = entry.value;
	}
	return result;
}

PackedStringArray RegExMatch::get_strings() const {
	PackedStringArray result;
	result.resize(group_ranges.size());
	for (int i = 0; i < group_ranges.size(); i++) {
		const Range &range = group_ranges[i];
		if (range.start >= 0) {
			result.write[i] = subject.substr(range.start, range.end - range.start);
		}
	}
	return result;
}

String RegExMatch::get_string(const Variant &p_name) const {
	const int index = _find(p_name);
	if (index < 0 || group_ranges[index].start < 0) {
		return String();
	}
	const Range &range = group_ranges[index];
	return subject.substr(range.start, range.end - range.start);
}

int RegExMatch::get_start(const Variant &p_name) const {
	const int index = _find(p_name);
	return index < 0 ? -1 : group_ranges[index].start;
}

int RegExMatch::get_end(const Variant &p_name) const {
	const int index = _find(p_name);
	return index < 0 ? -1 : group_ranges[index].end;
}

// ---------------------------------------------------------------------------
// RegEx

void RegEx::_bind_methods() {
	ClassDB::bind_static_method("RegEx", D_METHOD("create_from_string", "pattern", "show_error"), &RegEx::create_from_string, DEFVAL(true));
	ClassDB::bind_method(D_METHOD("clear"), &RegEx::clear);
	ClassDB::bind_method(D_METHOD("compile", "pattern", "show_error"), &RegEx::compile, DEFVAL(true));
	ClassDB::bind_method(D_METHOD("search", "subject", "offset", "end"), &RegEx::search, DEFVAL(0), DEFVAL(-1));
	ClassDB::bind_method(D_METHOD("search_all", "subject", "offset", "end"), &RegEx::search_all, DEFVAL(0), DEFVAL(-1));
	ClassDB::bind_method(D_METHOD("sub", "subject", "replacement", "all", "offset", "end"), &RegEx::sub, DEFVAL(false), DEFVAL(0), DEFVAL(-1));
	ClassDB::bind_method(D_METHOD("is_valid"), &RegEx::is_valid);
	ClassDB::bind_method(D_METHOD("get_pattern"), &RegEx::get_pattern);
	ClassDB::bind_method(D_METHOD("get_group_count"), &RegEx::get_group_count);
	ClassDB::bind_method(D_METHOD("get_names"), &RegEx::get_names);
}

// The forms without the show-error flag.
void RegEx::_bind_compatibility_methods() {
	MethodBind *create_compat = create_static_method_bind(&RegEx::_create_from_string_bind_compat);
	create_compat->set_instance_class(get_class_static());
	ClassDB::bind_methodfi(METHOD_FLAGS_DEFAULT, create_compat, true, "create_from_string", nullptr, 0);
	ClassDB::bind_compatibility_method(D_METHOD("compile", "pattern"), &RegEx::_compile_bind_compat);
}

Ref<RegEx> RegEx::_create_from_string_bind_compat(const String &p_pattern) {
	return create_from_string(p_pattern, true);
}

Error RegEx::_compile_bind_compat(const String &p_pattern) {
	return compile(p_pattern, true);
}

RegEx::RegEx() {
	general_context = pcre2_general_context_create(&regex_pcre2::alloc, &regex_pcre2::release, nullptr);
}

RegEx::~RegEx() {
	clear();
	pcre2_general_context_free(general_context);
}

Ref<RegEx> RegEx::create_from_string(const String &p_pattern, bool p_show_error) {
	Ref<RegEx> regex;
	regex.instantiate();
	regex->compile(p_pattern, p_show_error);
	return regex;
}

void RegEx::clear() {
	if (compiled_code) {
		pcre2_code_free(compiled_code);
		compiled_code = nullptr;
	}
}

Error RegEx::compile(const String &p_pattern, bool p_show_error) {
	pattern = p_pattern;
	clear();

	pcre2_compile_context *context = pcre2_compile_context_create(general_context);
	int error_code = 0;
	PCRE2_SIZE error_offset = 0;
	compiled_code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(p_pattern.get_data()), p_pattern.length(), PCRE2_DUPNAMES, &error_code, &error_offset, context);
	pcre2_compile_context_free(context);

	if (compiled_code) {
		return OK;
	}
	if (p_show_error) {
		ERR_PRINT(String::num_int64(int64_t(error_offset)) + ": " + regex_pcre2::error_message(error_code));
	}
	return FAILED;
}

int RegEx::_subject_limit(const String &p_subject, int p_end) {
	const int length = p_subject.length();
	return (p_end >= 0 && p_end < length) ? p_end : length;
}

Ref<RegExMatch> RegEx::search(const String &p_subject, int p_offset, int p_end) const {
	ERR_FAIL_COND_V(!is_valid(), nullptr);
	ERR_FAIL_COND_V_MSG(p_offset < 0, nullptr, "RegEx search offset must be >= 0");

	const int length = _subject_limit(p_subject, p_end);
	regex_pcre2::MatchScope scope(compiled_code, general_context);
	ERR_FAIL_COND_V_MSG(!scope.is_ready(), nullptr, "PCRE2 Error: " + regex_pcre2::error_message(PCRE2_ERROR_NOMEMORY));

	const int result = pcre2_match(compiled_code, reinterpret_cast<PCRE2_SPTR>(p_subject.get_data()), length, p_offset, 0, scope.data, scope.context);
	if (result < 0) {
		// No match is an answer; anything else (an offset past the end, a
		// match or depth limit hit) is a failure the caller must hear about.
		if (result != PCRE2_ERROR_NOMATCH) {
			ERR_PRINT("PCRE2 Error: " + regex_pcre2::error_message(result));
		}
		return nullptr;
	}

	Ref<RegExMatch> match;
	match.instantiate();
	const uint32_t pairs = pcre2_get_ovector_count(scope.data);
	const PCRE2_SIZE *ovector = pcre2_get_ovector_pointer(scope.data);
	match->group_ranges.resize(pairs);
	RegExMatch::Range *ranges = match->group_ranges.ptrw();
	for (uint32_t i = 0; i < pairs; i++) {
		// An unset group's PCRE2_UNSET offsets become -1.
		ranges[i].start = int32_t(ovector[i * 2]);
		ranges[i].end = int32_t(ovector[i * 2 + 1]);
	}
	match->subject = p_subject;

	// With duplicate names the first group in table order that took part wins.
	regex_pcre2::for_each_name(compiled_code, [&](int32_t p_group, const String &p_name) {
		if (ranges[p_group].start != -1 && !match->names.has(p_name)) {
			match->names.insert(p_name, p_group);
		}
	});
	return match;
}

Array RegEx::search_all(const String &p_subject, int p_offset, int p_end) const {
	using regex_pcre2::TypedArray;
	ERR_FAIL_COND_V_MSG(p_offset < 0, TypedArray<RegExMatch>(), "RegEx search offset must be >= 0");

	Array result = TypedArray<RegExMatch>();
	const int limit = _subject_limit(p_subject, p_end);
	Ref<RegExMatch> match = search(p_subject, p_offset, p_end);
	while (match.is_valid()) {
		const RegExMatch::Range whole = match->group_ranges[0];
		result.push_back(match);
		// After an empty match the next search starts one further on. Past
		// the end there is nothing left to find (and PCRE2 would refuse the
		// offset), so stop there.
		const int next = whole.start == whole.end ? whole.end + 1 : whole.end;
		if (next > limit) {
			break;
		}
		match = search(p_subject, next, p_end);
	}
	return result;
}

int RegEx::_substitute(const String &p_subject, int p_length, int p_offset, uint32_t p_flags, const String &p_replacement, Vector<char32_t> &r_output, size_t &r_length) const {
	regex_pcre2::MatchScope scope(compiled_code, general_context);
	if (!scope.is_ready()) {
		return PCRE2_ERROR_NOMEMORY;
	}
	const PCRE2_SPTR subject = reinterpret_cast<PCRE2_SPTR>(p_subject.get_data());
	const PCRE2_SPTR replacement = reinterpret_cast<PCRE2_SPTR>(p_replacement.get_data());
	// The last unit of the buffer is a spare PCRE2 is not told about.
	r_length = size_t(r_output.size() - 1);
	int result = pcre2_substitute(compiled_code, subject, p_length, p_offset, p_flags, scope.data, scope.context, replacement, p_replacement.length(), reinterpret_cast<PCRE2_UCHAR *>(r_output.ptrw()), &r_length);
	if (result == PCRE2_ERROR_NOMEMORY) {
		// PCRE2_SUBSTITUTE_OVERFLOW_LENGTH: r_length now holds the room needed.
		if (r_length > size_t(INT32_MAX - 1) || r_output.resize(int64_t(r_length) + 1) != OK) {
			return PCRE2_ERROR_NOMEMORY;
		}
		result = pcre2_substitute(compiled_code, subject, p_length, p_offset, p_flags, scope.data, scope.context, replacement, p_replacement.length(), reinterpret_cast<PCRE2_UCHAR *>(r_output.ptrw()), &r_length);
	}
	return result;
}

String RegEx::sub(const String &p_subject, const String &p_replacement, bool p_all, int p_offset, int p_end) const {
	ERR_FAIL_COND_V(!is_valid(), String());
	ERR_FAIL_COND_V_MSG(p_offset < 0, String(), "RegEx sub offset must be >= 0");

	uint32_t flags = PCRE2_SUBSTITUTE_OVERFLOW_LENGTH | PCRE2_SUBSTITUTE_UNSET_EMPTY;
	if (p_all) {
		flags |= PCRE2_SUBSTITUTE_GLOBAL;
	}
	const int length = _subject_limit(p_subject, p_end);

	// First try: room for the subject's size (plus the terminator and a spare).
	Vector<char32_t> output;
	output.resize(int64_t(p_subject.length()) + 2);
	size_t output_length = 0;
	int result = _substitute(p_subject, length, p_offset, flags, p_replacement, output, output_length);
	if (result < 0) {
		ERR_PRINT("PCRE2 Error: " + regex_pcre2::error_message(result));
		if (result != PCRE2_ERROR_NOSUBSTRING) {
			return String();
		}
		// The replacement names a group the pattern lacks: such groups are
		// replaced by empty text.
		result = _substitute(p_subject, length, p_offset, flags | PCRE2_SUBSTITUTE_UNKNOWN_UNSET, p_replacement, output, output_length);
		if (result < 0) {
			ERR_PRINT("PCRE2 Error: " + regex_pcre2::error_message(result));
			return String();
		}
	}

	// The part beyond the end limit stays as it was.
	String text;
	text.append_utf32(output.ptr(), int(output_length));
	if (length < p_subject.length()) {
		text.append_utf32(p_subject.get_data() + length, p_subject.length() - length);
	}
	return text;
}

int RegEx::get_group_count() const {
	ERR_FAIL_COND_V(!is_valid(), 0);
	uint32_t count = 0;
	pcre2_pattern_info(compiled_code, PCRE2_INFO_CAPTURECOUNT, &count);
	return int(count);
}

PackedStringArray RegEx::get_names() const {
	PackedStringArray result;
	ERR_FAIL_COND_V(!is_valid(), result);
	regex_pcre2::for_each_name(compiled_code, [&](int32_t p_group, const String &p_name) {
		if (!result.has(p_name)) {
			result.push_back(p_name);
		}
	});
	return result;
}
