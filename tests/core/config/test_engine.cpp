// Engine: timing defaults and clamps, the effective values and the named
// singleton registry.

#include "core/config/engine.h"
#include "core/object/object.h"
#include "support/capture_logger.h"
#include "support/report_text.h"
#include "tests/core/string/string_ops_test_util.h"
#include "support/string_text.h"

#include <gtest/gtest.h>

class EngineTest : public CaptureTest {
protected:
	Engine *engine = nullptr;
	void SetUp() override {
		CaptureTest::SetUp();
		engine = new Engine;
	}
	void TearDown() override {
		delete engine;
		CaptureTest::TearDown();
	}
	std::vector<std::string> singleton_names() {
		List<Engine::Singleton> list;
		engine->get_singletons(&list);
		std::vector<std::string> names;
		for (const Engine::Singleton &s : list) {
			names.push_back(utf8_text(s.name));
		}
		return names;
	}
};

TEST_F(EngineTest, DefaultsClampsAndRefusals) {
	EXPECT_EQ(Engine::get_singleton(), engine);
	EXPECT_EQ(engine->get_physics_ticks_per_second(), 60);
	EXPECT_EQ(engine->get_max_physics_steps_per_frame(), 8);
	EXPECT_DOUBLE_EQ(engine->get_physics_jitter_fix(), 0.5);
	EXPECT_EQ(engine->get_max_fps(), 0);
	EXPECT_EQ(engine->get_gpu_index(), -1);
	EXPECT_DOUBLE_EQ(engine->get_frames_per_second(), 1.0);

	engine->set_physics_ticks_per_second(0);
	EXPECT_EQ(single_report(take_err(), "set_physics_ticks_per_second", "core/config/engine.cpp"), "ERROR: Engine iterations per second must be greater than 0.");
	engine->set_max_physics_steps_per_frame(-1);
	EXPECT_EQ(single_report(take_err(), "set_max_physics_steps_per_frame", "core/config/engine.cpp"), "ERROR: Maximum number of physics steps per frame must be greater than 0.");
	EXPECT_EQ(engine->get_physics_ticks_per_second(), 60);
	EXPECT_EQ(engine->get_effective_physics_ticks_per_second(), 60);
	EXPECT_EQ(engine->get_max_physics_steps_per_frame(), 8);

	engine->set_max_fps(-30);
	EXPECT_EQ(engine->get_max_fps(), 0);
	engine->set_audio_output_latency(0);
	EXPECT_EQ(engine->get_audio_output_latency(), 1);
	engine->set_physics_jitter_fix(-0.1);
	EXPECT_DOUBLE_EQ(engine->get_physics_jitter_fix(), 0.0);

	engine->set_time_scale(2.0);
	EXPECT_DOUBLE_EQ(engine->get_time_scale(), 2.0);
	EXPECT_DOUBLE_EQ(engine->get_effective_time_scale(), 2.0);
	engine->set_physics_ticks_per_second(120);
	engine->set_max_physics_steps_per_frame(4);
	EXPECT_EQ(engine->get_effective_physics_ticks_per_second(), 120);
	EXPECT_EQ(engine->get_effective_max_physics_steps_per_frame(), 4);
	EXPECT_EQ(take_err(), "");
}

TEST_F(EngineTest, SingletonRegistry) {
	Object first;
	Object second;
	engine->add_singleton(Engine::Singleton("Alpha", &first));
	engine->add_singleton(Engine::Singleton("Beta", &second, true));
	engine->add_singleton(Engine::Singleton("Alpha", &second));
	EXPECT_EQ(single_report(take_err(), "add_singleton", "core/config/engine.cpp"), "ERROR: Can't register singleton 'Alpha' because it already exists.");
	EXPECT_EQ(engine->get_singleton_object("Alpha"), &first);
	EXPECT_EQ(singleton_names(), (std::vector<std::string>{ "Alpha", "Beta" }));

	EXPECT_EQ(engine->get_singleton_object("Gamma"), nullptr);
	EXPECT_EQ(single_report(take_err(), "get_singleton_object", "core/config/engine.cpp"), "ERROR: Failed to retrieve non-existent singleton 'Gamma'.");
	EXPECT_FALSE(engine->has_singleton("Gamma"));
	EXPECT_EQ(take_err(), "");

	EXPECT_TRUE(engine->is_singleton_user_created("Beta"));
	EXPECT_FALSE(engine->is_singleton_user_created("Alpha"));
	EXPECT_FALSE(engine->is_singleton_user_created("Gamma"));
	EXPECT_EQ(single_report(take_err(), "is_singleton_user_created", "core/config/engine.cpp"), "ERROR: Condition \"!singleton_ptrs.has(p_name)\" is true. Returning: false");

	engine->remove_singleton("Alpha");
	EXPECT_FALSE(engine->has_singleton("Alpha"));
	engine->add_singleton(Engine::Singleton("Alpha", &first));
	EXPECT_EQ(singleton_names(), (std::vector<std::string>{ "Beta", "Alpha" }));
	engine->remove_singleton("Gamma");
	EXPECT_EQ(single_report(take_err(), "remove_singleton", "core/config/engine.cpp"), "ERROR: Condition \"!singleton_ptrs.has(p_name)\" is true.");
}

TEST_F(EngineTest, HeaderAndInfoArrays) {
	engine->print_header("Kelvo banner");
	EXPECT_EQ(take_out(), "Kelvo banner\n");
	engine->set_print_header(false);
	engine->print_header("hidden");
	EXPECT_EQ(take_out(), "");

	static const char *const info[] = { "one", "tw\xc3\xb6", nullptr };
	Array all = Engine::array_from_info(info);
	ASSERT_EQ(all.size(), 2);
	EXPECT_EQ(utf8_text(String(all[1])), "tw\xc3\xb6");
	EXPECT_EQ(Engine::array_from_info_count(info, 1).size(), 1);
}
