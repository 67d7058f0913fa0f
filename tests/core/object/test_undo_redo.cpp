#include "core/object/object_db.h"
#include "core/object/undo_redo.h"
#include "signal_test_classes.h"
#include "support/test_os.h"

#include <string>
#include <vector>

class UndoRedoTest : public SignalTest {
protected:
	UndoRedo *history = nullptr;
	SignalReceiver *target = nullptr;
	std::atomic<int> version_signals{ 0 };

	void SetUp() override {
		SignalTest::SetUp();
		static bool registered = false;
		if (!registered) {
			registered = true;
			ClassDB::register_class<UndoRedo>();
		}
		history = memnew(UndoRedo);
		target = memnew(SignalReceiver);
		history->connect("version_changed", Callable(memnew(ObjectlessCallable(&version_signals))));
		take_log();
	}
	void TearDown() override {
		if (history) {
			memdelete(history);
		}
		memdelete(target);
		SignalTest::TearDown();
	}

	// The engine clock the history reads, in milliseconds.
	void set_msec(uint64_t p_msec) { static_cast<TestOS *>(os)->ticks_usec = p_msec * 1000; }

	// One action that sets text_value from p_from to p_to.
	void set_action(const char *p_name, int p_from, int p_to, UndoRedo::MergeMode p_mode = UndoRedo::MERGE_DISABLE, bool p_backward = false) {
		history->create_action(p_name, p_mode, p_backward);
		history->add_do_property(target, "text_value", p_to);
		history->add_undo_property(target, "text_value", p_from);
		history->commit_action();
	}
};

TEST_F(UndoRedoTest, CommitUndoAndRedo) {
	history->create_action("Set");
	history->add_do_property(target, "text_value", 5);
	history->add_undo_property(target, "text_value", 0);
	history->add_do_method(Callable(target, "on_value").bind(1));
	history->add_undo_method(Callable(target, "on_none"));
	EXPECT_EQ(version_signals.load(), 0);
	history->commit_action();
	EXPECT_EQ(take_log(), (std::vector<std::string>{ "set_text_value(5)", "on_value(1)" }));
	EXPECT_EQ(history->get_current_action(), 0);
	EXPECT_EQ(history->get_version(), 2u);
	EXPECT_EQ(version_signals.load(), 1);
	EXPECT_EQ(history->get_current_action_name(), "Set");
	EXPECT_TRUE(history->has_undo());
	EXPECT_FALSE(history->has_redo());

	EXPECT_TRUE(history->undo());
	EXPECT_EQ(take_log(), (std::vector<std::string>{ "set_text_value(0)", "on_none()" }));
	EXPECT_EQ(history->get_version(), 1u);
	EXPECT_FALSE(history->undo());
	EXPECT_TRUE(history->has_redo());
	EXPECT_EQ(history->get_current_action_name(), "");

	EXPECT_TRUE(history->redo());
	EXPECT_EQ(target->text_value, 5);
	EXPECT_EQ(history->get_version(), 2u);
	EXPECT_FALSE(history->redo());
	EXPECT_EQ(version_signals.load(), 3);
	EXPECT_TRUE(take_err().empty());
}

TEST_F(UndoRedoTest, CommitWithoutExecuting) {
	history->create_action("Recorded");
	history->add_do_property(target, "text_value", 5);
	history->commit_action(false);
	EXPECT_EQ(target->text_value, 0);
	EXPECT_EQ(history->get_current_action(), 0);
	EXPECT_EQ(history->get_version(), 2u);
	EXPECT_EQ(version_signals.load(), 1);
}

TEST_F(UndoRedoTest, MergeAllWithinTheWindow) {
	set_msec(1000);
	history->create_action("Drag", UndoRedo::MERGE_ALL);
	history->add_do_method(Callable(target, "on_value").bind(1));
	history->add_undo_method(Callable(target, "on_other").bind(1));
	history->commit_action();
	take_log();
	set_msec(1799);
	history->create_action("Drag", UndoRedo::MERGE_ALL);
	history->add_do_method(Callable(target, "on_value").bind(2));
	history->add_undo_method(Callable(target, "on_other").bind(2));
	history->commit_action();
	// Only the new do operation ran; the version stayed, the signal fired.
	EXPECT_EQ(take_log(), (std::vector<std::string>{ "on_value(2)" }));
	EXPECT_EQ(history->get_history_count(), 1);
	EXPECT_EQ(history->get_version(), 2u);
	EXPECT_EQ(version_signals.load(), 2);
	history->undo();
	EXPECT_EQ(take_log(), (std::vector<std::string>{ "on_other(1)", "on_other(2)" }));
	history->redo();
	EXPECT_EQ(take_log(), (std::vector<std::string>{ "on_value(1)", "on_value(2)" }));
}

