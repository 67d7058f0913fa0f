// The constructor lists of the Variant types: registration, construction by
// type and arguments, and the queries by constructor index.
//
// Invariants: the lists are filled once at start-up and only read afterwards,
// so every query runs without locks from any thread. A record's position in
// its list is its constructor index; construct() depends on that order, since
// the first constructor that accepts the arguments wins.

#include "core/variant/variant_construct.h"

#include "core/object/property_info.h"
#include "core/templates/list.h"
#include "core/templates/local_vector.h"

// One list per type tag; released at process exit (the array's elements are
// destroyed from the last tag down).
static LocalVector<ConstructorRecord> construct_data[Variant::VARIANT_MAX];

void variant_construct_append(Variant::Type p_type, const ConstructorRecord &p_record) {
	construct_data[p_type].push_back(p_record);
}

const ConstructorRecord *variant_construct_get_record(Variant::Type p_type, int p_constructor) {
	if ((uint32_t)p_type >= (uint32_t)Variant::VARIANT_MAX || p_constructor < 0 || p_constructor >= (int)construct_data[p_type].size()) {
		return nullptr;
	}
	return &construct_data[p_type][p_constructor];
}

void Variant::register_constructors() {
	// Tag order, except that Vector4 and Vector4i come before Transform2D.
	register_scalar_constructors();
	register_math_constructors();
	register_name_constructors();
	register_object_constructors();
	register_container_constructors();
}

void Variant::construct(Type p_type, Variant &r_base, const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
	ERR_FAIL_INDEX(p_type, Variant::VARIANT_MAX);
	const LocalVector<ConstructorRecord> &list = construct_data[p_type];
	for (uint32_t i = 0; i < list.size(); i++) {
		const ConstructorRecord &record = list[i];
		if (record.argument_count != p_argcount) {
			continue;
		}
		bool fits = true;
		for (int j = 0; j < p_argcount; j++) {
			if (!can_convert_strict(p_args[j]->get_type(), record.get_argument_type(j))) {
				fits = false;
				break;
			}
		}
		if (fits) {
			record.construct(r_base, p_args, r_error);
			return;
		}
	}
	r_error.error = Callable::CallError::CALL_ERROR_METHOD_NOT_FOUND;
}

int Variant::get_constructor_count(Type p_type) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, -1);
	return (int)construct_data[p_type].size();
}

Variant::ValidatedConstructor Variant::get_validated_constructor(Type p_type, int p_constructor) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, nullptr);
	ERR_FAIL_INDEX_V(p_constructor, (int)construct_data[p_type].size(), nullptr);
	return construct_data[p_type][p_constructor].validated_construct;
}

Variant::PtrConstructor Variant::get_ptr_constructor(Type p_type, int p_constructor) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, nullptr);
	ERR_FAIL_INDEX_V(p_constructor, (int)construct_data[p_type].size(), nullptr);
	return construct_data[p_type][p_constructor].ptr_construct;
}

int Variant::get_constructor_argument_count(Type p_type, int p_constructor) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, -1);
	ERR_FAIL_INDEX_V(p_constructor, (int)construct_data[p_type].size(), -1);
	return construct_data[p_type][p_constructor].argument_count;
}

Variant::Type Variant::get_constructor_argument_type(Type p_type, int p_constructor, int p_argument) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, Variant::VARIANT_MAX);
	ERR_FAIL_INDEX_V(p_constructor, (int)construct_data[p_type].size(), Variant::VARIANT_MAX);
	return construct_data[p_type][p_constructor].get_argument_type(p_argument);
}

String Variant::get_constructor_argument_name(Type p_type, int p_constructor, int p_argument) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, String());
	ERR_FAIL_INDEX_V(p_constructor, (int)construct_data[p_type].size(), String());
	const Vector<String> &names = construct_data[p_type][p_constructor].arg_names;
	// Callers stay below the argument count; anything else is refused here
	// rather than read out of range.
	ERR_FAIL_INDEX_V(p_argument, names.size(), String());
	return names[p_argument];
}

void Variant::get_constructor_list(Type p_type, List<MethodInfo> *r_list) {
	ERR_FAIL_INDEX(p_type, Variant::VARIANT_MAX);
	for (int i = 0; i < get_constructor_count(p_type); i++) {
		MethodInfo method;
		method.name = get_type_name(p_type);
		method.return_val = PropertyInfo(p_type, String());
		for (int j = 0; j < get_constructor_argument_count(p_type, i); j++) {
			method.arguments.push_back(PropertyInfo(get_constructor_argument_type(p_type, i, j), get_constructor_argument_name(p_type, i, j)));
		}
		r_list->push_back(method);
	}
}
