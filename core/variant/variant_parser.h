#pragma once

// The Variant text format: the value syntax of text resources and scenes,
// configuration files and the text project settings. VariantParser reads it
// (streams, tokens, values, tags and assignments); VariantWriter writes any
// value so that reading it back gives an equal value (callables and signals
// are written empty, objects are recreated).

#include "core/io/file_access.h"
#include "core/templates/hash_map.h"
#include "core/variant/variant.h"

class Resource;
struct ContainerTypeValidate;

class VariantParser {
public:
	// A source of code points with a read-ahead buffer and one pushed-back
	// code point. A source held in memory hands out its code points in place
	// instead of copying them into the buffer.
	struct Stream {
	private:
		static constexpr uint32_t READ_AHEAD_SIZE = 2048;
		char32_t read_ahead_buffer[READ_AHEAD_SIZE];
		// The code points read and not yet taken: in the read-ahead buffer,
		// or in the source itself.
		const char32_t *next_char = nullptr;
		const char32_t *end_char = nullptr;
		bool at_end = false;

		// Short texts made by the tokenizer, one per slot chosen by a hash of
		// the content: the keys repeated in a list of records, and
		// identifiers, share one String buffer instead of allocating each.
		static constexpr uint32_t RECENT_TEXT_SLOTS = 128;
		static constexpr int RECENT_TEXT_MAX_LENGTH = 32;
		String recent_texts[RECENT_TEXT_SLOTS];

		// Refills the buffer, then gives its first code point (0 at the end).
		char32_t _refill_and_read();

	protected:
		// Delivers up to p_count code points; 0 at the end.
		virtual uint32_t _read_buffer(char32_t *p_buffer, uint32_t p_count) = 0;
		// With read-ahead on, a source held in memory may give all of its
		// remaining code points in place (r_count of them, taken at once;
		// they must stay valid and unchanged while the stream is read).
		// Null: the source is read through _read_buffer().
		virtual const char32_t *_read_in_place(uint32_t &r_count) {
			r_count = 0;
			return nullptr;
		}

	public:
		// Off: every refill asks for a single code point, so nothing past
		// the value being read is taken from the source.
		bool read_ahead = true;
		// One code point pushed back by the tokenizer (0: none).
		char32_t saved_char = 0;

		// The next code point, or 0 at the end.
		char32_t read_char() {
			if (likely(next_char < end_char)) {
				return *next_char++;
			}
			return _refill_and_read();
		}
		// The pushed-back code point if there is one (clearing it), else the
		// next one read.
		char32_t take_char() {
			if (saved_char) {
				const char32_t c = saved_char;
				saved_char = 0;
				return c;
			}
			return read_char();
		}
		// The code points read ahead and not yet taken, for readers that
		// scan them in place; skip_buffered() takes the first p_count.
		const char32_t *buffered(uint32_t &r_count) const {
			r_count = (uint32_t)(end_char - next_char);
			return next_char;
		}
		void skip_buffered(uint32_t p_count) { next_char += p_count; }
		// Sets r_text to the String of the p_length code points at p_text
		// (checked as by String::append_utf32), shared with an equal short
		// one made before.
		void make_text(const char32_t *p_text, int p_length, String &r_text);
		virtual bool is_at_end() const = 0;
		// Whether the code points are the bytes of UTF-8 text.
		virtual bool delivers_utf8() const = 0;
		// The end test of the readers.
		bool reached_end() const { return read_ahead ? at_end : is_at_end(); }

		// The read position may point into the stream itself.
		Stream() = default;
		Stream(const Stream &) = delete;
		Stream &operator=(const Stream &) = delete;
		virtual ~Stream() {}
	};

	// Reads the bytes of an open file, one code point per byte.
	struct StreamFile : public Stream {
	protected:
		uint32_t _read_buffer(char32_t *p_buffer, uint32_t p_count) override;

	public:
		Ref<FileAccess> f;

		bool is_at_end() const override;
		bool delivers_utf8() const override { return true; }

		StreamFile(bool p_read_ahead = true) { read_ahead = p_read_ahead; }
		~StreamFile() override;
	};

	// Reads the code points of a String; with read-ahead on, in place (s
	// must not change while the stream is read).
	struct StreamString : public Stream {
	protected:
		uint32_t _read_buffer(char32_t *p_buffer, uint32_t p_count) override;
		const char32_t *_read_in_place(uint32_t &r_count) override;

	public:
		String s;
		int pos = 0;

		bool is_at_end() const override { return pos > s.length(); }
		bool delivers_utf8() const override { return false; }

