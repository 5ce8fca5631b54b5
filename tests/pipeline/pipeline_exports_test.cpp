// The pipeline exports through the real DLL: creation, the volumes and their settings, mike
// clicks, the callback slots and the playback getters. Pipelines here open no device unless
// the case is about the devices.
#include <dsound.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "parlo.h"
#include "registry_fixture.h"
#include "trace_file.h"

namespace {

// Runs once before any case. It enters a fresh directory and turns tracing on with Parlo_Trace(1),
// so the trace lines read in the unknown-volume case come from this run.
class TraceEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        enterFreshDirectory();
        Parlo_Trace(1);
    }
};
// AddGlobalTestEnvironment takes ownership of the environment. Keeping its result in a
// namespace-scope constant makes the registration happen during static initialisation, before the
// tests start.
const auto* const kTraceEnvironment = ::testing::AddGlobalTestEnvironment(new TraceEnvironment);

// The stored DWORD, or -1 when the value is absent.
int64_t storedDword(const char* name) {
    // The value is read from the settings key under HKEY_CURRENT_USER. Returning int64_t lets -1
    // mean "absent" without clashing with any stored DWORD, including 0 and 0xFFFFFFFF.
    DWORD value = 0;
    DWORD size = sizeof(value);
    if (RegGetValueA(HKEY_CURRENT_USER, "Software\\Calvera\\Ombrel", name, RRF_RT_REG_DWORD,
                     nullptr, &value, &size) != ERROR_SUCCESS)
        return -1;
    return value;
}

// Playback and recording are both off, so no device is opened. The size parameter lets a case
// declare a shorter or longer record than the real struct.
PipelineConfig deviceFreeConfig(unsigned int size = sizeof(PipelineConfig)) {
    PipelineConfig config = {};
    config.size = size;
    config.noPlayback = 1;
    config.noRecording = 1;
    return config;
}

// Every pipeline a case makes is recorded here so that TearDown can destroy it before
// Parlo_Shutdown.
class PipelineExports : public CleanSettingsTest {
  protected:
    void SetUp() override {
        CleanSettingsTest::SetUp();
        setDword("recv_only", 0);
        ASSERT_EQ(Parlo_Init(), PARLO_OK);
    }
    void TearDown() override {
        for (Pipeline* pipeline : pipelines) Parlo_DestroyPipeline(pipeline);
        Parlo_Shutdown();
        CleanSettingsTest::TearDown();
    }
    Pipeline* create() {
        const PipelineConfig config = deviceFreeConfig();
        Pipeline* pipeline = Parlo_CreatePipeline(&config);
        EXPECT_NE(pipeline, nullptr);
        EXPECT_EQ(Parlo_GetLastError(), PARLO_OK);
        // Only pipelines that were actually made are kept. A failed create is reported by the
        // EXPECT above but does not stop the case.
        if (pipeline != nullptr) pipelines.push_back(pipeline);
        return pipeline;
    }

    std::vector<Pipeline*> pipelines;
};

// With no stored settings the volumes read 64, 128 and 128. A device-free pipeline reports no
// buffer, no device and no net-send procedure.
TEST_F(PipelineExports, AFreshPipelineWithoutSettingsHasTheDefaults) {
    Pipeline* p = create();
    EXPECT_EQ(Parlo_GetVolume(p, PARLO_PLAYVOLUME), 64);
    EXPECT_EQ(Parlo_GetVolume(p, PARLO_RECORDVOLUME), 128);
    EXPECT_EQ(Parlo_GetVolume(p, PARLO_DETECTLEVEL), 128);
    EXPECT_EQ(Parlo_GetPlayMikeClicks(p), 0);
    EXPECT_EQ(Parlo_GetSoundBuffer(p), nullptr);
    EXPECT_EQ(Parlo_GetPlaybackDevice(p), nullptr);
    EXPECT_EQ(Parlo_GetNetSendProc(p, nullptr), nullptr);
}

