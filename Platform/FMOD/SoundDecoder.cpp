/*
 * Turns the bytes of a sound file into the mixer's stereo frames. A ByteSource supplies bytes from
 * memory, from the file callbacks or from a local file, and the vio functions present it to
 * libsndfile as a virtual file. SoundDecoder::fill reads one chunk, makes it stereo, converts the
 * rate if needed and appends the result to a queue; read, skip and atEnd take from that queue and
 * call fill when it runs dry. A decoder carries its position and converter state from call to call
 * and has no lock, so it must not be used from two threads at once.
 */
#include "Platform/FMOD/SoundDecoder.h"

#include <samplerate.h>
#include <sndfile.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>

namespace Kiv::Platform::FMOD {

namespace {

// The raw and float chunk buffers are sized from this, and a read that returns fewer frames is
// taken as the end of the source.
constexpr uint32_t kChunkFrames = 1024;
// With a 48 kHz mix these limits keep the conversion ratio between 0.125 and 48, well within the
// 1/256 to 256 that libsamplerate accepts.
constexpr int32_t kMinRate = 1000;
constexpr int32_t kMaxRate = 384000;
constexpr int32_t kMaxChannels = 16;

// Shares ownership of the bytes, so they stay alive as long as a decoder reads them, even if the
// sound that supplied them is gone.
class MemorySource : public ByteSource {
public:
    explicit MemorySource(std::shared_ptr<const std::vector<uint8_t>> bytes) : mpBytes(std::move(bytes)) {}
    int64_t size() const override { return int64_t(mpBytes->size()); }
    int64_t read(void* buffer, int64_t bytes) override
    {
        const int64_t left = size() - mPosition;
        // Clamped at both ends: a request past the end is cut to what is left, and a negative one
        // reads nothing.
        const int64_t n = std::max<int64_t>(0, std::min(left, bytes));
        if (n > 0)
            std::memcpy(buffer, mpBytes->data() + mPosition, size_t(n));
        mPosition += n;
        return n;
    }
    bool seek(int64_t position) override
    {
        if (position < 0 || position > size())
            return false;
        mPosition = position;
        return true;
    }
    int64_t tell() const override { return mPosition; }

private:
    std::shared_ptr<const std::vector<uint8_t>> mpBytes;
    int64_t mPosition = 0;
};

// Owns an open callback handle and closes it on destruction. The callbacks are called without null
// checks, so it must be built with all four set, as fileSource does.
class CallbackSource : public ByteSource {
public:
    CallbackSource(const FileCallbacks& callbacks, void* handle, uint32_t size)
        : mCallbacks(callbacks), mpHandle(handle), mSize(size)
    {
    }
    ~CallbackSource() override { mCallbacks.close(mpHandle, nullptr); }
    int64_t size() const override { return mSize; }
    int64_t read(void* buffer, int64_t bytes) override
    {
        // The size arrived as 32 bits, so a count clamped to the bytes left fits the callback's
        // 32-bit parameter.
        const int64_t n = std::max<int64_t>(0, std::min<int64_t>(bytes, mSize - mPosition));
        if (n == 0)
            return 0;
        uint32_t got = 0;
        const FMOD_RESULT result = mCallbacks.read(mpHandle, buffer, uint32_t(n), &got, nullptr);
        // End of file is not a failure here: the callback may report it along with the last bytes,
        // which still count.
        if (result != FMOD_OK && result != FMOD_ERR_FILE_EOF)
            return 0;
        // A callback that claims more than was asked for must not push the position past the
        // request.
        got = std::min<uint32_t>(got, uint32_t(n));
        mPosition += got;
        return got;
    }
    bool seek(int64_t position) override
    {
        if (position < 0 || position > mSize)
            return false;
        // The position changes only after the callback has succeeded, so a failed seek leaves the
        // tracked position as it was.
        if (mCallbacks.seek(mpHandle, uint32_t(position), nullptr) != FMOD_OK)
            return false;
        mPosition = position;
        return true;
    }
    int64_t tell() const override { return mPosition; }

private:
    FileCallbacks mCallbacks;
    void* mpHandle;
    int64_t mSize;
    int64_t mPosition = 0;
};

// Takes over the FILE and closes it on destruction.
class LocalFileSource : public ByteSource {
public:
    LocalFileSource(std::FILE* file, int64_t size) : mpFile(file), mSize(size) {}
    ~LocalFileSource() override { std::fclose(mpFile); }
    int64_t size() const override { return mSize; }
    int64_t read(void* buffer, int64_t bytes) override
    {
        const size_t n = std::fread(buffer, 1, size_t(std::max<int64_t>(0, bytes)), mpFile);
        mPosition += int64_t(n);
        return int64_t(n);
    }
    bool seek(int64_t position) override
    {
        if (position < 0 || position > mSize || std::fseek(mpFile, long(position), SEEK_SET) != 0)
            return false;
        mPosition = position;
        return true;
    }
    int64_t tell() const override { return mPosition; }

private:
    std::FILE* mpFile;
    int64_t mSize;
    int64_t mPosition = 0;
};

sf_count_t vioLength(void* user)
{
    return static_cast<ByteSource*>(user)->size();
}

// Turns libsndfile's three seek origins into an absolute position. With a 100-byte source, an
// offset of -10 from SEEK_END gives 90; a target outside 0 to 100 is refused with -1.
sf_count_t vioSeek(sf_count_t offset, int whence, void* user)
{
    auto* source = static_cast<ByteSource*>(user);
    int64_t target = offset;
    if (whence == SEEK_CUR)
        target = source->tell() + offset;
    else if (whence == SEEK_END)
        target = source->size() + offset;
    if (!source->seek(target))
        return -1;
    return source->tell();
}

sf_count_t vioRead(void* buffer, sf_count_t count, void* user)
{
    return static_cast<ByteSource*>(user)->read(buffer, count);
}

// Fills the write slot of the table; files are opened with SFM_READ, so nothing is to be written.
sf_count_t vioWrite(const void*, sf_count_t, void*)
{
    return 0;
}

sf_count_t vioTell(void* user)
{
    return static_cast<ByteSource*>(user)->tell();
}

// The order must match the fields of SF_VIRTUAL_IO: length, seek, read, write, tell.
SF_VIRTUAL_IO sVirtualIo = {vioLength, vioSeek, vioRead, vioWrite, vioTell};

} // namespace

std::unique_ptr<ByteSource> memorySource(std::shared_ptr<const std::vector<uint8_t>> bytes)
{
    if (!bytes)
        return nullptr;
    return std::make_unique<MemorySource>(std::move(bytes));
}

std::unique_ptr<ByteSource> fileSource(const FileCallbacks& callbacks, const std::string& name)
{
    // One missing callback is enough to fall back to the local file system, as CallbackSource
    // needs the full set.
    if (!callbacks.open || !callbacks.close || !callbacks.read || !callbacks.seek) {
        std::FILE* file = std::fopen(name.c_str(), "rb");
        if (!file)
            return nullptr;
        // The size is found by seeking to the end; the file must then be wound back, since
        // LocalFileSource starts counting at 0. A failed ftell gives -1, which becomes an empty
        // source.
        std::fseek(file, 0, SEEK_END);
        const long size = std::ftell(file);
        std::fseek(file, 0, SEEK_SET);
        return std::make_unique<LocalFileSource>(file, std::max(0L, size));
    }
    uint32_t size = 0;
    void* handle = nullptr;
    if (callbacks.open(name.c_str(), &size, &handle, nullptr) != FMOD_OK || !handle)
        return nullptr;
    return std::make_unique<CallbackSource>(callbacks, handle, size);
}

// Loops because a source may return less than was asked. If reading stops early, `out` is cut to
// the bytes received and the result is still true; only a failed open gives false.
bool readWholeFile(const FileCallbacks& callbacks, const std::string& name, std::vector<uint8_t>& out)
{
    std::unique_ptr<ByteSource> source = fileSource(callbacks, name);
    if (!source)
        return false;
    out.resize(size_t(source->size()));
    int64_t done = 0;
    while (done < int64_t(out.size())) {
        const int64_t n = source->read(out.data() + done, int64_t(out.size()) - done);
        if (n <= 0)
            break;
        done += n;
    }
    out.resize(size_t(done));
    return true;
}

// Each early return drops the half-built decoder, whose destructor frees whatever was opened so
// far.
std::unique_ptr<SoundDecoder> SoundDecoder::open(std::unique_ptr<ByteSource> source)
{
    if (!source)
        return nullptr;
    std::unique_ptr<SoundDecoder> decoder(new SoundDecoder());
    // The decoder must own the source before the open, because libsndfile keeps the raw pointer
    // and calls through it until sf_close.
    decoder->mpSource = std::move(source);
    SF_INFO info{};
    SNDFILE* file = sf_open_virtual(&sVirtualIo, SFM_READ, &info, decoder->mpSource.get());
    if (!file)
        return nullptr;
    decoder->mpFile = file;
    if (info.samplerate < kMinRate || info.samplerate > kMaxRate || info.channels < 1 || info.channels > kMaxChannels
        || info.frames < 0)
        return nullptr;
    decoder->mSourceRate = info.samplerate;
    decoder->mSourceChannels = info.channels;
    decoder->mSourceFrames = uint64_t(info.frames);
    // Sources already at the mix rate get no converter, and a null mpResampler is what fill tests
    // to bypass that stage.
    if (info.samplerate != kMixRate) {
        int error = 0;
        decoder->mpResampler = src_new(SRC_SINC_FASTEST, kMixChannels, &error);
        if (!decoder->mpResampler)
            return nullptr;
    }
    // 16-bit PCM in the host's byte order is scaled here from the raw
    // samples, a pass less than through libsndfile's float reads.
    decoder->mbRawPcm16 = std::endian::native == std::endian::little
        && (info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_WAV && (info.format & SF_FORMAT_SUBMASK) == SF_FORMAT_PCM_16
        && sf_command(file, SFC_RAW_DATA_NEEDS_ENDSWAP, nullptr, 0) == SF_FALSE;
    // Just one of the two buffers is sized; fill and toStereo pick the same one by mbRawPcm16.
    if (decoder->mbRawPcm16)
        decoder->mRaw.resize(size_t(kChunkFrames) * size_t(info.channels));
    else
        decoder->mChunk.resize(size_t(kChunkFrames) * size_t(info.channels));
    return decoder;
}

// The body runs before the members are destroyed, so mpSource is still alive while sf_close may
// call into it.
SoundDecoder::~SoundDecoder()
{
    if (mpResampler)
        src_delete(static_cast<SRC_STATE*>(mpResampler));
    if (mpFile)
        sf_close(static_cast<SNDFILE*>(mpFile));
}

// Frames of the source's chunk as mixer stereo into `out`: the first
// channel doubled for mono, the first two otherwise.
void SoundDecoder::toStereo(float* out, size_t frames) const
{
    // This is also the stride between frames: with 6 channels, frame 2 is taken from samples 12
    // and 13, and the other four are dropped.
    const size_t channels = size_t(mSourceChannels);
    if (mbRawPcm16) {
        // libsndfile's own scaling of 16-bit samples to floats: exact.
        constexpr float kScale = 1.0f / 32768.0f;
        const int16_t* in = mRaw.data();
        if (channels == 1) {
            for (size_t i = 0; i < frames; ++i) {
                const float value = float(in[i]) * kScale;
                out[i * 2] = value;
                out[i * 2 + 1] = value;
            }
        } else {
            for (size_t i = 0; i < frames; ++i) {
                out[i * 2] = float(in[i * channels]) * kScale;
                out[i * 2 + 1] = float(in[i * channels + 1]) * kScale;
            }
        }
        return;
    }
    const float* in = mChunk.data();
    if (channels == 1) {
        for (size_t i = 0; i < frames; ++i) {
            out[i * 2] = in[i];
            out[i * 2 + 1] = in[i];
        }
    } else {
        for (size_t i = 0; i < frames; ++i) {
            out[i * 2] = in[i * channels];
            out[i * 2 + 1] = in[i * channels + 1];
        }
    }
}

// Decodes one more chunk onto the queue. Returns false once the sound has ended; true does not
// promise new frames, since the converter may hold its input back.
bool SoundDecoder::fill()
{
    if (mbEnded)
        return false;
    // Drops the samples already handed out once they make up at least half of the queue, so it
    // does not grow without bound and is not shifted on each call.
    if (mFifoStart > 0 && mFifoStart * 2 >= mFifo.size()) {
        mFifo.erase(mFifo.begin(), mFifo.begin() + std::ptrdiff_t(mFifoStart));
        mFifoStart = 0;
    }
    // Taken after the compaction above, because the frames added are later counted as the growth
    // from this size.
    const size_t before = mFifo.size();
    sf_count_t got = 0;
    if (!mbSourceEnded) {
        auto* file = static_cast<SNDFILE*>(mpFile);
        if (mbRawPcm16) {
            const size_t frameBytes = size_t(mSourceChannels) * sizeof(int16_t);
            // Raw reads count in bytes and need whole frames: 1024 stereo frames are 4096 bytes,
            // and the result is divided back into frames.
            const sf_count_t bytes = sf_read_raw(file, mRaw.data(), sf_count_t(kChunkFrames * frameBytes));
            got = bytes > 0 ? bytes / sf_count_t(frameBytes) : 0;
        } else {
            got = sf_readf_float(file, mChunk.data(), kChunkFrames);
        }
        if (got < 0)
            got = 0;
        // A source whose length is a multiple of 1024 ends one call later, on a read of 0 frames.
        if (got < sf_count_t(kChunkFrames))
            mbSourceEnded = true;
        mConsumed += uint64_t(got);
        // Without a converter the chunk goes straight onto the queue.
        std::vector<float>& stereo = mpResampler ? mStereo : mFifo;
        const size_t at = mpResampler ? 0 : before;
        stereo.resize(at + size_t(got) * 2);
        toStereo(stereo.data() + at, size_t(got));
    } else if (mpResampler) {
        mStereo.clear();
    }
    if (mpResampler) {
        auto* state = static_cast<SRC_STATE*>(mpResampler);
        const double ratio = double(kMixRate) / double(mSourceRate);
        std::vector<float>& out = mResampled;
        // Room for one converted chunk plus some slack. From 44100 Hz that is 1114.6 + 256, cut to
        // 1370 frames or 2740 floats. If it does not suffice, the loop below goes round again.
        out.resize(size_t(double(kChunkFrames) * ratio + 256) * 2);
        long inputLeft = long(got);
        const float* input = mStereo.data();
        for (;;) {
            SRC_DATA data{};
            data.data_in = input;
            data.input_frames = inputLeft;
            data.data_out = out.data();
            data.output_frames = long(out.size() / 2);
            data.src_ratio = ratio;
            // Tells the converter to release the tail it holds back while it waits for further
            // input.
            data.end_of_input = mbSourceEnded ? 1 : 0;
            if (src_process(state, &data) != 0)
                break;
            mFifo.insert(mFifo.end(), out.begin(), out.begin() + data.output_frames_gen * 2);
            input += data.input_frames_used * 2;
            inputLeft -= data.input_frames_used;
            // The converter may stop before it has used the whole chunk; the rest must go in
            // before the next chunk is read.
            if (inputLeft > 0)
                continue;
            // At the end the converter is drained until it gives nothing more.
            if (!mbSourceEnded || data.output_frames_gen == 0)
                break;
        }
    }
    mProduced += (mFifo.size() - before) / 2;
    if (mbSourceEnded) {
        // The total follows the frames really read, not the number the file declares. 1000 frames
        // at 44100 Hz make 1088.4, so 1088. The converter's output is cut or padded with silence
        // to that length; without a converter the counts already agree.
        const uint64_t total = mConsumed * uint64_t(kMixRate) / uint64_t(mSourceRate);
        if (mProduced > total) {
            mFifo.resize(mFifo.size() - size_t(mProduced - total) * 2);
        } else if (mProduced < total) {
            mFifo.resize(mFifo.size() + size_t(total - mProduced) * 2, 0.0f);
        }
        mProduced = total;
        mbEnded = true;
    }
    return true;
}

// Serves from the queue and refills it as needed. A null `out` drops the frames, which is how skip
// works.
uint32_t SoundDecoder::read(float* out, uint32_t frames)
{
    uint32_t done = 0;
    while (done < frames) {
        const size_t available = (mFifo.size() - mFifoStart) / 2;
        if (available == 0) {
            if (!fill())
                break;
            // Checks the queue again, since a successful fill may have added nothing. The loop
            // ends because fill returns false once the sound is over.
            continue;
        }
        const uint32_t n = uint32_t(std::min<size_t>(available, frames - done));
        if (out)
            std::memcpy(out + size_t(done) * 2, mFifo.data() + mFifoStart, size_t(n) * 2 * sizeof(float));
        mFifoStart += size_t(n) * 2;
        done += n;
    }
    return done;
}

// An empty queue alone does not prove the end, so it decodes until a frame turns up or the source
// is done. Frames found this way stay queued for the next read.
bool SoundDecoder::atEnd()
{
    while (mFifoStart == mFifo.size() && fill()) {
    }
    return mbEnded && mFifoStart == mFifo.size();
}

// Skipped frames are still decoded, so the converter's state and the samples that follow match
// those of a plain read.
uint32_t SoundDecoder::skip(uint32_t frames)
{
    return read(nullptr, frames);
}

bool SoundDecoder::rewind()
{
    // The seek comes first, so on failure the queue and the counters are untouched and reading can
    // go on.
    if (sf_seek(static_cast<SNDFILE*>(mpFile), 0, SEEK_SET) != 0)
        return false;
    // Clears the samples the converter remembers, which would otherwise bleed from the old
    // position into the new start.
    if (mpResampler)
        src_reset(static_cast<SRC_STATE*>(mpResampler));
    // The counters must restart together with the queue, as fill works out the final length from
    // them.
    mConsumed = 0;
    mProduced = 0;
    mbSourceEnded = false;
    mbEnded = false;
    mFifo.clear();
    mFifoStart = 0;
    return true;
}

bool decodeAll(std::unique_ptr<ByteSource> source, std::vector<float>& out, int32_t* sourceRate, uint64_t* sourceFrames,
    uint64_t maxFrames)
{
    std::unique_ptr<SoundDecoder> decoder = SoundDecoder::open(std::move(source));
    if (!decoder)
        return false;
    out.clear();
    if (sourceRate)
        *sourceRate = decoder->sourceRate();
    if (sourceFrames)
        *sourceFrames = decoder->sourceFrames();
    // Holds 1024 stereo frames of 2 floats, the count asked for below.
    float block[2048];
    for (;;) {
        const uint32_t n = decoder->read(block, 1024);
        out.insert(out.end(), block, block + size_t(n) * 2);
        // Checked after each block, so `out` exceeds the limit by at most 1024 frames before
        // decoding is given up. The shrink asks for the memory to be freed too, not just the
        // contents.
        if (out.size() / 2 > maxFrames) {
            out.clear();
            out.shrink_to_fit();
            return false;
        }
        // read comes up short only at the end of the sound, so this needs no separate atEnd call.
        if (n < 1024)
            break;
    }
    return true;
}

} // namespace Kiv::Platform::FMOD
