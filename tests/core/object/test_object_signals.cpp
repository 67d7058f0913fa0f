#include "core/object/message_queue.h"
#include "core/object/signal_holds.h"
#include "signal_test_classes.h"

#include <string>
#include <thread>
#include <vector>

class ObjectSignalTest : public SignalTest {
protected:
	TestBase *source = nullptr;
	SignalReceiver *receiver = nullptr;

	void SetUp() override {
		SignalTest::SetUp();
		source = memnew(TestBase);
		receiver = memnew(SignalReceiver);
		take_log();
	}
	void TearDown() override {
		if (source) {
			memdelete(source);
		}
		if (receiver) {
			memdelete(receiver);
		}
		SignalTest::TearDown();
	}

	Callable on(const char *p_method) { return Callable(receiver, p_method); }
};

TEST_F(ObjectSignalTest, EmissionCallsConnectionsInOrder) {
	EXPECT_EQ(source->connect("value_changed", on("on_value")), OK);
	EXPECT_EQ(source->connect("value_changed", on("on_other")), OK);
	EXPECT_EQ(source->connect("value_changed", on("on_args")), OK);
	EXPECT_TRUE(source->is_connected("value_changed", on("on_other")));
	EXPECT_TRUE(source->has_connections("value_changed"));

	EXPECT_EQ(source->emit_signal("value_changed", 5), OK);
	EXPECT_EQ(take_log(), (std::vector<std::string>{ "on_value(5)", "on_other(5)", "on_args(5)" }));

	List<Object::Connection> incoming;
	receiver->get_incoming_connection_list(&incoming);
	EXPECT_EQ(incoming.size(), 3);

	// The Signal value lists the same connections as dictionaries.
	const Signal signal(source, "value_changed");
	const Array connections = signal.get_connections();
	ASSERT_EQ(connections.size(), 3);
	const Dictionary first = connections[0];
	EXPECT_EQ(first.keys().size(), 3);
	EXPECT_EQ(Signal(first["signal"]), signal);
	EXPECT_EQ(Callable(first["callable"]), on("on_value"));
	EXPECT_EQ(int(first["flags"]), 0);
	EXPECT_EQ(Callable(Dictionary(connections[2])["callable"]), on("on_args"));
	EXPECT_TRUE(take_err().empty());
}

TEST_F(ObjectSignalTest, ConnectingTwiceNeedsReferenceCounting) {
	EXPECT_EQ(source->connect("value_changed", on("on_value")), OK);
	EXPECT_EQ(source->connect("value_changed", on("on_value")), ERR_INVALID_PARAMETER);
	EXPECT_EQ(single_report(take_err(), "connect", "core/object/object_signals.cpp"), "ERROR: Signal 'value_changed' is already connected to given callable 'SignalReceiver::on_value' in that object.");
	source->disconnect("value_changed", on("on_value"));

	const uint32_t counted = Object::CONNECT_REFERENCE_COUNTED;
	EXPECT_EQ(source->connect("value_changed", on("on_value"), counted), OK);
	EXPECT_EQ(source->connect("value_changed", on("on_value"), counted), OK);
	EXPECT_FALSE(source->_disconnect("value_changed", on("on_value")));
	EXPECT_TRUE(source->is_connected("value_changed", on("on_value")));
	EXPECT_TRUE(source->_disconnect("value_changed", on("on_value")));
	EXPECT_FALSE(source->is_connected("value_changed", on("on_value")));
	EXPECT_TRUE(take_err().empty());
}

TEST_F(ObjectSignalTest, OneShotIsRemovedBeforeItsCall) {
	source->connect("value_changed", on("on_value"), Object::CONNECT_ONE_SHOT);
	receiver->on_value_hook = [this](int p_value) {
		if (p_value == 1) {
			source->emit_signal("value_changed", 2);
		}
	};
	EXPECT_EQ(source->emit_signal("value_changed", 1), OK);
	EXPECT_EQ(take_log(), (std::vector<std::string>{ "on_value(1)" }));
	EXPECT_FALSE(source->has_connections("value_changed"));
	EXPECT_EQ(source->emit_signal("value_changed", 3), ERR_UNAVAILABLE);
	EXPECT_TRUE(take_log().empty());
}

