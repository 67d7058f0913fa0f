// Native extension costs: loading the small test extension, raising it to
// the scene level and unloading it, against a bare dlopen, dlsym and dlclose;
// an overridable call answered by an extension class against a direct
// virtual call, and one answered by a script instance against a call by name
// through Object; a compatibility-hash lookup against an absl flat hash map.

#include "core/extension/kxextension_compat_hashes.h"
#include "core/extension/kxextension_manager.h"
#include "core/object/script_language_extension.h"
#include "core/string/string_name.h"
#include "core/variant/variant_type_system.h"
#include "tests/drivers/unix/linux_test_os.h"

#include <absl/container/flat_hash_map.h>
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <tuple>

namespace {

// Process-wide set-up shared by all benchmarks, kept until exit.
void ensure_setup() {
	static bool done = false;
	if (done) {
		return;
	}
	done = true;
	StringName::setup();
	register_variant_type_system();
	static OS *os = new LinuxTestOS;
	os->initialize_core();
	KXExtension::initialize_kxextensions();
	memnew(KXExtensionManager);
	atexit([]() {
		memdelete(KXExtensionManager::get_singleton());
		KXExtension::finalize_kxextensions();
		delete os;
		unregister_variant_type_system();
		StringName::cleanup();
	});
}

std::string config_path() {
	static std::string path;
	if (path.empty()) {
		char name[] = "/tmp/kelvo_bench_XXXXXX";
		path = std::string(mkdtemp(name)) + "/bench.kxextension";
		FILE *f = fopen(path.c_str(), "w");
		fprintf(f, "[configuration]\nentry_symbol=\"kxtest_entry\"\ncompatibility_minimum=\"4.1\"\n[libraries]\nlinux.x86_64=\"%s\"\n", KXBENCH_EXTENSION_PATH);
		fclose(f);
	}
	return path;
}

void BM_ExtensionLoadRaiseUnload(benchmark::State &state) {
	ensure_setup();
	KXExtensionManager *manager = KXExtensionManager::get_singleton();
	const String path = String::from_utf8(config_path().c_str());
	for (auto _ : state) {
		manager->load_extension(path);
		manager->initialize_extensions(KXExtension::INITIALIZATION_LEVEL_CORE);
		manager->initialize_extensions(KXExtension::INITIALIZATION_LEVEL_SERVERS);
		manager->initialize_extensions(KXExtension::INITIALIZATION_LEVEL_SCENE);
		manager->unload_extension(path);
		manager->deinitialize_extensions(KXExtension::INITIALIZATION_LEVEL_SCENE);
		manager->deinitialize_extensions(KXExtension::INITIALIZATION_LEVEL_SERVERS);
		manager->deinitialize_extensions(KXExtension::INITIALIZATION_LEVEL_CORE);
	}
}
BENCHMARK(BM_ExtensionLoadRaiseUnload);

void BM_BareDlopenDlsymDlclose(benchmark::State &state) {
	for (auto _ : state) {
		void *handle = dlopen(KXBENCH_EXTENSION_PATH, RTLD_NOW);
		benchmark::DoNotOptimize(dlsym(handle, "kxtest_entry"));
		dlclose(handle);
	}
}
BENCHMARK(BM_BareDlopenDlsymDlclose);

// An extension class that implements "_get_member_line".
void member_line(void *p_instance, const KXExtensionConstTypePtr *p_args, KXExtensionTypePtr r_ret) {
	*static_cast<int64_t *>(r_ret) = 7;
}
KXExtensionClassCallVirtual get_virtual(void *p_class_userdata, KXExtensionConstStringNamePtr p_name, uint32_t p_hash) {
	return &member_line;
}

void BM_OverridableCallThroughExtension(benchmark::State &state) {
	ensure_setup();
	static ObjectKXExtension extension_class;
	extension_class.get_virtual2 = &get_virtual;
	Ref<ScriptExtension> script;
	script.instantiate();
	script->set_extension(&extension_class, nullptr);
	const StringName member("m");
	for (auto _ : state) {
		benchmark::DoNotOptimize(script->get_member_line(member));
	}
	script->set_extension(nullptr, nullptr);
}
BENCHMARK(BM_OverridableCallThroughExtension);

struct LineSource {
	virtual ~LineSource() = default;
	virtual int get_member_line(const StringName &p_member) const = 0;
};
struct FixedLineSource : LineSource {
	int get_member_line(const StringName &p_member) const override { return 7; }
};

void BM_DirectVirtualCall(benchmark::State &state) {
	ensure_setup();
	const FixedLineSource fixed;
	const LineSource *source = &fixed;
	benchmark::DoNotOptimize(source);
	const StringName member("m");
	for (auto _ : state) {
		benchmark::DoNotOptimize(source->get_member_line(member));
	}
}
BENCHMARK(BM_DirectVirtualCall);

// A script instance that answers every call with 7.
class SevenInstance : public ScriptInstance {
public:
	bool set(const StringName &p_name, const Variant &p_value) override { return false; }
	bool get(const StringName &p_name, Variant &r_ret) const override { return false; }
	void get_property_list(List<PropertyInfo> *p_properties) const override {}
	Variant::Type get_property_type(const StringName &p_name, bool *r_is_valid) const override { return Variant::NIL; }
	void validate_property(PropertyInfo &p_property) const override {}
	bool property_can_revert(const StringName &p_name) const override { return false; }
	bool property_get_revert(const StringName &p_name, Variant &r_ret) const override { return false; }
	Object *get_owner() override { return nullptr; }
	void get_method_list(List<MethodInfo> *p_list) const override {}
	bool has_method(const StringName &p_method) const override { return true; }
	int get_method_argument_count(const StringName &p_method, bool *r_is_valid) const override { return 1; }
	Variant callp(const StringName &p_method, const Variant **p_args, int p_argcount, Callable::CallError &r_error) override {
		r_error.error = Callable::CallError::CALL_OK;
		return 7;
	}
	void notification(int p_notification, bool p_reversed) override {}
	Ref<Script> get_script() const override { return Ref<Script>(); }
	bool is_placeholder() const override { return false; }
	ScriptLanguage *get_language() override { return nullptr; }
};

void BM_OverridableCallThroughScriptInstance(benchmark::State &state) {
	ensure_setup();
	Ref<ScriptExtension> script;
	script.instantiate();
	script->set_script_instance(memnew(SevenInstance));
	const StringName member("m");
	for (auto _ : state) {
		benchmark::DoNotOptimize(script->get_member_line(member));
	}
	script->set_script_instance(nullptr);
}
BENCHMARK(BM_OverridableCallThroughScriptInstance);

void BM_ObjectCallByName(benchmark::State &state) {
	ensure_setup();
	Object object;
	object.set_script_instance(memnew(SevenInstance));
	const StringName method("_get_member_line");
	const Variant argument = StringName("m");
	const Variant *args[1] = { &argument };
	for (auto _ : state) {
		Callable::CallError error;
		benchmark::DoNotOptimize(object.call_method(method, args, 1, error));
	}
	object.set_script_instance(nullptr);
}
BENCHMARK(BM_ObjectCallByName);

void BM_CompatHashLookup(benchmark::State &state) {
	ensure_setup();
	const StringName class_name("DisplayServer");
	const StringName method("window_set_title");
	for (auto _ : state) {
		uint32_t current = 0;
		benchmark::DoNotOptimize(KXExtensionCompatHashTable::find_current_hash(class_name, method, 3043792800u, current));
		benchmark::DoNotOptimize(current);
	}
}
BENCHMARK(BM_CompatHashLookup);

void BM_CompatHashLookupAbsl(benchmark::State &state) {
	using Key = std::tuple<std::string, std::string, uint32_t>;
	absl::flat_hash_map<Key, uint32_t> table;
	int count = 0;
	const KXExtensionCompatHashTable::Row *rows = KXExtensionCompatHashTable::get_rows(&count);
	for (int i = 0; i < count; i++) {
		if (rows[i].legacy_hash != 0) {
			table[Key(rows[i].class_name, rows[i].method_name, rows[i].legacy_hash)] = rows[i].current_hash;
		}
	}
	const Key key("DisplayServer", "window_set_title", 3043792800u);
	for (auto _ : state) {
		auto it = table.find(key);
		benchmark::DoNotOptimize(it == table.end() ? 0u : it->second);
	}
}
BENCHMARK(BM_CompatHashLookupAbsl);

} // namespace
