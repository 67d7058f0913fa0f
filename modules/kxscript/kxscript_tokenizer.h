#pragma once

// KXScript tokens and the tokenizers that make them.
//
// The parser pulls tokens one at a time from a KXScriptTokenizer: the text
// tokenizer scans source text; the buffer tokenizer (kxscript_tokenizer_buffer.h)
// replays a stored binary token stream. The numeric values of Token::Type are
// the numbers stored in binary token files: never renumber them.

#include "core/templates/local_vector.h"
#include "core/variant/variant.h"

class KXScriptTokenizer {
public:
	struct Token {
		enum Type : int32_t {
			EMPTY,
			// Names and values
			ANNOTATION,
			IDENTIFIER,
			LITERAL,
			// Comparison
			LESS,
			LESS_EQUAL,
			GREATER,
			GREATER_EQUAL,
			EQUAL_EQUAL,
			BANG_EQUAL,
			// Logical
			AND,
			OR,
			NOT,
			AMPERSAND_AMPERSAND,
			PIPE_PIPE,
			BANG,
			// Bitwise
			AMPERSAND,
			PIPE,
			TILDE,
			CARET,
			LESS_LESS,
			GREATER_GREATER,
			// Arithmetic
			PLUS,
			MINUS,
			STAR,
			STAR_STAR,
			SLASH,
			PERCENT,
			// Assignment
			EQUAL,
			PLUS_EQUAL,
			MINUS_EQUAL,
			STAR_EQUAL,
			STAR_STAR_EQUAL,
			SLASH_EQUAL,
			PERCENT_EQUAL,
			LESS_LESS_EQUAL,
			GREATER_GREATER_EQUAL,
			AMPERSAND_EQUAL,
			PIPE_EQUAL,
			CARET_EQUAL,
			// Control flow
			IF,
			ELIF,
			ELSE,
			FOR,
			WHILE,
			BREAK,
			CONTINUE,
			PASS,
			RETURN,
			MATCH,
			WHEN,
			// Other keywords
			AS,
			ASSERT,
			AWAIT,
			BREAKPOINT,
			CLASS,
			CLASS_NAME,
			CONST,
			ENUM,
			EXTENDS,
			FUNC,
			IN,
			IS,
			NAMESPACE,
			PRELOAD,
			SELF,
			SIGNAL,
			STATIC,
			SUPER,
			TRAIT,
			VAR,
			VOID,
			YIELD,
			// Punctuation
			BRACKET_OPEN,
			BRACKET_CLOSE,
			BRACE_OPEN,
			BRACE_CLOSE,
			PARENTHESIS_OPEN,
			PARENTHESIS_CLOSE,
			COMMA,
			SEMICOLON,
			PERIOD,
			PERIOD_PERIOD,
			PERIOD_PERIOD_PERIOD,
			COLON,
			DOLLAR,
			ARROW,
			UNDERSCORE,
			// Layout
			NEWLINE,
			INDENT,
			DEDENT,
			// Named constants
			CONST_PI,
			CONST_TAU,
			CONST_INF,
			CONST_NAN,
			// Marks that only serve better messages
			VCS_CONFLICT_MARKER,
			BACKTICK,
			QUESTION_MARK,
			// Special
			ERROR,
			TK_EOF,
			TK_MAX,
		};

		// Where the code-completion cursor lies relative to the token.
		enum CursorPlace : int32_t {
			CURSOR_NONE,
			CURSOR_BEGINNING,
			CURSOR_MIDDLE,
			CURSOR_END,
		};

		Type type = EMPTY;
		Variant literal;
		int32_t start_line = 1;
		int32_t start_column = 1;
		int32_t end_line = 1;
		int32_t end_column = 1;
		CursorPlace cursor_place = CURSOR_NONE;
		String source;

		// The display name of a type; "<error>" (with an index error) for
		// TK_MAX and above.
		static const char *get_name(Type p_type);
		const char *get_name() const { return get_name(type); }
		// identifier "name" for identifiers, else the display name in quotes.
		String get_quoted_name() const;

		// After such a token "+" and "-" are binary operators.
		static bool ends_operand(Type p_type);
		bool ends_operand() const { return ends_operand(type); }
		// Accepted by the parser where it expects an identifier.
		static bool is_identifier_like(Type p_type);
		bool is_identifier_like() const { return is_identifier_like(type); }
		// Accepted as a segment of a node path written after "$".
		static bool is_node_name(Type p_type);
		bool is_node_name() const { return is_node_name(type); }

