// Defaults for the sanitizers the test build runs under. Allocation failure
// tests need malloc to return null rather than abort.
extern "C" const char *__asan_default_options() {
	return "allocator_may_return_null=1:detect_leaks=1:handle_sigill=0";
}

extern "C" const char *__ubsan_default_options() {
	return "print_stacktrace=1";
}

extern "C" const char *__tsan_default_options() {
	return "allocator_may_return_null=1";
}
