// One pipeline of Parlo.dll connected to one UDP peer: packets the library records go to the
// peer, datagrams from anyone go to the library, and every transmission is logged and counted.
#pragma once

#include <windows.h>

#include <map>
#include <mutex>
#include <utility>

#include "host_options.h"
#include "parlo_library.h"
#include "stream_tracker.h"
#include "udp_link.h"

class VoiceHost {
  public:
    VoiceHost(const ParloExports& parlo, UdpLink& link, const sockaddr_in& peer);
    ~VoiceHost();
    VoiceHost(const VoiceHost&) = delete;
    VoiceHost& operator=(const VoiceHost&) = delete;

    // Creates the pipeline, installs the send procedure, applies the mike-click choice and
    // starts receiving. False when no pipeline could be made.
    bool start(const HostOptions& options);
    // Drives recording as the options say until the run time is over or stopEvent is set.
    void run(const HostOptions& options, HANDLE stopEvent);
    // Stops recording and receiving and destroys the pipeline; safe to call twice.
    void stop();
    // The counters, then the CPU time the process used from the start of the run on.
    void printSummary() const;

  private:
    static int __cdecl sendPacket(int user, const VoicePacket* packet, int length);
    void onSent(const VoicePacket& packet, int length);
    void onDatagram(const SenderWords& sender, const char* bytes, int length);
    void setRecording(bool on, int voiceActivated);
    // Where the run's wall time and the process's CPU time are counted from.
    void markRunStart();
    // Logs where a transmission starts and ends; counter counts those that carried audio.
    // Called with statsLock_ held.
    void logTransmission(const char* direction, const PacketEvent& event, int& counter);

    const ParloExports& parlo_;
    UdpLink& link_;
    sockaddr_in peer_;
    Pipeline* pipeline_ = nullptr;
    bool recording_ = false;
    bool clicksOn_ = false;
    double runStartSeconds_ = 0.0;
    double runStartCpu_ = 0.0;

    // Counters and trackers, shared by the capture thread (sent packets) and the receive thread.
    mutable std::mutex statsLock_;
    StreamTracker sentStreams_;
    std::map<std::pair<int, int>, StreamTracker> receivedStreams_;
    int packetsSent_ = 0;
    int transmissionsSent_ = 0;
    int sendFailures_ = 0;
    int packetsReceived_ = 0;
    int transmissionsReceived_ = 0;
    int outOfSequence_ = 0;
    int rejected_ = 0;
};
