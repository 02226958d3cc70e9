/*
 * Clips mixed audio to full scale and hands it to a sink picked by a setting string, which either
 * counts the frames or writes them to a WAV file. createSink opens the file and puts a 44-byte
 * header in place; after that each non-empty block appends its samples and rewrites the header
 * from the frame count. Samples go out as given, so clipToFullScale has to run before write.
 */
#include "Platform/AudioOutput/AudioSink.h"

#include "KivBase/Log/Log.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace Kiv::Platform::AudioOutput {

namespace {

void putU32(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

void putU16(uint8_t* p, uint16_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

constexpr uint32_t kRate = 48000;
constexpr uint16_t kChannels = 2;
constexpr uint32_t kHeaderBytes = 44;

} // namespace

void clipToFullScale(float* samples, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        const float v = samples[i];
        // NaN compares false with everything, so the two range tests below would let it through.
        if (std::isnan(v))
            samples[i] = 0.0f;
        else if (v > 1.0f)
            samples[i] = 1.0f;
        else if (v < -1.0f)
            samples[i] = -1.0f;
    }
}

void NullSink::write(const float*, uint32_t frames)
{
    mFrames += frames;
}

WavFileSink::~WavFileSink()
{
    if (mpFile) {
        writeHeader();
        std::fclose(mpFile);
    }
}

bool WavFileSink::open(const std::string& path)
{
    mpFile = std::fopen(path.c_str(), "wb+");
    if (!mpFile) {
        KIV_LOG(Kiv::Base::kLogError, "Audio output: cannot create '%s'", path.c_str());
        return false;
    }
    writeHeader();
    return true;
}

void WavFileSink::writeHeader()
{
    // Past 4 GiB the sizes saturate; such a file is read by its length.
    const uint64_t dataBytes64 = mFrames * kChannels * sizeof(float);
    // The cap leaves room for the 36 added below, so the RIFF size can't wrap. One second, 48000
    // frames, gives 384000 data bytes and a RIFF size of 384036.
    const uint32_t dataBytes = dataBytes64 > 0xFFFFFFFFull - kHeaderBytes ? 0xFFFFFFFFu - kHeaderBytes : uint32_t(dataBytes64);
    uint8_t h[kHeaderBytes];
    std::memcpy(h, "RIFF", 4);
    putU32(h + 4, 36 + dataBytes);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    putU32(h + 16, 16);
    putU16(h + 20, 3); // IEEE float
    putU16(h + 22, kChannels);
    putU32(h + 24, kRate);
    putU32(h + 28, kRate * kChannels * sizeof(float));
    putU16(h + 32, kChannels * sizeof(float));
    putU16(h + 34, 32);
    std::memcpy(h + 36, "data", 4);
    putU32(h + 40, dataBytes);
    const long end = std::ftell(mpFile);
    std::fseek(mpFile, 0, SEEK_SET);
    std::fwrite(h, 1, sizeof(h), mpFile);
    // Samples go on from the old end; left at byte 44, the next block would overwrite the first.
    // In a new file end is 0 and the position is already right.
    if (end > long(kHeaderBytes))
        std::fseek(mpFile, end, SEEK_SET);
    std::fflush(mpFile);
}

void WavFileSink::write(const float* samples, uint32_t frames)
{
    if (!mpFile || frames == 0)
        return;
    // Little-endian hosts only write the floats as they are.
    std::fwrite(samples, sizeof(float) * kChannels, frames, mpFile);
    // The header's sizes come from mFrames, so it is raised first.
    mFrames += frames;
    writeHeader();
}

// Has to accept the same strings as createSink; both refuse a bare "wav:" for want of a path.
bool isSinkSpec(const std::string& spec)
{
    return spec == "null" || (spec.rfind("wav:", 0) == 0 && spec.size() > 4);
}

std::unique_ptr<AudioSink> createSink(const std::string& spec)
{
    if (spec == "null")
        return std::make_unique<NullSink>();
    if (spec.rfind("wav:", 0) == 0 && spec.size() > 4) {
        auto sink = std::make_unique<WavFileSink>();
        if (!sink->open(spec.substr(4)))
            return nullptr;
        return sink;
    }
    KIV_LOG(Kiv::Base::kLogError, "Audio output: unknown sink '%s'", spec.c_str());
    return nullptr;
}

} // namespace Kiv::Platform::AudioOutput
