#include "modules/kxscript/kxscript_tokenizer.h"

#include "core/reporting/error_macros.h"
#include "core/string/char_utils.h"

// The scan loop of the text tokenizer: blanks, comments, line breaks,
// indentation, line continuation, brackets, operators and punctuation.
// Numbers, strings, identifiers and annotations are read in
// kxscript_tokenizer_literals.cpp.

void KXScriptTokenizerText::set_source_code(const String &p_source_code) {
	source = p_source_code;
	_source = source.get_data();
	position = 0;
	length = source.length();
	line = 1;
	column = 1;
	_start = 0;
}

bool KXScriptTokenizerText::is_past_cursor() const {
	if (line < cursor_line) {
		return false;
	}
	if (line > cursor_line) {
		return true;
	}
	return column >= cursor_column;
}

void KXScriptTokenizerText::push_expression_indented_block() {
	indent_stack_stack.push_back(indent_stack);
}

void KXScriptTokenizerText::pop_expression_indented_block() {
	ERR_FAIL_COND(indent_stack_stack.is_empty());
	indent_stack = indent_stack_stack[indent_stack_stack.size() - 1];
	indent_stack_stack.remove_at(indent_stack_stack.size() - 1);
}

char32_t KXScriptTokenizerText::_advance() {
	if (_is_at_end()) {
		return 0;
	}
	position++;
	column++;
	if (_is_at_end()) {
		// The source behaves as if it ended with a line break: the last line
		// is closed and every open block with it.
		newline(true);
		check_indent();
	}
	return _source[position - 1];
}

KXScriptTokenizer::Token KXScriptTokenizerText::make_token(Token::Type p_type) {
	Token token(p_type);
	token.start_line = start_line;
	token.start_column = start_column;
	token.end_line = line;
	token.end_column = column;
	if (position > _start) {
		token.source = String(_source + _start, position - _start);
	}

	if (p_type != Token::ERROR && cursor_line > -1) {
		// The cursor counts as at the token's end while it stands in the
		// blanks that follow it.
		int last_column = column;
		for (int i = position; i < length && (_source[i] == ' ' || _source[i] == '\t'); i++) {
			last_column++;
		}
		if (start_line == line) {
			if (cursor_line == line && cursor_column >= start_column && cursor_column <= last_column) {
				if (cursor_column == start_column) {
					token.cursor_place = Token::CURSOR_BEGINNING;
				} else if (cursor_column < column) {
					token.cursor_place = Token::CURSOR_MIDDLE;
				} else {
					token.cursor_place = Token::CURSOR_END;
				}
			}
		} else if (cursor_line == start_line && cursor_column >= start_column) {
			token.cursor_place = cursor_column == start_column ? Token::CURSOR_BEGINNING : Token::CURSOR_MIDDLE;
		} else if (cursor_line == line && cursor_column <= last_column) {
			token.cursor_place = cursor_column < column ? Token::CURSOR_MIDDLE : Token::CURSOR_END;
		} else if (cursor_line > start_line && cursor_line < line) {
			token.cursor_place = Token::CURSOR_MIDDLE;
		}
	}

	last_token = token;
	return token;
}

KXScriptTokenizer::Token KXScriptTokenizerText::make_literal(const Variant &p_literal) {
	Token token = make_token(Token::LITERAL);
	token.literal = p_literal;
	last_token.literal = p_literal;
	return token;
}

KXScriptTokenizer::Token KXScriptTokenizerText::make_identifier(const StringName &p_identifier) {
	Token identifier = make_token(Token::IDENTIFIER);
	identifier.literal = p_identifier;
	last_token.literal = identifier.literal;
	return identifier;
}

KXScriptTokenizer::Token KXScriptTokenizerText::make_error(const String &p_message) {
	Token error = make_token(Token::ERROR);
	error.literal = p_message;
	last_token.literal = error.literal;
	return error;
}

KXScriptTokenizer::Token KXScriptTokenizerText::make_error_at_column(const String &p_message) {
	Token error = make_error(p_message);
	error.start_column = column;
	error.end_column = column + 1;
	return error;
}

void KXScriptTokenizerText::push_error(const String &p_message) {
	error_stack.push_back(make_error(p_message));
}

void KXScriptTokenizerText::push_error(const Token &p_error) {
	error_stack.push_back(p_error);
}

KXScriptTokenizer::Token KXScriptTokenizerText::pop_error() {
	Token error = error_stack[error_stack.size() - 1];
	error_stack.remove_at(error_stack.size() - 1);
	return error;
}

