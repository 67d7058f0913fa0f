#include "core/string/node_path.h"

#include "support/capture_logger.h"
#include "support/report_text.h"
#include "support/string_text.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

static NodePath np_parse(const char *p_utf8) {
	return NodePath(String::from_utf8(p_utf8));
}

// The names of a vector separated by ",", "" when empty.
static std::string np_join(const Vector<StringName> &p_names) {
	std::string joined;
	for (int i = 0; i < p_names.size(); i++) {
		joined += (i ? "," : "") + utf8_text(p_names[i]);
	}
	return joined;
}

static Vector<StringName> np_names(std::initializer_list<const char *> p_texts) {
	Vector<StringName> names;
	for (const char *text : p_texts) {
		names.push_back(StringName(text));
	}
	return names;
}

class NodePathTest : public CaptureTest {};

TEST_F(NodePathTest, ParsesNamesSubnamesAndTheAbsoluteFlag) {
	struct Case {
		const char *text;
		bool empty;
		bool absolute;
		const char *names;
		const char *subnames;
		const char *text_form;
	};
	const Case cases[] = {
		{ "", true, false, "", "", "" },
		{ ":", true, false, "", "", "" },
		{ "/", false, true, "", "", "/" },
		{ ":x", false, false, "", "x", ":x" },
		{ "//a///b/", false, true, "a,b", "", "/a/b" },
		{ "a:b:c", false, false, "a", "b,c", "a:b:c" },
		{ "a:", false, false, "a", "", "a" },
		{ "a:b:", false, false, "a", "b", "a:b" },
		{ "../a/./b", false, false, "..,a,.,b", "", "../a/./b" },
		{ "/root/player:position:x", false, true, "root,player", "position,x", "/root/player:position:x" },
		{ "a/b:c/d", false, false, "a,b", "c/d", "a/b:c/d" },
		{ "/ノード/子:位置", false, true, "ノード,子", "位置", "/ノード/子:位置" },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.text);
		const NodePath path = np_parse(c.text);
		EXPECT_EQ(path.is_empty(), c.empty);
		EXPECT_EQ(path.is_absolute(), c.absolute);
		EXPECT_EQ(np_join(path.get_names()), c.names);
		EXPECT_EQ(np_join(path.get_subnames()), c.subnames);
		EXPECT_EQ(path.get_name_count(), (int)path.get_names().size());
		EXPECT_EQ(path.get_subname_count(), (int)path.get_subnames().size());
		EXPECT_EQ(utf8_text(path), c.text_form);
	}
	EXPECT_EQ(take_err(), "");
}

TEST_F(NodePathTest, EmptyPiecesBetweenColonsAreRefused) {
	for (const char *text : { "a::b", "a:b::", "::a", "/x::" }) {
		const NodePath path = np_parse(text);
		EXPECT_TRUE(path.is_empty()) << text;
		EXPECT_EQ(single_report(take_err(), "NodePath", "core/string/node_path.cpp"), std::string("ERROR: Invalid NodePath '") + text + "'.");
	}
}

TEST_F(NodePathTest, NameAccessReportsBadIndicesAndEmptyPaths) {
	const NodePath path = np_parse("a/b:c");
	EXPECT_EQ(path.get_name(1), StringName("b"));
	EXPECT_EQ(path.get_subname(0), StringName("c"));
	EXPECT_EQ(take_err(), "");

	EXPECT_TRUE(path.get_name(5).is_empty());
	EXPECT_EQ(single_report(take_err(), "get_name", "core/string/node_path.cpp"), "ERROR: Index p_idx = 5 is out of bounds (data->path.size() = 2).");
	EXPECT_TRUE(path.get_subname(-1).is_empty());
	EXPECT_EQ(single_report(take_err(), "get_subname", "core/string/node_path.cpp"), "ERROR: Index p_idx = -1 is out of bounds (data->subpath.size() = 1).");

	const NodePath empty;
	EXPECT_TRUE(empty.get_name(0).is_empty());
	EXPECT_EQ(single_report(take_err(), "get_name", "core/string/node_path.cpp"), "ERROR: Parameter \"data\" is null.");
	EXPECT_TRUE(empty.get_subname(0).is_empty());
	EXPECT_EQ(single_report(take_err(), "get_subname", "core/string/node_path.cpp"), "ERROR: Parameter \"data\" is null.");
	EXPECT_TRUE(empty.get_concatenated_names().is_empty());
	EXPECT_EQ(single_report(take_err(), "get_concatenated_names", "core/string/node_path.cpp"), "ERROR: Parameter \"data\" is null.");
	EXPECT_TRUE(empty.get_concatenated_subnames().is_empty());
	EXPECT_EQ(single_report(take_err(), "get_concatenated_subnames", "core/string/node_path.cpp"), "ERROR: Parameter \"data\" is null.");
	EXPECT_EQ(empty.get_name_count(), 0);
	EXPECT_EQ(empty.get_subname_count(), 0);
	EXPECT_FALSE(empty.is_absolute());
	EXPECT_EQ(empty.hash(), 0u);
	EXPECT_EQ(take_err(), "");
}

