#pragma once

// The values of the language's globals, by index.
//
// Compiled code turns a global name into an index once and then reads the
// value by index, without a lock, while other engine parts may add globals at
// run time. The values therefore live in one block of fixed capacity that is
// allocated with the first value and freed only with the store: appending
// never moves an existing value, and the block's address can be handed out.
// An append fills its slot first and then publishes the new count with
// release ordering; readers that acquire the count see the filled slots.
// Appends and replacements come from one writing thread at a time.

#include "core/variant/variant.h"

#include <atomic>

class KXScriptGlobalValues {
public:
	// The engine has a few thousand globals (constants, classes, singletons).
	static constexpr int MAX_VALUES = 65536;

private:
	std::atomic<Variant *> values{ nullptr };
	std::atomic<int> count{ 0 };

public:
	int size() const { return count.load(std::memory_order_acquire); }
	// Appends a value; its index, or -1 when the store is full.
	int append(const Variant &p_value);
	// Replaces the value at an index below size().
	void set(int p_index, const Variant &p_value);
	// The value at an index below size(); its address never changes.
	_FORCE_INLINE_ const Variant &get(int p_index) const { return values.load(std::memory_order_acquire)[p_index]; }
	// The first value (null before any); the block never moves.
	_FORCE_INLINE_ const Variant *get_data() const { return values.load(std::memory_order_acquire); }

	KXScriptGlobalValues() = default;
	KXScriptGlobalValues(const KXScriptGlobalValues &) = delete;
	KXScriptGlobalValues &operator=(const KXScriptGlobalValues &) = delete;
	~KXScriptGlobalValues();
};