void KXScriptTokenizerText::newline(bool p_make_token) {
	// Blank lines, comment-only lines and continued lines move on without a
	// token; only the first line break after content makes a NEWLINE.
	if (p_make_token && !pending_newline && !line_continuation) {
		Token newline_token(Token::NEWLINE);
		newline_token.start_line = line;
		newline_token.end_line = line;
		newline_token.start_column = column - 1;
		newline_token.end_column = column;
		pending_newline = true;
		last_token = newline_token;
		last_newline = newline_token;
	}
	line++;
	column = 1;
}

String KXScriptTokenizerText::_get_indent_char_name(char32_t ch) {
	if (_KV_UNLIKELY(ch != ' ' && ch != '\t')) {
		// The report names the check as the engine's condition macros would.
		_KV_ERR("Condition \"ch != ' ' && ch != '\\t'\" is true. Returning: String::chr(ch).c_escape()", "", false, ERROR_TYPE_ERROR);
		return String(&ch, 1).c_escape();
	}
	return ch == ' ' ? "space" : "tab";
}

void KXScriptTokenizerText::check_indent() {
	ERR_FAIL_COND_MSG(column != 1, "Checking tokenizer indentation in the middle of a line.");

	if (_is_at_end()) {
		// Close every open block.
		pending_indents -= indent_level();
		indent_stack.clear();
		return;
	}

	for (;;) {
		const char32_t current_indent_char = _peek();
		int indent_count = 0;

		if (current_indent_char != ' ' && current_indent_char != '\t' && current_indent_char != '\r' && current_indent_char != '\n' && current_indent_char != '#') {
			// The line starts at column 1: every block closes.
			if (!line_continuation && !multiline_mode) {
				pending_indents -= indent_level();
				indent_stack.clear();
			}
			return;
		}

		if (_peek() == '\r') {
			_advance();
			if (_peek() != '\n') {
				push_error("Stray carriage return character in source code.");
			}
		}
		if (_peek() == '\n') {
			// A blank line.
			_advance();
			newline(false);
			continue;
		}

		// Measure the indentation.
		bool mixed = false;
		while (!_is_at_end()) {
			const char32_t space = _peek();
			if (space == '\t') {
				// A tab is one column but tab_size wide.
				indent_count += tab_size;
			} else if (space == ' ') {
				indent_count += 1;
			} else {
				break;
			}
			mixed = mixed || space != current_indent_char;
			_advance();
		}

		if (_is_at_end()) {
			pending_indents -= indent_level();
			indent_stack.clear();
			return;
		}

		if (_peek() == '\r') {
			_advance();
			if (_peek() != '\n') {
				push_error("Stray carriage return character in source code.");
			}
		}
		if (_peek() == '\n') {
			_advance();
			newline(false);
			continue;
		}
		if (_peek() == '#') {
			// A comment-only line.
			while (_peek() != '\n' && !_is_at_end()) {
				_advance();
			}
			if (_is_at_end()) {
				pending_indents -= indent_level();
				indent_stack.clear();
				return;
			}
			_advance();
			newline(false);
			continue;
		}

		if (mixed && !line_continuation && !multiline_mode) {
			Token error = make_error("Mixed use of tabs and spaces for indentation.");
			error.start_line = line;
			error.start_column = 1;
			push_error(error);
		}

		if (line_continuation || multiline_mode) {
			// Continued lines and lines inside brackets keep the indentation.
			return;
		}

		if (indent_char == 0) {
			indent_char = current_indent_char;
		} else if (current_indent_char != indent_char) {
			Token error = make_error(vformat("Used %s character for indentation instead of %s as used before in the file.", _get_indent_char_name(current_indent_char), _get_indent_char_name(indent_char)));
			error.start_line = line;
			error.start_column = 1;
			push_error(error);
		}

		const int previous_indent = indent_stack.is_empty() ? 0 : indent_stack[indent_stack.size() - 1];
		if (indent_count == previous_indent) {
			return;
		}
		if (indent_count > previous_indent) {
			indent_stack.push_back(indent_count);
			pending_indents++;
			return;
		}
		while (!indent_stack.is_empty() && indent_stack[indent_stack.size() - 1] > indent_count) {
			indent_stack.remove_at(indent_stack.size() - 1);
			pending_indents--;
		}
		if ((!indent_stack.is_empty() && indent_stack[indent_stack.size() - 1] != indent_count) || (indent_stack.is_empty() && indent_count != 0)) {
			// The width matches no open block: keep it as a new level so the
			// lines after it are measured against it.
			Token error = make_error("Unindent doesn't match the previous indentation level.");
			error.start_line = line;
			error.start_column = 1;
			error.end_column = column + 1;
			push_error(error);
			indent_stack.push_back(indent_count);
		}
		return;
	}
}

