#include "core/io/ip.h"

#include "core/os/memory.h"
#include "core/os/semaphore.h"
#include "core/os/thread.h"
#include "support/capture_logger.h"
#include "support/report_text.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// A platform stand-in: "known.test" resolves to 10.0.0.1, every other name
// to nothing. Each lookup records its thread and posts `looked_up`.
class TestResolverIP : public IP {
	KXCLASS(TestResolverIP, IP);

public:
	mutable std::atomic<int> lookups{ 0 };
	mutable std::atomic<Thread::ID> lookup_thread{ Thread::UNASSIGNED_ID };
	mutable Semaphore looked_up;
	HashMap<String, InterfaceInfo> interfaces;

	void _resolve_hostname(List<IPAddress> &r_addresses, const String &p_hostname, Type p_type) const override {
		lookups++;
		lookup_thread = Thread::get_caller_id();
		if (p_hostname == "known.test") {
			r_addresses.push_back(IPAddress(10, 0, 0, 1));
		}
		looked_up.post();
	}

	void get_local_interfaces(HashMap<String, InterfaceInfo> *r_interfaces) const override {
		for (const KeyValue<String, InterfaceInfo> &E : interfaces) {
			r_interfaces->insert(E.key, E.value);
		}
	}
};

class IPTest : public CaptureTest {
protected:
	TestResolverIP *ip = nullptr;

	void SetUp() override {
		CaptureTest::SetUp();
		ip = memnew(TestResolverIP);
	}

	void TearDown() override {
		memdelete(ip);
		EXPECT_EQ(IP::get_singleton(), nullptr);
		CaptureTest::TearDown();
	}

	// Waits for the resolver thread's next lookup and for the request to
	// leave the waiting state.
	IP::ResolverStatus finish(IP::ResolverID p_id) {
		ip->looked_up.wait();
		IP::ResolverStatus status;
		while ((status = ip->get_resolve_item_status(p_id)) == IP::RESOLVER_STATUS_WAITING) {
			std::this_thread::yield();
		}
		return status;
	}
};

} // namespace

TEST_F(IPTest, QueuedRequestsAreResolvedOnTheResolverThreadAndAnswersCached) {
	EXPECT_EQ(IP::get_singleton(), ip);

	const IP::ResolverID known = ip->resolve_hostname_queue_item("known.test", IP::TYPE_IPV4);
	EXPECT_EQ(known, 0);
	EXPECT_EQ(finish(known), IP::RESOLVER_STATUS_DONE);
	EXPECT_NE(ip->lookup_thread.load(), Thread::get_caller_id());

	// The answer is cached under the host and the type: the same question is
	// done at once, the same host for another type goes to the system.
	const IP::ResolverID again = ip->resolve_hostname_queue_item("known.test", IP::TYPE_IPV4);
	EXPECT_EQ(again, 1);
	EXPECT_EQ(ip->get_resolve_item_status(again), IP::RESOLVER_STATUS_DONE);
	EXPECT_EQ(ip->lookups.load(), 1);
	const IP::ResolverID other_type = ip->resolve_hostname_queue_item("known.test", IP::TYPE_ANY);
	EXPECT_EQ(finish(other_type), IP::RESOLVER_STATUS_DONE);
	EXPECT_EQ(ip->lookups.load(), 2);

	// A name that does not resolve ends in an error and is not cached.
	const IP::ResolverID unknown = ip->resolve_hostname_queue_item("unknown.test");
	EXPECT_EQ(finish(unknown), IP::RESOLVER_STATUS_ERROR);
	const IP::ResolverID unknown_again = ip->resolve_hostname_queue_item("unknown.test");
	EXPECT_EQ(finish(unknown_again), IP::RESOLVER_STATUS_ERROR);
	EXPECT_EQ(ip->lookups.load(), 4);
	EXPECT_EQ(take_err(), "");
}

