// The parser frame: lifecycle, token cursor, errors and recovery, node
// extents and the multiline stack.

#include "modules/kxscript/kxscript_parser.h"

#include "modules/kxscript/kxscript_tokenizer_buffer.h"

#include "core/reporting/error_list.h"

#include "core/string/print_string.h"

HashMap<StringName, KXScriptParser::AnnotationInfo> KXScriptParser::valid_annotations;
HashMap<StringName, Variant::Type> KXScriptParser::builtin_types;

KXScriptParser::KXScriptParser() {
	ensure_annotations_registered();
}

KXScriptParser::~KXScriptParser() {
	free_nodes();
}

void KXScriptParser::free_nodes() {
	while (list != nullptr) {
		Node *element = list;
		list = list->next;
		memdelete(element);
	}
	head = nullptr;
}

void KXScriptParser::swap_state(KXScriptParser &p_other) {
	SWAP(_is_tool, p_other._is_tool);
	SWAP(script_path, p_other.script_path);
	SWAP(parse_body, p_other.parse_body);
	SWAP(panic_mode, p_other.panic_mode);
	SWAP(can_break, p_other.can_break);
	SWAP(can_continue, p_other.can_continue);
	SWAP(multiline_stack, p_other.multiline_stack);
	SWAP(dependency_parsers, p_other.dependency_parsers);
	SWAP(head, p_other.head);
	SWAP(list, p_other.list);
	SWAP(errors, p_other.errors);
	SWAP(tokenizer, p_other.tokenizer);
	SWAP(previous, p_other.previous);
	SWAP(current, p_other.current);
	SWAP(current_class, p_other.current_class);
	SWAP(current_function, p_other.current_function);
	SWAP(current_lambda, p_other.current_lambda);
	SWAP(current_suite, p_other.current_suite);
	SWAP(in_lambda, p_other.in_lambda);
	SWAP(lambda_ended, p_other.lambda_ended);
	SWAP(annotation_stack, p_other.annotation_stack);
	SWAP(nodes_in_progress, p_other.nodes_in_progress);
	SWAP(expression_depth, p_other.expression_depth);
	SWAP(block_depth, p_other.block_depth);
	SWAP(nesting_overflow, p_other.nesting_overflow);
	SWAP(block_refused, p_other.block_refused);
}

void KXScriptParser::clear() {
	// The old state goes to a temporary parser whose destruction frees the
	// old tree; the shared registry stays as it is.
	KXScriptParser old;
	swap_state(old);
}

Error KXScriptParser::parse(const String &p_source_code, const String &p_script_path, bool p_parse_body) {
	KXScriptTokenizerText text_tokenizer;
	text_tokenizer.set_source_code(p_source_code);
	text_tokenizer.set_cursor_position(-1, -1);
	return parse_with_tokenizer(&text_tokenizer, p_script_path, p_parse_body);
}

Error KXScriptParser::parse_binary(const Vector<uint8_t> &p_binary, const String &p_script_path) {
	KXScriptTokenizerBuffer buffer_tokenizer;
	const Error err = buffer_tokenizer.set_code_buffer(p_binary);
	if (err != OK) {
		clear();
		script_path = p_script_path.simplify_path();
		push_error_at(vformat("Could not decode the binary tokens (%s).", error_names[err]), 0, 0, 0, 0);
		return ERR_PARSE_ERROR;
	}
	return parse_with_tokenizer(&buffer_tokenizer, p_script_path);
}

Error KXScriptParser::parse_with_tokenizer(KXScriptTokenizer *p_tokenizer, const String &p_script_path, bool p_parse_body) {
	ERR_FAIL_NULL_V(p_tokenizer, ERR_INVALID_PARAMETER);
	clear();
	parse_body = p_parse_body;
	tokenizer = p_tokenizer;
	script_path = p_script_path.simplify_path();

	current = tokenizer->scan();
	// Leading blank lines and tokenizer errors before the first token.
	while (current.type == Token::NEWLINE || current.type == Token::ERROR) {
		if (current.type == Token::ERROR) {
			push_error_at(current.literal, current.start_line, current.start_column, current.end_line, current.end_column);
		}
		current = tokenizer->scan();
	}

	push_multiline(false);
	parse_program();
	pop_multiline();

	tokenizer = nullptr;
	nesting_overflow = false;
	return errors.is_empty() ? OK : ERR_PARSE_ERROR;
}