TEST_F(ObjectSignalTest, AppendedSourceGoesBeforeTheDroppedArguments) {
	const Callable dropping = on("on_args").unbind(2);
	source->connect("value_changed", dropping, Object::CONNECT_APPEND_SOURCE_OBJECT);
	const Variant a1 = 1, a2 = 2, a3 = 3;
	const Variant *args[] = { &a1, &a2, &a3 };
	EXPECT_EQ(source->emit_signalp("value_changed", args, 3), OK);
	// (1, source, 2, 3) before the unbind drops two.
	EXPECT_EQ(take_log(), (std::vector<std::string>{ "on_args(1, <TestBase>)" }));

	// Fewer arguments than the callable drops: nothing appended, and the call
	// itself fails.
	EXPECT_EQ(source->emit_signalp("value_changed", args, 1), ERR_METHOD_NOT_FOUND);
	EXPECT_TRUE(take_log().empty());
	EXPECT_EQ(single_report(take_err(), "emit_signalp", "core/object/object_signals.cpp"), "ERROR: Error calling from signal 'value_changed' to callable: Callable unbinds 2 arguments, but called with 1.");

	source->disconnect("value_changed", dropping);
	source->connect("value_changed", on("on_args"), Object::CONNECT_APPEND_SOURCE_OBJECT);
	source->emit_signal("value_changed", 4);
	EXPECT_EQ(take_log(), (std::vector<std::string>{ "on_args(4, <TestBase>)" }));
}

TEST_F(ObjectSignalTest, WrappersAndTheirBaseAreOneConnection) {
	const Callable bound = on("on_value").bind(7);
	EXPECT_EQ(source->connect("pinged_missing", bound), ERR_INVALID_PARAMETER);
	take_err();
	source->add_user_signal(MethodInfo("pinged"));
	EXPECT_EQ(source->connect("pinged", bound), OK);
	EXPECT_TRUE(source->is_connected("pinged", on("on_value")));
	EXPECT_EQ(source->connect("pinged", on("on_value").unbind(1)), ERR_INVALID_PARAMETER);
	take_err();
	source->emit_signal("pinged");
	EXPECT_EQ(take_log(), (std::vector<std::string>{ "on_value(7)" }));
	source->disconnect("pinged", on("on_value"));
	EXPECT_FALSE(source->is_connected("pinged", bound));
	EXPECT_TRUE(take_err().empty());
}

TEST_F(ObjectSignalTest, ClassSignalEntriesGoWithTheirLastConnectionUserSignalsStay) {
	source->connect("value_changed", on("on_value"));
	source->disconnect("value_changed", on("on_value"));
	// The class signal's entry is gone: disconnecting again names the connection.
	EXPECT_FALSE(source->_disconnect("value_changed", on("on_value")));
	const std::string object_text = source->to_string().utf8().get_data();
	EXPECT_EQ(single_report(take_err(), "_disconnect", "core/object/object_signals.cpp"), "ERROR: Attempt to disconnect a nonexistent connection from '" + object_text + "'. Signal: 'value_changed', callable: 'SignalReceiver::on_value'.");
	EXPECT_FALSE(source->has_connections("value_changed"));
	EXPECT_TRUE(take_err().empty());

	source->add_user_signal(MethodInfo("custom", PropertyInfo(Variant::INT, "amount")));
	source->connect("custom", on("on_value"));
	source->disconnect("custom", on("on_value"));
	EXPECT_TRUE(source->has_user_signal("custom"));
	EXPECT_TRUE(source->has_signal("custom"));
	EXPECT_TRUE(source->has_signal("value_changed"));
	EXPECT_FALSE(source->has_user_signal("value_changed"));
	EXPECT_FALSE(source->has_connections("custom"));

	List<MethodInfo> signals;
	source->get_signal_list(&signals);
	std::vector<std::string> names;
	for (const MethodInfo &info : signals) {
		names.push_back(info.name.utf8().get_data());
	}
	EXPECT_EQ(names, (std::vector<std::string>{ "script_changed", "property_list_changed", "value_changed", "custom" }));
	EXPECT_TRUE(take_err().empty());
}

