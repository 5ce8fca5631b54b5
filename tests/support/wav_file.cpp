/*
 * Reads and writes little-endian RIFF WAVE files of 16-bit PCM. readWav walks the chunks after the
 * 12-byte header, takes the channels and rate from a usable fmt chunk, and returns at the first
 * data chunk that follows one. writeWav builds the 44-byte mono header and the samples in a string
 * and writes them in one call.
 */
#include "wav_file.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {
constexpr uint16_t kFormatPcm = 1;
constexpr int kBitsPerSample = 16;

uint32_t read32(const unsigned char* bytes) {
    // The top byte is widened to uint32_t before the shift by 24, so a byte of 0x80 or more is
    // never shifted into an int's sign bit.
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}
uint16_t read16(const unsigned char* bytes) {
    return static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
}
void put32(std::string& out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>(value >> shift & 0xFF);
}
void put16(std::string& out, uint16_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>(value >> 8);
}
}  // namespace

bool readWav(const std::string& path, WavSound& sound) {
    std::ifstream file(path, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)),
                                           std::istreambuf_iterator<char>());
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return false;
    bool formatSeen = false;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const unsigned char* chunk = bytes.data() + at;
        // A recorder cut short may leave a data size beyond the file: take what is there.
        const size_t size = std::min<size_t>(read32(chunk + 4), bytes.size() - at - 8);
        if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16) {
            // Offsets from the chunk start: 8 is the format tag, 10 the channels, 12 the sample
            // rate and 22 the bits per sample.
            if (read16(chunk + 8) != kFormatPcm || read16(chunk + 22) != kBitsPerSample)
                return false;
            sound.channels = read16(chunk + 10);
            sound.sampleRate = static_cast<int>(read32(chunk + 12));
            formatSeen = true;
        } else if (std::memcmp(chunk, "data", 4) == 0 && formatSeen) {
            sound.samples.resize(size / 2);
            for (size_t i = 0; i < sound.samples.size(); ++i)
                sound.samples[i] = static_cast<int16_t>(read16(chunk + 8 + 2 * i));
            return true;
        }
        // Chunks are padded to an even length, so a 7-byte chunk advances by 8 + 7 + 1 = 16 bytes.
        at += 8 + size + (size & 1);
    }
    return false;
}

bool writeWav(const std::string& path, const std::vector<int16_t>& samples, int sampleRate) {
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::string out = "RIFF";
    // The RIFF size counts everything after this field: 4 for WAVE, 24 for the fmt chunk and 8
    // plus the data for the data chunk.
    put32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    put32(out, 16);
    put16(out, kFormatPcm);
    put16(out, 1);
    put32(out, static_cast<uint32_t>(sampleRate));
    put32(out, static_cast<uint32_t>(sampleRate) * 2);
    put16(out, 2);
    put16(out, kBitsPerSample);
    out += "data";
    put32(out, dataBytes);
    for (int16_t sample : samples) put16(out, static_cast<uint16_t>(sample));
    std::ofstream file(path, std::ios::binary);
    file.write(out.data(), static_cast<std::streamsize>(out.size()));
    return static_cast<bool>(file);
}
