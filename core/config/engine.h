#pragma once

// Engine: the process-wide run settings of the main loop (tick rate, step cap,
// time scale, frame-rate cap), the counters and per-frame values the main
// loop publishes, and the registry of named singleton objects that scripts
// see as globals. A plain class, not an Object.

#include "core/string/string_name.h"
#include "core/string/ustring.h"
#include "core/templates/hash_map.h"
#include "core/templates/list.h"

#include <cstdint>

class Array;
class Object;

class Engine {
public:
	struct Singleton {
		StringName name;
		Object *ptr = nullptr; // Not owned.
		bool user_created = false; // Registered by a script.

		Singleton() = default;
		Singleton(const StringName &p_name, Object *p_ptr, bool p_user_created = false) :
				name(p_name), ptr(p_ptr), user_created(p_user_created) {}
	};

private:
	static Engine *singleton;

	uint64_t frames_drawn = 0;
	uint32_t _frame_delay = 0; // Milliseconds added after every frame.
	double _process_step = 0;
	int ips = 60;
	int _effective_ips = 60;
	double physics_jitter_fix = 0.5;
	double _fps = 1;
	int _max_fps = 0;
	int _audio_output_latency = 0;
	double _effective_time_scale = 1.0;
	double _time_scale = 1.0;
	double _speed_multiplier = 1.0;
	uint64_t _physics_frames = 0;
	int max_physics_steps_per_frame = 8;
	int _effective_max_physics_steps_per_frame = 8;
	double _physics_interpolation_fraction = 0.0;
	int _gpu_index = -1;
	uint64_t _process_frames = 0;
	bool _in_physics = false;

	List<Singleton> singletons;
	HashMap<StringName, Object *> singleton_ptrs;

	bool embedded_in_editor = false;
	bool _print_header = true;
	String write_movie_path;

	void _update_effective_values();

public:
	static Engine *get_singleton() { return singleton; }

	// Timing configuration.
	virtual void set_physics_ticks_per_second(int p_ips);
	virtual int get_physics_ticks_per_second() const { return ips; }
	virtual int get_effective_physics_ticks_per_second() const { return _effective_ips; }
	virtual void set_max_physics_steps_per_frame(int p_max_physics_steps);
	virtual int get_max_physics_steps_per_frame() const { return max_physics_steps_per_frame; }
	virtual int get_effective_max_physics_steps_per_frame() const { return _effective_max_physics_steps_per_frame; }
	virtual void set_max_fps(int p_fps);
	virtual int get_max_fps() const { return _max_fps; }
	virtual void set_audio_output_latency(int p_msec);
	virtual int get_audio_output_latency() const { return _audio_output_latency; }
	virtual double get_frames_per_second() const { return _fps; }

	void set_physics_jitter_fix(double p_threshold);
	double get_physics_jitter_fix() const { return physics_jitter_fix; }
	void set_time_scale(double p_scale);
	double get_time_scale() const { return _time_scale; }
	double get_effective_time_scale() const { return _effective_time_scale; }
	void set_frame_delay(uint32_t p_msec) { _frame_delay = p_msec; }
	uint32_t get_frame_delay() const { return _frame_delay; }

	// Counters and per-frame values, written by the main loop.
	uint64_t get_frames_drawn() const { return frames_drawn; }
	void increment_frames_drawn() { frames_drawn++; }
	void set_frames_per_second(double p_fps) { _fps = p_fps; }
	uint64_t get_process_frames() const { return _process_frames; }
	void increment_process_frames() { _process_frames++; }
	uint64_t get_physics_frames() const { return _physics_frames; }
	void increment_physics_frames() { _physics_frames++; }
	bool is_in_physics_frame() const { return _in_physics; }
	void set_in_physics_frame(bool p_in_physics) { _in_physics = p_in_physics; }
	double get_physics_interpolation_fraction() const { return _physics_interpolation_fraction; }
	void set_physics_interpolation_fraction(double p_fraction) { _physics_interpolation_fraction = p_fraction; }
	double get_process_step() const { return _process_step; }
	void set_process_step(double p_step) { _process_step = p_step; }

	// Start-up flags.
	void set_print_header(bool p_enabled) { _print_header = p_enabled; }
	bool is_printing_header() const { return _print_header; }
	// Prints p_string as one line unless the banner was turned off.
	void print_header(const String &p_string) const;
	void set_write_movie_path(const String &p_path) { write_movie_path = p_path; }
	String get_write_movie_path() const { return write_movie_path; }
	void set_gpu_index(int p_index) { _gpu_index = p_index; }
	int get_gpu_index() const { return _gpu_index; }
	void set_embedded_in_editor(bool p_enabled) { embedded_in_editor = p_enabled; }
	bool is_embedded_in_editor() const { return embedded_in_editor; }

	// Named singletons, in registration order.
	void add_singleton(const Singleton &p_singleton);
	bool has_singleton(const StringName &p_name) const { return singleton_ptrs.has(p_name); }
	Object *get_singleton_object(const StringName &p_name) const;
	bool is_singleton_user_created(const StringName &p_name) const;
	void remove_singleton(const StringName &p_name);
	void get_singletons(List<Singleton> *p_singletons) const;

	// A null-terminated list of UTF-8 texts as an Array of Strings.
	static Array array_from_info(const char *const *p_info_list);
	// The first p_info_count texts of a list as an Array of Strings.
	static Array array_from_info_count(const char *const *p_info_list, int p_info_count);

	Engine();
	virtual ~Engine();
};
