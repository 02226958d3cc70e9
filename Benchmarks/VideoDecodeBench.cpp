// A 2 s, 30 fps, 320 x 240 test video played through the video node into
// its frame texture (the media stand-in's demuxer, decoders and BGRA
// conversion, the upload through the Metal stand-in), against plain
// libavformat and libavcodec decoding plus sws_scale to BGRA of the same
// file (and, as the node plays the sound too, its AAC track decoded and
// converted to 48 kHz stereo float with swr_convert). Both run in the same
// process, alternating every iteration; the goal is the node's wall time
// per frame within 1.3 times the plain decoding's ("ratio"), with the
// process CPU time per frame of both reported beside it ("cpu_ratio"). The
// last pictures of both are checked equal once.
#include "Benchmarks/FrameTiming.h"
#include "KivComposite/Platforms/Cocoa/VideoPlaybackCocoaImpl.h"
#include "KivComposite/Video/VideoPlayback.h"
#include "KivComposite/Video/VideoPlaybackNode.h"
#include "KivRasterizer/Backend/Backend.h"
#include "KivVFS/FileSystem.h"
#include "Platform/AVFoundation/AVPlayer.h"
#include "Platform/Metal/MetalDevice.h"
#include "Testing/FontDocumentWriter.h"
#include "Testing/TempDir.h"
#include "Testing/VideoWriter.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace {

// The "build" scheme resolves through the mount that NodeScope makes on the fixture's directory,
// so the node can open this only while a NodeScope is alive.
constexpr const char* kUrl = "build://Videos/Bench.mp4";
constexpr uint32_t kFrames = 60;

// The player's time source. It is never set back: every nodeDecode moves it on by 61/30 s, about
// 2.03 s, and the next playback starts from there.
double gClock = 0.0;
double benchClock() { return gClock; }

// The video exists twice with the same bytes: as a plain file at mPath for libavformat, and stored
// under kUrl for the node's file system.
struct Fixture {
    Kiv::Testing::TempDir mDir;
    std::string mPath;
    bool mbOk = false;

    Fixture()
    {
        Kiv::Testing::VideoSpec spec;
        spec.mWidth = 320;
        spec.mHeight = 240;
        spec.mFrames = kFrames;
        const std::string bytes = Kiv::Testing::writeTestVideo(spec, mDir.file("scratch.mp4"));
        mPath = mDir.file("scratch.mp4");
        // Both the encoding and the hashed copy must succeed. The benchmarks test mbOk before they
        // decode anything.
        mbOk = !bytes.empty() && Kiv::Testing::FontDocumentWriter::putHashed(mDir.path(), kUrl, bytes);
    }
};

Fixture& fixture()
{
    // Built on first use and then shared, so the video is encoded once per process. The first call
    // in each benchmark comes before its timed loop.
    static Fixture sFixture;
    return sFixture;
}