TEST_F(UndoRedoTest, NoMergeAcrossTheWindowNameOrOrder) {
	struct Case {
		const char *second_name;
		uint64_t second_msec;
		bool second_backward;
	};
	const Case cases[] = {
		{ "Drag", 1800, false }, // 800 ms later: the window is over.
		{ "Other", 1100, false },
		{ "Drag", 1100, true },
	};
	for (const Case &c : cases) {
		history->clear_history();
		set_msec(1000);
		set_action("Drag", 0, 1, UndoRedo::MERGE_ALL);
		set_msec(c.second_msec);
		set_action(c.second_name, 1, 2, UndoRedo::MERGE_ALL, c.second_backward);
		EXPECT_EQ(history->get_history_count(), 2) << c.second_name << " " << c.second_msec;
	}
}

TEST_F(UndoRedoTest, MergeEndsKeepsFirstUndoAndLastDo) {
	set_msec(500);
	history->create_action("Slide", UndoRedo::MERGE_ENDS);
	history->add_do_method(Callable(target, "on_value").bind(1));
	history->add_undo_method(Callable(target, "on_other").bind(1));
	history->commit_action();
	history->create_action("Slide", UndoRedo::MERGE_ENDS);
	history->add_do_method(Callable(target, "on_value").bind(2));
	history->add_undo_method(Callable(target, "on_other").bind(2)); // Dropped.
	history->start_force_keep_in_merge_ends();
	history->add_undo_method(Callable(target, "on_none")); // Kept.
	history->end_force_keep_in_merge_ends();
	history->commit_action();
	take_log();
	history->undo();
	EXPECT_EQ(take_log(), (std::vector<std::string>{ "on_other(1)", "on_none()" }));
	history->redo();
	EXPECT_EQ(take_log(), (std::vector<std::string>{ "on_value(2)" }));
	EXPECT_TRUE(take_err().empty());
}

TEST_F(UndoRedoTest, BackwardUndoOrderHoldsAcrossMerges) {
	set_msec(100);
	history->create_action("Build", UndoRedo::MERGE_ALL, true);
	history->add_undo_method(Callable(target, "on_other").bind(1));
	history->add_undo_method(Callable(target, "on_other").bind(2));
	history->commit_action();
	history->create_action("Build", UndoRedo::MERGE_ALL, true);
	history->add_undo_method(Callable(target, "on_other").bind(3));
	history->commit_action();
	take_log();
	history->undo();
	EXPECT_EQ(take_log(), (std::vector<std::string>{ "on_other(3)", "on_other(2)", "on_other(1)" }));
}

TEST_F(UndoRedoTest, MaxStepsDropsTheOldestAndFreesItsReferences) {
	history->set_max_steps(3);
	EXPECT_EQ(int(history->get("max_steps")), 3);
	SignalReceiver *removed = memnew(SignalReceiver);
	const ObjectID removed_id = removed->get_instance_id();
	history->create_action("Remove");
	history->add_undo_reference(removed);
	history->commit_action();
	set_action("Two", 0, 2);
	set_action("Three", 2, 3);
	EXPECT_NE(ObjectDB::get_instance(removed_id), nullptr);
	set_action("Four", 3, 4);
	EXPECT_EQ(history->get_history_count(), 3);
	EXPECT_EQ(history->get_action_name(0), "Two");
	EXPECT_EQ(ObjectDB::get_instance(removed_id), nullptr);
}

TEST_F(UndoRedoTest, NewActionAfterUndoDiscardsTheRedoPart) {
	Ref<SignalRefEmitter> shared;
	shared.instantiate();
	SignalReceiver *created = memnew(SignalReceiver);
	const ObjectID created_id = created->get_instance_id();
	set_action("One", 0, 1);
	history->create_action("Create");
	history->add_do_reference(created);
	history->add_do_reference(shared.ptr());
	history->commit_action();
	set_action("Three", 1, 3);
	EXPECT_EQ(shared->get_reference_count(), 2); // The history holds one.
	history->undo();
	history->undo();
	EXPECT_NE(ObjectDB::get_instance(created_id), nullptr);
	set_action("Replacement", 1, 9);
	EXPECT_EQ(history->get_history_count(), 2);
	EXPECT_EQ(history->get_action_name(1), "Replacement");
	EXPECT_EQ(ObjectDB::get_instance(created_id), nullptr);
	EXPECT_EQ(shared->get_reference_count(), 1);
}

TEST_F(UndoRedoTest, NestedActionsMakeOneEntry) {
	history->create_action("Outer");
	history->add_do_property(target, "text_value", 1);
	history->create_action("Inner", UndoRedo::MERGE_ALL);
	history->add_do_property(target, "text_value", 2);
	history->commit_action();
	EXPECT_EQ(target->text_value, 0);
	history->commit_action();
	EXPECT_EQ(target->text_value, 2);
	EXPECT_EQ(history->get_history_count(), 1);
	EXPECT_EQ(history->get_action_name(0), "Outer");
}

