// The value grammar of the Variant text format: keywords, constructors of
// every type by name, containers, objects and resource references.
//
// Sections, in file order:
//   the parse state and token helpers (fail, next, expect)
//   numbers and constructor argument lists (float_keyword_value to parse_fixed)
//   packed arrays (parse_packed_groups to parse_string_array)
//   untyped containers (parse_array, parse_dictionary)
//   typed containers and their type names (builtin_type_names to
//     parse_typed_dictionary)
//   objects and resource references (parse_object, parse_resource_reference)
//   the small constructors (parse_empty_parens, parse_node_path, parse_rid)
//   dispatch by identifier and by token (parse_identifier, parse_value)
//   the public entries (VariantParser::parse_value, VariantParser::parse)

#include "core/variant/variant_parser.h"

#include "core/crypto/crypto_core.h"
#include "core/io/resource.h"
#include "core/io/resource_loader.h"
#include "core/io/resource_uid.h"
#include "core/math/aabb.h"
#include "core/math/basis.h"
#include "core/math/color.h"
#include "core/math/plane.h"
#include "core/math/projection.h"
#include "core/math/quaternion.h"
#include "core/math/rect2.h"
#include "core/math/rect2i.h"
#include "core/math/transform_2d.h"
#include "core/math/transform_3d.h"
#include "core/math/vector2.h"
#include "core/math/vector2i.h"
#include "core/math/vector3.h"
#include "core/math/vector3i.h"
#include "core/math/vector4.h"
#include "core/math/vector4i.h"
#include "core/object/class_db.h"
#include "core/object/object.h"
#include "core/string/node_path.h"
#include "core/templates/local_vector.h"
#include "core/templates/rid.h"
#include "core/variant/container_type_validate.h"
#include "core/variant/dictionary.h"
#include "core/variant/variant_internal.h"

#include <cmath>
#include <limits>
#include <utility>

