// loopback-delay: how long a sound takes from the microphone sink to the speaker sink through
// the whole library, for both recording methods. One continuous transmission carries short
// noise bursts at uneven gaps; its packets go straight back into the same pipeline. Both
// monitors are recorded by one script so their recordings start together; each burst's delay
// is the distance between its onsets. A record filter notes when each burst's block reaches the
// library, which splits the delay into capture and the rest (receive, ring, playback). Mike
// clicks are off, so only the bursts are loud on the speaker. Each method gets a fresh library,
// so its sender starts with the initial latency; the receive side's latency raises for late
// packets are counted from the trace. A faint noise floor plays into the microphone throughout,
// from before the first pipeline is made: capture that starts on a silent source may lose its
// first seconds under Wine.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "full_pipeline.h"
#include "loud_runs.h"
#include "mic_sound.h"
#include "packet_loopback.h"
#include "parlo.h"
#include "pulse_audio.h"
#include "signal_measures.h"
#include "trace_file.h"
#include "trace_log.h"
#include "wav_file.h"

namespace {

// Uneven gaps, so that only the true delay lines the heard bursts up with the sent ones.
constexpr double kBurstOffsets[] = {0.0, 1.3, 2.9, 4.2, 6.0, 7.4, 9.1, 10.5};
constexpr int kBursts = sizeof kBurstOffsets / sizeof kBurstOffsets[0];
constexpr double kLeadSeconds = 2.5;  // the transmission is under way before the first burst
constexpr double kBurstSeconds = 0.05;
constexpr double kTailSeconds = 1.5;
constexpr int kBurstPeak = 8000;
constexpr DWORD kPlayerHeadStartMs = 500;
constexpr double kPlayoutSeconds = 5.5;  // the longest delay looked for, and a margin
constexpr DWORD kFloorHeadStartMs = 2000;
constexpr double kFloorSeconds = 60.0;  // both methods with a margin for slow start-ups
constexpr unsigned kScriptStartMs = 20000;
constexpr unsigned kScriptEndMs = 60000;
constexpr unsigned kHandOverMs = 10000;
constexpr int kBridgedWindows = 5;
constexpr int kMaxDelayWindows = 500;  // delays up to 5 s are looked for
constexpr int kJitterWindows = 5;      // a heard burst this close to the expected place counts

const char* const kSettingsKey = "Software\\Calvera\\Ombrel";

// The recording method of the pipelines made while it lives; the earlier choice comes back.
class RecordingMethod {
  public:
    explicit RecordingMethod(DWORD wav) {
        RegCreateKeyExA(HKEY_CURRENT_USER, kSettingsKey, 0, nullptr, 0, KEY_READ | KEY_WRITE,
                        nullptr, &key_, nullptr);
        DWORD size = sizeof earlier_;
        hadEarlier_ = RegQueryValueExA(key_, "wav", nullptr, nullptr,
                                       reinterpret_cast<BYTE*>(&earlier_), &size) == ERROR_SUCCESS;
        RegSetValueExA(key_, "wav", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&wav), sizeof wav);
    }
    ~RecordingMethod() {
        if (hadEarlier_)
            RegSetValueExA(key_, "wav", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&earlier_),
                           sizeof earlier_);
        else
            RegDeleteValueA(key_, "wav");
        RegCloseKey(key_);
    }
    RecordingMethod(const RecordingMethod&) = delete;
    RecordingMethod& operator=(const RecordingMethod&) = delete;

  private:
    HKEY key_ = nullptr;
    DWORD earlier_ = 0;
    bool hadEarlier_ = false;
};

double micSeconds() {
    return kLeadSeconds + kBurstOffsets[kBursts - 1] + kBurstSeconds + kTailSeconds;
}

std::string writeNoiseFloor() {
    const std::string path = scratchPath("floor.wav");
    writeWav(path, noiseFloor(kFloorSeconds, kTestSampleRate), kTestSampleRate);
    return path;
}

// The bursts over silence; the sink adds them to the noise floor.
std::string writeBursts() {
    std::vector<int16_t> mic(static_cast<size_t>(micSeconds() * kTestSampleRate), 0);
    const std::vector<int16_t> burst = noiseFloor(kBurstSeconds, kTestSampleRate);
    for (int k = 0; k < kBursts; ++k) {
        const double at = kLeadSeconds + kBurstOffsets[k];
        mixInto(mic, static_cast<size_t>(at * kTestSampleRate), burst,
                static_cast<double>(kBurstPeak) / kNoiseFloorPeak);
    }
    const std::string path = scratchPath("bursts.wav");
    writeWav(path, mic, kTestSampleRate);
    return path;
}

