// The constructor lists: their content and order, the queries by index,
// construction by type and arguments, and the registration check.

#include "core/variant/variant_construct.h"

#include "core/math/color.h"
#include "core/math/plane.h"
#include "core/math/vector2.h"
#include "core/math/vector2i.h"
#include "core/math/vector3.h"
#include "core/object/property_info.h"
#include "core/templates/list.h"
#include "support/capture_logger.h"
#include "support/report_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each type's constructors in list order, written as "name:Type" arguments
// joined by commas ("" for no argument).
struct ConstructorTableRow {
	Variant::Type type;
	std::vector<std::string> constructors;
};

const std::vector<ConstructorTableRow> &constructor_table() {
	static const std::vector<ConstructorTableRow> table = {
		{ Variant::NIL, { "", "from:Nil" } },
		{ Variant::BOOL, { "", "from:bool", "from:int", "from:float" } },
		{ Variant::INT, { "", "from:int", "from:float", "from:bool", "from:String" } },
		{ Variant::FLOAT, { "", "from:float", "from:int", "from:bool", "from:String" } },
		{ Variant::STRING, { "", "from:String", "from:StringName", "from:NodePath" } },
		{ Variant::VECTOR2, { "", "from:Vector2", "from:Vector2i", "x:float,y:float" } },
		{ Variant::VECTOR2I, { "", "from:Vector2i", "from:Vector2", "x:int,y:int" } },
		{ Variant::RECT2, { "", "from:Rect2", "from:Rect2i", "position:Vector2,size:Vector2", "x:float,y:float,width:float,height:float" } },
		{ Variant::RECT2I, { "", "from:Rect2i", "from:Rect2", "position:Vector2i,size:Vector2i", "x:int,y:int,width:int,height:int" } },
		{ Variant::VECTOR3, { "", "from:Vector3", "from:Vector3i", "x:float,y:float,z:float" } },
		{ Variant::VECTOR3I, { "", "from:Vector3i", "from:Vector3", "x:int,y:int,z:int" } },
		{ Variant::VECTOR4, { "", "from:Vector4", "from:Vector4i", "x:float,y:float,z:float,w:float" } },
		{ Variant::VECTOR4I, { "", "from:Vector4i", "from:Vector4", "x:int,y:int,z:int,w:int" } },
		{ Variant::TRANSFORM2D, { "", "from:Transform2D", "rotation:float,position:Vector2", "rotation:float,scale:Vector2,skew:float,position:Vector2", "x_axis:Vector2,y_axis:Vector2,origin:Vector2" } },
		{ Variant::PLANE, { "", "from:Plane", "normal:Vector3", "normal:Vector3,d:float", "normal:Vector3,point:Vector3", "point1:Vector3,point2:Vector3,point3:Vector3", "a:float,b:float,c:float,d:float" } },
		{ Variant::QUATERNION, { "", "from:Quaternion", "from:Basis", "axis:Vector3,angle:float", "arc_from:Vector3,arc_to:Vector3", "x:float,y:float,z:float,w:float" } },
		{ Variant::AABB, { "", "from:AABB", "position:Vector3,size:Vector3" } },
		{ Variant::BASIS, { "", "from:Basis", "from:Quaternion", "axis:Vector3,angle:float", "x_axis:Vector3,y_axis:Vector3,z_axis:Vector3" } },
		{ Variant::TRANSFORM3D, { "", "from:Transform3D", "basis:Basis,origin:Vector3", "x_axis:Vector3,y_axis:Vector3,z_axis:Vector3,origin:Vector3", "from:Projection" } },
		{ Variant::PROJECTION, { "", "from:Projection", "from:Transform3D", "x_axis:Vector4,y_axis:Vector4,z_axis:Vector4,w_axis:Vector4" } },
		{ Variant::COLOR, { "", "from:Color", "from:Color,alpha:float", "r:float,g:float,b:float", "r:float,g:float,b:float,a:float", "code:String", "code:String,alpha:float" } },
		{ Variant::STRING_NAME, { "", "from:StringName", "from:String" } },
		{ Variant::NODE_PATH, { "", "from:NodePath", "from:String" } },
		{ Variant::RID, { "", "from:RID" } },
		{ Variant::OBJECT, { "", "from:Object", "from:Nil" } },
		{ Variant::CALLABLE, { "", "from:Callable", "object:Object,method:StringName" } },
		{ Variant::SIGNAL, { "", "from:Signal", "object:Object,signal:StringName" } },
		{ Variant::DICTIONARY, { "", "from:Dictionary", "base:Dictionary,key_type:int,key_class_name:StringName,key_script:Nil,value_type:int,value_class_name:StringName,value_script:Nil" } },
		{ Variant::ARRAY, { "", "from:Array", "base:Array,type:int,class_name:StringName,script:Nil", "from:PackedByteArray", "from:PackedInt32Array", "from:PackedInt64Array", "from:PackedFloat32Array", "from:PackedFloat64Array", "from:PackedStringArray", "from:PackedVector2Array", "from:PackedVector3Array", "from:PackedColorArray", "from:PackedVector4Array" } },
		{ Variant::PACKED_BYTE_ARRAY, { "", "from:PackedByteArray", "from:Array" } },
		{ Variant::PACKED_INT32_ARRAY, { "", "from:PackedInt32Array", "from:Array" } },
		{ Variant::PACKED_INT64_ARRAY, { "", "from:PackedInt64Array", "from:Array" } },
		{ Variant::PACKED_FLOAT32_ARRAY, { "", "from:PackedFloat32Array", "from:Array" } },
		{ Variant::PACKED_FLOAT64_ARRAY, { "", "from:PackedFloat64Array", "from:Array" } },
		{ Variant::PACKED_STRING_ARRAY, { "", "from:PackedStringArray", "from:Array" } },
		{ Variant::PACKED_VECTOR2_ARRAY, { "", "from:PackedVector2Array", "from:Array" } },
		{ Variant::PACKED_VECTOR3_ARRAY, { "", "from:PackedVector3Array", "from:Array" } },
		{ Variant::PACKED_COLOR_ARRAY, { "", "from:PackedColorArray", "from:Array" } },
		{ Variant::PACKED_VECTOR4_ARRAY, { "", "from:PackedVector4Array", "from:Array" } },
	};
	return table;
}

