// String: paths and file names. Pure text operations; none of them touches
// the file system.
//
// A path may start with a root that is kept as a unit: a scheme ending in
// "://", a network share ("//" or "\\\\"), a leading "/", or a drive ending in
// ":/" or ":\\". Each operation below says which roots it recognises.

#include "core/string/ustring.h"

#include "core/string/ustring_ops_common.h"

namespace ustring_path {

// The characters a file name must not contain.
constexpr char32_t invalid_filename_chars[] = { ':', '/', '\\', '?', '*', '"', '|', '%', '<', '>' };

// The later of the last "/" and the last "\\", or -1.
inline int last_separator(const String &p_path) {
	const int slash = p_path.rfind_char('/');
	const int backslash = p_path.rfind_char('\\');
	return slash > backslash ? slash : backslash;
}

// The first "/" at or after `p_from`, or else the first "\\", or -1.
inline int find_separator(const String &p_path, int p_from) {
	const int slash = p_path.find_char('/', p_from);
	return slash != -1 ? slash : p_path.find_char('\\', p_from);
}

// The length of the root that get_base_dir() keeps, or 0.
inline int base_dir_root_length(const String &p_path) {
	int pos = p_path.find("://");
	if (pos != -1) {
		return pos + 3;
	}
	pos = p_path.find(":/");
	if (pos == -1) {
		pos = p_path.find(":\\");
	}
	if (pos != -1) {
		return pos + 2;
	}
	if (p_path.is_unc_path()) {
		// "//server/share/": the root ends after the separator behind the share.
		const int server_end = find_separator(p_path, 2);
		if (server_end != -1) {
			const int share_end = find_separator(p_path, server_end + 1);
			if (share_end != -1) {
				return share_end + 1;
			}
		}
	}
	if (p_path.begins_with("/")) {
		return 1;
	}
	return 0;
}

// The segments between the leading and the trailing "/" of a path that has
// both; a bare "/" has none.
inline Vector<String> inner_segments(const String &p_path) {
	const int len = p_path.length();
	if (len <= 2) {
		return Vector<String>();
	}
	return p_path.substr(1, len - 2).split("/");
}

} // namespace ustring_path

bool String::is_unc_path() const {
	return begins_with("//") || begins_with("\\\\");
}

bool String::is_absolute_path() const {
	if (is_empty()) {
		return false;
	}
	const char32_t first = get_data()[0];
	return first == '/' || first == '\\' || find(":/") != -1 || find(":\\") != -1;
}

bool String::is_relative_path() const {
	return !is_absolute_path();
}

bool String::is_resource_file() const {
	return begins_with("res://") && find("::") == -1;
}

String String::get_base_dir() const {
	const int root_len = ustring_path::base_dir_root_length(*this);
	const String root = substr(0, root_len);
	const String rest = root_len > 0 ? substr(root_len) : *this;
	const int sep = ustring_path::last_separator(rest);
	if (sep == -1) {
		return root;
	}
	return root + rest.substr(0, sep);
}

String String::get_file() const {
	const int sep = ustring_path::last_separator(*this);
	if (sep == -1) {
		return *this;
	}
	return substr(sep + 1);
}

String String::get_extension() const {
	const int dot = rfind_char('.');
	if (dot < 0 || dot < ustring_path::last_separator(*this)) {
		return String();
	}
	return substr(dot + 1);
}

String String::get_basename() const {
	const int dot = rfind_char('.');
	if (dot < 0 || dot < ustring_path::last_separator(*this)) {
		return *this;
	}
	return substr(0, dot);
}

String String::path_join(const String &p_file) const {
	if (is_empty()) {
		return p_file;
	}
	if (ends_with("/") || p_file.begins_with("/")) {
		return *this + p_file;
	}
	return *this + "/" + p_file;
}

