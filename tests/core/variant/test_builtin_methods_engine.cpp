// The built-in methods of RID, NodePath, Callable and Signal: the registered
// records (names, order, types, flags, defaults, signature hashes) and calls
// through the three entries with their results, call errors and reports.

#include "support/builtin_method_dump.h"
#include "core/object/object_db.h"
#include "core/object/signal_test_classes.h"
#include "core/string/node_path.h"
#include "core/templates/rid.h"
#include "core/variant/array.h"
#include "core/variant/callable.h"
#include "core/variant/dictionary.h"
#include "support/report_text.h"

#include <algorithm>
#include <thread>

// The tests live in this namespace too: the unity build may put other
// tests' helpers of the same names in the global namespace.
namespace builtin_methods_engine_test {

using builtin_method_dump::call;
using builtin_method_dump::call_validated;
using builtin_method_dump::dump;
using builtin_method_dump::head_and_function;
using builtin_method_dump::Outcome;
using builtin_method_dump::record;

// A custom callable that records the peer of its remote calls.
class PeerRecordingCallable : public CallableCustom {
	static bool equal(const CallableCustom *p_a, const CallableCustom *p_b) { return p_a == p_b; }
	static bool less(const CallableCustom *p_a, const CallableCustom *p_b) { return p_a < p_b; }

public:
	int *peer = nullptr;
	int *argcount = nullptr;