// The signature text of a registered constructor, in the table's notation.
std::string registered_signature(Variant::Type p_type, int p_constructor) {
	std::string text;
	for (int j = 0; j < Variant::get_constructor_argument_count(p_type, p_constructor); j++) {
		if (j > 0) {
			text += ",";
		}
		text += Variant::get_constructor_argument_name(p_type, p_constructor, j).utf8().get_data();
		text += ":";
		text += Variant::get_type_name(Variant::get_constructor_argument_type(p_type, p_constructor, j)).utf8().get_data();
	}
	return text;
}

// Constructs through Variant::construct from a list of values.
Callable::CallError construct_from(Variant::Type p_type, Variant &r_target, const std::vector<Variant> &p_args) {
	std::vector<const Variant *> pointers;
	for (const Variant &arg : p_args) {
		pointers.push_back(&arg);
	}
	Callable::CallError error;
	Variant::construct(p_type, r_target, pointers.data(), (int)p_args.size(), error);
	return error;
}

} // namespace

TEST(VariantConstructTable, EveryTypeListsItsConstructorsInOrder) {
	const std::vector<ConstructorTableRow> &table = constructor_table();
	ASSERT_EQ(table.size(), (size_t)Variant::VARIANT_MAX);
	int total = 0;
	for (const ConstructorTableRow &row : table) {
		SCOPED_TRACE(Variant::get_type_name(row.type).utf8().get_data());
		ASSERT_EQ(Variant::get_constructor_count(row.type), (int)row.constructors.size());
		for (int i = 0; i < (int)row.constructors.size(); i++) {
			EXPECT_EQ(registered_signature(row.type, i), row.constructors[i]) << "constructor " << i;
		}
		// Constructor 0 takes nothing; constructor 1 copies the type itself.
		EXPECT_EQ(Variant::get_constructor_argument_count(row.type, 0), 0);
		EXPECT_EQ(Variant::get_constructor_argument_type(row.type, 1, 0), row.type);
		total += (int)row.constructors.size();
	}
	EXPECT_EQ(total, 159);
}

