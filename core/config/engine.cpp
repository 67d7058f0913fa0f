#include "core/config/engine.h"

#include "core/reporting/error_macros.h"
#include "core/string/print_string.h"
#include "core/variant/array.h"
#include "core/variant/variant.h"

#include <algorithm>

Engine *Engine::singleton = nullptr;

void Engine::_update_effective_values() {
	_effective_time_scale = _time_scale * _speed_multiplier;
	_effective_ips = int(std::max(1.0, ips * _speed_multiplier));
	_effective_max_physics_steps_per_frame = int(std::max(double(max_physics_steps_per_frame), max_physics_steps_per_frame * _speed_multiplier));
}

void Engine::set_physics_ticks_per_second(int p_ips) {
	ERR_FAIL_COND_MSG(p_ips <= 0, "Engine iterations per second must be greater than 0.");
	ips = p_ips;
	_update_effective_values();
}

void Engine::set_max_physics_steps_per_frame(int p_max_physics_steps) {
	ERR_FAIL_COND_MSG(p_max_physics_steps <= 0, "Maximum number of physics steps per frame must be greater than 0.");
	max_physics_steps_per_frame = p_max_physics_steps;
	_update_effective_values();
}

void Engine::set_time_scale(double p_scale) {
	_time_scale = p_scale;
	_update_effective_values();
}

void Engine::set_max_fps(int p_fps) {
	_max_fps = p_fps > 0 ? p_fps : 0;
}

void Engine::set_audio_output_latency(int p_msec) {
	_audio_output_latency = p_msec > 1 ? p_msec : 1;
}

void Engine::set_physics_jitter_fix(double p_threshold) {
	physics_jitter_fix = p_threshold < 0 ? 0 : p_threshold;
}

void Engine::print_header(const String &p_string) const {
	if (_print_header) {
		print_line(p_string);
	}
}

void Engine::add_singleton(const Singleton &p_singleton) {
	ERR_FAIL_COND_MSG(singleton_ptrs.has(p_singleton.name), vformat("Can't register singleton '%s' because it already exists.", p_singleton.name));
	singletons.push_back(p_singleton);
	singleton_ptrs[p_singleton.name] = p_singleton.ptr;
}

Object *Engine::get_singleton_object(const StringName &p_name) const {
	Object *const *E = singleton_ptrs.getptr(p_name);
	ERR_FAIL_COND_V_MSG(!E, nullptr, vformat("Failed to retrieve non-existent singleton '%s'.", p_name));
	return *E;
}

bool Engine::is_singleton_user_created(const StringName &p_name) const {
	ERR_FAIL_COND_V(!singleton_ptrs.has(p_name), false);
	for (const Singleton &E : singletons) {
		if (E.name == p_name && E.user_created) {
			return true;
		}
	}
	return false;
}

void Engine::remove_singleton(const StringName &p_name) {
	ERR_FAIL_COND(!singleton_ptrs.has(p_name));
	for (List<Singleton>::Element *E = singletons.front(); E; E = E->next()) {
		if (E->get().name == p_name) {
			singletons.erase(E);
			singleton_ptrs.erase(p_name);
			return;
		}
	}
}

void Engine::get_singletons(List<Singleton> *p_singletons) const {
	for (const Singleton &E : singletons) {
		p_singletons->push_back(E);
	}
}

Array Engine::array_from_info(const char *const *p_info_list) {
	Array result;
	while (*p_info_list) {
		result.push_back(String::from_utf8(*p_info_list));
		p_info_list++;
	}
	return result;
}

Array Engine::array_from_info_count(const char *const *p_info_list, int p_info_count) {
	Array result;
	for (int i = 0; i < p_info_count; i++) {
		result.push_back(String::from_utf8(p_info_list[i]));
	}
	return result;
}

Engine::Engine() {
	singleton = this;
}

Engine::~Engine() {
	if (singleton == this) {
		singleton = nullptr;
	}
}
