// Data types from engine metadata: property descriptions, hint strings and
// method descriptions of callables and signals.

#include "kxscript_analyzer_test_util.h"

namespace {

using DataType = KXScriptParser::DataType;

class KXScriptAnalyzerMetadata : public KXScriptAnalyzerTest {
protected:
	KXScriptParser parser;
	KXScriptAnalyzer analyzer{ &parser };

	void SetUp() override {
		KXScriptAnalyzerTest::SetUp();
		parser.parse("", "res://test.kx");
	}
	String type_text(const PropertyInfo &p_property, bool p_is_arg = false) {
		return analyzer.type_from_property(p_property, p_is_arg).to_string();
	}
};

TEST_F(KXScriptAnalyzerMetadata, PropertyTypes) {
	struct Case {
		PropertyInfo property;
		bool is_arg;
		DataType::Kind kind;
		const char *text;
	};
	const Case cases[] = {
		{ PropertyInfo(Variant::NIL, "a"), true, DataType::VARIANT, "Variant" },
		{ PropertyInfo(Variant::NIL, ""), false, DataType::BUILTIN, "null" },
		{ PropertyInfo(Variant::NIL, "", PROPERTY_HINT_NONE, "", PROPERTY_USAGE_DEFAULT | PROPERTY_USAGE_NIL_IS_VARIANT), false, DataType::VARIANT, "Variant" },
		{ PropertyInfo(Variant::INT, "a"), false, DataType::BUILTIN, "int" },
		{ PropertyInfo(Variant::OBJECT, "a"), false, DataType::NATIVE, "Object" },
		{ PropertyInfo(Variant::OBJECT, "a", PROPERTY_HINT_NONE, "", PROPERTY_USAGE_DEFAULT, "RefCounted"), false, DataType::NATIVE, "RefCounted" },
		{ PropertyInfo(Variant::ARRAY, "a", PROPERTY_HINT_ARRAY_TYPE, "String"), false, DataType::BUILTIN, "Array[String]" },
		{ PropertyInfo(Variant::ARRAY, "a", PROPERTY_HINT_ARRAY_TYPE, "RefCounted"), false, DataType::BUILTIN, "Array[RefCounted]" },
		{ PropertyInfo(Variant::ARRAY, "a"), false, DataType::BUILTIN, "Array" },
		{ PropertyInfo(Variant::DICTIONARY, "a", PROPERTY_HINT_DICTIONARY_TYPE, "int;Variant"), false, DataType::BUILTIN, "Dictionary[int, Variant]" },
		{ PropertyInfo(Variant::INT, "a", PROPERTY_HINT_NONE, "", PROPERTY_USAGE_DEFAULT | PROPERTY_USAGE_CLASS_IS_ENUM, "A.B.C"), false, DataType::BUILTIN, "int" },
	};
	for (const Case &c : cases) {
		const DataType type = analyzer.type_from_property(c.property, c.is_arg);
		EXPECT_EQ(type.kind, c.kind) << c.text;
		EXPECT_EQ(type.type_source, DataType::ANNOTATED_EXPLICIT) << c.text;
		EXPECT_EQ(type.to_string(), String(c.text));
	}
	EXPECT_EQ(take_err(), "");
	EXPECT_EQ(kxscript_error_text(parser), "");
}

TEST_F(KXScriptAnalyzerMetadata, UnknownNamesInMetadata) {
	// A hint without ";" leaves an empty value name: reported, typed Variant.
	EXPECT_EQ(type_text(PropertyInfo(Variant::DICTIONARY, "a", PROPERTY_HINT_DICTIONARY_TYPE, "int")), "Dictionary[int, Variant]");
	EXPECT_NE(take_err().find("Could not find type from property hint string."), std::string::npos);
	// An unknown object class is a script error without position.
	EXPECT_EQ(type_text(PropertyInfo(Variant::OBJECT, "a", PROPERTY_HINT_NONE, "", PROPERTY_USAGE_DEFAULT, "NoSuchClass")), "Variant");
	ASSERT_EQ(parser.get_errors().size(), 1u);
	EXPECT_EQ(parser.get_errors()[0].message, "Parser Bug: Could not make datatype from class 'NoSuchClass'");
	EXPECT_EQ(take_err(), "");
}

TEST_F(KXScriptAnalyzerMetadata, CallableAndSignalTypes) {
	MethodInfo info(PropertyInfo(Variant::INT, ""), "m", PropertyInfo(Variant::STRING, "s"));
	info.default_arguments.push_back("x");
	const struct {
		DataType type;
		Variant::Type builtin;
	} cases[] = { { KXScriptAnalyzer::make_callable_type(info), Variant::CALLABLE }, { KXScriptAnalyzer::make_signal_type(info), Variant::SIGNAL } };
	for (const auto &c : cases) {
		EXPECT_EQ(c.type.kind, DataType::BUILTIN);
		EXPECT_EQ(c.type.type_source, DataType::ANNOTATED_EXPLICIT);
		EXPECT_EQ(c.type.builtin_type, c.builtin);
		EXPECT_TRUE(c.type.is_constant);
		EXPECT_EQ(c.type.method_info.name, "m");
		EXPECT_EQ(c.type.method_info.return_val.type, Variant::INT);
		ASSERT_EQ(c.type.method_info.arguments.size(), 1);
		EXPECT_EQ(c.type.method_info.arguments[0].name, "s");
		EXPECT_EQ(c.type.method_info.default_arguments.size(), 1);
	}
}

} // namespace
