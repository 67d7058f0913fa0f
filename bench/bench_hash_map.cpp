// HashMap, AHashMap and HashSet against std::unordered_map/set and
// absl::flat_hash_map/set, with random int64 keys at 1e3, 1e5 and 1e6 entries:
// inserting into an empty container, lookups of present keys (in an order
// unrelated to insertion), lookups of absent keys, erasing every key, and
// walking all entries. Each benchmark is one template run with every
// container; throughput is reported per key. The maps also look up and erase
// their keys in insertion order (the InOrder rows), where HashMap's elements,
// allocated one after another, are reached in memory order.
#include "core/os/memory.h"
#include "core/templates/a_hash_map.h"
#include "core/templates/element_pool.h"
#include "core/templates/hash_map.h"
#include "core/templates/hash_set.h"

#include <absl/container/flat_hash_map.h>
#include <absl/container/flat_hash_set.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <random>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// The keys of one size: present keys in insertion order, the same keys
// shuffled for lookups and erasure, and as many keys known to be absent.
struct BenchHashKeys {
	std::vector<int64_t> present;
	std::vector<int64_t> shuffled;
	std::vector<int64_t> absent;
};

static const BenchHashKeys &bench_hash_keys(size_t p_count) {
	static std::map<size_t, BenchHashKeys> cache;
	auto found = cache.find(p_count);
	if (found != cache.end()) {
		return found->second;
	}
	BenchHashKeys &keys = cache[p_count];
	std::mt19937_64 rng(p_count);
	std::unordered_set<int64_t> used;
	while (keys.present.size() < p_count) {
		const int64_t k = int64_t(rng());
		if (used.insert(k).second) {
			keys.present.push_back(k);
		}
	}
	while (keys.absent.size() < p_count) {
		const int64_t k = int64_t(rng());
		if (used.insert(k).second) {
			keys.absent.push_back(k);
		}
	}
	keys.shuffled = keys.present;
	std::shuffle(keys.shuffled.begin(), keys.shuffled.end(), rng);
	return keys;
}

// The few operations whose names differ between the containers.
template <typename C>
inline constexpr bool bench_is_engine_container = false;
template <typename K, typename V>
inline constexpr bool bench_is_engine_container<HashMap<K, V>> = true;
template <typename K, typename V>
inline constexpr bool bench_is_engine_container<AHashMap<K, V>> = true;
template <typename K>
inline constexpr bool bench_is_engine_container<HashSet<K>> = true;

template <typename C>
static _FORCE_INLINE_ void bench_hash_insert(C &p_c, int64_t p_key) {
	if constexpr (requires { typename C::mapped_type; }) {
		p_c.insert({ p_key, p_key });
	} else if constexpr (requires { typename C::key_type; }) {
		p_c.insert(p_key);
	} else if constexpr (requires { p_c.insert(p_key, p_key); }) {
		p_c.insert(p_key, p_key);
	} else {
		p_c.insert(p_key);
	}
}

// The value found for a key (the key itself for sets), or 0 when absent.
template <typename C>
static _FORCE_INLINE_ int64_t bench_hash_find(const C &p_c, int64_t p_key) {
	if constexpr (bench_is_engine_container<C>) {
		if constexpr (requires { p_c.getptr(p_key); }) {
			const int64_t *value = p_c.getptr(p_key);
			return value ? *value : 0;
		} else {
			return p_c.has(p_key) ? p_key : 0;
		}
	} else {
		auto it = p_c.find(p_key);
		if (it == p_c.end()) {
			return 0;
		}
		if constexpr (requires { typename C::mapped_type; }) {
			return it->second;
		} else {
			return *it;
		}
	}
}

template <typename C>
static _FORCE_INLINE_ int64_t bench_hash_item_value(const C &, const auto &p_item) {
	if constexpr (bench_is_engine_container<C>) {
		if constexpr (requires { p_item.value; }) {
			return p_item.value;
		} else {
			return p_item;
		}
	} else if constexpr (requires { typename C::mapped_type; }) {
		return p_item.second;
	} else {
		return p_item;
	}
}