		Token() {}
		explicit Token(Type p_type) :
				type(p_type) {}
	};

	// The token type of a keyword, or EMPTY when the word is none. Also
	// resolves "true", "false" and "null" to LITERAL.
	static Token::Type keyword_type(const char32_t *p_word, int p_length);

	virtual int get_cursor_line() const = 0;
	virtual int get_cursor_column() const = 0;
	virtual void set_cursor_position(int p_line, int p_column) = 0;
	virtual void set_multiline_mode(bool p_state) = 0;
	virtual bool is_past_cursor() const = 0;
	virtual void push_expression_indented_block() = 0;
	virtual void pop_expression_indented_block() = 0;
	virtual bool is_text() = 0;
	virtual Token scan() = 0;

	virtual ~KXScriptTokenizer() {}
};

// Scans KXScript source text on demand, one token per scan() call. Bad input
// never stops it: each problem becomes an ERROR token whose literal is the
// message. Belongs to one parser and one thread.
class KXScriptTokenizerText : public KXScriptTokenizer {
	String source;
	const char32_t *_source = nullptr;
	int position = 0;
	int length = 0;
	int _start = 0;

	int line = 1;
	int column = 1;
	int start_line = 1;
	int start_column = 1;
	int cursor_line = -1;
	int cursor_column = -1;
	int tab_size = 4;

	bool line_continuation = false;
	bool multiline_mode = false;
	bool pending_newline = false;
	Token last_newline;
	Token last_token;
	LocalVector<Token> error_stack;
	int pending_indents = 0;
	LocalVector<int> indent_stack;
	LocalVector<LocalVector<int>> indent_stack_stack;
	LocalVector<char32_t> paren_stack;
	char32_t indent_char = 0;
	bool report_conversions = true;

	// The character p_offset places after the current one; U+0000 outside
	// the source.
	_FORCE_INLINE_ char32_t _peek(int p_offset = 0) const {
		const int64_t index = int64_t(position) + p_offset;
		return (index >= 0 && index < length) ? _source[index] : char32_t(0);
	}
	_FORCE_INLINE_ bool _is_at_end() const { return position >= length; }

	char32_t _advance();
	Token make_token(Token::Type p_type);
	Token make_literal(const Variant &p_literal);
	Token make_identifier(const StringName &p_identifier);
	Token make_error(const String &p_message);
	// An error placed at the current column (one character wide).
	Token make_error_at_column(const String &p_message);
	void push_error(const String &p_message);
	void push_error(const Token &p_error);
	Token pop_error();
	void newline(bool p_make_token);
	void skip_whitespace();
	void check_indent();
	String _get_indent_char_name(char32_t p_ch);
	int indent_level() const { return (int)indent_stack.size(); }
	void push_paren(char32_t p_char);
	Token close_paren(char32_t p_opener, Token::Type p_type);
	Token check_vcs_marker(char32_t p_test, Token::Type p_double_type);
	// After a backslash: true when a continued line follows (the caller
	// scans again), false with r_error set otherwise.
	bool line_continuation_follows(Token &r_error);
	Token scan_operator(char32_t p_char);

	// Literals.
	Token scan_number();
	Token scan_string();
	Token scan_identifier();
	Token scan_annotation();

public:
	void set_source_code(const String &p_source_code);
	// Whether an integer literal outside the 64-bit range is reported by the
	// engine's conversion (the default) or only saturated without a word.
	// A second scan of a text that a first scan has reported on (the script
	// cache parses a file for other scripts' analysis, its compile parses it
	// again) turns it off, so each literal is reported once.
	void set_report_conversions(bool p_report) { report_conversions = p_report; }

	int get_cursor_line() const override { return cursor_line; }
	int get_cursor_column() const override { return cursor_column; }
	void set_cursor_position(int p_line, int p_column) override {
		cursor_line = p_line;
		cursor_column = p_column;
	}
	void set_multiline_mode(bool p_state) override { multiline_mode = p_state; }
	bool is_past_cursor() const override;
	void push_expression_indented_block() override;
	void pop_expression_indented_block() override;
	bool is_text() override { return true; }
	Token scan() override;

	// Identifier classes of KXScript names (Unicode XID plus "_").
	static bool is_identifier_start(char32_t p_char);
	static bool is_identifier_continue(char32_t p_char);
};
