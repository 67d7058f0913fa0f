#pragma once

// The engine's checks and the error printer behind them.
//
// Every argument or state check in the engine is one of the macros below. A
// passing check costs one inline comparison; a failing one calls the printer
// with static C strings (function, file, line, message) and then returns,
// continues, breaks or stops the process as its name says. The printer hands
// the report to the OS object's logger, or writes it to standard error itself
// before start-up, after shutdown and when printing re-enters on one thread.

#include <cstdint>

class String;

// The kind of an error report. Engine checks use the first two; the script
// runtime and the shader compiler report with the other two.
enum ErrorType {
	ERROR_TYPE_ERROR,
	ERROR_TYPE_WARNING,
	ERROR_TYPE_SCRIPT,
	ERROR_TYPE_SHADER,
};

// The label of a report kind: "ERROR", "WARNING", "SCRIPT ERROR", "SHADER ERROR",
// and "UNKNOWN ERROR" for anything else.
const char *error_type_label(int p_type);

// False until start-up has initialised the OS object, and again once shutdown
// has begun; while false every printer writes to the C streams itself.
extern bool print_ready;

// The engine's process-wide recursive lock. Printers take and release it after
// every report; other core code holds it for whole operations.
void global_lock_acquire();
void global_lock_release();

void print_error(const char *p_function, const char *p_file, int p_line, const char *p_message, bool p_editor_notify = false, ErrorType p_type = ERROR_TYPE_ERROR);
void print_error_full(const char *p_function, const char *p_file, int p_line, const char *p_message, const char *p_detail, bool p_editor_notify = false, ErrorType p_type = ERROR_TYPE_ERROR);
void print_index_error(const char *p_function, const char *p_file, int p_line, int64_t p_index, int64_t p_size, const char *p_index_str, const char *p_size_str, const char *p_detail = "", bool p_fatal = false);
void print_error_to_stderr(const char *p_function, const char *p_file, int p_line, const char *p_text, ErrorType p_type, bool p_reentered);
void flush_stdout();

// Forms that take the message or the detail as a String (defined with String).
void print_error_string(const char *p_function, const char *p_file, int p_line, const String &p_message, bool p_editor_notify = false, ErrorType p_type = ERROR_TYPE_ERROR);
void print_error_detail_string(const char *p_function, const char *p_file, int p_line, const char *p_message, const String &p_detail, bool p_editor_notify = false, ErrorType p_type = ERROR_TYPE_ERROR);
void print_index_error_string(const char *p_function, const char *p_file, int p_line, int64_t p_index, int64_t p_size, const char *p_index_str, const char *p_size_str, const String &p_detail, bool p_fatal = false);

// The checks pass their optional message as the detail; these overloads let a
// check take either a C string or a String.
inline void print_error(const char *p_function, const char *p_file, int p_line, const String &p_message, bool p_editor_notify = false, ErrorType p_type = ERROR_TYPE_ERROR) {
	print_error_string(p_function, p_file, p_line, p_message, p_editor_notify, p_type);
}
inline void print_error_full(const char *p_function, const char *p_file, int p_line, const char *p_message, const String &p_detail, bool p_editor_notify = false, ErrorType p_type = ERROR_TYPE_ERROR) {
	print_error_detail_string(p_function, p_file, p_line, p_message, p_detail, p_editor_notify, p_type);
}
inline void print_index_error(const char *p_function, const char *p_file, int p_line, int64_t p_index, int64_t p_size, const char *p_index_str, const char *p_size_str, const String &p_detail, bool p_fatal = false) {
	print_index_error_string(p_function, p_file, p_line, p_index, p_size, p_index_str, p_size_str, p_detail, p_fatal);
}

#define _KV_STR(m_x) #m_x
#define _KV_MKSTR(m_x) _KV_STR(m_x)
#define _KV_LIKELY(m_cond) __builtin_expect(!!(m_cond), 1)
#define _KV_UNLIKELY(m_cond) __builtin_expect(!!(m_cond), 0)

// Stops the process at once: no clean-up, no exit handlers.
#define GENERATE_TRAP() __builtin_trap()

// A check that fires only once per process. The flag is set before printing.
#define _KV_FIRST_TIME() ([]() { static bool _printed = false; return !__atomic_exchange_n(&_printed, true, __ATOMIC_RELAXED); }())