String String::simplify_path() const {
	String s = *this;
	String drive;

	int pos = s.find("://");
	bool scheme = pos > 0;
	for (int i = 0; scheme && i < pos; i++) {
		scheme = is_ascii_alphanumeric_char(s[i]);
	}
	if (scheme) {
		drive = s.substr(0, pos + 3);
		s = s.substr(pos + 3);
	} else if (is_unc_path()) {
		drive = s.substr(0, 2);
		s = s.substr(2);
	} else if (s.begins_with("/") || s.begins_with("\\")) {
		drive = s.substr(0, 1);
		s = s.substr(1);
	} else {
		pos = s.find(":/");
		if (pos == -1) {
			pos = s.find(":\\");
		}
		if (pos != -1 && pos < s.find_char('/')) {
			drive = s.substr(0, pos + 2);
			s = s.substr(pos + 2);
		}
	}

	s = s.replace_char('\\', '/');
	while (true) {
		const String compressed = s.replace("//", "/");
		if (compressed == s) {
			break;
		}
		s = compressed;
	}

	Vector<String> dirs = s.split("/", false);
	// A leading ".." is dropped for an absolute path (there is nothing above
	// its root) except under "res://", where it is kept.
	const bool drop_leading_up = is_absolute_path() && !begins_with("res://");
	for (int i = 0; i < dirs.size(); i++) {
		const String &d = dirs[i];
		if (d == ".") {
			dirs.remove_at(i);
			i--;
		} else if (d == "..") {
			if (i == 0) {
				if (drop_leading_up) {
					dirs.remove_at(i);
					i--;
				}
			} else if (dirs[i - 1] != "..") {
				dirs.remove_at(i);
				dirs.remove_at(i - 1);
				i -= 2;
			}
		}
	}
	return drive + String("/").join(dirs);
}

String String::path_to(const String &p_path) const {
	String src = replace_char('\\', '/');
	const String target_dir = p_path.replace_char('\\', '/').get_base_dir();
	String dst = target_dir;
	if (!src.ends_with("/")) {
		src += "/";
	}
	if (!dst.ends_with("/")) {
		dst += "/";
	}

	if (src.begins_with("res://") && dst.begins_with("res://")) {
		src = src.replace("res://", "/");
		dst = dst.replace("res://", "/");
	} else if (src.begins_with("user://") && dst.begins_with("user://")) {
		src = src.replace("user://", "/");
		dst = dst.replace("user://", "/");
	} else if (!(src.begins_with("/") && dst.begins_with("/"))) {
		// Drive paths: only a path on the same drive can be made relative.
		const String src_begin = src.get_slicec('/', 0);
		const String dst_begin = dst.get_slicec('/', 0);
		if (src_begin != dst_begin) {
			return p_path;
		}
		src = src.substr(src_begin.length());
		dst = dst.substr(dst_begin.length());
	}

	// The root itself ("/") has no segments, so that nothing is climbed out of
	// it and nothing empty is walked into.
	const Vector<String> src_dirs = ustring_path::inner_segments(src);
	const Vector<String> dst_dirs = ustring_path::inner_segments(dst);
	int common = 0;
	while (common < src_dirs.size() && common < dst_dirs.size() && src_dirs[common] == dst_dirs[common]) {
		common++;
	}
	String dir = String("../").repeat(src_dirs.size() - common);
	for (int i = common; i < dst_dirs.size(); i++) {
		dir += dst_dirs[i] + "/";
	}
	if (dir.is_empty()) {
		dir = "./";
	}
	if (dir == target_dir) {
		return p_path;
	}
	return dir + p_path.get_file();
}

bool String::is_valid_filename() const {
	const String stripped = strip_edges();
	if (*this != stripped || stripped.is_empty()) {
		return false;
	}
	// "." and ".." name a directory and its parent, never a file of their own.
	if (stripped == "." || stripped == "..") {
		return false;
	}
	for (const char32_t c : ustring_path::invalid_filename_chars) {
		if (find_char(c) != -1) {
			return false;
		}
	}
	return true;
}

String String::validate_filename() const {
	String name = strip_edges();
	for (const char32_t c : ustring_path::invalid_filename_chars) {
		name = name.replace_char(c, '_');
	}
	// "." and ".." would name a directory (and let a name climb out of the
	// folder it is joined to); keep their length but make them plain names.
	if (name == "." || name == "..") {
		name = name.replace_char('.', '_');
	}
	return name;
}
