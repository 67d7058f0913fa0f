#include "core/register_core_types.h"

#include "core/math/random_number_generator.h"
#include "core/object/class_db.h"
#include "core/object/object_db.h"
#include "core/object/ref_counted.h"
#include "core/object/undo_redo.h"
#include "core/os/main_loop.h"
#include "core/os/time.h"
#include "core/string/fuzzy_search.h"
#include "core/string/regex.h"
#include "core/string/string_name.h"
#include "core/variant/variant_type_system.h"

static Time *core_time = nullptr;

void register_core_types() {
	// The name table comes first: everything registered later is named.
	StringName::setup();
	// Every per-type Variant table, before any class registers methods that
	// take or return Variants.
	register_variant_type_system();
	// The registry's first class is Object.
	ClassDB::register_class<Object>();
	ClassDB::register_class<RefCounted>();
	ClassDB::register_class<RandomNumberGenerator>();
	ClassDB::register_class<MainLoop>();
	ClassDB::register_class<RegEx>();
	ClassDB::register_class<RegExMatch>();
	ClassDB::register_class<UndoRedo>();
	ClassDB::register_class<Time>();
	ClassDB::register_class<FuzzySearchMatch>();
	ClassDB::register_class<FuzzySearch>();

	// The one instance of each core service class.
	core_time = memnew(Time);
}

void unregister_core_types() {
	memdelete(core_time);
	core_time = nullptr;

	ClassDB::cleanup_defaults();
	// Objects still alive now are leaks; the report comes before the class
	// records they point to go away.
	ObjectDB::cleanup();
	ClassDB::cleanup();
	unregister_variant_type_system();
	// Last: every name the core held has been released by now, so whatever the
	// table still holds at this point is reported as leaked.
	StringName::cleanup();
}