TEST_F(ObjectSignalTest, OnlyScriptFacingUserSignalsAreRemovable) {
	source->add_user_signal(MethodInfo("native"));
	source->call("remove_user_signal", "native");
	EXPECT_EQ(single_report(take_err(), "_remove_user_signal", "core/object/object_signals.cpp"), "ERROR: Signal is not removable (not added with add_user_signal).");
	EXPECT_TRUE(source->has_user_signal("native"));

	Dictionary arg;
	arg["name"] = "amount";
	arg["type"] = int(Variant::INT);
	Array args;
	args.push_back(arg);
	source->call("add_user_signal", "scripted", args);
	List<MethodInfo> signals;
	source->get_signal_list(&signals);
	const MethodInfo &scripted = signals.back()->get();
	EXPECT_EQ(scripted.name, "scripted");
	ASSERT_EQ(scripted.arguments.size(), 1);
	EXPECT_EQ(scripted.arguments[0].name, "amount");
	EXPECT_EQ(scripted.arguments[0].type, Variant::INT);

	source->connect("scripted", on("on_value"));
	source->call("remove_user_signal", "scripted");
	EXPECT_FALSE(source->has_user_signal("scripted"));
	List<Object::Connection> incoming;
	receiver->get_incoming_connection_list(&incoming);
	EXPECT_EQ(incoming.size(), 0);

	source->call("remove_user_signal", "scripted");
	EXPECT_EQ(single_report(take_err(), "_remove_user_signal", "core/object/object_signals.cpp"), "ERROR: Provided signal does not exist.");
}

TEST_F(ObjectSignalTest, UserSignalRefusals) {
	struct Case {
		const char *name;
		std::string report;
	};
	source->add_user_signal(MethodInfo("taken"));
	const Case cases[] = {
		{ "", "ERROR: Signal name cannot be empty." },
		{ "value", "ERROR: User signal's name conflicts with a built-in member of 'TestBase'." },
		{ "value_changed", "ERROR: User signal's name conflicts with a built-in member of 'TestBase'." },
		{ "taken", "ERROR: Trying to add already existing signal 'taken'." },
	};
	for (const Case &c : cases) {
		source->add_user_signal(MethodInfo(c.name));
		EXPECT_EQ(single_report(take_err(), "add_user_signal", "core/object/object_signals.cpp"), c.report) << c.name;
	}
}

TEST_F(ObjectSignalTest, BlockedAndUnconnectedSignals) {
	EXPECT_EQ(source->emit_signal("value_changed", 1), ERR_UNAVAILABLE);
	EXPECT_EQ(int(ERR_UNAVAILABLE), 2);
	source->connect("value_changed", on("on_value"));
	source->set_block_signals(true);
	EXPECT_TRUE(source->is_blocking_signals());
	EXPECT_EQ(source->emit_signal("value_changed", 1), ERR_CANT_ACQUIRE_RESOURCE);
	EXPECT_EQ(int(ERR_CANT_ACQUIRE_RESOURCE), 28);
	EXPECT_TRUE(take_log().empty());
	source->set_block_signals(false);
	EXPECT_EQ(source->emit_signal("value_changed", 1), OK);
	EXPECT_EQ(take_log().size(), 1u);
	EXPECT_TRUE(take_err().empty());
}

