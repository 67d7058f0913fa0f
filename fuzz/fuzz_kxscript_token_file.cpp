// Fuzz target for binary KXScript token files: any bytes go to the token
// buffer; a file that decodes is scanned to TK_EOF. Seed corpus: files made by
// the tests' writer, stored and zstd-compressed.

#include "core/string/string_name.h"
#include "core/variant/variant_type_system.h"
#include "modules/kxscript/kxscript_tokenizer_buffer.h"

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
	Vector<uint8_t> bytes;
	bytes.resize((int64_t)p_size);
	for (size_t i = 0; i < p_size; i++) {
		bytes.ptrw()[i] = p_data[i];
	}

	KXScriptTokenizerBuffer buffer;
	const Error err = buffer.set_code_buffer(bytes);
	// Each stored token gives at most a NEWLINE, its token and the layout
	// tokens of one line change; a token takes 5 bytes at least.
	const int64_t limit = 4 * int64_t(p_size) + 16;
	for (int64_t i = 0;; i++) {
		const KXScriptTokenizer::Token token = buffer.scan();
		if (token.type == KXScriptTokenizer::Token::TK_EOF) {
			break;
		}
		if (err != OK && i > 1) {
			// A refused file holds no tokens: NEWLINE, then TK_EOF.
			__builtin_trap();
		}
		if (i > limit) {
			fprintf(stderr, "token stream does not end\n");
			__builtin_trap();
		}
	}
	return 0;
}