TEST_F(NodePathTest, ConcatenatedNamesAreInternedAndCached) {
	const NodePath path = np_parse("/root/player:position:x");
	const StringName names = path.get_concatenated_names();
	EXPECT_EQ(names, StringName("root/player"));
	EXPECT_EQ(path.get_concatenated_names(), names);
	EXPECT_EQ(path.get_concatenated_subnames(), StringName("position:x"));

	// A null name adds nothing but its separator.
	const NodePath with_null(np_names({ "a", "", "b" }), false);
	EXPECT_EQ(with_null.get_concatenated_names(), StringName("a//b"));
	EXPECT_TRUE(np_parse("/").get_concatenated_names().is_empty());
}

TEST_F(NodePathTest, EqualityAndHash) {
	const NodePath a1 = np_parse("a"), a2 = np_parse("a"), abs_a = np_parse("/a");
	EXPECT_EQ(a1, a2);
	EXPECT_EQ(a1.hash(), a2.hash());
	EXPECT_EQ(a1.hash(), 3608900604u);
	EXPECT_EQ(abs_a.hash(), 686066691u);
	EXPECT_EQ(abs_a.hash(), ~a1.hash());
	EXPECT_NE(a1, abs_a);
	EXPECT_EQ(np_parse("/root/a:pos:x").hash(), 2937121824u);

	// Without cached hashes the names decide; with both cached, the hashes.
	EXPECT_EQ(np_parse("x/y:z"), np_parse("x//y:z:"));
	EXPECT_NE(np_parse("x/y:z"), np_parse("x/y"));
	EXPECT_NE(np_parse("x/y"), np_parse("x/w"));
	EXPECT_NE(np_parse("x/y"), np_parse("x/y/w"));
	EXPECT_NE(np_parse(":y"), np_parse("y"));
	const NodePath p = np_parse("x/y"), q = np_parse("x/w");
	(void)p.hash();
	(void)q.hash();
	EXPECT_NE(p, q);
	EXPECT_EQ(p, np_parse("x/y"));

	// The empty path equals only itself.
	EXPECT_EQ(NodePath(), np_parse(""));
	EXPECT_NE(NodePath(), np_parse("/"));
	EXPECT_NE(np_parse("/"), NodePath());

	// Copies share the block; assignment replaces it.
	NodePath copy = a1;
	EXPECT_EQ(copy, a1);
	copy = abs_a;
	EXPECT_EQ(copy, abs_a);
	copy = copy;
	EXPECT_EQ(utf8_text(copy), "/a");
	copy = NodePath();
	EXPECT_TRUE(copy.is_empty());
}

TEST_F(NodePathTest, BuiltFromNameVectors) {
	EXPECT_TRUE(NodePath(Vector<StringName>(), false).is_empty());
	EXPECT_TRUE(NodePath(Vector<StringName>(), Vector<StringName>(), false).is_empty());
	EXPECT_EQ(utf8_text(NodePath(Vector<StringName>(), true)), "/");
	const NodePath built(np_names({ "a", "b" }), np_names({ "c" }), true);
	EXPECT_EQ(built, np_parse("/a/b:c"));
	EXPECT_EQ(built.hash(), np_parse("/a/b:c").hash());
}

TEST_F(NodePathTest, PropertyPath) {
	EXPECT_EQ(utf8_text(np_parse("/a/b:c").get_as_property_path()), ":a/b:c");
	EXPECT_EQ(utf8_text(np_parse("a/b:c").get_as_property_path()), ":a/b:c");
	const NodePath property = np_parse("a/b:c").get_as_property_path();
	EXPECT_FALSE(property.is_absolute());
	EXPECT_EQ(property.get_name_count(), 0);
	EXPECT_EQ(np_join(property.get_subnames()), "a/b,c");
	EXPECT_EQ(utf8_text(np_parse(":x").get_as_property_path()), ":x");
	EXPECT_TRUE(NodePath().get_as_property_path().is_empty());
}

TEST_F(NodePathTest, Slices) {
	const NodePath path = np_parse("a/b/c:d");
	struct Case {
		int begin;
		int end;
		const char *text;
	};
	const Case cases[] = {
		{ 1, -1, "b/c" },
		{ -1, 4, ":d" },
		{ 0, 4, "a/b/c:d" },
		{ 2, 100, "c:d" },
		{ -100, 1, "a" },
		{ 3, 3, "" },
	};
	for (const Case &c : cases) {
		EXPECT_EQ(utf8_text(path.slice(c.begin, c.end)), c.text) << c.begin << ".." << c.end;
	}
	EXPECT_TRUE(path.slice(3, 3).is_empty());
	EXPECT_FALSE(path.slice(-1, 4).is_absolute());

	const NodePath absolute = np_parse("/a/b:c");
	EXPECT_EQ(utf8_text(absolute.slice(0, 1)), "/a");
	EXPECT_EQ(utf8_text(absolute.slice(1)), "b:c");
	EXPECT_FALSE(absolute.slice(1).is_absolute());
	EXPECT_TRUE(NodePath().slice(0, 5).is_empty());
	EXPECT_EQ(take_err(), "");
}

