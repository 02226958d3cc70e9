#include "Testing/WavWriter.h"

namespace Kiv::Testing {

namespace {

void putU32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}

void putTag(std::vector<uint8_t>& out, const char* tag)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(tag[i]));
}

} // namespace

std::vector<uint8_t> silentWav(uint32_t rate, uint16_t channels, uint16_t bytesPerSample, uint32_t frames)
{
    std::vector<uint8_t> out;
    const uint32_t dataBytes = frames * channels * bytesPerSample;
    putTag(out, "RIFF");
    putU32(out, 4 + 24 + 8 + 4 + 8 + dataBytes);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    putU32(out, 16);
    out.push_back(1), out.push_back(0); // PCM
    out.push_back(uint8_t(channels)), out.push_back(0);
    putU32(out, rate);
    putU32(out, rate * channels * bytesPerSample);
    out.push_back(uint8_t(channels * bytesPerSample)), out.push_back(0);
    out.push_back(uint8_t(bytesPerSample * 8)), out.push_back(0);
    putTag(out, "LIST");
    putU32(out, 3);
    out.insert(out.end(), {'a', 'b', 'c', 0}); // padded to even
    putTag(out, "data");
    putU32(out, dataBytes);
    out.resize(out.size() + dataBytes, 0);
    return out;
}

} // namespace Kiv::Testing
