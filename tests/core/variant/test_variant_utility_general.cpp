#include "core/math/transform_2d.h"
#include "core/math/transform_3d.h"
#include "core/math/vector2.h"
#include "core/object/class_db.h"
#include "core/object/object_db.h"
#include "core/object/object_test_classes.h"
#include "core/object/ref_counted.h"
#include "core/variant/variant_internal.h"
#include "test_variant_utility_support.h"

namespace {

class VariantUtilityGeneralTest : public UtilityTest {
protected:
	void SetUp() override {
		UtilityTest::SetUp();
		register_object_test_classes();
		if (!ClassDB::class_exists(WeakRef::get_class_static())) {
			ClassDB::register_class<WeakRef>();
		}
	}
};

TEST_F(VariantUtilityGeneralTest, TypeofAndTypeString) {
	EXPECT_EQ(call("typeof", { Variant() }), Variant(0));
	EXPECT_EQ(call("typeof", { Vector2() }), Variant((int)Variant::VECTOR2));
	EXPECT_EQ(call("type_string", { 38 }), Variant("PackedVector4Array"));
	EXPECT_EQ(call("type_string", { 0 }), Variant("Nil"));
	EXPECT_EQ(take_err(), "");
	EXPECT_EQ(call("type_string", { 39 }), Variant("<invalid type>"));
	EXPECT_EQ(reports->function, "type_string");
	EXPECT_EQ(reports->file, "core/variant/variant_utility.cpp");
	EXPECT_EQ(reports->message, "Index (int)p_type = 39 is out of bounds ((int)Variant::VARIANT_MAX = 39).");
	EXPECT_EQ(reports->detail, "Invalid type argument p_to type_string(), use the TYPE_* constants.");
	// Only the low 32 bits count, as a signed value in the report.
	EXPECT_EQ(call("type_string", { int64_t(0xFFFFFFFF) }), Variant("<invalid type>"));
	EXPECT_EQ(reports->message, "Index (int)p_type = -1 is out of bounds ((int)Variant::VARIANT_MAX = 39).");
	EXPECT_EQ(call("type_string", { (int64_t(1) << 32) + 2 }), Variant("int"));
	take_err();
}

TEST_F(VariantUtilityGeneralTest, ErrorStrings) {
	EXPECT_EQ(call("error_string", { 0 }), Variant("OK"));
	EXPECT_EQ(call("error_string", { 48 }), Variant("Printer on fire"));
	EXPECT_EQ(call("error_string", { 49 }), Variant("(invalid error code)"));
	EXPECT_EQ(call("error_string", { -1 }), Variant("(invalid error code)"));
	EXPECT_EQ(call("error_string", { int64_t(4294967296) }), Variant("OK"));
}

TEST_F(VariantUtilityGeneralTest, TypeConvert) {
	EXPECT_EQ(call("type_convert", { "", (int)Variant::BOOL }), Variant(false));
	EXPECT_EQ(call("type_convert", { "0", (int)Variant::BOOL }), Variant(true));
	EXPECT_EQ(call("type_convert", { 0.0, (int)Variant::BOOL }), Variant(false));
	EXPECT_EQ(call("type_convert", { "12", (int)Variant::INT }), Variant(12));
	EXPECT_EQ(call("type_convert", { 3, (int)Variant::STRING }), Variant("3"));
	EXPECT_EQ(call("type_convert", { 3, (int)Variant::NIL }), Variant());
	EXPECT_EQ(call("type_convert", { Vector2i(1, 2), (int)Variant::VECTOR2 }), Variant(Vector2(1, 2)));
	EXPECT_EQ(call("type_convert", { 5, (int)Variant::PLANE }).get_type(), Variant::PLANE);
	EXPECT_EQ(call("type_convert", { 5, (int)Variant::CALLABLE }), Variant(Callable()));
	EXPECT_EQ(call("type_convert", { 5, (int)Variant::PACKED_BYTE_ARRAY }).get_type(), Variant::PACKED_BYTE_ARRAY);

	Transform3D t3;
	t3.basis.rows[0] = Vector3(1, 2, 3);
	t3.basis.rows[1] = Vector3(4, 5, 6);
	t3.origin = Vector3(7, 8, 9);
	Transform2D t2;
	t2.columns[0] = Vector2(1, 4);
	t2.columns[1] = Vector2(2, 5);
	t2.columns[2] = Vector2(7, 8);
	EXPECT_EQ(call("type_convert", { t3, (int)Variant::TRANSFORM2D }), Variant(t2));
	EXPECT_EQ(call("type_convert", { 1, (int)Variant::TRANSFORM2D }), Variant(Transform2D()));

	// 40 and negative types come back unconverted without a word; 39 says so.
	EXPECT_EQ(call("type_convert", { "x", 40 }), Variant("x"));
	EXPECT_EQ(call("type_convert", { "x", -1 }), Variant("x"));
	EXPECT_EQ(take_err(), "");
	EXPECT_EQ(call("type_convert", { "x", 39 }), Variant("x"));
	EXPECT_EQ(reports->function, "type_convert");
	EXPECT_EQ(reports->file, "core/variant/variant_utility.cpp");
	EXPECT_EQ(reports->message, "Method/function failed. Returning: p_variant");
	EXPECT_EQ(reports->detail, "Invalid type argument p_to type_convert(), use the TYPE_* constants. Returning the unconverted Variant.");
	take_err();
}

TEST_F(VariantUtilityGeneralTest, TypeConvertOfObjects) {
	Object *object = memnew(TestBase);
	const Variant held(object);
	const Variant same = call("type_convert", { held, (int)Variant::OBJECT });
	EXPECT_EQ(same.get_validated_object(), object);
	memdelete(object);
	const Variant freed = call("type_convert", { held, (int)Variant::OBJECT });
	EXPECT_EQ(freed.get_type(), Variant::OBJECT);
	EXPECT_EQ(freed.get_object_instance_id(), 0u);
	EXPECT_EQ(call("typeof", { held }), Variant((int)Variant::OBJECT));
	EXPECT_EQ(call("type_convert", { 5, (int)Variant::OBJECT }).get_type(), Variant::OBJECT);
}

TEST_F(VariantUtilityGeneralTest, Str) {
	EXPECT_EQ(call("str", { "a", "b" }), Variant("ab"));
	EXPECT_EQ(call("str", { 1, Vector2(1, 2) }), Variant("1(1.0, 2.0)"));
	Callable::CallError error;
	EXPECT_EQ(call("str", {}, &error), Variant(""));
	EXPECT_EQ(error.error, Callable::CallError::CALL_ERROR_TOO_FEW_ARGS);
	EXPECT_EQ(error.expected, 1);
	EXPECT_EQ(validated("str", {}), Variant(""));
}

TEST_F(VariantUtilityGeneralTest, VarToStr) {
	EXPECT_EQ(call("var_to_str", { Vector2(1, 2) }), Variant("Vector2(1, 2)"));
	EXPECT_EQ(call("var_to_str", { "a\"b" }), Variant("\"a\\\"b\""));
}

TEST_F(VariantUtilityGeneralTest, HashAndIdentity) {
	const Variant hash = call("hash", { "abc" });
	EXPECT_EQ(hash, Variant((int64_t)Variant("abc").hash()));
	EXPECT_GE((int64_t)hash, 0);
	EXPECT_EQ(call("is_same", { 1, 1.0 }), Variant(false));
	EXPECT_EQ(call("is_same", { NAN, NAN }), Variant(true));
	Array a;
	a.push_back(1);
	Array b;
	b.push_back(1);
	EXPECT_EQ(call("is_same", { a, b }), Variant(false));
	EXPECT_EQ(call("is_same", { a, a }), Variant(true));
	Object *object = memnew(TestBase);
	EXPECT_EQ(call("is_same", { object, object }), Variant(true));
	memdelete(object);
}

TEST_F(VariantUtilityGeneralTest, InstancesById) {
	Object *object = memnew(TestBase);
	const int64_t id = (int64_t)(uint64_t)object->get_instance_id();
	EXPECT_EQ(call("instance_from_id", { id }).get_validated_object(), object);
	EXPECT_EQ(call("is_instance_id_valid", { id }), Variant(true));
	const Variant held(object);
	EXPECT_EQ(call("is_instance_valid", { held }), Variant(true));

	const void *args[] = { &id };
	Object *raw = nullptr;
	Variant::get_ptr_utility_function(StringName("instance_from_id"))(&raw, args, 1);
	EXPECT_EQ(raw, object);

	memdelete(object);
	EXPECT_EQ(call("is_instance_valid", { held }), Variant(false));
	EXPECT_EQ(call("is_instance_id_valid", { id }), Variant(false));
	const Variant none = call("instance_from_id", { 0 });
	EXPECT_EQ(none.get_type(), Variant::OBJECT);
	EXPECT_EQ(none.get_object_instance_id(), 0u);
	EXPECT_EQ(call("is_instance_id_valid", { 0 }), Variant(false));
	EXPECT_EQ(call("is_instance_valid", { Variant() }), Variant(false));
	EXPECT_EQ(call("is_instance_valid", { 5 }), Variant(false));
	EXPECT_EQ(take_err(), "");
}

TEST_F(VariantUtilityGeneralTest, ReferenceCountedInstanceGainsAReference) {
	Ref<TestResource> resource;
	resource.instantiate();
	const int64_t id = (int64_t)(uint64_t)resource->get_instance_id();
	{
		const Variant found = call("instance_from_id", { id });
		EXPECT_EQ(resource->get_reference_count(), 2);
		EXPECT_EQ(found.get_validated_object(), resource.ptr());
	}
	EXPECT_EQ(resource->get_reference_count(), 1);
}

TEST_F(VariantUtilityGeneralTest, WeakRefs) {
	Callable::CallError error;
	EXPECT_EQ(call("weakref", { 5 }, &error), Variant());
	EXPECT_EQ(error.error, Callable::CallError::CALL_ERROR_ARGUMENT_TYPE);
	EXPECT_EQ(error.arg_index, 0);
	EXPECT_EQ(error.expected, Variant::OBJECT);

	const Variant empty = call("weakref", { Variant() });
	WeakRef *empty_ref = Object::cast_to<WeakRef>(empty.get_validated_object());
	ASSERT_NE(empty_ref, nullptr);
	EXPECT_EQ(empty_ref->get_ref(), Variant());

	Object *object = memnew(TestBase);
	const Variant weak = call("weakref", { Variant(object) });
	WeakRef *ref = Object::cast_to<WeakRef>(weak.get_validated_object());
	ASSERT_NE(ref, nullptr);
	EXPECT_EQ(ref->get_ref().get_validated_object(), object);
	memdelete(object);
	EXPECT_EQ(ref->get_ref(), Variant());

	// A weak reference does not keep a counted object alive.
	const int destroyed = TestResource::destroyed;
	Variant resource = memnew(TestResource);
	const Variant weak_resource = call("weakref", { resource });
	WeakRef *resource_ref = Object::cast_to<WeakRef>(weak_resource.get_validated_object());
	ASSERT_NE(resource_ref, nullptr);
	EXPECT_EQ(resource_ref->get_ref(), resource);
	resource = Variant();
	EXPECT_EQ(TestResource::destroyed, destroyed + 1);
	EXPECT_EQ(resource_ref->get_ref(), Variant());
}

TEST_F(VariantUtilityGeneralTest, StrToVar) {
	EXPECT_EQ(call("str_to_var", { "" }), Variant());
	EXPECT_EQ(call("str_to_var", { "   " }), Variant());
	EXPECT_EQ(call("str_to_var", { "1 2" }), Variant(1));
	EXPECT_EQ(call("str_to_var", { "Vector2(" }), Variant());
	const Variant values[] = { 5, 2.5, "text", Vector2(1, 2), Array({ 1, "a" }) };
	for (const Variant &value : values) {
		const Variant text = call("var_to_str", { value });
		EXPECT_TRUE(call("str_to_var", { text }).deep_equal(value)) << text.stringify().utf8().get_data();
	}
	take_err();
}

TEST_F(VariantUtilityGeneralTest, BinaryForms) {
	const Variant bytes = call("var_to_bytes", { 1 });
	ASSERT_EQ(bytes.get_type(), Variant::PACKED_BYTE_ARRAY);
	EXPECT_EQ(bytes.operator PackedByteArray().size(), 8);
	EXPECT_EQ(call("bytes_to_var", { bytes }), Variant(1));
	EXPECT_EQ(call("bytes_to_var", { PackedByteArray() }), Variant());
	EXPECT_EQ(take_first_error_line(), "ERROR: Condition \"len < 4\" is true. Returning: ERR_INVALID_DATA");

	Object *object = memnew(TestBase);
	const Variant whole = call("var_to_bytes_with_objects", { Variant(object) });
	const Variant by_id = call("var_to_bytes", { Variant(object) });
	EXPECT_EQ(by_id.operator PackedByteArray().size(), 12);
	// Whole objects are read only when allowed.
	EXPECT_EQ(call("bytes_to_var", { whole }), Variant());
	take_err();
	const Variant copy = call("bytes_to_var_with_objects", { whole });
	Object *made = copy.get_validated_object();
	ASSERT_NE(made, nullptr);
	EXPECT_NE(made, object);
	memdelete(made);
	memdelete(object);
}

TEST_F(VariantUtilityGeneralTest, RIDs) {
	const int64_t first = call("rid_allocate_id", {});
	const int64_t second = call("rid_allocate_id", {});
	EXPECT_GT(second, first);
	const Variant rid = call("rid_from_int64", { -2 });
	ASSERT_EQ(rid.get_type(), Variant::RID);
	EXPECT_EQ(rid.operator ::RID().get_id(), uint64_t(-2));
	int64_t base = 77;
	const void *args[] = { &base };
	::RID out;
	Variant::get_ptr_utility_function(StringName("rid_from_int64"))(&out, args, 1);
	EXPECT_EQ(out.get_id(), 77u);
}

} // namespace