void KXScriptTokenizerText::skip_whitespace() {
	if (pending_indents != 0) {
		// Owed layout tokens come first.
		return;
	}
	if (column == 1) {
		check_indent();
		return;
	}
	for (;;) {
		const char32_t c = _peek();
		switch (c) {
			case ' ':
			case '\t':
				_advance();
				break;
			case '\r':
				_advance();
				if (_peek() != '\n') {
					push_error("Stray carriage return character in source code.");
					return;
				}
				break;
			case '#':
				while (_peek() != '\n' && !_is_at_end()) {
					_advance();
				}
				if (_is_at_end()) {
					return;
				}
				[[fallthrough]];
			case '\n':
				_advance();
				newline(true);
				check_indent();
				break;
			default:
				return;
		}
	}
}

void KXScriptTokenizerText::push_paren(char32_t p_char) {
	paren_stack.push_back(p_char);
}

KXScriptTokenizer::Token KXScriptTokenizerText::close_paren(char32_t p_opener, Token::Type p_type) {
	const char32_t closer = _source[position - 1];
	if (paren_stack.is_empty()) {
		return make_error(vformat("Closing \"%c\" doesn't have an opening counterpart.", int32_t(closer)));
	}
	const char32_t opener = paren_stack[paren_stack.size() - 1];
	paren_stack.remove_at(paren_stack.size() - 1);
	if (opener != p_opener) {
		return make_error(vformat("Closing \"%c\" doesn't match the opening \"%c\".", int32_t(closer), int32_t(opener)));
	}
	return make_token(p_type);
}

KXScriptTokenizer::Token KXScriptTokenizerText::check_vcs_marker(char32_t p_test, Token::Type p_double_type) {
	// The run of equal characters, the consumed one included.
	int run = 1;
	while (position - 1 + run < length && _source[position - 1 + run] == p_test) {
		run++;
	}
	if (run >= 7) {
		for (int i = 1; i < run; i++) {
			_advance();
		}
		return make_token(Token::VCS_CONFLICT_MARKER);
	}
	_advance();
	return make_token(p_double_type);
}

bool KXScriptTokenizerText::line_continuation_follows(Token &r_error) {
	if (_peek() == '\r') {
		if (_peek(1) != '\n') {
			r_error = make_error("Unexpected carriage return character.");
			return false;
		}
		_advance();
	}
	if (_peek() != '\n') {
		r_error = make_error("Expected new line after \"\\\".");
		return false;
	}
	_advance();
	newline(false);
	line_continuation = true;
	// Skips the new line's leading blanks and any blank or comment-only
	// lines after it, without changing the indentation.
	skip_whitespace();
	return true;
}

KXScriptTokenizer::Token KXScriptTokenizerText::scan() {
	// A line continuation scans again; looping rather than recursing keeps
	// any number of continued lines in constant stack.
	for (;;) {
		if (!error_stack.is_empty()) {
			return pop_error();
		}

		skip_whitespace();

		if (pending_newline) {
			pending_newline = false;
			if (!multiline_mode) {
				// The line break comes before the layout tokens it causes.
				return last_newline;
			}
		}

		// Skipping may have pushed errors.
		if (!error_stack.is_empty()) {
			return pop_error();
		}

		_start = position;
		start_line = line;
		start_column = column;

		if (pending_indents != 0) {
			// Layout tokens span the line's indentation.
			_start = _start > column - 1 ? _start - (column - 1) : 0;
			start_column = 1;
			if (pending_indents > 0) {
				pending_indents--;
				return make_token(Token::INDENT);
			}
			pending_indents++;
			Token dedent = make_token(Token::DEDENT);
			dedent.end_column += 1;
			return dedent;
		}

		if (_is_at_end()) {
			return make_token(Token::TK_EOF);
		}

		const char32_t c = _advance();

		if (c == '\\') {
			Token error;
			if (line_continuation_follows(error)) {
				continue;
			}
			return error;
		}

		// Any other character ends a continuation.
		line_continuation = false;

		if (is_digit(c)) {
			return scan_number();
		}
		if (c == 'r' && (_peek() == '"' || _peek() == '\'')) {
			return scan_string();
		}
		if (is_identifier_start(c)) {
			return scan_identifier();
		}
		return scan_operator(c);
	}
}

