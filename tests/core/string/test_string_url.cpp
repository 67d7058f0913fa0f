// Splitting URLs into scheme, host, port, path and fragment.

#include "core/string/ustring.h"
#include "tests/core/string/string_ops_test_util.h"
#include "support/string_text.h"

#include <gtest/gtest.h>

using string_ops_test::S;

TEST(StringSplitUrlTest, Table) {
	const struct {
		const char *url;
		Error error;
		const char *scheme;
		const char *host;
		int port;
		const char *path;
		const char *fragment;
	} cases[] = {
		{ "HTTPS://User@MyHost:8080/a/b?x=1#top", OK, "https://", "myhost", 8080, "/a/b?x=1", "top" },
		{ "MyHost", OK, "", "myhost", 0, "", "" },
		{ "[::1]:80/x", OK, "", "::1", 80, "/x", "" },
		{ "ws://[FE80::1]/chat", OK, "ws://", "fe80::1", 0, "/chat", "" },
		{ "svn+ssh://host.example:22", OK, "svn+ssh://", "host.example", 22, "", "" },
		{ "://host", OK, "://", "host", 0, "", "" },
		{ "http://a:b@host/p#f/g", OK, "http://", "host", 0, "/p", "f/g" },
		{ "host:+443", OK, "", "host", 443, "", "" },
		{ "[::1]x", OK, "", "::1", 0, "", "" },
		{ "[::1", ERR_INVALID_PARAMETER, "", "", 0, "", "" },
		{ "::1", ERR_INVALID_PARAMETER, "", "", 0, "", "" },
		{ "host:0", ERR_INVALID_PARAMETER, "", "host", 0, "", "" },
		{ "host:65536", ERR_INVALID_PARAMETER, "", "host", 65536, "", "" },
		{ "host:-5", ERR_INVALID_PARAMETER, "", "host", -5, "", "" },
		{ "host:", ERR_INVALID_PARAMETER, "", "host", 0, "", "" },
		{ "host:8o", ERR_INVALID_PARAMETER, "", "host", 0, "", "" },
		// 2^32 + 80 would wrap to 80 in a 32-bit int; it is refused.
		{ "host:4294967376", ERR_INVALID_PARAMETER, "", "host", INT32_MAX, "", "" },
		{ "a b://x", ERR_INVALID_PARAMETER, "", "a b", 0, "//x", "" },
		{ "http://#frag", ERR_INVALID_PARAMETER, "http://", "", 0, "", "frag" },
		{ "", ERR_INVALID_PARAMETER, "", "", 0, "", "" },
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.url);
		// Outputs are reset even when they held something.
		String scheme = S("old"), host = S("old"), path = S("old"), fragment = S("old");
		int port = 99;
		EXPECT_EQ(S(c.url).split_url(scheme, host, port, path, fragment), c.error);
		EXPECT_EQ(utf8_text(scheme), c.scheme);
		EXPECT_EQ(utf8_text(host), c.host);
		EXPECT_EQ(port, c.port);
		EXPECT_EQ(utf8_text(path), c.path);
		EXPECT_EQ(utf8_text(fragment), c.fragment);
	}
}