namespace variant_parser_impl {

using Stream = VariantParser::Stream;
using Token = VariantParser::Token;

// Everything one parse carries down the nested calls.
struct ParseState {
	Stream *stream;
	int &line;
	String &error;
	VariantParser::ResourceParser *res_parser;
	bool allow_objects;
	// The elements of the arrays being read, innermost last: each Array is
	// made once, at its final size, when its ']' is read.
	LocalVector<Variant> elements;
};

Error fail(ParseState &p_state, const String &p_message, Error p_error = ERR_PARSE_ERROR) {
	p_state.error = p_message;
	return p_error;
}

Error next(ParseState &p_state, Token &r_token) {
	return VariantParser::get_token(p_state.stream, r_token, p_state.line, p_state.error);
}

// Reads a token that must be of p_type; else fails with p_message.
Error expect(ParseState &p_state, Token &r_token, VariantParser::TokenType p_type, const char *p_message) {
	const Error err = next(p_state, r_token);
	if (err != OK) {
		return err;
	}
	if (r_token.type != p_type) {
		return fail(p_state, p_message);
	}
	return OK;
}

// inf, -inf (or inf_neg) and nan stand for their floats in number lists; -1
// marks any other text.
double float_keyword_value(const String &p_text) {
	if (p_text == "inf") {
		return std::numeric_limits<double>::infinity();
	}
	if (p_text == "-inf" || p_text == "inf_neg") {
		return -std::numeric_limits<double>::infinity();
	}
	if (p_text == "nan") {
		return std::numeric_limits<double>::quiet_NaN();
	}
	return -1;
}

// A number token, or a float keyword, as a Variant; false for anything else.
bool number_value(const Token &p_token, Variant &r_value) {
	if (p_token.type == VariantParser::TOKEN_NUMBER) {
		r_value = p_token.value;
		return true;
	}
	if (p_token.type == VariantParser::TOKEN_IDENTIFIER) {
		const double keyword = float_keyword_value(p_token.value);
		if (keyword != -1) {
			r_value = keyword;
			return true;
		}
	}
	return false;
}

// A parenthesised list of numbers converted to T.
template <typename T>
Error parse_construct(ParseState &p_state, LocalVector<T> &r_args) {
	Token token;
	Error err = expect(p_state, token, VariantParser::TOKEN_PAREN_OPEN, "Expected '(' in constructor");
	if (err != OK) {
		return err;
	}
	err = next(p_state, token);
	if (err != OK) {
		return err;
	}
	if (token.type == VariantParser::TOKEN_PAREN_CLOSE) {
		return OK;
	}
	while (true) {
		Variant element;
		if (!number_value(token, element)) {
			return fail(p_state, "Expected float in constructor");
		}
		r_args.push_back((T)element);
		err = next(p_state, token);
		if (err != OK) {
			return err;
		}
		if (token.type == VariantParser::TOKEN_PAREN_CLOSE) {
			return OK;
		}
		if (token.type != VariantParser::TOKEN_COMMA) {
			return fail(p_state, "Expected ',' or ')' in constructor");
		}
		err = next(p_state, token);
		if (err != OK) {
			return err;
		}
	}
}

// A fixed-size constructor: exactly p_count elements, handed to p_build.
template <typename T, typename Build>
Error parse_fixed(ParseState &p_state, uint32_t p_count, Variant &r_value, Build p_build) {
	LocalVector<T> args;
	const Error err = parse_construct<T>(p_state, args);
	if (err != OK) {
		return err;
	}
	if (args.size() != p_count) {
		return fail(p_state, vformat("Expected %d arguments for constructor", (int64_t)p_count));
	}
	r_value = p_build(args.ptr());
	return OK;
}

// A packed array of p_group-float elements (vectors, colours).
template <typename T>
Error parse_packed_groups(ParseState &p_state, uint32_t p_group, Variant &r_value) {
	LocalVector<float> args;
	const Error err = parse_construct<float>(p_state, args);
	if (err != OK) {
		return err;
	}
	Vector<T> array;
	const uint32_t count = args.size() / p_group;
	array.resize(count);
	T *w = array.ptrw();
	for (uint32_t i = 0; i < count; i++) {
		float *components = reinterpret_cast<float *>(&w[i]);
		for (uint32_t c = 0; c < p_group; c++) {
			components[c] = args[i * p_group + c];
		}
	}
	r_value = array;
	return OK;
}

template <typename T>
Error parse_packed_numbers(ParseState &p_state, Variant &r_value) {
	LocalVector<T> args;
	const Error err = parse_construct<T>(p_state, args);
	if (err != OK) {
		return err;
	}
	Vector<T> array;
	array.resize(args.size());
	for (uint32_t i = 0; i < args.size(); i++) {
		array.ptrw()[i] = args[i];
	}
	r_value = array;
	return OK;
}

Error parse_byte_array(ParseState &p_state, Variant &r_value) {
	Token token;
	Error err = expect(p_state, token, VariantParser::TOKEN_PAREN_OPEN, "Expected '(' in constructor");
	if (err != OK) {
		return err;
	}
	err = next(p_state, token);
	if (err != OK) {
		return err;
	}
	Vector<uint8_t> bytes;
	if (token.type == VariantParser::TOKEN_PAREN_CLOSE) {
		r_value = bytes;
		return OK;
	}
	if (token.type == VariantParser::TOKEN_STRING) {
		const CharString text = String(token.value).ascii();
		const int length = text.length();
		bytes.resize(length / 4 * 3 + 1);
		size_t decoded = 0;
		if (CryptoCore::base64_decode(bytes.ptrw(), (int)bytes.size(), &decoded, (const uint8_t *)text.get_data(), length) != OK) {
			return fail(p_state, "Invalid base64-encoded string");
		}
		bytes.resize((int64_t)decoded);
		err = expect(p_state, token, VariantParser::TOKEN_PAREN_CLOSE, "Expected ')' in constructor");
		if (err != OK) {
			return err;
		}
		r_value = bytes;
		return OK;
	}
	if (token.type != VariantParser::TOKEN_NUMBER && token.type != VariantParser::TOKEN_IDENTIFIER) {
		return fail(p_state, "Expected base64 string, or list of numbers in constructor");
	}
	while (true) {
		Variant element;
		if (!number_value(token, element)) {
			return fail(p_state, "Expected number in constructor");
		}
		bytes.push_back((uint8_t)element);
		err = next(p_state, token);
		if (err != OK) {
			return err;
		}
		if (token.type == VariantParser::TOKEN_PAREN_CLOSE) {
			break;
		}
		if (token.type != VariantParser::TOKEN_COMMA) {
			return fail(p_state, "Expected ',' or ')' in constructor");
		}
		err = next(p_state, token);
		if (err != OK) {
			return err;
		}
	}
	r_value = bytes;
	return OK;
}

Error parse_string_array(ParseState &p_state, Variant &r_value) {
	Token token;
	Error err = expect(p_state, token, VariantParser::TOKEN_PAREN_OPEN, "Expected '('");
	if (err != OK) {
		return err;
	}
	Vector<String> strings;
	while (true) {
		err = next(p_state, token);
		if (err != OK) {
			return err;
		}
		if (token.type == VariantParser::TOKEN_PAREN_CLOSE) {
			break;
		}
		if (token.type != VariantParser::TOKEN_STRING) {
			return fail(p_state, "Expected string");
		}
		strings.push_back(token.value);
		err = next(p_state, token);
		if (err != OK) {
			return err;
		}
		if (token.type == VariantParser::TOKEN_PAREN_CLOSE) {
			break;
		}
		if (token.type != VariantParser::TOKEN_COMMA) {
			return fail(p_state, "Expected ',' or ')'");
		}
	}
	r_value = strings;
	return OK;
}

Error parse_value(ParseState &p_state, Token &r_token, Variant &r_value, int p_depth);

// Reads an element, key or value of a container whose first token is
// r_token. A token that is itself the value hands it over: the container reads
// its next token into r_token anyway, so nothing is copied.
Error parse_element(ParseState &p_state, Token &r_token, Variant &r_value, int p_depth) {
	switch (r_token.type) {
		case VariantParser::TOKEN_STRING:
		case VariantParser::TOKEN_STRING_NAME:
		case VariantParser::TOKEN_NUMBER:
		case VariantParser::TOKEN_COLOR:
			if (likely(p_depth <= VariantParser::MAX_NESTING_DEPTH)) {
				r_value = std::move(r_token.value);
				return OK;
			}
			break;
		default:
			break;
	}
	return parse_value(p_state, r_token, r_value, p_depth);
}

Error parse_array_elements(ParseState &p_state, int p_depth) {
	Token token;
	bool need_comma = false;
	while (true) {
		if (p_state.stream->reached_end()) {
			return fail(p_state, "Unexpected EOF while parsing array", ERR_FILE_CORRUPT);
		}
		Error err = next(p_state, token);
		if (err != OK) {
			return err;
		}
		if (token.type == VariantParser::TOKEN_BRACKET_CLOSE) {
			return OK;
		}
		if (need_comma) {
			if (token.type != VariantParser::TOKEN_COMMA) {
				return fail(p_state, "Expected ','");
			}
			need_comma = false;
			continue;
		}
		Variant value;
		err = parse_element(p_state, token, value, p_depth + 1);
		if (err != OK) {
			return err;
		}
		p_state.elements.push_back(std::move(value));
		need_comma = true;
	}
}

Error parse_array(ParseState &p_state, Array &r_array, int p_depth) {
	LocalVector<Variant> &elements = p_state.elements;
	const uint32_t first = elements.size();
	const Error err = parse_array_elements(p_state, p_depth);
	if (err == OK) {
		const uint32_t count = elements.size() - first;
		const int base = r_array.size();
		r_array.resize(base + (int)count);
		for (uint32_t i = 0; i < count; i++) {
			r_array[base + (int)i] = std::move(elements[first + i]);
		}
	}
	elements.resize(first);
	return err;
}

Error parse_dictionary(ParseState &p_state, Dictionary &r_dictionary, int p_depth) {
	bool at_key = true;
	bool need_comma = false;
	Variant key;
	Token token;
	while (true) {
		if (p_state.stream->reached_end()) {
			return fail(p_state, "Unexpected EOF while parsing dictionary", ERR_FILE_CORRUPT);
		}
		Error err = next(p_state, token);
		if (err != OK) {
			return err;
		}
		if (at_key) {
			if (token.type == VariantParser::TOKEN_BRACE_CLOSE) {
				return OK;
			}
			if (need_comma) {
				if (token.type != VariantParser::TOKEN_COMMA) {
					return fail(p_state, "Expected '}' or ','");
				}
				need_comma = false;
				continue;
			}
			err = parse_element(p_state, token, key, p_depth + 1);
			if (err != OK) {
				return err;
			}
			err = expect(p_state, token, VariantParser::TOKEN_COLON, "Expected ':'");
			if (err != OK) {
				return err;
			}
			at_key = false;
		} else {
			// Read straight into the entry (entries never move): a failure
			// discards the whole Dictionary, and a value whose dependencies
			// are missing is stored as Nil.
			Variant &value = r_dictionary[key];
			err = parse_element(p_state, token, value, p_depth + 1);
			if (err == ERR_FILE_MISSING_DEPENDENCIES) {
				value = Variant();
			} else if (err != OK) {
				return err;
			}
			need_comma = true;
			at_key = true;
		}
	}
}

// The built-in type of every type name but "Nil"; built once, read-only after.
const HashMap<String, Variant::Type> &builtin_type_names() {
	static const HashMap<String, Variant::Type> names = [] {
		HashMap<String, Variant::Type> map;
		for (int i = 1; i < Variant::VARIANT_MAX; i++) {
			map.insert(Variant::get_type_name((Variant::Type)i), (Variant::Type)i);
		}
		return map;
	}();
	return names;
}

// The element typing named by a type identifier; r_closed is set when
// resolving it already read the token that closes the type (p_closing).
Error resolve_type(ParseState &p_state, Token &r_token, ContainerType &r_type, bool &r_closed, VariantParser::TokenType p_closing, int p_depth) {
	r_closed = false;
	const String name = r_token.value;
	if (const Variant::Type *builtin = builtin_type_names().getptr(name)) {
		r_type.builtin_type = *builtin;
		return OK;
	}
	if (name == "Resource" || name == "SubResource" || name == "ExtResource") {
		Variant resource;
		const Error err = parse_value(p_state, r_token, resource, p_depth + 1);
		if (err != OK) {
			// Array[Resource]: the class name itself, not a reference.
			if (name == "Resource" && err == ERR_PARSE_ERROR && p_state.error == "Expected '('" && r_token.type == p_closing) {
				r_type.builtin_type = Variant::OBJECT;
				r_type.class_name = StringName("Resource");
				r_closed = true;
				return OK;
			}
			return err;
		}
		// A script reference types the container by the script; until scripts
		// exist, a reference leaves the container untyped.
		return OK;
	}
	if (ClassDB::class_exists(StringName(name))) {
		r_type.builtin_type = Variant::OBJECT;
		r_type.class_name = StringName(name);
	}
	return OK;
}

Error parse_typed_array(ParseState &p_state, Variant &r_value, int p_depth) {
	Token token;
	Error err = expect(p_state, token, VariantParser::TOKEN_BRACKET_OPEN, "Expected '['");
	if (err == OK) {
		err = expect(p_state, token, VariantParser::TOKEN_IDENTIFIER, "Expected type identifier");
	}
	if (err != OK) {
		return err;
	}
	ContainerType type;
	bool closed = false;
	err = resolve_type(p_state, token, type, closed, VariantParser::TOKEN_BRACKET_CLOSE, p_depth);
	if (err == OK && !closed) {
		err = expect(p_state, token, VariantParser::TOKEN_BRACKET_CLOSE, "Expected ']'");
	}
	if (err == OK) {
		err = expect(p_state, token, VariantParser::TOKEN_PAREN_OPEN, "Expected '('");
	}
	if (err == OK) {
		err = expect(p_state, token, VariantParser::TOKEN_BRACKET_OPEN, "Expected '['");
	}
	if (err != OK) {
		return err;
	}
	Array elements;
	err = parse_array(p_state, elements, p_depth);
	if (err == OK) {
		err = expect(p_state, token, VariantParser::TOKEN_PAREN_CLOSE, "Expected ')'");
	}
	if (err != OK) {
		return err;
	}
	Array array;
	if (type.builtin_type != Variant::NIL) {
		array.set_typed(type);
	}
	array.assign(elements);
	r_value = array;
	return OK;
}

Error parse_typed_dictionary(ParseState &p_state, Variant &r_value, int p_depth) {
	Token token;
	Error err = expect(p_state, token, VariantParser::TOKEN_BRACKET_OPEN, "Expected '['");
	if (err == OK) {
		err = expect(p_state, token, VariantParser::TOKEN_IDENTIFIER, "Expected type identifier for key");
	}
	if (err != OK) {
		return err;
	}
	ContainerType key_type;
	ContainerType value_type;
	bool closed = false;
	err = resolve_type(p_state, token, key_type, closed, VariantParser::TOKEN_COMMA, p_depth);
	if (err == OK && !closed) {
		err = expect(p_state, token, VariantParser::TOKEN_COMMA, "Expected ',' after key type");
	}
	if (err == OK) {
		err = expect(p_state, token, VariantParser::TOKEN_IDENTIFIER, "Expected type identifier for value");
	}
	if (err == OK) {
		err = resolve_type(p_state, token, value_type, closed, VariantParser::TOKEN_BRACKET_CLOSE, p_depth);
	}
	if (err == OK && !closed) {
		err = expect(p_state, token, VariantParser::TOKEN_BRACKET_CLOSE, "Expected ']'");
	}
	if (err == OK) {
		err = expect(p_state, token, VariantParser::TOKEN_PAREN_OPEN, "Expected '('");
	}
	if (err == OK) {
		err = expect(p_state, token, VariantParser::TOKEN_BRACE_OPEN, "Expected '{'");
	}
	if (err != OK) {
		return err;
	}
	Dictionary entries;
	err = parse_dictionary(p_state, entries, p_depth);
	if (err == OK) {
		err = expect(p_state, token, VariantParser::TOKEN_PAREN_CLOSE, "Expected ')'");
	}
	if (err != OK) {
		return err;
	}
	Dictionary dictionary;
	if (key_type.builtin_type != Variant::NIL || value_type.builtin_type != Variant::NIL) {
		dictionary.set_typed(key_type, value_type);
	}
	dictionary.assign(entries);
	r_value = dictionary;
	return OK;
}

// Deletes a plain object created for a value that did not parse; a
// reference-counted one goes with its last reference.
struct CreatedObject {
	Object *object = nullptr;
	Ref<RefCounted> reference;

