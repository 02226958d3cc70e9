// Bytes as the server's answer to a refused account deletion, as the
// settings' consent chain reads it: the failure's text of a reply (decoded
// by the platform into its message and status code) and the bytes as the
// reason itself, each made into the chain's popup choice and its bounded
// analytics error text, which must stay terminated inside its buffer and
// begin with the fixed prefix.
#include "FuzzSupport.h"

#include "Client/Views/Settings/ConsentTasks.h"
#include "KivPlatform2/PlatformProperty.h"
#include "KivPlatform2/PlatformRequest.h"

#include <cstring>
#include <vector>

namespace {

using namespace Kiv::Platform;

PlatformPropertyPool& pool()
{
    static PlatformPropertyPool* sPool = [] {
        auto* made = new PlatformPropertyPool();
        PlatformPropertyPool::install(made);
        return made;
    }();
    return *sPool;
}

void check(const char* reason, uint32_t code)
{
    using namespace Kiv::Solvane::ConsentChain;
    const Failure failure = classify(reason);
    if (failure != Failure::NoInternet && failure != Failure::NoGameCenter && failure != Failure::Platform)
        __builtin_trap();
    struct Guarded {
        char mText[kErrorTextSize];
        char mGuard;
    } out;
    out.mGuard = '\x7f';
    formatErrorText(out.mText, reason, code);
    if (out.mGuard != '\x7f' || std::memchr(out.mText, 0, kErrorTextSize) == nullptr)
        __builtin_trap();
    if (std::strncmp(out.mText, "delete_account_failed_", 22) != 0)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Kiv::Fuzz::quietLogs();
    pool();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    std::vector<char> text(data, data + size);
    text.push_back(0);
    for (const int32_t code : {403, -1}) {
        PlatformReply reply;
        reply.mpRoot = pool().take();
        reply.setFailure(kStatusKernel, code, text.data());
        const PlatformError error = PlatformError::fromReply(reply);
        check(error.mMessage.c_str(), uint32_t(error.mErrorCode));
        pool().releaseTree(reply.mpRoot);
    }
    check(text.data(), 0);
    return 0;
}
