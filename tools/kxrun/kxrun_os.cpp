#include "tools/kxrun/kxrun_os.h"

#include "core/os/main_loop.h"
#include "core/os/memory.h"

void KXRunOS::finalize() {
	delete_main_loop();
	finalize_core();
}

void KXRunOS::delete_main_loop() {
	if (main_loop != nullptr) {
		memdelete(main_loop);
	}
	main_loop = nullptr;
}
