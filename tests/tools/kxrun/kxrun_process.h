#pragma once

// Test support: runs the built kxrun program with arguments and collects
// what it wrote to standard output and standard error, and its exit status.

#include <string>
#include <vector>

struct KXRunOutput {
	std::string out;
	std::string err;
	// The exit status, or -1 when the program could not be run or did not
	// exit normally.
	int status = -1;
};

// p_working_dir, when not empty, is the directory the program starts in.
KXRunOutput run_kxrun(const std::vector<std::string> &p_arguments, const std::string &p_working_dir = std::string());
