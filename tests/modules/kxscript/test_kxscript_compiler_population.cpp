// Class member population of whole scripts: inherited indices whatever the
// class order, group entries, enum hints, static storage, and the two
// refusals the analyser normally keeps from the compiler (a cycle of base
// classes, a class named like an engine class).

#include "kxscript_script_fixture.h"

#include "modules/kxscript/kxscript_analyzer.h"
#include "modules/kxscript/kxscript_compiler.h"
#include "modules/kxscript/kxscript_parser.h"

namespace {

using KXScriptPopulationTest = KXScriptScriptTest;
using kxvm_test::text;

std::vector<std::pair<std::string, int>> indices_of(const KXScript *p_script, const std::vector<const char *> &p_names) {
	std::vector<std::pair<std::string, int>> result;
	for (const char *name : p_names) {
		const KXScript::MemberInfo *member = p_script->member_indices.getptr(name);
		result.emplace_back(name, member ? member->index : -1);
	}
	return result;
}

TEST_F(KXScriptPopulationTest, InheritedMembersKeepTheirIndicesWhateverTheClassOrder) {
	Error error = FAILED;
	Ref<KXScript> script = compile(
			"var top\n"
			"class Derived extends Base:\n"
			"\tvar c\n"
			"\tvar d: int\n"
			"class Base:\n"
			"\tvar a\n"
			"\tvar b\n",
			&error);
	ASSERT_EQ(error, OK) << take_err();
	const Ref<KXScript> derived = script->subclasses["Derived"];
	const Ref<KXScript> base = script->subclasses["Base"];
	ASSERT_TRUE(derived.is_valid() && base.is_valid());
	EXPECT_EQ(derived->base, base);
	EXPECT_EQ(indices_of(base.ptr(), { "a", "b" }), (std::vector<std::pair<std::string, int>>{ { "a", 0 }, { "b", 1 } }));
	EXPECT_EQ(indices_of(derived.ptr(), { "a", "b", "c", "d" }), (std::vector<std::pair<std::string, int>>{ { "a", 0 }, { "b", 1 }, { "c", 2 }, { "d", 3 } }));
	EXPECT_EQ(derived->members.size(), 2u);
	EXPECT_TRUE(derived->members.has("c") && derived->members.has("d"));
	EXPECT_EQ(derived->member_indices["d"].data_type.builtin_type, Variant::INT);
	EXPECT_EQ(indices_of(script.ptr(), { "top" }), (std::vector<std::pair<std::string, int>>{ { "top", 0 } }));
	EXPECT_EQ(script->constants["Derived"], Variant(derived));
}

TEST_F(KXScriptPopulationTest, EnumsGiveConstantsAndHints) {
	Error error = FAILED;
	Ref<KXScript> script = compile(
			"enum Kind { SOME_VALUE, OTHER = 5 }\n"
			"var kind: Kind\n"
			"enum { LOOSE = 3 }\n",
			&error);
	ASSERT_EQ(error, OK) << take_err();
	const PropertyInfo &kind = script->member_indices["kind"].property_info;
	EXPECT_EQ(kind.hint, PROPERTY_HINT_ENUM);
	EXPECT_EQ(text(kind.hint_string), "Some Value:0,Other:5");
	EXPECT_TRUE(kind.usage & PROPERTY_USAGE_SCRIPT_VARIABLE);

	Dictionary values;
	values["SOME_VALUE"] = 0;
	values["OTHER"] = 5;
	EXPECT_EQ(script->constants["Kind"], Variant(values));
	EXPECT_EQ(script->constants["LOOSE"], Variant(3));
}

TEST_F(KXScriptPopulationTest, StaticVariablesGetStorageWithTypedDefaults) {
	Error error = FAILED;
	Ref<KXScript> script = compile(
			"static var untyped\n"
			"static var count: int\n"
			"static var names: Array[String]\n"
			"static var table: Dictionary[String, int]\n"
			"static var node: Object\n"
			"var plain\n",
			&error);
	ASSERT_EQ(error, OK) << take_err();
	ASSERT_EQ(script->static_variables.size(), 5);
	EXPECT_EQ(script->static_variable_indices["table"].index, 3);
	EXPECT_FALSE(script->member_indices.has("count"));
	EXPECT_EQ(script->member_indices.size(), 1u);

	EXPECT_EQ(script->static_variables[0].get_type(), Variant::NIL);
	EXPECT_EQ(script->static_variables[1].get_type(), Variant::INT);
	const Array names = script->static_variables[2];
	EXPECT_EQ(names.get_typed_builtin(), uint32_t(Variant::STRING));
	const Dictionary table = script->static_variables[3];
	EXPECT_EQ(table.get_typed_key_builtin(), uint32_t(Variant::STRING));
	EXPECT_EQ(table.get_typed_value_builtin(), uint32_t(Variant::INT));
	EXPECT_EQ(script->static_variables[4].get_type(), Variant::NIL);
}

// Population of analysed trees changed by hand before they are compiled:
// group annotations with their export information, and the errors the
// analyser would report first.
class KXScriptPopulationTreeTest : public KXScriptPopulationTest {
protected:
	KXScriptParser parser;
	Ref<KXScript> script;

