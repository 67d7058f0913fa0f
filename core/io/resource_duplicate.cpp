// Resource duplication: shallow and deep copies, the three sub-resource
// modes, the local-to-scene copy and the entry used by container deep copies.
// One duplication shares one map from each duplicated resource to its copy,
// so shared sub-resources are copied once and cycles close on the copies.

#include "core/io/resource.h"

#include "core/object/class_db.h"
#include "core/variant/array.h"
#include "core/variant/container_type_validate.h"
#include "core/templates/local_vector.h"
#include "core/variant/dictionary.h"

// The calling thread's current duplication map, and whether this thread
// allocated it for a container deep copy (and so must free it).
static thread_local Resource::DuplicationMap *thread_duplicate_map = nullptr;
static thread_local bool thread_duplicate_map_owned = false;

namespace {

// Hides the thread's map while script or extension code runs, so that a
// duplication that code starts works in a map of its own.
class DuplicationMapSuspend {
	Resource::DuplicationMap *saved_map;
	bool saved_owned;

public:
	DuplicationMapSuspend() :
			saved_map(thread_duplicate_map), saved_owned(thread_duplicate_map_owned) {
		thread_duplicate_map = nullptr;
		thread_duplicate_map_owned = false;
	}
	~DuplicationMapSuspend() {
		thread_duplicate_map = saved_map;
		thread_duplicate_map_owned = saved_owned;
	}
};

// Runs one top-level duplication in the thread's map, or in a map on the
// stack when the thread has none.
Ref<Resource> duplicate_in_thread_map(const Resource *p_resource, const Resource::DuplicateParams &p_params) {
	if (thread_duplicate_map) {
		return p_resource->_duplicate(p_params);
	}
	Resource::DuplicationMap map;
	thread_duplicate_map = &map;
	thread_duplicate_map_owned = false;
	Ref<Resource> copy = p_resource->_duplicate(p_params);
	thread_duplicate_map = nullptr;
	thread_duplicate_map_owned = false;
	return copy;
}

bool is_packed_array(Variant::Type p_type) {
	return p_type >= Variant::PACKED_BYTE_ARRAY && p_type < Variant::VARIANT_MAX;
}

} // namespace

Ref<Resource> Resource::DuplicationMap::get(const Resource *p_source) const {
	const Pair *pair = pairs.getptr(p_source);
	return pair ? pair->copy : Ref<Resource>();
}

void Resource::DuplicationMap::set(const Ref<Resource> &p_source, const Ref<Resource> &p_copy) {
	pairs[p_source.ptr()] = Pair{ p_source, p_copy };
}

Variant Resource::_duplicate_value(const Variant &p_value, const DuplicateParams &p_params, uint32_t p_usage, int p_depth) {
	const Variant::Type type = p_value.get_type();
	if (p_params.deep && (type == Variant::ARRAY || type == Variant::DICTIONARY)) {
		// A container that holds itself would never end.
		ERR_FAIL_COND_V_MSG(p_depth > Variant::MAX_RECURSION_DEPTH, type == Variant::ARRAY ? Variant(Array()) : Variant(Dictionary()), "Max recursion reached");
	}
	if (p_params.deep && type == Variant::ARRAY) {
		const Array source = p_value;
		Array copy;
		if (source.is_typed()) {
			const ContainerTypeValidate &typing = source.get_typing();
			copy.set_typed(typing.type, typing.class_name, typing.script);
		}
		copy.resize(source.size());
		for (int i = 0; i < source.size(); i++) {
			copy[i] = _duplicate_value(source[i], p_params, 0, p_depth + 1);
		}
		return copy;
	}
	if (p_params.deep && type == Variant::DICTIONARY) {
		const Dictionary source = p_value;
		Dictionary copy;
		if (source.is_typed()) {
			const ContainerTypeValidate &keys = source.get_key_typing();
			const ContainerTypeValidate &values = source.get_value_typing();
			copy.set_typed(keys.type, keys.class_name, keys.script, values.type, values.class_name, values.script);
		}
		for (const Variant &key : source.get_key_list()) {
			copy[_duplicate_value(key, p_params, 0, p_depth + 1)] = _duplicate_value(source[key], p_params, 0, p_depth + 1);
		}
		return copy;
	}
	if (p_params.deep && is_packed_array(type)) {
		return p_value.duplicate();
	}
	if (type != Variant::OBJECT) {
		return p_value;
	}
	Ref<Resource> source = p_value;
	if (source.is_null()) {
		return p_value;
	}

	bool should_duplicate = false;
	if (p_usage & PROPERTY_USAGE_ALWAYS_DUPLICATE) {
		should_duplicate = true;
	} else if (p_usage & PROPERTY_USAGE_NEVER_DUPLICATE) {
		should_duplicate = false;
	} else if (p_params.local_scene) {
		should_duplicate = source->is_local_to_scene();
	} else {
		const bool is_script = (source->get_object_flags() & FLAG_SCRIPT) != 0;
		switch (p_params.subres_mode) {
			case DEEP_DUPLICATE_ALL:
				should_duplicate = p_params.deep && !is_script;
				break;
			case DEEP_DUPLICATE_INTERNAL:
				should_duplicate = p_params.deep && source->is_built_in() && !is_script;
				break;
			default:
				should_duplicate = false;
		}
	}
	if (!should_duplicate) {
		return p_value;
	}

	if (thread_duplicate_map) {
		Ref<Resource> mapped = thread_duplicate_map->get(source.ptr());
		if (mapped.is_valid()) {
			return mapped;
		}
	}
	Ref<Resource> copy;
	if (p_params.local_scene && thread_duplicate_map) {
		copy = source->duplicate_into_scene(p_params.local_scene, *thread_duplicate_map);
	} else {
		copy = source->_duplicate(p_params);
	}
	if (thread_duplicate_map && copy.is_valid()) {
		thread_duplicate_map->set(source, copy);
	}
	return copy;
}

