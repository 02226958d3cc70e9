/*
 * Reads an MP4 through a resource loader and decodes it with FFmpeg into BGRA pictures and
 * interleaved stereo float sound. open asks the loader for the length, then gives libavformat the
 * readPacket and seekTo callbacks. advanceTo pulls packets through step, which queues pictures in
 * mPending and passes sound straight to the caller's AudioOut. The picture due at the given time
 * moves to mCurrent, from where copyCurrentPicture shares it. All of this works on one State
 * without a lock, so calls on a reader must not overlap.
 */
#include "Platform/AVFoundation/AVMediaReader.h"

#include "Platform/AVFoundation/AVAssetResourceLoader.h"

#include <algorithm>
#include <deque>
#include <mutex>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace Kiv::Platform {

namespace {

constexpr int kIOBufferSize = 32 * 1024;
// Bytes past a picture's rows the scaler may write.
constexpr size_t kConversionPadding = 64;
// One loading request asks for this much ahead of libavformat's read (each
// request is a round trip to the loader's worker).
constexpr int64_t kReadAhead = 256 * 1024;

struct Picture {
    double mTime = 0.0;
    std::shared_ptr<uint8_t[]> mpBgra;
};

} // namespace

// The AVIOContext holds a pointer to this object for its callbacks, so it has to stay at one
// address while open; the heap allocation in the constructor sees to that.
struct AVMediaReader::State {
    AVAssetResourceLoader* mpLoader = nullptr;
    int64_t mLength = 0;
    int64_t mPosition = 0;
    AVIOContext* mpIO = nullptr;
    AVFormatContext* mpFormat = nullptr;
    AVCodecContext* mpVideo = nullptr;
    AVCodecContext* mpAudio = nullptr;
    int mVideoStream = -1;
    int mAudioStream = -1;
    SwsContext* mpScale = nullptr;
    SwrContext* mpResample = nullptr;
    AVPacket* mpPacket = nullptr;
    AVFrame* mpFrame = nullptr;
    bool mbOpen = false;
    bool mbVideoPlayable = false;
    bool mbEnd = false;
    uint32_t mWidth = 0;
    uint32_t mHeight = 0;
    double mDuration = 0.0;
    // Decoded pictures not yet shown, in presentation order.
    std::deque<Picture> mPending;
    Picture mCurrent;
    // Picture storage no pixel buffer holds any more, for the next pictures.
    std::vector<std::shared_ptr<uint8_t[]>> mSpare;

    // A use count of 1 means mSpare itself holds the last reference, so no pixel buffer still
    // shows these bytes and they can be overwritten. For 640 by 360 a new block takes 640 * 360 *
    // 4 + 64 = 921664 bytes.
    std::shared_ptr<uint8_t[]> takeStorage()
    {
        for (auto it = mSpare.begin(); it != mSpare.end(); ++it) {
            if (it->use_count() == 1) {
                std::shared_ptr<uint8_t[]> storage = std::move(*it);
                mSpare.erase(it);
                return storage;
            }
        }
        // Every byte of the rows is written by the conversion; its wide
        // steps may also write a little past the last row's end (a width
        // that is no multiple of the step), which the padding takes.
        return std::shared_ptr<uint8_t[]>(new uint8_t[size_t(mWidth) * mHeight * 4 + kConversionPadding]);
    }

    // Up to four old blocks are kept for reuse, including ones a pixel buffer still shares; beyond
    // that the reader's reference is dropped and the block goes with its last holder. The index
    // rises for each picture that passes through here, even one advanceTo skips over at once, so a
    // gap in the numbers means skipped pictures.
    void makeCurrent(Picture&& picture)
    {
        if (mCurrent.mpBgra && mSpare.size() < 4)
            mSpare.push_back(std::move(mCurrent.mpBgra));
        mCurrent = std::move(picture);
        mCurrentIndex = mNextIndex++;
    }
    int64_t mCurrentIndex = -1;
    int64_t mNextIndex = 0;
    // The bytes the last loading request brought, from mCacheOffset on.
    std::vector<uint8_t> mCache;
    int64_t mCacheOffset = 0;
    // Room for converted sound, kept from frame to frame.
    std::vector<float> mSamples;

