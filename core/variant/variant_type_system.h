#pragma once

// The single start-up entry that fills every per-type table through which the
// engine works with Variant values: type records, operators, built-in methods,
// constants, named members, indexed and keyed accessors, constructors,
// pointer destructors and utility functions. Called once, on the main thread,
// after the name table is set up and before any other thread uses Variants.

class KXType;

void register_variant_type_system();
// Destroys the 39 type records; the flat tables stay as they are.
void unregister_variant_type_system();

// The type record of a value type (null before start-up or out of range).
const KXType *get_builtin_type_record(int p_type);
