// Constructors of Nil, bool, int, float, String, StringName, NodePath and RID.

#include "core/variant/variant_construct.h"

namespace variant_construct_scalar {

// Nil(): the call and validated forms release the target; there is no
// native Nil value to build in place, so the pointer form refuses.
struct NilDefault {
	static void construct(Variant &r_base, const Variant **p_args, Callable::CallError &r_error) {
		r_error.error = Callable::CallError::CALL_OK;
		r_base.clear();
	}
	static void validated_construct(Variant *r_base, const Variant **p_args) {
		r_base->clear();
	}
	static void ptr_construct(void *r_base, const void **p_args) {
		ERR_FAIL_MSG("Cannot ptrcall nil constructor");
	}
	static Variant::Type get_argument_type(int p_argument) { return Variant::NIL; }
	static int get_argument_count() { return 0; }
	static Variant::Type get_base_type() { return Variant::NIL; }
};

// Nil(from: Nil): the argument type admits anything, so the call form checks
// for Nil itself. The pointer form writes a whole Nil Variant.
struct NilFromNil {
	static void construct(Variant &r_base, const Variant **p_args, Callable::CallError &r_error) {
		if (p_args[0]->get_type() != Variant::NIL) {
			r_error.error = Callable::CallError::CALL_ERROR_ARGUMENT_TYPE;
			r_error.arg_index = 0;
			r_error.expected = Variant::NIL;
			return;
		}
		r_error.error = Callable::CallError::CALL_OK;
		r_base.clear();
	}
	static void validated_construct(Variant *r_base, const Variant **p_args) {
		r_base->clear();
	}
	static void ptr_construct(void *r_base, const void **p_args) {
		memnew_placement(r_base, Variant);
	}
	static Variant::Type get_argument_type(int p_argument) { return Variant::NIL; }
	static int get_argument_count() { return 1; }
	static Variant::Type get_base_type() { return Variant::NIL; }
};

int64_t int_from_float(double p_from) {
	return variant_convert::truncate64(p_from);
}
int64_t int_from_text(const variant_construct::TextArg &p_from) {
	return p_from.text.to_int();
}
double float_from_text(const variant_construct::TextArg &p_from) {
	return p_from.text.to_float();
}

} // namespace variant_construct_scalar

void register_scalar_constructors() {
	using namespace variant_construct_scalar;

	add_constructor<NilDefault>({});
	add_constructor<NilFromNil>({ "from" });

	add_constructor<ConstructorDefault<bool>>({});
	add_constructor<ConstructorCopy<bool>>({ "from" });
	add_constructor<ConstructorConvert<bool, int64_t>>({ "from" });
	add_constructor<ConstructorConvert<bool, double>>({ "from" });

	add_constructor<ConstructorDefault<int64_t>>({});
	add_constructor<ConstructorCopy<int64_t>>({ "from" });
	add_constructor<ConstructorFn<int_from_float>>({ "from" });
	add_constructor<ConstructorConvert<int64_t, bool>>({ "from" });
	add_constructor<ConstructorChecked<int_from_text>>({ "from" });

	add_constructor<ConstructorDefault<double>>({});
	add_constructor<ConstructorCopy<double>>({ "from" });
	add_constructor<ConstructorConvert<double, int64_t>>({ "from" });
	add_constructor<ConstructorConvert<double, bool>>({ "from" });
	add_constructor<ConstructorChecked<float_from_text>>({ "from" });

	add_constructor<ConstructorDefault<String>>({});
	add_constructor<ConstructorCopy<String>>({ "from" });
	add_constructor<ConstructorConvert<String, StringName>>({ "from" });
	add_constructor<ConstructorConvert<String, NodePath>>({ "from" });
}

void register_name_constructors() {
	add_constructor<ConstructorDefault<StringName>>({});
	add_constructor<ConstructorCopy<StringName>>({ "from" });
	add_constructor<ConstructorConvert<StringName, String>>({ "from" });

	add_constructor<ConstructorDefault<NodePath>>({});
	add_constructor<ConstructorCopy<NodePath>>({ "from" });
	add_constructor<ConstructorConvert<NodePath, String>>({ "from" });

	add_constructor<ConstructorDefault<::RID>>({});
	add_constructor<ConstructorCopy<::RID>>({ "from" });
}