TEST_F(ObjectSignalTest, RefusedConnectionsAndQueries) {
	struct Case {
		std::function<void()> action;
		const char *function;
		std::string report;
	};
	SignalReceiver *gone = memnew(SignalReceiver);
	const Callable stale(gone, "on_value");
	memdelete(gone);
	const std::string source_text = source->to_string().utf8().get_data();
	const Case cases[] = {
		{ [&] { EXPECT_EQ(source->connect("value_changed", Callable()), ERR_INVALID_PARAMETER); }, "connect", "ERROR: Cannot connect to 'value_changed': the provided callable is null." },
		{ [&] { EXPECT_EQ(source->connect("value_changed", stale), ERR_INVALID_PARAMETER); }, "connect", "ERROR: Cannot connect to 'value_changed' to callable 'null::on_value': the callable object is null." },
		{ [&] { EXPECT_EQ(source->connect("value_changed", stale.bind(1)), ERR_INVALID_PARAMETER); }, "connect", "ERROR: Cannot connect to 'value_changed': the provided callable is not valid: 'null::on_value'." },
		{ [&] { EXPECT_EQ(source->connect("nope", on("on_value")), ERR_INVALID_PARAMETER); }, "connect", "ERROR: In Object of type 'TestBase': Attempt to connect nonexistent signal 'nope' to callable 'SignalReceiver::on_value'." },
		{ [&] { EXPECT_FALSE(source->_disconnect("value_changed", Callable())); }, "_disconnect", "ERROR: Cannot disconnect from 'value_changed': the provided callable is null." },
		{ [&] { EXPECT_FALSE(source->_disconnect("nope", on("on_value"))); }, "_disconnect", "ERROR: Disconnecting nonexistent signal 'nope' in '" + source_text + "'." },
		{ [&] { EXPECT_FALSE(source->is_connected("value_changed", Callable())); }, "is_connected", "ERROR: Cannot determine if connected to 'value_changed': the provided callable is null." },
		{ [&] { EXPECT_FALSE(source->is_connected("nope", on("on_value"))); }, "is_connected", "ERROR: Nonexistent signal: 'nope'." },
		{ [&] { EXPECT_FALSE(source->has_connections("nope")); }, "has_connections", "ERROR: Nonexistent signal: 'nope'." },
	};
	for (const Case &c : cases) {
		c.action();
		EXPECT_EQ(single_report(take_err(), c.function, "core/object/object_signals.cpp"), c.report);
	}
	EXPECT_FALSE(source->has_connections("value_changed"));
}

TEST_F(ObjectSignalTest, FreeingEitherSideUndoesTheConnections) {
	SignalReceiver *other = memnew(SignalReceiver);
	source->connect("value_changed", on("on_value"));
	source->connect("value_changed", Callable(other, "on_value"));
	memdelete(other);
	// The dead target's connection left the source.
	List<Object::Connection> outgoing;
	source->get_all_signal_connections(&outgoing);
	ASSERT_EQ(outgoing.size(), 1);
	EXPECT_EQ(outgoing.front()->get().callable, on("on_value"));

	// The dead source's connection left the target.
	memdelete(source);
	source = nullptr;
	List<Object::Connection> incoming;
	receiver->get_incoming_connection_list(&incoming);
	EXPECT_EQ(incoming.size(), 0);
	EXPECT_TRUE(take_err().empty());
}

TEST_F(ObjectSignalTest, HandlersChangingConnectionsDuringEmission) {
	// A connection removed by an earlier handler is still called; one added
	// during the emission is not.
	source->connect("value_changed", on("on_value"));
	source->connect("value_changed", on("on_other"));
	receiver->on_value_hook = [this](int) {
		source->disconnect("value_changed", on("on_other"));
		source->connect("value_changed", on("on_args"));
	};
	source->emit_signal("value_changed", 1);
	EXPECT_EQ(take_log(), (std::vector<std::string>{ "on_value(1)", "on_other(1)" }));
	EXPECT_TRUE(take_err().empty());
}

