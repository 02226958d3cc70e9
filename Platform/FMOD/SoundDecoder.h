#pragma once
// Decoding of sound files into the mixer's format (48 kHz interleaved float
// stereo): libsndfile reads WAV, FLAC, Ogg Vorbis and MP3 by content and
// libsamplerate converts other rates with one fixed converter. The source is
// read in fixed chunks whatever the caller asks for, so the same file gives
// the same samples however it is read: whole, block by block or skipped.
#include "Platform/FMOD/FMODTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kiv::Platform::FMOD {

// Bytes of a file: from memory or through the mixer's file callbacks.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual int64_t size() const = 0;
    // Bytes read, 0 at the end or on a failure.
    virtual int64_t read(void* buffer, int64_t bytes) = 0;
    virtual bool seek(int64_t position) = 0;
    virtual int64_t tell() const = 0;
};

struct FileCallbacks {
    FMOD_FILE_OPEN_CALLBACK open = nullptr;
    FMOD_FILE_CLOSE_CALLBACK close = nullptr;
    FMOD_FILE_READ_CALLBACK read = nullptr;
    FMOD_FILE_SEEK_CALLBACK seek = nullptr;
};

std::unique_ptr<ByteSource> memorySource(std::shared_ptr<const std::vector<uint8_t>> bytes);
// Opens `name` through the callbacks (or as a local file when none are set);
// null when the open fails.
std::unique_ptr<ByteSource> fileSource(const FileCallbacks& callbacks, const std::string& name);
// The whole file through the callbacks; false when it cannot be opened or read.
bool readWholeFile(const FileCallbacks& callbacks, const std::string& name, std::vector<uint8_t>& out);

class SoundDecoder {
public:
    // Null when the bytes are no sound this decoder reads.
    static std::unique_ptr<SoundDecoder> open(std::unique_ptr<ByteSource> source);
    ~SoundDecoder();
    SoundDecoder(const SoundDecoder&) = delete;
    SoundDecoder& operator=(const SoundDecoder&) = delete;

    int32_t sourceRate() const { return mSourceRate; }
    int32_t sourceChannels() const { return mSourceChannels; }
    // Frames the file declares at its own rate.
    uint64_t sourceFrames() const { return mSourceFrames; }

    // Up to `frames` output frames into `out` (2 floats each); fewer only at
    // the end of the sound. The output of a source of N frames at rate R is
    // exactly N x 48000 / R frames (rounded down).
    uint32_t read(float* out, uint32_t frames);
    // As read, dropping the frames.
    uint32_t skip(uint32_t frames);
    // Back to the first frame; false when the source cannot seek.
    bool rewind();
    // True once every frame was handed out (decodes ahead when it must).
    bool atEnd();

private:
    SoundDecoder() = default;
    bool fill();
    void toStereo(float* out, size_t frames) const;

    std::unique_ptr<ByteSource> mpSource;
    void* mpFile = nullptr;     // SNDFILE
    void* mpResampler = nullptr; // SRC_STATE
    int32_t mSourceRate = 0;
    int32_t mSourceChannels = 0;
    uint64_t mSourceFrames = 0;
    uint64_t mConsumed = 0;  // source frames read
    uint64_t mProduced = 0;  // output frames handed out or queued
    bool mbSourceEnded = false;
    bool mbEnded = false;
    // 16-bit PCM read raw and scaled here rather than by libsndfile.
    bool mbRawPcm16 = false;
    std::vector<int16_t> mRaw;
    std::vector<float> mChunk;
    std::vector<float> mStereo;    // the chunk before the converter
    std::vector<float> mResampled; // the converter's output
    std::vector<float> mFifo;
    size_t mFifoStart = 0;
};

// The most output frames a sound decoded whole may hold: ten minutes.
// Longer sounds are streams.
inline constexpr uint64_t kMaxDecodedFrames = 48000ull * 600;

// A whole file decoded into the mixer's format; false when it is no sound
// or decodes to more than `maxFrames` frames (`out` is then empty).
bool decodeAll(std::unique_ptr<ByteSource> source, std::vector<float>& out, int32_t* sourceRate = nullptr,
    uint64_t* sourceFrames = nullptr, uint64_t maxFrames = kMaxDecodedFrames);

} // namespace Kiv::Platform::FMOD