TEST(VariantConstructTable, ArgumentQueries) {
	EXPECT_EQ(Variant::get_constructor_count(Variant::NIL), 2);
	EXPECT_EQ(Variant::get_constructor_count(Variant::RID), 2);
	EXPECT_EQ(Variant::get_constructor_count(Variant::PLANE), 7);
	EXPECT_EQ(Variant::get_constructor_count(Variant::COLOR), 7);
	EXPECT_EQ(Variant::get_constructor_count(Variant::ARRAY), 13);
	EXPECT_EQ(Variant::get_constructor_argument_count(Variant::DICTIONARY, 2), 7);
	EXPECT_EQ(Variant::get_constructor_argument_type(Variant::DICTIONARY, 2, 3), Variant::NIL);
	EXPECT_EQ(Variant::get_constructor_argument_type(Variant::DICTIONARY, 2, 6), Variant::NIL);
	EXPECT_EQ(Variant::get_constructor_argument_name(Variant::DICTIONARY, 2, 2), "key_class_name");
	EXPECT_EQ(Variant::get_constructor_argument_type(Variant::TRANSFORM2D, 3, 2), Variant::FLOAT);
	// Indices past the last argument answer the last argument's type.
	EXPECT_EQ(Variant::get_constructor_argument_type(Variant::OBJECT, 1, 5), Variant::OBJECT);
	EXPECT_EQ(Variant::get_constructor_argument_type(Variant::CALLABLE, 2, 5), Variant::STRING_NAME);
	// The validated and pointer forms are there for every constructor.
	for (int t = 0; t < Variant::VARIANT_MAX; t++) {
		for (int i = 0; i < Variant::get_constructor_count(Variant::Type(t)); i++) {
			EXPECT_NE(Variant::get_validated_constructor(Variant::Type(t), i), nullptr);
			EXPECT_NE(Variant::get_ptr_constructor(Variant::Type(t), i), nullptr);
		}
	}
}

TEST(VariantConstructTable, ConstructorListDescribesEachConstructor) {
	List<MethodInfo> list;
	Variant::get_constructor_list(Variant::VECTOR2, &list);
	ASSERT_EQ(list.size(), 4);
	const char *const expected[4] = { "", "from:Vector2", "from:Vector2i", "x:float,y:float" };
	int i = 0;
	for (const MethodInfo &method : list) {
		EXPECT_EQ(method.name, "Vector2");
		EXPECT_EQ(method.return_val.type, Variant::VECTOR2);
		EXPECT_EQ(method.return_val.usage, (uint32_t)PROPERTY_USAGE_DEFAULT);
		EXPECT_EQ(method.flags, (uint32_t)METHOD_FLAG_NORMAL);
		EXPECT_TRUE(method.default_arguments.is_empty());
		std::string text;
		for (int j = 0; j < method.arguments.size(); j++) {
			const PropertyInfo &arg = method.arguments[j];
			EXPECT_EQ(arg.class_name, StringName());
			EXPECT_EQ(arg.hint, PROPERTY_HINT_NONE);
			EXPECT_TRUE(arg.hint_string.is_empty());
			EXPECT_EQ(arg.usage, (uint32_t)PROPERTY_USAGE_DEFAULT);
			text += std::string(j > 0 ? "," : "") + arg.name.utf8().get_data() + ":" + Variant::get_type_name(arg.type).utf8().get_data();
		}
		EXPECT_EQ(text, expected[i]);
		i++;
	}
}

using VariantConstructReportTest = CaptureTest;

