// What a player waits for while signing in: 100 "json_rest" requests to the
// in-process test backend, from send to their completion delegates, through
// the platform (the libcurl kernel polling every 100 ms, replies delivered
// by the frame's tick), against the same 100 transfers driven by a bare
// libcurl multi loop on a thread that also performs once every 100 ms, the
// frame thread parsing each body. Both sides keep their connections between iterations, each to a
// backend of its own. The replies
// are compared once before timing; the ratio is reported as a counter.
#include "KivBase/Time/Clock.h"
#include "KivPlatform2/Connections/JsonRestConnection.h"
#include "KivPlatform2/Connections/OctetStreamConnection.h"
#include "KivPlatform2/Kernels/Kernel_cURL/PlatformKernel_cURL.h"
#include "KivPlatform2/PlatformEndpoint.h"
#include "KivPlatform2/PlatformRequest.h"
#include "Tools/kivbackend/FakeBackend.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <openssl/crypto.h>
#include <rapidjson/document.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRequests = 100;

struct Backend {
    Kiv::Backend::FakeBackend mServer;
    Backend()
    {
        mServer.addRoute("GET", "/bench/[0-9]+", [](const Kiv::Backend::Exchange& exchange, Kiv::Backend::Answer& answer) {
            answer.mBody = "{\"path\": \"" + exchange.mPath + "\", \"ok\": 1}";
        });
        mServer.start();
    }
};

// The platform as the game sets it up, with one endpoint on the backend.
struct PlatformSide {
    explicit PlatformSide(const std::string& url)
    {
        Kiv::Platform::init();
        Kiv::Platform::registerKernel(new Kiv::Platform::PlatformKernel_cURL());
        Kiv::Platform::registerConnection(new Kiv::Platform::OctetStreamConnection());
        Kiv::Platform::registerConnection(new Kiv::Platform::JsonRestConnection());
        Kiv::Platform::createEndpoint("bench", "json_rest").setString("url", url).setInt("raw_json", 1);
    }
    ~PlatformSide() { Kiv::Platform::shutdown(); }

    // Sends the 100 and ticks (a frame every millisecond) until each
    // completion delegate ran; the "ok" members seen.
    int run()
    {
        int done = 0;
        int ok = 0;
        for (int i = 0; i < kRequests; ++i) {
            Kiv::Platform::makeRequest(nullptr, ("/bench/" + std::to_string(i)).c_str(), "bench")
                .onComplete(Kiv::Platform::PlatformDelegate::forReply([&done, &ok](Kiv::Platform::PlatformReply& reply) {
                    ++done;
                    const Kiv::Platform::PlatformProperty* data = Kiv::Platform::PlatformProperty::findMember(
                        static_cast<const Kiv::Platform::PlatformProperty*>(reply.mpRoot), "data");
                    int64_t value = 0;
                    if (Kiv::Platform::PlatformProperty::getInt(data, "ok", value) && value == 1)
                        ++ok;
                }))
                .onError(Kiv::Platform::PlatformDelegate::forReply([&done](Kiv::Platform::PlatformReply&) { ++done; }))
                .send();
        }
        while (done < kRequests) {
            Kiv::Platform::tick();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return ok;
    }
};

// The same transfers on a bare multi handle of a thread of its own that
// performs every 100 ms, as the kernel does: the frame thread hands it the
// URLs and takes the finished bodies back, parsing each.
struct BareSide {
    struct Transfer {
        CURL* mpEasy = nullptr;
        std::string mBody;
    };

    explicit BareSide(const std::string& url) : mUrl(url)
    {
        curl_global_init(CURL_GLOBAL_ALL);
        mpMulti = curl_multi_init();
        mThread = std::thread([this] { loop(); });
    }
    ~BareSide()
    {
        mbStop = true;
        mThread.join();
        curl_multi_cleanup(mpMulti);
        curl_global_cleanup();
    }

    static size_t receive(char* data, size_t size, size_t count, void* user)
    {
        static_cast<Transfer*>(user)->mBody.append(data, size * count);
        return size * count;
    }

