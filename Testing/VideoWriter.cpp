/*
 * Encodes a synthetic clip to an MP4 file and returns its bytes, and decodes the sound track of a
 * file to floats. writeTestVideo opens an encoder per track, writes the header, then paints each
 * picture with videoFrameColour and follows it with the tone blocks that have come due; drain
 * passes each frame through its encoder into the muxer. In both large functions an ok flag skips
 * the remaining work after a failure, while the release calls at the end still run. The order is
 * binding: open encoders, header, frames, flush, trailer.
 */
#include "Testing/VideoWriter.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace Kiv::Testing {

// Red repeats after 10 frames, green after 6 and blue after 2, so the whole colour repeats after
// 30. Frame 0 is (8, 248, 60) and frame 1 is (32, 208, 200).
void videoFrameColour(uint32_t n, uint8_t rgb[3])
{
    // Steps of 24 levels per frame on red, falling green: neighbours are far
    // apart after the encoder's rounding.
    rgb[0] = uint8_t((n * 24u) % 240u + 8u);
    rgb[1] = uint8_t(248u - (n * 40u) % 240u);
    rgb[2] = uint8_t((n % 2u) ? 200u : 60u);
}

void videoFrameColour(const VideoSpec& spec, uint32_t n, uint8_t rgb[3])
{
    if (spec.mSecondColours.empty() || spec.mFps == 0) {
        videoFrameColour(n, rgb);
        return;
    }
    // At 30 frames a second with three colours, frame 100 lies in second 3 and is held at index 2,
    // the last colour.
    const size_t second = std::min<size_t>(n / spec.mFps, spec.mSecondColours.size() - 1);
    for (size_t i = 0; i < 3; ++i)
        rgb[i] = spec.mSecondColours[second][i];
}

namespace {

// Owns the codec context, which stays null for a clip without sound. The stream belongs to the
// format context and is released with it.
struct Encoder {
    AVCodecContext* mpContext = nullptr;
    AVStream* mpStream = nullptr;
    ~Encoder() { avcodec_free_context(&mpContext); }
};

// Sends one frame and writes out the packets that are ready; a null frame flushes the encoder.
// EAGAIN means it wants more input and EOF that the flush is complete, so both count as success.
bool drain(AVFormatContext* format, Encoder& encoder, AVFrame* frame)
{
    if (avcodec_send_frame(encoder.mpContext, frame) < 0)
        return false;
    AVPacket* packet = av_packet_alloc();
    int result;
    while ((result = avcodec_receive_packet(encoder.mpContext, packet)) == 0) {
        // The encoder's time base need not match the stream's, because avformat_write_header may
        // replace the one requested.
        av_packet_rescale_ts(packet, encoder.mpContext->time_base, encoder.mpStream->time_base);
        packet->stream_index = encoder.mpStream->index;
        if (av_interleaved_write_frame(format, packet) < 0) {
            av_packet_free(&packet);
            return false;
        }
    }
    av_packet_free(&packet);
    return result == AVERROR(EAGAIN) || result == AVERROR_EOF;
}

} // namespace

