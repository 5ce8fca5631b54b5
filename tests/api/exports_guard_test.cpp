// The library's life cycle and the argument guard, through the real DLL. The trace goes to the
// file of a fresh folder; lines leave the library in groups of four, so every case that checks
// its message runs four times.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "parlo.h"
#include "registry_fixture.h"
#include "trace_file.h"

namespace {

// Each message must equal a whole trace line, since expectTracedFourTimes compares every line with
// EXPECT_EQ.
constexpr const char* kNotInitialized = "ERR: Parlo_init not called, or failed";
constexpr const char* kNullPipeline = "ERR: NULL passed to Parlo routine";
constexpr const char* kNotConfigured = "WARN: Ombrel needs to be configured";
constexpr const char* kInvalidStruct = "ERR: Parlo_CreatePipeline, invalid struct";

// Any non-NULL value: the guard does not look behind the pointer.
Pipeline* const kSomePipeline = reinterpret_cast<Pipeline*>(0x1000);

// Set up once before any test: entering a fresh folder gives the trace file no lines from earlier
// runs, and Parlo_Trace(1) then turns the trace on for the whole run.
class TraceEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        enterFreshDirectory();
        Parlo_Trace(1);
    }
};
// Registration runs during static initialization, before main starts the tests; the pointer is
// kept only so that the call happens.
const auto* const kTraceEnvironment = ::testing::AddGlobalTestEnvironment(new TraceEnvironment);

// Runs the action four times and expects four copies of the message in the trace.
void expectTracedFourTimes(const std::function<void()>& action, const std::string& message) {
    // Four calls fill exactly one group, so all four lines have left the library when
    // newTraceLines reads them; fewer calls would leave them pending and the size check would
    // fail.
    for (int i = 0; i < 4; ++i) action();
    std::vector<std::string> lines = newTraceLines();
    // ASSERT returns from the helper on a wrong count, so the per-line checks never run on a
    // partial group.
    ASSERT_EQ(lines.size(), 4u) << message;
    for (const std::string& line : lines) EXPECT_EQ(line, message);
}

// One export under test: the name labels failures through SCOPED_TRACE.
struct GuardedExport {
    const char* name;
    // Calls the export with the pipeline and tells whether it returned its failure value.
    std::function<bool(Pipeline*)> callFails;
};

const std::vector<GuardedExport>& guardedExports() {
    // Built once, on first use. Exports without a return value yield true, since only the trace
    // line and the last error show their failure; the others compare with their failure value: 1
    // for Receive, nullptr for the getters, 0 for GetVolume, GetPlayMikeClicks and MikeTest.
    static const std::vector<GuardedExport> exports = {
        {"DestroyPipeline",
         [](Pipeline* p) {
             Parlo_DestroyPipeline(p);
             return true;
         }},
        {"Receive",
         [](Pipeline* p) {
             VoicePacket packet = {};
             return Parlo_Receive(1, 2, &packet, PARLO_PACKET_BYTES, p) == 1;
         }},
        {"StartRecording",
         [](Pipeline* p) {
             Parlo_StartRecording(p, 1);
             return true;
         }},
        {"StopRecording",
         [](Pipeline* p) {
             Parlo_StopRecording(p);
             return true;
         }},
        {"SetNetSendProc",
         [](Pipeline* p) {
             Parlo_SetNetSendProc(p, nullptr, 0);
             return true;
         }},
        {"GetNetSendProc", [](Pipeline* p) { return Parlo_GetNetSendProc(p, nullptr) == nullptr; }},
        {"SetRecordFilterProc",
         [](Pipeline* p) {
             Parlo_SetRecordFilterProc(p, nullptr, 0);
             return true;
         }},
        {"GetRecordFilterProc",
         [](Pipeline* p) { return Parlo_GetRecordFilterProc(p, nullptr) == nullptr; }},
        {"SetPlaybackFilterProc",
         [](Pipeline* p) {
             Parlo_SetPlaybackFilterProc(p, nullptr, 0);
             return true;
         }},
        {"GetPlaybackFilterProc",
         [](Pipeline* p) { return Parlo_GetPlaybackFilterProc(p, nullptr) == nullptr; }},
        {"SetPlaybackFilterCProc",
         [](Pipeline* p) {
             Parlo_SetPlaybackFilterCProc(p, nullptr, 0);
             return true;
         }},
        {"GetPlaybackFilterCProc",
         [](Pipeline* p) { return Parlo_GetPlaybackFilterCProc(p, nullptr) == nullptr; }},
        {"GetSoundBuffer", [](Pipeline* p) { return Parlo_GetSoundBuffer(p) == nullptr; }},
        {"GetPlaybackDevice", [](Pipeline* p) { return Parlo_GetPlaybackDevice(p) == nullptr; }},
        {"SetVolume",
         [](Pipeline* p) {
             Parlo_SetVolume(p, PARLO_PLAYVOLUME, 40);
             return true;
         }},
        {"GetVolume", [](Pipeline* p) { return Parlo_GetVolume(p, PARLO_PLAYVOLUME) == 0; }},
        {"SetPlayMikeClicks",
         [](Pipeline* p) {
             Parlo_SetPlayMikeClicks(p, 1);
             return true;
         }},
        {"GetPlayMikeClicks", [](Pipeline* p) { return Parlo_GetPlayMikeClicks(p) == 0; }},
        {"MikeTest", [](Pipeline* p) { return Parlo_MikeTest(p, 1, 0) == 0; }},
    };
    return exports;
}

