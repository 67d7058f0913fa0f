// Per-instance shader parameters: the materials' declarations decide index,
// type and default in order, values set by scripts survive rebuilds, and the
// instance's block is given, written and freed through the material storage.

#include "servers/rendering/instance_uniforms.h"

#include "core/math/color.h"
#include "servers/rendering/rendering_server_globals.h"
#include "servers/rendering/storage/renderer_material_storage.h"
#include "support/capture_logger.h"
#include "support/report_text.h"

#include <map>
#include <string>
#include <vector>

namespace {

class ScriptedMaterials : public RendererMaterialStorage {
public:
	std::map<uint64_t, std::vector<InstanceShaderParam>> declared;
	std::vector<std::string> calls;

	void material_get_instance_shader_parameters(RID p_material, List<InstanceShaderParam> *r_parameters) override {
		for (const InstanceShaderParam &param : declared[p_material.get_id()]) {
			r_parameters->push_back(param);
		}
	}
	int32_t global_shader_parameters_instance_allocate(RID p_instance) override {
		calls.push_back("allocate");
		return 16;
	}
	void global_shader_parameters_instance_free(RID p_instance) override { calls.push_back("free"); }
	void global_shader_parameters_instance_update(RID p_instance, int p_index, const Variant &p_value, int p_flags_count) override {
		calls.push_back("update " + std::to_string(p_index) + " " + p_value.stringify().utf8().get_data() + " +" + std::to_string(p_flags_count));
	}
};

RendererMaterialStorage::InstanceShaderParam param(const char *p_name, Variant::Type p_type, int32_t p_index, const Variant &p_default = Variant(), PropertyHint p_hint = PROPERTY_HINT_NONE, const char *p_hint_string = "") {
	RendererMaterialStorage::InstanceShaderParam result;
	result.info = PropertyInfo(p_type, p_name, p_hint, p_hint_string);
	result.index = p_index;
	result.default_value = p_default;
	return result;
}

class InstanceUniformsTest : public CaptureTest {
protected:
	ScriptedMaterials materials;
	InstanceUniforms uniforms;
	const RID self = RID::from_uint64(7);
	const RID first = RID::from_uint64(1);
	const RID second = RID::from_uint64(2);

