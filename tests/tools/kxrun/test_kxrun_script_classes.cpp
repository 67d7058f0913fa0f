// kxrun end to end: the `class_name` declarations of the files beside the
// script are known by name, in the declaring file and in the others, and a
// class that extends a file by path inherits from that file's class.

#include "tools/kxrun/kxrun_process.h"

#include <gtest/gtest.h>

namespace {

std::string script_classes_path(const char *p_file) {
	return std::string(KELVO_E2E_DIR) + "/script_classes/" + p_file;
}

TEST(KXRunScriptClasses, AClassNamesItselfAndItsInnerClassExtendsIt) {
	const KXRunOutput output = run_kxrun({ script_classes_path("shape.kx") });
	EXPECT_EQ(output.out, "shape of size 1.0; 9.0\n2 true false\n");
	EXPECT_EQ(output.err, "");
	EXPECT_EQ(output.status, 0);
}

TEST(KXRunScriptClasses, ClassesOfOtherFilesByNameAndByPath) {
	const KXRunOutput output = run_kxrun({ script_classes_path("scene.kx") });
	EXPECT_EQ(output.out, "shape of size 1.0\ncircle of size 2.5\n2 true\n");
	EXPECT_EQ(output.err, "");
	EXPECT_EQ(output.status, 0);
}

} // namespace
