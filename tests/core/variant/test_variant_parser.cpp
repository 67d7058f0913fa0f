#include "support/capture_logger.h"
#include "support/string_text.h"

#include "core/io/resource.h"
#include "core/math/aabb.h"
#include "core/math/basis.h"
#include "core/math/color.h"
#include "core/math/plane.h"
#include "core/math/projection.h"
#include "core/math/quaternion.h"
#include "core/math/rect2.h"
#include "core/math/rect2i.h"
#include "core/math/transform_2d.h"
#include "core/math/transform_3d.h"
#include "core/math/vector2.h"
#include "core/math/vector2i.h"
#include "core/math/vector3.h"
#include "core/math/vector3i.h"
#include "core/math/vector4.h"
#include "core/math/vector4i.h"
#include "core/object/class_db.h"
#include "core/string/node_path.h"
#include "core/templates/rid.h"
#include "core/variant/container_type_validate.h"
#include "core/variant/dictionary.h"
#include "core/variant/variant_parser.h"

#include <cmath>
#include <limits>
#include <string>

namespace variant_parser_test {

// A plain object with one property, p; counts its destructions.
class ParserTestObject : public Object {
	KXCLASS(ParserTestObject, Object);

public:
	static int destroyed;
	Variant p;

	bool _set(const StringName &p_name, const Variant &p_value) {
		if (p_name == StringName("p")) {
			p = p_value;
			return true;
		}
		return false;
	}
	bool _get(const StringName &p_name, Variant &r_ret) const {
		if (p_name == StringName("p")) {
			r_ret = p;
			return true;
		}
		return false;
	}
	~ParserTestObject() override { destroyed++; }
};
int ParserTestObject::destroyed = 0;

class ParserTestRef : public RefCounted {
	KXCLASS(ParserTestRef, RefCounted);
};

void register_parser_test_classes() {
	static bool done = false;
	if (done) {
		return;
	}
	done = true;
	ClassDB::register_class<Object>();
	ClassDB::register_class<RefCounted>();
	ClassDB::register_class<ParserTestObject>();
	ClassDB::register_class<ParserTestRef>();
}

struct Parsed {
	Error error = OK;
	Variant value;
	std::string message;
	int line = 0;
};

Parsed parse(const String &p_text, bool p_allow_objects = false, VariantParser::ResourceParser *p_res = nullptr) {
	VariantParser::StreamString stream;
	stream.s = p_text;
	Parsed result;
	String message;
	result.error = VariantParser::parse(&stream, result.value, message, result.line, p_res, p_allow_objects);
	result.message = utf8_text(message);
	return result;
}

std::string text_of(const Variant &p_value, bool p_compat = true) {
	String text;
	VariantWriter::write_to_string(p_value, text, false, nullptr, nullptr, p_compat);
	return utf8_text(text);
}

} // namespace variant_parser_test

using namespace variant_parser_test;

class VariantParserTest : public CaptureTest {
protected:
	void SetUp() override {
		CaptureTest::SetUp();
		register_parser_test_classes();
	}
};

TEST_F(VariantParserTest, KeywordsAndScalars) {
	EXPECT_EQ(parse("true").value, Variant(true));
	EXPECT_EQ(parse("false").value, Variant(false));
	EXPECT_EQ(parse("null").value.get_type(), Variant::NIL);
	EXPECT_EQ(parse("nil").value.get_type(), Variant::NIL);
	EXPECT_EQ((double)parse("inf").value, std::numeric_limits<double>::infinity());
	EXPECT_EQ((double)parse("-inf").value, -std::numeric_limits<double>::infinity());
	EXPECT_EQ((double)parse("inf_neg").value, -std::numeric_limits<double>::infinity());
	EXPECT_TRUE(std::isnan((double)parse("nan").value));
	EXPECT_EQ(parse("\"x\"").value, Variant("x"));
	EXPECT_EQ(parse("&\"x\"").value.get_type(), Variant::STRING_NAME);
	EXPECT_EQ(parse("-12").value, Variant(-12));
	EXPECT_EQ(parse("#ff0000").value, Variant(Color(1, 0, 0)));
	EXPECT_EQ(parse("NodePath(\"a/b:c\")").value, Variant(NodePath("a/b:c")));
	EXPECT_EQ(parse("RID()").value, Variant(RID()));
	EXPECT_EQ(parse("RID(5)").value, Variant(RID::from_uint64(5)));
	EXPECT_EQ(parse("Callable()").value.get_type(), Variant::CALLABLE);
	EXPECT_EQ(parse("Signal()").value.get_type(), Variant::SIGNAL);
	EXPECT_EQ(take_err(), "");
}