    void loop()
    {
        std::vector<std::unique_ptr<Transfer>> running;
        while (!mbStop.load()) {
            {
                std::lock_guard<std::mutex> lock(mMutex);
                for (const std::string& url : mQueued) {
                    auto transfer = std::make_unique<Transfer>();
                    transfer->mpEasy = curl_easy_init();
                    curl_easy_setopt(transfer->mpEasy, CURLOPT_URL, url.c_str());
                    curl_easy_setopt(transfer->mpEasy, CURLOPT_WRITEFUNCTION, &receive);
                    curl_easy_setopt(transfer->mpEasy, CURLOPT_WRITEDATA, transfer.get());
                    curl_easy_setopt(transfer->mpEasy, CURLOPT_TCP_NODELAY, 1L);
                    curl_easy_setopt(transfer->mpEasy, CURLOPT_ACCEPT_ENCODING, "gzip");
                    curl_easy_setopt(transfer->mpEasy, CURLOPT_NOSIGNAL, 1L);
                    curl_multi_add_handle(mpMulti, transfer->mpEasy);
                    running.push_back(std::move(transfer));
                }
                mQueued.clear();
            }
            int count = 0;
            while (curl_multi_perform(mpMulti, &count) == CURLM_CALL_MULTI_PERFORM) {
            }
            int queued = 0;
            while (CURLMsg* message = curl_multi_info_read(mpMulti, &queued)) {
                if (message->msg != CURLMSG_DONE)
                    continue;
                for (auto it = running.begin(); it != running.end(); ++it) {
                    if ((*it)->mpEasy != message->easy_handle)
                        continue;
                    std::lock_guard<std::mutex> lock(mMutex);
                    mFinished.push_back(std::move((*it)->mBody));
                    running.erase(it);
                    break;
                }
                curl_multi_remove_handle(mpMulti, message->easy_handle);
                curl_easy_cleanup(message->easy_handle);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }

    int run()
    {
        {
            std::lock_guard<std::mutex> lock(mMutex);
            for (int i = 0; i < kRequests; ++i)
                mQueued.push_back(mUrl + "bench/" + std::to_string(i));
        }
        int done = 0;
        int ok = 0;
        while (done < kRequests) {
            std::vector<std::string> finished;
            {
                std::lock_guard<std::mutex> lock(mMutex);
                finished.swap(mFinished);
            }
            for (const std::string& body : finished) {
                ++done;
                rapidjson::Document document;
                document.Parse(body.c_str());
                if (!document.HasParseError() && document.IsObject() && document.HasMember("ok") &&
                    document["ok"].IsInt() && document["ok"].GetInt() == 1)
                    ++ok;
            }
            if (done < kRequests)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return ok;
    }

    std::string mUrl;
    CURLM* mpMulti = nullptr;
    std::mutex mMutex;
    std::vector<std::string> mQueued;
    std::vector<std::string> mFinished;
    std::atomic<bool> mbStop{false};
    std::thread mThread;
};

void runPlatformRequests(benchmark::State& state)
{
    // A backend for each side: each keeps its side's connections open.
    Backend platformBackend;
    Backend bareBackend;
    PlatformSide platform(platformBackend.mServer.url("/"));
    BareSide bare(bareBackend.mServer.url("/"));
    if (platform.run() != kRequests || bare.run() != kRequests) {
        state.SkipWithError("the two sides did not both get every reply");
        return;
    }
    double platformSeconds = 0.0;
    double bareSeconds = 0.0;
    for (auto _ : state) {
        const auto start = Clock::now();
        benchmark::DoNotOptimize(platform.run());
        const auto middle = Clock::now();
        benchmark::DoNotOptimize(bare.run());
        const auto end = Clock::now();
        platformSeconds += std::chrono::duration<double>(middle - start).count();
        bareSeconds += std::chrono::duration<double>(end - middle).count();
    }
    state.counters["platform_ms"] = platformSeconds * 1000.0 / double(state.iterations());
    state.counters["bare_ms"] = bareSeconds * 1000.0 / double(state.iterations());
    state.counters["ratio"] = bareSeconds > 0.0 ? platformSeconds / bareSeconds : 0.0;
}
void BM_PlatformRequests(benchmark::State& state)
{
    runPlatformRequests(state);
    // Loading libssl (the test backend's HTTP library) left OpenSSL's state
    // of this thread in thread storage; it is handed back here.
    OPENSSL_thread_stop();
}
BENCHMARK(BM_PlatformRequests)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
