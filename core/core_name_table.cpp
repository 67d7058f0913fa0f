#include "core/core_name_table.h"

#include "core/os/memory.h"

CoreNameTable *CoreNameTable::singleton = nullptr;

void CoreNameTable::create() {
	singleton = memnew(CoreNameTable);
}

void CoreNameTable::free_table() {
	// Members are destroyed in reverse order of declaration.
	memdelete(singleton);
	singleton = nullptr;
}