TEST_F(VariantParserTest, Constructors) {
	struct Case {
		const char *text;
		Variant value;
	};
	const Case cases[] = {
		{ "Vector2(1, 2)", Vector2(1, 2) },
		{ "Vector2i(1.9, -1.9)", Vector2i(1, -1) },
		{ "Rect2(1, 2, 3, 4)", Rect2(1, 2, 3, 4) },
		{ "Rect2i(1, 2, 3, 4)", Rect2i(1, 2, 3, 4) },
		{ "Vector3(1, 2, 3)", Vector3(1, 2, 3) },
		{ "Vector3i(1, 2, 3)", Vector3i(1, 2, 3) },
		{ "Vector4(1, 2, 3, 4)", Vector4(1, 2, 3, 4) },
		{ "Vector4i(1, 2, 3, 4)", Vector4i(1, 2, 3, 4) },
		{ "Transform2D(1, 2, 3, 4, 5, 6)", Transform2D(Vector2(1, 2), Vector2(3, 4), Vector2(5, 6)) },
		{ "Matrix32(1, 2, 3, 4, 5, 6)", Transform2D(Vector2(1, 2), Vector2(3, 4), Vector2(5, 6)) },
		{ "Plane(1, 2, 3, 4)", Plane(1, 2, 3, 4) },
		{ "Quat(1, 2, 3, 4)", Quaternion(1, 2, 3, 4) },
		{ "Rect3(1, 2, 3, 4, 5, 6)", AABB(Vector3(1, 2, 3), Vector3(4, 5, 6)) },
		{ "Matrix3(1, 2, 3, 4, 5, 6, 7, 8, 9)", Basis(1, 2, 3, 4, 5, 6, 7, 8, 9) },
		{ "Transform(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12)", Transform3D(Basis(1, 2, 3, 4, 5, 6, 7, 8, 9), Vector3(10, 11, 12)) },
		{ "Projection(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16)", Projection(Vector4(1, 2, 3, 4), Vector4(5, 6, 7, 8), Vector4(9, 10, 11, 12), Vector4(13, 14, 15, 16)) },
		{ "Color(1, 0, 0, 1)", Color(1, 0, 0, 1) },
		{ "IntArray(1, 2)", PackedInt32Array({ 1, 2 }) },
		{ "PackedInt64Array(5000000000)", PackedInt64Array({ 5000000000LL }) },
		{ "FloatArray(1.5)", PackedFloat32Array({ 1.5f }) },
		{ "PackedFloat64Array(0.1)", PackedFloat64Array({ 0.1 }) },
		{ "StringArray(\"a\", \"b\",)", PackedStringArray({ "a", "b" }) },
		{ "PackedStringArray()", PackedStringArray() },
		{ "PackedVector2Array(1, 2, 3)", PackedVector2Array({ Vector2(1, 2) }) },
		{ "PoolVector3Array(1, 2, 3)", PackedVector3Array({ Vector3(1, 2, 3) }) },
		{ "PackedVector4Array(1, 2, 3, 4)", PackedVector4Array({ Vector4(1, 2, 3, 4) }) },
		{ "ColorArray()", PackedColorArray() },
		{ "PackedByteArray(\"AQID\")", PackedByteArray({ 1, 2, 3 }) },
		{ "PackedByteArray(1, 2, 3)", PackedByteArray({ 1, 2, 3 }) },
		{ "PackedByteArray(256)", PackedByteArray({ 0 }) },
		{ "PackedByteArray()", PackedByteArray() },
	};
	for (const Case &c : cases) {
		Parsed p = parse(c.text);
		EXPECT_EQ(p.error, OK) << c.text << ": " << p.message;
		EXPECT_EQ(p.value.get_type(), c.value.get_type()) << c.text;
		EXPECT_EQ(p.value, c.value) << c.text << " read as " << text_of(p.value);
	}
	Parsed p = parse("Vector2(inf, nan)");
	EXPECT_EQ(p.error, OK);
	EXPECT_TRUE(std::isinf(((Vector2)p.value).x));
	EXPECT_TRUE(std::isnan(((Vector2)p.value).y));
	EXPECT_EQ(take_err(), "");
}

