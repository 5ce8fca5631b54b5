// The host's UDP plumbing on the loopback address: datagrams arrive whole, in order, with the
// sender's address and port as the two sender words.
#include "udp_link.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace {

// Ports of their own, away from the demo's and the loopback test's.
constexpr int kPortA = 47311;
// Fixed ports are used, so the fixture fails if another process already holds either one.
constexpr int kPortB = 47312;

struct Datagram {
    SenderWords sender;
    std::string bytes;
};

// Collects datagrams from the receive thread. The bytes are copied into a string because they are
// valid only during the handler call.
class Inbox {
  public:
    void put(const SenderWords& sender, const char* bytes, int length) {
        std::lock_guard<std::mutex> hold(lock_);
        datagrams_.push_back({sender, std::string(bytes, length)});
        arrived_.notify_all();
    }
    std::vector<Datagram> waitFor(std::size_t count) {
        std::unique_lock<std::mutex> hold(lock_);
        // The wait returns after 5 s even if fewer datagrams arrived; the caller then checks the
        // size against the count it expected.
        arrived_.wait_for(hold, std::chrono::seconds(5),
                          [&] { return datagrams_.size() >= count; });
        // Returns a copy taken under the lock, so the caller can read it while the receive thread
        // keeps appending.
        return datagrams_;
    }

  private:
    std::mutex lock_;
    std::condition_variable arrived_;
    std::vector<Datagram> datagrams_;
};

class UdpLinkTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(winsock_.ok());
        std::string error;
        ASSERT_TRUE(a_.open(kPortA, error)) << error;
        ASSERT_TRUE(b_.open(kPortB, error)) << error;
        ASSERT_TRUE(resolvePeer("127.0.0.1", kPortB, toB_));
    }
    // winsock_ is declared before the links, so Winsock is started before the sockets open and
    // cleaned up only after both links have closed their sockets.
    WinsockSession winsock_;
    UdpLink a_;
    UdpLink b_;
    sockaddr_in toB_{};
};

TEST_F(UdpLinkTest, DatagramsArriveWholeInOrderWithTheSenderWords) {
    Inbox inbox;
    b_.startReceiving(
        [&](const SenderWords& s, const char* bytes, int length) { inbox.put(s, bytes, length); });
    const std::vector<std::string> sent = {std::string(85, 'a'), std::string(85, 'b'),
                                           std::string(1500, 'c'), std::string(1, 'd')};
    for (const std::string& bytes : sent) {
        ASSERT_TRUE(a_.send(toB_, bytes.data(), static_cast<int>(bytes.size())));
    }
    std::vector<Datagram> got = inbox.waitFor(sent.size());
    b_.stopReceiving();
    ASSERT_EQ(got.size(), sent.size());
    for (std::size_t i = 0; i < sent.size(); ++i) {
        EXPECT_EQ(got[i].bytes, sent[i]) << i;
        EXPECT_EQ(got[i].sender.address, 0x7f000001) << i;
        EXPECT_EQ(got[i].sender.port, kPortA) << i;
    }
}

TEST_F(UdpLinkTest, StopReceivingEndsTheThreadWithoutTraffic) {
    b_.startReceiving([](const SenderWords&, const char*, int) {});
    auto start = std::chrono::steady_clock::now();
    b_.stopReceiving();
    // With no traffic, the 100 ms receive timeout lets the loop see the cleared flag, so the join
    // finishes well inside this bound.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

TEST_F(UdpLinkTest, APortInUseIsRefused) {
    UdpLink second;
    std::string error;
    // a_ already holds kPortA from SetUp, so a second bind to that port fails.
    EXPECT_FALSE(second.open(kPortA, error));
    EXPECT_NE(error.find("cannot bind UDP port 47311"), std::string::npos) << error;
}

TEST(SenderWords, AddressAndPortInHostOrder) {
    sockaddr_in from{};
    from.sin_family = AF_INET;
    from.sin_addr.s_addr = htonl(0xc0a80102);
    from.sin_port = htons(4000);
    SenderWords words = senderWordsOf(from);
    EXPECT_EQ(static_cast<unsigned int>(words.address), 0xc0a80102u);
    EXPECT_EQ(words.port, 4000);
    EXPECT_EQ(describeSender(words), "192.168.1.2:4000");
    // An address of -1 as an int is cast back to unsigned, so every byte prints as 255.
    EXPECT_EQ(describeSender({static_cast<int>(0xffffffffu), 65535}), "255.255.255.255:65535");
}

TEST(ResolvePeer, DottedAddressAndPort) {
    WinsockSession winsock;
    sockaddr_in peer{};
    // This test is outside the fixture, so it starts its own Winsock session before calling
    // getaddrinfo.
    ASSERT_TRUE(resolvePeer("10.1.2.3", 4001, peer));
    EXPECT_EQ(peer.sin_family, AF_INET);
    EXPECT_EQ(ntohl(peer.sin_addr.s_addr), 0x0a010203u);
    EXPECT_EQ(ntohs(peer.sin_port), 4001);
}

}  // namespace
