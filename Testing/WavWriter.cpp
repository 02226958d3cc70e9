/*
 * Makes sound files in memory. encodeSound hands libsndfile five callbacks that work on one
 * Buffer, so the library writes and seeks in a byte vector as if it were a file, and the finished
 * vector is returned. silentWav builds its header by hand with putTag and putU32 instead, and
 * sineSamples makes interleaved input that encodeSound can take.
 */
#include "Testing/WavWriter.h"

#include <sndfile.h>

#include <cmath>
#include <cstring>

namespace Kiv::Testing {

namespace {

// Appends the value lowest byte first, as RIFF wants it: 44100 (0xAC44) becomes 44 AC 00 00.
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

struct Buffer {
    std::vector<uint8_t> bytes;
    sf_count_t position = 0;
};

sf_count_t bufferLength(void* user)
{
    return sf_count_t(static_cast<Buffer*>(user)->bytes.size());
}

sf_count_t bufferSeek(sf_count_t offset, int whence, void* user)
{
    auto* b = static_cast<Buffer*>(user);
    sf_count_t target = offset;
    if (whence == SEEK_CUR)
        target += b->position;
    else if (whence == SEEK_END)
        target += sf_count_t(b->bytes.size());
    // A target before the start leaves the position as it was. One past the end is accepted, and a
    // later write fills the gap with zeros.
    if (target < 0)
        return -1;
    b->position = target;
    return target;
}

sf_count_t bufferRead(void* data, sf_count_t count, void* user)
{
    auto* b = static_cast<Buffer*>(user);
    const sf_count_t left = sf_count_t(b->bytes.size()) - b->position;
    const sf_count_t n = count < left ? count : (left > 0 ? left : 0);
    if (n > 0)
        std::memcpy(data, b->bytes.data() + b->position, size_t(n));
    b->position += n;
    return n;
}

sf_count_t bufferWrite(const void* data, sf_count_t count, void* user)
{
    auto* b = static_cast<Buffer*>(user);
    // Grows the vector only when the write runs past its end. Earlier bytes are overwritten in
    // place, which lets libsndfile go back and fill in header sizes.
    if (b->bytes.size() < size_t(b->position + count))
        b->bytes.resize(size_t(b->position + count));
    std::memcpy(b->bytes.data() + b->position, data, size_t(count));
    b->position += count;
    return count;
}

sf_count_t bufferTell(void* user)
{
    return static_cast<Buffer*>(user)->position;
}

} // namespace

std::vector<uint8_t> encodeSound(const std::vector<float>& samples, uint32_t rate, uint16_t channels,
    SoundFileFormat format)
{
    SF_INFO info{};
    info.samplerate = int(rate);
    info.channels = channels;
    switch (format) {
    case SoundFileFormat::WavPcm16:
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        break;
    case SoundFileFormat::WavFloat:
        info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
        break;
    case SoundFileFormat::OggVorbis:
        info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
        break;
    case SoundFileFormat::Mp3:
        info.format = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
        break;
    }
    SF_VIRTUAL_IO io = {bufferLength, bufferSeek, bufferRead, bufferWrite, bufferTell};
    Buffer buffer;
    SNDFILE* file = sf_open_virtual(&io, SFM_WRITE, &info, &buffer);
    if (!file)
        return {};
    const sf_count_t frames = sf_count_t(samples.size() / channels);
    const bool ok = sf_writef_float(file, samples.data(), frames) == frames;
    // Closing writes out what the library still holds through the callbacks, so it must come
    // before the bytes are returned.
    sf_close(file);
    if (!ok)
        return {};
    return buffer.bytes;
}

std::vector<float> sineSamples(double frequency, float amplitude, uint32_t rate, uint16_t channels, uint32_t frames)
{
    std::vector<float> out(size_t(frames) * channels);
    for (uint32_t i = 0; i < frames; ++i) {
        const float v = amplitude * float(std::sin(2.0 * 3.14159265358979323846 * frequency * double(i) / double(rate)));
        for (uint16_t c = 0; c < channels; ++c)
            out[size_t(i) * channels + c] = v;
    }
    return out;
}

std::vector<uint8_t> silentWav(uint32_t rate, uint16_t channels, uint16_t bytesPerSample, uint32_t frames)
{
    std::vector<uint8_t> out;
    const uint32_t dataBytes = frames * channels * bytesPerSample;
    putTag(out, "RIFF");
    // Leaves out the 8 bytes of the RIFF tag and this field. 10 mono frames of 2 bytes give 48 +
    // 20 = 68.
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
    // The field gives the 3 real bytes while 4 are stored, so a reader must skip the padding byte
    // to find the data chunk.
    putU32(out, 3);
    out.insert(out.end(), {'a', 'b', 'c', 0}); // padded to even
    putTag(out, "data");
    putU32(out, dataBytes);
    out.resize(out.size() + dataBytes, 0);
    return out;
}

} // namespace Kiv::Testing