TEST_F(VariantParserTest, ParseErrors) {
	struct Case {
		const char *text;
		const char *message;
	};
	const Case cases[] = {
		{ "Vector2()", "Expected 2 arguments for constructor" },
		{ "Vector2(1)", "Expected 2 arguments for constructor" },
		{ "Vector2(1, )", "Expected float in constructor" },
		{ "Vector2 1", "Expected '(' in constructor" },
		{ "Vector2(1 2)", "Expected ',' or ')' in constructor" },
		{ "Color(1, 0, 0)", "Expected 4 arguments for constructor" },
		{ "Transform3D(1)", "Expected 12 arguments for constructor" },
		{ "Projection(1)", "Expected 16 arguments for constructor" },
		{ "Basis(1)", "Expected 9 arguments for constructor" },
		{ "AABB(1)", "Expected 6 arguments for constructor" },
		{ "Vector3(1)", "Expected 3 arguments for constructor" },
		{ "[,]", "Expected value, got '',''" },
		{ "[1,", "Expected value, got 'EOF'" },
		{ "", "Expected value, got 'EOF'" },
		{ "{1 2}", "Expected ':'" },
		{ "{1: 2 3}", "Expected '}' or ','" },
		{ "[1 2]", "Expected ','" },
		{ "Foo(1)", "Unexpected identifier 'Foo'" },
		{ "PackedByteArray(\"A\")", "Invalid base64-encoded string" },
		{ "PackedByteArray(\"AQID\" 1)", "Expected ')' in constructor" },
		{ "PackedByteArray([])", "Expected base64 string, or list of numbers in constructor" },
		{ "PackedByteArray(1, x)", "Expected number in constructor" },
		{ "PackedStringArray(1)", "Expected string" },
		{ "PackedStringArray(\"a\" \"b\")", "Expected ',' or ')'" },
		{ "NodePath(1)", "Expected string as argument for NodePath()" },
		{ "RID(x)", "Expected number as argument or ')'" },
		{ "Signal(1)", "Expected ')'" },
		{ "Array[int][1]", "Expected '('" },
		{ "Array(1)", "Expected '['" },
		{ "Array[1]", "Expected type identifier" },
		{ "Dictionary()", "Expected '['" },
		{ "Dictionary[1, int]", "Expected type identifier for key" },
		{ "Dictionary[int int]", "Expected ',' after key type" },
		{ "Dictionary[int, 1]", "Expected type identifier for value" },
		{ "Dictionary[int, int]([])", "Expected '{'" },
	};
	for (const Case &c : cases) {
		Parsed p = parse(c.text);
		EXPECT_NE(p.error, OK) << c.text;
		EXPECT_EQ(p.message, c.message) << c.text;
	}
	// Input that ends right after a value (the tokenizer has seen the end).
	EXPECT_EQ(parse("[1").error, ERR_FILE_CORRUPT);
	EXPECT_EQ(parse("[1").message, "Unexpected EOF while parsing array");
	EXPECT_EQ(parse("{1: 2").error, ERR_FILE_CORRUPT);
	EXPECT_EQ(parse("{1: 2").message, "Unexpected EOF while parsing dictionary");
}

TEST_F(VariantParserTest, FailureLeavesOutputUnchanged) {
	VariantParser::StreamString stream;
	stream.s = "[1, 2, Vector2(1)]";
	Variant value = "kept";
	String message;
	int line = 0;
	EXPECT_EQ(VariantParser::parse(&stream, value, message, line), ERR_PARSE_ERROR);
	EXPECT_EQ(value, Variant("kept"));
}