#define _KV_ERR(m_message, m_detail, m_notify, m_type) \
	print_error_full(__FUNCTION__, __FILE__, __LINE__, m_message, m_detail, m_notify, m_type)

// ---------------------------------------------------------------------------
// Index checks: report "Index <i> = <v> is out of bounds (<s> = <n>)." and return.

#define ERR_FAIL_INDEX(m_index, m_size)                                                                                   \
	if (_KV_UNLIKELY((m_index) < 0 || (m_index) >= (m_size))) {                                                           \
		print_index_error(__FUNCTION__, __FILE__, __LINE__, (int64_t)(m_index), (int64_t)(m_size), _KV_STR(m_index), _KV_STR(m_size)); \
		return;                                                                                                           \
	} else                                                                                                                \
		((void)0)

#define ERR_FAIL_INDEX_MSG(m_index, m_size, m_msg)                                                                               \
	if (_KV_UNLIKELY((m_index) < 0 || (m_index) >= (m_size))) {                                                                  \
		print_index_error(__FUNCTION__, __FILE__, __LINE__, (int64_t)(m_index), (int64_t)(m_size), _KV_STR(m_index), _KV_STR(m_size), m_msg); \
		return;                                                                                                                  \
	} else                                                                                                                       \
		((void)0)

#define ERR_FAIL_INDEX_V(m_index, m_size, m_retval)                                                                       \
	if (_KV_UNLIKELY((m_index) < 0 || (m_index) >= (m_size))) {                                                           \
		print_index_error(__FUNCTION__, __FILE__, __LINE__, (int64_t)(m_index), (int64_t)(m_size), _KV_STR(m_index), _KV_STR(m_size)); \
		return m_retval;                                                                                                  \
	} else                                                                                                                \
		((void)0)

#define ERR_FAIL_INDEX_V_MSG(m_index, m_size, m_retval, m_msg)                                                                   \
	if (_KV_UNLIKELY((m_index) < 0 || (m_index) >= (m_size))) {                                                                  \
		print_index_error(__FUNCTION__, __FILE__, __LINE__, (int64_t)(m_index), (int64_t)(m_size), _KV_STR(m_index), _KV_STR(m_size), m_msg); \
		return m_retval;                                                                                                         \
	} else                                                                                                                       \
		((void)0)

#define ERR_FAIL_UNSIGNED_INDEX(m_index, m_size)                                                                          \
	if (_KV_UNLIKELY((m_index) >= (m_size))) {                                                                            \
		print_index_error(__FUNCTION__, __FILE__, __LINE__, (int64_t)(m_index), (int64_t)(m_size), _KV_STR(m_index), _KV_STR(m_size)); \
		return;                                                                                                           \
	} else                                                                                                                \
		((void)0)

#define ERR_FAIL_UNSIGNED_INDEX_V(m_index, m_size, m_retval)                                                              \
	if (_KV_UNLIKELY((m_index) >= (m_size))) {                                                                            \
		print_index_error(__FUNCTION__, __FILE__, __LINE__, (int64_t)(m_index), (int64_t)(m_size), _KV_STR(m_index), _KV_STR(m_size)); \
		return m_retval;                                                                                                  \
	} else                                                                                                                \
		((void)0)

// Fatal index checks: reading out of range stops the process.
#define CRASH_BAD_INDEX(m_index, m_size)                                                                                                  \
	if (_KV_UNLIKELY((m_index) < 0 || (m_index) >= (m_size))) {                                                                           \
		print_index_error(__FUNCTION__, __FILE__, __LINE__, (int64_t)(m_index), (int64_t)(m_size), _KV_STR(m_index), _KV_STR(m_size), "", true); \
		flush_stdout();                                                                                                                   \
		GENERATE_TRAP();                                                                                                                  \
	} else                                                                                                                                \
		((void)0)

#define CRASH_BAD_INDEX_MSG(m_index, m_size, m_msg)                                                                                          \
	if (_KV_UNLIKELY((m_index) < 0 || (m_index) >= (m_size))) {                                                                              \
		print_index_error(__FUNCTION__, __FILE__, __LINE__, (int64_t)(m_index), (int64_t)(m_size), _KV_STR(m_index), _KV_STR(m_size), m_msg, true); \
		flush_stdout();                                                                                                                      \
		GENERATE_TRAP();                                                                                                                     \
	} else                                                                                                                                   \
		((void)0)

