#include "core/os/main_loop.h"

#include "core/object/class_db.h"
#include "core/object/object_test_classes.h"

#include <gtest/gtest.h>

class MainLoopTest : public ObjectTest {
protected:
	void SetUp() override {
		ObjectTest::SetUp();
		static bool registered = false;
		if (!registered) {
			registered = true;
			ClassDB::register_class<MainLoop>();
		}
	}
};

TEST_F(MainLoopTest, WithoutCallbacksEveryStepDoesNothing) {
	MainLoop *loop = memnew(MainLoop);
	loop->initialize();
	for (int frame = 0; frame < 3; frame++) {
		loop->iteration_prepare();
		EXPECT_FALSE(loop->physics_process(1.0 / 60.0));
		loop->iteration_end();
		EXPECT_FALSE(loop->process(0.016));
	}
	loop->finalize();
	memdelete(loop);
	EXPECT_EQ(take_err(), "");
	EXPECT_EQ(take_out(), "");
}

// A subclass such as the scene tree answers the steps itself.
class CountingMainLoop : public MainLoop {
	KXCLASS(CountingMainLoop, MainLoop);

public:
	int frames = 0;
	bool process(double p_time) override { return ++frames == 2; }
};

TEST_F(MainLoopTest, SubclassStepsAnswerThroughTheBase) {
	CountingMainLoop *loop = memnew(CountingMainLoop);
	MainLoop *base = loop;
	EXPECT_FALSE(base->process(0.5));
	EXPECT_TRUE(base->process(0.5)); // Asks the engine to quit.
	EXPECT_FALSE(base->physics_process(0.5));
	EXPECT_TRUE(loop->is_class("MainLoop"));
	memdelete(loop);
}

TEST_F(MainLoopTest, RegisteredClassConstantsAndSignal) {
	EXPECT_TRUE(ClassDB::class_exists("MainLoop"));
	EXPECT_EQ(ClassDB::get_parent_class("MainLoop"), StringName("Object"));
	Object *made = ClassDB::instantiate("MainLoop");
	ASSERT_NE(made, nullptr);
	EXPECT_NE(Object::cast_to<MainLoop>(made), nullptr);
	memdelete(made);

	const char *names[] = {
		"NOTIFICATION_OS_MEMORY_WARNING",
		"NOTIFICATION_TRANSLATION_CHANGED",
		"NOTIFICATION_WM_ABOUT",
		"NOTIFICATION_CRASH",
		"NOTIFICATION_OS_IME_UPDATE",
		"NOTIFICATION_APPLICATION_RESUMED",
		"NOTIFICATION_APPLICATION_PAUSED",
		"NOTIFICATION_APPLICATION_FOCUS_IN",
		"NOTIFICATION_APPLICATION_FOCUS_OUT",
		"NOTIFICATION_TEXT_SERVER_CHANGED",
		"NOTIFICATION_APPLICATION_PIP_MODE_ENTERED",
		"NOTIFICATION_APPLICATION_PIP_MODE_EXITED",
	};
	for (int i = 0; i < 12; i++) {
		bool found = false;
		EXPECT_EQ(ClassDB::get_integer_constant("MainLoop", names[i], &found), 2009 + i) << names[i];
		EXPECT_TRUE(found) << names[i];
	}

	MethodInfo signal;
	ASSERT_TRUE(ClassDB::lookup_signal("MainLoop", "on_request_permissions_result", &signal));
	ASSERT_EQ(signal.arguments.size(), 2);
	EXPECT_EQ(signal.arguments[0].name, "permission");
	EXPECT_EQ(signal.arguments[0].type, Variant::STRING);
	EXPECT_EQ(signal.arguments[0].usage, uint32_t(PROPERTY_USAGE_DEFAULT));
	EXPECT_EQ(signal.arguments[1].name, "granted");
	EXPECT_EQ(signal.arguments[1].type, Variant::BOOL);
	// The callbacks are looked up by name, not registered as methods.
	EXPECT_FALSE(ClassDB::has_method("MainLoop", "_process"));
	EXPECT_FALSE(ClassDB::has_method("MainLoop", "process"));
	EXPECT_EQ(take_err(), "");
}
