// The device lists: their order and duplicate rule from scripted reports, finding a stored
// name, and the lists Wine builds from the test audio stack's sinks and sources.
#include "device_lists.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Only the last byte is set, so equal numbers give equal GUIDs and different numbers give
// different ones.
GUID guidNumbered(unsigned char n) {
    GUID guid = {};
    guid.Data4[7] = n;
    return guid;
}

// Builds a list as the enumeration callback does, from (GUID or none, description) reports.
struct Report {
    // When false, the report passes a null GUID pointer and guidNumber is not used.
    bool hasGuid;
    unsigned char guidNumber;
    const char* description;
};

// Each report must be accepted even when it is left out of the list, since the callback's true
// result is what keeps the enumeration going.
DeviceEntry* listFromReports(const std::vector<Report>& reports) {
    DeviceEntry* list = nullptr;
    for (const Report& report : reports) {
        GUID guid = guidNumbered(report.guidNumber);
        EXPECT_TRUE(addReportedDevice(report.hasGuid ? &guid : nullptr, report.description,
                                      "driver.dll", &list));
    }
    return list;
}

std::vector<std::string> descriptionsOf(const DeviceEntry* list) {
    std::vector<std::string> names;
    for (; list != nullptr; list = list->next) names.push_back(list->description);
    return names;
}

using Names = std::vector<std::string>;

// Each new entry goes in at the head, so reports X, Y, Z read back as Z, Y, X.
TEST(DeviceListOrder, IsTheReverseOfTheReports) {
    DeviceEntry* list = listFromReports({{true, 1, "X"}, {true, 2, "Y"}, {true, 3, "Z"}});
    EXPECT_EQ(descriptionsOf(list), (Names{"Z", "Y", "X"}));
    freeDeviceList(list);
}

// The first report without a GUID is kept and the later one is dropped; "Card" came after it, so
// it sits at the head and the GUID-less entry is next.
TEST(DeviceListDuplicates, ASecondDeviceWithoutGuidIsLeftOut) {
    DeviceEntry* list = listFromReports(
        {{false, 0, "Primary Sound Driver"}, {true, 1, "Card"}, {false, 0, "Other driver"}});
    EXPECT_EQ(descriptionsOf(list), (Names{"Card", "Primary Sound Driver"}));
    const GUID zero = {};
    EXPECT_TRUE(IsEqualGUID(list->next->guid, zero));
    freeDeviceList(list);
}

// A repeated GUID is dropped whatever its description, so the first report's "First" stays.
TEST(DeviceListDuplicates, TheSameGuidTwiceIsListedOnce) {
    DeviceEntry* list = listFromReports({{true, 7, "First"}, {true, 7, "Second"}});
    EXPECT_EQ(descriptionsOf(list), (Names{"First"}));
    freeDeviceList(list);
}

// Different GUIDs keep both entries; the search returns the first match from the head, which is
// the later report, GUID 2.
TEST(DeviceListDuplicates, TheSameDescriptionTwiceIsListedTwiceAndTheLaterReportIsFound) {
    DeviceEntry* list = listFromReports({{true, 1, "Speakers"}, {true, 2, "Speakers"}});
    EXPECT_EQ(descriptionsOf(list), (Names{"Speakers", "Speakers"}));
    const DeviceEntry* found = findDeviceByName(list, "Speakers");
    ASSERT_NE(found, nullptr);
    EXPECT_TRUE(IsEqualGUID(found->guid, guidNumbered(2)));
    freeDeviceList(list);
}

// Overwriting the caller's buffer after the report leaves the stored "Card" unchanged, and a null
// description is stored as an empty string at the head.
TEST(DeviceListDescriptions, AreOwnedCopiesAndAMissingOneIsEmpty) {
    char description[] = "Card";
    DeviceEntry* list = listFromReports({{true, 1, description}, {true, 2, nullptr}});
    std::strcpy(description, "Gone");
    EXPECT_EQ(descriptionsOf(list), (Names{"", "Card"}));
    freeDeviceList(list);
}

// One lookup against a list holding "Primary Sound Driver" and "Ombrel-Speaker".
struct FindCase {
    const char* name;
    const char* found;  // nullptr: none
};

class DeviceFinding : public ::testing::TestWithParam<FindCase> {};

// Only an exact, case-sensitive match of the whole name finds an entry; a GUID-less entry is found
// like any other.
TEST_P(DeviceFinding, ComparesTheWholeNameByteForByte) {
    DeviceEntry* list =
        listFromReports({{false, 0, "Primary Sound Driver"}, {true, 1, "Ombrel-Speaker"}});
    const DeviceEntry* found = findDeviceByName(list, GetParam().name);
    if (GetParam().found == nullptr) {
        EXPECT_EQ(found, nullptr);
    } else {
        ASSERT_NE(found, nullptr);
        EXPECT_STREQ(found->description, GetParam().found);
    }
    freeDeviceList(list);
}

// A different case, a trailing space, a prefix, an empty name and a null name must each find
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, DeviceFinding,
    ::testing::Values(FindCase{"Ombrel-Speaker", "Ombrel-Speaker"},
                      FindCase{"ombrel-speaker", nullptr}, FindCase{"Ombrel-Speaker ", nullptr},
                      FindCase{"Ombrel", nullptr}, FindCase{"", nullptr},
                      FindCase{nullptr, nullptr},
                      FindCase{"Primary Sound Driver", "Primary Sound Driver"}));