#define CRASH_BAD_UNSIGNED_INDEX(m_index, m_size)                                                                                         \
	if (_KV_UNLIKELY((m_index) >= (m_size))) {                                                                                            \
		print_index_error(__FUNCTION__, __FILE__, __LINE__, (int64_t)(m_index), (int64_t)(m_size), _KV_STR(m_index), _KV_STR(m_size), "", true); \
		flush_stdout();                                                                                                                   \
		GENERATE_TRAP();                                                                                                                  \
	} else                                                                                                                                \
		((void)0)

// ---------------------------------------------------------------------------
// Null checks.

#define ERR_FAIL_NULL(m_param)                                                              \
	if (_KV_UNLIKELY(m_param == nullptr)) {                                                 \
		_KV_ERR("Parameter \"" _KV_STR(m_param) "\" is null.", "", false, ERROR_TYPE_ERROR); \
		return;                                                                             \
	} else                                                                                  \
		((void)0)

#define ERR_FAIL_NULL_MSG(m_param, m_msg)                                                    \
	if (_KV_UNLIKELY(m_param == nullptr)) {                                                  \
		_KV_ERR("Parameter \"" _KV_STR(m_param) "\" is null.", m_msg, false, ERROR_TYPE_ERROR); \
		return;                                                                              \
	} else                                                                                   \
		((void)0)

#define ERR_FAIL_NULL_V(m_param, m_retval)                                                  \
	if (_KV_UNLIKELY(m_param == nullptr)) {                                                 \
		_KV_ERR("Parameter \"" _KV_STR(m_param) "\" is null.", "", false, ERROR_TYPE_ERROR); \
		return m_retval;                                                                    \
	} else                                                                                  \
		((void)0)

#define ERR_FAIL_NULL_V_MSG(m_param, m_retval, m_msg)                                        \
	if (_KV_UNLIKELY(m_param == nullptr)) {                                                  \
		_KV_ERR("Parameter \"" _KV_STR(m_param) "\" is null.", m_msg, false, ERROR_TYPE_ERROR); \
		return m_retval;                                                                     \
	} else                                                                                   \
		((void)0)

#define ERR_FAIL_REQUIRED_OBJECT(m_param)                                                         \
	if (_KV_UNLIKELY(m_param == nullptr)) {                                                       \
		_KV_ERR("Required object \"" _KV_STR(m_param) "\" is null.", "", false, ERROR_TYPE_ERROR); \
		return;                                                                                   \
	} else                                                                                        \
		((void)0)

#define ERR_FAIL_REQUIRED_OBJECT_V(m_param, m_retval)                                             \
	if (_KV_UNLIKELY(m_param == nullptr)) {                                                       \
		_KV_ERR("Required object \"" _KV_STR(m_param) "\" is null.", "", false, ERROR_TYPE_ERROR); \
		return m_retval;                                                                          \
	} else                                                                                        \
		((void)0)

#define ERR_FAIL_REQUIRED_OBJECT_MSG(m_param, m_msg)                                                 \
	if (_KV_UNLIKELY(m_param == nullptr)) {                                                          \
		_KV_ERR("Required object \"" _KV_STR(m_param) "\" is null.", m_msg, false, ERROR_TYPE_ERROR); \
		return;                                                                                      \
	} else                                                                                           \
		((void)0)

// ---------------------------------------------------------------------------
// Condition checks: report "Condition "<expr>" is true." when the condition holds.

#define _KV_COND_TEXT(m_cond) "Condition \"" _KV_STR(m_cond) "\" is true."

#define ERR_FAIL_COND(m_cond)                                            \
	if (_KV_UNLIKELY(m_cond)) {                                          \
		_KV_ERR(_KV_COND_TEXT(m_cond), "", false, ERROR_TYPE_ERROR);     \
		return;                                                          \
	} else                                                               \
		((void)0)

#define ERR_FAIL_COND_MSG(m_cond, m_msg)                                 \
	if (_KV_UNLIKELY(m_cond)) {                                          \
		_KV_ERR(_KV_COND_TEXT(m_cond), m_msg, false, ERROR_TYPE_ERROR);  \
		return;                                                          \
	} else                                                               \
		((void)0)