TEST_F(VariantParserTest, NestedArraysKeepTheirOwnElements) {
	// Inner arrays, arrays in dictionaries and typed arrays are read while
	// their outer array is still open.
	Parsed p = parse("[[1, [2, 3]], {\"a\": [4, [5]], \"b\": Array[int]([6, 7])}, [], 8]");
	ASSERT_EQ(p.error, OK) << p.message;
	Dictionary d;
	d["a"] = Array({ 4, Array({ 5 }) });
	d["b"] = Array({ 6, 7 });
	EXPECT_EQ(p.value, Variant(Array({ Array({ 1, Array({ 2, 3 }) }), d, Array(), 8 })));
	EXPECT_EQ(text_of(p.value), "[[1, [2, 3]], {\n\"a\": [4, [5]],\n\"b\": Array[int]([6, 7])\n}, [], 8]");
	p = parse("[1, [2, [3, x]], 4]");
	EXPECT_EQ(p.error, ERR_PARSE_ERROR);
	EXPECT_EQ(p.message, "Unexpected identifier 'x'");
}

TEST_F(VariantParserTest, Containers) {
	Parsed p = parse("[1, \"a\", [2],]");
	EXPECT_EQ(p.value, Variant(Array({ 1, "a", Array({ 2 }) })));
	p = parse("{1: \"one\", Vector2(1, 2): [], \"k\": {},}");
	ASSERT_EQ(p.error, OK) << p.message;
	Dictionary d = p.value;
	EXPECT_EQ(d.size(), 3);
	EXPECT_EQ(d[1], Variant("one"));
	EXPECT_EQ(d[Vector2(1, 2)], Variant(Array()));

	p = parse("Array[int]([1, 2])");
	ASSERT_EQ(p.error, OK) << p.message;
	Array typed = p.value;
	EXPECT_EQ(typed.get_typed_builtin(), (uint32_t)Variant::INT);
	EXPECT_EQ(typed, Array({ 1, 2 }));
	p = parse("Array[Foo]([1])");
	ASSERT_EQ(p.error, OK) << p.message;
	EXPECT_FALSE(((Array)p.value).is_typed());
	p = parse("Array[Resource]([])");
	ASSERT_EQ(p.error, OK) << p.message;
	EXPECT_EQ(((Array)p.value).get_typed_builtin(), (uint32_t)Variant::OBJECT);
	EXPECT_EQ(((Array)p.value).get_typed_class_name(), StringName("Resource"));
	p = parse("Array[ParserTestObject]([])");
	EXPECT_EQ(((Array)p.value).get_typed_class_name(), StringName("ParserTestObject"));

	p = parse("Dictionary[String, int]({\"a\": 1})");
	ASSERT_EQ(p.error, OK) << p.message;
	Dictionary td = p.value;
	EXPECT_TRUE(td.is_typed_key());
	EXPECT_TRUE(td.is_typed_value());
	EXPECT_EQ(td["a"], Variant(1));
	p = parse("Dictionary[Variant, Variant]({})");
	ASSERT_EQ(p.error, OK) << p.message;
	EXPECT_FALSE(((Dictionary)p.value).is_typed());
	p = parse("Dictionary[Resource, Resource]({})");
	ASSERT_EQ(p.error, OK) << p.message;
	EXPECT_TRUE(((Dictionary)p.value).is_typed_key());
	EXPECT_EQ(take_err(), "");
}