TEST_F(ObjectSignalTest, DeeplyNestedEmissionsKeepTheirConnections) {
	// Emissions nested deeper on one thread than its hold slots reach count
	// their hold under the signal lock instead; either way each emission calls
	// what was connected when it started, and every snapshot let go of while
	// held is freed when the last emission holding it ends.
	constexpr int deepest = int(signal_holds::ThreadSlots::CAPACITY) + 3;
	source->connect("value_changed", on("on_value"));
	source->connect("value_changed", on("on_other"));
	receiver->on_value_hook = [this](int p_value) {
		if (p_value < deepest) {
			source->emit_signal("value_changed", p_value + 1);
		}
		// Let go of the snapshot held by count, then of the one held in a slot.
		if (p_value == deepest - 1) {
			source->disconnect("value_changed", on("on_other"));
		}
		if (p_value == 2) {
			source->connect("value_changed", on("on_other"));
		}
	};
	EXPECT_EQ(source->emit_signal("value_changed", 0), OK);
	std::vector<std::string> expected;
	for (int value = 0; value <= deepest; value++) {
		expected.push_back("on_value(" + std::to_string(value) + ")");
	}
	for (int value = deepest; value >= 0; value--) {
		expected.push_back("on_other(" + std::to_string(value) + ")");
	}
	EXPECT_EQ(take_log(), expected);
	EXPECT_EQ(signal_holds::waiting_count.load(), 0u);

	receiver->on_value_hook = nullptr;
	EXPECT_EQ(source->emit_signal("value_changed", 1), OK);
	EXPECT_EQ(take_log(), (std::vector<std::string>{ "on_value(1)", "on_other(1)" }));
	EXPECT_TRUE(take_err().empty());
}

TEST_F(ObjectSignalTest, FreeingTheSourceDuringEmissionIsReportedAndSafe) {
	source->connect("value_changed", on("on_value"));
	source->connect("value_changed", on("on_other"));
	// The destructor reports with the class whose destructor runs.
	const std::string source_text = "<Object#" + std::to_string(int64_t(source->get_instance_id())) + ">";
	receiver->on_value_hook = [this](int) {
		memdelete(source);
		source = nullptr;
	};
	source->emit_signal("value_changed", 1);
	// The remaining connection still runs from the emission's own copy.
	EXPECT_EQ(take_log(), (std::vector<std::string>{ "on_value(1)", "TestBase:1", "TestBase:3", "on_other(1)" }));
	EXPECT_EQ(single_report(take_err(), "~Object", "core/object/object.cpp"), "ERROR: Object '" + source_text + "' was freed or unreferenced while a signal is being emitted from it. Try connecting to the signal using 'CONNECT_DEFERRED' flag, or use queue_free() to free the object (if this object is a Node) to avoid this error and potential crashes.");
}

TEST_F(ObjectSignalTest, FreeingTheSourceAfterANestedEmissionEndedIsReportedAndSafe) {
	// The inner emission ending must not make the outer one look finished.
	source->connect("value_changed", on("on_value"));
	source->connect("value_changed", on("on_other"));
	const std::string source_text = "<Object#" + std::to_string(int64_t(source->get_instance_id())) + ">";
	receiver->on_value_hook = [this](int p_value) {
		if (p_value == 1) {
			source->emit_signal("value_changed", 2);
			memdelete(source);
			source = nullptr;
		}
	};
	source->emit_signal("value_changed", 1);
	EXPECT_EQ(take_log(), (std::vector<std::string>{ "on_value(1)", "on_value(2)", "on_other(2)", "TestBase:1", "TestBase:3", "on_other(1)" }));
	EXPECT_EQ(single_report(take_err(), "~Object", "core/object/object.cpp"), "ERROR: Object '" + source_text + "' was freed or unreferenced while a signal is being emitted from it. Try connecting to the signal using 'CONNECT_DEFERRED' flag, or use queue_free() to free the object (if this object is a Node) to avoid this error and potential crashes.");
}

TEST_F(ObjectSignalTest, TheSourceIsMarkedOnlyDuringDirectCalls) {
	// What handlers see of the source's emitting-call mark: set during a
	// direct call and still set after a nested emission from inside it; clear
	// in a deferred call and after the emission.
	SignalReceiver *later = memnew(SignalReceiver);
	source->connect("value_changed", on("on_value"));
	source->connect("value_changed", Callable(later, "on_value"), Object::CONNECT_DEFERRED);
	std::vector<std::string> seen;
	const auto marked = [&]() { return std::string((source->get_object_flags() & Object::FLAG_EMITTING_CALL) ? "marked" : "clear"); };
	receiver->on_value_hook = [&](int p_value) {
		seen.push_back("direct " + std::to_string(p_value) + " " + marked());
		if (p_value == 1) {
			source->emit_signal("value_changed", 2);
			seen.push_back("after nested " + marked());
		}
	};
	later->on_value_hook = [&](int p_value) {
		seen.push_back("deferred " + std::to_string(p_value) + " " + marked());
	};
	EXPECT_EQ(source->emit_signal("value_changed", 1), OK);
	EXPECT_EQ(marked(), "clear");
	queue->flush();
	EXPECT_EQ(seen, (std::vector<std::string>{ "direct 1 marked", "direct 2 marked", "after nested marked", "deferred 2 clear", "deferred 1 clear" }));

	// Freed from a deferred call: its emission is over, nothing is reported.
	receiver->on_value_hook = nullptr;
	later->on_value_hook = [this](int) {
		memdelete(source);
		source = nullptr;
	};
	source->emit_signal("value_changed", 3);
	queue->flush();
	EXPECT_EQ(source, nullptr);
	EXPECT_TRUE(take_err().empty());
	memdelete(later);
}