    // Serves libavformat from mCache and goes to the loader when mPosition lies outside it. With a
    // length of 1000000, a 32768-byte read at 0 requests 262144 bytes, so after a full reply the
    // next seven such reads need no request; at 900000 the request is cut to the 100000 bytes
    // left.
    static int readPacket(void* opaque, uint8_t* buffer, int size)
    {
        State* self = static_cast<State*>(opaque);
        if (self->mPosition >= self->mLength || size <= 0)
            return AVERROR_EOF;
        const bool cached = self->mPosition >= self->mCacheOffset &&
                            self->mPosition < self->mCacheOffset + int64_t(self->mCache.size());
        if (!cached) {
            AVAssetResourceLoadingDataRequest data;
            data.mRequestedOffset = self->mPosition;
            data.mRequestedLength = std::min<int64_t>(std::max<int64_t>(size, kReadAhead), self->mLength - self->mPosition);
            data.mReceived.reserve(size_t(data.mRequestedLength));
            AVAssetResourceLoadingRequest request;
            request.mpData = &data;
            self->mCache.clear();
            if (!self->mpLoader->load(request))
                return AVERROR(EIO);
            if (data.mReceived.size() > size_t(data.mRequestedLength))
                data.mReceived.resize(size_t(data.mRequestedLength));
            self->mCache = std::move(data.mReceived);
            self->mCacheOffset = self->mPosition;
        }
        const size_t at = size_t(self->mPosition - self->mCacheOffset);
        // A reply that fell short gives a short read, and a later call requests the rest from the
        // new position; an empty reply is reported as the end of the file.
        const size_t count = std::min<size_t>(self->mCache.size() - std::min(at, self->mCache.size()), size_t(size));
        if (count == 0)
            return AVERROR_EOF;
        std::copy_n(self->mCache.data() + at, count, buffer);
        self->mPosition += int64_t(count);
        return int(count);
    }

    // Moves mPosition and leaves the cache alone, so seeking back inside the cached range costs no
    // request. AVSEEK_SIZE asks for the length, and AVSEEK_FORCE is a flag that must be stripped
    // before the switch. A position equal to mLength is allowed; a read there returns end of file.
    static int64_t seekTo(void* opaque, int64_t offset, int whence)
    {
        State* self = static_cast<State*>(opaque);
        whence &= ~AVSEEK_FORCE;
        int64_t position;
        switch (whence) {
        case AVSEEK_SIZE:
            return self->mLength;
        case SEEK_SET:
            position = offset;
            break;
        case SEEK_CUR:
            position = self->mPosition + offset;
            break;
        case SEEK_END:
            position = self->mLength + offset;
            break;
        default:
            return -1;
        }
        if (position < 0 || position > self->mLength)
            return -1;
        self->mPosition = position;
        return position;
    }

    AVCodecContext* openDecoder(int stream)
    {
        const AVCodecParameters* parameters = mpFormat->streams[stream]->codecpar;
        const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
        if (!codec)
            return nullptr;
        AVCodecContext* context = avcodec_alloc_context3(codec);
        if (!context)
            return nullptr;
        context->thread_count = 1;
        if (avcodec_parameters_to_context(context, parameters) < 0 || avcodec_open2(context, codec, nullptr) < 0) {
            avcodec_free_context(&context);
            return nullptr;
        }
        return context;
    }

    // Times count from the stream's own start: with a time base of 1/12800, a start of 512 and a
    // timestamp of 1024, the result is 512 / 12800 = 0.04 seconds. A frame without a timestamp
    // counts as 0.
    double frameTime(const AVFrame* frame, int stream) const
    {
        const int64_t pts = frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp : frame->pts;
        if (pts == AV_NOPTS_VALUE)
            return 0.0;
        const AVStream* s = mpFormat->streams[stream];
        int64_t start = s->start_time != AV_NOPTS_VALUE ? s->start_time : 0;
        return double(pts - start) * av_q2d(s->time_base);
    }

