// The audio devices as Windows reports them, asked directly, so the wizard's lists and sentences
// can be checked against the system rather than against the library's own lists.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

struct ReportedDevice {
    GUID guid;  // all zero for the primary driver
    std::string name;
};

// In the order of the reports; a second device without a GUID is left out, as the lists do.
std::vector<ReportedDevice> reportedOutputs();
std::vector<ReportedDevice> reportedCaptures();
// By device number.
std::vector<std::string> reportedWaveIns();

// The names in the order the wizard lists them: the last reported first.
std::vector<std::string> listedNames(const std::vector<ReportedDevice>& devices);
std::vector<std::string> listedNames(const std::vector<std::string>& waveIns);

// The device reported without a GUID.
std::string primaryDriver(const std::vector<ReportedDevice>& devices);