	uint32_t hash() const override { return 3; }
	String get_as_text() const override { return "peer_recording"; }
	CompareEqualFunc get_equal_function() const override { return equal; }
	CompareLessFunc get_less_function() const override { return less; }
	bool is_valid() const override { return true; }
	ObjectID get_object() const override { return ObjectID(); }
	void call(const Variant **, int, Variant &r_return_value, Callable::CallError &r_call_error) const override {
		r_call_error.error = Callable::CallError::CALL_OK;
		r_return_value = Variant();
	}
	Error rpc(int p_peer_id, const Variant **, int p_argcount, Callable::CallError &r_call_error) const override {
		*peer = p_peer_id;
		*argcount = p_argcount;
		r_call_error.error = Callable::CallError::CALL_OK;
		return OK;
	}
};

// Callable.create through the static call entry.
Variant create_callable(const Variant &p_value, const Variant &p_method) {
	const Variant *args[2] = { &p_value, &p_method };
	Variant ret;
	Callable::CallError error;
	Variant::call_static(Variant::CALLABLE, StringName("create"), args, 2, ret, error);
	EXPECT_EQ(error.error, Callable::CallError::CALL_OK);
	return ret;
}

class BuiltinMethodsEngineTest : public SignalTest {};

TEST_F(BuiltinMethodsEngineTest, RegistryDumps) {
	const std::vector<std::string> rid = {
		"is_valid() -> bool const #e99198b5",
		"get_id() -> int const #bd229528",
	};
	const std::vector<std::string> node_path = {
		"is_absolute() -> bool const #e99198b5",
		"get_name_count() -> int const #bd229528",
		"get_name(int) -> StringName const #afbfddba",
		"get_subname_count() -> int const #bd229528",
		"hash() -> int const #bd229528",
		"get_subname(int) -> StringName const #afbfddba",
		"get_concatenated_names() -> StringName const #6ccad4dc",
		"get_concatenated_subnames() -> StringName const #6ccad4dc",
		"slice(int, int) = int:2147483647 -> NodePath const #19218a44",
		"get_as_property_path() -> NodePath const #5f48ab9b",
		"is_empty() -> bool const #e99198b5",
	};
	const std::vector<std::string> callable = {
		"create(any, StringName) -> Callable static #65e315fa",
		"callv(Array) -> any const #18a6b6ae",
		"is_null() -> bool const #e99198b5",
		"is_custom() -> bool const #e99198b5",
		"is_standard() -> bool const #e99198b5",
		"is_valid() -> bool const #e99198b5",
		"get_object() -> Object const #eeeeb6a4",
		"get_object_id() -> int const #bd229528",
		"get_method() -> StringName const #6ccad4dc",
		"get_argument_count() -> int const #bd229528",
		"get_bound_arguments_count() -> int const #bd229528",
		"get_bound_arguments() -> Array const #f702ec82",
		"get_unbound_arguments_count() -> int const #bd229528",
		"hash() -> int const #bd229528",
		"bindv(Array) -> Callable #d476dfc2",
		"unbind(int) -> Callable const #2d0068f6",
		"call() -> any const vararg #d92c60b8",
		"call_deferred() -> void const vararg #c3e13985",
		"rpc() -> void const vararg #c3e13985",
		"rpc_id(int) -> void const vararg names=peer_id #874e2dbf",
		"bind() -> Callable const vararg #c02c850f",
	};
	const std::vector<std::string> signal = {
		"is_null() -> bool const #e99198b5",
		"get_object() -> Object const #eeeeb6a4",
		"get_object_id() -> int const #bd229528",
		"get_name() -> StringName const #6ccad4dc",
		"connect(Callable, int) = int:0 -> int #3a651278",
		"disconnect(Callable) -> void #cee0f38a",
		"is_connected(Callable) -> bool const #f623812b",
		"get_connections() -> Array const #f702ec82",
		"has_connections() -> bool const #e99198b5",
		"emit() -> void const vararg #c3e13985",
	};
	EXPECT_EQ(dump(Variant::RID), rid);
	EXPECT_EQ(dump(Variant::NODE_PATH), node_path);
	EXPECT_EQ(dump(Variant::CALLABLE), callable);
	EXPECT_EQ(dump(Variant::SIGNAL), signal);

	// Past the declared arguments every position is "any", except that every
	// argument of rpc_id, the peer's and the remote call's, is an int.
	EXPECT_EQ(record(Variant::NODE_PATH, "slice").get_argument_type(2), Variant::NIL);
	EXPECT_EQ(record(Variant::NODE_PATH, "slice").get_argument_type(-1), Variant::NIL);
	EXPECT_EQ(record(Variant::CALLABLE, "create").get_argument_type(0), Variant::NIL);
	EXPECT_EQ(record(Variant::CALLABLE, "call").get_argument_type(0), Variant::NIL);
	EXPECT_EQ(record(Variant::SIGNAL, "connect").get_argument_type(2), Variant::NIL);
	for (int position : { -1, 0, 1, 5 }) {
		EXPECT_EQ(record(Variant::CALLABLE, "rpc_id").get_argument_type(position), Variant::INT) << position;
	}
}

TEST_F(BuiltinMethodsEngineTest, RidMethods) {
	const struct {
		uint64_t id;
		bool valid;
		int64_t script_id;
	} cases[] = {
		{ 0, false, 0 },
		{ 7, true, 7 },
		{ 0x8000000000000001ull, true, INT64_MIN + 1 },
	};
	for (const auto &c : cases) {
		Variant rid = RID::from_uint64(c.id);
		EXPECT_EQ(call(rid, "is_valid").ret, Variant(c.valid)) << c.id;
		EXPECT_EQ(call(rid, "get_id").ret, Variant(c.script_id)) << c.id;
		EXPECT_EQ(call_validated(rid, Variant::RID, "get_id", {}, Variant(int64_t(1))), Variant(c.script_id));
		const RID raw = RID::from_uint64(c.id);
		int64_t out = 1;
		record(Variant::RID, "get_id").ptrcall((void *)&raw, nullptr, &out, 0);
		EXPECT_EQ(out, c.script_id);
	}
	EXPECT_EQ(take_err(), "");
}

TEST_F(BuiltinMethodsEngineTest, NodePathQueriesAndSlices) {
	const struct {
		const char *path;
		const char *method;
		std::vector<Variant> args;
		Variant expected;
	} cases[] = {
		{ "", "is_empty", {}, true },
		{ "", "is_absolute", {}, false },
		{ "", "get_name_count", {}, 0 },
		{ "", "get_subname_count", {}, 0 },
		{ "", "hash", {}, 0 },
		{ "", "get_as_property_path", {}, NodePath() },
		{ "/root/a:b:c", "is_empty", {}, false },
		{ "/root/a:b:c", "is_absolute", {}, true },
		{ "/root/a:b:c", "get_name_count", {}, 2 },
		{ "/root/a:b:c", "get_subname_count", {}, 2 },
		{ "/root/a:b:c", "get_name", { 1 }, StringName("a") },
		{ "/root/a:b:c", "get_subname", { 0 }, StringName("b") },
		{ "/root/a:b:c", "get_concatenated_names", {}, StringName("root/a") },
		{ "/root/a:b:c", "get_concatenated_subnames", {}, StringName("b:c") },
		// Only the low 32 bits of the index are used.
		{ "/root/a:b:c", "get_name", { int64_t(4294967296) }, StringName("root") },
		{ "a/b/c:x", "slice", { 1 }, NodePath("b/c:x") },
		{ "a/b/c:x", "slice", { -2 }, NodePath("c:x") },
		{ "/a/b", "slice", { 0, 1 }, NodePath("/a") },
		{ "/a/b", "slice", { 1, 2 }, NodePath("b") },
		{ "a/b:c", "get_as_property_path", {}, NodePath(":a/b:c") },
		{ ":c", "get_as_property_path", {}, NodePath(":c") },
	};
	for (const auto &c : cases) {
		Variant base = NodePath(c.path);
		const Outcome outcome = call(base, c.method, c.args);
		SCOPED_TRACE(std::string(c.path) + " " + c.method);
		EXPECT_EQ(outcome.error.error, Callable::CallError::CALL_OK);
		EXPECT_EQ(outcome.ret.get_type(), c.expected.get_type());
		EXPECT_EQ(outcome.ret, c.expected) << utf8_text(outcome.ret.stringify());
	}
	// Property paths keep the data of a path without names, and the text form
	// shows the joined names as the first subname.
	const NodePath no_names(":c");
	Variant base = no_names;
	const NodePath same = call(base, "get_as_property_path").ret;
	EXPECT_EQ(utf8_text(same), ":c");
	Variant named = NodePath("a/b:c");
	const NodePath property = call(named, "get_as_property_path").ret;
	EXPECT_EQ(property.get_name_count(), 0);
	EXPECT_EQ(property.get_subname(0), StringName("a/b"));
	EXPECT_FALSE(NodePath(call(named, "slice", { 1 }).ret).is_absolute());
	EXPECT_EQ(take_err(), "");

	// The validated and pointer entries take the low 32 bits too.
	Variant path = NodePath("/root/a:b:c");
	EXPECT_EQ(call_validated(path, Variant::NODE_PATH, "get_name", { int64_t(4294967297) }, StringName()), Variant(StringName("a")));
	const NodePath raw("/root/a:b:c");
	const int64_t begin = -1;
	const int64_t end = 2147483647;
	const void *args[2] = { &begin, &end };
	NodePath sliced;
	record(Variant::NODE_PATH, "slice").ptrcall((void *)&raw, args, &sliced, 2);
	EXPECT_EQ(utf8_text(sliced), ":c");
}

TEST_F(BuiltinMethodsEngineTest, NodePathReports) {
	const struct {
		const char *path;
		const char *method;
		std::vector<Variant> args;
		const char *report;
	} cases[] = {
		{ "", "get_concatenated_names", {}, "ERROR: Parameter \"data\" is null. | get_concatenated_names" },
		{ "", "get_concatenated_subnames", {}, "ERROR: Parameter \"data\" is null. | get_concatenated_subnames" },
		{ "", "get_name", { 0 }, "ERROR: Parameter \"data\" is null. | get_name" },
		{ "a/b", "get_name", { 2 }, "ERROR: Index p_idx = 2 is out of bounds (data->path.size() = 2). | get_name" },
		{ "a/b", "get_name", { -1 }, "ERROR: Index p_idx = -1 is out of bounds (data->path.size() = 2). | get_name" },
		{ "a:x", "get_subname", { 1 }, "ERROR: Index p_idx = 1 is out of bounds (data->subpath.size() = 1). | get_subname" },
	};
	for (const auto &c : cases) {
		Variant base = NodePath(c.path);
		const Outcome outcome = call(base, c.method, c.args);
		EXPECT_EQ(outcome.error.error, Callable::CallError::CALL_OK);
		EXPECT_EQ(outcome.ret, Variant(StringName())) << c.method;
		EXPECT_EQ(head_and_function(take_err()), c.report);
	}
	// A begin after the end is reported once, for the names; the subnames'
	// clamped range is empty, not reversed.
	Variant base = NodePath("a/b/c");
	const Outcome outcome = call(base, "slice", { 2, 1 });
	EXPECT_EQ(outcome.ret, Variant(NodePath()));
	EXPECT_TRUE(NodePath(outcome.ret).is_empty());
	const std::string report = take_err();
	EXPECT_EQ(head_and_function(report), "ERROR: Condition \"begin > end\" is true. Returning: result | slice");
	EXPECT_EQ(report.find("ERROR", 1), std::string::npos) << report;
}

TEST_F(BuiltinMethodsEngineTest, NodePathHash) {
	Variant a = NodePath("/root/a:b:c");
	Variant b = NodePath("/root/a:b:c");
	const Variant first = call(a, "hash").ret;
	ASSERT_EQ(first.get_type(), Variant::INT);
	EXPECT_GE(int64_t(first), 0);
	EXPECT_LE(int64_t(first), int64_t(UINT32_MAX));
	EXPECT_EQ(int64_t(first), int64_t(NodePath(a).hash()));
	EXPECT_EQ(call(a, "hash").ret, first);
	EXPECT_EQ(call(b, "hash").ret, first);
	EXPECT_EQ(call_validated(b, Variant::NODE_PATH, "hash", {}, Variant(int64_t(-1))), first);
	const NodePath raw("/root/a:b:c");
	int64_t out = -1;
	record(Variant::NODE_PATH, "hash").ptrcall((void *)&raw, nullptr, &out, 0);
	EXPECT_EQ(out, int64_t(first));
	// A relative path of the same names hashes differently.
	Variant relative = NodePath("root/a:b:c");
	EXPECT_NE(call(relative, "hash").ret, first);
	EXPECT_EQ(take_err(), "");
}

// Copies of one path share its data: threads that fill its hash and joined
// names at once through the method entries must all see the same values
// (the thread sanitizer checks the caches are published without a race).
TEST(BuiltinMethodsEngineThreadsTest, SharedNodePathCachesThroughMethods) {
	const BuiltinMethodInfo &hash = record(Variant::NODE_PATH, "hash");
	const BuiltinMethodInfo &names = record(Variant::NODE_PATH, "get_concatenated_names");
	const BuiltinMethodInfo &subnames = record(Variant::NODE_PATH, "get_concatenated_subnames");
	for (int round = 0; round < 20; round++) {
		const Variant shared = NodePath("/root/level/player:transform:origin");
		constexpr int THREADS = 4;
		int64_t hashes[THREADS] = {};
		StringName joined[THREADS];
		StringName joined_sub[THREADS];
		std::vector<std::thread> threads;
		for (int t = 0; t < THREADS; t++) {
			threads.emplace_back([&, t]() {
				Variant mine = shared;
				Variant ret;
				Callable::CallError error;
				if (t % 2 == 0) {
					hash.call(&mine, nullptr, 0, ret, hash.default_arguments, error);
					hashes[t] = int64_t(ret);
					names.call(&mine, nullptr, 0, ret, names.default_arguments, error);
					joined[t] = ret;
					subnames.call(&mine, nullptr, 0, ret, subnames.default_arguments, error);
					joined_sub[t] = ret;
				} else {
					const NodePath raw = mine;
					subnames.ptrcall((void *)&raw, nullptr, &joined_sub[t], 0);
					names.ptrcall((void *)&raw, nullptr, &joined[t], 0);
					hash.ptrcall((void *)&raw, nullptr, &hashes[t], 0);
				}
			});
		}
		for (std::thread &thread : threads) {
			thread.join();
		}
		for (int t = 0; t < THREADS; t++) {
			EXPECT_EQ(hashes[t], hashes[0]);
			EXPECT_EQ(joined[t], StringName("root/level/player"));
			EXPECT_EQ(joined_sub[t], StringName("transform:origin"));
		}
	}
}

TEST_F(BuiltinMethodsEngineTest, NullCallable) {
	Variant null_callable = Callable();
	const struct {
		const char *method;
		Variant expected;
	} cases[] = {
		{ "is_null", true },
		{ "is_standard", false },
		{ "is_custom", false },
		{ "is_valid", false },
		{ "get_object", Variant(static_cast<const Object *>(nullptr)) },
		{ "get_object_id", 0 },
		{ "get_method", StringName() },
		{ "get_argument_count", 0 },
		{ "get_bound_arguments_count", 0 },
		{ "get_unbound_arguments_count", 0 },
		{ "get_bound_arguments", Array() },
	};
	for (const auto &c : cases) {
		const Outcome outcome = call(null_callable, c.method);
		EXPECT_EQ(outcome.error.error, Callable::CallError::CALL_OK) << c.method;
		EXPECT_EQ(outcome.ret.get_type(), c.expected.get_type()) << c.method;
		EXPECT_EQ(outcome.ret, c.expected) << c.method;
	}
	// A call reports the missing instance; callv drops the error.
	const Outcome called = call(null_callable, "call", { 1, 2 });
	EXPECT_EQ(called.error.error, Callable::CallError::CALL_ERROR_NULL_INSTANCE);
	EXPECT_EQ(called.ret, Variant());
	const Outcome calledv = call(null_callable, "callv", { Array() });
	EXPECT_EQ(calledv.error.error, Callable::CallError::CALL_OK);
	EXPECT_EQ(calledv.ret, Variant());
	EXPECT_EQ(take_err(), "");
}

TEST_F(BuiltinMethodsEngineTest, CreateAndStandardCallables) {
	TestBase *object = memnew(TestBase);
	const Variant object_value = object;
	const uint64_t id = uint64_t(object->get_instance_id());

	const Variant standard = create_callable(object_value, StringName("add"));
	EXPECT_EQ(standard, Variant(Callable(object, StringName("add"))));
	Variant c = standard;
	EXPECT_EQ(call(c, "is_standard").ret, Variant(true));
	EXPECT_EQ(call(c, "is_valid").ret, Variant(true));
	EXPECT_EQ(call(c, "get_object").ret, object_value);
	EXPECT_EQ(call(c, "get_object_id").ret, Variant(int64_t(id)));
	EXPECT_EQ(call(c, "get_method").ret, Variant(StringName("add")));
	EXPECT_EQ(call(c, "get_argument_count").ret, Variant(3));
	EXPECT_EQ(call(c, "call", { 1 }).ret, Variant(111));
	EXPECT_EQ(call(c, "callv", { Array({ 1, 2, 3 }) }).ret, Variant(6));
	EXPECT_EQ(call(c, "hash").ret, Variant(int64_t(Callable(object, StringName("add")).hash())));
	EXPECT_GE(int64_t(call(c, "hash").ret), 0);
	// An error inside the target comes back unchanged.
	Variant missing = Callable(object, StringName("no_such_method"));
	EXPECT_EQ(call(missing, "call").error.error, Callable::CallError::CALL_ERROR_METHOD_NOT_FOUND);

	// Nil gives a standard callable on id 0; another value a custom one.
	Variant on_nil = create_callable(Variant(), "add");
	EXPECT_EQ(call(on_nil, "is_standard").ret, Variant(true));
	EXPECT_EQ(call(on_nil, "get_object_id").ret, Variant(0));
	EXPECT_EQ(call(on_nil, "is_valid").ret, Variant(false));
	Variant on_string = create_callable("hello", "length");
	EXPECT_EQ(call(on_string, "is_custom").ret, Variant(true));
	EXPECT_EQ(call(on_string, "call").ret, Variant(5));
	EXPECT_EQ(take_err(), "");

	// An empty name is refused with the null callable.
	const Variant refused = create_callable(object_value, "");
	EXPECT_EQ(refused, Variant(Callable()));
	EXPECT_EQ(head_and_function(take_err()), "ERROR: Method argument to Callable::create method must be a non-empty string. | create");

	// A freed object: still standard with its old id, but not callable.
	memdelete(object);
	EXPECT_EQ(call(c, "is_standard").ret, Variant(true));
	EXPECT_EQ(call(c, "get_object_id").ret, Variant(int64_t(id)));
	EXPECT_EQ(call(c, "get_object").ret, Variant(static_cast<const Object *>(nullptr)));
	EXPECT_EQ(call(c, "is_valid").ret, Variant(false));
	EXPECT_EQ(call(c, "call").error.error, Callable::CallError::CALL_ERROR_NULL_INSTANCE);
	EXPECT_EQ(take_err(), "");
}

TEST_F(BuiltinMethodsEngineTest, BindingCallables) {
	TestBase *object = memnew(TestBase);
	const Callable add(object, StringName("add"));
	Variant c = add;

	// bind appends its values; with none it still makes a binding callable.
	const Variant bound = call(c, "bind", { 2, 3 }).ret;
	Variant b = bound;
	EXPECT_EQ(call(b, "is_custom").ret, Variant(true));
	EXPECT_EQ(call(b, "get_bound_arguments_count").ret, Variant(2));
	EXPECT_EQ(call(b, "get_bound_arguments").ret, Variant(Array({ 2, 3 })));
	EXPECT_EQ(call(b, "call", { 1 }).ret, Variant(6));
	Variant empty_bind = call(c, "bind").ret;
	EXPECT_EQ(call(empty_bind, "is_custom").ret, Variant(true));
	EXPECT_EQ(call(empty_bind, "get_bound_arguments_count").ret, Variant(0));

	// bindv with an empty Array gives the callable itself.
	const Variant same = call(c, "bindv", { Array() }).ret;
	EXPECT_EQ(same, c);
	Variant bv = call(c, "bindv", { Array({ 20, 300 }) }).ret;
	EXPECT_EQ(call(bv, "call", { 1 }).ret, Variant(321));

	// unbind drops trailing arguments; 0 is refused with a copy.
	Variant unbound = call(c, "unbind", { 1 }).ret;
	EXPECT_EQ(call(unbound, "get_unbound_arguments_count").ret, Variant(1));
	EXPECT_EQ(call(unbound, "call", { 1, 2, 3, 999 }).ret, Variant(6));
	EXPECT_EQ(take_err(), "");
	EXPECT_EQ(call(c, "unbind", { 0 }).ret, c);
	EXPECT_EQ(head_and_function(take_err()), "ERROR: Amount of unbind() arguments must be 1 or greater. | unbind");

	// The pointer entries of the vararg methods: arguments are Variants.
	const Variant one = 1;
	const void *args[1] = { &one };
	Variant result;
	record(Variant::CALLABLE, "call").ptrcall((void *)&add, args, &result, 1);
	EXPECT_EQ(result, Variant(111));
	Callable raw_bound;
	record(Variant::CALLABLE, "bind").ptrcall((void *)&add, args, &raw_bound, 1);
	EXPECT_EQ(raw_bound.get_bound_arguments_count(), 1);
	EXPECT_EQ(raw_bound.call(5, 6), Variant(12));
	// The validated entry of call writes the result it is given.
	EXPECT_EQ(call_validated(c, Variant::CALLABLE, "call", { 1, 2 }, Variant()), Variant(103));
	memdelete(object);
	EXPECT_EQ(take_err(), "");
}

TEST_F(BuiltinMethodsEngineTest, RemoteCalls) {
	int peer = -100;
	int argcount = -100;
	PeerRecordingCallable *custom = memnew(PeerRecordingCallable);
	custom->peer = &peer;
	custom->argcount = &argcount;
	Variant c = Callable(custom);

	const struct {
		const char *method;
		std::vector<Variant> args;
		Callable::CallError::Error error;
		int arg_index;
		int expected;
		int peer;
		int argcount;
	} cases[] = {
		{ "rpc_id", {}, Callable::CallError::CALL_ERROR_TOO_FEW_ARGS, 0, 1, -100, -100 },
		{ "rpc_id", { 1.0 }, Callable::CallError::CALL_ERROR_ARGUMENT_TYPE, 0, Variant::INT, -100, -100 },
		{ "rpc_id", { "1" }, Callable::CallError::CALL_ERROR_ARGUMENT_TYPE, 0, Variant::INT, -100, -100 },
		{ "rpc_id", { int64_t(4294967297), "a", "b" }, Callable::CallError::CALL_OK, 0, 0, 1, 2 },
		{ "rpc_id", { -7 }, Callable::CallError::CALL_OK, 0, 0, -7, 0 },
		{ "rpc", { "a" }, Callable::CallError::CALL_OK, 0, 0, 0, 1 },
	};
	for (const auto &t : cases) {
		peer = -100;
		argcount = -100;
		const Outcome outcome = call(c, t.method, t.args);
		SCOPED_TRACE(std::string(t.method) + " with " + std::to_string(t.args.size()) + " arguments");
		EXPECT_EQ(outcome.error.error, t.error);
		EXPECT_EQ(outcome.error.arg_index, t.arg_index);
		EXPECT_EQ(outcome.error.expected, t.expected);
		EXPECT_EQ(peer, t.peer);
		EXPECT_EQ(argcount, t.argcount);
		EXPECT_EQ(outcome.ret, Variant("untouched"));
	}
	// The default remote call of a custom callable, and the null callable.
	Variant string_method = create_callable("abc", "length");
	EXPECT_EQ(call(string_method, "rpc").error.error, Callable::CallError::CALL_ERROR_METHOD_NOT_FOUND);
	Variant null_callable = Callable();
	EXPECT_EQ(call(null_callable, "rpc").error.error, Callable::CallError::CALL_ERROR_NULL_INSTANCE);
	EXPECT_EQ(take_err(), "");
}

TEST_F(BuiltinMethodsEngineTest, DeferredCallsFitOnOnePage) {
	SignalReceiver *receiver = memnew(SignalReceiver);
	Variant c = Callable(receiver, StringName("on_args"));
	std::vector<Variant> args(169, Variant(1));
	const Outcome fits = call(c, "call_deferred", args);
	EXPECT_EQ(fits.error.error, Callable::CallError::CALL_OK);
	EXPECT_EQ(fits.ret, Variant("untouched"));
	EXPECT_EQ(take_err(), "");
	args.push_back(Variant(1));
	call(c, "call_deferred", args);
	EXPECT_EQ(head_and_function(take_err()), "ERROR: Message is too large to fit on a page (4096 bytes), consider passing less arguments. | push_callablep");
	// Nothing runs before the flush; then the one queued call with all its arguments.
	EXPECT_TRUE(take_log().empty());
	queue->flush();
	const std::vector<std::string> log = take_log();
	ASSERT_EQ(log.size(), 1u);
	EXPECT_EQ(std::count(log[0].begin(), log[0].end(), '1'), 169);
	memdelete(receiver);
	EXPECT_EQ(take_err(), "");
}

TEST_F(BuiltinMethodsEngineTest, NullAndFreedSignals) {
	Variant null_signal = Signal();
	const struct {
		const char *method;
		Variant expected;
	} cases[] = {
		{ "is_null", true },
		{ "get_object", Variant(static_cast<const Object *>(nullptr)) },
		{ "get_object_id", 0 },
		{ "get_name", StringName() },
		{ "get_connections", Array() },
	};
	for (const auto &c : cases) {
		EXPECT_EQ(call(null_signal, c.method).ret, c.expected) << c.method;
		EXPECT_EQ(call(null_signal, c.method).ret.get_type(), c.expected.get_type()) << c.method;
	}
	EXPECT_EQ(take_err(), "");
	SignalReceiver *receiver = memnew(SignalReceiver);
	const Callable target(receiver, StringName("on_none"));
	EXPECT_EQ(call(null_signal, "connect", { target }).ret, Variant(int64_t(ERR_UNCONFIGURED)));
	EXPECT_EQ(head_and_function(take_err()), "ERROR: Parameter \"obj\" is null. | connect");
	EXPECT_EQ(call(null_signal, "emit", { 1 }).ret, Variant("untouched"));
	EXPECT_EQ(take_err(), "");

	TestBase *emitter = memnew(TestBase);
	const uint64_t id = uint64_t(emitter->get_instance_id());
	Variant freed = Signal(emitter, StringName("value_changed"));
	memdelete(emitter);
	EXPECT_EQ(call(freed, "is_null").ret, Variant(false));
	EXPECT_EQ(call(freed, "get_object_id").ret, Variant(int64_t(id)));
	EXPECT_EQ(call(freed, "get_object").ret, Variant(static_cast<const Object *>(nullptr)));
	EXPECT_EQ(call(freed, "get_connections").ret, Variant(Array()));
	EXPECT_EQ(take_err(), "");
	const struct {
		const char *method;
		Variant expected;
		const char *function;
	} reported[] = {
		{ "has_connections", false, "has_connections" },
		{ "is_connected", false, "is_connected" },
		{ "disconnect", Variant(), "disconnect" },
	};
	for (const auto &r : reported) {
		std::vector<Variant> args;
		if (std::string(r.method) != "has_connections") {
			args.push_back(target);
		}
		EXPECT_EQ(call(freed, r.method, args).ret, r.expected) << r.method;
		EXPECT_EQ(head_and_function(take_err()), std::string("ERROR: Parameter \"obj\" is null. | ") + r.function);
	}
	memdelete(receiver);
}

TEST_F(BuiltinMethodsEngineTest, ConnectEmitAndDisconnect) {
	TestBase *emitter = memnew(TestBase);
	SignalReceiver *receiver = memnew(SignalReceiver);
	const Callable target(receiver, StringName("on_args"));
	Variant s = Signal(emitter, StringName("value_changed"));
	take_log(); // The emitter's own notifications.
	EXPECT_EQ(call(s, "get_name").ret, Variant(StringName("value_changed")));
	EXPECT_EQ(call(s, "get_object").ret, Variant(emitter));

	EXPECT_EQ(call(s, "connect", { target }).ret, Variant(int64_t(OK)));
	EXPECT_EQ(call(s, "is_connected", { target }).ret, Variant(true));
	EXPECT_EQ(call(s, "has_connections").ret, Variant(true));
	const Array connections = call(s, "get_connections").ret;
	ASSERT_EQ(connections.size(), 1);
	const Dictionary connection = connections[0];
	EXPECT_EQ(connection["callable"], Variant(target));
	EXPECT_EQ(connection["flags"], Variant(0));
	EXPECT_EQ(connection["signal"], s);

	// emit through each entry passes every argument in order.
	EXPECT_EQ(call(s, "emit", { 1, "two", 3.5 }).ret, Variant("untouched"));
	const Variant a = 4, b = "five", c = 6;
	const void *args[3] = { &a, &b, &c };
	const Signal raw = s;
	record(Variant::SIGNAL, "emit").ptrcall((void *)&raw, args, nullptr, 3);
	EXPECT_EQ(take_log(), (std::vector<std::string>{ "on_args(1, two, 3.5)", "on_args(4, five, 6)" }));

	// A flags argument reaches the connection; a second connection is refused
	// by the object with its own message.
	const Callable other(receiver, StringName("on_none"));
	EXPECT_EQ(call(s, "connect", { other, int64_t(Object::CONNECT_DEFERRED) }).ret, Variant(int64_t(OK)));
	const Dictionary second = Array(call(s, "get_connections").ret)[1];
	EXPECT_EQ(second["flags"], Variant(int64_t(Object::CONNECT_DEFERRED)));
	EXPECT_EQ(call(s, "connect", { Callable() }).ret, Variant(int64_t(ERR_INVALID_PARAMETER)));
	EXPECT_EQ(head_and_function(take_err()).substr(0, 62), "ERROR: Cannot connect to 'value_changed': the provided callabl");

	// disconnect leaves Nil in the result of a call by name.
	EXPECT_EQ(call(s, "disconnect", { target }).ret, Variant());
	EXPECT_EQ(call(s, "is_connected", { target }).ret, Variant(false));
	EXPECT_EQ(take_err(), "");
	EXPECT_EQ(call(s, "is_connected", { Callable() }).ret, Variant(false));
	EXPECT_EQ(take_err().substr(0, 74), "ERROR: Cannot determine if connected to 'value_changed': the provided call");
	memdelete(receiver);
	memdelete(emitter);
	queue->flush();
	take_err();
}

} // namespace builtin_methods_engine_test