TEST_F(VariantParserTest, NestingIsBounded) {
	std::string deep(VariantParser::MAX_NESTING_DEPTH + 1, '[');
	deep += std::string(VariantParser::MAX_NESTING_DEPTH + 1, ']');
	EXPECT_EQ(parse(deep.c_str()).error, OK);
	std::string deeper(VariantParser::MAX_NESTING_DEPTH + 2, '[');
	deeper += std::string(VariantParser::MAX_NESTING_DEPTH + 2, ']');
	Parsed p = parse(deeper.c_str());
	EXPECT_EQ(p.error, ERR_PARSE_ERROR);
	EXPECT_EQ(p.message, "Values are nested more than 128 levels deep");
	// The bound holds for every kind of value: a number, text, name or colour
	// inside the innermost container (or as a key) is one level deeper.
	for (const std::string inner : { "1", "\"a\"", "&\"n\"", "#fff", "{ 1: 2 }" }) {
		for (int depth : { VariantParser::MAX_NESTING_DEPTH, VariantParser::MAX_NESTING_DEPTH + 1 }) {
			const std::string text = std::string(depth, '[') + inner + std::string(depth, ']');
			p = parse(text.c_str());
			const bool too_deep = depth > VariantParser::MAX_NESTING_DEPTH - (inner[0] == '{' ? 1 : 0);
			EXPECT_EQ(p.error, too_deep ? ERR_PARSE_ERROR : OK) << inner << " at " << depth;
			EXPECT_EQ(p.message, too_deep ? "Values are nested more than 128 levels deep" : "") << inner << " at " << depth;
		}
	}
	// A text far deeper than the bound fails without exhausting the stack.
	std::string huge(200000, '[');
	EXPECT_EQ(parse(huge.c_str()).error, ERR_PARSE_ERROR);
}

TEST_F(VariantParserTest, ObjectsOnlyWhenAllowed) {
	Parsed p = parse("Object(ParserTestObject, \"p\": 1)");
	EXPECT_EQ(p.error, ERR_PARSE_ERROR);
	EXPECT_EQ(p.message, "Can't instantiate Object() of type 'ParserTestObject': objects are not allowed in this text");
	p = parse("Resource(\"res://a.tres\")");
	EXPECT_EQ(p.error, ERR_PARSE_ERROR);
	EXPECT_EQ(p.message, "Can't load Resource(): loading resources is not allowed in this text");
	EXPECT_EQ(parse("ExtResource(\"1\")").message, "Can't load ExtResource(): loading resources is not allowed in this text");

	for (const char *text : { "Object(ParserTestObject, \"p\": 1)", "Object(ParserTestObject, \"p\": 1,)" }) {
		p = parse(text, true);
		ASSERT_EQ(p.error, OK) << text << p.message;
		ParserTestObject *object = Object::cast_to<ParserTestObject>(p.value.get_validated_object());
		ASSERT_NE(object, nullptr);
		EXPECT_EQ(object->p, Variant(1));
		memdelete(object);
	}
	p = parse("Object(ParserTestObject,)", true);
	ASSERT_EQ(p.error, OK) << p.message;
	memdelete(p.value.get_validated_object());
	p = parse("Object(ParserTestRef, \"missing\": 2)", true);
	ASSERT_EQ(p.error, OK) << p.message;
	EXPECT_NE(Object::cast_to<ParserTestRef>(p.value.get_validated_object()), nullptr);

	// A plain object created for a value that fails is deleted.
	const int destroyed = ParserTestObject::destroyed;
	struct Case {
		const char *text;
		const char *message;
	};
	const Case failing[] = {
		{ "Object(ParserTestObject \"p\": 1)", "Expected ',' after object type" },
		{ "Object(ParserTestObject, \"p\": 1 \"p\": 2)", "Expected ',' or ')'" },
		{ "Object(ParserTestObject, 1: 2)", "Expected property name as string" },
		{ "Object(ParserTestObject, \"p\" 1)", "Expected ':'" },
		{ "Object(ParserTestObject, \"p\": Vector2(1))", "Expected 2 arguments for constructor" },
		{ "Object(ParserTestObject, \"p\": 1", "Unexpected EOF while parsing Object()" },
	};
	for (const Case &c : failing) {
		p = parse(c.text, true);
		EXPECT_NE(p.error, OK) << c.text;
		EXPECT_EQ(p.message, c.message) << c.text;
	}
	EXPECT_EQ(ParserTestObject::destroyed - destroyed, 6);
	take_err();
	p = parse("Object(NoSuchClass, )", true);
	EXPECT_EQ(p.message, "Can't instantiate Object() of type 'NoSuchClass'");
	EXPECT_EQ(parse("Object(1)", true).message, "Expected identifier with type of object");
	take_err();
}