TEST_F(VariantConstructReportTest, LookupsOutsideTheListsAreRefused) {
	const char *file = "core/variant/variant_construct.cpp";
	EXPECT_EQ(Variant::get_constructor_count(Variant::VARIANT_MAX), -1);
	EXPECT_EQ(single_report(take_err(), "get_constructor_count", file), "ERROR: Index p_type = 39 is out of bounds (Variant::VARIANT_MAX = 39).");
	EXPECT_EQ(Variant::get_constructor_count(Variant::Type(-1)), -1);
	EXPECT_EQ(single_report(take_err(), "get_constructor_count", file), "ERROR: Index p_type = -1 is out of bounds (Variant::VARIANT_MAX = 39).");

	EXPECT_EQ(Variant::get_validated_constructor(Variant::VECTOR2, 4), nullptr);
	EXPECT_EQ(single_report(take_err(), "get_validated_constructor", file), "ERROR: Index p_constructor = 4 is out of bounds ((int)construct_data[p_type].size() = 4).");
	EXPECT_EQ(Variant::get_ptr_constructor(Variant::VECTOR2, -1), nullptr);
	EXPECT_EQ(single_report(take_err(), "get_ptr_constructor", file), "ERROR: Index p_constructor = -1 is out of bounds ((int)construct_data[p_type].size() = 4).");
	EXPECT_EQ(Variant::get_constructor_argument_count(Variant::VARIANT_MAX, 0), -1);
	EXPECT_EQ(single_report(take_err(), "get_constructor_argument_count", file), "ERROR: Index p_type = 39 is out of bounds (Variant::VARIANT_MAX = 39).");
	// A constructor index equal to the count gives VARIANT_MAX, not Nil.
	EXPECT_EQ(Variant::get_constructor_argument_type(Variant::RID, 2, 0), Variant::VARIANT_MAX);
	EXPECT_EQ(single_report(take_err(), "get_constructor_argument_type", file), "ERROR: Index p_constructor = 2 is out of bounds ((int)construct_data[p_type].size() = 2).");
	EXPECT_EQ(Variant::get_constructor_argument_name(Variant::RID, 2, 0), String());
	EXPECT_EQ(single_report(take_err(), "get_constructor_argument_name", file), "ERROR: Index p_constructor = 2 is out of bounds ((int)construct_data[p_type].size() = 2).");
	EXPECT_EQ(Variant::get_constructor_argument_name(Variant::RID, 1, 1), String());
	EXPECT_EQ(single_report(take_err(), "get_constructor_argument_name", file), "ERROR: Index p_argument = 1 is out of bounds (names.size() = 1).");

	List<MethodInfo> list;
	Variant::get_constructor_list(Variant::VARIANT_MAX, &list);
	EXPECT_EQ(list.size(), 0);
	EXPECT_EQ(single_report(take_err(), "get_constructor_list", file), "ERROR: Index p_type = 39 is out of bounds (Variant::VARIANT_MAX = 39).");

	// construct() touches neither the target nor the record.
	Variant target = 5;
	Callable::CallError error;
	error.error = Callable::CallError::CALL_ERROR_TOO_FEW_ARGS;
	Variant::construct(Variant::Type(40), target, nullptr, 0, error);
	EXPECT_EQ(single_report(take_err(), "construct", file), "ERROR: Index p_type = 40 is out of bounds (Variant::VARIANT_MAX = 39).");
	EXPECT_EQ(error.error, Callable::CallError::CALL_ERROR_TOO_FEW_ARGS);
	EXPECT_EQ(target, Variant(5));
}

// A stand-in binder whose names never match its argument count.
struct VariantConstructMismatchedNames {
	static void construct(Variant &r_base, const Variant **p_args, Callable::CallError &r_error) {}
	static void validated_construct(Variant *r_base, const Variant **p_args) {}
	static void ptr_construct(void *r_base, const void **p_args) {}
	static Variant::Type get_argument_type(int p_argument) { return Variant::INT; }
	static int get_argument_count() { return 2; }
	static Variant::Type get_base_type() { return Variant::VECTOR3; }
};

TEST_F(VariantConstructReportTest, NamesThatDoNotMatchTheArgumentsAreRefused) {
	add_constructor<VariantConstructMismatchedNames>({ "x" });
	const std::vector<std::string> lines = report_lines(take_err());
	ASSERT_EQ(lines.size(), 2u);
	EXPECT_EQ(lines[0], "ERROR: Argument names size mismatch for 'Vector3'.");
	EXPECT_EQ(lines[1].rfind("   at: add_constructor (core/variant/variant_construct.h:", 0), 0u) << lines[1];
	EXPECT_EQ(Variant::get_constructor_count(Variant::VECTOR3), 4);
}

TEST(VariantConstructSelect, NoArgumentsGiveTheDefaultOfEveryType) {
	for (int t = 0; t < Variant::VARIANT_MAX; t++) {
		Variant target = "previous";
		Callable::CallError error;
		Variant::construct(Variant::Type(t), target, nullptr, 0, error);
		EXPECT_EQ(error.error, Callable::CallError::CALL_OK) << t;
		EXPECT_EQ(target.get_type(), Variant::Type(t));
		// NIL is its own default; every other type's default is its zero.
		EXPECT_TRUE(target.is_zero()) << Variant::get_type_name(Variant::Type(t)).utf8().get_data();
	}
}