#define ERR_FAIL_COND_EDMSG(m_cond, m_msg)                               \
	if (_KV_UNLIKELY(m_cond)) {                                          \
		_KV_ERR(_KV_COND_TEXT(m_cond), m_msg, true, ERROR_TYPE_ERROR);   \
		return;                                                          \
	} else                                                               \
		((void)0)

#define ERR_FAIL_COND_V(m_cond, m_retval)                                                              \
	if (_KV_UNLIKELY(m_cond)) {                                                                        \
		_KV_ERR(_KV_COND_TEXT(m_cond) " Returning: " _KV_STR(m_retval), "", false, ERROR_TYPE_ERROR);  \
		return m_retval;                                                                               \
	} else                                                                                             \
		((void)0)

#define ERR_FAIL_COND_V_MSG(m_cond, m_retval, m_msg)                                                    \
	if (_KV_UNLIKELY(m_cond)) {                                                                         \
		_KV_ERR(_KV_COND_TEXT(m_cond) " Returning: " _KV_STR(m_retval), m_msg, false, ERROR_TYPE_ERROR); \
		return m_retval;                                                                                \
	} else                                                                                              \
		((void)0)

#define ERR_FAIL_COND_V_EDMSG(m_cond, m_retval, m_msg)                                                 \
	if (_KV_UNLIKELY(m_cond)) {                                                                        \
		_KV_ERR(_KV_COND_TEXT(m_cond) " Returning: " _KV_STR(m_retval), m_msg, true, ERROR_TYPE_ERROR); \
		return m_retval;                                                                               \
	} else                                                                                             \
		((void)0)

#define ERR_CONTINUE(m_cond)                                                        \
	if (_KV_UNLIKELY(m_cond)) {                                                     \
		_KV_ERR(_KV_COND_TEXT(m_cond) " Continuing.", "", false, ERROR_TYPE_ERROR); \
		continue;                                                                   \
	} else                                                                          \
		((void)0)

#define ERR_CONTINUE_MSG(m_cond, m_msg)                                                \
	if (_KV_UNLIKELY(m_cond)) {                                                        \
		_KV_ERR(_KV_COND_TEXT(m_cond) " Continuing.", m_msg, false, ERROR_TYPE_ERROR); \
		continue;                                                                      \
	} else                                                                             \
		((void)0)

#define ERR_BREAK(m_cond)                                                         \
	if (_KV_UNLIKELY(m_cond)) {                                                   \
		_KV_ERR(_KV_COND_TEXT(m_cond) " Breaking.", "", false, ERROR_TYPE_ERROR); \
		break;                                                                    \
	} else                                                                        \
		((void)0)

#define ERR_BREAK_MSG(m_cond, m_msg)                                                 \
	if (_KV_UNLIKELY(m_cond)) {                                                      \
		_KV_ERR(_KV_COND_TEXT(m_cond) " Breaking.", m_msg, false, ERROR_TYPE_ERROR); \
		break;                                                                       \
	} else                                                                           \
		((void)0)

#define CRASH_COND(m_cond)                                                       \
	if (_KV_UNLIKELY(m_cond)) {                                                  \
		_KV_ERR("FATAL: " _KV_COND_TEXT(m_cond), "", false, ERROR_TYPE_ERROR);   \
		flush_stdout();                                                          \
		GENERATE_TRAP();                                                         \
	} else                                                                       \
		((void)0)

#define CRASH_COND_MSG(m_cond, m_msg)                                            \
	if (_KV_UNLIKELY(m_cond)) {                                                  \
		_KV_ERR("FATAL: " _KV_COND_TEXT(m_cond), m_msg, false, ERROR_TYPE_ERROR);\
		flush_stdout();                                                          \
		GENERATE_TRAP();                                                         \
	} else                                                                       \
		((void)0)

// ---------------------------------------------------------------------------
// Unconditional failures. The branch is `if constexpr` so that the compiler
// sees the return even without optimisation; a plain `if (true)` leaves a
// fall-through path GCC warns about when the return value has a destructor.

#define ERR_FAIL()                                                       \
	if constexpr (true) {                                                \
		_KV_ERR("Method/function failed.", "", false, ERROR_TYPE_ERROR); \
		return;                                                          \
	} else                                                               \
		((void)0)