TEST_F(ObjectSignalTest, ReferenceCountedSourcesSurviveTheirEmission) {
	SignalRefEmitter::destroyed = 0;
	// Not yet owned by anyone: the emission must not adopt and drop it.
	SignalRefEmitter *unowned = memnew(SignalRefEmitter);
	unowned->connect("fired", on("on_none"));
	EXPECT_EQ(unowned->emit_signal("fired"), OK);
	EXPECT_EQ(take_log(), (std::vector<std::string>{ "on_none()" }));
	EXPECT_EQ(SignalRefEmitter::destroyed, 0);
	EXPECT_EQ(unowned->get_reference_count(), 1);
	Ref<SignalRefEmitter> owner(unowned);

	// The last reference dropped by a handler: freed after the emission.
	receiver->on_value_hook = nullptr;
	Ref<SignalRefEmitter> *holder = &owner;
	SignalReceiver *dropper = memnew(SignalReceiver);
	dropper->on_value_hook = [holder](int) { holder->unref(); };
	owner->add_user_signal(MethodInfo("with_value"));
	owner->connect("with_value", Callable(dropper, "on_value"));
	owner->connect("with_value", on("on_value"));
	SignalRefEmitter *raw = owner.ptr();
	raw->emit_signal("with_value", 3);
	EXPECT_EQ(take_log(), (std::vector<std::string>{ "on_value(3)", "on_value(3)" }));
	EXPECT_EQ(SignalRefEmitter::destroyed, 1);
	memdelete(dropper);
	EXPECT_TRUE(take_err().empty());
}

TEST_F(ObjectSignalTest, PlainCallsAndFlaggedEmissionsCallAndReportAlike) {
	// Plain calls from a plain object take a shorter way than an emission from
	// a reference-counted object or one with a deferred connection beside the
	// calls. What the handlers see (arguments, the source's mark), what is
	// reported and the result must not depend on the way.
	struct Way {
		const char *name;
		Object *source;
		bool with_deferred;
	};
	Ref<SignalRefEmitter> counted;
	counted.instantiate();
	TestBase *deferring = memnew(TestBase);
	const Way ways[] = {
		{ "plain", source, false },
		{ "reference-counted", counted.ptr(), false },
		{ "with a deferred connection", deferring, true },
	};
	std::atomic<int> deferred_calls{ 0 };
	take_log();
	for (const Way &way : ways) {
		SCOPED_TRACE(way.name);
		Object *emitter = way.source;
		emitter->add_user_signal(MethodInfo("probe"));
		emitter->connect("probe", on("on_value"));
		emitter->connect("probe", on("on_none")); // One argument too many.
		emitter->connect("probe", Callable(memnew(ObjectlessCallable)));
		emitter->connect("probe", on("on_other"));
		if (way.with_deferred) {
			emitter->connect("probe", Callable(memnew(ObjectlessCallable(&deferred_calls))), Object::CONNECT_DEFERRED);
		}
		receiver->on_value_hook = [emitter](int) {
			object_test_log().push_back((emitter->get_object_flags() & Object::FLAG_EMITTING_CALL) ? "marked" : "clear");
		};

		EXPECT_EQ(emitter->emit_signal("probe", 5), ERR_METHOD_NOT_FOUND);
		EXPECT_EQ(take_log(), (std::vector<std::string>{ "on_value(5)", "marked", "objectless(5)", "on_other(5)" }));
		EXPECT_EQ(single_report(take_err(), "emit_signalp", "core/object/object_signals.cpp"), "ERROR: Error calling from signal 'probe' to callable: '" + std::string(String(Variant(on("on_none"))).utf8().get_data()) + "': Method expected 0 argument(s), but called with 1.");
		EXPECT_EQ(emitter->get_object_flags() & Object::FLAG_EMITTING_CALL, 0u);
		receiver->on_value_hook = nullptr;
	}
	queue->flush();
	EXPECT_EQ(deferred_calls.load(), 1);
	memdelete(deferring);
}

