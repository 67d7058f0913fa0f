// The configuration loader's type answers.

#include "core/extension/kxextension_resource_loader.h"

#include <gtest/gtest.h>

namespace {

TEST(KXExtensionResourceLoader, TypesAndExtensions) {
	Ref<KXExtensionResourceLoader> loader;
	loader.instantiate();
	EXPECT_TRUE(loader->handles_type("KXExtension"));
	EXPECT_FALSE(loader->handles_type("kxextension"));
	EXPECT_FALSE(loader->handles_type("Resource"));

	EXPECT_EQ(loader->get_resource_type("res://a.kxextension"), "KXExtension");
	EXPECT_EQ(loader->get_resource_type("res://a.KXEXTENSION"), "KXExtension");
	EXPECT_EQ(loader->get_resource_type("res://a.kxextension.bak"), "");

	List<String> extensions;
	extensions.push_back("tres");
	loader->get_recognized_extensions(&extensions);
	ASSERT_EQ(extensions.size(), 2);
	EXPECT_EQ(extensions.back()->get(), "kxextension");
	EXPECT_EQ(extensions.front()->get(), "tres");
}

} // namespace
