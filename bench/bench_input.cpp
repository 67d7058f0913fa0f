// Input intake and queries:
// - 1e6 mouse motions through parse_input_event and flush_buffered_events,
//   with accumulation on (motions merge into one buffered event) and off,
//   against SDL2 pushing and polling the same count of motion events on its
//   dummy video driver. Both sides work in batches of 1000, since SDL's queue
//   holds at most 65535 events; the engine side also makes each event object,
//   as a platform layer does.
// - 1e5 key events against 100 actions of 4 key bindings each, against a
//   keycode-to-actions absl::flat_hash_map lookup that sets a flag per action
//   as the floor.
// - is_action_pressed by StringName against an absl::flat_hash_map lookup.

#include "core/input/input.h"
#include "core/input/input_event_key.h"
#include "core/input/input_event_mouse.h"
#include "core/input/input_map.h"
#include "bench/bench_core_types.h"

#include <SDL.h>
#include <absl/container/flat_hash_map.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int MOTION_EVENTS = 1000000;
constexpr int BATCH = 1000;
constexpr int KEY_EVENTS = 100000;
constexpr int ACTIONS = 100;
constexpr int BINDINGS = 4;

int64_t delivered = 0;

void count_delivery(const Ref<InputEvent> &p_event) {
	delivered++;
}

// One core, input map and Input for the whole run.
struct InputBench {
	InputMap *map = nullptr;
	Input *input = nullptr;

	InputBench() {
		bench_register_core_types();
		map = memnew(InputMap);
		input = memnew(Input);
		input->set_dispatch_callback(&count_delivery);
	}
};

InputBench &bench_input() {
	static InputBench *bench = nullptr;
	if (bench == nullptr) {
		bench = new InputBench;
		std::atexit([]() {
			memdelete(bench->input);
			memdelete(bench->map);
			unregister_core_types();
		});
	}
	return *bench;
}

StringName action_name(int p_index) {
	return StringName(String("action_") + String::num_int64(p_index));
}

// The key of binding b of action a: every action has keys of its own.
Key bound_key(int p_action, int p_binding) {
	return Key(0x10000 + p_action * BINDINGS + p_binding);
}

void add_bench_actions(InputMap *p_map) {
	if (p_map->has_action(action_name(0))) {
		return;
	}
	for (int a = 0; a < ACTIONS; a++) {
		p_map->add_action(action_name(a));
		for (int b = 0; b < BINDINGS; b++) {
			p_map->action_add_event(action_name(a), InputEventKey::create_reference(bound_key(a, b)));
		}
	}
}

void BM_InputMouseMotionParseAndFlush(benchmark::State &state) {
	InputBench &bench = bench_input();
	bench.input->set_use_accumulated_input(state.range(0) != 0);
	for (auto _ : state) {
		for (int batch = 0; batch < MOTION_EVENTS / BATCH; batch++) {
			for (int i = 0; i < BATCH; i++) {
				Ref<InputEventMouseMotion> motion;
				motion.instantiate();
				motion->set_position(Vector2(i, batch));
				motion->set_global_position(Vector2(i, batch));
				motion->set_relative(Vector2(1, 0));
				bench.input->parse_input_event(motion);
			}
			bench.input->flush_buffered_events();
		}
	}
	bench.input->set_use_accumulated_input(true);
	state.SetItemsProcessed(state.iterations() * MOTION_EVENTS);
}
BENCHMARK(BM_InputMouseMotionParseAndFlush)->ArgName("accumulate")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_SDLMouseMotionPushAndPoll(benchmark::State &state) {
	SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
	if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
		state.SkipWithError(SDL_GetError());
		return;
	}
	int64_t polled = 0;
	for (auto _ : state) {
		for (int batch = 0; batch < MOTION_EVENTS / BATCH; batch++) {
			for (int i = 0; i < BATCH; i++) {
				SDL_Event event = {};
				event.type = SDL_MOUSEMOTION;
				event.motion.x = i;
				event.motion.y = batch;
				event.motion.xrel = 1;
				SDL_PushEvent(&event);
			}
			SDL_Event event;
			while (SDL_PollEvent(&event)) {
				polled++;
			}
		}
	}
	benchmark::DoNotOptimize(polled);
	SDL_Quit();
	state.SetItemsProcessed(state.iterations() * MOTION_EVENTS);
}
BENCHMARK(BM_SDLMouseMotionPushAndPoll)->Unit(benchmark::kMillisecond);

void BM_InputKeyEventsAgainstActions(benchmark::State &state) {
	InputBench &bench = bench_input();
	add_bench_actions(bench.map);
	bench.input->set_use_accumulated_input(false);
	std::vector<Ref<InputEventKey>> events;
	for (int i = 0; i < KEY_EVENTS; i++) {
		Ref<InputEventKey> key = InputEventKey::create_reference(bound_key((i * 37) % ACTIONS, i % BINDINGS));
		key->set_pressed(i % 2 == 0);
		events.push_back(key);
	}
	for (auto _ : state) {
		for (const Ref<InputEventKey> &key : events) {
			bench.input->parse_input_event(key);
		}
		bench.input->flush_buffered_events();
	}
	bench.input->set_use_accumulated_input(true);
	state.SetItemsProcessed(state.iterations() * KEY_EVENTS);
}
BENCHMARK(BM_InputKeyEventsAgainstActions)->Unit(benchmark::kMillisecond);

void BM_KeycodeToActionsFlatHashMap(benchmark::State &state) {
	absl::flat_hash_map<uint32_t, std::vector<int>> actions_of_key;
	for (int a = 0; a < ACTIONS; a++) {
		for (int b = 0; b < BINDINGS; b++) {
			actions_of_key[bound_key(a, b)].push_back(a);
		}
	}
	std::vector<uint32_t> keys;
	std::vector<bool> pressed_keys;
	for (int i = 0; i < KEY_EVENTS; i++) {
		keys.push_back(bound_key((i * 37) % ACTIONS, i % BINDINGS));
		pressed_keys.push_back(i % 2 == 0);
	}
	std::vector<bool> held(ACTIONS);
	for (auto _ : state) {
		for (int i = 0; i < KEY_EVENTS; i++) {
			const auto found = actions_of_key.find(keys[i]);
			if (found != actions_of_key.end()) {
				for (int action : found->second) {
					held[action] = pressed_keys[i];
				}
			}
		}
		benchmark::DoNotOptimize(held);
	}
	state.SetItemsProcessed(state.iterations() * KEY_EVENTS);
}
BENCHMARK(BM_KeycodeToActionsFlatHashMap)->Unit(benchmark::kMillisecond);

void BM_InputIsActionPressed(benchmark::State &state) {
	InputBench &bench = bench_input();
	add_bench_actions(bench.map);
	const StringName action = action_name(ACTIONS / 2);
	bench.input->action_press(action);
	for (auto _ : state) {
		benchmark::DoNotOptimize(bench.input->is_action_pressed(action));
	}
	bench.input->action_release(action);
}
BENCHMARK(BM_InputIsActionPressed);

void BM_ActionPressedFlatHashMap(benchmark::State &state) {
	absl::flat_hash_map<std::string, bool> pressed;
	for (int a = 0; a < ACTIONS; a++) {
		pressed["action_" + std::to_string(a)] = a == ACTIONS / 2;
	}
	const std::string action = "action_" + std::to_string(ACTIONS / 2);
	for (auto _ : state) {
		const auto found = pressed.find(action);
		benchmark::DoNotOptimize(found != pressed.end() && found->second);
	}
}
BENCHMARK(BM_ActionPressedFlatHashMap);

} // namespace
