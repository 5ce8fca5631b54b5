// Names of transmit keys by Windows virtual-key code, and the summary's transmit-key sentence.
// Plain logic, no windows.
#pragma once

#include <cstdint>
#include <string>

// Shown for a stored code that no key can have.
constexpr const char* kUnknownKeyName = "UNKNOWN KEY";

// The short upper-case name of a code 0..255; codes without a name read "0x" and two hex digits.
std::string keyName(uint32_t code);

// "Your transmit key is [ALT + ]<name>".
std::string transmitKeySentence(uint32_t code, uint32_t withAlt);