	void SetUp() override {
		CaptureTest::SetUp();
		RSG::material_storage = &materials;
	}
	void TearDown() override {
		RSG::material_storage = nullptr;
		CaptureTest::TearDown();
	}
};

TEST_F(InstanceUniformsTest, TheFirstDeclarationDecidesAndLaterOnesOnlyWarn) {
	materials.declared[first.get_id()] = { param("tint", Variant::COLOR, 0, Color(1, 0, 0, 1)), param("size", Variant::FLOAT, 1) };
	materials.declared[second.get_id()] = { param("tint", Variant::COLOR, 3), param("size", Variant::INT, 1), param("mask", Variant::INT, 2, Variant(), PROPERTY_HINT_FLAGS, "a,b") };
	uniforms.materials_start();
	uniforms.materials_append(first);
	uniforms.materials_append(second);
	EXPECT_EQ(report_heads(take_err()), (std::vector<std::string>{
			"WARNING: More than one material in instance export the same instance shader uniform 'tint', but they do it with different indices. Only the first one (in order) will display correctly.",
			"WARNING: More than one material in instance export the same instance shader uniform 'size', but they do it with different data types. Only the first one (in order) will display correctly.",
	}));
	EXPECT_EQ(uniforms.get("tint"), Variant(Color(1, 0, 0, 1)));
	// No default from the material: the type's own.
	EXPECT_EQ(uniforms.get_default("size"), Variant(0.0));
	EXPECT_EQ(uniforms.get_item("size")->info.type, Variant::FLOAT);

	EXPECT_TRUE(uniforms.materials_finish(self));
	EXPECT_FALSE(uniforms.materials_finish(self)); // Same block.
	EXPECT_EQ(uniforms.get_location(), 16);
	EXPECT_EQ(materials.calls[0], "allocate");
	EXPECT_EQ(materials.calls[1], "update 0 (1.0, 0.0, 0.0, 1.0) +0");

	List<PropertyInfo> list;
	uniforms.get_property_list(list);
	std::vector<std::string> names;
	for (const PropertyInfo &info : list) {
		names.push_back(info.name.utf8().get_data());
	}
	EXPECT_EQ(names, (std::vector<std::string>{ "mask", "size", "tint" }));
	EXPECT_EQ(take_err(), "");
}

TEST_F(InstanceUniformsTest, FlagsParametersCountTheirExtraComponents) {
	// The hint string's length with its terminator: 4, 6 and 8 give 1, 2
	// and 3 extra components, anything else none.
	const std::vector<std::pair<const char *, int>> cases = { { "a,b", 1 }, { "a,b,c", 2 }, { "a,b,c,d", 3 }, { "a", 0 }, { "ab,cd", 2 }, { "a,b,c,d,e", 0 } };
	std::vector<RendererMaterialStorage::InstanceShaderParam> declared;
	for (size_t i = 0; i < cases.size(); i++) {
		declared.push_back(param(("f" + std::to_string(i)).c_str(), Variant::INT, int32_t(i), Variant(), PROPERTY_HINT_FLAGS, cases[i].first));
	}
	materials.declared[first.get_id()] = declared;
	uniforms.materials_append(first);
	for (size_t i = 0; i < cases.size(); i++) {
		EXPECT_EQ(uniforms.get_item(StringName(("f" + std::to_string(i)).c_str()))->flags, cases[i].second) << cases[i].first;
	}
}

TEST_F(InstanceUniformsTest, ValuesSetEarlierSurviveRebuildsAndApplyOnceDeclared) {
	// Set before any material declares it: kept, not written, not listed.
	uniforms.set(self, "size", 2.5);
	EXPECT_EQ(uniforms.get("size"), Variant(2.5));
	EXPECT_EQ(uniforms.get_default("size"), Variant());
	List<PropertyInfo> list;
	uniforms.get_property_list(list);
	EXPECT_EQ(list.size(), 0);
	EXPECT_TRUE(materials.calls.empty());

	materials.declared[first.get_id()] = { param("size", Variant::FLOAT, 4, 1.0) };
	uniforms.materials_start();
	uniforms.materials_append(first);
	uniforms.materials_finish(self);
	EXPECT_EQ(materials.calls, (std::vector<std::string>{ "allocate", "update 4 2.5 +0" }));
	EXPECT_EQ(uniforms.get_default("size"), Variant(1.0));
	uniforms.set(self, "size", 3.0);
	EXPECT_EQ(materials.calls.back(), "update 4 3.0 +0");

	// The material goes: the value stays, undeclared; freeing drops the block.
	materials.calls.clear();
	uniforms.materials_start();
	uniforms.materials_finish(self);
	EXPECT_EQ(uniforms.get("size"), Variant(3.0));
	uniforms.free(self);
	EXPECT_EQ(materials.calls, (std::vector<std::string>{ "free" }));
	EXPECT_EQ(uniforms.get_location(), -1);
	EXPECT_EQ(take_err(), "");
}

TEST_F(InstanceUniformsTest, BadArgumentsChangeNothing) {
	uniforms.materials_append(RID());
	uniforms.set(RID(), "size", 1);
	uniforms.set(self, "size", Variant(static_cast<Object *>(nullptr)));
	EXPECT_FALSE(uniforms.materials_finish(RID()));
	EXPECT_EQ(report_heads(take_err()), (std::vector<std::string>{
			"ERROR: Condition \"p_material.is_null()\" is true.",
			"ERROR: Condition \"p_self.is_null()\" is true.",
			"ERROR: Condition \"p_value.get_type() == Variant::OBJECT\" is true.",
			"ERROR: Condition \"p_self.is_null()\" is true. Returning: false",
	}));
	EXPECT_TRUE(uniforms.is_empty());
	// Nothing declared and no block: nothing to free.
	EXPECT_FALSE(uniforms.materials_finish(self));
}

} // namespace
