#include "core/object/message_queue.h"
#include "signal_test_classes.h"

#include <string>
#include <thread>
#include <vector>

class MessageQueueTest : public SignalTest {};

namespace message_queue_test {

// Pushes a call of receiver.on_value(p_value) onto p_queue.
Error push_value(CallQueue &p_queue, SignalReceiver *p_receiver, int p_value) {
	return p_queue.push_call(p_receiver->get_instance_id(), "on_value", p_value);
}

} // namespace message_queue_test

TEST_F(MessageQueueTest, CallsSetsAndNotificationsRunInPushOrderAtTheFlush) {
	SignalReceiver *receiver = memnew(SignalReceiver);
	CallQueue local;
	EXPECT_FALSE(local.has_messages());
	EXPECT_EQ(message_queue_test::push_value(local, receiver, 1), OK);
	EXPECT_EQ(local.push_notification(receiver->get_instance_id(), 4000), OK);
	EXPECT_EQ(local.push_set(receiver->get_instance_id(), "text_value", 9), OK);
	EXPECT_EQ(local.push_callable(Callable(receiver, "on_other"), 2), OK);
	EXPECT_TRUE(local.has_messages());
	EXPECT_TRUE(take_log().empty()); // Nothing runs at push time.

	local.flush();
	EXPECT_EQ(take_log(), (std::vector<std::string>{ "on_value(1)", "notification(4000)", "set_text_value(9)", "on_other(2)" }));
	EXPECT_FALSE(local.has_messages());
	local.flush(); // Empty: nothing again.
	EXPECT_TRUE(take_log().empty());
	memdelete(receiver);
	EXPECT_TRUE(take_err().empty());
}

TEST_F(MessageQueueTest, OrderHoldsAcrossPagesAndPagesAreReused) {
	SignalReceiver *receiver = memnew(SignalReceiver);
	CallQueue local;
	// 48 bytes a message: 85 fit a page, so 300 span four pages.
	for (int round = 0; round < 2; round++) {
		for (int i = 0; i < 300; i++) {
			ASSERT_EQ(message_queue_test::push_value(local, receiver, i), OK);
		}
		local.flush();
		std::vector<std::string> log = take_log();
		ASSERT_EQ(log.size(), 300u);
		for (int i = 0; i < 300; i++) {
			EXPECT_EQ(log[i], "on_value(" + std::to_string(i) + ")");
		}
	}
	memdelete(receiver);
}

TEST_F(MessageQueueTest, PageSizeLimitsTheArgumentCount) {
	CallQueue local;
	Vector<Variant> values;
	values.resize(170);
	const Variant *args[170];
	for (int i = 0; i < 170; i++) {
		args[i] = &values[i];
	}
	ObjectlessCallable *custom = memnew(ObjectlessCallable);
	const Callable callable(custom);
	EXPECT_EQ(local.push_callablep(callable, args, 169), OK); // 24 + 169 * 24 = 4080 bytes.
	EXPECT_EQ(local.push_callablep(callable, args, 170), ERR_INVALID_PARAMETER); // 4104 bytes.
	EXPECT_EQ(single_report(take_err(), "push_callablep", "core/object/message_queue.cpp"), "ERROR: Message is too large to fit on a page (4096 bytes), consider passing less arguments.");
	local.flush();
	EXPECT_EQ(take_log().size(), 1u);
}

TEST_F(MessageQueueTest, NotificationCodesOutsideTheFieldAreRefused) {
	SignalReceiver *receiver = memnew(SignalReceiver);
	CallQueue local;
	EXPECT_EQ(local.push_notification(receiver->get_instance_id(), -1), ERR_INVALID_PARAMETER);
	EXPECT_EQ(single_report(take_err(), "push_notification", "core/object/message_queue.cpp"), "ERROR: Condition \"p_notification < 0\" is true. Returning: ERR_INVALID_PARAMETER");
	// A code above the 16-bit field is refused rather than run as another.
	EXPECT_EQ(local.push_notification(receiver->get_instance_id(), 32768), ERR_INVALID_PARAMETER);
	EXPECT_EQ(single_report(take_err(), "push_notification", "core/object/message_queue.cpp"), "ERROR: Notification 32768 cannot be queued: codes above 32767 do not fit a queued message.");
	EXPECT_FALSE(local.has_messages());
	EXPECT_EQ(local.push_notification(receiver->get_instance_id(), 32767), OK);
	local.flush();
	EXPECT_EQ(take_log(), (std::vector<std::string>{ "notification(32767)" }));
	memdelete(receiver);
}

