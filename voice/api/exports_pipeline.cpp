// The exports that make, destroy and configure a pipeline, and the way in for received packets.
#include <new>

#include "dsound_pipeline.h"
#include "error_messages.h"
#include "library_state.h"
#include "receive_path.h"
#include "settings_store.h"
#include "trace_log.h"

namespace {

// The value Parlo_Receive returns when the pipeline guard refuses its pipeline, before any packet
// is looked at.
constexpr int kRejected = 1;
// Both volume exports clamp to 0..255: setting 300 stores and applies 255, and a stored level
// above 255 also reads back as 255.
constexpr unsigned int kMaxVolume = 255;
// Each message takes the rejected type through its %d.
constexpr const char kMsgSetVolumeType[] =
    "ERR: Parlo_SetVolume: second arg (%d) was not PARLO_DETECTLEVEL/PLAYVOLUME/RECORDVOLUME";
constexpr const char kMsgGetVolumeType[] =
    "ERR: Parlo_GetVolume: second arg (%d) was not PARLO_DETECTLEVEL/PLAYVOLUME/RECORDVOLUME";

// DSoundPipeline is the only kind of pipeline the library makes.
DSoundPipeline& concrete(Pipeline* pipeline) { return *static_cast<DSoundPipeline*>(pipeline); }

// A pipeline missing its ring or its encoder record is of no use to anyone.
bool fullyBuilt(const DSoundPipeline* pipeline) {
    // Checks first for the NULL that a failed nothrow new gives, then the mix buffer and the
    // encoder state; a constructed pipeline with either one NULL counts as failed and is deleted
    // by the caller.
    return pipeline != nullptr && pipeline->mixBuffer != nullptr &&
           pipeline->encoderState != nullptr;
}

// Shared by the filter and send getters: it writes the stored user value through userOut only when
// the caller gave a place for it, and returns the stored callback as it is.
template <typename Proc>
Proc storedProc(Proc proc, int user, int* userOut) {
    if (userOut != nullptr) *userOut = user;
    return proc;
}

}  // namespace