// Lines wait in the library until a group of four is full; emit guard failures until a group
// leaves, so that every test starts with an empty group.
void drainPendingTraceLines() {
    // Lines already written out are discarded first. Each null StopRecording then adds one guard
    // line, and the loop returns once a group leaves. With two lines pending, for example, the
    // second call completes the group of four, so the next test's group starts empty.
    newTraceLines();
    for (int i = 0; i < 4; ++i) {
        Parlo_StopRecording(nullptr);
        if (!newTraceLines().empty()) return;
    }
}

class ExportsGuard : public ::testing::Test {
  protected:
    // Shutdown first so the library is uninitialized, then the settings key is removed so the next
    // Init finds no configuration, then the trace is drained.
    void SetUp() override {
        Parlo_Shutdown();
        removeSettingsKey();
        drainPendingTraceLines();
    }
    void TearDown() override { Parlo_Shutdown(); }
};

// For each export: four failing calls, four identical lines, and afterwards the last error equal
// to code.
void expectEveryExportFailsWith(Pipeline* pipeline, int code, const char* message) {
    for (const GuardedExport& entry : guardedExports()) {
        SCOPED_TRACE(entry.name);
        expectTracedFourTimes([&] { EXPECT_TRUE(entry.callFails(pipeline)); }, message);
        EXPECT_EQ(Parlo_GetLastError(), code);
    }
}

TEST_F(ExportsGuard, BeforeInitEveryExportFailsWithCode2) {
    expectEveryExportFailsWith(kSomePipeline, PARLO_ERR_NOT_INITIALIZED, kNotInitialized);
}

TEST_F(ExportsGuard, AfterShutdownEveryExportFailsWithCode2) {
    // A stored recv_only value lets Init succeed with PARLO_OK instead of the not-configured code.
    storeDword(HKEY_CURRENT_USER, "recv_only", 0);
    ASSERT_EQ(Parlo_Init(), PARLO_OK);
    Parlo_Shutdown();
    // Shutdown resets the last error to OK; the guard failures that follow show the library is
    // uninitialized again.
    EXPECT_EQ(Parlo_GetLastError(), PARLO_OK);
    expectEveryExportFailsWith(kSomePipeline, PARLO_ERR_NOT_INITIALIZED, kNotInitialized);
}

TEST_F(ExportsGuard, NullPipelineAfterInitFailsWithCode5) {
    storeDword(HKEY_CURRENT_USER, "recv_only", 0);
    ASSERT_EQ(Parlo_Init(), PARLO_OK);
    expectEveryExportFailsWith(nullptr, PARLO_ERR_NULL_PIPELINE, kNullPipeline);
}

// Nothing is initialized and the pipeline is null: the initialization check comes first, so code 2
// and its message appear, not code 5.
TEST_F(ExportsGuard, NotInitializedWinsOverNullPipeline) {
    expectTracedFourTimes([] { Parlo_StopRecording(nullptr); }, kNotInitialized);
    EXPECT_EQ(Parlo_GetLastError(), PARLO_ERR_NOT_INITIALIZED);
}

TEST_F(ExportsGuard, GetLastErrorAndTraceNeedNoInit) {
    expectTracedFourTimes([] { Parlo_StopRecording(nullptr); }, kNotInitialized);
    // Trace and GetLastError work before Init and leave the stored error as it was, so two reads
    // in a row agree.
    Parlo_Trace(1);
    EXPECT_EQ(Parlo_GetLastError(), PARLO_ERR_NOT_INITIALIZED);
    EXPECT_EQ(Parlo_GetLastError(), PARLO_ERR_NOT_INITIALIZED) << "reading must not clear it";
}

class ExportsLifecycle : public ExportsGuard {};

