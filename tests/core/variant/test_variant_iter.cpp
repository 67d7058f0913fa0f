// Iteration over every iterable type, script-driven iteration of objects,
// and shallow and deep duplication.

#include "core/object/object_test_classes.h"

#include "core/math/aabb.h"
#include "core/math/vector2.h"
#include "core/math/vector2i.h"
#include "core/math/vector3.h"
#include "core/math/vector3i.h"
#include "core/variant/variant.h"
#include "support/report_text.h"
#include "support/string_text.h"

#include <string>

namespace {

// Counts down from a start value held in the iterator: _iter_init puts 3 in
// the argument Array, _iter_next decrements it until 0, _iter_get doubles it.
// With `empty_array` set, _iter_init empties the Array instead.
class IterTestCountdown : public Object {
	KXCLASS(IterTestCountdown, Object);

public:
	bool empty_array = false;
	bool iter_init(Array p_state) {
		if (empty_array) {
			p_state.clear();
			return true;
		}
		p_state.set(0, 3);
		return true;
	}
	bool iter_next(Array p_state) {
		const int64_t next = int64_t(p_state[0]) - 1;
		p_state.set(0, next);
		return next > 0;
	}
	int64_t iter_get(const Variant &p_iter) { return int64_t(p_iter) * 2; }

protected:
	static void _bind_methods() {
		ClassDB::bind_method(D_METHOD("_iter_init", "state"), &IterTestCountdown::iter_init);
		ClassDB::bind_method(D_METHOD("_iter_next", "state"), &IterTestCountdown::iter_next);
		ClassDB::bind_method(D_METHOD("_iter_get", "iter"), &IterTestCountdown::iter_get);
	}
};

class VariantIterTest : public ObjectTest {
protected:
	void SetUp() override {
		ObjectTest::SetUp();
		ClassDB::register_class<IterTestCountdown>();
	}
};

// Every value an iteration yields, as "type text" joined by commas; "invalid"
// when a step reports invalid.
std::string iterate(const Variant &p_value, Variant p_iter = Variant()) {
	bool valid = false;
	std::string text;
	if (!p_value.iter_init(p_iter, valid)) {
		return valid ? "" : "invalid";
	}
	for (int guard = 0; guard < 100; guard++) {
		const Variant item = p_value.iter_get(p_iter, valid);
		if (!valid) {
			return "invalid";
		}
		text += (text.empty() ? "" : ", ") + utf8_text(Variant::get_type_name(item.get_type())) + " " + utf8_text(item.stringify());
		if (!p_value.iter_next(p_iter, valid)) {
			return valid ? text : "invalid";
		}
	}
	return "endless";
}

TEST_F(VariantIterTest, NumbersAndRanges) {
	const struct {
		Variant value;
		const char *items;
	} cases[] = {
		{ 3, "int 0, int 1, int 2" },
		{ 0, "" },
		{ -2, "" },
		{ 2.5, "float 0.0, float 1.0, float 2.0" },
		{ 0.0, "" },
		{ Vector2(1, 3.5f), "float 1.0, float 2.0, float 3.0" },
		{ Vector2i(3, 1), "" },
		{ Vector2i(-1, 2), "int -1, int 0, int 1" },
		{ Vector3(0, 1, 0.25f), "float 0.0, float 0.25, float 0.5, float 0.75" },
		{ Vector3(5, 0, -2), "float 5.0, float 3.0, float 1.0" },
		{ Vector3(0, 5, -1), "" },
		{ Vector3(2, 2, 1), "" },
		{ Vector3(0, 5, 0), "" },
		{ Vector3i(0, 10, 3), "int 0, int 3, int 6, int 9" },
		{ Vector3i(10, 0, -3), "int 10, int 7, int 4, int 1" },
	};
	for (const auto &c : cases) {
		EXPECT_EQ(iterate(c.value), c.items) << utf8_text(c.value.stringify());
	}
	// Numbers set the iterator even when there is nothing to iterate.
	Variant iter = "untouched";
	bool valid = false;
	EXPECT_FALSE(Variant(-2).iter_init(iter, valid));
	EXPECT_EQ(iter.get_type(), Variant::INT);
}

TEST_F(VariantIterTest, ContainersAndStrings) {
	EXPECT_EQ(iterate("abc"), "String a, String b, String c");
	EXPECT_EQ(iterate(Array({ 1, "x" })), "int 1, String x");
	EXPECT_EQ(iterate(PackedByteArray({ 7, 255 })), "int 7, int 255");
	EXPECT_EQ(iterate(PackedFloat32Array({ 0.5f })), "float 0.5");
	EXPECT_EQ(iterate(PackedVector2Array({ Vector2(1, 2) })), "Vector2 (1.0, 2.0)");
	Dictionary d;
	d["b"] = 1;
	d["a"] = 2;
	EXPECT_EQ(iterate(d), "String b, String a");

	// Empty values leave the iterator unchanged.
	for (const Variant &empty : { Variant(""), Variant(Array()), Variant(Dictionary()), Variant(PackedStringArray()) }) {
		Variant iter = "kept";
		bool valid = false;
		EXPECT_FALSE(empty.iter_init(iter, valid));
		EXPECT_TRUE(valid);
		EXPECT_EQ(utf8_text(iter), "kept");
	}

	// An index the iteration did not produce reads as invalid.
	bool valid = true;
	EXPECT_EQ(Variant(Array({ 1 })).iter_get(5, valid).get_type(), Variant::NIL);
	EXPECT_FALSE(valid);
}

TEST_F(VariantIterTest, TypesThatCannotIterate) {
	for (const Variant &value : { Variant(true), Variant(::AABB()), Variant(Callable()), Variant() }) {
		Variant iter = 1;
		bool valid = true;
		EXPECT_FALSE(value.iter_init(iter, valid));
		EXPECT_FALSE(valid);
		valid = true;
		EXPECT_FALSE(value.iter_next(iter, valid));
		EXPECT_FALSE(valid);
		valid = true;
		EXPECT_EQ(value.iter_get(iter, valid).get_type(), Variant::NIL);
		EXPECT_FALSE(valid);
		EXPECT_EQ(int64_t(iter), 1);
	}
}

TEST_F(VariantIterTest, ObjectsIterateThroughTheirMethods) {
	IterTestCountdown *countdown = memnew(IterTestCountdown);
	const Variant v = countdown;
	EXPECT_EQ(iterate(v), "int 6, int 4, int 2");

	countdown->empty_array = true;
	EXPECT_EQ(iterate(v), "invalid");

	// An object without the methods, and a freed one, are invalid.
	Object *plain = memnew(TestBase);
	EXPECT_EQ(iterate(Variant(plain)), "invalid");
	memdelete(plain);
	memdelete(countdown);
	EXPECT_EQ(iterate(v), "invalid");
	Variant iter = 1;
	bool valid = true;
	EXPECT_FALSE(v.iter_next(iter, valid));
	EXPECT_FALSE(valid);
	EXPECT_EQ(v.iter_get(iter, valid).get_type(), Variant::NIL);
	EXPECT_FALSE(valid);
	take_err();
}

TEST_F(VariantIterTest, DuplicationShallowAndDeep) {
	// Packed arrays get their own holder.
	const Variant bytes = PackedByteArray({ 1, 2 });
	Variant copy = bytes.duplicate();
	bool valid = false;
	copy.set(0, 9, &valid);
	EXPECT_TRUE(valid);
	EXPECT_EQ(int64_t(bytes.get(0)), 1);

	Array inner = { 1 };
	const Variant outer = Array({ inner });
	const Variant shallow = outer.duplicate();
	const Variant deep = outer.duplicate(true);
	inner.push_back(2);
	EXPECT_EQ(Array(Array(shallow)[0]).size(), 2);
	EXPECT_EQ(Array(Array(deep)[0]).size(), 1);
	EXPECT_FALSE(Array(outer).is_same_instance(Array(shallow)));

	// A deep copy gives nested packed arrays (values and keys of a
	// Dictionary too) their own holder; a shallow one shares it.
	Dictionary nested;
	nested["bytes"] = bytes;
	const Variant deep_dictionary = Variant(Array({ nested })).duplicate(true);
	const Variant shallow_dictionary = Variant(Array({ nested })).duplicate();
	Variant deep_bytes = Dictionary(Array(deep_dictionary)[0])["bytes"];
	deep_bytes.set(1, 7, &valid);
	EXPECT_EQ(int64_t(bytes.get(1)), 2);
	Variant shallow_bytes = Dictionary(Array(shallow_dictionary)[0])["bytes"];
	shallow_bytes.set(1, 7, &valid);
	EXPECT_EQ(int64_t(bytes.get(1)), 7);

	// Objects are shared.
	Object *object = memnew(TestBase);
	const Variant o = object;
	EXPECT_EQ(o.duplicate(true).get_validated_object(), object);
	memdelete(object);

	// Other values copy.
	EXPECT_EQ(utf8_text(Variant("text").duplicate()), "text");
	EXPECT_EQ(Vector3(Variant(Vector3(1, 2, 3)).duplicate(true)), Vector3(1, 2, 3));
}

TEST_F(VariantIterTest, DeepDuplicationStopsAtTheRecursionLimit) {
	Array top;
	Array current = top;
	for (int i = 0; i < 102; i++) {
		Array next;
		current.push_back(next);
		current = next;
	}
	current.push_back(1);
	const Array copy = Variant(top).duplicate(true);
	EXPECT_EQ(report_lines(take_err())[0], "ERROR: Max recursion reached");
	Array walk = copy;
	int depth = 0;
	while (walk.size() == 1 && walk[0].get_type() == Variant::ARRAY) {
		walk = walk[0];
		depth++;
	}
	EXPECT_EQ(depth, 101);
	EXPECT_TRUE(walk.is_empty());
}

} // namespace