TEST_F(PipelineExports, StoredSettingsAreReadWhenThePipelineIsMade) {
    struct Case {
        const char* name;
        uint32_t stored;
        int type;  // -1: the mike-click flag
        int reads;
    };
    // For play_vol, a stored 0 or 300 both read as the default 64, while 1, 96 and 255 are kept as
    // stored. Any nonzero mic_click reads as 1.
    const Case cases[] = {
        {"play_vol", 0, PARLO_PLAYVOLUME, 64},
        {"play_vol", 300, PARLO_PLAYVOLUME, 64},
        {"play_vol", 96, PARLO_PLAYVOLUME, 96},
        {"play_vol", 1, PARLO_PLAYVOLUME, 1},
        {"play_vol", 255, PARLO_PLAYVOLUME, 255},
        {"rec_vol", 7, PARLO_RECORDVOLUME, 7},
        {"detect_lvl", 200, PARLO_DETECTLEVEL, 200},
        {"mic_click", 5, -1, 1},
        {"mic_click", 0, -1, 0},
        // Read back through the same 255 ceiling as any other value.
        {"rec_vol", 1000, PARLO_RECORDVOLUME, 255},
        {"detect_lvl", 0xFFFFFFFF, PARLO_DETECTLEVEL, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "=" + std::to_string(c.stored));
        // The setting is written before create because values are read when the pipeline is made.
        // The key is not cleared between cases, so a later write of the same name overwrites an
        // earlier one.
        setDword(c.name, c.stored);
        Pipeline* p = create();
        // A type of -1 sends the case to the mike-click getter instead of Parlo_GetVolume.
        EXPECT_EQ(c.type < 0 ? Parlo_GetPlayMikeClicks(p) : Parlo_GetVolume(p, c.type), c.reads);
    }
}

TEST_F(PipelineExports, SetVolumeStoresTheClampedValueBeforeTheChange) {
    struct Case {
        int type;
        unsigned int value;
        const char* setting;
        int64_t stored;
        int reads;
    };
    // The value is clamped to 255 before it is stored. static_cast<unsigned int>(-1) is
    // 0xFFFFFFFF, which is stored as 255.
    const Case cases[] = {
        {PARLO_RECORDVOLUME, 300, "rec_vol", 255, 255},
        {PARLO_RECORDVOLUME, static_cast<unsigned int>(-1), "rec_vol", 255, 255},
        {PARLO_RECORDVOLUME, 0, "rec_vol", 0, 0},
        {PARLO_PLAYVOLUME, 96, "play_vol", 96, 96},
        {PARLO_PLAYVOLUME, 256, "play_vol", 255, 255},
        // Zero is stored but the pipeline keeps the gain it had.
        {PARLO_PLAYVOLUME, 0, "play_vol", 0, 64},
        {PARLO_DETECTLEVEL, 40, "detect_lvl", 40, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.setting) + " <- " + std::to_string(c.value));
        // Removing the key each pass means storedDword sees only this pass's write. It also lets
        // the play_vol check after the loop see -1, because the last pass sets only detect_lvl.
        removeSettingsKey();
        Pipeline* p = create();
        Parlo_SetVolume(p, c.type, c.value);
        EXPECT_EQ(storedDword(c.setting), c.stored);
        EXPECT_EQ(Parlo_GetVolume(p, c.type), c.reads);
        EXPECT_EQ(Parlo_GetLastError(), PARLO_OK);
    }
    EXPECT_EQ(storedDword("play_vol"), -1) << "the detect level leaves play_vol alone";
}

// After 96 then 0, the gain stays 96 but 0 is stored. By the settings table above, a pipeline made
// later would read that stored 0 as the default 64.
TEST_F(PipelineExports, PlayVolumeZeroKeepsAnEarlierGain) {
    Pipeline* p = create();
    Parlo_SetVolume(p, PARLO_PLAYVOLUME, 96);
    Parlo_SetVolume(p, PARLO_PLAYVOLUME, 0);
    EXPECT_EQ(Parlo_GetVolume(p, PARLO_PLAYVOLUME), 96);
    EXPECT_EQ(storedDword("play_vol"), 0);
}