TEST_F(UndoRedoTest, RefusalsWhileBuildingOrIdle) {
	struct Case {
		std::function<void()> action;
		const char *function;
		std::string report;
	};
	const Case idle[] = {
		{ [&] { history->add_do_property(target, "text_value", 1); }, "add_do_property", "ERROR: Condition \"action_level <= 0\" is true." },
		{ [&] { history->add_undo_reference(nullptr); }, "add_undo_reference", "ERROR: Parameter \"p_object\" is null." },
		{ [&] { history->start_force_keep_in_merge_ends(); }, "start_force_keep_in_merge_ends", "ERROR: Condition \"action_level <= 0\" is true." },
		{ [&] { history->commit_action(); }, "commit_action", "ERROR: Condition \"action_level <= 0\" is true." },
		{ [&] { EXPECT_EQ(history->get_action_name(2), ""); }, "get_action_name", "ERROR: Index p_id = 2 is out of bounds (actions.size() = 0)." },
	};
	for (const Case &c : idle) {
		c.action();
		EXPECT_EQ(single_report(take_err(), c.function, "core/object/undo_redo.cpp"), c.report);
	}

	history->create_action("Open");
	const Case building[] = {
		{ [&] { EXPECT_FALSE(history->undo()); }, "undo", "ERROR: Condition \"action_level > 0\" is true. Returning: false" },
		{ [&] { EXPECT_FALSE(history->redo()); }, "_redo", "ERROR: Condition \"action_level > 0\" is true. Returning: false" },
		{ [&] { EXPECT_EQ(history->get_history_count(), -1); }, "get_history_count", "ERROR: Condition \"action_level > 0\" is true. Returning: -1" },
		{ [&] { EXPECT_EQ(history->get_current_action(), -1); }, "get_current_action", "ERROR: Condition \"action_level > 0\" is true. Returning: -1" },
		{ [&] { EXPECT_EQ(history->get_current_action_name(), ""); }, "get_current_action_name", "ERROR: Condition \"action_level > 0\" is true. Returning: \"\"" },
		{ [&] { history->clear_history(); }, "clear_history", "ERROR: Condition \"action_level > 0\" is true." },
	};
	for (const Case &c : building) {
		c.action();
		EXPECT_EQ(single_report(take_err(), c.function, "core/object/undo_redo.cpp"), c.report);
	}

	SignalReceiver *gone = memnew(SignalReceiver);
	const Callable stale(gone, "on_none");
	memdelete(gone);
	history->add_do_method(stale);
	EXPECT_EQ(single_report(take_err(), "add_do_method", "core/object/undo_redo.cpp"), "ERROR: Condition \"!p_callable.is_valid()\" is true.");
	history->commit_action();
	EXPECT_TRUE(take_err().empty());
}

TEST_F(UndoRedoTest, FailingMethodsReportAndFreedTargetsAreSkipped) {
	SignalReceiver *doomed = memnew(SignalReceiver);
	history->create_action("Mixed");
	history->add_do_method(Callable(target, "on_value")); // Needs an argument.
	history->add_do_property(doomed, "text_value", 4);
	history->add_do_method(Callable(target, "on_none"));
	history->commit_action(false);
	memdelete(doomed);
	history->undo();
	history->redo();
	EXPECT_EQ(single_report(take_err(), "_process_operation_list", "core/object/undo_redo.cpp"), "ERROR: Error calling UndoRedo method operation 'on_value': 'SignalReceiver::on_value': Method expected 1 argument(s), but called with 0.");
	EXPECT_EQ(take_log(), (std::vector<std::string>{ "on_none()" }));
}

TEST_F(UndoRedoTest, DestructionClearsTheHistoryOnceMore) {
	SignalReceiver *removed = memnew(SignalReceiver);
	const ObjectID removed_id = removed->get_instance_id();
	history->create_action("Remove");
	history->add_undo_reference(removed);
	history->commit_action();
	const int signals_before = version_signals.load();
	memdelete(history);
	history = nullptr;
	EXPECT_EQ(version_signals.load(), signals_before + 1);
	EXPECT_EQ(ObjectDB::get_instance(removed_id), nullptr);
}

TEST_F(UndoRedoTest, ScriptFacingRegistration) {
	EXPECT_TRUE(ClassDB::class_exists("UndoRedo"));
	EXPECT_EQ(ClassDB::get_integer_constant("UndoRedo", "MERGE_ALL"), 2);
	EXPECT_TRUE(ClassDB::has_signal("UndoRedo", "version_changed"));
	history->call("create_action", "By name");
	history->call("add_do_property", target, "text_value", 7);
	history->call("commit_action");
	EXPECT_EQ(target->text_value, 7);
	EXPECT_EQ(int64_t(history->call("get_version")), 2);
	EXPECT_TRUE(bool(history->call("undo")));
	EXPECT_EQ(target->text_value, 7); // No undo operation was recorded.
}