// Token helpers.

bool KXScriptParser::token_is_identifier(Token::Type p_type) {
	return Token::is_identifier_like(p_type);
}

bool KXScriptParser::token_is_node_name(Token::Type p_type) {
	return Token::is_node_name(p_type);
}

const char *KXScriptParser::token_name(Token::Type p_type) {
	return Token::get_name(p_type);
}

StringName KXScriptParser::token_identifier(const Token &p_token) {
	if (p_token.literal.get_type() == Variant::STRING_NAME) {
		return p_token.literal;
	}
	if (p_token.literal.get_type() == Variant::STRING) {
		return StringName(String(p_token.literal));
	}
	return StringName();
}

String KXScriptParser::token_describe(const Token &p_token) {
	return p_token.get_quoted_name();
}

String KXScriptParser::canonical_script_path(const String &p_path) {
	if (p_path.get_extension() == "kxc") {
		return p_path.get_basename() + ".kx";
	}
	return p_path;
}

const StringName &KXScriptParser::constructor_name() {
	static const StringName name("_init", true);
	return name;
}

const StringName &KXScriptParser::static_constructor_name() {
	static const StringName name("_static_init", true);
	return name;
}

// Cursor.

KXScriptTokenizer::Token KXScriptParser::scan_next() {
	return tokenizer->scan();
}

KXScriptTokenizer::Token KXScriptParser::advance() {
	lambda_ended = false;
	if (current.type == Token::TK_EOF) {
		ERR_FAIL_V_MSG(current, "KXScript parser bug: Trying to advance past the end of stream.");
	}
	previous = current;
	current = tokenizer->scan();
	while (current.type == Token::ERROR) {
		append_error(current.literal, current.start_line, current.start_column, current.end_line, current.end_column);
		current = tokenizer->scan();
	}
	// A dedent belongs to the next line: it does not stretch the nodes.
	if (previous.type != Token::DEDENT) {
		for (Node *n : nodes_in_progress) {
			n->end_line = previous.end_line;
			n->end_column = previous.end_column;
		}
	}
	return previous;
}

bool KXScriptParser::check(Token::Type p_token_type) const {
	if (p_token_type == Token::IDENTIFIER) {
		return token_is_identifier(current.type);
	}
	return current.type == p_token_type;
}

bool KXScriptParser::match(Token::Type p_token_type) {
	if (!check(p_token_type)) {
		return false;
	}
	advance();
	return true;
}

bool KXScriptParser::consume(Token::Type p_token_type, const String &p_error_message) {
	if (match(p_token_type)) {
		return true;
	}
	push_error(p_error_message);
	return false;
}

bool KXScriptParser::is_at_end() const {
	return check(Token::TK_EOF);
}

bool KXScriptParser::is_statement_end_token() const {
	return check(Token::NEWLINE) || check(Token::SEMICOLON) || check(Token::TK_EOF);
}

bool KXScriptParser::is_statement_end() const {
	return lambda_ended || in_lambda || is_statement_end_token();
}

void KXScriptParser::end_statement(const String &p_context) {
	bool found = false;
	while (is_statement_end() && !is_at_end()) {
		// Remove sequential newlines and semicolons.
		if (is_statement_end_token()) {
			found = true;
			advance();
		} else if (lambda_ended) {
			lambda_ended = false; // Consume this "virtual" statement end.
			return;
		} else {
			// Inside a lambda, the enclosing expression goes on.
			if (!found) {
				lambda_ended = true;
			}
			return;
		}
	}
	if (!found && !is_at_end()) {
		push_error(vformat(R"(Expected end of statement after %s, found "%s" instead.)", p_context, token_name(current.type)));
	}
}

void KXScriptParser::synchronize() {
	panic_mode = false;
	nesting_overflow = false;
	while (!is_at_end()) {
		if (previous.type == Token::NEWLINE || previous.type == Token::SEMICOLON) {
			return;
		}
		switch (current.type) {
			case Token::CLASS:
			case Token::FUNC:
			case Token::STATIC:
			case Token::VAR:
			case Token::CONST:
			case Token::SIGNAL:
			case Token::FOR:
			case Token::WHILE:
			case Token::MATCH:
			case Token::RETURN:
			case Token::ANNOTATION:
				return;
			default:
				break;
		}
		advance();
	}
}