	KXScriptParser::ClassNode *analysed(const char *p_source) {
		script.instantiate();
		EXPECT_EQ(parser.parse(String::from_utf8(p_source), script->path), OK);
		KXScriptAnalyzer analyzer(&parser);
		EXPECT_EQ(analyzer.analyze(), OK) << take_err();
		return parser.get_tree();
	}
	KXScriptParser::ClassNode *inner(const char *p_name) {
		return parser.get_tree()->get_member(p_name).m_class;
	}
};

TEST_F(KXScriptPopulationTreeTest, GroupsTakeKeysAndIndices) {
	KXScriptParser::ClassNode *tree = analysed(
			"@export_group(\"Stats\")\n"
			"var a\n"
			"@export_group(\"Stats\")\n"
			"var b\n");
	for (const KXScriptParser::ClassNode::Member &member : tree->members) {
		if (member.type == KXScriptParser::ClassNode::Member::GROUP) {
			member.annotation->export_info = PropertyInfo(Variant::NIL, "Stats", PROPERTY_HINT_NONE, "stats_", PROPERTY_USAGE_GROUP);
		}
	}
	KXScriptCompiler compiler;
	ASSERT_EQ(compiler.compile(&parser, script.ptr(), false), OK) << text(compiler.get_error());
	EXPECT_EQ(indices_of(script.ptr(), { "@group_0_Stats", "a", "@group_2_Stats", "b" }),
			(std::vector<std::pair<std::string, int>>{ { "@group_0_Stats", 0 }, { "a", 1 }, { "@group_2_Stats", 2 }, { "b", 3 } }));
	const KXScript::MemberInfo &group = script->member_indices["@group_2_Stats"];
	EXPECT_EQ(group.property_info.type, Variant::NIL);
	EXPECT_EQ(text(group.property_info.name), "Stats");
	EXPECT_EQ(text(group.property_info.hint_string), "stats_");
	EXPECT_EQ(group.property_info.usage, uint32_t(PROPERTY_USAGE_GROUP));
	EXPECT_TRUE(group.setter.is_empty() && group.getter.is_empty());
	EXPECT_EQ(group.data_type.kind, KXScriptDataType::VARIANT);
	EXPECT_EQ(script->members.size(), 4u);
}

TEST_F(KXScriptPopulationTreeTest, CyclicBaseClasses) {
	analysed("class A:\n\tvar x\nclass B extends A:\n\tvar y\nclass C extends B:\n\tvar z\n");
	// A now extends B, which extends A.
	inner("A")->base_type = inner("C")->base_type;
	KXScriptCompiler compiler;
	EXPECT_EQ(compiler.compile(&parser, script.ptr(), false), ERR_PARSE_ERROR);
	EXPECT_EQ(text(compiler.get_error()), "Cyclic class reference for \"A\".");
	EXPECT_EQ(compiler.get_error_line(), 1);
	EXPECT_EQ(compiler.get_error_column(), inner("A")->start_column);
}

TEST_F(KXScriptPopulationTreeTest, ClassNamedLikeAnEngineClass) {
	analysed("var x\nclass Inner:\n\tvar y\n");
	inner("Inner")->identifier->name = "RefCounted";
	KXScriptCompiler compiler;
	EXPECT_EQ(compiler.compile(&parser, script.ptr(), false), ERR_ALREADY_EXISTS);
	EXPECT_EQ(text(compiler.get_error()), "The class \"RefCounted\" shadows a native class");
	EXPECT_EQ(compiler.get_error_line(), 2);
}

} // namespace
