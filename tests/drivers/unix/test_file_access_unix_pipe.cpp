#include "drivers/unix/file_access_unix_pipe.h"

#include "support/capture_logger.h"
#include "support/report_text.h"
#include "support/string_text.h"
#include "unix_temp_dir.h"

#include <fcntl.h>
#include <unistd.h>

#include <string>

#define PIPE_FILE "drivers/unix/file_access_unix_pipe.cpp"

class FileAccessUnixPipeTest : public CaptureTest {
protected:
	std::string name;

	void SetUp() override {
		CaptureTest::SetUp();
		name = "kelvo_pipe_test_" + std::to_string(getpid());
		unlink(("/tmp/" + name).c_str());
	}
	void TearDown() override {
		unlink(("/tmp/" + name).c_str());
		CaptureTest::TearDown();
	}
	String pipe_path() const { return String::from_utf8(("pipe://" + name).c_str()); }
};

TEST_F(FileAccessUnixPipeTest, NamedPipeIsCreatedAndRemovedByItsCreator) {
	Ref<FileAccessUnixPipe> first;
	first.instantiate();
	ASSERT_EQ(first->reopen(pipe_path(), FileAccess::READ), OK);
	EXPECT_TRUE(UnixTempDir::exists("/tmp/" + name));
	Ref<FileAccessUnixPipe> second;
	second.instantiate();
	ASSERT_EQ(second->reopen(pipe_path(), FileAccess::WRITE), OK);
	EXPECT_EQ(utf8_text(second->get_path()), "pipe://" + name);
	EXPECT_EQ(second->get_path_absolute(), second->get_path());

	EXPECT_TRUE(second->store_32(0x01020304));
	EXPECT_TRUE(second->store_line("hello"));
	EXPECT_EQ(first->get_length(), 10u);
	EXPECT_EQ(first->get_32(), 0x01020304u);
	EXPECT_EQ(utf8_text(first->get_line()), "hello");
	uint8_t b;
	EXPECT_EQ(first->get_buffer(&b, 1), 0u);
	EXPECT_EQ(first->get_error(), ERR_FILE_CANT_READ);
	EXPECT_FALSE(first->eof_reached());
	EXPECT_EQ(first->get_position(), 0u);
	EXPECT_EQ(first->resize(1), ERR_UNAVAILABLE);

	second.unref();
	EXPECT_TRUE(UnixTempDir::exists("/tmp/" + name));
	first.unref();
	EXPECT_FALSE(UnixTempDir::exists("/tmp/" + name));
	EXPECT_EQ(take_err(), "");
}

TEST_F(FileAccessUnixPipeTest, PipeNameTakenByAFile) {
	UnixTempDir::write("/tmp/" + name, "x");
	Ref<FileAccessUnixPipe> p;
	p.instantiate();
	EXPECT_EQ(p->reopen(pipe_path(), FileAccess::READ), ERR_ALREADY_IN_USE);
	EXPECT_EQ(single_report(take_err(), "open_internal", PIPE_FILE), "ERROR: Pipe name is already used by file.");
	EXPECT_EQ(UnixTempDir::read("/tmp/" + name), "x");
}

TEST_F(FileAccessUnixPipeTest, WrappedDescriptors) {
	int fds[2];
	ASSERT_EQ(pipe(fds), 0);
	Ref<FileAccessUnixPipe> reader;
	reader.instantiate();
	ASSERT_EQ(reader->open_existing(fds[0], -1, false), OK);
	EXPECT_TRUE(reader->is_open());
	EXPECT_EQ(reader->get_path(), String());
	EXPECT_FALSE(reader->store_8(1));
	EXPECT_EQ(single_report(take_err(), "store_buffer", PIPE_FILE), "ERROR: Pipe must be opened before use.");

	Ref<FileAccessUnixPipe> writer;
	writer.instantiate();
	ASSERT_EQ(writer->open_existing(-1, fds[1], false), OK);
	EXPECT_TRUE(writer->store_16(0xBEEF));
	EXPECT_EQ(reader->get_16(), 0xBEEF);
	// A write end alone survives the close that starts a new open.
	EXPECT_EQ(writer->reopen(pipe_path(), FileAccess::WRITE), ERR_ALREADY_IN_USE);
	EXPECT_EQ(single_report(take_err(), "open_internal", PIPE_FILE), "ERROR: Pipe is already in use.");

	// The reader gone, a write fails instead of ending the process.
	reader.unref();
	EXPECT_FALSE(writer->store_8(1));
	EXPECT_EQ(writer->get_error(), ERR_FILE_CANT_WRITE);
	::close(fds[1]);
}

TEST_F(FileAccessUnixPipeTest, ClosedPipeRefusesReads) {
	Ref<FileAccessUnixPipe> p;
	p.instantiate();
	uint8_t b;
	EXPECT_EQ(p->get_buffer(&b, 1), UINT64_MAX);
	EXPECT_EQ(single_report(take_err(), "get_buffer", PIPE_FILE), "ERROR: Pipe must be opened before use.");
	EXPECT_EQ(p->get_length(), 0u);
	EXPECT_EQ(single_report(take_err(), "get_length", PIPE_FILE), "ERROR: Pipe must be opened before use.");
	EXPECT_FALSE(p->file_exists("pipe://x"));
}
