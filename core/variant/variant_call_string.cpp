#include "core/math/color.h"
#include "core/os/os.h"
#include "core/variant/variant_method_binder.h"

// The methods of String and StringName. Every String method but the static
// ones is followed at once by its StringName twin (same name, signature and
// defaults), which runs the String operation on the name's text.

// Registers a String method and, right after it, its StringName twin.
template <auto M>
void bind_string_method_pair(const char *p_name, std::initializer_list<Variant> p_defaults = {}) {
	bind_builtin_method<M>(p_name, p_defaults);
	bind_builtin_method<M, StringName>(p_name, p_defaults);
}

// Operations the methods need beyond the String members.
bool string_method_contains(const String &p_self, const String &p_what) {
	return p_self.find(p_what) != -1;
}
bool string_method_containsn(const String &p_self, const String &p_what) {
	return p_self.findn(p_what) != -1;
}
bool string_method_is_valid_html_color(const String &p_self) {
	return Color::html_is_valid(p_self);
}

// The text in a named character encoding, converted by the platform; the
// empty name stands for the system's current encoding.
Vector<uint8_t> string_method_to_multibyte_char_buffer(const String &p_self, const String &p_encoding) {
	const OS *os = OS::get_singleton();
	ERR_FAIL_NULL_V(os, Vector<uint8_t>());
	return os->string_to_multibyte(p_encoding, p_self);
}

// One character from its code point; an invalid code point is reported by
// the UTF-32 decoder and stored as U+FFFD, so the result always has length 1.
String string_method_chr(char32_t p_code_point) {
	String result;
	result.append_utf32(&p_code_point, 1);
	return result;
}