// Records both monitors from one script, so that the two recordings start together.
std::unique_ptr<UnixScript> startRecordingBoth(double seconds, const std::string& micPath,
                                               const std::string& speakerPath) {
    const std::string record = "timeout -k 5 -s INT " + std::to_string(seconds) +
                               " parecord --latency-msec=20 --rate=22050 --channels=1"
                               " --format=s16le --file-format=wav --device=";
    return std::make_unique<UnixScript>(record + "mic.monitor '" + unixPathOf(micPath) + "' &\n" +
                                        record + "speaker.monitor '" + unixPathOf(speakerPath) +
                                        "' &\nwait\nexit 0");
}

// Onsets of the loud runs, in 10 ms windows, loud meaning a third of the loudest window.
std::vector<int> onsets(const std::string& path) {
    WavSound sound;
    std::vector<int> found;
    if (!readWav(path, sound)) {
        std::printf("cannot read %s\n", path.c_str());
        return found;
    }
    const std::vector<double> envelope = rmsEnvelope(sound.samples, sound.sampleRate);
    const double peak =
        envelope.empty() ? 0.0 : *std::max_element(envelope.begin(), envelope.end());
    for (const LoudRun& run : loudRuns(envelope, peak / 3.0, kBridgedWindows))
        found.push_back(run.first);
    return found;
}

// The heard onset near `at`, or -1.
int heardNear(const std::vector<int>& heard, int at) {
    for (int out : heard)
        if (out >= at - kJitterWindows && out <= at + kJitterWindows) return out;
    return -1;
}

// Each burst's delay in windows: first the delay that lines up the most heard onsets with the
// entered ones, then each burst's own onset near it.
std::vector<int> matchDelays(const std::vector<int>& entered, const std::vector<int>& heard) {
    int best = 0;
    int bestMatches = 0;
    for (int delay = 0; delay <= kMaxDelayWindows; ++delay) {
        int matches = 0;
        for (int in : entered)
            if (heardNear(heard, in + delay) >= 0) ++matches;
        if (matches > bestMatches) {
            bestMatches = matches;
            best = delay;
        }
    }
    std::vector<int> delays;
    for (int in : entered) {
        const int out = bestMatches > 0 ? heardNear(heard, in + best) : -1;
        if (out >= 0) delays.push_back(out - in);
    }
    return delays;
}

// When the capture side handed each burst's block to the library (tick count), noted by a
// record filter on the capture thread.
constexpr int kBurstSampleLevel = 2000;  // far above the noise floor
constexpr DWORD kSameBurstMs = 500;

struct BurstBlocks {
    BurstBlocks() { InitializeCriticalSection(&lock); }
    CRITICAL_SECTION lock;
    std::vector<DWORD> ticks;
};

BurstBlocks& burstBlocks() {
    static BurstBlocks blocks;
    return blocks;
}

int __cdecl noteBurstBlock(int count, short* samples, Pipeline*, int, int, int, int) {
    const DWORD now = GetTickCount();
    for (int i = 0; samples != nullptr && i < count; ++i) {
        if (samples[i] < kBurstSampleLevel && samples[i] > -kBurstSampleLevel) continue;
        EnterCriticalSection(&burstBlocks().lock);
        std::vector<DWORD>& ticks = burstBlocks().ticks;
        if (ticks.empty() || now - ticks.back() > kSameBurstMs) ticks.push_back(now);
        LeaveCriticalSection(&burstBlocks().lock);
        break;
    }
    return 0;
}

// How long after entering the microphone sink each burst's block reached the library, when
// the player started at playerTick; the player's own start-up counts in. Empty unless every
// burst was seen once.
std::vector<double> captureLagsMs(DWORD playerTick) {
    EnterCriticalSection(&burstBlocks().lock);
    const std::vector<DWORD> ticks = burstBlocks().ticks;
    burstBlocks().ticks.clear();
    LeaveCriticalSection(&burstBlocks().lock);
    std::vector<double> lags;
    if (ticks.size() != static_cast<size_t>(kBursts)) return lags;
    for (int k = 0; k < kBursts; ++k)
        lags.push_back(static_cast<double>(ticks[k] - playerTick) -
                       (kLeadSeconds + kBurstOffsets[k]) * 1000.0);
    return lags;
}

double meanOf(const std::vector<double>& values) {
    double sum = 0.0;
    for (double value : values) sum += value;
    return values.empty() ? 0.0 : sum / static_cast<double>(values.size());
}

// The latency raises traced since the last look: how many, and their sum in samples.
struct Raises {
    int count = 0;
    int samples = 0;
};

