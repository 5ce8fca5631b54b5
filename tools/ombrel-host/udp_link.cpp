/*
 * Wraps Winsock for the host. A session object brackets WSAStartup and WSACleanup, free functions
 * convert and resolve IPv4 addresses, and UdpLink owns one bound UDP socket. open sets a 100 ms
 * receive timeout, so the thread that startReceiving launches wakes regularly to check receiving_.
 * stopReceiving clears that flag and joins the thread, and the destructor does both before closing
 * the socket. Handlers run on the receive thread, not the caller's.
 */
#include "udp_link.h"

#include <ws2tcpip.h>

#include <cstring>

namespace {

// The receive thread wakes this often to see whether it should end.
constexpr DWORD kReceivePollMs = 100;
// Larger than any voice packet, so an oversized datagram arrives whole and is rejected by length.
constexpr int kDatagramBytes = 2048;

}  // namespace

WinsockSession::WinsockSession() {
    WSADATA data;
    // Asks for Winsock 2.2. If startup fails, ok_ stays false and the destructor skips WSACleanup.
    ok_ = WSAStartup(MAKEWORD(2, 2), &data) == 0;
}

WinsockSession::~WinsockSession() {
    if (ok_) WSACleanup();
}

SenderWords senderWordsOf(const sockaddr_in& from) {
    // Addresses at or above 0x80000000 become negative ints here; describeSender casts them back
    // to unsigned.
    return {static_cast<int>(ntohl(from.sin_addr.s_addr)), static_cast<int>(ntohs(from.sin_port))};
}

std::string describeSender(const SenderWords& sender) {
    unsigned int address = static_cast<unsigned int>(sender.address);
    return std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 0xff) + "." +
           std::to_string((address >> 8) & 0xff) + "." + std::to_string(address & 0xff) + ":" +
           std::to_string(sender.port);
}

bool resolvePeer(const std::string& host, int port, sockaddr_in& peer) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) return false;
    // Only the first result is used. The hints restrict results to IPv4, so ai_addr holds a
    // sockaddr_in. The port is set afterwards because getaddrinfo was given no service.
    std::memcpy(&peer, found->ai_addr, sizeof peer);
    freeaddrinfo(found);
    peer.sin_port = htons(static_cast<u_short>(port));
    return true;
}

UdpLink::~UdpLink() {
    stopReceiving();
    if (socket_ != INVALID_SOCKET) closesocket(socket_);
}

bool UdpLink::open(int localPort, std::string& error) {
    socket_ = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    if (socket_ == INVALID_SOCKET) {
        error = "socket failed, Winsock error " + std::to_string(WSAGetLastError());
        return false;
    }
    // On Windows, SO_RCVTIMEO takes a DWORD in milliseconds.
    DWORD timeout = kReceivePollMs;
    setsockopt(socket_, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout),
               sizeof timeout);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    local.sin_port = htons(static_cast<u_short>(localPort));
    if (bind(socket_, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        error = "cannot bind UDP port " + std::to_string(localPort) + ", Winsock error " +
                std::to_string(WSAGetLastError());
        return false;
    }
    return true;
}

bool UdpLink::send(const sockaddr_in& peer, const void* data, int length) {
    // Returns true only when sendto reports the whole length as sent.
    return sendto(socket_, static_cast<const char*>(data), length, 0,
                  reinterpret_cast<const sockaddr*>(&peer), sizeof peer) == length;
}

void UdpLink::startReceiving(DatagramHandler handler) {
    // The flag is set before the thread starts, so the loop does not see false and exit at once.
    receiving_ = true;
    receiver_ = std::thread(&UdpLink::receiveLoop, this, std::move(handler));
}

void UdpLink::stopReceiving() {
    receiving_ = false;
    // The joinable check means that a second call, or a call without startReceiving, only clears
    // the flag.
    if (receiver_.joinable()) receiver_.join();
}

void UdpLink::receiveLoop(DatagramHandler handler) {
    // The buffer lives on the thread's stack and is reused for each datagram, so the handler must
    // copy any bytes it keeps.
    char datagram[kDatagramBytes];
    while (receiving_) {
        sockaddr_in from{};
        int fromLength = sizeof from;
        int length = recvfrom(socket_, datagram, sizeof datagram, 0,
                              reinterpret_cast<sockaddr*>(&from), &fromLength);
        // Time-outs, and the port-unreachable reports Windows delivers on UDP sockets while the
        // peer is not yet listening, are not datagrams.
        if (length < 0 || from.sin_family != AF_INET) continue;
        handler(senderWordsOf(from), datagram, length);
    }
}
