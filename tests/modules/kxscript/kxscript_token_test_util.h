#pragma once

// Test support: scanning a whole source with the text tokenizer and showing
// tokens as short texts, so token streams compare as lists of strings.

#include "modules/kxscript/kxscript_tokenizer.h"

#include <string>
#include <vector>

using KXToken = KXScriptTokenizer::Token;

// Every token up to and including the first TK_EOF (at most p_limit).
inline std::vector<KXToken> scan_all(const String &p_source, int p_limit = 10000) {
	KXScriptTokenizerText tokenizer;
	tokenizer.set_source_code(p_source);
	std::vector<KXToken> tokens;
	for (int i = 0; i < p_limit; i++) {
		tokens.push_back(tokenizer.scan());
		if (tokens.back().type == KXToken::TK_EOF) {
			break;
		}
	}
	return tokens;
}

inline std::string utf8(const String &p_string) {
	return std::string(p_string.utf8().get_data());
}

// "Literal 31", "Identifier abc", "Error <message>", or the display name.
inline std::string token_text(const KXToken &p_token) {
	std::string name = KXToken::get_name(p_token.type);
	switch (p_token.type) {
		case KXToken::LITERAL:
		case KXToken::IDENTIFIER:
		case KXToken::ANNOTATION:
		case KXToken::ERROR:
			return name + " " + utf8(p_token.literal.stringify());
		default:
			return name;
	}
}

inline std::vector<std::string> token_texts(const String &p_source) {
	std::vector<std::string> texts;
	for (const KXToken &token : scan_all(p_source)) {
		texts.push_back(token_text(token));
	}
	return texts;
}

// The same, without layout tokens and the final TK_EOF: the tokens of one
// expression.
inline std::vector<std::string> content_texts(const String &p_source) {
	std::vector<std::string> texts;
	for (const KXToken &token : scan_all(p_source)) {
		if (token.type == KXToken::NEWLINE || token.type == KXToken::INDENT || token.type == KXToken::DEDENT || token.type == KXToken::TK_EOF) {
			continue;
		}
		texts.push_back(token_text(token));
	}
	return texts;
}
