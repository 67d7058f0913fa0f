// The embedding object: start, iteration and the application notifications.

#include "core/extension/kelvo_instance.h"

#include "core/os/main_loop.h"
#include "core/string/print_string.h"
#include "support/capture_logger.h"
#include "support/report_text.h"

#include <string>
#include <vector>

namespace {

class RecordingMainLoop : public MainLoop {
	KXCLASS(RecordingMainLoop, MainLoop);

public:
	std::vector<int> received;
	int initialized = 0;

	void initialize() override { initialized++; }

protected:
	void _notification(int p_what) { received.push_back(p_what); }
};

struct StageLog {
	static inline Error setup2_result = OK;
	static inline int start_result = 0;
	static inline int iterations = 0;
	static inline int events = 0;
	static inline std::string order;
};

class KelvoInstanceTest : public CaptureTest {
protected:
	RecordingMainLoop *main_loop = nullptr;
	KelvoInstance *instance = nullptr;

	void SetUp() override {
		CaptureTest::SetUp();
		print_line_enabled = true;
		StageLog::setup2_result = OK;
		StageLog::start_result = 0;
		StageLog::iterations = 0;
		StageLog::events = 0;
		StageLog::order.clear();
		KelvoInstance::Stages stages;
		stages.setup2 = []() { StageLog::order += "setup2;"; return StageLog::setup2_result; };
		stages.start = []() { StageLog::order += "start;"; return StageLog::start_result; };
		stages.process_events = []() { StageLog::order += "events;"; };
		stages.iteration = []() { StageLog::order += "iteration;"; return ++StageLog::iterations == 2; };
		KelvoInstance::set_stages(stages);
		main_loop = memnew(RecordingMainLoop);
		main_loop->received.clear();
		static_cast<TestOS *>(os)->main_loop = main_loop;
		instance = memnew(KelvoInstance);
	}
	void TearDown() override {
		memdelete(instance);
		memdelete(main_loop);
		KelvoInstance::set_stages(KelvoInstance::Stages());
		CaptureTest::TearDown();
	}
	void send_all() {
		instance->focus_in();
		instance->focus_out();
		instance->pause();
		instance->resume();
	}
};

TEST_F(KelvoInstanceTest, NotStartedDeliversNothingButTracesWhenVerbose) {
	os->set_verbose_stdout(true);
	send_all();
	EXPECT_TRUE(main_loop->received.empty());
	EXPECT_EQ(take_out(), "KelvoInstance::focus_in()\nKelvoInstance::focus_out()\nKelvoInstance::pause()\nKelvoInstance::resume()\n");

	os->set_verbose_stdout(false);
	EXPECT_FALSE(instance->is_started());
	send_all();
	EXPECT_EQ(take_out(), "");
}

TEST_F(KelvoInstanceTest, StartedDeliversEachNotificationAndIterates) {
	os->set_verbose_stdout(true);
	ASSERT_TRUE(instance->start());
	EXPECT_EQ(take_out(), "KelvoInstance::start()\n");
	EXPECT_TRUE(instance->is_started());
	EXPECT_EQ(main_loop->initialized, 1);
	os->set_verbose_stdout(false);

	main_loop->received.clear();
	send_all();
	EXPECT_EQ(main_loop->received, std::vector<int>({ 2016, 2017, 2015, 2014 }));

	EXPECT_FALSE(instance->iteration());
	EXPECT_TRUE(instance->iteration());
	EXPECT_EQ(StageLog::order, "setup2;start;events;iteration;events;iteration;");
	EXPECT_EQ(take_out(), "");
	EXPECT_EQ(take_err(), "");
}

TEST_F(KelvoInstanceTest, FailedStartsAndGuardedCalls) {
	StageLog::setup2_result = ERR_CANT_CREATE;
	EXPECT_FALSE(instance->start());
	EXPECT_FALSE(instance->is_started());
	EXPECT_EQ(StageLog::order, "setup2;");

	// Iteration needs a successful start; start runs once.
	EXPECT_FALSE(instance->iteration());
	EXPECT_EQ(single_report(take_err(), "iteration", "core/extension/kelvo_instance.cpp"), "ERROR: KelvoInstance::iteration() needs a successful start() first.");
	EXPECT_FALSE(instance->start());
	EXPECT_EQ(single_report(take_err(), "start", "core/extension/kelvo_instance.cpp"), "ERROR: KelvoInstance::start() can only be called once.");
	EXPECT_EQ(StageLog::order, "setup2;");

	KelvoInstance *other = memnew(KelvoInstance);
	StageLog::start_result = 1;
	EXPECT_FALSE(other->start());
	EXPECT_FALSE(other->is_started());
	EXPECT_EQ(main_loop->initialized, 0);
	memdelete(other);

	// An iteration that reaches back into iteration() is refused.
	static KelvoInstance *nested = nullptr;
	nested = memnew(KelvoInstance);
	KelvoInstance::Stages stages;
	stages.setup2 = []() { return OK; };
	stages.start = []() { return 0; };
	stages.iteration = []() { return nested->iteration(); };
	KelvoInstance::set_stages(stages);
	ASSERT_TRUE(nested->start());
	EXPECT_FALSE(nested->iteration());
	EXPECT_EQ(single_report(take_err(), "iteration", "core/extension/kelvo_instance.cpp"), "ERROR: KelvoInstance::iteration() can't run inside another iteration.");
	memdelete(nested);
}

} // namespace