	explicit CreatedObject(Object *p_object) :
			object(p_object) {
		if (p_object->is_ref_counted()) {
			reference = Ref<RefCounted>(static_cast<RefCounted *>(p_object));
		}
	}
	~CreatedObject() {
		if (object && reference.is_null()) {
			memdelete(object);
		}
	}
	// The object as a value; the holder lets go of it.
	Variant take() {
		Variant value(object);
		object = nullptr;
		return value;
	}
};

Error parse_object(ParseState &p_state, Variant &r_value, int p_depth) {
	Token token;
	Error err = expect(p_state, token, VariantParser::TOKEN_PAREN_OPEN, "Expected '('");
	if (err == OK) {
		err = expect(p_state, token, VariantParser::TOKEN_IDENTIFIER, "Expected identifier with type of object");
	}
	if (err != OK) {
		return err;
	}
	const String type = token.value;
	if (!p_state.allow_objects) {
		return fail(p_state, vformat("Can't instantiate Object() of type '%s': objects are not allowed in this text", type));
	}
	Object *created = ClassDB::_instantiate_internal(StringName(type));
	if (created == nullptr) {
		return fail(p_state, vformat("Can't instantiate Object() of type '%s'", type));
	}
	CreatedObject object(created);
	err = expect(p_state, token, VariantParser::TOKEN_COMMA, "Expected ',' after object type");
	if (err != OK) {
		return err;
	}
	bool at_key = true;
	bool need_comma = false;
	StringName key;
	while (true) {
		if (p_state.stream->reached_end()) {
			return fail(p_state, "Unexpected EOF while parsing Object()", ERR_FILE_CORRUPT);
		}
		err = next(p_state, token);
		if (err != OK) {
			return err;
		}
		if (at_key) {
			if (token.type == VariantParser::TOKEN_PAREN_CLOSE) {
				r_value = object.take();
				return OK;
			}
			if (need_comma) {
				if (token.type != VariantParser::TOKEN_COMMA) {
					return fail(p_state, "Expected ',' or ')'");
				}
				need_comma = false;
				continue;
			}
			if (token.type != VariantParser::TOKEN_STRING) {
				return fail(p_state, "Expected property name as string");
			}
			key = StringName(String(token.value));
			err = expect(p_state, token, VariantParser::TOKEN_COLON, "Expected ':'");
			if (err != OK) {
				return err;
			}
			at_key = false;
		} else {
			Variant value;
			err = parse_value(p_state, token, value, p_depth + 1);
			if (err != OK) {
				return err;
			}
			object.object->set(key, value);
			need_comma = true;
			at_key = true;
		}
	}
}

// Resource(...), SubResource(...) or ExtResource(...) after its name. The
// token after the name is left in r_token, so that a type name Resource can
// be told from a reference.
Error parse_resource_reference(ParseState &p_state, Token &r_token, const String &p_id, Variant &r_value) {
	Error err = expect(p_state, r_token, VariantParser::TOKEN_PAREN_OPEN, "Expected '('");
	Token token;
	if (err != OK) {
		return err;
	}
	VariantParser::ResourceParser *parser = p_state.res_parser;
	VariantParser::ParseResourceFunc callback = nullptr;
	if (parser) {
		if (p_id == "Resource") {
			callback = parser->resource_callback;
		} else if (p_id == "ExtResource") {
			callback = parser->ext_resource_callback;
		} else {
			callback = parser->sub_resource_callback;
		}
	}
	if (callback) {
		Ref<Resource> resource;
		err = callback(parser->user_data, p_state.stream, resource, p_state.line, p_state.error);
		const bool missing_ok = p_id == "ExtResource" && (err == ERR_FILE_NOT_FOUND || err == ERR_FILE_CANT_OPEN || err == ERR_CANT_OPEN);
		if (err != OK && !missing_ok) {
			return err;
		}
		r_value = Variant(resource.ptr());
		return OK;
	}
	if (!p_state.allow_objects) {
		return fail(p_state, vformat("Can't load %s(): loading resources is not allowed in this text", p_id));
	}
	err = expect(p_state, token, VariantParser::TOKEN_STRING, "Expected string as argument for Resource()");
	if (err != OK) {
		return err;
	}
	String uid_text;
	String path;
	while (true) {
		const String text = token.value;
		if (text.begins_with("uid://")) {
			if (!uid_text.is_empty()) {
				return fail(p_state, "Two uid:// paths in one Resource reference");
			}
			uid_text = text;
		} else {
			if (!path.is_empty()) {
				return fail(p_state, "Two non-uid paths in one Resource reference");
			}
			path = text;
		}
		err = next(p_state, token);
		if (err != OK) {
			return err;
		}
		if (token.type != VariantParser::TOKEN_COMMA) {
			break;
		}
		err = expect(p_state, token, VariantParser::TOKEN_STRING, "Expected string in Resource reference");
		if (err != OK) {
			return err;
		}
	}
	Ref<Resource> resource;
	if (!uid_text.is_empty()) {
		ResourceUID *uids = ResourceUID::get_singleton();
		const ResourceUID::ID id = uids->text_to_id(uid_text);
		if (id != ResourceUID::INVALID_ID && uids->has_id(id)) {
			const String uid_path = uids->get_id_path(id);
			if (!uid_path.is_empty()) {
				resource = ResourceLoader::load(uid_path);
			}
		}
	}
	if (resource.is_null() && !path.is_empty()) {
		resource = ResourceLoader::load(path);
	}
	if (resource.is_null()) {
		return fail(p_state, "Can't load resource at path: " + path + " with uid: " + uid_text);
	}
	if (token.type != VariantParser::TOKEN_PAREN_CLOSE) {
		return fail(p_state, "Expected ')'");
	}
	r_value = Variant(resource.ptr());
	return OK;
}

// "(" then ")": the empty value of a type that has no text of its own.
Error parse_empty_parens(ParseState &p_state) {
	Token token;
	Error err = expect(p_state, token, VariantParser::TOKEN_PAREN_OPEN, "Expected '('");
	if (err != OK) {
		return err;
	}
	return expect(p_state, token, VariantParser::TOKEN_PAREN_CLOSE, "Expected ')'");
}

Error parse_node_path(ParseState &p_state, Variant &r_value) {
	Token token;
	Error err = expect(p_state, token, VariantParser::TOKEN_PAREN_OPEN, "Expected '('");
	if (err == OK) {
		err = expect(p_state, token, VariantParser::TOKEN_STRING, "Expected string as argument for NodePath()");
	}
	if (err != OK) {
		return err;
	}
	const NodePath path = NodePath(String(token.value));
	err = expect(p_state, token, VariantParser::TOKEN_PAREN_CLOSE, "Expected ')'");
	if (err != OK) {
		return err;
	}
	r_value = path;
	return OK;
}

Error parse_rid(ParseState &p_state, Variant &r_value) {
	Token token;
	Error err = expect(p_state, token, VariantParser::TOKEN_PAREN_OPEN, "Expected '('");
	if (err == OK) {
		err = next(p_state, token);
	}
	if (err != OK) {
		return err;
	}
	if (token.type == VariantParser::TOKEN_PAREN_CLOSE) {
		r_value = RID();
		return OK;
	}
	if (token.type != VariantParser::TOKEN_NUMBER) {
		return fail(p_state, "Expected number as argument or ')'");
	}
	const RID rid = RID::from_uint64((uint64_t)token.value);
	err = expect(p_state, token, VariantParser::TOKEN_PAREN_CLOSE, "Expected ')'");
	if (err != OK) {
		return err;
	}
	r_value = rid;
	return OK;
}

// The value of a keyword or constructor named by p_id.
Error parse_identifier(ParseState &p_state, Token &r_token, const String &p_id, Variant &r_value, int p_depth) {
	if (p_id == "true") {
		r_value = true;
	} else if (p_id == "false") {
		r_value = false;
	} else if (p_id == "null" || p_id == "nil") {
		r_value = Variant();
	} else if (p_id == "inf" || p_id == "-inf" || p_id == "inf_neg" || p_id == "nan") {
		r_value = float_keyword_value(p_id);
	} else if (p_id == "Vector2") {
		return parse_fixed<float>(p_state, 2, r_value, [](const float *a) { return Variant(Vector2(a[0], a[1])); });
	} else if (p_id == "Vector2i") {
		return parse_fixed<int32_t>(p_state, 2, r_value, [](const int32_t *a) { return Variant(Vector2i(a[0], a[1])); });
	} else if (p_id == "Rect2") {
		return parse_fixed<float>(p_state, 4, r_value, [](const float *a) { return Variant(Rect2(a[0], a[1], a[2], a[3])); });
	} else if (p_id == "Rect2i") {
		return parse_fixed<int32_t>(p_state, 4, r_value, [](const int32_t *a) { return Variant(Rect2i(a[0], a[1], a[2], a[3])); });
	} else if (p_id == "Vector3") {
		return parse_fixed<float>(p_state, 3, r_value, [](const float *a) { return Variant(Vector3(a[0], a[1], a[2])); });
	} else if (p_id == "Vector3i") {
		return parse_fixed<int32_t>(p_state, 3, r_value, [](const int32_t *a) { return Variant(Vector3i(a[0], a[1], a[2])); });
	} else if (p_id == "Vector4") {
		return parse_fixed<float>(p_state, 4, r_value, [](const float *a) { return Variant(Vector4(a[0], a[1], a[2], a[3])); });
	} else if (p_id == "Vector4i") {
		return parse_fixed<int32_t>(p_state, 4, r_value, [](const int32_t *a) { return Variant(Vector4i(a[0], a[1], a[2], a[3])); });
	} else if (p_id == "Transform2D" || p_id == "Matrix32") {
		return parse_fixed<float>(p_state, 6, r_value, [](const float *a) {
			Transform2D m;
			m.columns[0] = Vector2(a[0], a[1]);
			m.columns[1] = Vector2(a[2], a[3]);
			m.columns[2] = Vector2(a[4], a[5]);
			return Variant(m);
		});
	} else if (p_id == "Plane") {
		return parse_fixed<float>(p_state, 4, r_value, [](const float *a) { return Variant(Plane(a[0], a[1], a[2], a[3])); });
	} else if (p_id == "Quaternion" || p_id == "Quat") {
		return parse_fixed<float>(p_state, 4, r_value, [](const float *a) { return Variant(Quaternion(a[0], a[1], a[2], a[3])); });
	} else if (p_id == "AABB" || p_id == "Rect3") {
		return parse_fixed<float>(p_state, 6, r_value, [](const float *a) { return Variant(AABB(Vector3(a[0], a[1], a[2]), Vector3(a[3], a[4], a[5]))); });
	} else if (p_id == "Basis" || p_id == "Matrix3") {
		return parse_fixed<float>(p_state, 9, r_value, [](const float *a) { return Variant(Basis(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8])); });
	} else if (p_id == "Transform3D" || p_id == "Transform") {
		return parse_fixed<float>(p_state, 12, r_value, [](const float *a) { return Variant(Transform3D(Basis(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8]), Vector3(a[9], a[10], a[11]))); });
	} else if (p_id == "Projection") {
		return parse_fixed<float>(p_state, 16, r_value, [](const float *a) { return Variant(Projection(Vector4(a[0], a[1], a[2], a[3]), Vector4(a[4], a[5], a[6], a[7]), Vector4(a[8], a[9], a[10], a[11]), Vector4(a[12], a[13], a[14], a[15]))); });
	} else if (p_id == "Color") {
		return parse_fixed<float>(p_state, 4, r_value, [](const float *a) { return Variant(Color(a[0], a[1], a[2], a[3])); });
	} else if (p_id == "NodePath") {
		return parse_node_path(p_state, r_value);
	} else if (p_id == "RID") {
		return parse_rid(p_state, r_value);
	} else if (p_id == "Signal") {
		const Error err = parse_empty_parens(p_state);
		if (err == OK) {
			r_value = Signal();
		}
		return err;
	} else if (p_id == "Callable") {
		const Error err = parse_empty_parens(p_state);
		if (err == OK) {
			r_value = Callable();
		}
		return err;
	} else if (p_id == "Object") {
		return parse_object(p_state, r_value, p_depth);
	} else if (p_id == "Resource" || p_id == "SubResource" || p_id == "ExtResource") {
		return parse_resource_reference(p_state, r_token, p_id, r_value);
	} else if (p_id == "Dictionary") {
		return parse_typed_dictionary(p_state, r_value, p_depth);
	} else if (p_id == "Array") {
		return parse_typed_array(p_state, r_value, p_depth);
	} else if (p_id == "PackedByteArray" || p_id == "PoolByteArray" || p_id == "ByteArray") {
		return parse_byte_array(p_state, r_value);
	} else if (p_id == "PackedInt32Array" || p_id == "PackedIntArray" || p_id == "PoolIntArray" || p_id == "IntArray") {
		return parse_packed_numbers<int32_t>(p_state, r_value);
	} else if (p_id == "PackedInt64Array") {
		return parse_packed_numbers<int64_t>(p_state, r_value);
	} else if (p_id == "PackedFloat32Array" || p_id == "PackedRealArray" || p_id == "PoolRealArray" || p_id == "FloatArray") {
		return parse_packed_numbers<float>(p_state, r_value);
	} else if (p_id == "PackedFloat64Array") {
		return parse_packed_numbers<double>(p_state, r_value);
	} else if (p_id == "PackedStringArray" || p_id == "PoolStringArray" || p_id == "StringArray") {
		return parse_string_array(p_state, r_value);
	} else if (p_id == "PackedVector2Array" || p_id == "PoolVector2Array" || p_id == "Vector2Array") {
		return parse_packed_groups<Vector2>(p_state, 2, r_value);
	} else if (p_id == "PackedVector3Array" || p_id == "PoolVector3Array" || p_id == "Vector3Array") {
		return parse_packed_groups<Vector3>(p_state, 3, r_value);
	} else if (p_id == "PackedVector4Array" || p_id == "PoolVector4Array" || p_id == "Vector4Array") {
		return parse_packed_groups<Vector4>(p_state, 4, r_value);
	} else if (p_id == "PackedColorArray" || p_id == "PoolColorArray" || p_id == "ColorArray") {
		return parse_packed_groups<Color>(p_state, 4, r_value);
	} else {
		return fail(p_state, vformat("Unexpected identifier '%s'", p_id));
	}
	return OK;
}