TEST_F(MessageQueueTest, WorkForFreedObjectsIsDroppedSilently) {
	SignalReceiver *receiver = memnew(SignalReceiver);
	CallQueue local;
	const ObjectID id = receiver->get_instance_id();
	local.push_call(id, "on_value", 1);
	local.push_notification(id, 100);
	local.push_set(id, "text_value", 3);
	memdelete(receiver);
	// An objectless custom still runs.
	local.push_callable(Callable(memnew(ObjectlessCallable)), 5);
	local.flush();
	EXPECT_EQ(take_log(), (std::vector<std::string>{ "objectless(5)" }));
	EXPECT_TRUE(take_err().empty());
}

TEST_F(MessageQueueTest, FailedDeferredCallsReportOnlyWithTheFlag) {
	SignalReceiver *receiver = memnew(SignalReceiver);
	CallQueue local;
	const Variant arg = 1;
	const Variant *args[] = { &arg };
	local.push_callp(receiver->get_instance_id(), "missing", args, 1, false);
	local.push_callp(receiver->get_instance_id(), "missing", args, 1, true);
	local.flush();
	EXPECT_EQ(single_report(take_err(), "_call_function", "core/object/message_queue.cpp"), "ERROR: Error calling deferred method: 'SignalReceiver::missing': Method not found.");
	memdelete(receiver);
}

TEST_F(MessageQueueTest, MessagesPushedWhileFlushingRunInTheSameFlush) {
	SignalReceiver *receiver = memnew(SignalReceiver);
	CallQueue local;
	int depth = 0;
	receiver->on_value_hook = [&](int p_value) {
		// A nested flush returns at once; the new message runs later.
		local.flush();
		if (p_value < 3) {
			message_queue_test::push_value(local, receiver, p_value + 1);
		}
		depth++;
	};
	message_queue_test::push_value(local, receiver, 1);
	message_queue_test::push_value(local, receiver, 10);
	local.flush();
	EXPECT_EQ(take_log(), (std::vector<std::string>{ "on_value(1)", "on_value(10)", "on_value(2)", "on_value(3)" }));
	EXPECT_EQ(depth, 4);
	EXPECT_FALSE(local.has_messages());
	memdelete(receiver);
}

TEST_F(MessageQueueTest, PageLimitLosesOnlyTheFailingMessage) {
	SignalReceiver *receiver = memnew(SignalReceiver);
	const ObjectID id = receiver->get_instance_id();
	const std::string id_text = std::to_string(uint64_t(id));
	CallQueue local(nullptr, 1, "Raise the limit.");
	// 170 notifications of 24 bytes fill the one page (4080 bytes).
	for (int i = 0; i < 170; i++) {
		ASSERT_EQ(local.push_notification(id, 5), OK);
	}
	take_out();
	EXPECT_NE(local.push_notification(id, 6), OK);
	EXPECT_EQ(take_err(), "Failed notification: 6 target ID: " + id_text + ". Message queue out of memory. Raise the limit.\n");
	EXPECT_EQ(take_out(), "TOTAL PAGES: 1 (4096 bytes).\nNULL count: 0.\nNOTIFY 5: 170.\n");

	EXPECT_NE(local.push_set(id, "text_value", 1), OK);
	EXPECT_EQ(take_err(), "Failed set: SignalReceiver: text_value target ID: " + id_text + ". Message queue out of memory. Raise the limit.\n");
	take_out();
	EXPECT_NE(local.push_callable(Callable(receiver, "on_value"), 1), OK);
	EXPECT_EQ(take_err(), "Failed method: SignalReceiver::on_value. Message queue out of memory. Raise the limit.\n");
	take_out();

	local.flush();
	EXPECT_EQ(take_log().size(), 170u);
	EXPECT_EQ(local.push_notification(id, 6), OK); // Room again after the flush.
	local.flush();
	memdelete(receiver);
}

