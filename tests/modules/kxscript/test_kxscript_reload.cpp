// Recompiling scripts that already ran: lambda callables follow their
// counterparts or become invalid, a compile that fails after the old
// functions were deleted leaves no callable pointing at them, and a reload
// is refused while one of the script's functions is running.

#include "kxscript_analyzer_files.h"
#include "kxscript_script_fixture.h"

#include "modules/kxscript/kxscript_analyzer.h"
#include "modules/kxscript/kxscript_compiler.h"
#include "modules/kxscript/kxscript_parser.h"

namespace {

using KXScriptReloadTest = KXScriptScriptTest;

Variant call_lambda(const Variant &p_callable, Callable::CallError &r_error, const std::vector<Variant> &p_args = {}) {
	std::vector<const Variant *> pointers;
	for (const Variant &arg : p_args) {
		pointers.push_back(&arg);
	}
	Variant result;
	Callable(p_callable).callp(pointers.data(), int(pointers.size()), result, r_error);
	return result;
}

TEST_F(KXScriptReloadTest, RecompiledLambdasKeepWorkingOnlyWhenTheirShapeHolds) {
	Error error = FAILED;
	Ref<KXScript> script = compile(
			"static func make():\n"
			"\tvar a = 1\n"
			"\treturn [func(): return 1, func(): return a, func(x, y): return x + y]\n"
			"static func other():\n"
			"\treturn func(): return 5\n",
			&error);
	ASSERT_EQ(error, OK) << take_err();
	const Array lambdas = call(script, "make");
	const Variant renamed = call(script, "other");
	ASSERT_EQ(lambdas.size(), 3);

	// Same lambdas by position; the second one gains a capture, the third a
	// parameter with a default value; "other" is renamed.
	script->set_source_code(
			"static func make():\n"
			"\tvar a = 1\n"
			"\tvar b = 2\n"
			"\treturn [func(): return 10, func(): return a + b, func(x, y, z = 100): return x * y + z]\n"
			"static func renamed():\n"
			"\treturn func(): return 6\n");
	ASSERT_EQ(script->reload(true), OK) << take_err();

	Callable::CallError call_error;
	EXPECT_EQ(call_lambda(lambdas[0], call_error), Variant(10));
	EXPECT_EQ(call_error.error, Callable::CallError::CALL_OK);
	EXPECT_EQ(call_lambda(lambdas[2], call_error, { 3, 4 }), Variant(112));
	EXPECT_EQ(call_error.error, Callable::CallError::CALL_OK);

	for (const Variant &invalid : { lambdas[1], renamed }) {
		EXPECT_FALSE(Callable(invalid).is_valid());
		call_lambda(invalid, call_error);
		EXPECT_EQ(call_error.error, Callable::CallError::CALL_ERROR_NULL_INSTANCE);
	}
	EXPECT_EQ(take_err(), "");
}

// A lambda made by the main class and one made by an inner class both
// become invalid when the compile fails after the members were populated
// (which deleted the functions they ran).
TEST_F(KXScriptReloadTest, CompileFailureAfterPopulationInvalidatesEveryLambda) {
	const char *source =
			"static func make():\n"
			"\tconst K = 1\n"
			"\treturn func(): return K\n"
			"class Inner:\n"
			"\tstatic func make():\n"
			"\t\treturn func(): return 2\n";
	Error error = FAILED;
	Ref<KXScript> script = compile(source, &error);
	ASSERT_EQ(error, OK) << take_err();
	ASSERT_TRUE(script->subclasses.has("Inner"));
	const Variant outer_lambda = call(script, "make");
	const Variant inner_lambda = call(script->subclasses["Inner"], "make");
	Callable::CallError call_error;
	ASSERT_EQ(call_lambda(outer_lambda, call_error), Variant(1));
	ASSERT_EQ(call_lambda(inner_lambda, call_error), Variant(2));

	// The same tree with the constant's initializer no longer marked
	// constant: population succeeds, the function compiler then fails.
	KXScriptParser parser;
	ASSERT_EQ(parser.parse(String::from_utf8(source), script->path), OK);
	KXScriptAnalyzer analyzer(&parser);
	ASSERT_EQ(analyzer.analyze(), OK);
	KXScriptParser::ConstantNode *constant = static_cast<KXScriptParser::ConstantNode *>(parser.get_tree()->get_member("make").function->body->statements[0]);
	ASSERT_EQ(constant->type, KXScriptParser::Node::CONSTANT);
	constant->initializer->is_constant = false;

	KXScriptCompiler compiler;
	EXPECT_EQ(compiler.compile(&parser, script.ptr(), true), ERR_PARSE_ERROR);
	EXPECT_EQ(compiler.get_error(), "Local constant must have a constant value as initializer.");
	EXPECT_EQ(compiler.get_error_line(), 2);
	EXPECT_EQ(compiler.get_error_column(), constant->initializer->start_column);

	for (const Variant &lambda : { outer_lambda, inner_lambda }) {
		EXPECT_FALSE(Callable(lambda).is_valid());
		EXPECT_EQ(call_lambda(lambda, call_error), Variant());
		EXPECT_EQ(call_error.error, Callable::CallError::CALL_ERROR_NULL_INSTANCE);
	}
}

// Code that rewrites its own script's source while it runs (from a static
// function, from a lambda, from a function it called, from an inner class): the reload is refused, the
// running code finishes on the old functions, and a reload once nothing runs
// compiles the new source.
TEST_F(KXScriptReloadTest, ReloadIsRefusedWhileAFunctionOfTheScriptRuns) {
	const char *const sources[] = {
		"static func run(s):\n"
		"\ts.set(\"script/source\", \"static func run(s):\\n\\treturn 2\\n\")\n"
		"\treturn 1\n",
		"static func run(s):\n"
		"\tvar rewrite = func(): s.set(\"script/source\", \"static func run(s):\\n\\treturn 2\\n\")\n"
		"\trewrite.call()\n"
		"\treturn 1\n",
		"static func run(s):\n"
		"\treturn helper(s)\n"
		"static func helper(s):\n"
		"\ts.set(\"script/source\", \"static func run(s):\\n\\treturn 2\\n\")\n"
		"\treturn 1\n",
		"static func run(s):\n"
		"\treturn Inner.rewrite(s)\n"
		"class Inner:\n"
		"\tstatic func rewrite(s):\n"
		"\t\ts.set(\"script/source\", \"static func run(s):\\n\\treturn 2\\n\")\n"
		"\t\treturn 1\n",
	};
	for (const char *source : sources) {
		Error error = FAILED;
		Ref<KXScript> script = compile(source, &error);
		ASSERT_EQ(error, OK) << source << take_err();

		const Variant self = script;
		const Variant *args[1] = { &self };
		Callable::CallError call_error;
		EXPECT_EQ(script->call_method("run", args, 1, call_error), Variant(1)) << source;
		EXPECT_EQ(call_error.error, Callable::CallError::CALL_OK);
		EXPECT_EQ(report_heads(take_err()), std::vector<std::string>({ "SCRIPT ERROR: Cannot reload a script while one of its functions is running." })) << source;
		EXPECT_TRUE(script->is_valid());

		EXPECT_EQ(script->reload(true), OK) << take_err();
		EXPECT_EQ(script->call_method("run", args, 1, call_error), Variant(2)) << source;
	}
}

// A kept-state reload that moves members carries each live instance's
// values over by name: the instance made before the reload reads its own x
// at the new index, a new member is nil, and a method compiled for the new
// layout reads and writes the right slots.
TEST_F(KXScriptReloadTest, KeptStateReloadCarriesMembersOverByName) {
	Error error = FAILED;
	Ref<KXScript> script = compile(
			"var x = 7\n"
			"var y = 1\n",
			&error);
	ASSERT_EQ(error, OK) << take_err();
	Callable::CallError call_error;
	const Variant made = script->_new(nullptr, 0, call_error);
	Object *object = made;
	ASSERT_NE(object, nullptr);
	object->set("x", 8);

	script->set_source_code(
			"var w = -1\n"
			"var y = 1\n"
			"var x = 7\n"
			"var z = 3\n"
			"func bump():\n"
			"\tx += 1\n"
			"\tz = x\n"
			"\treturn x\n");
	ASSERT_EQ(script->reload(true), OK) << take_err();
	EXPECT_EQ(object->get("x"), Variant(8));
	EXPECT_EQ(object->get("y"), Variant(1));
	EXPECT_EQ(object->get("w"), Variant());
	EXPECT_EQ(object->call("bump"), Variant(9));
	EXPECT_EQ(object->get("z"), Variant(9));
	EXPECT_EQ(take_err(), "");
}

// Reads, writes and updates by name in another script that went straight to
// a member before a kept-state reload of the instance's script follow the
// member to its new place, and through the setter and getter the reload
// gave it.
TEST_F(KXScriptReloadTest, MemberAccessesByNameFollowAReloadedLayout) {
	Error error = FAILED;
	Ref<KXScript> script = compile(
			"var x: float = 1.0\n"
			"var y: float = 2.0\n",
			&error);
	ASSERT_EQ(error, OK) << take_err();
	Ref<KXScript> caller = compile(
			"static func touch(o, v: float):\n"
			"\tvar before = o.x\n"
			"\to.x += v\n"
			"\to.y = v\n"
			"\treturn [before, o.x, o.y]\n",
			&error);
	ASSERT_EQ(error, OK) << take_err();
	Callable::CallError call_error;
	const Variant made = script->_new(nullptr, 0, call_error);
	Object *object = made;
	ASSERT_NE(object, nullptr);
	const auto touch = [&](double p_value) {
		const Variant value = p_value;
		const Variant *args[2] = { &made, &value };
		Callable::CallError error_of_call;
		return caller->call_method("touch", args, 2, error_of_call);
	};
	for (int i = 0; i < 2; i++) {
		touch(0.5);
	}
	const auto values = [](double p_before, double p_x, double p_y) {
		Array array;
		array.push_back(p_before);
		array.push_back(p_x);
		array.push_back(p_y);
		return Variant(array);
	};
	EXPECT_EQ(touch(0.5), values(2.0, 2.5, 0.5));

	script->set_source_code(
			"var pad: float = 9.0\n"
			"var y: float = 2.0:\n"
			"\tset(v):\n"
			"\t\ty = v * 10.0\n"
			"var x: float = 1.0:\n"
			"\tget:\n"
			"\t\treturn x + 100.0\n");
	ASSERT_EQ(script->reload(true), OK) << take_err();
	EXPECT_EQ(touch(1.0), values(102.5, 203.5, 10.0));
	EXPECT_EQ(take_err(), "");
}

// The instances of an inner class follow the layout its recompile made,
// as those of the file's main class do.
TEST_F(KXScriptReloadTest, KeptStateReloadCarriesInnerClassMembersOverByName) {
	Error error = FAILED;
	Ref<KXScript> script = compile("class Inner:\n\tvar x = 7\n", &error);
	ASSERT_EQ(error, OK) << take_err();
	ASSERT_TRUE(script->subclasses.has("Inner"));
	Callable::CallError call_error;
	const Variant made = script->subclasses["Inner"]->_new(nullptr, 0, call_error);
	Object *object = made;
	ASSERT_NE(object, nullptr);
	object->set("x", 8);

	script->set_source_code("class Inner:\n\tvar w = -1\n\tvar x = 7\n\tfunc get_x():\n\t\treturn x\n");
	ASSERT_EQ(script->reload(true), OK) << take_err();
	EXPECT_EQ(object->get("w"), Variant());
	EXPECT_EQ(object->call("get_x"), Variant(8));
	EXPECT_EQ(take_err(), "");
}

// Scripts of "res://" files, served from memory, so one can extend another.
class KXScriptDerivedReloadTest : public KXScriptReloadTest {
protected:
	void SetUp() override {
		KXScriptReloadTest::SetUp();
		KXScriptTestFiles::install();
	}
	void TearDown() override {
		KXScriptReloadTest::TearDown();
		KXScriptTestFiles::uninstall();
	}
	static Ref<KXScript> load(const char *p_path) {
		Error error = FAILED;
		Ref<KXScript> script = KXScriptCache::get_compiled_script(p_path, error);
		EXPECT_EQ(error, OK) << p_path;
		return script;
	}
	static Variant make(const Ref<KXScript> &p_script) {
		Callable::CallError call_error;
		return p_script->_new(nullptr, 0, call_error);
	}
};

// A kept-state reload of a base script that moves its members shifts the
// layout of the scripts that extend it, down to a grandchild: their live
// instances keep their values by name (a member new in the base is nil),
// the methods of every level read the right slots, and new instances get
// the new defaults.
TEST_F(KXScriptDerivedReloadTest, ScriptsExtendingAReloadedBaseFollowItsLayout) {
	KXScriptTestFiles::files()["res://layout_base.kx"] = "var a = 1\nfunc get_a():\n\treturn a\n";
	KXScriptTestFiles::files()["res://layout_derived.kx"] =
			"extends \"res://layout_base.kx\"\n"
			"var own = 5\n"
			"func sum():\n"
			"\treturn a + own\n";
	KXScriptTestFiles::files()["res://layout_leaf.kx"] =
			"extends \"res://layout_derived.kx\"\n"
			"var leaf = 9\n"
			"func all():\n"
			"\treturn [a, own, leaf]\n";
	const Ref<KXScript> leaf = load("res://layout_leaf.kx");
	const Ref<KXScript> derived = load("res://layout_derived.kx");
	const Ref<KXScript> base = load("res://layout_base.kx");
	ASSERT_TRUE(leaf.is_valid() && derived.is_valid() && base.is_valid()) << take_err();
	const Variant d = make(derived);
	const Variant l = make(leaf);
	Object *derived_object = d;
	Object *leaf_object = l;
	ASSERT_TRUE(derived_object != nullptr && leaf_object != nullptr) << take_err();
	derived_object->set("a", 10);
	derived_object->set("own", 50);
	leaf_object->set("a", 20);
	leaf_object->set("own", 60);
	leaf_object->set("leaf", 90);

	const char *moved = "var inserted = 2\nvar a = 1\nfunc get_a():\n\treturn a\n";
	KXScriptTestFiles::files()["res://layout_base.kx"] = moved;
	base->set_source_code(moved);
	ASSERT_EQ(base->reload(true), OK) << take_err();

	EXPECT_EQ(derived_object->get("a"), Variant(10));
	EXPECT_EQ(derived_object->get("own"), Variant(50));
	EXPECT_EQ(derived_object->get("inserted"), Variant());
	EXPECT_EQ(derived_object->call("get_a"), Variant(10));
	EXPECT_EQ(derived_object->call("sum"), Variant(60));
	EXPECT_EQ(leaf_object->get("inserted"), Variant());
	EXPECT_EQ(leaf_object->call("get_a"), Variant(20));
	EXPECT_EQ(leaf_object->call("sum"), Variant(80));
	EXPECT_EQ(leaf_object->call("all"), Variant(Array({ 20, 60, 90 })));

	const Variant fresh = make(leaf);
	Object *fresh_object = fresh;
	ASSERT_NE(fresh_object, nullptr);
	EXPECT_EQ(fresh_object->call("all"), Variant(Array({ 1, 5, 9 })));
	EXPECT_EQ(fresh_object->get("inserted"), Variant(2));
	EXPECT_EQ(take_err(), "");
}

} // namespace
