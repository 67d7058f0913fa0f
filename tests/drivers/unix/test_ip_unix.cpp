#include "drivers/unix/ip_unix.h"

#include "core/os/memory.h"
#include "support/capture_logger.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class IPUnixTest : public CaptureTest {
protected:
	IP *ip = nullptr;

	void SetUp() override {
		CaptureTest::SetUp();
		IPUnix::make_default();
		ip = IP::create();
		ASSERT_NE(ip, nullptr);
	}

	void TearDown() override {
		memdelete(ip);
		IP::set_create_function(nullptr);
		CaptureTest::TearDown();
	}
};

const uint8_t IPV6_LOOPBACK[16] = { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1 };

} // namespace

TEST_F(IPUnixTest, TheCreatorMakesTheSingleton) {
	EXPECT_TRUE(Object::cast_to<IPUnix>(ip) != nullptr);
	EXPECT_EQ(IP::get_singleton(), ip);
	EXPECT_EQ(IP::create(), nullptr);
	take_err();
}

TEST_F(IPUnixTest, LocalhostResolvesToTheLoopbackOnce) {
	// The system answers once per socket type; the address is kept once.
	List<IPAddress> addresses;
	ip->_resolve_hostname(addresses, "localhost", IP::TYPE_IPV4);
	ASSERT_EQ(addresses.size(), 1);
	EXPECT_TRUE(addresses.front()->get() == IPAddress(127, 0, 0, 1));

	// An address the list held before is not added again.
	ip->_resolve_hostname(addresses, "localhost", IP::TYPE_IPV4);
	EXPECT_EQ(addresses.size(), 1);

	// A literal IPv6 loopback comes back as its 16 bytes.
	List<IPAddress> v6;
	ip->_resolve_hostname(v6, "::1", IP::TYPE_IPV6);
	IPAddress loopback6;
	loopback6.set_ipv6(IPV6_LOOPBACK);
	ASSERT_EQ(v6.size(), 1);
	EXPECT_TRUE(v6.front()->get() == loopback6);
	EXPECT_EQ(take_err(), "");
	EXPECT_EQ(take_out(), "");
}

TEST_F(IPUnixTest, FailedLookupsLeaveTheListAndSpeakOnlyWhenVerbose) {
	List<IPAddress> addresses;
	addresses.push_back(IPAddress(10, 0, 0, 1));
	// An IPv4 address has no IPv6 answer.
	ip->_resolve_hostname(addresses, "127.0.0.1", IP::TYPE_IPV6);
	EXPECT_EQ(addresses.size(), 1);
	EXPECT_EQ(take_out(), "");

	os->set_verbose_stdout(true);
	ip->_resolve_hostname(addresses, "127.0.0.1", IP::TYPE_IPV6);
	os->set_verbose_stdout(false);
	EXPECT_EQ(addresses.size(), 1);
	EXPECT_EQ(take_out(), "getaddrinfo failed! Cannot resolve hostname.\n");
	EXPECT_EQ(take_err(), "");
}

TEST_F(IPUnixTest, LocalInterfacesIncludeTheLoopback) {
	HashMap<String, IP::InterfaceInfo> interfaces;
	IP::InterfaceInfo kept;
	kept.name = "kept";
	interfaces.insert("kept", kept);
	ip->get_local_interfaces(&interfaces);

	// Entries already in the map stay.
	ASSERT_TRUE(interfaces.has("kept"));
	EXPECT_EQ(interfaces.begin()->key, "kept");
	ASSERT_TRUE(interfaces.has("lo"));
	const IP::InterfaceInfo &lo = interfaces.get("lo");
	EXPECT_EQ(lo.name, "lo");
	EXPECT_EQ(lo.name_friendly, "lo");
	EXPECT_EQ(lo.index, "1");
	bool has_loopback = false;
	for (const IPAddress &address : lo.ip_addresses) {
		has_loopback = has_loopback || address == IPAddress(127, 0, 0, 1);
	}
	EXPECT_TRUE(has_loopback);

	// The base gathers the same addresses.
	List<IPAddress> local;
	ip->get_local_addresses(&local);
	has_loopback = false;
	for (const IPAddress &address : local) {
		has_loopback = has_loopback || address == IPAddress(127, 0, 0, 1);
	}
	EXPECT_TRUE(has_loopback);
	EXPECT_EQ(take_err(), "");
}
