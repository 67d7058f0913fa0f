#pragma once

// Test support: splitting a captured error report into its parts, so tests can
// compare the exact first line and check where the report was raised without
// depending on source line numbers.

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The lines of a captured text, without their line ends.
inline std::vector<std::string> report_lines(const std::string &p_text) {
	std::vector<std::string> lines;
	size_t start = 0;
	while (start < p_text.size()) {
		size_t nl = p_text.find('\n', start);
		if (nl == std::string::npos) {
			nl = p_text.size();
		}
		lines.push_back(p_text.substr(start, nl - start));
		start = nl + 1;
	}
	return lines;
}

// The first line of every report in a captured text (the "   at: " lines
// dropped).
inline std::vector<std::string> report_heads(const std::string &p_text) {
	std::vector<std::string> heads;
	for (const std::string &line : report_lines(p_text)) {
		if (line.rfind("   at: ", 0) != 0) {
			heads.push_back(line);
		}
	}
	return heads;
}

// Checks that p_report is exactly one two-line error report raised by
// p_function in p_file, and returns its first line.
inline std::string single_report(const std::string &p_report, const char *p_function, const char *p_file) {
	std::vector<std::string> lines = report_lines(p_report);
	EXPECT_EQ(lines.size(), 2u) << p_report;
	if (lines.size() < 2) {
		return lines.empty() ? std::string() : lines[0];
	}
	std::string at = std::string("   at: ") + p_function + " (" + p_file + ":";
	EXPECT_EQ(lines[1].rfind(at, 0), 0u) << lines[1];
	return lines[0];
}
