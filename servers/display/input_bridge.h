#pragma once

// The display servers' calls into Input, kept in one place: flushing the
// buffered events, installing the hook that receives each parsed event,
// asking whether mouse input is turned into touch, and giving Input the
// pointer requests it passes on (mouse mode, warping, cursor shapes). Each
// call does nothing (or answers false or null) without an Input singleton.

#include "core/object/ref_counted.h"

class InputEvent;

using InputEventDispatchHook = void (*)(const Ref<InputEvent> &p_event);

void input_flush_buffered_events();
// Installs p_hook as Input's dispatch callback; removing only clears a hook
// that is still p_expected (another server may have replaced it).
void input_set_event_dispatch_hook(InputEventDispatchHook p_hook);
void input_clear_event_dispatch_hook(InputEventDispatchHook p_expected);
InputEventDispatchHook input_get_event_dispatch_hook();
bool input_is_emulating_touch_from_mouse();
// Routes Input's pointer requests to whichever display server is current;
// with none, the requests do nothing and the queries answer the defaults.
void input_route_pointer_requests();