// Plain decoding: every picture of the file to BGRA; the last one returned.
std::vector<uint8_t> plainDecode(const std::string& path)
{
    std::vector<uint8_t> last;
    AVFormatContext* format = nullptr;
    // A file that cannot be opened gives an empty result, which the equality checks below reject
    // because they require a non-empty picture from the node.
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0)
        return last;
    avformat_find_stream_info(format, nullptr);
    const int stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const AVCodec* codec = avcodec_find_decoder(format->streams[stream]->codecpar->codec_id);
    AVCodecContext* context = avcodec_alloc_context3(codec);
    // One decoding thread, for the sound as well. The count has to be set before avcodec_open2 to
    // take effect.
    context->thread_count = 1;
    avcodec_parameters_to_context(context, format->streams[stream]->codecpar);
    avcodec_open2(context, codec, nullptr);
    const int audioStream = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    AVCodecContext* audio = nullptr;
    // Without an audio stream the index is negative and audio stays null, which later skips the
    // packets, the flush and the resampling.
    if (audioStream >= 0) {
        const AVCodec* audioCodec = avcodec_find_decoder(format->streams[audioStream]->codecpar->codec_id);
        audio = avcodec_alloc_context3(audioCodec);
        audio->thread_count = 1;
        avcodec_parameters_to_context(audio, format->streams[audioStream]->codecpar);
        avcodec_open2(audio, audioCodec, nullptr);
    }
    SwrContext* resample = nullptr;
    std::vector<float> sound;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    SwsContext* scale = nullptr;
    // Takes every frame the decoder has ready. avcodec_receive_frame returns non-zero when it
    // needs another packet or has reached the end, which ends the loop.
    auto hear = [&] {
        while (avcodec_receive_frame(audio, frame) == 0) {
            // Made at the first decoded frame, since the input layout, sample format and rate are
            // read from that frame.
            if (!resample) {
                AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
                swr_alloc_set_opts2(&resample, &stereo, AV_SAMPLE_FMT_FLT, 48000, &frame->ch_layout,
                                    AVSampleFormat(frame->format), frame->sample_rate, 0, nullptr);
                swr_init(resample);
            }
            // Room for 64 samples per channel beyond the input: a frame of 1,024 samples gets
            // 1,088 * 2 = 2,176 floats. Each frame overwrites the one before, as only the work of
            // converting matters and the sound is not returned.
            sound.resize(size_t(frame->nb_samples + 64) * 2);
            // AV_SAMPLE_FMT_FLT is interleaved, so left and right share a single output plane.
            uint8_t* out[1] = {reinterpret_cast<uint8_t*>(sound.data())};
            swr_convert(resample, out, frame->nb_samples + 64, const_cast<const uint8_t**>(frame->extended_data),
                        frame->nb_samples);
            av_frame_unref(frame);
        }
    };
    auto take = [&] {
        while (avcodec_receive_frame(context, frame) == 0) {
            // Returns the existing context while size and format stay the same, so the scaler is
            // set up once and not for every picture.
            scale = sws_getCachedContext(scale, frame->width, frame->height, AVPixelFormat(frame->format),
                                         frame->width, frame->height, AV_PIX_FMT_BGRA, SWS_POINT, nullptr, nullptr,
                                         nullptr);
            // Rows are packed without padding: 320 * 4 = 1,280 bytes each and 307,200 for the
            // picture. Each picture replaces the last, so the final one remains.
            last.resize(size_t(frame->width) * frame->height * 4);
            uint8_t* planes[4] = {last.data(), nullptr, nullptr, nullptr};
            int strides[4] = {frame->width * 4, 0, 0, 0};
            sws_scale(scale, frame->data, frame->linesize, 0, frame->height, planes, strides);
            av_frame_unref(frame);
        }
    };
    while (av_read_frame(format, packet) >= 0) {
        // Frames are drained after every packet that was accepted, so the decoder's output does
        // not fill up and make it refuse the next one.
        if (packet->stream_index == stream && avcodec_send_packet(context, packet) == 0)
            take();
        else if (audio && packet->stream_index == audioStream && avcodec_send_packet(audio, packet) == 0)
            hear();
        av_packet_unref(packet);
    }
    // A null packet puts the decoder into draining mode, which releases the pictures it still
    // holds back. Without it the last picture returned could be an earlier one than the file's
    // final picture.
    avcodec_send_packet(context, nullptr);
    take();
    if (audio && avcodec_send_packet(audio, nullptr) == 0)
        hear();
    // For a file without sound, resample and audio are still null here, which both free functions
    // accept.
    swr_free(&resample);
    avcodec_free_context(&audio);
    sws_freeContext(scale);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&context);
    avformat_close_input(&format);
    return last;
}

// The node's playback, a frame of the clock per poll to the end; the last
// picture the player's output holds is returned.
std::vector<uint8_t> nodeDecode()
{
    // A new node for every run, so opening the file and setting up the player count towards the
    // node's time, just as opening the file counts in plainDecode.
    Kiv::Composite::VideoPlaybackNode node;
    node.setURL(kUrl);
    node.play();
    // 61 polls for 60 frames. The last frame starts at 59/30 = 1.97 s and the clock ends 2.03 s
    // on, so the playback is carried past it.
    for (uint32_t i = 0; i <= kFrames; ++i) {
        gClock += 1.0 / 30.0;
        node.poll();
    }
    auto* player = static_cast<Kiv::Composite::VideoPlaybackCocoa*>(node.getPlayer());
    Kiv::Composite::VideoPlaybackCocoaImpl* impl = player ? player->getImpl() : nullptr;
    // An empty result stands for no player, no video output or a frame count still at 0. The
    // callers that compare pictures treat it as failure.
    if (!impl || !impl->mpPlayerVideoOutput || impl->mFrame == 0)
        return {};
    Kiv::Platform::CVPixelBufferRef buffer =
        impl->mpPlayerVideoOutput->copyPixelBufferForItemTime(impl->mpPlayerItem->currentTime());
    if (!buffer || !buffer->bytes())
        return {};
    // Copies whole rows as the buffer lays them out. The result can equal plainDecode's only if
    // mBytesPerRow is the unpadded 1,280.
    return std::vector<uint8_t>(buffer->bytes(), buffer->bytes() + size_t(buffer->mBytesPerRow) * buffer->mHeight);
}

