// The click sounds: found in the DLL's WAVE resources past their first 64 bytes, tripled and
// scaled into float blocks, and rebuilt from the resource at every play-volume change.
#include "mike_clicks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "parlo.h"
#include "pipeline.h"
#include "registry_fixture.h"

namespace {

HMODULE parloModule() {
    // The static keeps one module handle for the whole run.
    static HMODULE module = LoadLibraryA("Parlo.dll");
    return module;
}

struct ResourceBytes {
    const uint8_t* bytes = nullptr;
    DWORD size = 0;
};

// Returns empty bytes when the named WAVE resource is missing. Otherwise it returns the locked
// resource data and its size.
ResourceBytes resourceBytes(HMODULE module, const char* name) {
    HRSRC resource = FindResourceA(module, name, "WAVE");
    if (resource == nullptr) return {};
    return {static_cast<const uint8_t*>(LockResource(LoadResource(module, resource))),
            SizeofResource(module, resource)};
}

// Assembles little-endian fields from the header bytes.
uint32_t littleEndian32(const uint8_t* bytes) {
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

uint16_t littleEndian16(const uint8_t* bytes) { return bytes[0] | bytes[1] << 8; }

class ClickResource : public ::testing::TestWithParam<const char*> {};

// Our sounds are canonical WAVE files: the header ends at byte 44 with the data chunk's size.
TEST_P(ClickResource, IsAShortCanonical8000HzMonoPcmWave) {
    // The header offsets used are: 20 format, 22 channels, 24 rate, 34 bits per sample, 40 data
    // size.
    const ResourceBytes wave = resourceBytes(parloModule(), GetParam());
    ASSERT_NE(wave.bytes, nullptr) << GetParam();
    ASSERT_GT(wave.size, 64u);
    EXPECT_EQ(std::memcmp(wave.bytes, "RIFF", 4), 0);
    EXPECT_EQ(std::memcmp(wave.bytes + 8, "WAVEfmt ", 8), 0);
    EXPECT_EQ(littleEndian16(wave.bytes + 20), 1);  // PCM
    EXPECT_EQ(littleEndian16(wave.bytes + 22), 1);  // mono
    EXPECT_EQ(littleEndian32(wave.bytes + 24), 8000u);
    EXPECT_EQ(littleEndian16(wave.bytes + 34), 16);
    EXPECT_EQ(std::memcmp(wave.bytes + 36, "data", 4), 0);
    EXPECT_EQ(littleEndian32(wave.bytes + 40), wave.size - 44);
    EXPECT_LT(wave.size, 4000u) << "a click is a short sound";
}

TEST_P(ClickResource, SamplesStartAtByte64OfTheResource) {
    const ResourceBytes wave = resourceBytes(parloModule(), GetParam());
    const ClickSound sound = findClickSound(parloModule(), GetParam());
    ASSERT_NE(wave.bytes, nullptr);
    // The samples point into the resource itself, 64 bytes in, and are not a copy. The count is
    // (size - 64) / 2, which drops an odd trailing byte.
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(sound.samples), wave.bytes + 64);
    EXPECT_EQ(sound.count, static_cast<int>((wave.size - 64) / 2));
}

INSTANTIATE_TEST_SUITE_P(Sounds, ClickResource, ::testing::Values("MIKESTART", "MIKESTOP"));

struct ShortCase {
    const char* name;
    int count;
};

class ShortClickResource : public ::testing::TestWithParam<ShortCase> {};

TEST_P(ShortClickResource, GivesNoSamplesRatherThanReadingPastIt) {
    // These names are looked up in the test executable's own resources. Each name's expected count
    // comes from the table below.
    const ClickSound sound = findClickSound(GetModuleHandleA(nullptr), GetParam().name);
    EXPECT_EQ(sound.count, GetParam().count);
    if (GetParam().count == 1) {
        ASSERT_NE(sound.samples, nullptr);
        EXPECT_EQ(sound.samples[0], -95);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ShortClickResource,
                         ::testing::Values(ShortCase{"ABSENT", 0}, ShortCase{"SHORTCLICK", 0},
                                           ShortCase{"NOSAMPLES", 0}, ShortCase{"ONESAMPLE", 1}));

TEST(ClickBlock, RepeatsEachSampleThreeTimesScaledByTheGain) {
    const short samples[] = {-95, 0, 32767};
    std::vector<float> block(9, 99.0f);
    // Each sample is multiplied by the gain and written three times, so the block needs room for 3
    // * count values. The second fill overwrites all nine.
    fillClickBlock(samples, 3, 2.0f, block.data());
    EXPECT_EQ(block, (std::vector<float>{-190, -190, -190, 0, 0, 0, 65534, 65534, 65534}));
    fillClickBlock(samples, 3, 1.0f, block.data());
    EXPECT_EQ(block, (std::vector<float>{-95, -95, -95, 0, 0, 0, 32767, 32767, 32767}));
}

// Through a pipeline of the real DLL: the blocks follow the play volume without compounding.
class PipelineClicks : public CleanSettingsTest {
  protected:
    void SetUp() override {
        CleanSettingsTest::SetUp();
        // Parlo_Init's result is not checked in this fixture.
        Parlo_Init();
        PipelineConfig config = {};
        config.size = sizeof config;
        config.noPlayback = 1;
        config.noRecording = 1;
        pipeline = Parlo_CreatePipeline(&config);
        ASSERT_NE(pipeline, nullptr);
    }
    void TearDown() override {
        Parlo_DestroyPipeline(pipeline);
        Parlo_Shutdown();
        CleanSettingsTest::TearDown();
    }

    // Every block value equals the resource sample it comes from times gain.
    static void expectBlock(const float* block, int length, const char* name, float gain) {
        // Each block value is compared with the resource sample at index i / 3 times the gain.
        const ClickSound sound = findClickSound(parloModule(), name);
        ASSERT_EQ(length, 3 * sound.count) << name;
        for (int i = 0; i < length; ++i)
            ASSERT_EQ(block[i], sound.samples[i / 3] * gain) << name << " value " << i;
    }

    Pipeline* pipeline = nullptr;
};

TEST_F(PipelineClicks, BlocksFollowThePlayVolumeWithoutCompounding) {
    // Both blocks start at gain 2.0, which is the default play volume 64 divided by 32.
    EXPECT_EQ(pipeline->startClickSamples, findClickSound(parloModule(), "MIKESTART").samples);
    EXPECT_EQ(pipeline->stopClickSamples, findClickSound(parloModule(), "MIKESTOP").samples);
    expectBlock(pipeline->startClickBuffer, pipeline->startClickLength, "MIKESTART", 2.0f);
    expectBlock(pipeline->stopClickBuffer, pipeline->stopClickLength, "MIKESTOP", 2.0f);
    const float* startBlock = pipeline->startClickBuffer;

    // Going to 96 and then 32 must give a gain of 1.0, not 3.0 * 1.0. This shows each rebuild
    // starts from the resource rather than from the previous block.
    for (unsigned volume : {64u, 32u, 96u, 32u}) {
        Parlo_SetVolume(pipeline, PARLO_PLAYVOLUME, volume);
        expectBlock(pipeline->startClickBuffer, pipeline->startClickLength, "MIKESTART",
                    volume / 32.0f);
        expectBlock(pipeline->stopClickBuffer, pipeline->stopClickLength, "MIKESTOP",
                    volume / 32.0f);
    }
    EXPECT_EQ(pipeline->startClickBuffer, startBlock) << "rebuilt in place, not reallocated";
}

}  // namespace
