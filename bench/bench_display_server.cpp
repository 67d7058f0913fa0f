// One frame of the headless display server: process_events flushes Input's
// buffered events and delivers each to the window input callback, with 0 and
// with 100 key events waiting. Against SDL2 on its dummy video driver
// pushing, pumping and polling the same events.

#include "core/input/input.h"
#include "core/input/input_event_key.h"
#include "core/input/input_map.h"
#include "bench/bench_core_types.h"
#include "core/variant/callable.h"
#include "servers/display/display_server_headless.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

namespace {

// Counts the events the window receives.
class CountingCallable : public CallableCustom {
public:
	int64_t *count = nullptr;

	static bool equal(const CallableCustom *p_a, const CallableCustom *p_b) { return p_a == p_b; }
	static bool less(const CallableCustom *p_a, const CallableCustom *p_b) { return p_a < p_b; }
	uint32_t hash() const override { return 1; }
	String get_as_text() const override { return "counting"; }
	CompareEqualFunc get_equal_function() const override { return equal; }
	CompareLessFunc get_less_function() const override { return less; }
	ObjectID get_object() const override { return ObjectID(); }
	bool is_valid() const override { return true; }
	void call(const Variant **p_arguments, int p_argcount, Variant &r_return_value, Callable::CallError &r_call_error) const override {
		(*count)++;
		r_call_error.error = Callable::CallError::CALL_OK;
	}
};

// One core, input map, Input and headless server for the whole run: the core
// is registered once per process.
struct HeadlessBench {
	InputMap *map = nullptr;
	Input *input = nullptr;
	DisplayServer *server = nullptr;
	int64_t received = 0;

	HeadlessBench() {
		bench_register_core_types();
		map = memnew(InputMap);
		input = memnew(Input);
		Error err = OK;
		server = DisplayServerHeadless::create_func("dummy", DisplayServerEnums::WINDOW_MODE_MINIMIZED, DisplayServerEnums::VSYNC_ENABLED, 0, nullptr, Vector2i(), 0, 0, 0, err);
		CountingCallable *counting = memnew(CountingCallable);
		counting->count = &received;
		server->window_set_input_event_callback(Callable(counting));
	}
};

HeadlessBench &headless_bench() {
	static HeadlessBench *bench = nullptr;
	if (bench == nullptr) {
		bench = new HeadlessBench;
		std::atexit([]() {
			memdelete(bench->server);
			memdelete(bench->input);
			memdelete(bench->map);
			unregister_core_types();
		});
	}
	return *bench;
}

void BM_HeadlessFrame(benchmark::State &state) {
	HeadlessBench &bench = headless_bench();
	const int events = int(state.range(0));
	std::vector<Ref<InputEventKey>> keys;
	for (int i = 0; i < events; i++) {
		Ref<InputEventKey> key = InputEventKey::create_reference(Key(KEY_A + i % 26));
		key->set_pressed(i % 2 == 0);
		keys.push_back(key);
	}
	bench.received = 0;
	for (auto _ : state) {
		for (const Ref<InputEventKey> &key : keys) {
			bench.input->parse_input_event(key);
		}
		bench.server->process_events();
	}
	if (bench.received != int64_t(state.iterations()) * events) {
		state.SkipWithError("events lost");
	}
	state.SetItemsProcessed(state.iterations() * events);
}
BENCHMARK(BM_HeadlessFrame)->ArgName("events")->Arg(0)->Arg(100);

void BM_SDLDummyFrame(benchmark::State &state) {
	SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
	if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
		state.SkipWithError(SDL_GetError());
		return;
	}
	const int events = int(state.range(0));
	int64_t received = 0;
	for (auto _ : state) {
		for (int i = 0; i < events; i++) {
			SDL_Event event = {};
			event.type = i % 2 == 0 ? SDL_KEYDOWN : SDL_KEYUP;
			event.key.keysym.sym = SDLK_a + i % 26;
			SDL_PushEvent(&event);
		}
		SDL_PumpEvents();
		SDL_Event event;
		while (SDL_PollEvent(&event)) {
			received++;
		}
	}
	benchmark::DoNotOptimize(received);
	SDL_Quit();
	state.SetItemsProcessed(state.iterations() * events);
}
BENCHMARK(BM_SDLDummyFrame)->ArgName("events")->Arg(0)->Arg(100);

} // namespace
