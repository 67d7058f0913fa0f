#pragma once

// Test support: a live language object (and a capturing logger) for the
// length of a test; the language finishes before it is destroyed.

#include "modules/kxscript/kxscript_language.h"

#include "support/capture_logger.h"
#include "support/report_text.h"

class KXScriptLanguageFixture : public CaptureTest {
protected:
	KXScriptLanguage *language = nullptr;

	void SetUp() override {
		CaptureTest::SetUp();
		language = memnew(KXScriptLanguage);
	}
	void TearDown() override {
		language->finish();
		memdelete(language);
		CaptureTest::TearDown();
	}
};
