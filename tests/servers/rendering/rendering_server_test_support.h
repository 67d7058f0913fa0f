#pragma once

// Test support for the rendering server: a scripted compositor whose
// texture storage and utilities record what the frame drawing asks of them,
// a callable running a C++ function, and a fixture with settings, a message
// queue and the scripted compositor selected.

#include "core/config/project_settings_test_support.h"
#include "core/io/image.h"
#include "core/object/property_info.h"
#include "core/os/thread.h"
#include "core/variant/variant.h"
#include "servers/rendering/dummy/rasterizer_dummy.h"
#include "servers/rendering/rendering_server_default.h"
#include "servers/rendering/rendering_server_globals.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace rendering_test {

// Everything the scripted renderer was asked, in order.
inline std::vector<std::string> *journal = nullptr;

inline void note(const std::string &p_entry) {
	if (journal) {
		journal->push_back(p_entry);
	}
}

class ScriptedTextureStorage : public RendererTextureStorage {
public:
	uint64_t next_target = 100;
	std::set<uint64_t> used;

	RID render_target_create() override { return RID::from_uint64(next_target++); }
	bool render_target_was_used(RID p_render_target) const override { return used.count(p_render_target.get_id()) > 0; }
	void render_target_clear_used(RID p_render_target) override {
		used.erase(p_render_target.get_id());
		note("draw " + std::to_string(p_render_target.get_id()));
	}
};

struct Timestamp {
	String name;
	uint64_t cpu;
	uint64_t gpu;
};

class ScriptedUtilities : public RendererDummy::Utilities {
public:
	std::vector<Timestamp> timestamps;
	uint64_t frame = 0;

	uint32_t get_captured_timestamps_count() const override { return uint32_t(timestamps.size()); }
	uint64_t get_captured_timestamps_frame() const override { return frame; }
	uint64_t get_captured_timestamp_gpu_time(uint32_t p_index) const override { return timestamps[p_index].gpu; }
	uint64_t get_captured_timestamp_cpu_time(uint32_t p_index) const override { return timestamps[p_index].cpu; }
	String get_captured_timestamp_name(uint32_t p_index) const override { return timestamps[p_index].name; }
	String get_video_adapter_name() const override { return "Scripted Adapter"; }
	void update_memory_info() override { note("memory info"); }
};

class ScriptedCompositor : public RasterizerDummy {
public:
	static inline bool immediate_blit = false;

	ScriptedTextureStorage texture_storage;
	ScriptedUtilities utilities;
	uint64_t frame_number = 0;

	static RendererCompositor *create_scripted() { return memnew(ScriptedCompositor); }

	RendererTextureStorage *get_texture_storage() override { return &texture_storage; }
	RendererUtilities *get_utilities() override { return &utilities; }

	void initialize() override { note("initialize"); }
	void set_boot_image(const Ref<Image> &p_image, const Color &p_color, RenderingServerEnums::SplashStretchMode p_stretch_mode, bool p_use_filter) override {
		note("boot image " + std::to_string(p_image.is_valid() ? p_image->get_width() : 0) + " " + std::string(Variant(p_color).stringify().utf8().get_data()) + " " + std::to_string(p_stretch_mode) + (p_use_filter ? " filter" : "") + (Thread::is_main_thread() ? " on main" : " off main"));
	}
	void start_frame(double p_frame_step) override { note("start_frame"); }
	bool uses_immediate_blit() const override { return immediate_blit; }
	void blit_to_screen(int p_screen, const ScreenBlit *p_blits, int p_amount) override {
		std::string entry = "blit " + std::to_string(p_screen) + ":";
		for (int i = 0; i < p_amount; i++) {
			const Rect2i &r = p_blits[i].dst_rect;
			entry += " " + std::to_string(p_blits[i].render_target.get_id()) + "@" + std::to_string(r.position.x) + "," + std::to_string(r.position.y) + "," + std::to_string(r.size.x) + "," + std::to_string(r.size.y);
		}
		note(entry);
	}
	void finish_screen_output(bool p_swap_buffers) override { note("finish_screen_output"); }
	void close_frame(bool p_swap_buffers) override { note("close_frame"); }
	uint64_t get_frame_number() const override { return frame_number; }
};

// A callable that runs a C++ function; it fails (as a call with too many
// arguments would) when fail is set.
class FunctionCallable : public CallableCustom {
public:
	std::function<void()> function;
	bool fail = false;

	static bool compare_equal(const CallableCustom *p_a, const CallableCustom *p_b) { return p_a == p_b; }
	static bool compare_less(const CallableCustom *p_a, const CallableCustom *p_b) { return p_a < p_b; }
	uint32_t hash() const override { return uint32_t(uintptr_t(this)); }
	String get_as_text() const override { return "test_function"; }
	CompareEqualFunc get_equal_function() const override { return &compare_equal; }
	CompareLessFunc get_less_function() const override { return &compare_less; }
	ObjectID get_object() const override { return ObjectID(); }
	bool is_valid() const override { return true; }
	StringName get_method() const override { return "test_function"; }
	void call(const Variant **p_arguments, int p_argcount, Variant &r_return_value, Callable::CallError &r_call_error) const override {
		if (fail) {
			r_call_error.error = Callable::CallError::CALL_ERROR_TOO_FEW_ARGS;
			r_call_error.expected = 1;
			return;
		}
		function();
		r_call_error.error = Callable::CallError::CALL_OK;
	}
};

inline Callable make_callable(std::function<void()> p_function, bool p_fail = false) {
	FunctionCallable *custom = memnew(FunctionCallable);
	custom->function = std::move(p_function);
	custom->fail = p_fail;
	return Callable(custom);
}

class RenderingServerTest : public ProjectSettingsTest {
protected:
	std::vector<std::string> calls;
	RenderingServerDefault *server = nullptr;

	void SetUp() override {
		ProjectSettingsTest::SetUp();
		journal = &calls;
		ScriptedCompositor::immediate_blit = false;
		RendererCompositor::factory = &ScriptedCompositor::create_scripted;
		RendererCompositor::low_end_mode = false;
	}
	void TearDown() override {
		if (server) {
			server->finish();
			memdelete(server);
		}
		journal = nullptr;
		RendererCompositor::factory = nullptr;
		ProjectSettingsTest::TearDown();
	}

	// A server, by default without a render thread.
	void start(bool p_create_thread = false) {
		server = memnew(RenderingServerDefault(p_create_thread));
		server->init();
	}
	ScriptedCompositor *compositor() const { return static_cast<ScriptedCompositor *>(RSG::compositor); }
};

} // namespace rendering_test