KXScriptTokenizer::Token KXScriptTokenizerText::scan_operator(char32_t c) {
	switch (c) {
		case '"':
		case '\'':
			return scan_string();

		case '@':
			return scan_annotation();

		case '~':
			return make_token(Token::TILDE);
		case ',':
			return make_token(Token::COMMA);
		case ':':
			return make_token(Token::COLON);
		case ';':
			return make_token(Token::SEMICOLON);
		case '$':
			return make_token(Token::DOLLAR);
		case '?':
			return make_token(Token::QUESTION_MARK);
		case '`':
			return make_token(Token::BACKTICK);

		// Brackets.
		case '(':
			push_paren('(');
			return make_token(Token::PARENTHESIS_OPEN);
		case '[':
			push_paren('[');
			return make_token(Token::BRACKET_OPEN);
		case '{':
			push_paren('{');
			return make_token(Token::BRACE_OPEN);
		case ')':
			return close_paren('(', Token::PARENTHESIS_CLOSE);
		case ']':
			return close_paren('[', Token::BRACKET_CLOSE);
		case '}':
			return close_paren('{', Token::BRACE_CLOSE);

		case '!':
			if (_peek() == '=') {
				_advance();
				return make_token(Token::BANG_EQUAL);
			}
			return make_token(Token::BANG);
		case '.':
			if (_peek() == '.') {
				_advance();
				if (_peek() == '.') {
					_advance();
					return make_token(Token::PERIOD_PERIOD_PERIOD);
				}
				return make_token(Token::PERIOD_PERIOD);
			}
			if (is_digit(_peek())) {
				return scan_number();
			}
			return make_token(Token::PERIOD);
		case '+':
			if (_peek() == '=') {
				_advance();
				return make_token(Token::PLUS_EQUAL);
			}
			if (is_digit(_peek()) && !last_token.ends_operand()) {
				// A signed number where no operand precedes.
				return scan_number();
			}
			return make_token(Token::PLUS);
		case '-':
			if (_peek() == '=') {
				_advance();
				return make_token(Token::MINUS_EQUAL);
			}
			if (is_digit(_peek()) && !last_token.ends_operand()) {
				// A signed number where no operand precedes.
				return scan_number();
			}
			if (_peek() == '>') {
				_advance();
				return make_token(Token::ARROW);
			}
			return make_token(Token::MINUS);
		case '*':
			if (_peek() == '*') {
				if (_peek(1) == '=') {
					_advance();
					_advance();
					return make_token(Token::STAR_STAR_EQUAL);
				}
				_advance();
				return make_token(Token::STAR_STAR);
			}
			if (_peek() == '=') {
				_advance();
				return make_token(Token::STAR_EQUAL);
			}
			return make_token(Token::STAR);
		case '/':
			if (_peek() == '=') {
				_advance();
				return make_token(Token::SLASH_EQUAL);
			}
			return make_token(Token::SLASH);
		case '%':
			if (_peek() == '=') {
				_advance();
				return make_token(Token::PERCENT_EQUAL);
			}
			return make_token(Token::PERCENT);
		case '^':
			if (_peek() == '"' || _peek() == '\'') {
				return scan_string();
			}
			if (_peek() == '=') {
				_advance();
				return make_token(Token::CARET_EQUAL);
			}
			return make_token(Token::CARET);
		case '&':
			if (_peek() == '"' || _peek() == '\'') {
				return scan_string();
			}
			if (_peek() == '&') {
				_advance();
				return make_token(Token::AMPERSAND_AMPERSAND);
			}
			if (_peek() == '=') {
				_advance();
				return make_token(Token::AMPERSAND_EQUAL);
			}
			return make_token(Token::AMPERSAND);
		case '|':
			if (_peek() == '|') {
				_advance();
				return make_token(Token::PIPE_PIPE);
			}
			if (_peek() == '=') {
				_advance();
				return make_token(Token::PIPE_EQUAL);
			}
			return make_token(Token::PIPE);

		// Doubled operators that may start a version-control conflict marker.
		case '=':
			if (_peek() == '=') {
				return check_vcs_marker('=', Token::EQUAL_EQUAL);
			}
			return make_token(Token::EQUAL);
		case '<':
			if (_peek() == '<') {
				if (_peek(1) == '=') {
					_advance();
					_advance();
					return make_token(Token::LESS_LESS_EQUAL);
				}
				return check_vcs_marker('<', Token::LESS_LESS);
			}
			if (_peek() == '=') {
				_advance();
				return make_token(Token::LESS_EQUAL);
			}
			return make_token(Token::LESS);
		case '>':
			if (_peek() == '>') {
				if (_peek(1) == '=') {
					_advance();
					_advance();
					return make_token(Token::GREATER_GREATER_EQUAL);
				}
				return check_vcs_marker('>', Token::GREATER_GREATER);
			}
			if (_peek() == '=') {
				_advance();
				return make_token(Token::GREATER_EQUAL);
			}
			return make_token(Token::GREATER);

		default:
			if (is_unicode_whitespace(c)) {
				return make_error(vformat("Invalid white space character U+%04X.", static_cast<int32_t>(c)));
			}
			return make_error(vformat("Invalid character \"%c\" (U+%04X).", static_cast<int32_t>(c), static_cast<int32_t>(c)));
	}
}
