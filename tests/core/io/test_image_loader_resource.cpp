// The ".image" resource loader: the wrapper header, the one format loader it
// asks, and its refusals of short, foreign or hostile files.

#include "core/io/image_loader.h"
#include "core/io/image_loader_resource.h"
#include "support/string_text.h"
#include "tests/core/io/full_report_test.h"
#include "tests/core/io/memory_file_system.h"

#include <vector>

namespace {

// Records the position it starts at and answers a set result.
class StubImageLoader : public ImageFormatLoader {
public:
	String extension;
	Error result = OK;
	std::vector<uint64_t> starts;

	Error load_image(Ref<Image> p_image, Ref<FileAccess> p_file, uint32_t p_flags, float p_scale) override {
		starts.push_back(p_file->get_position());
		return result;
	}
	void get_recognized_extensions(List<String> *p_extensions) const override { p_extensions->push_back(extension); }
};

std::vector<uint8_t> image_file(const char *p_magic, uint32_t p_length, const std::string &p_extension) {
	std::vector<uint8_t> bytes(p_magic, p_magic + 4);
	for (int i = 0; i < 4; i++) {
		bytes.push_back(uint8_t(p_length >> (8 * i)));
	}
	bytes.insert(bytes.end(), p_extension.begin(), p_extension.end());
	bytes.insert(bytes.end(), { 1, 2, 3 });
	return bytes;
}

class ImageResourceLoaderTest : public FullReportTest {
protected:
	MemoryFileSystem *fs = nullptr;
	Ref<ResourceFormatLoaderImage> loader;
	Ref<StubImageLoader> first;
	Ref<StubImageLoader> second;

	void SetUp() override {
		FullReportTest::SetUp();
		fs = new MemoryFileSystem;
		loader.instantiate();
		first.instantiate();
		first->extension = "TST";
		second.instantiate();
		second->extension = "tst";
		ImageLoader::add_image_format_loader(first);
		ImageLoader::add_image_format_loader(second);
	}

	void TearDown() override {
		ImageLoader::cleanup();
		delete fs;
		FullReportTest::TearDown();
	}

	Ref<Resource> load(const std::vector<uint8_t> &p_bytes, Error &r_error) {
		MemoryFileSystem::put("res://a.image", p_bytes);
		return loader->load("res://a.image", "", &r_error);
	}
};

TEST_F(ImageResourceLoaderTest, LoadsThroughTheFirstLoaderOfTheEmbeddedExtension) {
	Error err = FAILED;
	Ref<Image> image = load(image_file("KXIM", 3, "tst"), err);
	EXPECT_EQ(err, OK);
	EXPECT_TRUE(image.is_valid());
	// The format loader starts right after the header.
	EXPECT_EQ(first->starts, std::vector<uint64_t>({ 11 }));

	// A failing loader's error is the answer: no other loader, no message.
	first->result = ERR_FILE_UNRECOGNIZED;
	EXPECT_TRUE(load(image_file("KXIM", 3, "tst"), err).is_null());
	EXPECT_EQ(err, ERR_FILE_UNRECOGNIZED);
	EXPECT_TRUE(second->starts.empty());
	EXPECT_EQ(take_reports(), "");
}

TEST_F(ImageResourceLoaderTest, RefusesShortForeignAndHostileFiles) {
	const struct {
		const char *name;
		std::vector<uint8_t> bytes;
	} cases[] = {
		{ "three bytes", { 'K', 'X', 'I' } },
		{ "wrong magic", image_file("KXIN", 3, "tst") },
		{ "extension length beyond the file", image_file("KXIM", 0xFFFFFFF0, "tst") },
		{ "unknown extension", image_file("KXIM", 3, "zzz") },
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.name);
		Error err = FAILED;
		EXPECT_TRUE(load(c.bytes, err).is_null());
		EXPECT_EQ(err, ERR_FILE_UNRECOGNIZED);
		const std::string reports = take_reports();
		EXPECT_NE(reports.find("Method/function failed. Returning: Ref<Resource>() @ load\n"), std::string::npos) << reports;
	}
	EXPECT_TRUE(first->starts.empty());

	Error err = FAILED;
	EXPECT_TRUE(loader->load("res://missing.image", "", &err).is_null());
	EXPECT_EQ(err, ERR_CANT_OPEN);
	EXPECT_EQ(take_reports(), "");
}

TEST_F(ImageResourceLoaderTest, TypeQueries) {
	List<String> extensions;
	loader->get_recognized_extensions(&extensions);
	ASSERT_EQ(extensions.size(), 1);
	EXPECT_EQ(utf8_text(extensions.front()->get()), "image");
	EXPECT_EQ(utf8_text(loader->get_resource_type("res://a.IMAGE")), "Image");
	EXPECT_EQ(utf8_text(loader->get_resource_type("res://a.png")), "");
	EXPECT_TRUE(loader->handles_type("Image"));
	EXPECT_FALSE(loader->handles_type("image"));
}

} // namespace
