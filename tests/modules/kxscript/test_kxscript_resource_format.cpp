// What the KXScript resource formats claim: file types, resource types and
// the resources the saver takes. Loading runs end to end through kxrun.

#include "modules/kxscript/kxscript.h"
#include "modules/kxscript/kxscript_resource_format.h"

#include "support/capture_logger.h"
#include "support/report_text.h"

#include <gtest/gtest.h>

namespace {

using KXScriptResourceFormatTest = CaptureTest;

TEST_F(KXScriptResourceFormatTest, LoaderTypes) {
	Ref<ResourceFormatLoaderKXScript> loader;
	loader.instantiate();
	struct {
		const char *path;
		const char *type;
	} types[] = {
		{ "res://a.kx", "KXScript" },
		{ "res://a.KXC", "KXScript" },
		{ "res://a.kx.txt", "" },
		{ "res://kx", "" },
	};
	for (const auto &row : types) {
		EXPECT_EQ(loader->get_resource_type(row.path), String(row.type)) << row.path;
	}
	EXPECT_TRUE(loader->handles_type("Script"));
	EXPECT_TRUE(loader->handles_type("KXScript"));
	EXPECT_FALSE(loader->handles_type("Resource"));

	List<String> extensions;
	loader->get_recognized_extensions(&extensions);
	ASSERT_EQ(extensions.size(), 2);
	EXPECT_EQ(extensions.front()->get(), "kx");
	EXPECT_EQ(extensions.back()->get(), "kxc");
}

TEST_F(KXScriptResourceFormatTest, SaverTakesScriptsOnly) {
	Ref<ResourceFormatSaverKXScript> saver;
	saver.instantiate();
	Ref<KXScript> script;
	script.instantiate();
	Ref<Resource> other;
	other.instantiate();

	EXPECT_TRUE(saver->recognize(script));
	EXPECT_FALSE(saver->recognize(other));
	EXPECT_FALSE(saver->recognize(Ref<Resource>()));
	List<String> extensions;
	saver->get_recognized_extensions(other, &extensions);
	EXPECT_EQ(extensions.size(), 0);
	saver->get_recognized_extensions(script, &extensions);
	ASSERT_EQ(extensions.size(), 1);
	EXPECT_EQ(extensions.front()->get(), "kx");

	EXPECT_EQ(saver->save(other, "res://x.kx"), ERR_INVALID_PARAMETER);
	EXPECT_EQ(report_heads(take_err()), std::vector<std::string>({ "ERROR: Condition \"sqscr.is_null()\" is true. Returning: ERR_INVALID_PARAMETER" }));
}

} // namespace
