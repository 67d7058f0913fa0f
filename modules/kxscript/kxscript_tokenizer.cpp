#include "modules/kxscript/kxscript_tokenizer.h"

#include "core/reporting/error_macros.h"

// Display names, indexed by the token type.
static const char *token_names[] = {
	"Empty",
	"Annotation",
	"Identifier",
	"Literal",
	"<",
	"<=",
	">",
	">=",
	"==",
	"!=",
	"and",
	"or",
	"not",
	"&&",
	"||",
	"!",
	"&",
	"|",
	"~",
	"^",
	"<<",
	">>",
	"+",
	"-",
	"*",
	"**",
	"/",
	"%",
	"=",
	"+=",
	"-=",
	"*=",
	"**=",
	"/=",
	"%=",
	"<<=",
	">>=",
	"&=",
	"|=",
	"^=",
	"if",
	"elif",
	"else",
	"for",
	"while",
	"break",
	"continue",
	"pass",
	"return",
	"match",
	"when",
	"as",
	"assert",
	"await",
	"breakpoint",
	"class",
	"class_name",
	"const",
	"enum",
	"extends",
	"func",
	"in",
	"is",
	"namespace",
	"preload",
	"self",
	"signal",
	"static",
	"super",
	"trait",
	"var",
	"void",
	"yield",
	"[",
	"]",
	"{",
	"}",
	"(",
	")",
	",",
	";",
	".",
	"..",
	"...",
	":",
	"$",
	"->",
	"_",
	"Newline",
	"Indent",
	"Dedent",
	"PI",
	"TAU",
	"INF",
	"NaN",
	"VCS conflict marker",
	"`",
	"?",
	"Error",
	"End of file",
};

static_assert(sizeof(token_names) / sizeof(token_names[0]) == KXScriptTokenizer::Token::TK_MAX, "One display name per token type.");

const char *KXScriptTokenizer::Token::get_name(Type p_type) {
	if (_KV_UNLIKELY(p_type < 0 || p_type >= TK_MAX)) {
		print_index_error(__FUNCTION__, __FILE__, __LINE__, p_type, TK_MAX, "type", "TK_MAX", "Using token type out of the enum.");
		return "<error>";
	}
	return token_names[p_type];
}

String KXScriptTokenizer::Token::get_quoted_name() const {
	if (type == IDENTIFIER) {
		return vformat(R"(identifier "%s")", source);
	}
	return String("\"") + get_name(type) + "\"";
}

bool KXScriptTokenizer::Token::ends_operand(Type p_type) {
	switch (p_type) {
		case IDENTIFIER:
		case LITERAL:
		case SELF:
		case BRACKET_CLOSE:
		case BRACE_CLOSE:
		case PARENTHESIS_CLOSE:
		case CONST_PI:
		case CONST_TAU:
		case CONST_INF:
		case CONST_NAN:
			return true;
		default:
			return false;
	}
}

bool KXScriptTokenizer::Token::is_identifier_like(Type p_type) {
	switch (p_type) {
		case IDENTIFIER:
		case MATCH:
		case WHEN:
		case CONST_PI:
		case CONST_TAU:
		case CONST_INF:
		case CONST_NAN:
			return true;
		default:
			return false;
	}
}

bool KXScriptTokenizer::Token::is_node_name(Type p_type) {
	if (p_type >= IF && p_type <= YIELD) {
		return true;
	}
	switch (p_type) {
		case IDENTIFIER:
		case AND:
		case OR:
		case NOT:
		case UNDERSCORE:
		case CONST_PI:
		case CONST_TAU:
		case CONST_INF:
		case CONST_NAN:
			return true;
		default:
			return false;
	}
}

namespace {

struct KeywordEntry {
	const char *word;
	int length;
	KXScriptTokenizer::Token::Type type;
};

using KXToken = KXScriptTokenizer::Token;

// The keyword table, grouped by first character so that a lookup compares
// at most the few words sharing the name's first letter and length. The
// three words that make literals are here too, typed LITERAL.
#define KW(m_word, m_type) { m_word, int(sizeof(m_word) - 1), KXToken::m_type }
const KeywordEntry keywords[] = {
	KW("and", AND),
	KW("as", AS),
	KW("assert", ASSERT),
	KW("await", AWAIT),
	KW("break", BREAK),
	KW("breakpoint", BREAKPOINT),
	KW("class", CLASS),
	KW("class_name", CLASS_NAME),
	KW("const", CONST),
	KW("continue", CONTINUE),
	KW("elif", ELIF),
	KW("else", ELSE),
	KW("enum", ENUM),
	KW("extends", EXTENDS),
	KW("false", LITERAL),
	KW("for", FOR),
	KW("func", FUNC),
	KW("if", IF),
	KW("in", IN),
	KW("is", IS),
	KW("match", MATCH),
	KW("namespace", NAMESPACE),
	KW("not", NOT),
	KW("null", LITERAL),
	KW("or", OR),
	KW("pass", PASS),
	KW("preload", PRELOAD),
	KW("return", RETURN),
	KW("self", SELF),
	KW("signal", SIGNAL),
	KW("static", STATIC),
	KW("super", SUPER),
	KW("trait", TRAIT),
	KW("true", LITERAL),
	KW("var", VAR),
	KW("void", VOID),
	KW("when", WHEN),
	KW("while", WHILE),
	KW("yield", YIELD),
	KW("INF", CONST_INF),
	KW("NAN", CONST_NAN),
	KW("PI", CONST_PI),
	KW("TAU", CONST_TAU),
};
#undef KW

constexpr int KEYWORD_COUNT = int(sizeof(keywords) / sizeof(keywords[0]));

// For each ASCII first character, the range of table entries starting with it.
struct KeywordIndex {
	uint8_t first[128];
	uint8_t end[128];
	KeywordIndex() {
		for (int c = 0; c < 128; c++) {
			first[c] = 0;
			end[c] = 0;
		}
		for (int i = KEYWORD_COUNT - 1; i >= 0; i--) {
			const uint8_t c = uint8_t(keywords[i].word[0]);
			if (end[c] == 0) {
				end[c] = uint8_t(i + 1);
			}
			first[c] = uint8_t(i);
		}
	}
};

const KeywordIndex keyword_index;

} // namespace

KXScriptTokenizer::Token::Type KXScriptTokenizer::keyword_type(const char32_t *p_word, int p_length) {
	if (p_length < 2 || p_length > 10 || p_word[0] >= 128) {
		return Token::EMPTY;
	}
	const int c = int(p_word[0]);
	for (int i = keyword_index.first[c]; i < keyword_index.end[c]; i++) {
		const KeywordEntry &entry = keywords[i];
		if (entry.length != p_length) {
			continue;
		}
		bool equal = true;
		for (int j = 1; j < p_length; j++) {
			if (p_word[j] != char32_t(uint8_t(entry.word[j]))) {
				equal = false;
				break;
			}
		}
		if (equal) {
			return entry.type;
		}
	}
	return Token::EMPTY;
}
