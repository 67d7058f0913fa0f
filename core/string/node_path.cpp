#include "core/string/node_path.h"

#include "core/os/memory.h"
#include "core/templates/hashfuncs.h"

// ---------------------------------------------------------------------------
// Ownership of blocks and cached names.

void NodePath::unref() {
	if (data && data->refcount.fetch_sub(1, std::memory_order_acq_rel) == 1) {
		_release_cached_name(data->concatenated_path);
		_release_cached_name(data->concatenated_subpath);
		memdelete(data);
	}
	data = nullptr;
}

void NodePath::_release_cached_name(std::atomic<StringName::_Data *> &p_cache) {
	// Adopted by a handle whose destruction releases the reference (and only
	// while the name table still exists).
	StringName released;
	released._data = p_cache.exchange(nullptr, std::memory_order_acq_rel);
}

// Takes another reference to a cached name for a copied block.
static StringName::_Data *node_path_share_cached_name(const std::atomic<StringName::_Data *> &p_cache) {
	StringName::_Data *entry = p_cache.load(std::memory_order_acquire);
	if (entry && !refcount_conditional_increment(entry->refcount)) {
		return nullptr;
	}
	return entry;
}

void NodePath::make_unique() {
	if (!data || data->refcount.load(std::memory_order_acquire) == 1) {
		return;
	}
	Data *copy = memnew(Data);
	copy->path = data->path;
	copy->subpath = data->subpath;
	copy->concatenated_path.store(node_path_share_cached_name(data->concatenated_path), std::memory_order_relaxed);
	copy->concatenated_subpath.store(node_path_share_cached_name(data->concatenated_subpath), std::memory_order_relaxed);
	copy->absolute = data->absolute;
	copy->hash_cache.store(data->hash_cache.load(std::memory_order_acquire), std::memory_order_relaxed);
	unref();
	data = copy;
}

void NodePath::_clear_names_cache() {
	_release_cached_name(data->concatenated_path);
	data->hash_cache.store(0, std::memory_order_release);
}

void NodePath::assign(const NodePath &p_path) {
	if (this == &p_path || data == p_path.data) {
		return;
	}
	unref();
	if (p_path.data && refcount_conditional_increment(p_path.data->refcount)) {
		data = p_path.data;
	}
}

NodePath::NodePath(const NodePath &p_path) {
	if (p_path.data && refcount_conditional_increment(p_path.data->refcount)) {
		data = p_path.data;
	}
}

// ---------------------------------------------------------------------------
// Construction.

NodePath::NodePath(const Vector<StringName> &p_path, bool p_absolute) :
		NodePath(p_path, Vector<StringName>(), p_absolute) {}

NodePath::NodePath(const Vector<StringName> &p_path, const Vector<StringName> &p_subpath, bool p_absolute) {
	if (p_path.is_empty() && p_subpath.is_empty() && !p_absolute) {
		return;
	}
	data = memnew(Data);
	data->path = p_path;
	data->subpath = p_subpath;
	data->absolute = p_absolute;
}

// A name from the code points [p_from, p_to) of a path text.
static StringName node_path_piece(const char32_t *p_text, int p_from, int p_to) {
	String piece;
	piece.append_span_unchecked(p_text + p_from, p_to - p_from);
	return StringName(piece);
}