TEST_F(IPTest, AllSlotsTakenRefusesTheNextRequest) {
	EXPECT_EQ(finish(ip->resolve_hostname_queue_item("known.test")), IP::RESOLVER_STATUS_DONE);
	// Finished requests keep their slots; cached answers fill the rest.
	for (int i = 1; i < IP::RESOLVER_MAX_QUERIES; i++) {
		ASSERT_EQ(ip->resolve_hostname_queue_item("known.test"), i);
	}
	EXPECT_EQ(take_err(), "");
	EXPECT_EQ(ip->resolve_hostname_queue_item("known.test"), IP::RESOLVER_INVALID_ID);
	EXPECT_EQ(single_report(take_err(), "resolve_hostname_queue_item", "core/io/ip.cpp"), "WARNING: Out of resolver queries");
}

TEST_F(IPTest, StatusOfBadIdsAndFreeSlotsIsReported) {
	const struct {
		IP::ResolverID id;
		const char *report;
	} cases[] = {
		{ -1, "ERROR: Too many concurrent DNS resolver queries (-1, but should be 256 at most). Try performing less network requests at once." },
		{ 256, "ERROR: Too many concurrent DNS resolver queries (256, but should be 256 at most). Try performing less network requests at once." },
		{ 0, "ERROR: Condition status == IP::RESOLVER_STATUS_NONE" },
	};
	for (const auto &c : cases) {
		EXPECT_EQ(ip->get_resolve_item_status(c.id), IP::RESOLVER_STATUS_NONE) << c.id;
		const std::string err = take_err();
		EXPECT_EQ(single_report(err, "get_resolve_item_status", "core/io/ip.cpp"), c.report) << err;
	}
}

TEST_F(IPTest, LocalAddressesGatherEveryInterfaceNewestFirst) {
	IP::InterfaceInfo lo;
	lo.name = "lo";
	lo.ip_addresses.push_back(IPAddress(127, 0, 0, 1));
	IP::InterfaceInfo eth;
	eth.name = "eth0";
	eth.ip_addresses.push_back(IPAddress(10, 0, 0, 2));
	eth.ip_addresses.push_back(IPAddress(10, 0, 0, 3));
	ip->interfaces.insert("lo", lo);
	ip->interfaces.insert("eth0", eth);

	List<IPAddress> addresses;
	ip->get_local_addresses(&addresses);
	std::vector<int> last_octets;
	for (const IPAddress &address : addresses) {
		last_octets.push_back(address.get_ipv4()[3]);
	}
	EXPECT_EQ(last_octets, (std::vector<int>{ 3, 2, 1 }));
}

TEST(IPAddressValue, ValidityEqualityAndTheMappedForm) {
	const uint8_t loopback6[16] = { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1 };
	const uint8_t mapped[16] = { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 1, 2, 3, 4 };
	IPAddress v6;
	v6.set_ipv6(loopback6);
	IPAddress from_mapped;
	from_mapped.set_ipv6(mapped);
	const IPAddress v4(1, 2, 3, 4);

	EXPECT_TRUE(v4.is_valid() && v4.is_ipv4() && !v4.is_wildcard());
	EXPECT_EQ(memcmp(v4.get_ipv6(), mapped, 16), 0);
	EXPECT_TRUE(v4 == from_mapped && from_mapped.is_ipv4());
	EXPECT_TRUE(v6.is_valid() && !v6.is_ipv4() && v6 != v4);
	// Empty addresses are never equal, not even to each other.
	EXPECT_FALSE(IPAddress() == IPAddress());
	IPAddress cleared = v4;
	cleared.clear();
	EXPECT_FALSE(cleared.is_valid() || cleared == v4);
}

TEST_F(CaptureTest, IPv4OfAnIPv6AddressIsReported) {
	const uint8_t loopback6[16] = { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1 };
	IPAddress v6;
	v6.set_ipv6(loopback6);
	EXPECT_EQ(v6.get_ipv4()[3], 1);
	EXPECT_EQ(single_report(take_err(), "get_ipv4", "core/io/ip_address.cpp"), "ERROR: IPv4 requested, but current IP is IPv6.");
}