std::string writeTestVideo(const VideoSpec& spec, const std::string& scratchPath)
{
    av_log_set_level(AV_LOG_ERROR);
    AVFormatContext* format = nullptr;
    if (avformat_alloc_output_context2(&format, nullptr, "mp4", scratchPath.c_str()) < 0) {
        return {};
    }
    Encoder video, audio;
    const AVCodec* videoCodec = avcodec_find_encoder_by_name("libx264");
    if (!videoCodec)
        videoCodec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    video.mpContext = avcodec_alloc_context3(videoCodec);
    video.mpContext->width = int(spec.mWidth);
    video.mpContext->height = int(spec.mHeight);
    // One tick per picture, so the frame number serves as its pts.
    video.mpContext->time_base = {1, int(spec.mFps)};
    video.mpContext->framerate = {int(spec.mFps), 1};
    video.mpContext->pix_fmt = AV_PIX_FMT_YUV420P;
    video.mpContext->gop_size = 10;
    video.mpContext->max_b_frames = 0;
    video.mpContext->thread_count = 1;
    // MP4 keeps the codec's parameter sets in its header rather than in the packets, and the flag
    // has to be set before the encoder opens.
    if (format->oformat->flags & AVFMT_GLOBALHEADER)
        video.mpContext->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (std::string(videoCodec->name) == "libx264") {
        av_opt_set(video.mpContext->priv_data, "preset", "ultrafast", 0);
        // For x264 a quantiser of 0 is lossless, so the only loss is in the conversion to YUV
        // 4:2:0.
        av_opt_set(video.mpContext->priv_data, "qp", "0", 0);
    } else {
        video.mpContext->qmin = video.mpContext->qmax = 2;
    }
    bool ok = avcodec_open2(video.mpContext, videoCodec, nullptr) >= 0;
    video.mpStream = avformat_new_stream(format, nullptr);
    ok = ok && avcodec_parameters_from_context(video.mpStream->codecpar, video.mpContext) >= 0;
    video.mpStream->time_base = video.mpContext->time_base;

    const bool withSound = spec.mToneLevel > 0.0f;
    if (withSound && ok) {
        const AVCodec* audioCodec = avcodec_find_encoder(AV_CODEC_ID_AAC);
        audio.mpContext = avcodec_alloc_context3(audioCodec);
        audio.mpContext->sample_rate = 48000;
        audio.mpContext->sample_fmt = AV_SAMPLE_FMT_FLTP;
        AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        av_channel_layout_copy(&audio.mpContext->ch_layout, &stereo);
        audio.mpContext->bit_rate = 128000;
        // Ticks are samples here, so samplesDone can be used as the pts directly.
        audio.mpContext->time_base = {1, 48000};
        if (format->oformat->flags & AVFMT_GLOBALHEADER)
            audio.mpContext->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        ok = avcodec_open2(audio.mpContext, audioCodec, nullptr) >= 0;
        audio.mpStream = avformat_new_stream(format, nullptr);
        ok = ok && avcodec_parameters_from_context(audio.mpStream->codecpar, audio.mpContext) >= 0;
        audio.mpStream->time_base = audio.mpContext->time_base;
    }
    ok = ok && avio_open(&format->pb, scratchPath.c_str(), AVIO_FLAG_WRITE) >= 0;
    ok = ok && avformat_write_header(format, nullptr) >= 0;

    AVFrame* picture = av_frame_alloc();
    picture->format = AV_PIX_FMT_YUV420P;
    picture->width = int(spec.mWidth);
    picture->height = int(spec.mHeight);
    ok = ok && av_frame_get_buffer(picture, 0) >= 0;
    SwsContext* scale = sws_getContext(int(spec.mWidth), int(spec.mHeight), AV_PIX_FMT_RGB24, int(spec.mWidth),
                                       int(spec.mHeight), AV_PIX_FMT_YUV420P, SWS_POINT, nullptr, nullptr, nullptr);
    // The scaler reads its source in wide steps: rows of a 64-byte aligned
    // stride, and room past the last one.
    const size_t stride = (size_t(spec.mWidth) * 3 + 63) / 64 * 64;
    std::vector<uint8_t> rgbRows(stride * spec.mHeight + 64, 0);
    AVFrame* sound = av_frame_alloc();
    const int samplesPerFrame = withSound && audio.mpContext ? audio.mpContext->frame_size : 0;
    const int64_t totalSamples = int64_t(spec.mFrames) * 48000 / spec.mFps;
    int64_t samplesDone = 0;
    for (uint32_t n = 0; ok && n < spec.mFrames; ++n) {
        uint8_t rgb[3];
        videoFrameColour(spec, n, rgb);
        for (size_t y = 0; y < spec.mHeight; ++y) {
            for (size_t x = 0; x < spec.mWidth; ++x) {
                uint8_t* pixel = &rgbRows[y * stride + x * 3];
                pixel[0] = rgb[0];
                pixel[1] = rgb[1];
                pixel[2] = rgb[2];
            }
        }
        // The encoder may still hold a reference to the previous picture's buffer; this gives the
        // frame its own copy before the pixels are overwritten.
        ok = av_frame_make_writable(picture) >= 0;
        const uint8_t* source[1] = {rgbRows.data()};
        const int strides[1] = {int(stride)};
        sws_scale(scale, source, strides, 0, int(spec.mHeight), picture->data, picture->linesize);
        picture->pts = n;
        ok = ok && drain(format, video, picture);
        // The sound up to the end of this picture.
        const int64_t due = int64_t(n + 1) * 48000 / spec.mFps;
        while (ok && samplesPerFrame > 0 && samplesDone + samplesPerFrame <= due) {
            // Unref clears the frame's fields along with its buffer reference, so format, rate and
            // layout are set again for each block, and the encoder may keep the old buffer.
            av_frame_unref(sound);
            sound->format = AV_SAMPLE_FMT_FLTP;
            sound->sample_rate = 48000;
            av_channel_layout_copy(&sound->ch_layout, &audio.mpContext->ch_layout);
            sound->nb_samples = samplesPerFrame;
            ok = av_frame_get_buffer(sound, 0) >= 0;
            for (int c = 0; ok && c < 2; ++c) {
                float* out = reinterpret_cast<float*>(sound->data[c]);
                // The phase counts from the start of the track, so the sine runs on across blocks;
                // one period is 48 samples and sample 12 is the first peak.
                for (int i = 0; i < samplesPerFrame; ++i)
                    out[i] = spec.mToneLevel * float(std::sin(2.0 * M_PI * 1000.0 * double(samplesDone + i) / 48000.0));
            }
            sound->pts = samplesDone;
            samplesDone += samplesPerFrame;
            ok = ok && drain(format, audio, sound);
        }
    }
    (void)totalSamples;
    // Both encoders are flushed before the trailer, or packets they still hold would be missing
    // from the file.
    ok = ok && drain(format, video, nullptr);
    if (ok && audio.mpContext)
        ok = drain(format, audio, nullptr);
    ok = ok && av_write_trailer(format) >= 0;
    sws_freeContext(scale);
    av_frame_free(&picture);
    av_frame_free(&sound);
    // Closing writes out buffered bytes before the file is read back, and must come before the
    // format context that holds pb is freed.
    avio_closep(&format->pb);
    avformat_free_context(format);
    if (!ok) {
        return {};
    }
    std::ifstream in(scratchPath, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::vector<float> decodeTestVideoSound(const std::string& path)
{
    std::vector<float> samples;
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0)
        return samples;
    const AVCodec* codec = nullptr;
    const int stream = avformat_find_stream_info(format, nullptr) < 0
                           ? -1
                           : av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    AVCodecContext* context = stream >= 0 && codec ? avcodec_alloc_context3(codec) : nullptr;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    bool ok = context && packet && frame &&
              avcodec_parameters_to_context(context, format->streams[stream]->codecpar) >= 0 &&
              avcodec_open2(context, codec, nullptr) >= 0;
    const auto drain = [&] {
        while (ok && avcodec_receive_frame(context, frame) == 0) {
            if (frame->format != AV_SAMPLE_FMT_FLTP || frame->ch_layout.nb_channels != 2) {
                ok = false;
            } else {
                // Planar input is interleaved as L0, R0, L1, R1, so 1024 samples per channel add
                // 2048 floats.
                const auto* left = reinterpret_cast<const float*>(frame->extended_data[0]);
                const auto* right = reinterpret_cast<const float*>(frame->extended_data[1]);
                for (int i = 0; i < frame->nb_samples; ++i) {
                    samples.push_back(left[i]);
                    samples.push_back(right[i]);
                }
            }
            av_frame_unref(frame);
        }
    };
    while (ok && av_read_frame(format, packet) >= 0) {
        if (packet->stream_index == stream && avcodec_send_packet(context, packet) == 0)
            drain();
        av_packet_unref(packet);
    }
    // A null packet makes the decoder give out the frames it still holds.
    if (ok && avcodec_send_packet(context, nullptr) == 0)
        drain();
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&context);
    avformat_close_input(&format);
    // A frame of another layout met late also discards the samples already collected.
    if (!ok)
        samples.clear();
    return samples;
}

} // namespace Kiv::Testing