Raises tracedRaises() {
    Raises raises;
    for (const std::string& line : newTraceLines()) {
        int amount = 0;
        if (std::sscanf(line.c_str(), "WARN: Overrun, increasing latency: +%d", &amount) == 1) {
            ++raises.count;
            raises.samples += amount;
        }
    }
    return raises;
}

void measure(const char* name, DWORD wav, const std::string& micSound) {
    RecordingMethod method(wav);
    FullPipeline pipeline;
    if (pipeline.get() == nullptr || pipeline.setUpResult() != PARLO_OK) {
        std::printf("%s\n  set-up failed (%d)\n", name, pipeline.setUpResult());
        return;
    }
    Parlo_SetPlayMikeClicks(pipeline.get(), 0);
    Parlo_SetRecordFilterProc(pipeline.get(), noteBurstBlock, 0);
    const std::string micPath = scratchPath(std::string("mic") + std::to_string(wav) + ".wav");
    const std::string speakerPath =
        scratchPath(std::string("speaker") + std::to_string(wav) + ".wav");
    const double recordSeconds = kPlayerHeadStartMs / 1000.0 + micSeconds() + kPlayoutSeconds;
    auto recorder = startRecordingBoth(recordSeconds, micPath, speakerPath);
    if (!waitForRecordingData(micPath, kScriptStartMs) ||
        !waitForRecordingData(speakerPath, kScriptStartMs)) {
        std::printf("%s\n  the recorders did not start\n", name);
        return;
    }
    long sent = 0;
    long received = 0;
    DWORD playerTick = 0;
    {
        PacketLoopback loopback(pipeline.get());
        playerTick = GetTickCount();
        auto player = startPlaying(micSound, "mic");
        Sleep(kPlayerHeadStartMs);
        Parlo_StartRecording(pipeline.get(), 0);
        player->wait(kScriptEndMs);
        Parlo_StopRecording(pipeline.get());
        loopback.waitUntilHandedOver(kHandOverMs);
        recorder->wait(kScriptEndMs);
        sent = loopback.sent();
        received = loopback.received();
    }

    const std::vector<int> entered = onsets(micPath);
    const std::vector<int> heard = onsets(speakerPath);
    const std::vector<int> delays = matchDelays(entered, heard);
    std::vector<double> delaysMs;
    for (int delay : delays) delaysMs.push_back(delay * kEnvelopeWindowMs);
    std::printf("%s\n  delay:   %zu of %d bursts heard (%zu entered)", name, delaysMs.size(),
                kBursts, entered.size());
    if (!delaysMs.empty()) {
        const double least = *std::min_element(delaysMs.begin(), delaysMs.end());
        const double most = *std::max_element(delaysMs.begin(), delaysMs.end());
        std::printf("; mean %.0f ms, min %.0f ms, max %.0f ms, spread %.0f ms", meanOf(delaysMs),
                    least, most, most - least);
    }
    const std::vector<double> lags = captureLagsMs(playerTick);
    if (lags.empty())
        std::printf("\n  capture: not every burst was seen once by the record filter\n");
    else
        std::printf(
            "\n  capture: the library got each burst's block %.0f ms after it entered "
            "(mean, with the player's start-up), leaving %.0f ms to the speaker\n",
            meanOf(lags), meanOf(delaysMs) - meanOf(lags));
    const Raises raises = tracedRaises();
    std::printf("  packets: sent %ld, received %ld; receive latency raised %d times, +%.0f ms\n",
                sent, received, raises.count, raises.samples * 1000.0 / kTestSampleRate);
    std::fflush(stdout);
}

}  // namespace

int main() {
    enterFreshDirectory();
    Parlo_Trace(kTraceBufferWrites);
    auto floor = startPlaying(writeNoiseFloor(), "mic");
    Sleep(kFloorHeadStartMs);
    const std::string micSound = writeBursts();
    std::printf(
        "%d noise bursts of %.0f ms, 1.3 to 1.8 s apart, in one transmission; delay from "
        "the microphone sink to the speaker sink, 10 ms resolution\n",
        kBursts, kBurstSeconds * 1000);
    for (const auto& [name, wav] : {std::pair<const char*, DWORD>{"wave input (wav 1)", 1},
                                    std::pair<const char*, DWORD>{"DirectSound (wav 0)", 0}}) {
        Parlo_Init();
        measure(name, wav, micSound);
        Parlo_Shutdown();
    }
    floor->wait(static_cast<unsigned>(kFloorSeconds * 1000) + kScriptEndMs);
    return 0;
}
