// Transmit key names and the summary's transmit-key sentence.
#include "key_names.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// code is a stored key code and name is what keyName must return for it.
struct KeyCase {
    uint32_t code;
    const char* name;
};

class KeyNames : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyNames, NameTheCode) { EXPECT_EQ(keyName(GetParam().code), GetParam().name); }

// Unnamed codes print as "0x" followed by two upper-case hex digits, so 0x0A gives "0x0A". Codes
// above 0xFF, such as 0x100, give kUnknownKeyName.
INSTANTIATE_TEST_SUITE_P(
    NamedAndUnnamed, KeyNames,
    ::testing::Values(
        // Mouse buttons and the named runs, at their edges.
        KeyCase{0x01, "L BUTTON"}, KeyCase{0x02, "R BUTTON"}, KeyCase{0x04, "M BUTTON"},
        KeyCase{0x08, "BACKSPACE"}, KeyCase{0x0D, "ENTER"}, KeyCase{0x12, "ALT"},
        KeyCase{0x14, "CAPS LOCK"}, KeyCase{0x1A, "KANJI"}, KeyCase{0x1D, "NON CONV"},
        KeyCase{0x1F, "MODE"}, KeyCase{0x20, "SPACE"}, KeyCase{0x22, "PAGE DN"},
        KeyCase{0x28, "DOWN"}, KeyCase{0x2F, "HELP"}, KeyCase{0x30, "0"}, KeyCase{0x39, "9"},
        KeyCase{0x41, "A"}, KeyCase{0x5A, "Z"}, KeyCase{0x5B, "L WIN"}, KeyCase{0x5D, "APPS"},
        KeyCase{0x60, "PAD 0"}, KeyCase{0x69, "PAD 9"}, KeyCase{0x6A, "PAD *"},
        KeyCase{0x6C, "SEPARATOR"}, KeyCase{0x6F, "PAD /"}, KeyCase{0x70, "F1"},
        KeyCase{0x7B, "F12"}, KeyCase{0x87, "F24"}, KeyCase{0x90, "NUMLOCK"},
        KeyCase{0x91, "SCROLL"}, KeyCase{0xA0, "L SHIFT"}, KeyCase{0xA5, "R MENU"},
        KeyCase{0xBA, ";"}, KeyCase{0xBB, "="}, KeyCase{0xBF, "/"}, KeyCase{0xC0, "`"},
        KeyCase{0xDB, "["}, KeyCase{0xDC, "\\"}, KeyCase{0xDD, "]"}, KeyCase{0xDE, "\""},
        KeyCase{0xF6, "ATTN"}, KeyCase{0xFE, "OEM CLR"},
        // Codes without a name of their own, at the edges of each gap.
        KeyCase{0x00, "0x00"}, KeyCase{0x05, "0x05"}, KeyCase{0x07, "0x07"}, KeyCase{0x0A, "0x0A"},
        KeyCase{0x0F, "0x0F"}, KeyCase{0x3A, "0x3A"}, KeyCase{0x40, "0x40"}, KeyCase{0x5E, "0x5E"},
        KeyCase{0x5F, "0x5F"}, KeyCase{0x88, "0x88"}, KeyCase{0x8F, "0x8F"}, KeyCase{0x92, "0x92"},
        KeyCase{0x9F, "0x9F"}, KeyCase{0xA6, "0xA6"}, KeyCase{0xB9, "0xB9"}, KeyCase{0xC1, "0xC1"},
        KeyCase{0xDA, "0xDA"}, KeyCase{0xDF, "0xDF"}, KeyCase{0xE2, "0xE2"}, KeyCase{0xF5, "0xF5"},
        KeyCase{0xFF, "0xFF"},
        // A stored code no key can have.
        KeyCase{0x100, kUnknownKeyName}, KeyCase{0xFFFFFFFF, kUnknownKeyName}));

TEST(KeyNames, EveryCodeHasAShortName) {
    // uint32_t lets the loop end after 0xFF, whereas an 8-bit counter would wrap around forever.
    for (uint32_t code = 0; code <= 0xFF; ++code) {
        std::string name = keyName(code);
        EXPECT_FALSE(name.empty()) << code;
        // Nine is the length of the longest names, such as "CAPS LOCK" and "SEPARATOR".
        EXPECT_LE(name.size(), 9u) << code;
    }
}

// Any nonzero second argument, whether 1 or 7, adds "ALT + ". 300 is beyond 0xFF and so gets the
// unknown name.
TEST(TransmitKeySentence, NamesTheKeyWithAltWhenSet) {
    EXPECT_EQ(transmitKeySentence(0x7B, 0), "Your transmit key is F12");
    EXPECT_EQ(transmitKeySentence(0x7B, 1), "Your transmit key is ALT + F12");
    EXPECT_EQ(transmitKeySentence(0x04, 7), "Your transmit key is ALT + M BUTTON");
    EXPECT_EQ(transmitKeySentence(300, 0), std::string("Your transmit key is ") + kUnknownKeyName);
}

}  // namespace
