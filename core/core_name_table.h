#pragma once

// Names that many parts of the engine compare against, interned once at core
// start-up instead of at every use. Core start-up creates the table after the
// name table is up; shutdown frees it before the name table goes.

#include "core/string/string_name.h"

class CoreNameTable {
	static CoreNameTable *singleton;

public:
	static CoreNameTable *get_singleton() { return singleton; }
	static void create();
	// Drops the names, from the last field to the first, and the table.
	static void free_table();

	StringName free_ = StringName("free");
	StringName changed = StringName("changed");
	StringName script = StringName("script");
	StringName script_changed = StringName("script_changed");
	StringName _iter_init = StringName("_iter_init");
	StringName _iter_next = StringName("_iter_next");
	StringName _iter_get = StringName("_iter_get");
	StringName get_rid = StringName("get_rid");
	StringName _to_string = StringName("_to_string");
	StringName _custom_features = StringName("_custom_features");
	StringName x = StringName("x");
	StringName y = StringName("y");
	StringName z = StringName("z");
	StringName w = StringName("w");
	StringName r = StringName("r");
	StringName g = StringName("g");
	StringName b = StringName("b");
	StringName a = StringName("a");
	StringName position = StringName("position");
	StringName size = StringName("size");
	StringName end = StringName("end");
	StringName basis = StringName("basis");
	StringName origin = StringName("origin");
	StringName normal = StringName("normal");
	StringName d = StringName("d");
	StringName h = StringName("h");
	StringName s = StringName("s");
	StringName v = StringName("v");
	StringName r8 = StringName("r8");
	StringName g8 = StringName("g8");
	StringName b8 = StringName("b8");
	StringName a8 = StringName("a8");
	StringName call = StringName("call");
	StringName call_deferred = StringName("call_deferred");
	StringName bind = StringName("bind");
	StringName notification = StringName("notification");
	StringName property_list_changed = StringName("property_list_changed");
};
