/*
 * Chooses and opens the capture device for a pipeline, and drives its start and stop.
 * recordingSetUp reads the stored method and device name, then opens wave input or DirectSound
 * capture through openWaveInput or openDirectSoundCapture; each of these closes the other method
 * first and resets the encoder state. pipeline.recordMethod records which method is open, and it
 * is kRecordMethodNone while none is. startRecording and stopRecording move pipeline.recordState,
 * and only a move out of or into the stopped state starts or stops the device and the level gate.
 * recordingTearDown stops and closes whichever method is open and ends both capture threads.
 */
#include "transmit_control.h"

#include <cstdint>
#include <cstring>
#include <memory>

#include "device_lists.h"
#include "dsound_capture.h"
#include "level_gate.h"
#include "settings_store.h"
#include "trace_log.h"
#include "wave_capture.h"

namespace {

constexpr const char* kMsgWavRecording = "ERR: Parlo_CreatePipeline, WAV recording error";
constexpr const char* kMsgDirectSoundCaptureRecording =
    "ERR: Parlo_CreatePipeline, DirectSoundCapture recording error";
constexpr uint32_t kDeviceNameBytes = 260;
constexpr UINT kDefaultWaveInDevice = 0;

struct WaveInListFree {
    void operator()(WaveInEntry* list) const { freeWaveInList(list); }
};
struct DeviceListFree {
    void operator()(DeviceEntry* list) const { freeDeviceList(list); }
};

// Returns at once when wave input is already open, so a repeated set-up keeps the running device
// even if another device is asked for. The method is set to none before the open, so a failed open
// leaves no method recorded. The encoder state is reset only after a successful open.
bool openWaveInput(DSoundPipeline& pipeline, UINT device) {
    if (pipeline.recordMethod == kRecordMethodWaveIn) return true;
    if (pipeline.recordMethod == kRecordMethodDirectSound) dsoundCapture::close();
    pipeline.recordMethod = kRecordMethodNone;
    if (!waveCapture::open(&pipeline, device)) return false;
    codec_state_reset(pipeline.encoderState);
    pipeline.recordMethod = kRecordMethodWaveIn;
    return true;
}

// Works like openWaveInput, for DirectSound capture; setUpDirectSoundCapture passes null for the
// primary driver.
bool openDirectSoundCapture(DSoundPipeline& pipeline, const GUID* device) {
    if (pipeline.recordMethod == kRecordMethodDirectSound) return true;
    if (pipeline.recordMethod == kRecordMethodWaveIn) waveCapture::close();
    pipeline.recordMethod = kRecordMethodNone;
    if (!dsoundCapture::open(&pipeline, device)) return false;
    codec_state_reset(pipeline.encoderState);
    pipeline.recordMethod = kRecordMethodDirectSound;
    return true;
}

int setUpWaveInput(DSoundPipeline& pipeline, const char* name) {
    // The list lives until the function returns, so chosen can point into it while the device id
    // is read.
    std::unique_ptr<WaveInEntry, WaveInListFree> devices(listWaveInDevices());
    // An empty name skips the search. When no entry is chosen, for example with a stored name of
    // "", device 0 is opened.
    const WaveInEntry* chosen = name[0] != '\0' ? findDeviceByName(devices.get(), name) : nullptr;
    if (!openWaveInput(pipeline, chosen ? chosen->deviceId : kDefaultWaveInDevice)) {
        TraceLog::log(kTraceErrors, "%s", kMsgWavRecording);
        return PARLO_ERR_WAV_RECORDING;
    }
    return PARLO_OK;
}

int setUpDirectSoundCapture(DSoundPipeline& pipeline, const char* name) {
    std::unique_ptr<DeviceEntry, DeviceListFree> devices(listCaptureDevices());
    const DeviceEntry* chosen = name[0] != '\0' ? findDeviceByName(devices.get(), name) : nullptr;
    // An entry listed without a GUID is the primary driver, the default device.
    static const GUID kNoGuid = {};
    // The GUID is passed by its address inside the list, which stays alive until the open returns.
    const GUID* device =
        chosen != nullptr && std::memcmp(&chosen->guid, &kNoGuid, sizeof(GUID)) != 0 ? &chosen->guid
                                                                                     : nullptr;
    if (!openDirectSoundCapture(pipeline, device)) {
        TraceLog::log(kTraceErrors, "%s", kMsgDirectSoundCaptureRecording);
        return PARLO_ERR_DIRECTSOUND_CAPTURE;
    }
    return PARLO_OK;
}

void startCapture(DSoundPipeline& pipeline) {
    // Does nothing until a set-up has opened a method. The gate is reset before the device starts.
    if (pipeline.recordMethod == kRecordMethodNone) return;
    resetGateForStart();
    // A device that does not start leaves the record state as it is; nothing is reported.
    if (pipeline.recordMethod == kRecordMethodWaveIn)
        waveCapture::start();
    else
        dsoundCapture::start();
}

// The device's stop sends the end-of-transmission packet under its capture lock.
void stopCapture(DSoundPipeline& pipeline) {
    if (pipeline.recordMethod == kRecordMethodNone) return;
    if (pipeline.recordMethod == kRecordMethodWaveIn)
        waveCapture::stop();
    else
        dsoundCapture::stop();
    // closeGate runs only after the device's stop has returned.
    closeGate();
}

}  // namespace

int recordingSetUp(DSoundPipeline& pipeline) {
    // Starts at 1, so wave input is chosen when the read leaves the value as it is.
    uint32_t wav = 1;
    SettingsStore::readDword(kSettingWav, &wav);
    // Empty when none is stored, which means the default device.
    char name[kDeviceNameBytes] = "";
    SettingsStore::readString(kSettingRecordDevice, name, kDeviceNameBytes);
    // Any non-zero stored value picks wave input, and 0 picks DirectSound capture.
    return wav != 0 ? setUpWaveInput(pipeline, name) : setUpDirectSoundCapture(pipeline, name);
}

// Stops first, so the stop runs while the device is still open. Only the method open now is
// closed. Both threads are ended whichever method ran, and the method is cleared last, so later
// starts do nothing until a new set-up.
void recordingTearDown(DSoundPipeline& pipeline) {
    stopCapture(pipeline);
    if (pipeline.recordMethod == kRecordMethodWaveIn) waveCapture::close();
    if (pipeline.recordMethod == kRecordMethodDirectSound) dsoundCapture::close();
    waveCapture::endThread();
    dsoundCapture::endThread();
    pipeline.recordMethod = kRecordMethodNone;
}

void startRecording(DSoundPipeline& pipeline, bool voiceActivated) {
    // Example: from stopped, startRecording(p, true) sets voice-activated and starts capture. A
    // later startRecording(p, false) only changes the state and the gate's mode, with no restart.
    // A repeat with the same mode returns at once.
    const int wanted = voiceActivated ? kRecordVoiceActivated : kRecordContinuous;
    if (pipeline.recordState == wanted) return;
    // Taken before recordState is overwritten on the next line.
    const bool wasStopped = pipeline.recordState == kRecordStopped;
    pipeline.recordState = wanted;
    setVoiceActivation(voiceActivated);
    if (wasStopped) startCapture(pipeline);
}

void stopRecording(DSoundPipeline& pipeline) {
    // A second stop returns here, so the device's stop runs once per transmission.
    if (pipeline.recordState == kRecordStopped) return;
    pipeline.recordState = kRecordStopped;
    stopCapture(pipeline);
}