TEST(VariantConstructSelect, TheFirstConstructorThatAcceptsTheArgumentsRuns) {
	Variant target;
	// Vector2 from one Vector2i: the copy constructor converts it.
	EXPECT_EQ(construct_from(Variant::VECTOR2, target, { Vector2i(3, -4) }).error, Callable::CallError::CALL_OK);
	EXPECT_EQ(target, Variant(Vector2(3, -4)));
	// Two ints reach the (x: float, y: float) constructor; two floats reach
	// Vector2i's (x: int, y: int).
	construct_from(Variant::VECTOR2, target, { 1, 2 });
	EXPECT_EQ(target, Variant(Vector2(1, 2)));
	construct_from(Variant::VECTOR2I, target, { 1.9, -2.9 });
	EXPECT_EQ(target, Variant(Vector2i(1, -2)));
	// int from a String parses it.
	construct_from(Variant::INT, target, { "12.9" });
	EXPECT_EQ(target, Variant(12));
	// Plane from two Vector3: normal and point (d = normal . point).
	construct_from(Variant::PLANE, target, { Vector3(0, 2, 0), Vector3(0, 3, 0) });
	EXPECT_EQ(target, Variant(Plane(Vector3(0, 2, 0), 6)));
	// Color from (String, float): the (from: Color, alpha) constructor, which
	// reads the String as a colour.
	construct_from(Variant::COLOR, target, { "#ff0000", 0.5 });
	EXPECT_EQ(target, Variant(Color(1, 0, 0, 0.5)));
	// StringName and NodePath from a String.
	construct_from(Variant::STRING_NAME, target, { "name" });
	EXPECT_EQ(target, Variant(StringName("name")));
	EXPECT_EQ(target.get_type(), Variant::STRING_NAME);
	construct_from(Variant::NODE_PATH, target, { "/a/b:c" });
	EXPECT_EQ(target, Variant(NodePath("/a/b:c")));
	// Callable from (Nil, String).
	EXPECT_EQ(construct_from(Variant::CALLABLE, target, { Variant(), "method" }).error, Callable::CallError::CALL_OK);
	EXPECT_EQ(target.get_type(), Variant::CALLABLE);
	EXPECT_EQ(target.operator Callable().get_method(), StringName("method"));
	// Array from a packed array: the copy constructor converts it.
	PackedInt32Array ints;
	ints.push_back(-5);
	construct_from(Variant::ARRAY, target, { ints });
	EXPECT_EQ(target, Variant(Array({ -5 })));
}

TEST(VariantConstructSelect, ArgumentsNoConstructorAcceptsAreRefused) {
	Variant target = "kept";
	Callable::CallError error;
	error.arg_index = 7;
	error.expected = 8;
	std::vector<const Variant *> none;
	Variant one = 1, two = 2, three = 3;
	const Variant *args[3] = { &one, &two, &three };
	Variant::construct(Variant::VECTOR2, target, args, 3, error);
	EXPECT_EQ(error.error, Callable::CallError::CALL_ERROR_METHOD_NOT_FOUND);
	EXPECT_EQ(error.arg_index, 7);
	EXPECT_EQ(error.expected, 8);
	EXPECT_EQ(target, Variant("kept"));
	error = Callable::CallError();
	Variant::construct(Variant::VECTOR2, target, args, -1, error);
	EXPECT_EQ(error.error, Callable::CallError::CALL_ERROR_METHOD_NOT_FOUND);
	// A Vector3 is not strictly convertible to a Plane.
	EXPECT_EQ(construct_from(Variant::PLANE, target, { Variant(Vector3()), 1, 2 }).error, Callable::CallError::CALL_ERROR_METHOD_NOT_FOUND);
	EXPECT_EQ(target, Variant("kept"));
}

TEST(VariantConstructSelect, ObjectFromAnotherTypeReachesTheNilArgument) {
	Variant target = 3;
	Callable::CallError error = construct_from(Variant::OBJECT, target, { 1 });
	EXPECT_EQ(error.error, Callable::CallError::CALL_ERROR_ARGUMENT_TYPE);
	EXPECT_EQ(error.arg_index, 0);
	EXPECT_EQ(error.expected, Variant::NIL);
	EXPECT_EQ(target.get_type(), Variant::OBJECT);
	EXPECT_EQ(target.get_validated_object(), nullptr);
	// Nil is admitted for Object: the (from: Object) constructor runs.
	target = 3;
	EXPECT_EQ(construct_from(Variant::OBJECT, target, { Variant() }).error, Callable::CallError::CALL_OK);
	EXPECT_EQ(target.get_type(), Variant::OBJECT);
	// Nil from any single value selects Nil(from: Nil), which refuses it.
	error = construct_from(Variant::NIL, target, { 1 });
	EXPECT_EQ(error.error, Callable::CallError::CALL_ERROR_ARGUMENT_TYPE);
	EXPECT_EQ(error.expected, Variant::NIL);
}