TEST_F(ObjectSignalTest, DeferredConnectionsQueueTheCall) {
	source->connect("value_changed", on("on_value"), Object::CONNECT_DEFERRED);
	source->connect("value_changed", Callable(memnew(ObjectlessCallable)), Object::CONNECT_DEFERRED | Object::CONNECT_APPEND_SOURCE_OBJECT);
	EXPECT_EQ(source->emit_signal("value_changed", 6), OK);
	EXPECT_TRUE(take_log().empty());
	queue->flush();
	EXPECT_EQ(take_log(), (std::vector<std::string>{ "on_value(6)", "objectless(6, <TestBase>)" }));
	EXPECT_TRUE(take_err().empty());
}

TEST_F(ObjectSignalTest, BoundMethodsEmitAndConnect) {
	EXPECT_EQ(int(source->call("connect", "value_changed", on("on_value"))), OK);
	EXPECT_TRUE(bool(source->call("is_connected", "value_changed", on("on_value"))));
	EXPECT_EQ(int(source->call("emit_signal", "value_changed", 9)), OK);
	EXPECT_EQ(take_log(), (std::vector<std::string>{ "on_value(9)" }));
	EXPECT_EQ(Array(source->call("get_signal_connection_list", "value_changed")).size(), 1);
	EXPECT_EQ(Array(receiver->call("get_incoming_connections")).size(), 1);
	source->call("disconnect", "value_changed", on("on_value"));
	EXPECT_FALSE(bool(source->call("has_connections", "value_changed")));

	Callable::CallError ce;
	Variant result = source->call_method("emit_signal", nullptr, 0, ce);
	EXPECT_EQ(ce.error, Callable::CallError::CALL_ERROR_TOO_FEW_ARGS);
	EXPECT_EQ(int(result), ERR_INVALID_PARAMETER);
	EXPECT_EQ(single_report(take_err(), "_emit_signal", "core/object/object_signals.cpp"), "ERROR: Method/function failed. Returning: Error::ERR_INVALID_PARAMETER");
	const Variant number = 1;
	const Variant *args[] = { &number };
	source->call_method("emit_signal", args, 1, ce);
	EXPECT_EQ(ce.error, Callable::CallError::CALL_ERROR_ARGUMENT_TYPE);
	EXPECT_EQ(ce.expected, Variant::STRING_NAME);
	take_err();

	// The connection flags are registered as a bit field of Object.
	EXPECT_EQ(ClassDB::get_integer_constant("Object", "CONNECT_APPEND_SOURCE_OBJECT"), 16);
	EXPECT_EQ(ClassDB::get_integer_constant_enum("Object", "CONNECT_ONE_SHOT"), StringName("ConnectFlags"));
}

TEST_F(ObjectSignalTest, PropertyListChangesAreSignalled) {
	source->connect("property_list_changed", on("on_none"));
	source->set_meta("tag", 1);
	source->set_meta("_quiet", 1);
	source->remove_meta("tag");
	source->notify_property_list_changed();
	EXPECT_EQ(take_log(), (std::vector<std::string>{ "on_none()", "on_none()", "on_none()" }));
}

TEST_F(ObjectSignalTest, ConnectionsOrderBySourceSignalThenCallable) {
	Object::Connection a;
	a.signal = Signal(source, "value_changed");
	a.callable = on("on_value");
	Object::Connection b = a;
	EXPECT_FALSE(a < b);
	b.callable = on("on_other");
	EXPECT_NE(a < b, b < a);
	Object::Connection c = a;
	c.signal = Signal(receiver, "value_changed");
	EXPECT_EQ(a < c, source->get_instance_id() < receiver->get_instance_id());
}