NodePath::NodePath(const String &p_path) {
	if (p_path.is_empty()) {
		return;
	}
	const char32_t *text = p_path.get_data();
	int len = p_path.length();
	const bool absolute = text[0] == '/';

	// Sub-names: everything after the first ":", split at each further ":".
	// A trailing ":" is allowed; any other empty piece makes the path invalid.
	Vector<StringName> subpath;
	int first_colon = -1;
	for (int i = 0; i < len; i++) {
		if (text[i] == ':') {
			first_colon = i;
			break;
		}
	}
	if (first_colon != -1) {
		int from = first_colon + 1;
		for (int i = from; i <= len; i++) {
			if (text[i] != ':' && i != len) {
				continue;
			}
			if (i == from) {
				if (i == len) {
					break;
				}
				ERR_FAIL_MSG("Invalid NodePath '" + p_path + "'.");
			}
			subpath.push_back(node_path_piece(text, from, i));
			from = i + 1;
		}
		len = first_colon;
	}

	// Names: each run of characters other than "/", so repeated and trailing
	// slashes give no empty names. "." and ".." are names like any other.
	const int start = absolute ? 1 : 0;
	int name_count = 0;
	for (int i = start; i < len; i++) {
		if (text[i] != '/' && (i == start || text[i - 1] == '/')) {
			name_count++;
		}
	}
	if (name_count == 0 && !absolute && subpath.is_empty()) {
		return;
	}

	data = memnew(Data);
	data->absolute = absolute;
	data->subpath = subpath;
	if (name_count == 0) {
		return;
	}
	data->path.resize(name_count);
	StringName *names = data->path.ptrw();
	int name = 0;
	int from = start;
	for (int i = start; i <= len; i++) {
		if (i < len && text[i] != '/') {
			continue;
		}
		if (i > from) {
			names[name++] = node_path_piece(text, from, i);
		}
		from = i + 1;
	}
}

// ---------------------------------------------------------------------------
// Queries.

StringName NodePath::get_name(int p_idx) const {
	ERR_FAIL_NULL_V(data, StringName());
	ERR_FAIL_INDEX_V(p_idx, data->path.size(), StringName());
	return data->path[p_idx];
}

StringName NodePath::get_subname(int p_idx) const {
	ERR_FAIL_NULL_V(data, StringName());
	ERR_FAIL_INDEX_V(p_idx, data->subpath.size(), StringName());
	return data->subpath[p_idx];
}

StringName NodePath::_get_concatenated(std::atomic<StringName::_Data *> &p_cache, const Vector<StringName> &p_names, char32_t p_separator) {
	StringName::_Data *cached = p_cache.load(std::memory_order_acquire);
	if (!cached) {
		String text;
		for (int i = 0; i < p_names.size(); i++) {
			if (i > 0) {
				text += p_separator;
			}
			text += String(p_names[i]);
		}
		StringName built(text);
		if (built.is_empty()) {
			return built; // Nothing to cache: no names, or only empty ones.
		}
		// Publish once: the first thread to get here hands its reference to
		// the block; a thread that loses keeps (and drops) its own handle.
		StringName::_Data *expected = nullptr;
		if (p_cache.compare_exchange_strong(expected, built._data, std::memory_order_acq_rel, std::memory_order_acquire)) {
			cached = built._data;
			built._data = nullptr;
		} else {
			cached = expected;
		}
	}
	// The block holds a reference, so the entry is alive and this cannot fail.
	StringName result;
	if (refcount_conditional_increment(cached->refcount)) {
		result._data = cached;
	}
	return result;
}

StringName NodePath::get_concatenated_names() const {
	ERR_FAIL_NULL_V(data, StringName());
	return _get_concatenated(data->concatenated_path, data->path, '/');
}

StringName NodePath::get_concatenated_subnames() const {
	ERR_FAIL_NULL_V(data, StringName());
	return _get_concatenated(data->concatenated_subpath, data->subpath, ':');
}

void NodePath::update_hash() const {
	ERR_FAIL_NULL(data);
	const uint32_t names_hash = get_concatenated_names().hash();
	const uint32_t subnames_hash = get_concatenated_subnames().hash();
	uint32_t h = hash_one_uint64((uint64_t(names_hash) << 32) | subnames_hash);
	if (!data->absolute) {
		h = ~h;
	}
	// Hash and valid flag go out in one store; every thread computes the same
	// value, so racing stores agree.
	data->hash_cache.store(HASH_CACHE_VALID | h, std::memory_order_release);
}

uint32_t NodePath::hash() const {
	if (!data) {
		return 0;
	}
	uint64_t cached = data->hash_cache.load(std::memory_order_acquire);
	if (!(cached & HASH_CACHE_VALID)) {
		update_hash();
		cached = data->hash_cache.load(std::memory_order_acquire);
	}
	return uint32_t(cached);
}

