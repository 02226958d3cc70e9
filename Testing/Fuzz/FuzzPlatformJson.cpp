// Reply bodies through the platform's JSON reader and writer, and as a
// received body through both connections' reply readers (plain and raw
// JSON endpoints): no crash, and every node goes back to the pool.
#include "FuzzSupport.h"

#include "KivPlatform2/Connections/JsonRestConnection.h"
#include "KivPlatform2/Connections/OctetStreamConnection.h"
#include "KivPlatform2/PlatformEndpoint.h"
#include "KivPlatform2/PlatformProperty.h"
#include "KivPlatform2/PlatformRequest.h"

#include <vector>

namespace {

using namespace Kiv::Platform;

struct State {
    PlatformPropertyPool mPool;
    JsonRestConnection mJson;
    OctetStreamConnection mOctet;
    PlatformEndpoint* mpPlain = nullptr;
    PlatformEndpoint* mpRaw = nullptr;
    PlatformRequest mRequest{};

    State()
    {
        PlatformPropertyPool::install(&mPool);
        mpPlain = new PlatformEndpoint("plain", nullptr);
        mpRaw = new PlatformEndpoint("raw", nullptr);
        mpRaw->setInt("raw_json", 1);
        mRequest.mpProperties = nullptr;
        mRequest.reset();
    }
};

State& state()
{
    static State* sState = new State();
    return *sState;
}

std::vector<char> terminated(const uint8_t* data, size_t size)
{
    std::vector<char> text(data, data + size);
    text.push_back(0);
    return text;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Kiv::Fuzz::quietLogs();
    state();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    State& s = state();
    const uint32_t inUse = s.mPool.allocatedCount() - s.mPool.freeCount();

    std::vector<char> text = terminated(data, size);
    PlatformProperty* root = s.mPool.take();
    if (PlatformProperty::parseJson(text.data(), root)) {
        const Kiv::Base::String written = PlatformProperty::objectJson(root, &JsonRestConnection::excludedNames());
        std::vector<char> again(written.begin(), written.end());
        again.push_back(0);
        PlatformProperty* second = s.mPool.take();
        if (root->isContainer() && !PlatformProperty::parseJson(again.data(), second))
            __builtin_trap(); // the writer's text always reads back
        s.mPool.releaseTree(second);
    }
    s.mPool.releaseTree(root);

    for (PlatformEndpoint* endpoint : {s.mpPlain, s.mpRaw}) {
        std::vector<char> body = terminated(data, size);
        PlatformReply reply;
        reply.mpRoot = s.mPool.take();
        s.mJson.parseReply(reply, s.mRequest, *endpoint, body.data(), uint32_t(size));
        s.mPool.releaseTree(reply.mpRoot);
    }
    {
        std::vector<char> body = terminated(data, size);
        PlatformReply reply;
        reply.mpRoot = s.mPool.take();
        s.mOctet.parseReply(reply, s.mRequest, *s.mpPlain, body.data(), uint32_t(size));
        s.mPool.releaseTree(reply.mpRoot);
    }
    if (s.mPool.allocatedCount() - s.mPool.freeCount() != inUse)
        __builtin_trap();
    return 0;
}
