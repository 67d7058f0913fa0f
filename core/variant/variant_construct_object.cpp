// Constructors of Object, Callable and Signal.

#include "core/variant/variant_construct.h"

namespace variant_construct_object {

void object_set_null(Variant &r_base) {
	VariantInternal::initialize(&r_base, Variant::OBJECT);
}

void object_report_type(Callable::CallError &r_error, Variant::Type p_expected) {
	r_error.error = Callable::CallError::CALL_ERROR_ARGUMENT_TYPE;
	r_error.arg_index = 0;
	r_error.expected = p_expected;
}

// Object(): the null Object. Its argument-type getter answers Nil, which
// Object(from: Nil) below shares.
struct ObjectDefault {
	static void construct(Variant &r_base, const Variant **p_args, Callable::CallError &r_error) {
		r_error.error = Callable::CallError::CALL_OK;
		object_set_null(r_base);
	}
	static void validated_construct(Variant *r_base, const Variant **p_args) {
		object_set_null(*r_base);
	}
	static void ptr_construct(void *r_base, const void **p_args) {
		*static_cast<Object **>(r_base) = nullptr;
	}
	static Variant::Type get_argument_type(int p_argument) { return Variant::NIL; }
	static int get_argument_count() { return 0; }
	static Variant::Type get_base_type() { return Variant::OBJECT; }
};

// Object(from: Object): shares the argument's object (a reference-counted one
// gains a reference). Nil gives the null Object; any other type leaves the
// target Nil and is refused.
struct ObjectFromObject {
	static void construct(Variant &r_base, const Variant **p_args, Callable::CallError &r_error) {
		const Variant &from = *p_args[0];
		if (from.get_type() == Variant::OBJECT) {
			validated_construct(&r_base, p_args);
			r_error.error = Callable::CallError::CALL_OK;
		} else if (from.get_type() == Variant::NIL) {
			object_set_null(r_base);
			r_error.error = Callable::CallError::CALL_OK;
		} else {
			r_base.clear();
			object_report_type(r_error, Variant::OBJECT);
		}
	}
	static void validated_construct(Variant *r_base, const Variant **p_args) {
		VariantInternal::ensure_type(r_base, Variant::OBJECT);
		r_base->object_ref(VariantInternal::get_object_data(*p_args[0]));
	}
	static void ptr_construct(void *r_base, const void **p_args) {
		// A null argument pointer reads as the null object.
		*static_cast<Object **>(r_base) = p_args[0] ? *static_cast<Object *const *>(p_args[0]) : nullptr;
	}
	static Variant::Type get_argument_type(int p_argument) { return Variant::OBJECT; }
	static int get_argument_count() { return 1; }
	static Variant::Type get_base_type() { return Variant::OBJECT; }
};

// Object(from: Nil): reached through construct() by any single argument that
// is not an Object or Nil; the call form refuses such a value, and the target
// becomes the null Object either way.
struct ObjectFromNil : ObjectDefault {
	static void construct(Variant &r_base, const Variant **p_args, Callable::CallError &r_error) {
		if (p_args[0]->get_type() != Variant::NIL) {
			object_report_type(r_error, Variant::NIL);
		}
		object_set_null(r_base);
	}
	static int get_argument_count() { return 1; }
};

// Callable(object, method) and Signal(object, signal). The call and validated
// forms take the instance id stored in the Object value as it is (a freed
// object's id included; 0 for Nil); the pointer form goes through the
// constructor from an object pointer, which refuses a null object.
template <typename T>
struct ObjectAndName {
	static void construct(Variant &r_base, const Variant **p_args, Callable::CallError &r_error) {
		const Variant &object = *p_args[0];
		if (object.get_type() != Variant::NIL && object.get_type() != Variant::OBJECT) {
			object_report_type(r_error, Variant::OBJECT);
			return;
		}
		const Variant &name = *p_args[1];
		if (name.get_type() != Variant::STRING && name.get_type() != Variant::STRING_NAME) {
			r_error.error = Callable::CallError::CALL_ERROR_ARGUMENT_TYPE;
			r_error.arg_index = 1;
			r_error.expected = Variant::STRING_NAME;
			return;
		}
		const uint64_t id = object.get_object_instance_id();
		const StringName method = name.operator StringName();
		VariantInternal::ensure_type(&r_base, VariantTypeOf<T>::value);
		*VariantInternal::get_ptr<T>(&r_base) = T(ObjectID(id), method);
	}
	static void validated_construct(Variant *r_base, const Variant **p_args) {
		const uint64_t id = p_args[0]->get_object_instance_id();
		const StringName method = *VariantInternal::get_ptr<StringName>(p_args[1]);
		VariantInternal::ensure_type(r_base, VariantTypeOf<T>::value);
		*VariantInternal::get_ptr<T>(r_base) = T(ObjectID(id), method);
	}
	static void ptr_construct(void *r_base, const void **p_args) {
		memnew_placement(r_base, T(*static_cast<Object *const *>(p_args[0]), *static_cast<const StringName *>(p_args[1])));
	}
	static Variant::Type get_argument_type(int p_argument) { return p_argument == 0 ? Variant::OBJECT : Variant::STRING_NAME; }
	static int get_argument_count() { return 2; }
	static Variant::Type get_base_type() { return VariantTypeOf<T>::value; }
};

} // namespace variant_construct_object

void register_object_constructors() {
	using namespace variant_construct_object;

	add_constructor<ObjectDefault>({});
	add_constructor<ObjectFromObject>({ "from" });
	add_constructor<ObjectFromNil>({ "from" });

	add_constructor<ConstructorDefault<Callable>>({});
	add_constructor<ConstructorCopy<Callable>>({ "from" });
	add_constructor<ObjectAndName<Callable>>({ "object", "method" });

	add_constructor<ConstructorDefault<Signal>>({});
	add_constructor<ConstructorCopy<Signal>>({ "from" });
	add_constructor<ObjectAndName<Signal>>({ "object", "signal" });
}
