#pragma once

// Directory access. For now only the absolute-path query the OS base uses.

class String;

class DirAccess {
public:
	// Whether a directory exists at the absolute path.
	static bool dir_exists_absolute(const String &p_dir);
};