TEST_F(PipelineExports, AnUnknownVolumeTypeSetsCode9AndNamesTheType) {
    Pipeline* p = create();
    // This first call is made before the loop, so the count of four below covers only the lines
    // the loop writes.
    newTraceLines();
    // Lines leave the library four at a time.
    for (int i = 0; i < 2; ++i) {
        Parlo_SetVolume(p, 3, 10);
        EXPECT_EQ(Parlo_GetLastError(), PARLO_ERR_VOLUME_TYPE);
        // Resetting the code to OK between the two failing calls proves that Parlo_GetVolume sets
        // the code itself and does not just inherit it.
        Parlo_SetRecordFilterProc(p, nullptr, 0);  // clears it
        // An unknown type reads as 0.
        EXPECT_EQ(Parlo_GetVolume(p, -7), 0);
        EXPECT_EQ(Parlo_GetLastError(), PARLO_ERR_VOLUME_TYPE);
    }
    const std::vector<std::string> lines = newTraceLines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0],
              "ERR: Parlo_SetVolume: second arg (3) was not "
              "PARLO_DETECTLEVEL/PLAYVOLUME/RECORDVOLUME");
    EXPECT_EQ(lines[1],
              "ERR: Parlo_GetVolume: second arg (-7) was not "
              "PARLO_DETECTLEVEL/PLAYVOLUME/RECORDVOLUME");
    // The failed set stored nothing and left the record volume at its default.
    EXPECT_EQ(storedDword("play_vol"), -1);
    EXPECT_EQ(Parlo_GetVolume(p, PARLO_RECORDVOLUME), 128);
}

// Only the value 1 reads back as on. Both 2 and -1 turn clicks off.
TEST_F(PipelineExports, OnlyOneTurnsMikeClicksOn) {
    Pipeline* p = create();
    struct Case {
        int on;
        int reads;
    };
    for (const Case& c :
         {Case{1, 1}, Case{2, 0}, Case{1, 1}, Case{-1, 0}, Case{1, 1}, Case{0, 0}}) {
        Parlo_SetPlayMikeClicks(p, c.on);
        EXPECT_EQ(Parlo_GetPlayMikeClicks(p), c.reads) << c.on;
    }
    EXPECT_EQ(storedDword("mic_click"), -1) << "the export does not store the setting";
}

// These procedures do nothing; the cases only compare their addresses.
int __cdecl netSend(int, const VoicePacket*, int) { return 0; }
int __cdecl recordFilter(int, short*, Pipeline*, int, int, int, int) { return 0; }
int __cdecl playbackFilter(int, float*, Pipeline*, int, int, int, int, int, int) { return 0; }
int __cdecl playbackFilterC(int, const unsigned char*, Pipeline*, int, int, int, int, int, int) {
    return 0;
}

// Sets a procedure with a user value and reads both back, through one of the four slot pairs.
struct CallbackSlot {
    const char* name;
    bool setClearsLastError;
    void (*set)(Pipeline*, bool present, int user);
    bool (*getIsSet)(Pipeline*, int* userOut);
};

// Of the four slots, only NetSend leaves the last error as it was.
const CallbackSlot kSlots[] = {
    {"NetSend", false,
     [](Pipeline* p, bool present, int user) {
         Parlo_SetNetSendProc(p, present ? netSend : nullptr, user);
     },
     [](Pipeline* p, int* user) { return Parlo_GetNetSendProc(p, user) == netSend; }},
    {"RecordFilter", true,
     [](Pipeline* p, bool present, int user) {
         Parlo_SetRecordFilterProc(p, present ? recordFilter : nullptr, user);
     },
     [](Pipeline* p, int* user) { return Parlo_GetRecordFilterProc(p, user) == recordFilter; }},
    {"PlaybackFilter", true,
     [](Pipeline* p, bool present, int user) {
         Parlo_SetPlaybackFilterProc(p, present ? playbackFilter : nullptr, user);
     },
     [](Pipeline* p, int* user) { return Parlo_GetPlaybackFilterProc(p, user) == playbackFilter; }},
    {"PlaybackFilterC", true,
     [](Pipeline* p, bool present, int user) {
         Parlo_SetPlaybackFilterCProc(p, present ? playbackFilterC : nullptr, user);
     },
     [](Pipeline* p, int* user) {
         return Parlo_GetPlaybackFilterCProc(p, user) == playbackFilterC;
     }},
};

