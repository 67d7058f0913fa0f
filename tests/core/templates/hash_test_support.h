#pragma once

// Helpers shared by the hash container tests.

#include <cstring>
#include <type_traits>
#include <vector>

namespace hash_test_support {

// Copies a container's fields into a struct that mirrors their fixed order,
// so tests can check the layout and look at the arrays.
template <typename Layout, typename C>
Layout layout_of(const C &p_container) {
	static_assert(sizeof(C) == sizeof(Layout));
	Layout layout;
	memcpy((void *)&layout, (const void *)&p_container, sizeof(layout));
	return layout;
}

// The keys of a map or a set in iteration order.
template <typename C>
auto keys_of(const C &p_container) {
	using Item = std::remove_cvref_t<decltype(*p_container.begin())>;
	if constexpr (requires(const Item &p_item) { p_item.key; }) {
		std::vector<std::remove_const_t<decltype(Item::key)>> keys;
		for (const Item &item : p_container) {
			keys.push_back(item.key);
		}
		return keys;
	} else {
		std::vector<Item> keys;
		for (const Item &item : p_container) {
			keys.push_back(item);
		}
		return keys;
	}
}

} // namespace hash_test_support
