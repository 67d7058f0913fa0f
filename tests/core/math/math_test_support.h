#pragma once

// Helpers shared by the math tests: a fixture that records the condition text
// and the detail of every error report separately, and tolerance checks.

#include "support/capture_logger.h"

#include <string>
#include <vector>

namespace math_test {

struct Report {
	std::string message;
	std::string detail;
	std::string function;
	ErrorType type;
};

class ReportRecorder : public Logger {
public:
	std::vector<Report> reports;
	void logv(const char *, va_list, bool) override {}
	void log_error(const char *p_function, const char *, int, const char *p_message, const char *p_detail, bool, ErrorType p_type, const ScriptBacktraces &) override {
		reports.push_back({ p_message, p_detail ? p_detail : "", p_function, p_type });
	}
};

// A live OS whose error reports are recorded; take_reports() empties the list.
class ReportTest : public CaptureTest {
protected:
	ReportRecorder *recorder = nullptr;

	void SetUp() override {
		CaptureTest::SetUp();
		recorder = memnew(ReportRecorder);
		os->add_logger(recorder);
	}

	std::vector<Report> take_reports() {
		std::vector<Report> r = std::move(recorder->reports);
		recorder->reports.clear();
		take_err();
		return r;
	}
};

} // namespace math_test

// Component-wise closeness of two values that have operator[] over N reals.
#define EXPECT_COMPONENTS_NEAR(m_a, m_b, m_count, m_tol)                         \
	do {                                                                         \
		const auto _ca = m_a;                                                    \
		const auto _cb = m_b;                                                    \
		for (int _i = 0; _i < (m_count); _i++) {                                 \
			EXPECT_NEAR(_ca[_i], _cb[_i], (m_tol)) << "component " << _i;         \
		}                                                                        \
	} while (0)

#define EXPECT_BASIS_NEAR(m_a, m_b, m_tol)                                                \
	do {                                                                                  \
		const Basis _ba = m_a;                                                            \
		const Basis _bb = m_b;                                                            \
		for (int _r = 0; _r < 3; _r++) {                                                  \
			for (int _c = 0; _c < 3; _c++) {                                              \
				EXPECT_NEAR(_ba.rows[_r][_c], _bb.rows[_r][_c], (m_tol)) << "element " << _r << _c; \
			}                                                                             \
		}                                                                                 \
	} while (0)