// Each slot starts empty and hands back its user value even when the out pointer is null. Setting
// a null procedure still stores the new user value, which is why 8 reads back while the procedure
// is absent.
TEST_F(PipelineExports, CallbackSlotsHandBackProcedureAndUserValue) {
    Pipeline* p = create();
    for (const CallbackSlot& slot : kSlots) {
        SCOPED_TRACE(slot.name);
        int user = 0;
        EXPECT_FALSE(slot.getIsSet(p, &user));
        slot.set(p, true, -12345);
        EXPECT_TRUE(slot.getIsSet(p, &user));
        EXPECT_EQ(user, -12345);
        EXPECT_TRUE(slot.getIsSet(p, nullptr)) << "no user value wanted";
        slot.set(p, false, 8);  // NULL removes the procedure
        user = 0;
        EXPECT_FALSE(slot.getIsSet(p, &user));
        EXPECT_EQ(user, 8);
    }
}

TEST_F(PipelineExports, FilterSlotsClearTheLastErrorAndNetSendLeavesIt) {
    Pipeline* p = create();
    for (const CallbackSlot& slot : kSlots) {
        SCOPED_TRACE(slot.name);
        const int expected = slot.setClearsLastError ? PARLO_OK : PARLO_ERR_VOLUME_TYPE;
        // A bad volume type first puts PARLO_ERR_VOLUME_TYPE in place, so the check shows whether
        // the slot call cleared it.
        Parlo_GetVolume(p, 3);
        slot.set(p, true, 1);
        EXPECT_EQ(Parlo_GetLastError(), expected);
        Parlo_GetVolume(p, 3);
        // The getter leaves or clears the code the same way its setter does.
        slot.getIsSet(p, nullptr);
        EXPECT_EQ(Parlo_GetLastError(), expected);
    }
}

// Filters and volumes belong to each pipeline: the second one keeps no filter and its default
// record volume of 128.
TEST_F(PipelineExports, TheSlotsOfTwoPipelinesAreTheirOwn) {
    Pipeline* first = create();
    Pipeline* second = create();
    Parlo_SetPlaybackFilterProc(first, playbackFilter, 1);
    Parlo_SetVolume(first, PARLO_RECORDVOLUME, 9);
    EXPECT_EQ(Parlo_GetPlaybackFilterProc(second, nullptr), nullptr);
    EXPECT_EQ(Parlo_GetVolume(second, PARLO_RECORDVOLUME), 128);
}

// Any declared size of 20 or more is accepted, even 0x80000000, so there is no upper bound. Sizes
// of 19 and below, and a null record, fail with PARLO_ERR_INVALID_STRUCT.
TEST_F(PipelineExports, TheRecordMustDeclareAtLeastTwentyBytes) {
    struct Case {
        unsigned int size;
        bool made;
    };
    for (const Case& c : {Case{16, false}, Case{0, false}, Case{19, false}, Case{0x80000000, true},
                          Case{20, true}, Case{24, true}}) {
        SCOPED_TRACE(c.size);
        // A longer record's extra bytes are the caller's business.
        struct {
            PipelineConfig config;
            uint32_t extra = 0xFFFFFFFF;
        } record;
        record.config = deviceFreeConfig(c.size);
        Pipeline* p = Parlo_CreatePipeline(&record.config);
        EXPECT_EQ(p != nullptr, c.made);
        EXPECT_EQ(Parlo_GetLastError(), c.made ? PARLO_OK : PARLO_ERR_INVALID_STRUCT);
        if (p != nullptr) pipelines.push_back(p);
    }
    EXPECT_EQ(Parlo_CreatePipeline(nullptr), nullptr);
    EXPECT_EQ(Parlo_GetLastError(), PARLO_ERR_INVALID_STRUCT);
}

TEST_F(PipelineExports, DestroyClearsTheLastError) {
    Pipeline* p = create();
    Parlo_GetVolume(p, 3);
    // The list is emptied first so that TearDown does not destroy this pipeline a second time.
    pipelines.clear();
    Parlo_DestroyPipeline(p);
    EXPECT_EQ(Parlo_GetLastError(), PARLO_OK);
}