Ref<Resource> Resource::_duplicate(const DuplicateParams &p_params) const {
	ERR_FAIL_COND_V_MSG(p_params.local_scene && p_params.subres_mode != RESOURCE_DEEP_DUPLICATE_MAX, Ref<Resource>(), "Duplication for local-to-scene can't specify a deep duplicate mode.");

	List<PropertyInfo> properties;
	get_property_list(&properties);

	Ref<Resource> r;
	{
		DuplicationMapSuspend suspend;
		Object *object = ClassDB::instantiate(get_class_name());
		r = Object::cast_to<Resource>(object);
		if (object && r.is_null() && !object->is_ref_counted()) {
			memdelete(object);
		}
	}
	ERR_FAIL_COND_V(r.is_null(), Ref<Resource>());

	if (thread_duplicate_map) {
		thread_duplicate_map->set(Ref<Resource>(const_cast<Resource *>(this)), r);
	}
	if (p_params.local_scene) {
		r->local_scene = p_params.local_scene;
	}
	{
		DuplicationMapSuspend suspend;
		r->set_script(get_script());
	}
	for (const PropertyInfo &property : properties) {
		if (!(property.usage & PROPERTY_USAGE_STORAGE) || property.name == "script") {
			continue;
		}
		Variant value;
		{
			DuplicationMapSuspend suspend;
			value = get(property.name);
		}
		value = _duplicate_value(value, p_params, property.usage, 0);
		{
			DuplicationMapSuspend suspend;
			r->set(property.name, value);
		}
	}
	return r;
}

Ref<Resource> Resource::duplicate(bool p_deep) const {
	DuplicateParams params;
	params.deep = p_deep;
	params.subres_mode = DEEP_DUPLICATE_INTERNAL;
	return duplicate_in_thread_map(this, params);
}

Ref<Resource> Resource::duplicate_deep(int p_deep_subresources_mode) const {
	ERR_FAIL_INDEX_V(p_deep_subresources_mode, RESOURCE_DEEP_DUPLICATE_MAX, Ref<Resource>());
	DuplicateParams params;
	params.deep = true;
	params.subres_mode = p_deep_subresources_mode;
	return duplicate_in_thread_map(this, params);
}

Ref<Resource> Resource::duplicate_into_scene(Node *p_for_scene, DuplicationMap &p_map) const {
	DuplicationMap *saved_map = thread_duplicate_map;
	const bool saved_owned = thread_duplicate_map_owned;
	thread_duplicate_map = &p_map;
	thread_duplicate_map_owned = false;
	DuplicateParams params;
	params.deep = true;
	params.subres_mode = RESOURCE_DEEP_DUPLICATE_MAX;
	params.local_scene = p_for_scene;
	Ref<Resource> copy = _duplicate(params);
	thread_duplicate_map = saved_map;
	thread_duplicate_map_owned = saved_owned;
	return copy;
}

Ref<Resource> Resource::duplicate_within_variant_copy(bool p_deep, int p_mode, int p_recursion_count) const {
	if (p_recursion_count == 0) {
		return p_deep ? duplicate_deep(p_mode) : duplicate(false);
	}
	if (thread_duplicate_map) {
		Ref<Resource> mapped = thread_duplicate_map->get(this);
		if (mapped.is_valid()) {
			return mapped;
		}
	} else {
		thread_duplicate_map = memnew(DuplicationMap);
		thread_duplicate_map_owned = true;
	}
	DuplicateParams params;
	params.deep = p_deep;
	params.subres_mode = p_mode;
	return _duplicate(params);
}

void Resource::end_variant_duplication() {
	if (thread_duplicate_map_owned) {
		memdelete(thread_duplicate_map);
		thread_duplicate_map = nullptr;
		thread_duplicate_map_owned = false;
	}
}