    void takePicture(const AVFrame* frame)
    {
        // Frames whose size differs from the one found in open are dropped, so the scaler changes
        // the pixel format but not the size.
        if (frame->width != int(mWidth) || frame->height != int(mHeight) || frame->format < 0)
            return;
        mpScale = sws_getCachedContext(mpScale, frame->width, frame->height, AVPixelFormat(frame->format),
                                       int(mWidth), int(mHeight), AV_PIX_FMT_BGRA, SWS_POINT, nullptr, nullptr,
                                       nullptr);
        if (!mpScale)
            return;
        Picture picture;
        picture.mTime = frameTime(frame, mVideoStream);
        picture.mpBgra = takeStorage();
        uint8_t* planes[4] = {picture.mpBgra.get(), nullptr, nullptr, nullptr};
        int strides[4] = {int(mWidth * 4), 0, 0, 0};
        sws_scale(mpScale, frame->data, frame->linesize, 0, frame->height, planes, strides);
        // upper_bound places a picture after those with an equal time, so the queue stays sorted
        // and equal times keep their decoding order.
        auto at = std::upper_bound(mPending.begin(), mPending.end(), picture.mTime,
                                   [](double t, const Picture& p) { return t < p.mTime; });
        mPending.insert(at, std::move(picture));
    }

    void takeSound(const AVFrame* frame, const AudioOut& audio)
    {
        // The converter is made from the first frame's layout, format and rate, then kept until
        // rewind or close. A failed setup leaves it null, and the next frame tries again.
        if (!mpResample) {
            AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
            if (swr_alloc_set_opts2(&mpResample, &stereo, AV_SAMPLE_FMT_FLT, int(kAVOutputSampleRate),
                                    const_cast<AVChannelLayout*>(&frame->ch_layout), AVSampleFormat(frame->format), frame->sample_rate, 0,
                                    nullptr) < 0 ||
                swr_init(mpResample) < 0) {
                swr_free(&mpResample);
                return;
            }
        }
        convertSound(const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples, frame->sample_rate, audio);
    }

    void convertSound(const uint8_t** input, int count, int rate, const AudioOut& audio)
    {
        if (!mpResample)
            return;
        // The room covers the sound still held in the converter plus the new frames, rescaled to
        // the output rate and rounded up, with 16 frames to spare. mSamples takes two floats for
        // each frame, left and right.
        const int room = int(av_rescale_rnd(swr_get_delay(mpResample, rate > 0 ? rate : 48000) + count,
                                            kAVOutputSampleRate, rate > 0 ? rate : 48000, AV_ROUND_UP)) + 16;
        if (room <= 0)
            return;
        if (mSamples.size() < size_t(room) * 2)
            mSamples.resize(size_t(room) * 2);
        uint8_t* out[1] = {reinterpret_cast<uint8_t*>(mSamples.data())};
        const int frames = swr_convert(mpResample, out, room, input, count);
        if (frames > 0 && audio)
            audio(mSamples.data(), uint32_t(frames));
    }

    void drainDecoder(AVCodecContext* context, int stream, const AudioOut& audio)
    {
        while (avcodec_receive_frame(context, mpFrame) == 0) {
            if (stream == mVideoStream)
                takePicture(mpFrame);
            else
                takeSound(mpFrame, audio);
            av_frame_unref(mpFrame);
        }
    }

    // Reads and decodes one packet; false at the end of the file (the
    // decoders are flushed then).
    bool step(const AudioOut& audio)
    {
        if (mbEnd)
            return false;
        const int result = av_read_frame(mpFormat, mpPacket);
        if (result < 0) {
            mbEnd = true;
            // A null packet puts a decoder into draining, which releases the frames it was holding
            // back. The converter comes last, since draining the audio decoder can add to what it
            // holds.
            if (mpVideo && avcodec_send_packet(mpVideo, nullptr) == 0)
                drainDecoder(mpVideo, mVideoStream, audio);
            if (mpAudio && avcodec_send_packet(mpAudio, nullptr) == 0)
                drainDecoder(mpAudio, mAudioStream, audio);
            if (mpResample) {
                const int64_t delay = swr_get_delay(mpResample, kAVOutputSampleRate);
                if (delay > 0)
                    convertSound(nullptr, 0, kAVOutputSampleRate, audio);
            }
            return false;
        }
        AVCodecContext* context = nullptr;
        if (mpPacket->stream_index == mVideoStream)
            context = mpVideo;
        else if (mpPacket->stream_index == mAudioStream)
            context = mpAudio;
        if (context && avcodec_send_packet(context, mpPacket) == 0)
            drainDecoder(context, mpPacket->stream_index, audio);
        av_packet_unref(mpPacket);
        return true;
    }