TEST_F(MessageQueueTest, StatisticsCountEachKindInOrderOfFirstAppearance) {
	SignalReceiver *receiver = memnew(SignalReceiver);
	SignalReceiver *doomed = memnew(SignalReceiver);
	CallQueue local;
	const ObjectID id = receiver->get_instance_id();
	local.push_set(id, "text_value", 1);
	local.push_call(id, "on_value", 1);
	local.push_notification(id, 7);
	local.push_call(id, "on_value", 2);
	local.push_call(doomed->get_instance_id(), "on_value", 3);
	local.push_set(id, "text_value", 2);
	memdelete(doomed);
	local.report_statistics();
	EXPECT_EQ(take_out(), "Object was deleted while awaiting a callback.\nTOTAL PAGES: 1 (4096 bytes).\nNULL count: 1.\nSET text_value: 2.\nCALL SignalReceiver::on_value: 2.\nNOTIFY 7: 1.\n");
	EXPECT_TRUE(take_log().empty()); // Only read: still queued.
	local.flush();
	EXPECT_EQ(take_log().size(), 5u);
	memdelete(receiver);
}

TEST_F(MessageQueueTest, DestroyingAQueueRunsNothing) {
	SignalReceiver *receiver = memnew(SignalReceiver);
	{
		CallQueue local;
		message_queue_test::push_value(local, receiver, 1);
		local.push_set(receiver->get_instance_id(), "text_value", String("kept alive by nothing"));
	}
	EXPECT_TRUE(take_log().empty());
	memdelete(receiver);
}

TEST_F(MessageQueueTest, SingletonsAndTheThreadsOwnQueue) {
	EXPECT_EQ(MessageQueue::get_main_singleton(), queue);
	EXPECT_EQ(MessageQueue::get_singleton(), queue);
	{
		MessageQueue second;
		EXPECT_EQ(single_report(take_err(), "MessageQueue", "core/object/message_queue.cpp"), "ERROR: A MessageQueue singleton already exists.");
		EXPECT_EQ(MessageQueue::get_main_singleton(), queue);
	}
	EXPECT_EQ(MessageQueue::get_main_singleton(), queue);

	SignalReceiver *receiver = memnew(SignalReceiver);
	CallQueue own;
	MessageQueue::set_thread_singleton(&own);
	EXPECT_EQ(MessageQueue::get_singleton(), &own);
	receiver->call_deferred("on_value", 1);
	receiver->set_deferred("text_value", 4);
	Callable(receiver, "on_other").call_deferred(2);
	MessageQueue::set_thread_singleton(nullptr);
	EXPECT_FALSE(queue->has_messages());
	own.flush();
	EXPECT_EQ(take_log(), (std::vector<std::string>{ "on_value(1)", "set_text_value(4)", "on_other(2)" }));
	memdelete(receiver);
}

TEST_F(MessageQueueTest, DeferredWorkThroughBoundMethods) {
	SignalReceiver *receiver = memnew(SignalReceiver);
	receiver->call("call_deferred", "on_value", 3);
	receiver->call("set_deferred", "text_value", 8);
	Callable::CallError ce;
	receiver->call_method("call_deferred", nullptr, 0, ce);
	EXPECT_EQ(ce.error, Callable::CallError::CALL_ERROR_TOO_FEW_ARGS);
	EXPECT_EQ(ce.expected, 1);
	const Variant number = 5;
	const Variant *args[] = { &number };
	receiver->call_method("call_deferred", args, 1, ce);
	EXPECT_EQ(ce.error, Callable::CallError::CALL_ERROR_ARGUMENT_TYPE);
	EXPECT_TRUE(take_log().empty());
	queue->flush();
	EXPECT_EQ(take_log(), (std::vector<std::string>{ "on_value(3)", "set_text_value(8)" }));
	memdelete(receiver);
}

TEST_F(MessageQueueTest, PushesFromManyThreadsAllRunAtTheFlush) {
	SignalReceiver *receiver = memnew(SignalReceiver);
	CallQueue shared;
	constexpr int threads = 4;
	constexpr int per_thread = 500;
	std::vector<std::thread> pushers;
	for (int t = 0; t < threads; t++) {
		pushers.emplace_back([&shared, receiver, t]() {
			for (int i = 0; i < per_thread; i++) {
				shared.push_notification(receiver->get_instance_id(), 10 + t);
			}
		});
	}
	// Flushing while the others push: everything pushed before the flush ends
	// runs in it, the rest in the next one.
	shared.flush();
	for (std::thread &pusher : pushers) {
		pusher.join();
	}
	shared.flush();
	EXPECT_EQ(take_log().size(), size_t(threads * per_thread));
	memdelete(receiver);
}