void Variant::register_builtin_methods_string() {
	// The tables of every type are created here, before the first method.
	builtin_method_tables_create();

	// Comparison and search.
	bind_string_method_pair<&String::casecmp_to>("casecmp_to");
	bind_string_method_pair<&String::nocasecmp_to>("nocasecmp_to");
	bind_string_method_pair<&String::naturalcasecmp_to>("naturalcasecmp_to");
	bind_string_method_pair<&String::naturalnocasecmp_to>("naturalnocasecmp_to");
	bind_string_method_pair<&String::filecasecmp_to>("filecasecmp_to");
	bind_string_method_pair<&String::filenocasecmp_to>("filenocasecmp_to");
	bind_string_method_pair<&String::length>("length");
	bind_string_method_pair<&String::substr>("substr", { -1 });
	bind_string_method_pair<static_cast<String (String::*)(const String &, int) const>(&String::get_slice)>("get_slice");
	bind_string_method_pair<&String::get_slicec>("get_slicec");
	bind_string_method_pair<static_cast<int (String::*)(const String &) const>(&String::get_slice_count)>("get_slice_count");
	bind_string_method_pair<static_cast<int (String::*)(const String &, int) const>(&String::find)>("find", { 0 });
	bind_string_method_pair<static_cast<int (String::*)(const String &, int) const>(&String::findn)>("findn", { 0 });
	bind_string_method_pair<&String::count>("count", { 0, 0 });
	bind_string_method_pair<&String::countn>("countn", { 0, 0 });
	bind_string_method_pair<static_cast<int (String::*)(const String &, int) const>(&String::rfind)>("rfind", { -1 });
	bind_string_method_pair<static_cast<int (String::*)(const String &, int) const>(&String::rfindn)>("rfindn", { -1 });
	bind_string_method_pair<&String::match>("match");
	bind_string_method_pair<&String::matchn>("matchn");
	bind_string_method_pair<static_cast<bool (String::*)(const String &) const>(&String::begins_with)>("begins_with");
	bind_string_method_pair<static_cast<bool (String::*)(const String &) const>(&String::ends_with)>("ends_with");
	bind_string_method_pair<&String::is_subsequence_of>("is_subsequence_of");
	bind_string_method_pair<&String::is_subsequence_ofn>("is_subsequence_ofn");
	bind_string_method_pair<&String::bigrams>("bigrams");
	bind_string_method_pair<&String::similarity>("similarity");

	// Formatting, replacing and editing.
	bind_string_method_pair<&String::format>("format", { String("{_}") });
	bind_string_method_pair<static_cast<String (String::*)(const String &, const String &) const>(&String::replace)>("replace");
	bind_string_method_pair<&String::replacen>("replacen");
	bind_string_method_pair<&String::replace_char>("replace_char");
	bind_string_method_pair<static_cast<String (String::*)(const String &, char32_t) const>(&String::replace_chars)>("replace_chars");
	bind_string_method_pair<&String::remove_char>("remove_char");
	bind_string_method_pair<static_cast<String (String::*)(const String &) const>(&String::remove_chars)>("remove_chars");
	bind_string_method_pair<&String::repeat>("repeat");
	bind_string_method_pair<&String::reverse>("reverse");
	bind_string_method_pair<&String::insert>("insert");
	bind_string_method_pair<&String::erase>("erase", { 1 });
	bind_string_method_pair<&String::capitalize>("capitalize");
	bind_string_method_pair<&String::to_camel_case>("to_camel_case");
	bind_string_method_pair<&String::to_pascal_case>("to_pascal_case");
	bind_string_method_pair<&String::to_snake_case>("to_snake_case");
	bind_string_method_pair<&String::to_kebab_case>("to_kebab_case");

	// Splitting, case, trimming and path parts.
	bind_string_method_pair<static_cast<Vector<String> (String::*)(const String &, bool, int) const>(&String::split)>("split", { String(), true, 0 });
	bind_string_method_pair<static_cast<Vector<String> (String::*)(const String &, bool, int) const>(&String::rsplit)>("rsplit", { String(), true, 0 });
	bind_string_method_pair<&String::split_floats>("split_floats", { true });
	bind_string_method_pair<&String::join>("join");
	bind_string_method_pair<&String::to_upper>("to_upper");
	bind_string_method_pair<&String::to_lower>("to_lower");
	bind_string_method_pair<&String::left>("left");
	bind_string_method_pair<&String::right>("right");
	bind_string_method_pair<&String::strip_edges>("strip_edges", { true, true });
	bind_string_method_pair<&String::strip_escapes>("strip_escapes");
	bind_string_method_pair<&String::lstrip>("lstrip");
	bind_string_method_pair<&String::rstrip>("rstrip");
	bind_string_method_pair<&String::get_extension>("get_extension");
	bind_string_method_pair<&String::get_basename>("get_basename");
	bind_string_method_pair<&String::path_join>("path_join");
	bind_string_method_pair<&String::unicode_at>("unicode_at");
	bind_string_method_pair<&String::indent>("indent");
	bind_string_method_pair<&String::dedent>("dedent");

	// Hashing, digests, containment, paths and XML escaping. `hash` is the
	// String's own; StringName registers its own `hash` last.
	bind_builtin_method<&String::hash>("hash");
	bind_string_method_pair<&String::md5_text>("md5_text");
	bind_string_method_pair<&String::sha1_text>("sha1_text");
	bind_string_method_pair<&String::sha256_text>("sha256_text");
	bind_string_method_pair<&String::md5_buffer>("md5_buffer");
	bind_string_method_pair<&String::sha1_buffer>("sha1_buffer");
	bind_string_method_pair<&String::sha256_buffer>("sha256_buffer");
	bind_string_method_pair<&String::is_empty>("is_empty");
	bind_string_method_pair<&string_method_contains>("contains");
	bind_string_method_pair<&string_method_containsn>("containsn");
	bind_string_method_pair<&String::is_absolute_path>("is_absolute_path");
	bind_string_method_pair<&String::is_relative_path>("is_relative_path");
	bind_string_method_pair<&String::simplify_path>("simplify_path");
	bind_string_method_pair<&String::get_base_dir>("get_base_dir");
	bind_string_method_pair<&String::get_file>("get_file");
	bind_string_method_pair<&String::xml_escape>("xml_escape", { false });
	bind_string_method_pair<&String::xml_unescape>("xml_unescape");

	// Escaping and validation.
	bind_string_method_pair<&String::uri_encode>("uri_encode");
	bind_string_method_pair<&String::uri_decode>("uri_decode");
	bind_string_method_pair<&String::uri_file_decode>("uri_file_decode");
	bind_string_method_pair<&String::c_escape>("c_escape");
	bind_string_method_pair<&String::c_unescape>("c_unescape");
	bind_string_method_pair<&String::json_escape>("json_escape");
	bind_string_method_pair<&String::validate_node_name>("validate_node_name");
	bind_string_method_pair<&String::validate_filename>("validate_filename");
	bind_string_method_pair<&String::is_valid_ascii_identifier>("is_valid_ascii_identifier");
	bind_string_method_pair<&String::is_valid_unicode_identifier>("is_valid_unicode_identifier");
	// The same test as is_valid_ascii_identifier, under its older name.
	bind_string_method_pair<&String::is_valid_ascii_identifier>("is_valid_identifier");
	bind_string_method_pair<&String::is_valid_int>("is_valid_int");
	bind_string_method_pair<&String::is_valid_float>("is_valid_float");
	bind_string_method_pair<&String::is_valid_hex_number>("is_valid_hex_number", { false });
	bind_string_method_pair<&string_method_is_valid_html_color>("is_valid_html_color");
	bind_string_method_pair<&String::is_valid_ip_address>("is_valid_ip_address");
	bind_string_method_pair<&String::is_valid_filename>("is_valid_filename");

	// Number parsing, padding and byte buffers.
	bind_string_method_pair<static_cast<int64_t (String::*)() const>(&String::to_int)>("to_int");
	bind_string_method_pair<&String::to_float>("to_float");
	bind_string_method_pair<&String::hex_to_int>("hex_to_int");
	bind_string_method_pair<&String::bin_to_int>("bin_to_int");
	bind_string_method_pair<&String::lpad>("lpad", { String(" ") });
	bind_string_method_pair<&String::rpad>("rpad", { String(" ") });
	bind_string_method_pair<&String::pad_decimals>("pad_decimals");
	bind_string_method_pair<&String::pad_zeros>("pad_zeros");
	bind_string_method_pair<static_cast<String (String::*)(const String &) const>(&String::trim_prefix)>("trim_prefix");
	bind_string_method_pair<static_cast<String (String::*)(const String &) const>(&String::trim_suffix)>("trim_suffix");
	bind_string_method_pair<&String::to_ascii_buffer>("to_ascii_buffer");
	bind_string_method_pair<&String::to_utf8_buffer>("to_utf8_buffer");
	bind_string_method_pair<&String::to_utf16_buffer>("to_utf16_buffer");
	bind_string_method_pair<&String::to_utf32_buffer>("to_utf32_buffer");
	// The platform's wide characters are 32-bit: the same bytes as UTF-32.
	bind_string_method_pair<&String::to_utf32_buffer>("to_wchar_buffer");
	bind_string_method_pair<&string_method_to_multibyte_char_buffer>("to_multibyte_char_buffer", { String() });
	bind_string_method_pair<&String::hex_decode>("hex_decode");

	// Static number formatting: String only, after every other String method.
	bind_builtin_static_method<static_cast<String (*)(double)>(&String::num_scientific), String>("num_scientific");
	bind_builtin_static_method<&String::num, String>("num", { -1 });
	bind_builtin_static_method<&String::num_int64, String>("num_int64", { 10, false });
	bind_builtin_static_method<&String::num_uint64, String>("num_uint64", { 10, false });
	bind_builtin_static_method<&string_method_chr, String>("chr");
	bind_builtin_static_method<&String::humanize_size, String>("humanize_size");

	// The name's own hash, stored when it was interned; last in its list.
	bind_builtin_method<&StringName::hash>("hash");
}