Error parse_value(ParseState &p_state, Token &r_token, Variant &r_value, int p_depth) {
	if (unlikely(p_depth > VariantParser::MAX_NESTING_DEPTH)) {
		return fail(p_state, vformat("Values are nested more than %d levels deep", (int64_t)VariantParser::MAX_NESTING_DEPTH));
	}
	switch (r_token.type) {
		case VariantParser::TOKEN_BRACE_OPEN: {
			// Built inside a Variant of its own, then moved over, so the
			// container's count is never raised and dropped again.
			Variant value;
			VariantInternal::initialize(&value, Variant::DICTIONARY);
			const Error err = parse_dictionary(p_state, *VariantInternal::get_ptr<Dictionary>(&value), p_depth);
			if (err != OK) {
				return err;
			}
			r_value = std::move(value);
			return OK;
		}
		case VariantParser::TOKEN_BRACKET_OPEN: {
			Variant value;
			VariantInternal::initialize(&value, Variant::ARRAY);
			const Error err = parse_array(p_state, *VariantInternal::get_ptr<Array>(&value), p_depth);
			if (err != OK) {
				return err;
			}
			r_value = std::move(value);
			return OK;
		}
		case VariantParser::TOKEN_IDENTIFIER: {
			// The value is built aside so that a failure leaves r_value as it was.
			Variant value;
			const Error err = parse_identifier(p_state, r_token, r_token.value, value, p_depth);
			if (err != OK) {
				return err;
			}
			r_value = value;
			return OK;
		}
		case VariantParser::TOKEN_STRING:
		case VariantParser::TOKEN_STRING_NAME:
		case VariantParser::TOKEN_NUMBER:
		case VariantParser::TOKEN_COLOR:
			r_value = r_token.value;
			return OK;
		default:
			return fail(p_state, vformat("Expected value, got '%s'", String(VariantParser::token_name(r_token.type))));
	}
}

} // namespace variant_parser_impl

Error VariantParser::parse_value(Token &r_token, Variant &r_value, Stream *p_stream, int &r_line, String &r_err_str, ResourceParser *p_res_parser, bool p_allow_objects) {
	variant_parser_impl::ParseState state{ p_stream, r_line, r_err_str, p_res_parser, p_allow_objects };
	return variant_parser_impl::parse_value(state, r_token, r_value, 0);
}

Error VariantParser::parse(Stream *p_stream, Variant &r_ret, String &r_err_str, int &r_err_line, ResourceParser *p_res_parser, bool p_allow_objects) {
	Token token;
	const Error err = get_token(p_stream, token, r_err_line, r_err_str);
	if (err != OK) {
		return err;
	}
	return parse_value(token, r_ret, p_stream, r_err_line, r_err_str, p_res_parser, p_allow_objects);
}