extern "C" {

PARLO_API Pipeline* __cdecl Parlo_CreatePipeline(const PipelineConfig* config) {
    // A size smaller than the library's PipelineConfig is refused, so the fields read below always
    // lie within the caller's struct; a larger size is accepted.
    if (config == nullptr || config->size < sizeof(PipelineConfig)) {
        failWith(PARLO_ERR_INVALID_STRUCT, kMsgInvalidStruct);
        return nullptr;
    }
    // nothrow new gives NULL instead of throwing, and fullyBuilt turns that into
    // PARLO_ERR_NO_PIPELINE.
    DSoundPipeline* pipeline = new (std::nothrow) DSoundPipeline(library().moduleHandle);
    if (!fullyBuilt(pipeline)) {
        // Deleting NULL does nothing, so this one path serves both a failed allocation and a
        // pipeline that was built only in part.
        delete pipeline;
        failWith(PARLO_ERR_NO_PIPELINE, kMsgNoPipeline);
        return nullptr;
    }
    // A failed side has written its own message; the pipeline still works the other way.
    library().lastError = pipeline->setUp(config->noPlayback, config->playbackDevice,
                                          config->extraBufferFlags, config->noRecording);
    // Returned even when setUp reported an error; the caller learns whether it did from
    // Parlo_GetLastError.
    return pipeline;
}

PARLO_API void __cdecl Parlo_DestroyPipeline(Pipeline* pipeline) {
    // A refused pointer returns without deleting and without setting lastError here; only a
    // deleted pipeline resets it to PARLO_OK.
    if (!pipelineGuardPasses(pipeline)) return;
    delete pipeline;
    library().lastError = PARLO_OK;
}

// senderA and senderB are converted to unsigned 32-bit values, so a negative int reaches
// receivePacket as its two's-complement bit pattern, for example -1 as 0xFFFFFFFF.
PARLO_API int __cdecl Parlo_Receive(int senderA, int senderB, const VoicePacket* packet, int length,
                                    Pipeline* pipeline) {
    // Taken before the guard, so that Parlo_Shutdown cannot slip in between.
    ReceivePathGuard held;
    if (!pipelineGuardPasses(pipeline)) return kRejected;
    return receivePacket(held, *pipeline, static_cast<uint32_t>(senderA),
                         static_cast<uint32_t>(senderB), packet, length);
}

// Unlike the filter setters and getters below, the net-send pair leaves lastError untouched.
PARLO_API void __cdecl Parlo_SetNetSendProc(Pipeline* pipeline, NetSendProc proc, int user) {
    if (!pipelineGuardPasses(pipeline)) return;
    pipeline->netSendProc = proc;
    pipeline->netSendUser = user;
}

PARLO_API NetSendProc __cdecl Parlo_GetNetSendProc(Pipeline* pipeline, int* userOut) {
    if (!pipelineGuardPasses(pipeline)) return nullptr;
    return storedProc(pipeline->netSendProc, pipeline->netSendUser, userOut);
}

PARLO_API void __cdecl Parlo_SetRecordFilterProc(Pipeline* pipeline, RecordFilterProc proc,
                                                 int user) {
    if (!pipelineGuardPasses(pipeline)) return;
    pipeline->recordFilterProc = proc;
    pipeline->recordFilterUser = user;
    library().lastError = PARLO_OK;
}

PARLO_API RecordFilterProc __cdecl Parlo_GetRecordFilterProc(Pipeline* pipeline, int* userOut) {
    if (!pipelineGuardPasses(pipeline)) return nullptr;
    library().lastError = PARLO_OK;
    return storedProc(pipeline->recordFilterProc, pipeline->recordFilterUser, userOut);
}

PARLO_API void __cdecl Parlo_SetPlaybackFilterProc(Pipeline* pipeline, PlaybackFilterProc proc,
                                                   int user) {
    if (!pipelineGuardPasses(pipeline)) return;
    pipeline->playbackFilterProc = proc;
    pipeline->playbackFilterUser = user;
    library().lastError = PARLO_OK;
}

PARLO_API PlaybackFilterProc __cdecl Parlo_GetPlaybackFilterProc(Pipeline* pipeline, int* userOut) {
    if (!pipelineGuardPasses(pipeline)) return nullptr;
    library().lastError = PARLO_OK;
    return storedProc(pipeline->playbackFilterProc, pipeline->playbackFilterUser, userOut);
}

PARLO_API void __cdecl Parlo_SetPlaybackFilterCProc(Pipeline* pipeline, PlaybackFilterCProc proc,
                                                    int user) {
    if (!pipelineGuardPasses(pipeline)) return;
    pipeline->playbackFilterCProc = proc;
    pipeline->playbackFilterCUser = user;
    library().lastError = PARLO_OK;
}

PARLO_API PlaybackFilterCProc __cdecl Parlo_GetPlaybackFilterCProc(Pipeline* pipeline,
                                                                   int* userOut) {
    if (!pipelineGuardPasses(pipeline)) return nullptr;
    library().lastError = PARLO_OK;
    return storedProc(pipeline->playbackFilterCProc, pipeline->playbackFilterCUser, userOut);
}

// Returns the stored pointer without adding a COM reference here.
PARLO_API IDirectSoundBuffer* __cdecl Parlo_GetSoundBuffer(Pipeline* pipeline) {
    if (!pipelineGuardPasses(pipeline)) return nullptr;
    return concrete(pipeline).playbackBuffer;
}

PARLO_API IDirectSound* __cdecl Parlo_GetPlaybackDevice(Pipeline* pipeline) {
    if (!pipelineGuardPasses(pipeline)) return nullptr;
    // A failed playback set-up drops the device, so this is NULL without playback.
    DSoundPipeline& dsound = concrete(pipeline);
    return dsound.playbackBuffer != nullptr ? dsound.configuration.playbackDevice : nullptr;
}

PARLO_API void __cdecl Parlo_SetVolume(Pipeline* pipeline, int type, unsigned int value) {
    if (!pipelineGuardPasses(pipeline)) return;
    // The clamp is done before the int cast, so an unsigned value above INT_MAX also becomes 255
    // rather than a negative int.
    const int level = static_cast<int>(value > kMaxVolume ? kMaxVolume : value);
    DSoundPipeline& dsound = concrete(pipeline);
    // The setting goes first; a failed registry write does not stop the change.
    switch (type) {
        case PARLO_PLAYVOLUME:
            SettingsStore::writeDword(kSettingPlayVolume, static_cast<uint32_t>(level));
            dsound.setPlayVolume(level);
            return;
        case PARLO_RECORDVOLUME:
            SettingsStore::writeDword(kSettingRecordVolume, static_cast<uint32_t>(level));
            dsound.setRecordVolume(level);
            return;
        case PARLO_DETECTLEVEL:
            SettingsStore::writeDword(kSettingDetectLevel, static_cast<uint32_t>(level));
            dsound.setDetectLevel(level);
            return;
        default:
            // An unknown type changes neither the registry nor the device and is reported through
            // lastError and the error trace; the valid cases leave lastError as it was.
            library().lastError = PARLO_ERR_VOLUME_TYPE;
            TraceLog::log(kTraceErrors, kMsgSetVolumeType, type);
    }
}

PARLO_API int __cdecl Parlo_GetVolume(Pipeline* pipeline, int type) {
    if (!pipelineGuardPasses(pipeline)) return 0;
    DSoundPipeline& dsound = concrete(pipeline);
    unsigned int level = 0;
    switch (type) {
        case PARLO_PLAYVOLUME:
            level = static_cast<unsigned int>(dsound.playVolume());
            break;
        case PARLO_RECORDVOLUME:
            level = static_cast<unsigned int>(dsound.recordVolume);
            break;
        case PARLO_DETECTLEVEL:
            level = static_cast<unsigned int>(dsound.detectLevel);
            break;
        default:
            library().lastError = PARLO_ERR_VOLUME_TYPE;
            TraceLog::log(kTraceErrors, kMsgGetVolumeType, type);
            return 0;
    }
    // Clamped on the way out as well; an unknown type returns 0, which is also a valid level, so
    // only lastError tells the two apart.
    return static_cast<int>(level > kMaxVolume ? kMaxVolume : level);
}

PARLO_API void __cdecl Parlo_SetPlayMikeClicks(Pipeline* pipeline, int on) {
    if (!pipelineGuardPasses(pipeline)) return;
    // Only exactly 1 turns the clicks on; 2 or -1 turn them off, and the getter then reports 0.
    pipeline->mikeClicksOn = on == 1;
}

PARLO_API int __cdecl Parlo_GetPlayMikeClicks(Pipeline* pipeline) {
    if (!pipelineGuardPasses(pipeline)) return 0;
    return pipeline->mikeClicksOn ? 1 : 0;
}

}  // extern "C"
