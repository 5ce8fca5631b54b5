// The host's transport: one UDP socket that sends each voice packet as one datagram to the peer
// and receives the peer's datagrams on a thread of its own.
#pragma once

#include <winsock2.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

// Winsock is started once for the process's lifetime of this object.
class WinsockSession {
  public:
    WinsockSession();
    ~WinsockSession();
    WinsockSession(const WinsockSession&) = delete;
    WinsockSession& operator=(const WinsockSession&) = delete;
    bool ok() const { return ok_; }

  private:
    bool ok_ = false;
};

// The two words Parlo_Receive takes to tell senders apart: the IPv4 address and the port, both
// in host byte order, so that the library's trace shows 127.0.0.1:4000 as 7f000001, fa0.
struct SenderWords {
    int address;
    int port;
};
SenderWords senderWordsOf(const sockaddr_in& from);

// "a.b.c.d:port" of sender words, for the host's own messages.
std::string describeSender(const SenderWords& sender);

// Resolves HOST (a name or a dotted address) to an IPv4 address with the given port.
bool resolvePeer(const std::string& host, int port, sockaddr_in& peer);

// Called on the receive thread for every datagram; the bytes are valid during the call only.
using DatagramHandler = std::function<void(const SenderWords&, const char*, int)>;

class UdpLink {
  public:
    UdpLink() = default;
    ~UdpLink();
    UdpLink(const UdpLink&) = delete;
    UdpLink& operator=(const UdpLink&) = delete;

    // Binds to the port on every local IPv4 address; false with the Winsock error in error.
    bool open(int localPort, std::string& error);
    // Sends one datagram; false when Winsock refused it.
    bool send(const sockaddr_in& peer, const void* data, int length);
    // Starts the receive thread; stopReceiving (or the destructor) ends it.
    void startReceiving(DatagramHandler handler);
    void stopReceiving();

  private:
    void receiveLoop(DatagramHandler handler);

    SOCKET socket_ = INVALID_SOCKET;
    std::atomic<bool> receiving_{false};
    std::thread receiver_;
};
