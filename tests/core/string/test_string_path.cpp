// Path and file-name operations on Strings.

#include "tests/core/string/string_ops_test_util.h"
#include "support/string_text.h"

#include <gtest/gtest.h>

using string_ops_test::S;

TEST(StringPathTest, PartsTable) {
	struct Case {
		const char *path;
		const char *extension;
		const char *basename;
		const char *file;
		const char *base_dir;
	};
	const Case cases[] = {
		{ "res://icons/a.b.png", "png", "res://icons/a.b", "a.b.png", "res://icons" },
		{ "dir.d/file", "", "dir.d/file", "file", "dir.d" },
		{ "noext", "", "noext", "noext", "" },
		{ "a\\b", "", "a\\b", "b", "a" },
		{ "a.b/c", "", "a.b/c", "c", "a.b" },
		{ ".hidden", "hidden", "", ".hidden", "" },
		{ "file.txt", "txt", "file", "file.txt", "" },
		{ "res://b.png", "png", "res://b", "b.png", "res://" },
		{ "/a", "", "/a", "a", "/" },
		{ "/", "", "/", "", "/" },
		{ "C:\\x\\y", "", "C:\\x\\y", "y", "C:\\x" },
		{ "C:/x/y.z", "z", "C:/x/y", "y.z", "C:/x" },
		{ "C:/y.z", "z", "C:/y", "y.z", "C:/" },
		{ "//server/share/dir/f", "", "//server/share/dir/f", "f", "//server/share/dir" },
		{ "//server/share/f", "", "//server/share/f", "f", "//server/share/" },
		{ "\\\\server\\share\\dir\\f", "", "\\\\server\\share\\dir\\f", "f", "\\\\server\\share\\dir" },
		{ "user://a/b/", "", "user://a/b/", "", "user://a/b" },
		{ "a/b.c\\d", "", "a/b.c\\d", "d", "a/b.c" },
		{ "", "", "", "", "" },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.path);
		const String p = S(c.path);
		EXPECT_EQ(utf8_text(p.get_extension()), c.extension);
		EXPECT_EQ(utf8_text(p.get_basename()), c.basename);
		EXPECT_EQ(utf8_text(p.get_file()), c.file);
		EXPECT_EQ(utf8_text(p.get_base_dir()), c.base_dir);
	}
}

TEST(StringPathTest, Classification) {
	struct Case {
		const char *path;
		bool absolute;
		bool unc;
		bool resource_file;
	};
	const Case cases[] = {
		{ "C:/", true, false, false },
		{ "C:\\x", true, false, false },
		{ "res://x", true, false, true },
		{ "res://a.tres::1", true, false, false },
		{ "user://x", true, false, false },
		{ "a/b", false, false, false },
		{ "", false, false, false },
		{ "/usr", true, false, false },
		{ "\\x", true, false, false },
		{ "//srv/x", true, true, false },
		{ "\\\\srv\\x", true, true, false },
		{ "res:/x", true, false, false },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.path);
		EXPECT_EQ(S(c.path).is_absolute_path(), c.absolute);
		EXPECT_EQ(S(c.path).is_relative_path(), !c.absolute);
		EXPECT_EQ(S(c.path).is_unc_path(), c.unc);
		EXPECT_EQ(S(c.path).is_resource_file(), c.resource_file);
	}
}

TEST(StringPathTest, PathJoin) {
	EXPECT_EQ(utf8_text(S("a").path_join(S("b"))), "a/b");
	EXPECT_EQ(utf8_text(S("").path_join(S("b"))), "b");
	EXPECT_EQ(utf8_text(S("a/").path_join(S("b"))), "a/b");
	EXPECT_EQ(utf8_text(S("a/").path_join(S("/b"))), "a//b");
	EXPECT_EQ(utf8_text(S("a").path_join(S("/b"))), "a/b");
	EXPECT_EQ(utf8_text(S("res://").path_join(S("x.png"))), "res://x.png");
	EXPECT_EQ(utf8_text(S("a\\").path_join(S("b"))), "a\\/b");
	EXPECT_EQ(utf8_text(S("a").path_join(S(""))), "a/");
}

TEST(StringPathTest, SimplifyPathTable) {
	struct Case {
		const char *path;
		const char *simplified;
	};
	const Case cases[] = {
		{ "res://a/./b/../c", "res://a/c" },
		{ "a/../../b", "../b" },
		{ "/../x", "/x" },
		{ "res://../x", "res://../x" },
		{ "C:\\a\\..\\b", "C:/b" },
		{ "//srv//share/./x/", "//srv/share/x" },
		{ "", "" },
		{ "user://x/../../y", "user://y" },
		{ "a/b/", "a/b" },
		{ "./a", "a" },
		{ "..", ".." },
		{ "../../a/../b", "../../b" },
		{ "/a//b///c", "/a/b/c" },
		{ "C:/a/../../b", "C:/b" },
		{ "C:/", "C:/" },
		{ "\\a\\b", "\\a/b" }, // The root keeps its own separator.
		{ "x-y://a/../b", "x-y:/b" },
		{ "a/b/../..", "" },
		{ "res://", "res://" },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.path);
		EXPECT_EQ(utf8_text(S(c.path).simplify_path()), c.simplified);
	}
}

TEST(StringPathTest, PathToTable) {
	struct Case {
		const char *from_dir;
		const char *target;
		const char *relative;
	};
	const Case cases[] = {
		{ "res://a/b", "res://a/c/d.png", "../c/d.png" },
		{ "res://a", "res://a/x.png", "./x.png" },
		{ "res://a/", "res://a/x.png", "./x.png" },
		{ "res://a/b/c", "res://x.png", "../../../x.png" },
		{ "user://saves", "user://saves/slot/1.dat", "slot/1.dat" },
		{ "/home/u/proj", "/home/u/other/f.txt", "../other/f.txt" },
		{ "C:/a/b", "C:/a/c/f", "../c/f" },
		{ "C:\\a\\b", "C:\\a\\f", "../f" },
		{ "C:/a", "D:/a/f", "D:/a/f" },
		{ "res://a", "user://a/f", "user://a/f" },
		// From or to the root itself: no segment stands between the root and
		// the trailing separator.
		{ "res://", "res://a/x.png", "a/x.png" },
		{ "res://a/b", "res://x.png", "../../x.png" },
		{ "res://", "res://x.png", "./x.png" },
		{ "/", "/a/b/c.txt", "a/b/c.txt" },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(std::string(c.from_dir) + " -> " + c.target);
		EXPECT_EQ(utf8_text(S(c.from_dir).path_to(S(c.target))), c.relative);
	}
}

TEST(StringPathTest, FileNames) {
	struct Case {
		const char *name;
		bool valid;
		const char *validated;
	};
	const Case cases[] = {
		{ "a.txt", true, "a.txt" },
		{ " a.txt", false, "a.txt" },
		{ "a.txt\t", false, "a.txt" },
		{ "a?b", false, "a_b" },
		{ " a:b ", false, "a_b" },
		{ "", false, "" },
		{ "x:/\\?*\"|%<>y", false, "x__________y" },
		{ "ünïcode name", true, "ünïcode name" },
		{ ".hidden", true, ".hidden" },
		{ "...", true, "..." },
		// "." and ".." name the directory itself and its parent: neither is a
		// usable file name, and cleaning them must not produce one.
		{ ".", false, "_" },
		{ "..", false, "__" },
		{ " .. ", false, "__" },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(std::string("'") + c.name + "'");
		EXPECT_EQ(S(c.name).is_valid_filename(), c.valid);
		EXPECT_EQ(utf8_text(S(c.name).validate_filename()), c.validated);
	}
}
