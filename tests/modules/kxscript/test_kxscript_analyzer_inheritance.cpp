// Class inheritance: the implicit base, cycles, bases found in scope and
// through nested names, the name hiding messages, missing and wrong bases.

#include "kxscript_analyzer_test_util.h"

namespace {

using DataType = KXScriptParser::DataType;

using KXScriptAnalyzerInheritance = KXScriptAnalyzerTest;

TEST_F(KXScriptAnalyzerInheritance, NoExtendsGivesRefCounted) {
	KXScriptAnalyzed a("class Inner:\n\tpass\n");
	EXPECT_EQ(a.errors(), "");
	for (const KXScriptParser::ClassNode *c : { a.tree(), a.member("Inner").m_class }) {
		EXPECT_EQ(c->base_type.kind, DataType::NATIVE);
		EXPECT_EQ(c->base_type.type_source, DataType::ANNOTATED_INFERRED);
		EXPECT_EQ(c->base_type.native_type, StringName("RefCounted"));
		EXPECT_EQ(c->datatype.kind, DataType::CLASS);
		EXPECT_TRUE(c->datatype.is_meta_type);
		EXPECT_EQ(c->datatype.native_type, StringName("RefCounted"));
	}
}

TEST_F(KXScriptAnalyzerInheritance, BasesInScopeAndNestedNames) {
	KXScriptAnalyzed a("class A:\n\tclass B:\n\t\tpass\nclass C extends A.B:\n\tpass\nclass D extends C:\n\tpass\n");
	EXPECT_EQ(a.errors(), "");
	const KXScriptParser::ClassNode *d = a.member("D").m_class;
	ASSERT_EQ(d->base_type.kind, DataType::CLASS);
	EXPECT_EQ(d->base_type.class_type, a.member("C").m_class);
	EXPECT_EQ(d->base_type.class_type->base_type.class_type, a.member("A").m_class->get_member("B").m_class);
}

TEST_F(KXScriptAnalyzerInheritance, Messages) {
	const KXScriptAnalysisCase cases[] = {
		{ "class B extends B:\n\tpass\n", "1:17-1:18 Cyclic inheritance.\n" },
		{ "class A extends B:\n\tpass\nclass B extends A:\n\tpass\n", "1:1-2:7 Cyclic inheritance.\n" },
		{ "class B extends B.C:\n\tclass C:\n\t\tpass\n", "1:17-1:18 Classes can not inherit from their own members.\n" },
		{ "class B:\n\tclass C:\n\t\tpass\nclass D extends D.C:\n\tpass\n", "4:17-4:18 Classes can not inherit from their own members.\n" },
		{ "class Vector2:\n\tpass\n", "1:7-1:14 Class \"Vector2\" hides a built-in type.\n" },
		{ "class RefCounted:\n\tpass\n", "1:7-1:17 Class \"RefCounted\" hides a native class.\n" },
		{ "extends Missing\n", "1:9-1:16 Could not find base class \"Missing\".\n" },
		{ "var v = 1\nclass A extends v:\n\tpass\n", "2:17-2:18 Cannot use variable \"v\" in extends chain.\n" },
		{ "const K = 1\nclass A extends K:\n\tpass\n", "2:17-2:18 Constant \"K\" is not a preloaded script or class.\n" },
		{ "extends RefCounted.Foo\n", "1:20-1:23 Cannot get nested types for extension from non-KXScript type \"RefCounted\".\n" },
		{ "class A:\n\tpass\nclass B extends A.Nope:\n\tpass\n", "3:19-3:23 Could not find nested type \"Nope\".\n" },
		{ "class A:\n\tconst X = 1\nclass B extends A.X:\n\tpass\n", "3:19-3:20 Identifier \"X\" is not a preloaded script or class.\n" },
	};
	kxscript_expect_analysis_errors(cases, std::size(cases));
}

} // namespace