TEST_F(NodePathTest, RelativePaths) {
	struct Case {
		const char *from;
		const char *to;
		const char *rel;
	};
	const Case cases[] = {
		{ "/root/a/b", "/root/c", "../../c" },
		{ "/root/a", "/root/a", "." },
		{ "/root", "/root/a/b:p", "a/b:p" },
		{ "/", "/x", "x" },
		{ "/x/y", "/", "../.." },
	};
	for (const Case &c : cases) {
		const NodePath rel = np_parse(c.from).rel_path_to(np_parse(c.to));
		EXPECT_EQ(utf8_text(rel), c.rel) << c.from << " -> " << c.to;
		EXPECT_FALSE(rel.is_absolute());
	}
	EXPECT_EQ(take_err(), "");

	EXPECT_TRUE(np_parse("root/a").rel_path_to(np_parse("/root")).is_empty());
	EXPECT_EQ(single_report(take_err(), "rel_path_to", "core/string/node_path.cpp"), "ERROR: Condition \"!is_absolute()\" is true. Returning: NodePath()");
	EXPECT_TRUE(np_parse("/root").rel_path_to(np_parse("a")).is_empty());
	EXPECT_EQ(single_report(take_err(), "rel_path_to", "core/string/node_path.cpp"), "ERROR: Condition \"!p_np.is_absolute()\" is true. Returning: NodePath()");
}

TEST_F(NodePathTest, Simplify) {
	struct Case {
		const char *text;
		const char *simplified;
	};
	const Case cases[] = {
		{ "a/./b/../c", "a/c" },
		{ "a/..", "." },
		{ "../a", "../a" },
		{ ".", "." },
		{ "./a", "a" },
		{ "a/b/../..", "." },
		{ "../../a/b/..:p", "../../a:p" },
		{ "/root/./x/../y", "/root/y" },
	};
	for (const Case &c : cases) {
		const NodePath path = np_parse(c.text);
		(void)path.get_concatenated_names();
		(void)path.hash();
		const NodePath simplified = path.simplify();
		EXPECT_EQ(utf8_text(simplified), c.simplified) << c.text;
		// The caches were rebuilt for the new names; the original is untouched.
		EXPECT_EQ(simplified.hash(), np_parse(c.simplified).hash()) << c.text;
		EXPECT_EQ(simplified, np_parse(c.simplified)) << c.text;
		EXPECT_EQ(utf8_text(path), c.text);
	}
	EXPECT_TRUE(NodePath().simplify().is_empty());
}

TEST_F(NodePathTest, PrependPeriodLeavesSharedCopiesAlone) {
	NodePath path = np_parse("a/b:c");
	const NodePath shared = path;
	(void)path.hash();
	path.prepend_period();
	EXPECT_EQ(utf8_text(path), "./a/b:c");
	EXPECT_EQ(path.hash(), np_parse("./a/b:c").hash());
	EXPECT_EQ(utf8_text(shared), "a/b:c");
	EXPECT_EQ(shared.hash(), np_parse("a/b:c").hash());

	path.prepend_period();
	EXPECT_EQ(utf8_text(path), "./a/b:c");
	NodePath no_names = np_parse(":c");
	no_names.prepend_period();
	EXPECT_EQ(utf8_text(no_names), ":c");
}

// Threads sharing one block fill its caches at once: every thread must see the
// same hash and the same interned names, and nothing may leak or be released
// twice (checked by the sanitizers).
TEST(NodePathThreadsTest, CachesFilledConcurrentlyAgree) {
	for (int round = 0; round < 50; round++) {
		const NodePath shared = NodePath(String("/root/level/player:transform:origin"));
		std::vector<uint32_t> hashes(4);
		std::vector<StringName> names(4);
		std::vector<String> texts(4);
		std::vector<std::thread> threads;
		for (int t = 0; t < 4; t++) {
			threads.emplace_back([&, t]() {
				const NodePath mine = shared;
				hashes[t] = mine.hash();
				names[t] = mine.get_concatenated_names();
				texts[t] = mine;
			});
		}
		for (std::thread &thread : threads) {
			thread.join();
		}
		for (int t = 0; t < 4; t++) {
			EXPECT_EQ(hashes[t], hashes[0]);
			EXPECT_EQ(names[t], StringName("root/level/player"));
			EXPECT_EQ(utf8_text(texts[t]), "/root/level/player:transform:origin");
		}
	}
}
