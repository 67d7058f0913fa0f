// Class bodies, declarations, the script header, annotations and their
// registry, and the parser's lifecycle.

#include "kxscript_parser_test_util.h"
#include "support/capture_logger.h"

#include <gtest/gtest.h>

namespace {

using P = KXScriptParser;

TEST(KXScriptParserClasses, MemberMessages) {
	const KXScriptErrorCase cases[] = {
		{ "var a\nfunc a():\n\tpass\n", "2:6-2:7 Function \"a\" has the same name as a previously declared variable.\n" },
		{ "enum E {A}\nconst E = 1\n", "2:7-2:8 Constant \"E\" has the same name as a previously declared enum.\n" },
		{ "var X\nenum {X}\n", "2:7-2:8 Name \"X\" is already used as a class variable.\n" },
		{ "enum E {A, B, A}\n", "1:15-1:16 Name \"A\" was already in this enum (at line 1).\n" },
		{ "enum E {A = 1 + 2, B,}\nenum F {}\n", "" },
		{ "enum {", "1:6-2:1 Expected identifier for enum key.\n1:6-2:1 Expected closing \"}\" for enum.\n" },
		{ "enum {A = }\n", "1:9-1:10 Expected expression value after \"=\".\n" },
		{ "enum E {1}\n", "1:8-1:9 Expected identifier for enum key.\n1:8-1:9 Expected closing \"}\" for enum.\n1:8-1:9 Expected end of statement after enum, found \"Literal\" instead.\n" },
		{ "enum E A\n", "1:6-1:7 Expected \"{\" after enum name.\n1:8-1:9 Expected closing \"}\" for enum.\n" },
		{ "signal s(a = 1)\n", "1:14-1:15 Signal parameters cannot have a default value.\n" },
		{ "signal s(a, a)\n", "1:13-1:14 Parameter with name \"a\" was already declared for this signal.\n" },
		{ "signal s(a, b,)\nsignal t\n", "" },
		{ "signal s(1)\n", "1:9-1:10 Expected parameter name.\n1:9-1:10 Expected signal parameter name.\n1:9-1:10 Expected closing \")\" after signal parameters.\n1:9-1:10 Expected end of statement after signal declaration, found \"Literal\" instead.\n" },
		{ "signal\n", "1:1-1:7 Expected signal name after \"signal\".\n" },
		{ "func f()\nfunc g() pass\n", "2:8-2:9 Expected end of statement after bodyless function declaration, found \"pass\" instead.\n" },
		{ "func (): pass\n", "1:1-1:5 Expected function name after \"func\".\n" },
		{ "func f(a, b = 1, c):\n\tpass\n", "1:18-1:19 Cannot have mandatory parameters after optional parameters.\n" },
		{ "func f(a, a):\n\tpass\n", "1:11-1:12 Parameter with name \"a\" was already declared for this function.\n" },
		{ "func f(...rest, b):\n\tpass\n", "1:17-1:18 Cannot have parameters after the rest parameter.\n" },
		{ "func f(...rest = []):\n\tpass\n", "1:19-1:20 The rest parameter cannot have a default value.\n" },
		{ "func f(a = 1, ...rest):\n\tpass\nfunc g(a,):\n\tpass\n", "" },
		{ "func f(", "1:7-2:1 Expected closing \")\" after function parameters.\n" },
		{ "func _static_init():\n\tpass\n", "1:19-1:20 Static constructor must be declared static.\n" },
		{ "static func _static_init(x):\n\tpass\n", "1:27-1:28 Static constructor cannot have parameters.\n" },
		{ "const\n", "1:1-1:6 Expected constant name after \"const\".\n" },
		{ "const C\n", "1:7-1:8 Expected initializer after constant name.\n" },
		{ "const C =\n", "1:9-1:10 Expected initializer expression for constant.\n" },
		{ "var\n", "1:1-1:4 Expected variable name after \"var\".\n" },
		{ "var a =\n", "1:7-1:8 Expected expression for variable initial value after \"=\".\n" },
		{ "static const C = 1\n", "1:1-1:7 Expected \"func\" or \"var\" after \"static\".\n" },
		{ "class:\n\tpass\n", "1:1-1:6 Expected identifier for the class name after \"class\".\n" },
		{ "class A\n\tpass\n", "1:7-1:8 Expected \":\" after class declaration.\n" },
		{ "class A:\npass\n", "1:9-1:10 Expected indented block after class declaration.\n" },
		{ "class A extends B:\n\textends C\n", "2:2-2:9 Cannot use \"extends\" more than once in the same class.\n" },
		{ "\"doc\"\nvar x\n\"x\" var y\n", "3:1-3:4 Expected newline after comment string.\n" },
		{ "1\n", "1:1-1:2 Unexpected \"Literal\" in class body.\n" },
		{ "foo\n", "1:1-1:4 Unexpected identifier \"foo\" in class body.\n" },
		{ "var a\nextends B\n", "2:1-2:8 Unexpected \"extends\" in class body.\n" },
		{ "if\n", "1:1-1:3 Unexpected \"if\" in class body.\n" },
		{ "tool\n", "1:1-1:5 The \"tool\" keyword was removed in Kelvo 4. Use the \"@tool\" annotation instead.\n" },
		{ "export var a\n", "1:1-1:7 The \"export\" keyword was removed in Kelvo 4. Use an export annotation (\"@export\", \"@export_range\", etc.) instead.\n" },
		{ "onready\nremote\nremotesync\npuppet\npuppetsync\nmaster\nmastersync\n",
				"1:1-1:8 The \"onready\" keyword was removed in Kelvo 4. Use the \"@onready\" annotation instead.\n"
				"2:1-2:7 The \"remote\" keyword was removed in Kelvo 4. Use the \"@rpc\" annotation with \"any_peer\" instead.\n"
				"3:1-3:11 The \"remotesync\" keyword was removed in Kelvo 4. Use the \"@rpc\" annotation with \"any_peer\" and \"call_local\" instead.\n"
				"4:1-4:7 The \"puppet\" keyword was removed in Kelvo 4. Use the \"@rpc\" annotation with \"authority\" instead.\n"
				"5:1-5:11 The \"puppetsync\" keyword was removed in Kelvo 4. Use the \"@rpc\" annotation with \"authority\" and \"call_local\" instead.\n"
				"6:1-6:7 The \"master\" keyword was removed in Kelvo 4. Use the \"@rpc\" annotation with \"any_peer\" and perform a check inside the function instead.\n"
				"7:1-7:11 The \"mastersync\" keyword was removed in Kelvo 4. Use the \"@rpc\" annotation with \"any_peer\" and \"call_local\", and perform a check inside the function instead.\n" },
		{ "pass pass\n", "1:1-1:5 Expected end of statement after \"pass\", found \"pass\" instead.\n" },
	};
	kxscript_expect_errors(cases, std::size(cases));
}

TEST(KXScriptParserClasses, MembersAndQualifiedNames) {
	KXScriptParsed p("enum {A, B}\nenum E {C}\nclass Inner:\n\tclass Deep: var x = 1\n\tvar y\nstatic var s\nstatic static var t\nstatic\nvar u\n", "res://a.kx");
	ASSERT_EQ(p.messages(), "Expected \"func\" or \"var\" after \"static\".\nExpected \"func\" or \"var\" after \"static\".\n");
	const P::ClassNode *head = p.tree();
	const char *const names[] = { "A", "B", "E", "Inner", "s", "t", "u" };
	const P::ClassNode::Member::Type kinds[] = { P::ClassNode::Member::ENUM_VALUE, P::ClassNode::Member::ENUM_VALUE, P::ClassNode::Member::ENUM, P::ClassNode::Member::CLASS, P::ClassNode::Member::VARIABLE, P::ClassNode::Member::VARIABLE, P::ClassNode::Member::VARIABLE };
	ASSERT_EQ(head->members.size(), std::size(names)) << p.dump();
	for (size_t i = 0; i < std::size(names); i++) {
		EXPECT_EQ(head->members[i].get_name(), StringName(names[i])) << i;
		EXPECT_EQ(head->members[i].type, kinds[i]) << i;
		EXPECT_EQ(head->members_indices[StringName(names[i])], int(i)) << i;
	}
	EXPECT_EQ(head->members[1].enum_value.index, 1);
	EXPECT_TRUE(head->has_static_data);
	EXPECT_TRUE(head->members[4].variable->is_static);
	EXPECT_TRUE(head->members[5].variable->is_static);
	EXPECT_TRUE(head->members[6].variable->is_static);
	const P::ClassNode *inner = head->members[3].m_class;
	EXPECT_EQ(inner->fqcn, "res://a.kx::Inner");
	EXPECT_EQ(inner->outer, head);
	const P::ClassNode *deep = inner->get_member("Deep").m_class;
	EXPECT_EQ(deep->fqcn, "res://a.kx::Inner::Deep");
	EXPECT_EQ(deep->members.size(), 1u);
	EXPECT_TRUE(inner->has_member("y"));

	KXScriptParsed named("class_name A\nclass Inner:\n\tclass Deep:\n\t\tpass\n", "res://a.kx");
	const P::ClassNode *named_inner = named.tree()->get_member("Inner").m_class;
	EXPECT_EQ(named.tree()->fqcn, "A");
	EXPECT_EQ(named_inner->fqcn, "A::Inner");
	EXPECT_EQ(named_inner->get_member("Deep").m_class->fqcn, "A::Inner::Deep");

	// A compiled script's path names the source script.
	KXScriptParsed compiled("class Inner:\n\tpass\n", "res://b.kxc");
	EXPECT_EQ(compiled.tree()->fqcn, "res://b.kx");
	EXPECT_EQ(compiled.tree()->get_member("Inner").m_class->fqcn, "res://b.kx::Inner");
}

TEST(KXScriptParserClasses, VariablesAndProperties) {
	KXScriptParsed p(
			"var a := 5\nvar b: int = 5\nvar c = 5\nvar d\n"
			"var hp: int = 10:\n\tget: return hp\n\tset(value): hp = value\n"
			"var m: get = read_m, set = write_m\n"
			"var n = 1: set = write_n\n"
			"var o:\n\tget = read_o,\n\tset = write_o\n");
	ASSERT_EQ(p.error, OK) << p.errors();
	const P::ClassNode *head = p.tree();
	const P::VariableNode *a = head->get_member("a").variable;
	EXPECT_TRUE(a->infer_type);
	EXPECT_EQ(a->assignments, 1);
	EXPECT_EQ(head->get_member("b").variable->type_specifier->type_chain[0]->name, StringName("int"));
	EXPECT_EQ(head->get_member("c").variable->type_specifier, nullptr);
	EXPECT_EQ(head->get_member("d").variable->assignments, 0);
	EXPECT_EQ(String(head->get_member("d").variable->export_info.name), "d");
	EXPECT_EQ(head->get_member("d").variable->export_info.usage, uint32_t(PROPERTY_USAGE_DEFAULT));

	const P::VariableNode *hp = head->get_member("hp").variable;
	EXPECT_EQ(hp->property_style, P::VariableNode::STYLE_INLINE);
	ASSERT_NE(hp->getter, nullptr);
	ASSERT_NE(hp->setter, nullptr);
	EXPECT_EQ(String(hp->getter->identifier->name), "@hp_getter");
	EXPECT_EQ(String(hp->setter->identifier->name), "@hp_setter");
	EXPECT_EQ(hp->getter->identifier->start_line, -1);
	EXPECT_EQ(hp->setter->parameters.size(), 1u);
	EXPECT_EQ(hp->setter_parameter->name, StringName("value"));
	EXPECT_EQ(hp->setter->body->locals[0].get_name(), "parameter");

	const P::VariableNode *m = head->get_member("m").variable;
	EXPECT_EQ(m->property_style, P::VariableNode::STYLE_SETGET);
	EXPECT_EQ(m->getter_pointer->name, StringName("read_m"));
	EXPECT_EQ(m->setter_pointer->name, StringName("write_m"));
	EXPECT_EQ(head->get_member("n").variable->setter_pointer->name, StringName("write_n"));
	EXPECT_EQ(head->get_member("o").variable->setter_pointer->name, StringName("write_o"));

	const KXScriptErrorCase cases[] = {
		{ "var hp: get = read_hp,\nset = write_hp\n", "1:23-1:24 Inline setter/getter setting cannot span across multiple lines (use \"\\\\\"\" if needed).\n" },
		{ "var hp: get: return 1\n", "1:9-1:12 Property with inline code must go to an indented block.\n" },
		{ "var hp:\n\tset(v): pass\n\tset(v): pass\n", "3:2-3:5 Properties can only have one setter.\n3:2-3:5 Expected end of indented block for property.\n3:14-3:15 Expected end of file.\n" },
		{ "var hp:\n\tget: return 1\n\tget: return 1\n", "3:2-3:5 Properties can only have one getter.\n3:2-3:5 Expected end of indented block for property.\n3:7-3:13 Unexpected \"return\" in class body.\n3:15-3:16 Expected end of file.\n" },
		{ "var hp:\n\tfoo\n", "2:2-2:5 Expected \"get\" or \"set\" for property declaration.\n2:2-2:5 Expected end of indented block for property.\n2:5-2:6 Expected end of file.\n" },
		{ "var hp:\nvar x\n", "1:8-1:9 Expected indented block for property after \":\".\n" },
		{ "var hp:\n\tset(): pass\n", "2:5-2:6 Expected parameter name after \"(\".\n2:7-2:8 Expected end of indented block for property.\n2:13-2:14 Expected end of file.\n" },
		{ "var hp:\n\tset v: pass\n", "2:2-2:5 Expected \"(\" after \"set\".\n2:6-2:7 Expected \")\" after parameter name.\n" },
		{ "var hp:\n\tget(: pass\n", "2:5-2:6 Expected \")\" after \"get(\".\n" },
		{ "var hp:\n\tget pass\n", "2:2-2:5 Expected \":\" or \"(\" after \"get\".\n" },
		{ "var hp: get = 1\n", "1:13-1:14 Expected getter function name after \"=\".\n1:13-1:14 Expected end of statement after property declaration, found \"Literal\" instead.\n" },
	};
	kxscript_expect_errors(cases, std::size(cases));
}

TEST(KXScriptParserHeader, ClassNameAndExtends) {
	struct HeaderCase {
		const char *source;
		const char *name;
		const char *extends;
	};
	const HeaderCase cases[] = {
		{ "class_name A extends B\n", "A", "B" },
		{ "class_name A\nextends B\n", "A", "B" },
		{ "extends B\nclass_name A\n", "A", "B" },
		{ "\"doc\"\nextends \"res://b.kx\".Inner\n\"doc\"\nclass_name A\n", "A", "\"res://b.kx\".Inner" },
		{ "extends B.C.D\n", "<none>", "B.C.D" },
	};
	for (const HeaderCase &c : cases) {
		KXScriptParsed p(c.source);
		EXPECT_EQ(p.messages(), "") << c.source;
		String first_line = p.dump().get_slice("\n", 0);
		EXPECT_TRUE(first_line.find(String("name=") + c.name) != -1) << first_line;
		EXPECT_TRUE(first_line.find(String("extends=") + c.extends) != -1) << first_line;
	}

	const KXScriptErrorCase errors[] = {
		{ "class_name A\nclass_name B\n", "2:1-2:11 \"class_name\" can only be used once.\n" },
		{ "extends A\nextends B\n", "2:1-2:8 \"extends\" can only be used once.\n" },
		{ "extends 1\n", "1:9-1:10 Only strings or identifiers can be used after \"extends\", found \"int\" instead.\n" },
		{ "extends\n", "1:1-1:8 Expected superclass name after \"extends\".\n" },
		{ "extends A.\n", "1:10-1:11 Expected superclass name after \".\".\n" },
		{ "class_name\n", "1:1-1:11 Expected identifier for the global class name after \"class_name\".\n" },
		{ "class_name A B\n", "1:12-1:13 Expected end of statement after class_name statement, found \"Identifier\" instead.\n" },
		{ "extends A B\n", "1:9-1:10 Expected end of statement after superclass, found \"Identifier\" instead.\n" },
		{ "\"doc\" var x\n", "1:1-1:6 Expected newline after comment string.\n" },
		{ "var a\n@onready\n", "2:1-2:9 Annotation \"@onready\" does not precede a valid target, so it will have no effect.\n" },
	};
	kxscript_expect_errors(errors, std::size(errors));

	// The name is kept after a second class_name, and kept out of built-in scripts.
	KXScriptParsed twice("class_name A\nclass_name B\n");
	EXPECT_EQ(twice.tree()->identifier->name, StringName("A"));
	KXScriptParsed built_in("class_name\n", "res://scene.tscn::1");
	EXPECT_EQ(built_in.messages(), "Expected identifier for the global class name after \"class_name\".\n\"class_name\" isn't allowed in built-in scripts.\n");

	// The header extents: the clause, and the class from the header token.
	KXScriptParsed extents("@tool\nextends Node\n");
	EXPECT_EQ(extents.tree()->extends_start_line, 2);
	EXPECT_EQ(extents.tree()->extends_start_column, 1);
	EXPECT_EQ(extents.tree()->extends_end_column, 13);
	EXPECT_EQ(extents.tree()->start_line, 2);
}

TEST(KXScriptParserHeader, Annotations) {
	KXScriptParsed tool("@tool\nextends Node\n");
	ASSERT_EQ(tool.error, OK) << tool.errors();
	EXPECT_TRUE(tool.parser.is_tool());
	EXPECT_EQ(tool.tree()->identifier, nullptr);
	EXPECT_EQ(tool.tree()->extends.size(), 1);
	ASSERT_EQ(tool.tree()->annotations.size(), 1u);
	EXPECT_EQ(String(tool.tree()->annotations[0]->name), "@tool");
	EXPECT_TRUE(tool.tree()->annotations[0]->is_applied);

	// No header: the annotation reaches the variable.
	KXScriptParsed exported("@export\nvar x = 1\n");
	ASSERT_EQ(exported.error, OK) << exported.errors();
	const P::VariableNode *x = exported.tree()->get_member("x").variable;
	ASSERT_EQ(x->annotations.size(), 1u);
	EXPECT_EQ(String(x->annotations[0]->name), "@export");
	EXPECT_FALSE(x->exported);

	KXScriptParsed abstract_class("@abstract\nclass_name A\n@abstract\nfunc f()\n");
	ASSERT_EQ(abstract_class.error, OK) << abstract_class.errors();
	EXPECT_TRUE(abstract_class.tree()->is_abstract);
	EXPECT_EQ(abstract_class.tree()->get_member("f").function->annotations.size(), 1u);

	KXScriptParsed icon("@icon(\"icons/a.svg\")\n", "res://scripts/player.kx");
	EXPECT_EQ(icon.tree()->icon_path, "icons/a.svg");
	EXPECT_EQ(icon.tree()->simplified_icon_path, "res://scripts/icons/a.svg");
	KXScriptParsed absolute_icon("@icon(\"res://icons/a.svg\")\n", "res://scripts/player.kx");
	EXPECT_EQ(absolute_icon.tree()->simplified_icon_path, "res://icons/a.svg");
	KXScriptParsed empty_icon("@icon(\"\")\n", "res://scripts/player.kx");
	EXPECT_EQ(empty_icon.tree()->simplified_icon_path, "");

	KXScriptParsed unload("@static_unload\n@static_unload\n");
	EXPECT_TRUE(unload.tree()->annotated_static_unload);
	EXPECT_EQ(unload.errors(), "2:1-2:15 \"@static_unload\" annotation can only be used once per script.\n");

	KXScriptParsed group("@export_group(\"g\")\nvar a\n@export_category(\"c\")\nvar b\n");
	ASSERT_EQ(group.error, OK) << group.errors();
	ASSERT_EQ(group.tree()->members.size(), 4u);
	EXPECT_EQ(group.tree()->members[0].type, P::ClassNode::Member::GROUP);
	EXPECT_TRUE(group.tree()->members_indices.has("@group_0_"));
	EXPECT_TRUE(group.tree()->members_indices.has("@group_2_"));

	const KXScriptErrorCase errors[] = {
		{ "@export\nfunc f():\n\tpass\n", "2:1-2:5 Annotation \"@export\" cannot be applied to a function.\n1:1-1:8 Annotation \"@export\" does not precede a valid target, so it will have no effect.\n" },
		{ "@warning_ignore(\"x\")\nenum E {A}\n", "2:1-2:5 Annotation \"@warning_ignore\" cannot be applied to a enum.\n1:1-1:21 Annotation \"@warning_ignore\" does not precede a valid target, so it will have no effect.\n" },
		{ "@foo(1, 2)\nvar x\n", "1:1-1:5 Unrecognized annotation: \"@foo\".\n" },
		{ "@deprecated\n", "1:1-1:12 \"@deprecated\" annotation does not exist. Use \"## @deprecated: Reason here.\" instead.\n" },
		{ "@experimental\n", "1:1-1:14 \"@experimental\" annotation does not exist. Use \"## @experimental: Reason here.\" instead.\n" },
		{ "@tutorial\n", "1:1-1:10 \"@tutorial\" annotation does not exist. Use \"## @tutorial(Title): https://example.com\" instead.\n" },
		{ "var a\n@tool\n", "2:1-2:6 Annotation \"@tool\" must be at the top of the script, before \"extends\" and \"class_name\".\n" },
		{ "@export_range(1)\nvar x\n", "1:17-1:18 Annotation \"@export_range\" requires at least 2 arguments, but 1 were given.\n" },
		{ "@export_dir(1)\nvar x\n", "1:15-1:16 Annotation \"@export_dir\" requires at most 0 arguments, but 1 were given.\n" },
		{ "@icon(x)\n", "1:7-1:8 Argument 1 of annotation \"@icon\" must be a string literal.\n" },
		{ "@export(,)\nvar x\n", "1:8-1:9 Expected expression as the annotation argument.\n" },
		{ "@export(1\nvar x\n", "1:9-1:10 Expected \")\" after annotation arguments.\n1:9-1:10 Annotation \"@export\" requires at most 0 arguments, but 1 were given.\n" },
		{ "@export_group(\"g\") var x\n", "1:18-1:19 Expected newline after a standalone annotation.\n" },
		{ "@export_custom(1, \"\", 2)\n@export_flags(\"a\", \"b\", \"c\")\n@rpc()\nfunc f():\n\tpass\n", "4:1-4:5 Annotation \"@export_flags\" cannot be applied to a function.\n1:1-1:25 Annotation \"@export_custom\" does not precede a valid target, so it will have no effect.\n2:1-2:29 Annotation \"@export_flags\" does not precede a valid target, so it will have no effect.\n" },
		{ "var a\n@export_storage\n@rpc(\"a\", \"b\", \"c\", 1)\nfunc f():\n\tpass\n", "4:1-4:5 Annotation \"@export_storage\" cannot be applied to a function.\n2:1-2:16 Annotation \"@export_storage\" does not precede a valid target, so it will have no effect.\n" },
	};
	kxscript_expect_errors(errors, std::size(errors));
}

class KXScriptParserRegistry : public CaptureTest {};

TEST_F(KXScriptParserRegistry, RegistrationTable) {
	P parser;
	const HashMap<StringName, P::AnnotationInfo> &registry = P::get_valid_annotations();
	ASSERT_EQ(registry.size(), 36u);
	const char *const order[] = { "@tool", "@icon", "@static_unload", "@abstract", "@onready", "@export", "@export_enum", "@export_file", "@export_file_path", "@export_dir", "@export_global_file", "@export_global_dir", "@export_multiline", "@export_placeholder", "@export_range", "@export_exp_easing", "@export_color_no_alpha", "@export_node_path", "@export_flags", "@export_flags_2d_render", "@export_flags_2d_physics", "@export_flags_2d_navigation", "@export_flags_3d_render", "@export_flags_3d_physics", "@export_flags_3d_navigation", "@export_flags_avoidance", "@export_storage", "@export_custom", "@export_tool_button", "@export_category", "@export_group", "@export_subgroup", "@warning_ignore", "@warning_ignore_start", "@warning_ignore_restore", "@rpc" };
	int i = 0;
	for (const KeyValue<StringName, P::AnnotationInfo> &E : registry) {
		EXPECT_EQ(E.key, StringName(order[i])) << i;
		EXPECT_EQ(E.value.info.name, String(order[i])) << i;
		i++;
	}

	// Targets, argument counts and defaults of a few rows.
	const P::AnnotationInfo &abstract = registry["@abstract"];
	EXPECT_EQ(abstract.target_kind, 35u);
	EXPECT_EQ(registry["@warning_ignore"].target_kind, 126u);
	EXPECT_EQ(registry["@export_category"].target_kind, 128u);
	const MethodInfo &range = registry["@export_range"].info;
	ASSERT_EQ(range.arguments.size(), 4);
	EXPECT_EQ(range.arguments[0].type, Variant::FLOAT);
	EXPECT_EQ(range.arguments[3].name, "extra_hints");
	EXPECT_EQ(range.default_arguments.size(), 2);
	EXPECT_EQ(range.default_arguments[0], Variant(1.0));
	EXPECT_EQ(range.flags, uint32_t(METHOD_FLAG_NORMAL | METHOD_FLAG_VARARG));
	const MethodInfo &custom = registry["@export_custom"].info;
	EXPECT_EQ(custom.arguments[0].class_name, StringName("PropertyHint"));
	EXPECT_EQ(custom.arguments[0].usage, uint32_t(PROPERTY_USAGE_CLASS_IS_ENUM));
	EXPECT_EQ(custom.arguments[2].usage, uint32_t(PROPERTY_USAGE_CLASS_IS_BITFIELD));
	EXPECT_EQ(custom.default_arguments[0], Variant(6));
	EXPECT_EQ(custom.flags, uint32_t(METHOD_FLAG_NORMAL));
	const MethodInfo &rpc = registry["@rpc"].info;
	EXPECT_EQ(rpc.default_arguments.size(), 4);
	EXPECT_EQ(rpc.default_arguments[0], Variant("authority"));
	EXPECT_EQ(rpc.arguments[3].type, Variant::INT);
	EXPECT_EQ(registry["@warning_ignore_start"].apply, registry["@warning_ignore_restore"].apply);

	// A second registration of a name is refused; the first entry stays.
	EXPECT_FALSE(P::register_annotation(MethodInfo("@tool", PropertyInfo(Variant::INT, "x")), P::AnnotationInfo::CLASS, abstract.apply));
	EXPECT_TRUE(registry["@tool"].info.arguments.is_empty());
	EXPECT_NE(logger->err.find("Annotation \"@tool\" already registered."), std::string::npos) << logger->err;

	// After shutdown, the next parser fills the registry again, in order.
	P::cleanup();
	EXPECT_EQ(P::get_valid_annotations().size(), 0u);
	P refill;
	ASSERT_EQ(P::get_valid_annotations().size(), 36u);
	EXPECT_EQ(P::get_valid_annotations().begin()->key, StringName("@tool"));
}

TEST(KXScriptParserBuiltinTypes, Names) {
	EXPECT_EQ(P::builtin_type_from_name("int"), Variant::INT);
	EXPECT_EQ(P::builtin_type_from_name("PackedVector4Array"), Variant::PACKED_VECTOR4_ARRAY);
	EXPECT_EQ(int(P::builtin_type_from_name("PackedVector4Array")), 38);
	for (const char *name : { "Nil", "Object", "Node", "" }) {
		EXPECT_EQ(P::builtin_type_from_name(name), Variant::VARIANT_MAX) << name;
	}
}

TEST(KXScriptParserLifecycle, ParseTwiceClearAndEmpty) {
	P parser;
	EXPECT_EQ(parser.parse("var a\nvar a\n", "res://one.kx"), ERR_PARSE_ERROR);
	EXPECT_EQ(parser.get_errors().size(), 1u);
	EXPECT_EQ(parser.parse("var b\n", "res://./two.kx"), OK);
	EXPECT_TRUE(parser.get_errors().is_empty());
	ASSERT_NE(parser.get_tree(), nullptr);
	EXPECT_EQ(parser.get_tree()->members.size(), 1u);
	EXPECT_TRUE(parser.get_tree()->has_member("b"));
	EXPECT_EQ(parser.get_script_path(), "res://two.kx");
	parser.clear();
	EXPECT_EQ(parser.get_tree(), nullptr);
	EXPECT_TRUE(parser.get_errors().is_empty());
	EXPECT_EQ(parser.get_script_path(), "");

	P empty;
	EXPECT_EQ(empty.parse("", "res://empty.kx"), OK);
	ASSERT_NE(empty.get_tree(), nullptr);
	EXPECT_TRUE(empty.get_tree()->members.is_empty());

	// Only the header when bodies are not wanted.
	P header;
	EXPECT_EQ(header.parse("@tool\nclass_name H extends Node\nvar x = )\n", "res://h.kx", false), OK);
	EXPECT_TRUE(header.is_tool());
	EXPECT_EQ(header.get_tree()->identifier->name, StringName("H"));
	EXPECT_TRUE(header.get_tree()->members.is_empty());
}

TEST(KXScriptParserLifecycle, LeadingBlankLinesAndTokenizerErrors) {
	KXScriptParsed p("\n\n\n`\nvar a\n");
	EXPECT_EQ(p.parser.get_errors().size(), 1u) << p.errors();
	EXPECT_TRUE(p.tree()->has_member("a"));
}

TEST(KXScriptParserLifecycle, DataTypeTexts) {
	P::DataType empty;
	EXPECT_EQ(empty.to_string(), "<unresolved type>");
	P::DataType nil;
	nil.kind = P::DataType::BUILTIN;
	EXPECT_EQ(nil.to_string(), "null");
	P::DataType array;
	array.kind = P::DataType::BUILTIN;
	array.builtin_type = Variant::ARRAY;
	EXPECT_EQ(array.to_string(), "Array");
	P::DataType dict;
	dict.kind = P::DataType::BUILTIN;
	dict.builtin_type = Variant::DICTIONARY;
	dict.type_source = P::DataType::ANNOTATED_EXPLICIT;
	P::DataType key;
	key.kind = P::DataType::BUILTIN;
	key.builtin_type = Variant::INT;
	key.type_source = P::DataType::ANNOTATED_EXPLICIT;
	dict.set_container_element_type(0, key);
	dict.container_element_types.resize(1);
	EXPECT_EQ(dict.to_string(), "Dictionary[int, Variant]");
	PropertyInfo info = dict.to_property_info("d");
	EXPECT_EQ(info.hint, PROPERTY_HINT_DICTIONARY_TYPE);
	EXPECT_EQ(info.hint_string, "int;Variant");

	P::DataType untyped = key;
	untyped.type_source = P::DataType::INFERRED;
	EXPECT_EQ(untyped.to_property_info("u").usage, uint32_t(PROPERTY_USAGE_NIL_IS_VARIANT));

	P::DataType enum_type;
	enum_type.kind = P::DataType::ENUM;
	enum_type.type_source = P::DataType::ANNOTATED_EXPLICIT;
	enum_type.native_type = "Node::Mode";
	PropertyInfo enum_info = enum_type.to_property_info("e");
	EXPECT_EQ(enum_info.type, Variant::INT);
	EXPECT_EQ(enum_info.class_name, StringName("Node.Mode"));
	EXPECT_EQ(enum_info.usage, uint32_t(PROPERTY_USAGE_CLASS_IS_ENUM));

	enum_type.enum_values["A"] = 1;
	enum_type = enum_type;
	EXPECT_EQ(enum_type.enum_values.size(), 1u);
	P::DataType copy = enum_type;
	EXPECT_EQ(copy.enum_values["A"], 1);
}

} // namespace
