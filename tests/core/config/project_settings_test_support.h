#pragma once

// Test support: a fresh settings store per test, with error capture and the
// message queue the change notification goes through.

#include "core/config/project_settings.h"
#include "core/object/class_db.h"
#include "core/object/message_queue.h"
#include "support/capture_logger.h"
#include "support/report_text.h"

class ProjectSettingsTest : public CaptureTest {
protected:
	MessageQueue *queue = nullptr;
	ProjectSettings *settings = nullptr;

	void SetUp() override {
		CaptureTest::SetUp();
		if (!ClassDB::class_exists("Object")) {
			ClassDB::register_class<Object>();
		}
		if (!ClassDB::class_exists("ProjectSettings")) {
			ClassDB::register_class<ProjectSettings>();
		}
		queue = memnew(MessageQueue);
		settings = memnew(ProjectSettings);
		queue->flush();
	}
	void TearDown() override {
		memdelete(settings);
		memdelete(queue);
		CaptureTest::TearDown();
	}

	// The first lines of the reports printed since the last call.
	std::vector<std::string> report_heads() { return ::report_heads(take_err()); }
};