// Errors.

void KXScriptParser::push_error(const String &p_message, const Node *p_origin) {
	if (p_origin == nullptr) {
		push_error_at(p_message, previous.start_line, previous.start_column, previous.end_line, previous.end_column);
	} else {
		push_error_at(p_message, p_origin->start_line, p_origin->start_column, p_origin->end_line, p_origin->end_column);
	}
}

void KXScriptParser::push_error_at(const String &p_message, int p_line, int p_column, int p_end_line, int p_end_column) {
	panic_mode = true;
	if (nesting_overflow) {
		// The construct that went past the nesting limit was reported once;
		// what its unwinding finds missing is a consequence of that.
		return;
	}
	append_error(p_message, p_line, p_column, p_end_line, p_end_column);
}

void KXScriptParser::append_error(const String &p_message, int p_line, int p_column, int p_end_line, int p_end_column) {
	panic_mode = true;
	ParserError err;
	err.message = p_message;
	err.line = p_line;
	err.column = p_column;
	err.end_line = p_end_line;
	err.end_column = p_end_column;
	errors.push_back(err);
}

void KXScriptParser::push_error_at_current(const String &p_message) {
	push_error_at(p_message, current.start_line, current.start_column, current.end_line, current.end_column);
}

void KXScriptParser::recover_from_nesting_overflow(const String &p_message) {
	push_error(p_message);
	nesting_overflow = true;
	// Skip the rest of the logical line with layout tokens on, so that the
	// brackets left open behind us do not swallow the rest of the file. The
	// multiline stack is restored as the callers pop their entries.
	tokenizer->set_multiline_mode(false);
	while (!is_at_end() && current.type != Token::NEWLINE && current.type != Token::SEMICOLON) {
		advance();
	}
	if (!multiline_stack.is_empty()) {
		tokenizer->set_multiline_mode(multiline_stack[multiline_stack.size() - 1]);
	}
}

// Multiline.

void KXScriptParser::push_multiline(bool p_state) {
	multiline_stack.push_back(p_state);
	tokenizer->set_multiline_mode(p_state);
	if (p_state) {
		// Layout tokens already read are dropped.
		while (current.type == Token::NEWLINE || current.type == Token::INDENT || current.type == Token::DEDENT) {
			current = tokenizer->scan();
		}
	}
}

void KXScriptParser::pop_multiline() {
	ERR_FAIL_COND_MSG(multiline_stack.is_empty(), "Parser bug: trying to pop from multiline stack without available value.");
	multiline_stack.resize(multiline_stack.size() - 1);
	tokenizer->set_multiline_mode(multiline_stack.is_empty() ? false : multiline_stack[multiline_stack.size() - 1]);
}

// Extents.

void KXScriptParser::reset_extents(Node *p_node, const Token &p_token) {
	p_node->start_line = p_token.start_line;
	p_node->start_column = p_token.start_column;
	p_node->end_line = p_token.end_line;
	p_node->end_column = p_token.end_column;
}

void KXScriptParser::reset_extents(Node *p_node, Node *p_from) {
	if (p_from == nullptr) {
		return;
	}
	p_node->start_line = p_from->start_line;
	p_node->start_column = p_from->start_column;
	p_node->end_line = p_from->end_line;
	p_node->end_column = p_from->end_column;
}

void KXScriptParser::update_extents_start(Node *p_node, const Node *p_from) {
	if (p_from == nullptr) {
		return;
	}
	p_node->start_line = p_from->start_line;
	p_node->start_column = p_from->start_column;
}

void KXScriptParser::complete_extents(Node *p_node) {
	while (!nodes_in_progress.is_empty() && nodes_in_progress[nodes_in_progress.size() - 1] != p_node) {
		ERR_PRINT("Parser bug: Mismatch in extents tracking stack.");
		nodes_in_progress.resize(nodes_in_progress.size() - 1);
	}
	if (nodes_in_progress.is_empty()) {
		ERR_PRINT("Parser bug: Extents tracking stack is empty.");
	} else {
		nodes_in_progress.resize(nodes_in_progress.size() - 1);
	}
}
