/*
 * Supports the wizard tests with pipeline ownership, device-name setup and raw access to the
 * user's settings. makePipeline records each pipeline it creates, and TearDown destroys every
 * recorded one before the base class's teardown runs. The two store helpers take device names from
 * the lists the system reports and write them as settings. The typed readers return nullopt unless
 * the raw value has exactly the expected type and, for a DWORD, size. That lets a test tell an
 * absent value from a wrongly stored one.
 */
#include "wizard_fixture.h"

#include "raw_registry.h"
#include "reported_devices.h"

// Prefixes that pageShows matches against a page's static text; the index is the page's position,
// from the welcome page at 0 to the summary at 9.
const char* const kPageTexts[10] = {
    "The Ombrel configuration wizard", "Ombrel supports two ways",
    "Select the audio devices",        "Select your Internet connection speed",
    "If your computer has less than",  "Mike clicks can be disabled",
    "Click the \"Test Mike\" button",  "Ombrel has done its best",
    "Your callsign is the name",       "Congratulations!",
};

void WizardTest::TearDown() {
    // Only pipelines that makePipeline recorded are destroyed here, so a test never destroys its
    // own.
    for (Pipeline* pipeline : pipelines_) Parlo_DestroyPipeline(pipeline);
    CleanSettingsTest::TearDown();
}

Pipeline* WizardTest::makePipeline(Devices devices) {
    PipelineConfig config = {};
    config.size = sizeof config;
    // kNone sets both flags, kPlayback only noRecording, and kAll neither, so kAll alone opens
    // both devices.
    config.noPlayback = devices == Devices::kNone;
    config.noRecording = devices != Devices::kAll;
    Pipeline* pipeline = Parlo_CreatePipeline(&config);
    // A failed creation is not recorded, so TearDown never passes null; the caller still receives
    // the null.
    if (pipeline != nullptr) pipelines_.push_back(pipeline);
    return pipeline;
}

void WizardTest::storeFirstListedDevices() {
    std::vector<std::string> outputs = listedNames(reportedOutputs());
    std::vector<std::string> waveIns = listedNames(reportedWaveIns());
    // Each name is stored only when its list is non-empty, so an empty list leaves that setting
    // absent.
    if (!outputs.empty()) setString("playback_device", outputs[0].c_str());
    if (!waveIns.empty()) setString("record_device", waveIns[0].c_str());
}

bool WizardTest::storeTestSinkDevices() {
    // Returns the first listed name that contains the part, or an empty string when none does.
    auto named = [](const std::vector<std::string>& names, const char* part) {
        for (const std::string& name : names)
            if (name.find(part) != std::string::npos) return name;
        return std::string();
    };
    const std::string speaker = named(listedNames(reportedOutputs()), "Ombrel-Speaker");
    const std::string microphone = named(listedNames(reportedWaveIns()), "Ombrel-Mic");
    // Nothing is stored unless both devices were found, so a false return leaves the settings
    // untouched.
    if (speaker.empty() || microphone.empty()) return false;
    setString("playback_device", speaker.c_str());
    setString("record_device", microphone.c_str());
    return true;
}

std::optional<uint32_t> WizardTest::userDword(const char* name) {
    RawValue value = queryRaw(HKEY_CURRENT_USER, name);
    // Absent values, other types and any size but four bytes all read as nullopt rather than as a
    // number.
    if (!value.present || value.type != REG_DWORD || value.bytes.size() != 4) return std::nullopt;
    uint32_t result = 0;
    value.bytes.copy(reinterpret_cast<char*>(&result), 4);
    return result;
}

std::optional<std::string> WizardTest::userString(const char* name) {
    RawValue value = queryRaw(HKEY_CURRENT_USER, name);
    if (!value.present || value.type != REG_SZ) return std::nullopt;
    // REG_SZ data is cut at its first NUL; data without one is returned whole, since find gives
    // npos.
    return value.bytes.substr(0, value.bytes.find('\0'));
}

void WizardTest::removeValue(const char* name) {
    HKEY key = nullptr;
    // A key that cannot be opened for writing is left alone, and the delete's result is ignored,
    // so removing an absent value is no error.
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Calvera\\Ombrel", 0, KEY_WRITE, &key) !=
        ERROR_SUCCESS)
        return;
    RegDeleteValueA(key, name);
    RegCloseKey(key);
}

void WizardTest::storeBinary(const char* name, const GUID& guid) {
    // The GUID's 16 bytes are stored as REG_BINARY in their in-memory layout.
    storeRaw(HKEY_CURRENT_USER, name, REG_BINARY,
             std::string(reinterpret_cast<const char*>(&guid), sizeof guid));
}