		StreamString(bool p_read_ahead = true) { read_ahead = p_read_ahead; }
	};

	typedef Error (*ParseResourceFunc)(void *p_user_data, Stream *p_stream, Ref<Resource> &r_res, int &r_line, String &r_err_str);

	// Callbacks that read resource references; any may be null.
	struct ResourceParser {
		void *user_data = nullptr;
		ParseResourceFunc resource_callback = nullptr;
		ParseResourceFunc ext_resource_callback = nullptr;
		ParseResourceFunc sub_resource_callback = nullptr;
	};

	enum TokenType {
		TOKEN_BRACE_OPEN,
		TOKEN_BRACE_CLOSE,
		TOKEN_BRACKET_OPEN,
		TOKEN_BRACKET_CLOSE,
		TOKEN_PAREN_OPEN,
		TOKEN_PAREN_CLOSE,
		TOKEN_IDENTIFIER,
		TOKEN_STRING,
		TOKEN_STRING_NAME,
		TOKEN_NUMBER,
		TOKEN_COLOR,
		TOKEN_COLON,
		TOKEN_COMMA,
		TOKEN_PERIOD,
		TOKEN_EQUAL,
		TOKEN_EOF,
		TOKEN_ERROR,
		TOKEN_MAX
	};

	// Only identifiers, strings, string names, numbers and colours carry a
	// value.
	struct Token {
		TokenType type = TOKEN_EOF;
		Variant value;
	};

	// A bracketed tag: its name and its key=value fields.
	struct Tag {
		String name;
		HashMap<String, Variant> fields;
	};

	// Values nested deeper than this are refused; the writer never writes more
	// than 102 levels.
	static constexpr int MAX_NESTING_DEPTH = 128;

	// The next token; the end of the input is TOKEN_EOF with OK. A failure
	// gives TOKEN_ERROR, ERR_PARSE_ERROR and the message in r_err_str.
	static Error get_token(Stream *p_stream, Token &r_token, int &r_line, String &r_err_str);
	// The display name of a token kind in messages.
	static const char *token_name(TokenType p_type);

	// Reads one value whose first token is r_token; r_token holds the last
	// token read on return. With p_allow_objects off, Object(...) values and
	// resource references that are not handled by a callback are refused, so
	// text from outside cannot create objects or load files.
	static Error parse_value(Token &r_token, Variant &r_value, Stream *p_stream, int &r_line, String &r_err_str, ResourceParser *p_res_parser = nullptr, bool p_allow_objects = false);
	// Reads a lone value from the stream; an empty input is an error.
	static Error parse(Stream *p_stream, Variant &r_ret, String &r_err_str, int &r_err_line, ResourceParser *p_res_parser = nullptr, bool p_allow_objects = false);

	// Reads a tag; ERR_FILE_EOF at the end of the input. A simple tag keeps
	// its whole content as its name.
	static Error parse_tag(Stream *p_stream, int &r_line, String &r_err_str, Tag &r_tag, ResourceParser *p_res_parser = nullptr, bool p_simple_tag = false, bool p_allow_objects = false);
	// Reads the next tag or "key = value" line: r_assign is empty after a
	// tag; ERR_FILE_EOF at the end of the input.
	static Error parse_tag_assign_eof(Stream *p_stream, int &r_line, String &r_err_str, Tag &r_tag, String &r_assign, Variant &r_value, ResourceParser *p_res_parser = nullptr, bool p_simple_tag = false, bool p_allow_objects = false);
};

class VariantWriter {
public:
	// The text to write for a resource (an object that is a resource), or an
	// empty String to let the writer fall back to its own forms.
	typedef String (*EncodeResourceCallback)(void *p_ud, Object *p_resource);

	// Appends the text of the value.
	static void write(const Variant &p_variant, String &r_output, EncodeResourceCallback p_encode_res_func, void *p_encode_res_ud, bool p_multiline_objects, int p_recursion_count = 0, bool p_compat = true);
	// Empties the output, then writes the value at depth 0.
	static void write_to_string(const Variant &p_variant, String &r_string, bool p_multiline_objects, EncodeResourceCallback p_encode_res_func = nullptr, void *p_encode_res_ud = nullptr, bool p_compat = true);

	// The shortest text of a real that reads back to it; "0" for both zeros,
	// "inf_neg" for negative infinity in the legacy form.
	static String real_to_text(double p_value, bool p_compat = true);
	// The type text of one typed-container record: a script's text, the
	// class name, the type name, or "Variant".
	static void write_container_type(const ContainerTypeValidate &p_type, String &r_output, EncodeResourceCallback p_encode_res_func, void *p_encode_res_ud);
};
