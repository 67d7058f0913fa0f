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

TEST(KXRunScriptClasses, TheScriptRunOwnsTheNameItDeclares) {
	// twin_one.kx and twin_two.kx both declare `Twin`: neither hides the
	// other's class when it is the one run.
	for (const char *which : { "one", "two" }) {
		const std::string file = std::string("twin_") + which + ".kx";
		const KXRunOutput output = run_kxrun({ script_classes_path(file.c_str()) });
		EXPECT_EQ(output.out, std::string(which) + " res://" + file + "\n");
		EXPECT_EQ(output.err, "");
		EXPECT_EQ(output.status, 0);
	}
}

TEST(KXRunScriptClasses, AFileNamedAfterAnEngineClassIsNoScriptClass) {
	// engine_name.kx declares `Resource`: refused when run, and ignored as
	// a class by its neighbours, for which load() still answers a Resource.
	const KXRunOutput refused = run_kxrun({ script_classes_path("engine_name.kx") });
	EXPECT_EQ(refused.out, "");
	EXPECT_EQ(refused.err,
			"SCRIPT ERROR: Parse Error: Class \"Resource\" hides a native class.\n"
			"          at: KXScript::reload (res://engine_name.kx:3)\n");
	EXPECT_EQ(refused.status, 1);

	const KXRunOutput neighbour = run_kxrun({ script_classes_path("loads_resource.kx") });
	EXPECT_EQ(neighbour.out, "true res://circle.kx\n");
	EXPECT_EQ(neighbour.err, "");
	EXPECT_EQ(neighbour.status, 0);
}

} // namespace