// The file system, the fake clock and the Metal back end for the node's run.
struct NodeScope {
    // The initialiser runs before the constructor's body, so this holds the table as it was before
    // the Metal back end was bound, ready for the destructor to put back.
    Kiv::Rasterizer::BackendTable mSaved = Kiv::Rasterizer::gBackendTable;
    NodeScope()
    {
        // Must come before the device is created, as the Vulkan loader reads the variable then.
        // The final 0 keeps a value that is already set in the environment.
        setenv("VK_DRIVER_FILES", "/usr/share/vulkan/icd.d/lvp_icd.x86_64.json", 0);
        if (Kiv::Platform::MTLCreateSystemDefaultDevice())
            Kiv::Rasterizer::bindBackend(Kiv::Rasterizer::kBackendMetal);
        Kiv::VFS::createFileSystem(false);
        Kiv::VFS::mount("build", fixture().mDir.path().c_str(), false);
        Kiv::Platform::setAVPlayerClock(&benchClock);
    }
    ~NodeScope()
    {
        Kiv::Platform::setAVPlayerClock(nullptr);
        Kiv::VFS::destroyFileSystem();
        Kiv::Rasterizer::gBackendTable = mSaved;
    }
};

void BM_VideoNodeDecode(benchmark::State& state)
{
    if (!fixture().mbOk) {
        state.SkipWithError("the test video was not written");
        return;
    }
    NodeScope scope;
    // The library may call this function several times while it looks for an iteration count. The
    // static makes the comparison run once per process, and it needs the scope above for the file
    // system and clock.
    static const bool sameResult = [] {
        const std::vector<uint8_t> node = nodeDecode();
        return !node.empty() && node == plainDecode(fixture().mPath);
    }();
    if (!sameResult) {
        state.SkipWithError("the node's last picture differs from plain decoding");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(nodeDecode());
}
BENCHMARK(BM_VideoNodeDecode)->Unit(benchmark::kMillisecond);

// CPU time summed over all threads of the process, so work that the node hands to other threads is
// counted too.
double processSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

void BM_VideoNodeAgainstPlainDecode(benchmark::State& state)
{
    if (!fixture().mbOk) {
        state.SkipWithError("the test video was not written");
        return;
    }
    NodeScope scope;
    // Besides checking the result, this runs both decoders once before the timing, so first-use
    // costs stay out of the figures.
    const std::vector<uint8_t> node = nodeDecode();
    if (node.empty() || node != plainDecode(fixture().mPath)) {
        state.SkipWithError("the node's last picture differs from plain decoding");
        return;
    }
    double nodeWall = 0.0, plainWall = 0.0, nodeCpu = 0.0, plainCpu = 0.0;
    for (auto _ : state) {
        const double wall = Kiv::Benchmarks::wallSeconds(), cpu = processSeconds();
        benchmark::DoNotOptimize(nodeDecode());
        // One pair of readings serves as the node's end and the plain decoder's start. Alternating
        // within each iteration spreads a change in machine speed over both sides.
        const double nodeWallEnd = Kiv::Benchmarks::wallSeconds(), nodeCpuEnd = processSeconds();
        benchmark::DoNotOptimize(plainDecode(fixture().mPath));
        plainWall += Kiv::Benchmarks::wallSeconds() - nodeWallEnd;
        plainCpu += processSeconds() - nodeCpuEnd;
        nodeWall += nodeWallEnd - wall;
        nodeCpu += nodeCpuEnd - cpu;
    }
    // Each iteration plays all 60 frames. Ten iterations with 0.6 s of node time give 600 frames
    // and 1e3 * 0.6 / 600 = 1 ms per frame.
    const double frames = double(state.iterations()) * kFrames;
    state.counters["node_ms_per_frame"] = 1e3 * nodeWall / frames;
    state.counters["plain_ms_per_frame"] = 1e3 * plainWall / frames;
    // The ratio of the summed times, not an average of ratios, so one odd iteration weighs only by
    // its length. It is 0 if nothing was measured.
    state.counters["ratio"] = plainWall > 0.0 ? nodeWall / plainWall : 0.0;
    state.counters["node_cpu_ms_per_frame"] = 1e3 * nodeCpu / frames;
    state.counters["plain_cpu_ms_per_frame"] = 1e3 * plainCpu / frames;
    state.counters["cpu_ratio"] = plainCpu > 0.0 ? nodeCpu / plainCpu : 0.0;
}
// Real time makes the library choose its iteration count by elapsed time, in line with the
// wall-clock ratio.
BENCHMARK(BM_VideoNodeAgainstPlainDecode)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_VideoPlainDecode(benchmark::State& state)
{
    if (!fixture().mbOk) {
        state.SkipWithError("the test video was not written");
        return;
    }
    // Needs no NodeScope, as plainDecode opens the file by its path on disk and uses neither the
    // mounted file system nor the fake clock.
    for (auto _ : state)
        benchmark::DoNotOptimize(plainDecode(fixture().mPath));
}
BENCHMARK(BM_VideoPlainDecode)->Unit(benchmark::kMillisecond);

} // namespace
