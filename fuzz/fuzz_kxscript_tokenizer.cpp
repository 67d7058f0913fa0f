// Fuzz target for the KXScript text tokenizer: any bytes, read as UTF-8
// source, scan to TK_EOF. Every scan must return a token; the number of
// tokens is bounded by the source (each character gives at most a few, plus
// the layout tokens of its line), so a stream that does not end is a fault.

#include "core/string/string_name.h"
#include "core/variant/variant_type_system.h"
#include "modules/kxscript/kxscript_tokenizer.h"

#include "fuzz_core_release.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerInitialize(int *p_argc, char ***p_argv) {
	StringName::setup();
	register_variant_type_system();
	fuzz_release_at_exit(p_argc, p_argv);
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t p_size) {
	String source;
	source.append_utf8(reinterpret_cast<const char *>(p_data), (int)p_size);

	KXScriptTokenizerText tokenizer;
	tokenizer.set_source_code(source);
	const int64_t limit = 8 * int64_t(source.length()) + 16;
	for (int64_t i = 0;; i++) {
		const KXScriptTokenizer::Token token = tokenizer.scan();
		if (token.type == KXScriptTokenizer::Token::TK_EOF) {
			break;
		}
		if (i > limit) {
			fprintf(stderr, "token stream does not end\n");
			__builtin_trap();
		}
	}
	// TK_EOF repeats.
	if (tokenizer.scan().type != KXScriptTokenizer::Token::TK_EOF) {
		__builtin_trap();
	}
	return 0;
}