// A host's device object that refuses to make buffers.
class RefusingDevice : public IDirectSound {
  public:
    STDMETHOD(QueryInterface)(REFIID, void** out) override {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHOD_(ULONG, AddRef)() override { return ++references; }
    STDMETHOD_(ULONG, Release)() override { return --references; }
    STDMETHOD(CreateSoundBuffer)(LPCDSBUFFERDESC, LPDIRECTSOUNDBUFFER* out, LPUNKNOWN) override {
        *out = nullptr;
        ++bufferRequests;
        return DSERR_OUTOFMEMORY;
    }
    STDMETHOD(GetCaps)(LPDSCAPS) override { return DSERR_GENERIC; }
    STDMETHOD(DuplicateSoundBuffer)(LPDIRECTSOUNDBUFFER, LPDIRECTSOUNDBUFFER*) override {
        return DSERR_GENERIC;
    }
    STDMETHOD(SetCooperativeLevel)(HWND, DWORD) override { return DS_OK; }
    STDMETHOD(Compact)() override { return DS_OK; }
    STDMETHOD(GetSpeakerConfig)(LPDWORD) override { return DSERR_GENERIC; }
    STDMETHOD(SetSpeakerConfig)(DWORD) override { return DSERR_GENERIC; }
    STDMETHOD(Initialize)(LPCGUID) override { return DS_OK; }

    ULONG references = 1;
    int bufferRequests = 0;
};

// The user value carries the counter's address, packed into the int slot, and each call bumps that
// counter.
int __cdecl countPackets(int, float*, Pipeline*, int, int, int, int, int, int user) {
    ++*reinterpret_cast<int*>(static_cast<intptr_t>(user));
    return 0;
}

TEST_F(PipelineExports, AFailedPlaybackSetUpReports6AndLeavesAWorkingPipeline) {
    RefusingDevice device;
    PipelineConfig config = deviceFreeConfig();
    config.noPlayback = 0;
    config.playbackDevice = &device;
    Pipeline* p = Parlo_CreatePipeline(&config);
    ASSERT_NE(p, nullptr);
    pipelines.push_back(p);
    // Creation still returns a pipeline, but the code is PARLO_ERR_DIRECTSOUND. The buffer was
    // asked for exactly once, and neither the buffer nor the host's object is reported.
    EXPECT_EQ(Parlo_GetLastError(), PARLO_ERR_DIRECTSOUND);
    EXPECT_EQ(device.bufferRequests, 1);
    EXPECT_EQ(Parlo_GetSoundBuffer(p), nullptr);
    EXPECT_EQ(Parlo_GetPlaybackDevice(p), nullptr);

    // Receiving still decodes and filters.
    static int decoded = 0;
    decoded = 0;
    Parlo_SetPlaybackFilterProc(p, countPackets,
                                static_cast<int>(reinterpret_cast<intptr_t>(&decoded)));
    VoicePacket packet = {};
    packet.stream = 1;
    packet.seq = 1;
    // Without any playback buffer, the received packet still reaches the playback filter once.
    EXPECT_EQ(Parlo_Receive(3, 4, &packet, PARLO_PACKET_BYTES, p), 0);
    EXPECT_EQ(decoded, 1);
    // Volume changes are still applied when there is no buffer.
    Parlo_SetVolume(p, PARLO_PLAYVOLUME, 128);
    EXPECT_EQ(Parlo_GetVolume(p, PARLO_PLAYVOLUME), 128);
}

TEST_F(PipelineExports, ManyPipelinesComeAndGo) {
    // Fifty create/set/destroy cycles run one after another, with play volumes 1 through 50, and
    // every create must succeed.
    for (int i = 0; i < 50; ++i) {
        const PipelineConfig config = deviceFreeConfig();
        Pipeline* p = Parlo_CreatePipeline(&config);
        ASSERT_NE(p, nullptr);
        Parlo_SetVolume(p, PARLO_PLAYVOLUME, static_cast<unsigned int>(i + 1));
        Parlo_DestroyPipeline(p);
    }
}

}  // namespace
