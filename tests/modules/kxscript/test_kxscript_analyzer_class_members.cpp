// Class member resolution: enum values and their dictionaries, unnamed enum
// values in any order, cycles between members, signals.

#include "kxscript_analyzer_test_util.h"

namespace {

using DataType = KXScriptParser::DataType;
using Member = KXScriptParser::ClassNode::Member;

using KXScriptAnalyzerClassMembers = KXScriptAnalyzerTest;

TEST_F(KXScriptAnalyzerClassMembers, ImplicitEnumValuesAndReadOnlyDictionary) {
	KXScriptAnalyzed a("enum E { A, B, C }\n");
	EXPECT_EQ(a.errors(), "");
	const KXScriptParser::EnumNode *e = a.member("E").m_enum;
	ASSERT_EQ(e->values.size(), 3u);
	Dictionary dictionary = e->dictionary;
	EXPECT_TRUE(dictionary.is_read_only());
	const char *names[] = { "A", "B", "C" };
	for (int i = 0; i < 3; i++) {
		EXPECT_TRUE(e->values[i].resolved);
		EXPECT_EQ(e->values[i].value, i);
		EXPECT_EQ(int64_t(dictionary[String(names[i])]), i);
		EXPECT_EQ(e->datatype.enum_values[names[i]], i);
	}
}

} // namespace