String NodePath::to_string() const {
	if (!data) {
		return String();
	}
	String text;
	if (data->absolute) {
		text = "/";
	}
	text += String(get_concatenated_names());
	const String subnames = get_concatenated_subnames();
	if (!subnames.is_empty()) {
		text += ':';
		text += subnames;
	}
	return text;
}

bool NodePath::operator==(const NodePath &p_path) const {
	if (data == p_path.data) {
		return true;
	}
	if (!data || !p_path.data) {
		return false;
	}
	const uint64_t hash_a = data->hash_cache.load(std::memory_order_acquire);
	const uint64_t hash_b = p_path.data->hash_cache.load(std::memory_order_acquire);
	if ((hash_a & HASH_CACHE_VALID) && (hash_b & HASH_CACHE_VALID) && hash_a != hash_b) {
		return false;
	}
	if (data->absolute != p_path.data->absolute) {
		return false;
	}
	return data->path == p_path.data->path && data->subpath == p_path.data->subpath;
}

// ---------------------------------------------------------------------------
// Derived paths.

NodePath NodePath::get_as_property_path() const {
	if (!data || data->path.is_empty()) {
		return *this;
	}
	Vector<StringName> subpath = data->subpath;
	subpath.insert(0, get_concatenated_names());
	return NodePath(Vector<StringName>(), subpath, false);
}

NodePath NodePath::slice(int p_begin, int p_end) const {
	const int name_count = get_name_count();
	const int total = name_count + get_subname_count();
	int begin = p_begin < -total ? -total : (p_begin > total ? total : p_begin);
	int end = p_end < -total ? -total : (p_end > total ? total : p_end);
	if (begin < 0) {
		begin += total;
	}
	if (end < 0) {
		end += total;
	}
	const Vector<StringName> names = get_names().slice(begin, end);
	const int sub_begin = begin > name_count ? begin - name_count : 0;
	const int sub_end = end > name_count ? end - name_count : 0;
	const Vector<StringName> subnames = get_subnames().slice(sub_begin, sub_end);
	return NodePath(names, subnames, is_absolute() && begin == 0);
}

NodePath NodePath::rel_path_to(const NodePath &p_np) const {
	ERR_FAIL_COND_V(!is_absolute(), NodePath());
	ERR_FAIL_COND_V(!p_np.is_absolute(), NodePath());

	const Vector<StringName> &from = data->path;
	const Vector<StringName> &to = p_np.data->path;
	int common = 0;
	while (common < from.size() && common < to.size() && from[common] == to[common]) {
		common++;
	}

	Vector<StringName> relpath;
	const StringName up("..");
	for (int i = common; i < from.size(); i++) {
		relpath.push_back(up);
	}
	for (int i = common; i < to.size(); i++) {
		relpath.push_back(to[i]);
	}
	if (relpath.is_empty()) {
		relpath.push_back(StringName("."));
	}
	return NodePath(relpath, p_np.data->subpath, false);
}

void NodePath::prepend_period() {
	if (data && !data->path.is_empty() && data->path[0] != ".") {
		make_unique();
		data->path.insert(0, StringName("."));
		_clear_names_cache();
	}
}

NodePath NodePath::simplify() const {
	NodePath simplified = *this;
	if (!simplified.data) {
		return simplified;
	}
	simplified.make_unique();
	Vector<StringName> &path = simplified.data->path;
	int i = 0;
	while (i < path.size() && path.size() != 1) {
		const StringName &name = path[i];
		if (name == ".") {
			path.remove_at(i);
		} else if (i > 0 && name == ".." && path[i - 1] != "." && path[i - 1] != "..") {
			// "name/.." cancels out.
			path.remove_at(i);
			path.remove_at(i - 1);
			i--;
			if (path.is_empty()) {
				path.push_back(StringName("."));
				break;
			}
		} else {
			i++;
		}
	}
	simplified._clear_names_cache();
	return simplified;
}
