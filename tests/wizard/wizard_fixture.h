// A clean settings key, an initialized library, pipelines made for the test, and direct reads
// of what the wizard stored.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "parlo.h"
#include "registry_fixture.h"

// The page texts by which a user tells the pages apart, in wizard order.
extern const char* const kPageTexts[10];

enum class Devices { kNone, kPlayback, kAll };

class WizardTest : public CleanSettingsTest {
  protected:
    static void SetUpTestSuite() { Parlo_Init(); }
    void TearDown() override;

    // A pipeline for the wizard; kNone opens no device, which keeps restarts cheap.
    Pipeline* makePipeline(Devices devices);
    // Stores the devices the devices page selects on a first run (the last reported), so that
    // leaving it changes nothing and no mike test is asked for.
    static void storeFirstListedDevices();
    // Stores the test sound server's microphone (wave input) and speaker by the names Windows
    // reports for them, wherever they stand in the lists; false when either is missing.
    static bool storeTestSinkDevices();

    static std::optional<uint32_t> userDword(const char* name);
    static std::optional<std::string> userString(const char* name);
    static void removeValue(const char* name);
    static void storeBinary(const char* name, const GUID& guid);

  private:
    std::vector<Pipeline*> pipelines_;
};

// Waits, bounded, until the condition holds; true when it did.
template <typename Condition>
bool eventually(Condition condition, unsigned timeoutMs) {
    constexpr unsigned kPollMs = 20;
    for (unsigned waited = 0; !condition(); waited += kPollMs) {
        if (waited >= timeoutMs) return false;
        Sleep(kPollMs);
    }
    return true;
}