// ---------------------------------------------------------------------------
// The Signal value

TEST_F(ObjectSignalTest, SignalValueForwardsToItsObject) {
	Signal signal(source, "value_changed");
	EXPECT_FALSE(signal.has_connections());
	EXPECT_EQ(signal.connect(on("on_value")), OK);
	EXPECT_TRUE(signal.is_connected(on("on_value")));
	EXPECT_TRUE(signal.has_connections());
	const Variant value = 4;
	const Variant *args[] = { &value };
	signal.emit(args, 1);
	EXPECT_EQ(take_log(), (std::vector<std::string>{ "on_value(4)" }));
	signal.disconnect(on("on_value"));
	EXPECT_FALSE(signal.is_connected(on("on_value")));
	EXPECT_TRUE(take_err().empty());
}

TEST_F(ObjectSignalTest, SignalValueOfAFreedObject) {
	Signal signal(source, "value_changed");
	memdelete(source);
	source = nullptr;
	EXPECT_FALSE(signal.is_null());
	EXPECT_EQ(signal.get_object(), nullptr);
	signal.emit(nullptr, 0);
	EXPECT_EQ(signal.get_connections().size(), 0);
	EXPECT_TRUE(take_err().empty());

	struct Case {
		std::function<void()> action;
		const char *function;
	};
	const Case cases[] = {
		{ [&] { EXPECT_EQ(signal.connect(on("on_value")), ERR_UNCONFIGURED); }, "connect" },
		{ [&] { signal.disconnect(on("on_value")); }, "disconnect" },
		{ [&] { EXPECT_FALSE(signal.is_connected(on("on_value"))); }, "is_connected" },
		{ [&] { EXPECT_FALSE(signal.has_connections()); }, "has_connections" },
	};
	for (const Case &c : cases) {
		c.action();
		EXPECT_EQ(single_report(take_err(), c.function, "core/variant/callable.cpp"), "ERROR: Parameter \"obj\" is null.");
	}

	const Signal null_signal(nullptr, "value_changed");
	EXPECT_EQ(single_report(take_err(), "Signal", "core/variant/callable.cpp"), "ERROR: Object argument to Signal constructor must be non-null.");
	EXPECT_TRUE(null_signal.is_null());
	EXPECT_TRUE(null_signal.get_name().is_empty());
}

TEST_F(ObjectSignalTest, ConnectingAndEmittingFromSeveralThreads) {
	std::atomic<int> calls{ 0 };
	const Callable counter(memnew(ObjectlessCallable(&calls)));
	source->connect("value_changed", counter);
	constexpr int threads = 4;
	constexpr int rounds = 200;
	std::vector<SignalReceiver *> receivers;
	for (int t = 0; t < threads; t++) {
		receivers.push_back(memnew(SignalReceiver));
	}
	std::vector<std::thread> workers;
	for (int t = 0; t < threads; t++) {
		workers.emplace_back([this, &receivers, t]() {
			// Each thread changes its own connection while the others emit.
			const Callable own(receivers[t], "hit");
			for (int i = 0; i < rounds; i++) {
				source->connect("value_changed", own);
				source->emit_signal("value_changed", i);
				source->disconnect("value_changed", own);
			}
		});
	}
	for (std::thread &worker : workers) {
		worker.join();
	}
	EXPECT_EQ(calls.load(), threads * rounds);
	List<Object::Connection> connections;
	source->get_signal_connection_list("value_changed", &connections);
	EXPECT_EQ(connections.size(), 1);
	for (SignalReceiver *receiver : receivers) {
		EXPECT_GE(receiver->hits.load(), rounds); // At least its own emissions.
		memdelete(receiver);
	}
	// A snapshot let go of just as another thread's emission ended may still
	// wait; the next emission's end frees it.
	source->emit_signal("value_changed", 0);
	EXPECT_EQ(signal_holds::waiting_count.load(), 0u);
	EXPECT_TRUE(take_err().empty());
}
