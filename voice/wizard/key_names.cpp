/*
 * Turns a virtual-key code into a short display name and builds the summary's transmit-key
 * sentence. keyName first tries the contiguous runs (digits, letters, keypad digits, F1 to F24),
 * then the table of single names, and last a hex spelling. Every code up to 255 therefore gets
 * some text, and larger codes get kUnknownKeyName.
 */
#include "key_names.h"

#include <cstdio>

namespace {

// One named code. The lookup scans kNamedKeys in order, so a duplicated code would give its first
// name.
struct NamedKey {
    uint8_t code;
    const char* name;
};

// Codes whose names do not follow a run (digits, letters, keypad digits and F-keys do).
constexpr NamedKey kNamedKeys[] = {
    {0x01, "L BUTTON"},  {0x02, "R BUTTON"},  {0x03, "CANCEL"},  {0x04, "M BUTTON"},
    {0x08, "BACKSPACE"}, {0x09, "TAB"},       {0x0C, "CLEAR"},   {0x0D, "ENTER"},
    {0x10, "SHIFT"},     {0x11, "CONTROL"},   {0x12, "ALT"},     {0x13, "PAUSE"},
    {0x14, "CAPS LOCK"}, {0x15, "KANA"},      {0x16, "HANGUL"},  {0x17, "JUNJA"},
    {0x18, "FINAL"},     {0x19, "HANJA"},     {0x1A, "KANJI"},   {0x1B, "ESCAPE"},
    {0x1C, "CONVERT"},   {0x1D, "NON CONV"},  {0x1E, "ACCEPT"},  {0x1F, "MODE"},
    {0x20, "SPACE"},     {0x21, "PAGE UP"},   {0x22, "PAGE DN"}, {0x23, "END"},
    {0x24, "HOME"},      {0x25, "LEFT"},      {0x26, "UP"},      {0x27, "RIGHT"},
    {0x28, "DOWN"},      {0x29, "SELECT"},    {0x2A, "PRINT"},   {0x2B, "EXECUTE"},
    {0x2C, "SNAPSHOT"},  {0x2D, "INSERT"},    {0x2E, "DELETE"},  {0x2F, "HELP"},
    {0x5B, "L WIN"},     {0x5C, "R WIN"},     {0x5D, "APPS"},    {0x6A, "PAD *"},
    {0x6B, "PAD +"},     {0x6C, "SEPARATOR"}, {0x6D, "PAD -"},   {0x6E, "PAD ."},
    {0x6F, "PAD /"},     {0x90, "NUMLOCK"},   {0x91, "SCROLL"},  {0xA0, "L SHIFT"},
    {0xA1, "R SHIFT"},   {0xA2, "L CTRL"},    {0xA3, "R CTRL"},  {0xA4, "L MENU"},
    {0xA5, "R MENU"},    {0xBA, ";"},         {0xBB, "="},       {0xBC, ","},
    {0xBD, "-"},         {0xBE, "."},         {0xBF, "/"},       {0xC0, "`"},
    {0xDB, "["},         {0xDC, "\\"},        {0xDD, "]"},       {0xDE, "\""},
    {0xF6, "ATTN"},      {0xF7, "CRSEL"},     {0xF8, "EXSEL"},   {0xF9, "EREOF"},
    {0xFA, "PLAY"},      {0xFB, "ZOOM"},      {0xFC, "NONAME"},  {0xFD, "PA1"},
    {0xFE, "OEM CLR"},
};

// Codes above this get kUnknownKeyName rather than a hex spelling.
constexpr uint32_t kLastKeyCode = 0xFF;

// Formats one unsigned number into a 16-byte buffer. snprintf cuts longer text rather than
// overrunning, and the outputs here, such as "0xFF" or "PAD 9", fit.
std::string formatted(const char* format, uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, format, static_cast<unsigned>(value));
    return text;
}

}  // namespace

std::string keyName(uint32_t code) {
    if (code > kLastKeyCode) return kUnknownKeyName;
    // Digit and letter keys share their ASCII codes, so the name is that character: 0x41 gives
    // "A".
    if (code >= '0' && code <= '9') return std::string(1, static_cast<char>(code));
    if (code >= 'A' && code <= 'Z') return std::string(1, static_cast<char>(code));
    // Example: 0x63 gives "PAD 3", and 0x7B gives "F" plus 11 + 1, which is "F12".
    if (code >= 0x60 && code <= 0x69) return formatted("PAD %u", code - 0x60);
    if (code >= 0x70 && code <= 0x87) return formatted("F%u", code - 0x70 + 1);
    for (const NamedKey& key : kNamedKeys) {
        if (key.code == code) return key.name;
    }
    // Example: 0x07 is in no run and not in the table, so it gives "0x07".
    return formatted("0x%02X", code);
}

// Any non-zero withAlt adds the "ALT + " prefix.
std::string transmitKeySentence(uint32_t code, uint32_t withAlt) {
    return std::string(withAlt != 0 ? "Your transmit key is ALT + " : "Your transmit key is ") +
           keyName(code);
}