template <typename C>
static void bench_hash_fill(C &p_c, const BenchHashKeys &p_keys) {
	for (int64_t k : p_keys.present) {
		bench_hash_insert(p_c, k);
	}
}

template <typename C>
static void BM_Insert(benchmark::State &state) {
	const BenchHashKeys &keys = bench_hash_keys(size_t(state.range(0)));
	for (auto _ : state) {
		C c;
		bench_hash_fill(c, keys);
		benchmark::DoNotOptimize(c);
	}
	state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Looks up every key of one list (present keys shuffled, or absent keys).
template <typename C>
static void bench_hash_lookups(benchmark::State &state, std::vector<int64_t> BenchHashKeys::*p_list) {
	const BenchHashKeys &keys = bench_hash_keys(size_t(state.range(0)));
	C c;
	bench_hash_fill(c, keys);
	for (auto _ : state) {
		uint64_t sum = 0; // Unsigned: the sum of random keys wraps.
		for (int64_t k : keys.*p_list) {
			sum += uint64_t(bench_hash_find(c, k));
		}
		benchmark::DoNotOptimize(sum);
	}
	state.SetItemsProcessed(state.iterations() * state.range(0));
}

template <typename C>
static void BM_LookupHit(benchmark::State &state) {
	bench_hash_lookups<C>(state, &BenchHashKeys::shuffled);
}

// Present keys looked up in the order they were inserted: elements allocated
// one after another are then touched in memory order.
template <typename C>
static void BM_LookupHitInOrder(benchmark::State &state) {
	bench_hash_lookups<C>(state, &BenchHashKeys::present);
}

template <typename C>
static void BM_LookupMiss(benchmark::State &state) {
	bench_hash_lookups<C>(state, &BenchHashKeys::absent);
}

// Erases every key of one list (present keys shuffled, or in insertion
// order); building the container is not timed.
template <typename C>
static void bench_hash_erase(benchmark::State &state, std::vector<int64_t> BenchHashKeys::*p_list) {
	const BenchHashKeys &keys = bench_hash_keys(size_t(state.range(0)));
	for (auto _ : state) {
		state.PauseTiming();
		C *c = new C;
		bench_hash_fill(*c, keys);
		state.ResumeTiming();
		for (int64_t k : keys.*p_list) {
			c->erase(k);
		}
		benchmark::DoNotOptimize(*c);
		state.PauseTiming();
		delete c;
		state.ResumeTiming();
	}
	state.SetItemsProcessed(state.iterations() * state.range(0));
}

template <typename C>
static void BM_Erase(benchmark::State &state) {
	bench_hash_erase<C>(state, &BenchHashKeys::shuffled);
}

template <typename C>
static void BM_EraseInOrder(benchmark::State &state) {
	bench_hash_erase<C>(state, &BenchHashKeys::present);
}

template <typename C>
static void BM_Iterate(benchmark::State &state) {
	const BenchHashKeys &keys = bench_hash_keys(size_t(state.range(0)));
	C c;
	bench_hash_fill(c, keys);
	for (auto _ : state) {
		uint64_t sum = 0;
		for (const auto &item : c) {
			sum += uint64_t(bench_hash_item_value(c, item));
		}
		benchmark::DoNotOptimize(sum);
	}
	state.SetItemsProcessed(state.iterations() * state.range(0));
}

using BenchHashMap = HashMap<int64_t, int64_t>;
using BenchAHashMap = AHashMap<int64_t, int64_t>;
using BenchStdMap = std::unordered_map<int64_t, int64_t>;
using BenchAbslMap = absl::flat_hash_map<int64_t, int64_t>;
using BenchHashSet = HashSet<int64_t>;
using BenchStdSet = std::unordered_set<int64_t>;
using BenchAbslSet = absl::flat_hash_set<int64_t>;

#define BENCH_HASH_ALL(m_bench)                                                         \
	BENCHMARK_TEMPLATE(m_bench, BenchHashMap)->Arg(1000)->Arg(100000)->Arg(1000000);  \
	BENCHMARK_TEMPLATE(m_bench, BenchAHashMap)->Arg(1000)->Arg(100000)->Arg(1000000); \
	BENCHMARK_TEMPLATE(m_bench, BenchStdMap)->Arg(1000)->Arg(100000)->Arg(1000000);   \
	BENCHMARK_TEMPLATE(m_bench, BenchAbslMap)->Arg(1000)->Arg(100000)->Arg(1000000);  \
	BENCHMARK_TEMPLATE(m_bench, BenchHashSet)->Arg(1000)->Arg(100000)->Arg(1000000);  \
	BENCHMARK_TEMPLATE(m_bench, BenchStdSet)->Arg(1000)->Arg(100000)->Arg(1000000);   \
	BENCHMARK_TEMPLATE(m_bench, BenchAbslSet)->Arg(1000)->Arg(100000)->Arg(1000000)

BENCH_HASH_ALL(BM_Insert);
BENCH_HASH_ALL(BM_LookupHit);
BENCH_HASH_ALL(BM_LookupMiss);
BENCH_HASH_ALL(BM_Erase);
BENCH_HASH_ALL(BM_Iterate);

// The in-order rows for the maps only: what the order changes is where the
// separately allocated elements of HashMap sit, beside two maps without them.
#define BENCH_HASH_MAPS(m_bench)                                                        \
	BENCHMARK_TEMPLATE(m_bench, BenchHashMap)->Arg(1000)->Arg(100000)->Arg(1000000);  \
	BENCHMARK_TEMPLATE(m_bench, BenchAHashMap)->Arg(1000)->Arg(100000)->Arg(1000000); \
	BENCHMARK_TEMPLATE(m_bench, BenchAbslMap)->Arg(1000)->Arg(100000)->Arg(1000000)

BENCH_HASH_MAPS(BM_LookupHitInOrder);
BENCH_HASH_MAPS(BM_EraseInOrder);

// Where a HashMap lookup and erase spend their time: the same memory touches
// on a copy of its layout (a stored-hash array, an element-pointer array and
// separately created elements linked in insertion order), without the map's
// probing logic. Each row adds one touch to the one before:
//   Hashes   - the hash and home slot, and the stored hash there;
//   Pointer  - then the element pointer of that slot;
//   Element  - then the element itself (the key compared, the value read);
//   Unlink   - erase: also the insertion-order neighbours' links rewritten;
//   Free     - erase: the element also unlinked for real and freed (the
//              table's slot emptied without the backward shift).
// The keys come shuffled, or in insertion order (the InOrder rows). The
// elements come from an ElementPool, as the map's do; the Free rows also run
// with one engine allocation per element (PerElement), the map's former way.
// Read against BM_LookupHit<BenchHashMap>, BM_Erase<BenchHashMap> and their
// InOrder rows: what a row costs over the previous one is that touch's share,
// and in shuffled order Element is the floor the layout sets for a hit. A hit
// reads three places, one after the other: the stored hash decides the slot,
// the slot gives the element pointer and the pointer the key. absl's flat map
// reads two (a control group, then the slot holding the pair). In shuffled
// order the element is a third cache miss that no probe can overlap. In
// insertion order the pool's elements come in memory order, so the element
// read is nearly free and a hit costs the two reads of Pointer plus the
// probe's own work; the InOrder Element and Unlink rows read the home slot's
// element even for a key displaced from its home (another key's element, at a
// random place), so they lie above the map's own in-order hit.
struct BenchLayoutElement {
	BenchLayoutElement *next = nullptr;
	BenchLayoutElement *prev = nullptr;
	int64_t key = 0;
	int64_t value = 0;
};

enum class BenchAlloc {
	POOL,
	PER_ELEMENT,
};

template <BenchAlloc A>
struct BenchLayout {
	uint32_t capacity = 0;
	uint64_t capacity_inv = 0;
	std::vector<uint32_t> hashes;
	std::vector<BenchLayoutElement *> elements;
	BenchLayoutElement *head = nullptr;
	ElementPool<BenchLayoutElement> pool;

	static uint32_t hash_of(int64_t p_key) {
		const uint32_t hash = HashMapHasherDefault::hash(p_key);
		return hash == 0 ? 1 : hash;
	}
	uint32_t home_of(uint32_t p_hash) const { return fastmod(p_hash, capacity_inv, capacity); }

	BenchLayoutElement *new_element() {
		if constexpr (A == BenchAlloc::POOL) {
			return pool.alloc();
		} else {
			return memnew(BenchLayoutElement);
		}
	}
	void delete_element(BenchLayoutElement *p_element) {
		if constexpr (A == BenchAlloc::POOL) {
			pool.free(p_element);
		} else {
			memdelete(p_element);
		}
	}

	explicit BenchLayout(const std::vector<int64_t> &p_keys) {
		uint32_t idx = 0;
		while (float(p_keys.size()) > 0.75f * float(hash_table_size_primes[idx])) {
			idx++;
		}
		capacity = hash_table_size_primes[idx];
		capacity_inv = hash_table_size_primes_inv[idx];
		hashes.assign(capacity, 0);
		elements.assign(capacity, nullptr);
		BenchLayoutElement *tail = nullptr;
		for (int64_t k : p_keys) {
			BenchLayoutElement *e = new_element();
			if (!head) {
				head = e;
			}
			e->key = k;
			e->value = k;
			e->prev = tail;
			if (tail) {
				tail->next = e;
			}
			tail = e;
			// Linear probing to the first free slot, as the map places keys
			// (its displacement order aside).
			uint32_t pos = home_of(hash_of(k));
			while (hashes[pos] != 0) {
				pos = pos + 1 == capacity ? 0 : pos + 1;
			}
			hashes[pos] = hash_of(k);
			elements[pos] = e;
		}
	}
	BenchLayout(const BenchLayout &) = delete;
	BenchLayout &operator=(const BenchLayout &) = delete;
	~BenchLayout() {
		while (head) {
			BenchLayoutElement *next = head->next;
			delete_element(head);
			head = next;
		}
		pool.release();
	}

	// Unlinks and frees a slot's element, as erase does with its element.
	void free_slot(uint32_t p_pos) {
		BenchLayoutElement *e = elements[p_pos];
		if (e->prev) {
			e->prev->next = e->next;
		} else {
			head = e->next;
		}
		if (e->next) {
			e->next->prev = e->prev;
		}
		delete_element(e);
		elements[p_pos] = nullptr;
		hashes[p_pos] = 0;
	}
};

enum class BenchTouch {
	HASHES,
	POINTER,
	ELEMENT,
	UNLINK,
};

template <BenchTouch T>
static void bench_layout_touch(benchmark::State &state, std::vector<int64_t> BenchHashKeys::*p_list) {
	const BenchHashKeys &keys = bench_hash_keys(size_t(state.range(0)));
	BenchLayout<BenchAlloc::POOL> layout(keys.present);
	for (auto _ : state) {
		uint64_t sum = 0;
		for (int64_t k : keys.*p_list) {
			const uint32_t hash = layout.hash_of(k);
			const uint32_t pos = layout.home_of(hash);
			sum += layout.hashes[pos] == hash;
			if constexpr (T != BenchTouch::HASHES) {
				BenchLayoutElement *e = layout.elements[pos];
				if constexpr (T == BenchTouch::POINTER) {
					sum += intptr_t(e) & 1;
				} else {
					// A key displaced from its home finds another key's
					// element there: the same touch.
					if (e) {
						sum += e->key == k ? uint64_t(e->value) : 0;
						if constexpr (T == BenchTouch::UNLINK) {
							// The neighbours' links rewritten as erase does;
							// writing back the same pointers keeps the list whole.
							if (e->prev) {
								e->prev->next = e;
							}
							if (e->next) {
								e->next->prev = e;
							}
						}
					}
				}
			}
		}
		benchmark::DoNotOptimize(sum);
	}
	state.SetItemsProcessed(state.iterations() * state.range(0));
}

template <BenchTouch T>
static void BM_LayoutTouch(benchmark::State &state) {
	bench_layout_touch<T>(state, &BenchHashKeys::shuffled);
}

template <BenchTouch T>
static void BM_LayoutTouchInOrder(benchmark::State &state) {
	bench_layout_touch<T>(state, &BenchHashKeys::present);
}

BENCHMARK_TEMPLATE(BM_LayoutTouch, BenchTouch::HASHES)->Arg(1000)->Arg(100000)->Arg(1000000);
BENCHMARK_TEMPLATE(BM_LayoutTouch, BenchTouch::POINTER)->Arg(1000)->Arg(100000)->Arg(1000000);
BENCHMARK_TEMPLATE(BM_LayoutTouch, BenchTouch::ELEMENT)->Arg(1000)->Arg(100000)->Arg(1000000);
BENCHMARK_TEMPLATE(BM_LayoutTouch, BenchTouch::UNLINK)->Arg(1000)->Arg(100000)->Arg(1000000);
BENCHMARK_TEMPLATE(BM_LayoutTouchInOrder, BenchTouch::HASHES)->Arg(1000000);
BENCHMARK_TEMPLATE(BM_LayoutTouchInOrder, BenchTouch::POINTER)->Arg(1000000);
BENCHMARK_TEMPLATE(BM_LayoutTouchInOrder, BenchTouch::ELEMENT)->Arg(1000000);
BENCHMARK_TEMPLATE(BM_LayoutTouchInOrder, BenchTouch::UNLINK)->Arg(1000000);

// The erase floor: every key's home slot read, its element unlinked and freed;
// building the layout is not timed, as in BM_Erase. Keys sharing a home slot
// free its one element between them (the first to come).
template <BenchAlloc A>
static void bench_layout_touch_free(benchmark::State &state, std::vector<int64_t> BenchHashKeys::*p_list) {
	const BenchHashKeys &keys = bench_hash_keys(size_t(state.range(0)));
	for (auto _ : state) {
		state.PauseTiming();
		BenchLayout<A> *layout = new BenchLayout<A>(keys.present);
		state.ResumeTiming();
		int64_t sum = 0;
		for (int64_t k : keys.*p_list) {
			const uint32_t hash = layout->hash_of(k);
			const uint32_t pos = layout->home_of(hash);
			if (layout->elements[pos]) {
				sum += layout->elements[pos]->key == k;
				layout->free_slot(pos);
			}
		}
		benchmark::DoNotOptimize(sum);
		state.PauseTiming();
		delete layout;
		state.ResumeTiming();
	}
	state.SetItemsProcessed(state.iterations() * state.range(0));
}

static void BM_LayoutTouchFree(benchmark::State &state) {
	bench_layout_touch_free<BenchAlloc::POOL>(state, &BenchHashKeys::shuffled);
}
static void BM_LayoutTouchFreeInOrder(benchmark::State &state) {
	bench_layout_touch_free<BenchAlloc::POOL>(state, &BenchHashKeys::present);
}
static void BM_LayoutTouchFreePerElement(benchmark::State &state) {
	bench_layout_touch_free<BenchAlloc::PER_ELEMENT>(state, &BenchHashKeys::shuffled);
}
static void BM_LayoutTouchFreePerElementInOrder(benchmark::State &state) {
	bench_layout_touch_free<BenchAlloc::PER_ELEMENT>(state, &BenchHashKeys::present);
}
BENCHMARK(BM_LayoutTouchFree)->Arg(1000)->Arg(100000)->Arg(1000000);
BENCHMARK(BM_LayoutTouchFreeInOrder)->Arg(1000000);
BENCHMARK(BM_LayoutTouchFreePerElement)->Arg(1000000);
BENCHMARK(BM_LayoutTouchFreePerElementInOrder)->Arg(1000000);
