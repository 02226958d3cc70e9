#include "Libraries/KivPlatform2/Tests/HttpFixture.h"

#include <memory>

namespace Kiv::PlatformTesting {

using Kiv::Backend::Answer;
using Kiv::Backend::Exchange;

void HttpPlatform::addRoutes()
{
    mBackend.addRoute("GET", "/empty", [](const Exchange&, Answer& answer) { answer.mStatus = 204; });
    mBackend.addRoute("GET", "/missing", [](const Exchange&, Answer& answer) {
        answer.mStatus = 404;
        answer.mBody = R"({"error": {"message": "m", "code": "c"}})";
    });
    mBackend.addRoute("GET", "/raw", [](const Exchange&, Answer& answer) { answer.mBody = R"({"x": 1})"; });
    mBackend.addRoute("GET", "/envelope", [](const Exchange&, Answer& answer) {
        answer.mBody = R"({"code": 0, "returnValue": {"a": 1, "b": "x"}})";
    });
    mBackend.addRoute("GET", "/scalar", [](const Exchange&, Answer& answer) {
        answer.mBody = R"({"code": 0, "returnValue": 5})";
    });
    mBackend.addRoute("GET", "/code7", [](const Exchange&, Answer& answer) { answer.mBody = R"({"code": 7})"; });
    mBackend.addRoute("GET", "/code7text", [](const Exchange&, Answer& answer) { answer.mBody = R"({"code": "7"})"; });
    mBackend.addRoute("GET", "/nocode", [](const Exchange&, Answer& answer) { answer.mBody = R"({"a": 1})"; });
    mBackend.addRoute("GET", "/large", [](const Exchange&, Answer& answer) {
        answer.mBody = "{\"list\": [";
        for (int i = 0; i < 2000; ++i)
            answer.mBody += std::string(i ? "," : "") + "\"entry\"";
        answer.mBody += "]}";
    });
    mBackend.addRoute("GET", "/octet", [](const Exchange&, Answer& answer) {
        answer.mBody = std::string("ab\0cd", 5);
        answer.mContentType = "application/octet-stream";
    });
    mBackend.addRoute("POST", "/octet", [](const Exchange& exchange, Answer& answer) {
        answer.mBody = "got " + exchange.mBody;
        answer.mContentType = "text/plain";
    });
    for (const char* method : {"GET", "POST", "PUT", "DELETE"})
        mBackend.addRoute(method, ".*", [](const Exchange&, Answer& answer) { answer.mBody = "{}"; });

    Kiv::Backend::Fault slow;
    slow.mDelayMs = 3000;
    mBackend.setFault("/slow", slow);
    Kiv::Backend::Fault truncated;
    truncated.mbTruncated = true;
    mBackend.setFault("/truncated", truncated);
    Kiv::Backend::Fault malformed;
    malformed.mbMalformed = true;
    mBackend.setFault("/malformed", malformed);
    Kiv::Backend::Fault oversize;
    oversize.mOversizeBytes = 17ull * 1024 * 1024;
    mBackend.setFault("/oversize", oversize);
    for (int i = 1; i <= 12; ++i) {
        Kiv::Backend::Fault hop;
        hop.mRedirect = "/hop/" + std::to_string(i - 1);
        mBackend.setFault("/hop/" + std::to_string(i), hop);
    }
}

Outcome HttpPlatform::run(Kiv::Platform::PlatformRequestHandle&& handle, int milliseconds)
{
    auto outcome = std::make_shared<Outcome>();
    mOutcomes.push_back(outcome);
    Outcome* target = outcome.get();
    const auto record = [target](Kiv::Platform::PlatformReply& reply) {
        target->mbDelivered = true;
        target->mbFailed = reply.isFailed();
        target->mStatus = reply.mStatus;
        target->mCode = reply.errorCode();
        target->mDescription = reply.errorDescription();
        target->mUrl = reply.stringOf("url");
        target->mTree = Kiv::Platform::PlatformProperty::objectJson(reply.mpRoot, nullptr);
    };
    handle.onComplete(Kiv::Platform::PlatformDelegate::forReply(record))
        .onError(Kiv::Platform::PlatformDelegate::forReply(record));
    if (handle.send() == 0)
        return *outcome;
    tickUntil([target] { return target->mbDelivered; }, milliseconds);
    return *outcome;
}

} // namespace Kiv::PlatformTesting