// Each round shuts down and inits again on an unconfigured key, giving the four not-configured
// lines.
TEST_F(ExportsLifecycle, UnconfiguredInitReturns3ThenSecondInitReturns0) {
    expectTracedFourTimes(
        [] {
            Parlo_Shutdown();
            EXPECT_EQ(Parlo_Init(), PARLO_ERR_NOT_CONFIGURED);
        },
        kNotConfigured);
    EXPECT_EQ(Parlo_GetLastError(), PARLO_ERR_NOT_CONFIGURED);
    // The library is already initialized, so this Init returns OK without tracing and without
    // resetting the last error.
    EXPECT_EQ(Parlo_Init(), PARLO_OK);
    EXPECT_EQ(Parlo_GetLastError(), PARLO_ERR_NOT_CONFIGURED) << "a second init changes nothing";
    EXPECT_TRUE(newTraceLines().empty());
}

TEST_F(ExportsLifecycle, UnconfiguredLibraryIsStillInitialized) {
    EXPECT_EQ(Parlo_Init(), PARLO_ERR_NOT_CONFIGURED);
    // The null pipeline gives code 5, not 2, so the not-configured Init still left the library
    // initialized.
    Parlo_StopRecording(nullptr);
    EXPECT_EQ(Parlo_GetLastError(), PARLO_ERR_NULL_PIPELINE);
}

TEST_F(ExportsLifecycle, ReceiveOnlyValueMarksAConfiguredLibrary) {
    struct Case {
        HKEY hive;
        uint32_t value;
    };
    // The value 1 counts as well as 0, and the machine hive as well as the user hive.
    for (const Case& c :
         {Case{HKEY_CURRENT_USER, 0}, Case{HKEY_CURRENT_USER, 1}, Case{HKEY_LOCAL_MACHINE, 0}}) {
        // Each case starts from a removed key and a shut-down library, so only its own value
        // decides Init's result.
        removeSettingsKey();
        storeDword(c.hive, "recv_only", c.value);
        Parlo_Shutdown();
        EXPECT_EQ(Parlo_Init(), PARLO_OK) << c.value;
        EXPECT_EQ(Parlo_GetLastError(), PARLO_OK);
    }
}

TEST_F(ExportsLifecycle, ShutdownWithoutInitIsHarmless) {
    // Two shutdowns without an Init leave the last error at OK and do not block a later Init.
    Parlo_Shutdown();
    Parlo_Shutdown();
    EXPECT_EQ(Parlo_GetLastError(), PARLO_OK);
    storeDword(HKEY_CURRENT_USER, "recv_only", 0);
    EXPECT_EQ(Parlo_Init(), PARLO_OK);
}

TEST_F(ExportsLifecycle, CreatePipelineRejectsShortOrMissingRecord) {
    PipelineConfig config = {};
    // Sizes of 0, 16 and one byte short of the record are all rejected with the same code and
    // message.
    for (unsigned size : {0u, 16u, static_cast<unsigned>(sizeof(PipelineConfig)) - 1}) {
        config.size = size;
        expectTracedFourTimes([&] { EXPECT_EQ(Parlo_CreatePipeline(&config), nullptr); },
                              kInvalidStruct);
        EXPECT_EQ(Parlo_GetLastError(), PARLO_ERR_INVALID_STRUCT) << size;
    }
    expectTracedFourTimes([] { EXPECT_EQ(Parlo_CreatePipeline(nullptr), nullptr); },
                          kInvalidStruct);
    EXPECT_EQ(Parlo_GetLastError(), PARLO_ERR_INVALID_STRUCT);
}

TEST_F(ExportsLifecycle, ConfigureBeforeInitInitializesTheLibrary) {
    storeDword(HKEY_CURRENT_USER, "recv_only", 0);
    // The wizard is modal: a user cancels it.
    std::thread user([] {
        for (int waited = 0; waited < 20000; waited += 20) {
            HWND wizard = FindWindowA(nullptr, "Configure Ombrel");
            if (wizard != nullptr && IsWindowVisible(wizard)) {
                PostMessageA(wizard, WM_COMMAND, IDCANCEL, 0);
                return;
            }
            Sleep(20);
        }
    });
    // The cancelled wizard returns 0.
    EXPECT_EQ(Parlo_Configure(nullptr, nullptr), 0);
    user.join();
    // The null-pipeline code rather than the not-initialized code shows that Configure initialized
    // the library.
    Parlo_StopRecording(nullptr);
    EXPECT_EQ(Parlo_GetLastError(), PARLO_ERR_NULL_PIPELINE) << "initialized by Configure";
}

}  // namespace