namespace variant_parser_test {

// Callbacks that read one string argument and the closing parenthesis.
Error read_reference(VariantParser::Stream *p_stream, Ref<Resource> &r_res, int &r_line, String &r_err, Error p_result) {
	VariantParser::Token token;
	VariantParser::get_token(p_stream, token, r_line, r_err);
	const String path = token.value;
	VariantParser::get_token(p_stream, token, r_line, r_err);
	if (token.type != VariantParser::TOKEN_PAREN_CLOSE) {
		r_err = "Expected ')'";
		return ERR_PARSE_ERROR;
	}
	if (p_result == OK) {
		r_res.instantiate();
		r_res->set_path(path);
	}
	return p_result;
}

Error sub_callback(void *p_ud, VariantParser::Stream *p_stream, Ref<Resource> &r_res, int &r_line, String &r_err) {
	(*(int *)p_ud)++;
	return read_reference(p_stream, r_res, r_line, r_err, OK);
}

Error missing_callback(void *, VariantParser::Stream *p_stream, Ref<Resource> &r_res, int &r_line, String &r_err) {
	return read_reference(p_stream, r_res, r_line, r_err, ERR_FILE_NOT_FOUND);
}

Error dependencies_callback(void *, VariantParser::Stream *p_stream, Ref<Resource> &r_res, int &r_line, String &r_err) {
	return read_reference(p_stream, r_res, r_line, r_err, ERR_FILE_MISSING_DEPENDENCIES);
}

} // namespace variant_parser_test

TEST_F(VariantParserTest, MissingDependenciesInContainers) {
	VariantParser::ResourceParser res;
	res.resource_callback = dependencies_callback;
	// A dictionary stores Nil for the value and reads on; a later equal key
	// overwrites the earlier value in its place.
	Parsed p = parse("{ \"a\": 1, \"b\": Resource(\"x\"), \"a\": Resource(\"y\"), \"c\": 2 }", false, &res);
	ASSERT_EQ(p.error, OK) << p.message;
	Dictionary d = p.value;
	EXPECT_EQ(d.keys(), Array({ "a", "b", "c" }));
	EXPECT_EQ(d.values(), Array({ Variant(), Variant(), 2 }));
	// An array element ends the array parse with the result.
	EXPECT_EQ(parse("[1, Resource(\"x\"), 2]", false, &res).error, ERR_FILE_MISSING_DEPENDENCIES);
}

TEST_F(VariantParserTest, ResourceReferencesThroughCallbacks) {
	int calls = 0;
	VariantParser::ResourceParser res;
	res.user_data = &calls;
	res.sub_resource_callback = sub_callback;
	res.ext_resource_callback = missing_callback;
	res.resource_callback = sub_callback;
	// Callbacks are the caller's own choice: they work without the flag.
	Parsed p = parse("[SubResource(\"a\"), Resource(\"b\")]", false, &res);
	ASSERT_EQ(p.error, OK) << p.message;
	EXPECT_EQ(calls, 2);
	Array refs = p.value;
	Ref<Resource> first = refs[0];
	ASSERT_TRUE(first.is_valid());
	EXPECT_EQ(first->get_path(), String("a"));
	// A missing external resource gives a null object and OK.
	p = parse("ExtResource(\"x\")", false, &res);
	EXPECT_EQ(p.error, OK);
	EXPECT_EQ(p.value.get_type(), Variant::OBJECT);
	EXPECT_EQ(p.value.get_validated_object(), nullptr);
	// A failure of a Resource callback is returned.
	res.resource_callback = missing_callback;
	EXPECT_EQ(parse("Resource(\"x\")", false, &res).error, ERR_FILE_NOT_FOUND);
}

