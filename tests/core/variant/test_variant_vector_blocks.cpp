// The smallest element blocks of a Vector<Variant> come from a pool: a
// Vector<Variant> driven through a sequence of edits that moves its block
// into, out of and within the pool keeps exactly the sizes, capacities and
// contents of a Vector<int64_t> (whose blocks are never pooled) under the
// same edits (a first block made by appending several values among them),
// shares and copies on write as before, and holds no reference
// to an object once the values are gone.

#include "core/object/ref_counted.h"
#include "core/templates/vector.h"
#include "core/variant/variant.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

enum class Edit {
	PUSH,
	APPEND_COPIES,
	INSERT_FRONT,
	REMOVE_FRONT,
	REMOVE_BACK,
	RESIZE,
	RESERVE_EXACT,
	COPY_AND_PUSH,
};

struct Step {
	Edit edit;
	int64_t amount;
};

template <typename T>
void apply(Vector<T> &p_vector, const Step &p_step, int64_t &r_next) {
	switch (p_step.edit) {
		case Edit::PUSH:
			for (int64_t i = 0; i < p_step.amount; i++) {
				p_vector.push_back(T(r_next++));
			}
			break;
		case Edit::APPEND_COPIES: {
			// Several values at once, the block grown once.
			std::vector<T> values;
			std::vector<const T *> addresses;
			for (int64_t i = 0; i < p_step.amount; i++) {
				values.push_back(T(r_next++));
			}
			for (const T &value : values) {
				addresses.push_back(&value);
			}
			p_vector.append_copies(addresses.data(), p_step.amount);
			break;
		}
		case Edit::INSERT_FRONT:
			p_vector.insert(0, T(r_next++));
			break;
		case Edit::REMOVE_FRONT:
			p_vector.remove_at(0);
			break;
		case Edit::REMOVE_BACK:
			p_vector.remove_at(p_vector.size() - 1);
			break;
		case Edit::RESIZE:
			// Added values: Nil for Variants, zeros for ints.
			p_vector.resize_zeroed(p_step.amount);
			break;
		case Edit::RESERVE_EXACT:
			p_vector.reserve_exact(p_step.amount);
			break;
		case Edit::COPY_AND_PUSH: {
			// The copy shares the block; the write gives it a block of its own.
			Vector<T> copy = p_vector;
			copy.push_back(T(-1));
			EXPECT_EQ(copy.size(), p_vector.size() + 1);
			break;
		}
	}
}

// The values of the Variant vector as ints (Nil read as 0, as resize fills
// the int vector with zeros).
std::string text_of(const Vector<Variant> &p_vector) {
	std::string text;
	for (int64_t i = 0; i < p_vector.size(); i++) {
		text += std::to_string(p_vector[i].get_type() == Variant::NIL ? 0 : int64_t(p_vector[i])) + " ";
	}
	return text;
}

std::string text_of(const Vector<int64_t> &p_vector) {
	std::string text;
	for (int64_t i = 0; i < p_vector.size(); i++) {
		text += std::to_string(p_vector[i]) + " ";
	}
	return text;
}

TEST(VariantVectorBlocks, PooledBlocksMatchHeapBlocks) {
	const Step steps[] = {
		{ Edit::APPEND_COPIES, 1 }, // a first block, pooled
		{ Edit::RESIZE, 0 },
		{ Edit::APPEND_COPIES, 3 }, // a first block, from the heap
		{ Edit::APPEND_COPIES, 2 },
		{ Edit::RESIZE, 0 },
		{ Edit::PUSH, 1 }, // pooled, capacity 2
		{ Edit::PUSH, 1 },
		{ Edit::COPY_AND_PUSH, 0 },
		{ Edit::PUSH, 1 }, // out of the pool
		{ Edit::PUSH, 6 },
		{ Edit::INSERT_FRONT, 0 },
		{ Edit::REMOVE_FRONT, 0 },
		{ Edit::RESIZE, 1 }, // back into the pool by shrinking
		{ Edit::PUSH, 1 },
		{ Edit::REMOVE_BACK, 0 },
		{ Edit::RESIZE, 0 },
		{ Edit::RESERVE_EXACT, 1 }, // a pooled block of capacity 1
		{ Edit::PUSH, 1 },
		{ Edit::PUSH, 1 }, // grown within the pool
		{ Edit::COPY_AND_PUSH, 0 },
		{ Edit::RESERVE_EXACT, 9 },
		{ Edit::RESIZE, 4 },
		{ Edit::REMOVE_BACK, 0 },
		{ Edit::REMOVE_BACK, 0 },
		{ Edit::REMOVE_FRONT, 0 }, // back into the pool by removing
	};
	Vector<Variant> pooled;
	Vector<int64_t> heap;
	int64_t next_pooled = 1;
	int64_t next_heap = 1;
	for (const Step &step : steps) {
		apply(pooled, step, next_pooled);
		apply(heap, step, next_heap);
		const std::string where = "after step " + std::to_string(&step - steps);
		ASSERT_EQ(pooled.size(), heap.size()) << where;
		EXPECT_EQ(pooled.capacity(), heap.capacity()) << where;
		EXPECT_EQ(text_of(pooled), text_of(heap)) << where;
	}
	EXPECT_EQ(text_of(pooled), "19 ");
	EXPECT_EQ(pooled.capacity(), 2u);
}

TEST(VariantVectorBlocks, ObjectsAreReleasedFromPooledBlocks) {
	Ref<RefCounted> probe;
	probe.instantiate();
	const int base = probe->get_reference_count();
	{
		Vector<Variant> a;
		a.push_back(probe);
		a.push_back(probe);
		Vector<Variant> shared = a;
		EXPECT_EQ(probe->get_reference_count(), base + 2);
		shared.push_back(probe); // a block of its own, out of the pool
		EXPECT_EQ(probe->get_reference_count(), base + 5);
		a.remove_at(0);
		EXPECT_EQ(probe->get_reference_count(), base + 4);
		shared.resize(1); // back into the pool
		EXPECT_EQ(probe->get_reference_count(), base + 2);
		EXPECT_EQ(Variant(shared[0]), Variant(probe));
	}
	EXPECT_EQ(probe->get_reference_count(), base);
}

} // namespace
