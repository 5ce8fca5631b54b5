#include "voice_host.h"

#include <algorithm>
#include <string>

#include "cpu_share.h"
#include "host_log.h"

namespace {

// The send procedure's user value is a 32-bit int, too small for a pointer in a 64-bit build,
// so the one host of this process is found through this pointer instead.
VoiceHost* activeHost = nullptr;

constexpr int kVoiceActivated = 1;
constexpr int kContinuous = 0;

// What a pipeline returned with an error code lacks.
const char* pipelineProblem(int code) {
    switch (code) {
        case PARLO_ERR_DIRECTSOUND:
            return "no playback, DirectSound could not be set up";
        case PARLO_ERR_DIRECTSOUND_CAPTURE:
            return "no recording, DirectSound capture failed";
        case PARLO_ERR_WAV_RECORDING:
            return "no recording, wave input failed";
        default:
            return "unexpected error";
    }
}

}  // namespace

VoiceHost::VoiceHost(const ParloExports& parlo, UdpLink& link, const sockaddr_in& peer)
    : parlo_(parlo), link_(link), peer_(peer) {
    activeHost = this;
}

VoiceHost::~VoiceHost() {
    stop();
    activeHost = nullptr;
}

bool VoiceHost::start(const HostOptions& options) {
    PipelineConfig config{};
    config.size = sizeof config;
    config.noRecording = options.mode == TransmitMode::Listen ? 1 : 0;
    pipeline_ = parlo_.createPipeline(&config);
    int error = parlo_.getLastError();
    if (pipeline_ == nullptr) {
        hostLog("Parlo_CreatePipeline failed, error %d", error);
        return false;
    }
    // A pipeline that lacks one side still works for the other; say which side is missing.
    if (error != PARLO_OK) hostLog("warning: %s (error %d)", pipelineProblem(error), error);

    parlo_.setNetSendProc(pipeline_, &VoiceHost::sendPacket, 0);
    if (options.mikeClicks >= 0) parlo_.setPlayMikeClicks(pipeline_, options.mikeClicks);
    clicksOn_ = parlo_.getPlayMikeClicks(pipeline_) == 1;
    markRunStart();
    link_.startReceiving([this](const SenderWords& sender, const char* bytes, int length) {
        onDatagram(sender, bytes, length);
    });
    return true;
}

void VoiceHost::markRunStart() {
    runStartSeconds_ = hostSeconds();
    runStartCpu_ = processCpuSeconds();
}

void VoiceHost::setRecording(bool on, int voiceActivated) {
    if (on) {
        parlo_.startRecording(pipeline_, voiceActivated);
    } else if (recording_) {
        parlo_.stopRecording(pipeline_);  // sends the end-of-transmission packet
    }
    recording_ = on;
}

void VoiceHost::run(const HostOptions& options, HANDLE stopEvent) {
    // The run starts at the agreed moment, so that hosts started one after the other (and
    // whatever plays into their microphones) keep one schedule; else it starts now.
    if (options.startAt > 0.0) {
        double early = options.startAt - unixSeconds();
        if (early > 0.0 &&
            WaitForSingleObject(stopEvent, static_cast<DWORD>(early * 1000.0)) != WAIT_TIMEOUT) {
            return;
        }
        hostLog("run started");
    }
    markRunStart();
    // Waits until the given second of the run; false when the run ends first.
    auto waitUntil = [&](double second) {
        double until = std::min(second, options.runSeconds);
        double left = runStartSeconds_ + until - hostSeconds();
        DWORD ms = left > 0.0 ? static_cast<DWORD>(left * 1000.0) : 0;
        return WaitForSingleObject(stopEvent, ms) == WAIT_TIMEOUT && until < options.runSeconds;
    };

    if (options.mode == TransmitMode::VoiceActivated) {
        setRecording(true, kVoiceActivated);
        hostLog("voice activation on");
    } else if (options.mode == TransmitMode::PushToTalk && options.talkWindows.empty()) {
        setRecording(true, kContinuous);
        hostLog("transmit key held");
    }
    for (const TalkWindow& window : options.talkWindows) {
        if (!waitUntil(window.startSeconds)) break;
        setRecording(true, kContinuous);
        hostLog("transmit key down");
        if (!waitUntil(window.endSeconds)) break;
        setRecording(false, kContinuous);
        hostLog("transmit key up");
    }
    waitUntil(options.runSeconds);
    setRecording(false, kContinuous);
}

void VoiceHost::stop() {
    if (pipeline_ == nullptr) return;
    setRecording(false, kContinuous);
    // No packet may reach the pipeline once it is gone.
    link_.stopReceiving();
    parlo_.destroyPipeline(pipeline_);
    pipeline_ = nullptr;
}

int __cdecl VoiceHost::sendPacket(int, const VoicePacket* packet, int length) {
    if (activeHost != nullptr) activeHost->onSent(*packet, length);
    return 0;
}

void VoiceHost::onSent(const VoicePacket& packet, int length) {
    bool sent = link_.send(peer_, &packet, length);
    std::lock_guard<std::mutex> hold(statsLock_);
    ++packetsSent_;
    if (!sent) ++sendFailures_;
    PacketEvent event = sentStreams_.onPacket(packet.last, packet.stream, packet.seq);
    logTransmission("sent", event, transmissionsSent_);
}

void VoiceHost::onDatagram(const SenderWords& sender, const char* bytes, int length) {
    const auto* packet = reinterpret_cast<const VoicePacket*>(bytes);
    int rejected = parlo_.receive(sender.address, sender.port, packet, length, pipeline_);
    std::lock_guard<std::mutex> hold(statsLock_);
    if (rejected != 0) {
        ++rejected_;
        return;
    }
    ++packetsReceived_;
    StreamTracker& tracker = receivedStreams_[{sender.address, sender.port}];
    PacketEvent event = tracker.onPacket(packet->last, packet->stream, packet->seq);
    if (event.outOfSequence) ++outOfSequence_;
    std::string direction = "received from " + describeSender(sender);
    if (event.endedUnclosed) {
        hostLog("%s: previous transmission ended without its end packet", direction.c_str());
    }
    logTransmission(direction.c_str(), event, transmissionsReceived_);
}

void VoiceHost::logTransmission(const char* direction, const PacketEvent& event, int& counter) {
    // Stopping and destroying a pipeline each end a transmission that carried no audio; such
    // an end packet alone is logged but not counted as a transmission.
    if (event.started && event.ended) {
        hostLog("%s: end packet of empty transmission %d", direction, event.stream);
        return;
    }
    if (event.started) {
        ++counter;
        hostLog("%s: transmission %d started", direction, event.stream);
    }
    if (event.ended) {
        hostLog("%s: transmission %d ended, %d audio packets", direction, event.stream,
                event.audioPackets);
    }
}

void VoiceHost::printSummary() const {
    std::lock_guard<std::mutex> hold(statsLock_);
    hostLog(
        "summary: sent %d packets (%d transmissions, %d send failures), received %d packets "
        "(%d transmissions, senders: %d), late/lost %d, rejected %d, mike clicks %s",
        packetsSent_, transmissionsSent_, sendFailures_, packetsReceived_, transmissionsReceived_,
        static_cast<int>(receivedStreams_.size()), outOfSequence_, rejected_,
        clicksOn_ ? "on" : "off");
    hostLog(
        "late/lost: received packets whose seq is not the previous seq + 1 of their "
        "transmission (a lost packet counts once, at the packet after the gap)");
    hostLog("cpu: %s",
            describeCpuShare(processCpuSeconds() - runStartCpu_, hostSeconds() - runStartSeconds_)
                .c_str());
}
