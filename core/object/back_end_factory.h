#pragma once

// The factory slot of a class whose objects a back end makes (a TLS library,
// for instance). The slot is empty until the back end installs its factory;
// until then the class has no objects to give.

template <typename T>
struct BackEndFactory {
	T *(*function)(bool p_notify_postinitialize) = nullptr;

	// The back end's new object, or null while no back end is installed.
	T *make(bool p_notify_postinitialize) const {
		return function ? function(p_notify_postinitialize) : nullptr;
	}
};