TEST_F(VariantParserTest, ResourceReferencesByPath) {
	struct Case {
		const char *text;
		const char *message;
	};
	const Case cases[] = {
		{ "Resource(1)", "Expected string as argument for Resource()" },
		{ "Resource(\"a\", 1)", "Expected string in Resource reference" },
		{ "Resource(\"uid://a\", \"uid://b\")", "Two uid:// paths in one Resource reference" },
		{ "Resource(\"res://a\", \"res://b\")", "Two non-uid paths in one Resource reference" },
		{ "Resource(\"uid://a\", \"res://nothing.tres\")", "Can't load resource at path: res://nothing.tres with uid: uid://a" },
	};
	for (const Case &c : cases) {
		Parsed p = parse(c.text, true);
		EXPECT_EQ(p.error, ERR_PARSE_ERROR) << c.text;
		EXPECT_EQ(p.message, c.message) << c.text;
	}
	EXPECT_NE(take_err().find("No loader found for resource: res://nothing.tres (expected type: unknown)"), std::string::npos);
}

TEST_F(VariantParserTest, WrittenValuesReadBack) {
	Dictionary nested;
	nested["a"] = 1;
	nested[StringName("sn\a\v\n")] = Array({ 1.5, "x\"y\\z\n", Vector2(0.1, -3) });
	Array typed;
	typed.set_typed(Variant::INT, StringName(), Variant());
	typed.push_back(7);
	Dictionary typed_dict;
	typed_dict.set_typed(Variant::STRING, StringName(), Variant(), Variant::NIL, StringName(), Variant());
	typed_dict["k"] = Color(0.5, 0.25, 1, 1);
	const Variant values[] = {
		Variant(),
		true,
		-42,
		0.1,
		1e20,
		-std::numeric_limits<double>::infinity(),
		16777217.0,
		"line\nbreak \"q\" \\",
		StringName("a\tb\a\v"),
		NodePath("a/b:c\a"),
		RID::from_uint64(99),
		Vector2(1, 2),
		Vector2i(3, 4),
		Rect2(1, 2, 3, 4),
		Rect2i(1, 2, 3, 4),
		Vector3(1, 2, 3),
		Vector3i(1, 2, 3),
		Vector4(1, 2, 3, 4),
		Vector4i(1, 2, 3, 4),
		Transform2D(Vector2(1, 2), Vector2(3, 4), Vector2(5, 6)),
		Plane(1, 2, 3, 4),
		Quaternion(0.1, 0.2, 0.3, 0.9),
		AABB(Vector3(1, 2, 3), Vector3(4, 5, 6)),
		Basis(1, 2, 3, 4, 5, 6, 7, 8, 9),
		Transform3D(Basis(1, 2, 3, 4, 5, 6, 7, 8, 9), Vector3(10, 11, 12)),
		Projection(Vector4(1, 2, 3, 4), Vector4(5, 6, 7, 8), Vector4(9, 10, 11, 12), Vector4(13, 14, 15, 16)),
		Color(0.1, 0.2, 0.3, 0.4),
		nested,
		typed,
		typed_dict,
		PackedByteArray({ 1, 2, 255 }),
		PackedInt32Array({ -1, 2 }),
		PackedInt64Array({ 5000000000LL }),
		PackedFloat32Array({ 0.5f, -0.25f }),
		PackedFloat64Array({ 0.1, 1e-300 }),
		PackedStringArray({ "a\a", "b\v\"" }),
		PackedVector2Array({ Vector2(1, 2) }),
		PackedVector3Array({ Vector3(1, 2, 3) }),
		PackedColorArray({ Color(1, 0, 0, 1) }),
		PackedVector4Array({ Vector4(1, 2, 3, 4) }),
	};
	for (bool compat : { true, false }) {
		for (const Variant &value : values) {
			const std::string text = text_of(value, compat);
			Parsed p = parse(String::from_utf8(text.c_str()));
			ASSERT_EQ(p.error, OK) << text << ": " << p.message;
			EXPECT_EQ(p.value.get_type(), value.get_type()) << text;
			EXPECT_TRUE(p.value.deep_equal(value)) << text << " read back as " << text_of(p.value);
		}
	}
	EXPECT_EQ(take_err(), "");
}