// The casts pick between the two findDeviceByName overloads, one for each list type.
TEST(DeviceFindingEmpty, AnEmptyListHasNothing) {
    EXPECT_EQ(findDeviceByName(static_cast<const DeviceEntry*>(nullptr), "X"), nullptr);
    EXPECT_EQ(findDeviceByName(static_cast<const WaveInEntry*>(nullptr), "X"), nullptr);
}

// Scripted wave-input capabilities: device ids listed in failing fail their query.
std::vector<UINT> failing;
// When set, exactly sizeof szPname bytes are copied from it with no terminator added, so it must
// point to at least that many bytes.
const char* productName = nullptr;

// Stands in for the wave-input capability query: ids listed in failing return an error, and the
// others get productName or "Input <id>".
MMRESULT WINAPI scriptedCaps(UINT_PTR id, WAVEINCAPSA* caps, UINT size) {
    EXPECT_EQ(size, sizeof(WAVEINCAPSA));
    for (UINT bad : failing)
        if (bad == id) return MMSYSERR_BADDEVICEID;
    if (productName != nullptr) {
        std::memcpy(caps->szPname, productName, sizeof caps->szPname);
    } else {
        std::snprintf(caps->szPname, sizeof caps->szPname, "Input %u", static_cast<unsigned>(id));
    }
    return MMSYSERR_NOERROR;
}

std::vector<std::string> namesOf(const WaveInEntry* list) {
    std::vector<std::string> names;
    for (; list != nullptr; list = list->next) names.push_back(list->name);
    return names;
}

// failing and productName are shared by all the tests, so each test starts with no failures and
// the default names.
class WaveInList : public ::testing::Test {
  protected:
    void SetUp() override {
        failing.clear();
        productName = nullptr;
    }
};

// Ids 0 to 2 are queried in order and each entry goes in at the head, so the head holds id 2 and
// "input 0" in lower case is not found.
TEST_F(WaveInList, HoldsTheDevicesInReverseWithTheirIds) {
    WaveInEntry* list = buildWaveInList(3, scriptedCaps);
    EXPECT_EQ(namesOf(list), (Names{"Input 2", "Input 1", "Input 0"}));
    EXPECT_EQ(list->deviceId, 2u);
    EXPECT_STREQ(findDeviceByName(list, "Input 0")->name, "Input 0");
    EXPECT_EQ(findDeviceByName(list, "input 0"), nullptr);
    freeWaveInList(list);
}

// Device 2 would answer, but the failure at id 1 ends the list, leaving only device 0.
TEST_F(WaveInList, EndsAtTheFirstDeviceWhoseQueryFails) {
    failing = {1};
    WaveInEntry* list = buildWaveInList(3, scriptedCaps);
    EXPECT_EQ(namesOf(list), (Names{"Input 0"}));
    freeWaveInList(list);
}

// A count of zero and a failure at id 0 both give a null list.
TEST_F(WaveInList, NoDevicesGiveAnEmptyList) {
    EXPECT_EQ(buildWaveInList(0, scriptedCaps), nullptr);
    failing = {0};
    EXPECT_EQ(buildWaveInList(2, scriptedCaps), nullptr);
}

// The 32 'A' bytes come with no terminator; the entry keeps 31 of them plus a terminator, and that
// 31-character name finds it.
TEST_F(WaveInList, AProductNameFillingAll32BytesIsCutTo31AndTerminated) {
    const std::string full(32, 'A');
    productName = full.c_str();
    WaveInEntry* list = buildWaveInList(1, scriptedCaps);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(std::string(list->name), std::string(31, 'A'));
    EXPECT_EQ(findDeviceByName(list, std::string(31, 'A').c_str()), list);
    freeWaveInList(list);
}

// What Wine lists for the test audio stack (tools/services.sh): the sinks by their
// descriptions, their monitors as recording devices, the primary driver without a GUID last.
bool holds(const std::vector<std::string>& names, const std::string& name) {
    for (const std::string& listed : names)
        if (listed == name) return true;
    return false;
}

// Depends on the live sound stack, so it only checks that the expected names are present and that
// the last entry has no GUID.
TEST(WineDeviceLists, PlaybackListHoldsTheSinksAndThePrimaryDriverLast) {
    DeviceEntry* list = listOutputDevices();
    const std::vector<std::string> names = descriptionsOf(list);
    EXPECT_TRUE(holds(names, "Ombrel-Speaker")) << ::testing::PrintToString(names);
    EXPECT_TRUE(holds(names, "Ombrel-Mic")) << ::testing::PrintToString(names);
    const DeviceEntry* last = list;
    while (last != nullptr && last->next != nullptr) last = last->next;
    ASSERT_NE(last, nullptr);
    const GUID zero = {};
    EXPECT_TRUE(IsEqualGUID(last->guid, zero)) << last->description;
    freeDeviceList(list);
}

TEST(WineDeviceLists, RecordingListsHoldTheMonitorOfTheMicSink) {
    DeviceEntry* capture = listCaptureDevices();
    EXPECT_NE(findDeviceByName(capture, "Monitor of Ombrel-Mic"), nullptr)
        << ::testing::PrintToString(descriptionsOf(capture));
    freeDeviceList(capture);

    WaveInEntry* waveIn = listWaveInDevices();
    const WaveInEntry* found = findDeviceByName(waveIn, "Monitor of Ombrel-Mic");
    ASSERT_NE(found, nullptr) << ::testing::PrintToString(namesOf(waveIn));
    // The wave-input entry's id must be below the current device count, so it can be passed to
    // wave-input calls.
    EXPECT_LT(found->deviceId, waveInGetNumDevs());
    freeWaveInList(waveIn);
}

}  // namespace