#define ERR_FAIL_MSG(m_msg)                                                 \
	if constexpr (true) {                                                   \
		_KV_ERR("Method/function failed.", m_msg, false, ERROR_TYPE_ERROR); \
		return;                                                             \
	} else                                                                  \
		((void)0)

#define ERR_FAIL_EDMSG(m_msg)                                              \
	if constexpr (true) {                                                  \
		_KV_ERR("Method/function failed.", m_msg, true, ERROR_TYPE_ERROR); \
		return;                                                            \
	} else                                                                 \
		((void)0)

#define ERR_FAIL_V(m_retval)                                                                           \
	if constexpr (true) {                                                                              \
		_KV_ERR("Method/function failed. Returning: " _KV_STR(m_retval), "", false, ERROR_TYPE_ERROR); \
		return m_retval;                                                                               \
	} else                                                                                             \
		((void)0)

#define ERR_FAIL_V_MSG(m_retval, m_msg)                                                                   \
	if constexpr (true) {                                                                                 \
		_KV_ERR("Method/function failed. Returning: " _KV_STR(m_retval), m_msg, false, ERROR_TYPE_ERROR); \
		return m_retval;                                                                                  \
	} else                                                                                                \
		((void)0)

#define ERR_FAIL_V_EDMSG(m_retval, m_msg)                                                                \
	if constexpr (true) {                                                                                \
		_KV_ERR("Method/function failed. Returning: " _KV_STR(m_retval), m_msg, true, ERROR_TYPE_ERROR); \
		return m_retval;                                                                                 \
	} else                                                                                               \
		((void)0)

#define CRASH_NOW()                                                             \
	if constexpr (true) {                                                       \
		_KV_ERR("FATAL: Method/function failed.", "", false, ERROR_TYPE_ERROR); \
		flush_stdout();                                                         \
		GENERATE_TRAP();                                                        \
	} else                                                                      \
		((void)0)

#define CRASH_NOW_MSG(m_msg)                                                       \
	if constexpr (true) {                                                          \
		_KV_ERR("FATAL: Method/function failed.", m_msg, false, ERROR_TYPE_ERROR); \
		flush_stdout();                                                            \
		GENERATE_TRAP();                                                           \
	} else                                                                         \
		((void)0)

// ---------------------------------------------------------------------------
// Plain reports that do not change the flow.

#define _KV_PRINT(m_msg, m_notify, m_type) print_error(__FUNCTION__, __FILE__, __LINE__, m_msg, m_notify, m_type)
#define ERR_PRINT(m_msg) _KV_PRINT(m_msg, false, ERROR_TYPE_ERROR)
#define ERR_PRINT_ED(m_msg) _KV_PRINT(m_msg, true, ERROR_TYPE_ERROR)
#define WARN_PRINT(m_msg) _KV_PRINT(m_msg, false, ERROR_TYPE_WARNING)
#define WARN_PRINT_ED(m_msg) _KV_PRINT(m_msg, true, ERROR_TYPE_WARNING)

#define ERR_PRINT_ONCE(m_msg)                             \
	if (_KV_FIRST_TIME()) {                               \
		_KV_PRINT(m_msg, false, ERROR_TYPE_ERROR);        \
	} else                                                \
		((void)0)

#define WARN_PRINT_ONCE(m_msg)                            \
	if (_KV_FIRST_TIME()) {                               \
		_KV_PRINT(m_msg, false, ERROR_TYPE_WARNING);      \
	} else                                                \
		((void)0)

#define WARN_DEPRECATED_MSG(m_msg)                                                                                      \
	if (_KV_FIRST_TIME()) {                                                                                             \
		_KV_ERR("This method has been deprecated and will be removed in the future.", m_msg, false, ERROR_TYPE_WARNING); \
	} else                                                                                                              \
		((void)0)

#define WARN_DEPRECATED WARN_DEPRECATED_MSG("")

// A warning that only makes sense when verbose output is on.
#define WARN_VERBOSE(m_msg)                                    \
	if (kelvo_is_stdout_verbose()) {                           \
		WARN_PRINT(m_msg);                                     \
	} else                                                     \
		((void)0)

// Whether the OS object exists and has verbose output on.
bool kelvo_is_stdout_verbose();
