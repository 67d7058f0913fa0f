#include "core/string/print_string.h"
#include "test_variant_utility_support.h"

namespace {

using VariantUtilityPrintTest = UtilityTest;

TEST_F(VariantUtilityPrintTest, LinePrintersJoinTheirArguments) {
	call("print", {});
	EXPECT_EQ(take_out(), "\n");
	call("print", { 1, 2 });
	EXPECT_EQ(take_out(), "12\n");
	call("prints", { "a", 1 });
	EXPECT_EQ(take_out(), "a 1\n");
	call("printt", { "a", "b" });
	EXPECT_EQ(take_out(), "a\tb\n");
	call("printerr", { "e", 1.5 });
	EXPECT_EQ(take_err(), "e1.5\n");
	EXPECT_EQ(take_out(), "");
	call("printraw", { "a" });
	call("printraw", { "a" });
	EXPECT_EQ(take_out(), "aa");
}

TEST_F(VariantUtilityPrintTest, VerboseOnlyWhenAsked) {
	call("print_verbose", { "v" });
	EXPECT_EQ(take_out(), "");
	os->set_verbose_stdout(true);
	call("print_verbose", { "v" });
	os->set_verbose_stdout(false);
	EXPECT_EQ(take_out(), "v\n");
}

TEST_F(VariantUtilityPrintTest, PushErrorAndWarning) {
	call("push_error", { "a", 1 });
	EXPECT_EQ(reports->function, "push_error");
	EXPECT_EQ(reports->file, "core/variant/variant_utility.cpp");
	EXPECT_EQ(reports->message, "a1");
	EXPECT_EQ(reports->type, ERROR_TYPE_ERROR);
	EXPECT_EQ(take_first_error_line(), "ERROR: a1");
	call("push_warning", { "w" });
	EXPECT_EQ(reports->function, "push_warning");
	EXPECT_EQ(reports->file, "core/variant/variant_utility.cpp");
	EXPECT_EQ(reports->type, ERROR_TYPE_WARNING);
	EXPECT_EQ(take_first_error_line(), "WARNING: w");

	const int before = reports->reports;
	for (const char *name : { "push_error", "push_warning" }) {
		Callable::CallError error;
		call(name, {}, &error);
		EXPECT_EQ(error.error, Callable::CallError::CALL_ERROR_TOO_FEW_ARGS);
		EXPECT_EQ(error.expected, 1);
	}
	EXPECT_EQ(reports->reports, before);
	EXPECT_EQ(take_err(), "");
}

TEST_F(VariantUtilityPrintTest, RichTextBecomesTerminalEscapes) {
	struct Case {
		const char *input;
		const char *output;
	};
	const Case cases[] = {
		{ "[b]x[/b]", "\x1b[1mx\x1b[22m\x1b[0m" },
		{ "a[unknown]b", "a[unknown]b\x1b[0m" },
		{ "[b", "[b\x1b[0m" },
		{ "x]", "x]\x1b[0m" },
		{ "[[b]x", "[\x1b[1mx\x1b[0m" },
		{ "[B]", "[B]\x1b[0m" },
		{ "", "\x1b[0m" },
		{ "[i][u][s][code]c[/code][/s][/u][/i]", "\x1b[3m\x1b[4m\x1b[9m\x1b[2mc\x1b[22m\x1b[29m\x1b[24m\x1b[23m\x1b[0m" },
		{ "[indent]t[/indent]", "    t\x1b[0m" },
		{ "[center]c[/center][right]r[/right]", "\n\t\t\tc\n\t\t\t\t\t\tr\x1b[0m" },
		{ "[color=#ff0000]r", "\x1b[38;2;255;0;0mr\x1b[0m" },
		{ "[color=not a colour]r", "\x1b[38;2;0;0;0mr\x1b[0m" },
		{ "[color=red]r[/color]", "\x1b[91mr\x1b[39m\x1b[0m" },
		{ "[bgcolor=lime]g[/bgcolor]", "\x1b[102mg\x1b[49m\x1b[0m" },
		{ "[fgcolor=pink]p[/fgcolor]", "\x1b[38;5;218;48;5;218mp\x1b[39;49m\x1b[0m" },
		{ "[fgcolor=#00ff00]", "\x1b[38;2;0;255;0;48;2;0;255;0m\x1b[0m" },
		{ "[url=a]x[/url]", "\x1b]8;;a\x1b\\x\x1b]8;;\x1b\\\x1b[0m" },
		{ "[url]x[/url]", "x\x1b[0m" },
		{ "[url=a]open", "\x1b]8;;a\x1b\\open\x1b[0m" },
	};
	for (const Case &c : cases) {
		EXPECT_EQ(rich_text_to_ansi(String(c.input)).utf8().get_data(), std::string(c.output)) << c.input;
	}
}

TEST_F(VariantUtilityPrintTest, PrintRichPrintsOneLine) {
	call("print_rich", { "[b]", 1, "[/b]" });
	EXPECT_EQ(take_out(), "\x1b[1m1\x1b[22m\x1b[0m\n");
	call("print_rich", {});
	EXPECT_EQ(take_out(), "\x1b[0m\n");
	print_line_enabled = false;
	call("print_rich", { "x" });
	call("print", { "x" });
	print_line_enabled = true;
	EXPECT_EQ(take_out(), "");
}

TEST(VariantUtilityPrintForms, PointerFormTakesVariants) {
	const Variant a("p"), b(2);
	const void *args[] = { &a, &b };
	String out;
	Variant::get_ptr_utility_function(StringName("str"))(&out, args, 2);
	EXPECT_EQ(out, "p2");
	String empty("untouched");
	Variant::get_ptr_utility_function(StringName("str"))(&empty, nullptr, 0);
	EXPECT_EQ(empty, "");
}

} // namespace