    // Also cleans up after an open that failed midway, as the FFmpeg free functions used here
    // accept null members, and may run twice because each pointer is null afterwards.
    void close()
    {
        avcodec_free_context(&mpVideo);
        avcodec_free_context(&mpAudio);
        avformat_close_input(&mpFormat);
        if (mpIO) {
            // The buffer is freed through the context because libavformat may have replaced the
            // one allocated in open, and avformat_close_input leaves a custom pb to its owner.
            av_freep(&mpIO->buffer);
            avio_context_free(&mpIO);
        }
        sws_freeContext(mpScale);
        mpScale = nullptr;
        swr_free(&mpResample);
        av_packet_free(&mpPacket);
        av_frame_free(&mpFrame);
        mbOpen = false;
    }
};

// The loader is not owned and must stay valid for as long as the reader reads through it.
AVMediaReader::AVMediaReader(AVAssetResourceLoader* loader) : mpState(std::make_unique<State>())
{
    // Damaged files are ordinary input here: the libraries' own complaints
    // would flood the log.
    static std::once_flag quiet;
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_FATAL); });
    mpState->mpLoader = loader;
}

AVMediaReader::~AVMediaReader() { mpState->close(); }

bool AVMediaReader::open()
{
    State& s = *mpState;
    if (s.mbOpen)
        return true;
    if (!s.mpLoader)
        return false;
    AVAssetResourceLoadingContentInformationRequest info;
    AVAssetResourceLoadingRequest request;
    request.mpInfo = &info;
    // This first request carries no data part and just learns the length, without which readPacket
    // and seekTo would have no bound.
    if (!s.mpLoader->load(request) || info.mContentLength <= 0)
        return false;
    s.mLength = info.mContentLength;
    s.mPosition = 0;
    uint8_t* buffer = static_cast<uint8_t*>(av_malloc(kIOBufferSize));
    if (!buffer)
        return false;
    // Without byte-range access no seek callback is given, so libavformat treats the input as
    // unseekable.
    s.mpIO = avio_alloc_context(buffer, kIOBufferSize, 0, &s, &State::readPacket, nullptr,
                                info.mbByteRangeAccessSupported ? &State::seekTo : nullptr);
    if (!s.mpIO) {
        av_free(buffer);
        return false;
    }
    s.mpFormat = avformat_alloc_context();
    if (!s.mpFormat) {
        s.close();
        return false;
    }
    s.mpFormat->pb = s.mpIO;
    s.mpFormat->flags |= AVFMT_FLAG_CUSTOM_IO;
    const AVInputFormat* mp4 = av_find_input_format("mp4");
    if (avformat_open_input(&s.mpFormat, nullptr, mp4, nullptr) < 0) {
        // avformat_open_input frees the context on failure.
        s.close();
        return false;
    }
    if (avformat_find_stream_info(s.mpFormat, nullptr) < 0) {
        s.close();
        return false;
    }
    s.mVideoStream = av_find_best_stream(s.mpFormat, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    s.mAudioStream = av_find_best_stream(s.mpFormat, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    // One stream of either kind is enough. A video that is too large or has no decoder does not
    // fail open: the sound can still be decoded while isVideoPlayable returns false.
    if (s.mVideoStream < 0 && s.mAudioStream < 0) {
        s.close();
        return false;
    }
    if (s.mVideoStream >= 0) {
        const AVCodecParameters* parameters = s.mpFormat->streams[s.mVideoStream]->codecpar;
        // Sizes an upload could not take are refused.
        if (parameters->width > 0 && parameters->height > 0 && parameters->width <= 8192 &&
            parameters->height <= 8192) {
            s.mWidth = uint32_t(parameters->width);
            s.mHeight = uint32_t(parameters->height);
            s.mpVideo = s.openDecoder(s.mVideoStream);
        }
        s.mbVideoPlayable = s.mpVideo != nullptr;
    }
    if (s.mAudioStream >= 0)
        s.mpAudio = s.openDecoder(s.mAudioStream);
    if (s.mpFormat->duration != AV_NOPTS_VALUE && s.mpFormat->duration > 0)
        s.mDuration = double(s.mpFormat->duration) / AV_TIME_BASE;
    s.mpPacket = av_packet_alloc();
    s.mpFrame = av_frame_alloc();
    if (!s.mpPacket || !s.mpFrame) {
        s.close();
        return false;
    }
    s.mbOpen = true;
    return true;
}

bool AVMediaReader::isOpen() const { return mpState->mbOpen; }
bool AVMediaReader::hasVideo() const { return mpState->mbOpen && mpState->mVideoStream >= 0; }
bool AVMediaReader::hasAudio() const { return mpState->mbOpen && mpState->mAudioStream >= 0; }
bool AVMediaReader::isVideoPlayable() const { return mpState->mbOpen && mpState->mbVideoPlayable; }
uint32_t AVMediaReader::width() const { return mpState->mWidth; }
uint32_t AVMediaReader::height() const { return mpState->mHeight; }
double AVMediaReader::duration() const { return mpState->mDuration; }
int64_t AVMediaReader::contentLength() const { return mpState->mLength; }

// With pictures at 0, 0.04 and 0.08 and t = 0.05, the first two become current in turn, the third
// stays in mPending and ends the loop, and the result on a fresh reader is index 1. At or past the
// duration, decoding runs to the end of the file and the last picture becomes current. A t earlier
// than the current picture does not go back; that takes rewind.
int64_t AVMediaReader::advanceTo(double t, const AudioOut& audio)
{
    State& s = *mpState;
    if (!s.mbOpen)
        return -1;
    const bool toEnd = t >= s.mDuration;
    for (;;) {
        // The latest picture due by t becomes the current one; decoding
        // stops once a picture after t is known (or the file ends).
        while (!s.mPending.empty() && s.mPending.front().mTime <= t + 1e-6) {
            s.makeCurrent(std::move(s.mPending.front()));
            s.mPending.pop_front();
        }
        const bool pictureAhead = !s.mPending.empty();
        if ((pictureAhead || s.mVideoStream < 0) && !toEnd)
            break;
        if (!s.step(audio))
            break;
    }
    // Needed for the pictures released when step reached the end, as the loop above then stops
    // without looking at the queue again.
    while (!s.mPending.empty() && (toEnd || s.mPending.front().mTime <= t + 1e-6)) {
        s.makeCurrent(std::move(s.mPending.front()));
        s.mPending.pop_front();
    }
    return s.mCurrentIndex;
}

// Shares the bytes instead of copying them; the extra reference keeps takeStorage from reusing
// them while the buffer lives.
CVPixelBufferRef AVMediaReader::copyCurrentPicture() const
{
    const State& s = *mpState;
    if (s.mCurrentIndex < 0 || !s.mCurrent.mpBgra)
        return nullptr;
    auto buffer = std::make_shared<CVPixelBuffer>();
    buffer->mWidth = s.mWidth;
    buffer->mHeight = s.mHeight;
    buffer->mBytesPerRow = s.mWidth * 4;
    buffer->mpBytes = s.mCurrent.mpBgra;
    return buffer;
}

void AVMediaReader::rewind()
{
    State& s = *mpState;
    if (!s.mbOpen)
        return;
    av_seek_frame(s.mpFormat, -1, 0, AVSEEK_FLAG_BACKWARD);
    if (s.mpVideo)
        avcodec_flush_buffers(s.mpVideo);
    if (s.mpAudio)
        avcodec_flush_buffers(s.mpAudio);
    // Dropping the converter discards the sound still inside it, so none from before the rewind is
    // heard after it; the next frame builds a new one.
    swr_free(&s.mpResample);
    s.mPending.clear();
    s.mCurrent = {};
    s.mCurrentIndex = -1;
    s.mNextIndex = 0;
    s.mbEnd = false;
}

} // namespace Kiv::Platform
