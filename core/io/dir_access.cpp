#include "core/io/dir_access.h"

#include "core/string/ustring.h"

#include <sys/stat.h>

bool DirAccess::dir_exists_absolute(const String &p_dir) {
	struct stat st;
	return stat(p_dir.utf8().get_data(), &st) == 0 && S_ISDIR(st.st_mode);
}
