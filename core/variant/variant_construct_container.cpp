// Constructors of Dictionary, Array and the packed arrays.

#include "core/variant/variant_construct.h"

#include "core/math/color.h"
#include "core/math/vector2.h"
#include "core/math/vector3.h"
#include "core/math/vector4.h"

namespace variant_construct_container {

using variant_construct::NameArg;
using variant_construct::TypeArg;

// A new Dictionary typed by the six typing arguments and filled from the
// base; a refused typing or filling is reported by the Dictionary itself and
// still gives a new Dictionary.
Dictionary typed_dictionary(const Dictionary &p_base, const TypeArg &p_key_type, const StringName &p_key_class_name, const Variant &p_key_script, const TypeArg &p_value_type, const StringName &p_value_class_name, const Variant &p_value_script) {
	Dictionary dictionary;
	dictionary.set_typed(p_key_type.type, p_key_class_name, p_key_script, p_value_type.type, p_value_class_name, p_value_script);
	dictionary.assign(p_base);
	return dictionary;
}

// A new Array typed by the typing arguments and filled from the base, as
// above; the class name may be given as a String.
Array typed_array(const Array &p_base, const TypeArg &p_type, const NameArg &p_class_name, const Variant &p_script) {
	return Array(p_base, p_type.type, p_class_name.name, p_script);
}

// A packed array of the Array's elements, each through the Variant
// conversion to the element type (values it does not read become zero).
template <typename T>
Vector<T> packed_from_array(const Array &p_from) {
	Vector<T> packed;
	packed.resize(p_from.size());
	T *w = packed.ptrw();
	for (int i = 0; i < p_from.size(); i++) {
		w[i] = p_from[i].operator T();
	}
	return packed;
}

// A new untyped Array of the packed elements as Variants (integers as int,
// floats as float).
template <typename T>
Array array_from_packed(const Vector<T> &p_from) {
	Array array;
	array.resize(p_from.size());
	const T *r = p_from.ptr();
	for (int i = 0; i < (int)p_from.size(); i++) {
		array[i] = Variant(r[i]);
	}
	return array;
}

template <typename T>
void register_packed() {
	add_constructor<ConstructorDefault<Vector<T>>>({});
	add_constructor<ConstructorCopy<Vector<T>>>({ "from" });
	add_constructor<ConstructorChecked<packed_from_array<T>>>({ "from" });
}

} // namespace variant_construct_container

void register_container_constructors() {
	using namespace variant_construct_container;

	add_constructor<ConstructorDefault<Dictionary>>({});
	add_constructor<ConstructorCopy<Dictionary>>({ "from" });
	add_constructor<ConstructorChecked<typed_dictionary>>({ "base", "key_type", "key_class_name", "key_script", "value_type", "value_class_name", "value_script" });

	add_constructor<ConstructorDefault<Array>>({});
	add_constructor<ConstructorCopy<Array>>({ "from" });
	add_constructor<ConstructorChecked<typed_array>>({ "base", "type", "class_name", "script" });
	add_constructor<ConstructorChecked<array_from_packed<uint8_t>>>({ "from" });
	add_constructor<ConstructorChecked<array_from_packed<int32_t>>>({ "from" });
	add_constructor<ConstructorChecked<array_from_packed<int64_t>>>({ "from" });
	add_constructor<ConstructorChecked<array_from_packed<float>>>({ "from" });
	add_constructor<ConstructorChecked<array_from_packed<double>>>({ "from" });
	add_constructor<ConstructorChecked<array_from_packed<String>>>({ "from" });
	add_constructor<ConstructorChecked<array_from_packed<Vector2>>>({ "from" });
	add_constructor<ConstructorChecked<array_from_packed<Vector3>>>({ "from" });
	add_constructor<ConstructorChecked<array_from_packed<Color>>>({ "from" });
	add_constructor<ConstructorChecked<array_from_packed<Vector4>>>({ "from" });

	register_packed<uint8_t>();
	register_packed<int32_t>();
	register_packed<int64_t>();
	register_packed<float>();
	register_packed<double>();
	register_packed<String>();
	register_packed<Vector2>();
	register_packed<Vector3>();
	register_packed<Color>();
	register_packed<Vector4>();
}
