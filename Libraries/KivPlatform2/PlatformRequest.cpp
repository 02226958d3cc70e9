/*
 * Builds outgoing platform requests, hands them to an endpoint's connection, and turns failed
 * replies into error records. makeRequest takes a pooled request and wraps it in a move-only
 * handle, whose chained setters fill its property tree, delay and delegates until send passes it
 * on. A handle that could not get a request is empty: its setters do nothing and send answers 0,
 * so callers may chain without checking. Requests are recycled through one mutex-guarded pool, and
 * reset clears one before it is reused.
 */
#include "KivPlatform2/PlatformRequest.h"

#include "KivBase/Strings/BoundedCopy.h"
#include "KivPlatform2/PlatformConnection.h"
#include "KivPlatform2/PlatformEndpoint.h"
#include "KivPlatform2/PlatformModule.h"
#include "KivPlatform2/PlatformRouter.h"

#include <rapidjson/document.h>

#include <cstring>

namespace Kiv::Platform {

// Used for both new and returned requests. The module pointer is only dropped, never freed, while
// the property tree is owned and goes back to its own pool.
void PlatformRequest::reset()
{
    std::memset(mEndpointName, 0, sizeof mEndpointName);
    mPath.clear();
    mpModule = nullptr;
    mModuleName.clear();
    releaseProperty(mpProperties);
    // Cleared so that a second reset cannot release the same tree again.
    mpProperties = nullptr;
    mOnComplete = PlatformDelegate::nothing();
    mOnError = PlatformDelegate::nothing();
    mId = 0;
    // Negative means no delay was set, which keeps an explicit delay of 0 distinct.
    mStartDelay = -1.0f;
}

PlatformRequestPool& PlatformRequestPool::instance()
{
    static PlatformRequestPool sPool;
    return sPool;
}

PlatformRequestPool::PlatformRequestPool()
{
    mMutex.init();
    refill();
}

PlatformRequestPool::~PlatformRequestPool()
{
    for (PlatformRequest* request : mFree)
        delete request;
    mMutex.destroy();
}

// Takes no lock itself: take() calls it with mMutex already held, and the constructor calls it
// before the pool can be shared.
void PlatformRequestPool::refill()
{
    for (uint32_t i = 0; i < kRefill; ++i) {
        auto* request = new PlatformRequest();
        // reset() releases whatever this pointer holds, so it must be null first.
        request->mpProperties = nullptr;
        request->reset();
        mFree.push_back(request);
    }
}

PlatformRequest* PlatformRequestPool::take()
{
    Kiv::Base::ScopedLock lock(mMutex);
    if (mFree.empty())
        refill();
    PlatformRequest* request = mFree.back();
    mFree.pop_back();
    return request;
}

void PlatformRequestPool::give(PlatformRequest* request)
{
    if (!request)
        return;
    // Done before locking, so the pool's mutex covers only the push and not the release of the
    // property tree.
    request->reset();
    Kiv::Base::ScopedLock lock(mMutex);
    mFree.push_back(request);
}

uint32_t PlatformRequestPool::freeCount()
{
    Kiv::Base::ScopedLock lock(mMutex);
    return uint32_t(mFree.size());
}

PlatformRequestHandle::PlatformRequestHandle(PlatformRequestHandle&& other) noexcept
    : mpRequest(other.mpRequest), mbOwner(other.mpRequest != nullptr)
{
    other.mpRequest = nullptr;
    other.mbOwner = false;
}

PlatformRequestHandle& PlatformRequestHandle::operator=(PlatformRequestHandle&& other) noexcept
{
    // Without this test a self-move would give the request back to the pool and leave the handle
    // empty.
    if (this != &other) {
        release();
        mpRequest = other.mpRequest;
        mbOwner = other.mpRequest != nullptr;
        other.mpRequest = nullptr;
        other.mbOwner = false;
    }
    return *this;
}

void PlatformRequestHandle::release()
{
    if (mpRequest && mbOwner)
        PlatformRequestPool::instance().give(mpRequest);
    mpRequest = nullptr;
    mbOwner = true;
}

PlatformRequestHandle& PlatformRequestHandle::setString(const char* name, const char* value)
{
    if (mpRequest)
        PlatformProperty::setString(mpRequest->mpProperties, name, value);
    return *this;
}

PlatformRequestHandle& PlatformRequestHandle::setString(const char* name, const Kiv::Base::String& value)
{
    if (mpRequest)
        PlatformProperty::setString(mpRequest->mpProperties, name, value);
    return *this;
}

PlatformRequestHandle& PlatformRequestHandle::setInt(const char* name, int32_t value)
{
    if (mpRequest)
        PlatformProperty::setInt32(mpRequest->mpProperties, name, value);
    return *this;
}

PlatformRequestHandle& PlatformRequestHandle::setBool(const char* name, bool value)
{
    if (mpRequest)
        PlatformProperty::setBool(mpRequest->mpProperties, name, value);
    return *this;
}

// Takes ownership of the tree in every case: when the handle is empty or the attach is refused,
// the tree is released here, so the caller must not touch it afterwards.
PlatformRequestHandle& PlatformRequestHandle::attachProperty(const char* name, PlatformProperty* tree)
{
    if (!mpRequest || !PlatformProperty::attachMember(mpRequest->mpProperties, name, tree))
        releaseProperty(tree);
    return *this;
}

PlatformRequestHandle& PlatformRequestHandle::setStartDelay(int32_t seconds)
{
    if (mpRequest)
        mpRequest->mStartDelay = float(seconds);
    return *this;
}

PlatformRequestHandle& PlatformRequestHandle::onComplete(PlatformDelegate delegate)
{
    if (mpRequest)
        mpRequest->mOnComplete = delegate;
    return *this;
}

PlatformRequestHandle& PlatformRequestHandle::onError(PlatformDelegate delegate)
{
    if (mpRequest)
        mpRequest->mOnError = delegate;
    return *this;
}

// Leaves the handle empty on every path, so a second send answers 0. The endpoint is looked up
// again by name, since it may have gone or lost its connection since makeRequest.
uint32_t PlatformRequestHandle::send()
{
    if (!mpRequest)
        return 0;
    PlatformEndpointRef endpoint = findEndpoint(mpRequest->mEndpointName);
    PlatformConnection* connection = endpoint ? endpoint->connection() : nullptr;
    if (!connection || !connection->kernel()) {
        release();
        return 0;
    }
    PlatformRequest* request = mpRequest;
    // The handle lets go before submit, so its destruction or reuse cannot return a request the
    // connection now holds.
    mpRequest = nullptr;
    mbOwner = true;
    const uint32_t id = connection->submit(request);
    // An id of 0 means the connection did not take the request, so it is still ours to give back.
    if (id == 0)
        PlatformRequestPool::instance().give(request);
    return id;
}

PlatformRequestHandle makeRequest(PlatformModule* module, const char* path, const char* endpointName)
{
    if (!endpointName || !*endpointName || !router() || !hasEndpoint(endpointName))
        return {};
    PlatformRequest* request = PlatformRequestPool::instance().take();
    request->mpProperties = takeProperty();
    // Set up front so that a request without members still carries an empty object, not an unset
    // value.
    if (request->mpProperties)
        request->mpProperties->mKind = kPropertyObject;
    request->mPath = path ? path : "";
    Kiv::Base::strCopy(request->mEndpointName, PlatformRequest::kNameSize, endpointName);
    request->mpModule = module;
    request->mModuleName = module ? module->name() : Kiv::Base::String();
    // The caller's handle owns the request until it is sent.
    return PlatformRequestHandle(request, true);
}

namespace {

Kiv::Base::String memberText(const rapidjson::Value& object, const char* name)
{
    if (!object.IsObject())
        return {};
    const auto member = object.FindMember(name);
    if (member == object.MemberEnd() || !member->value.IsString())
        return {};
    return Kiv::Base::String(member->value.GetString(), member->value.GetStringLength());
}

} // namespace

// Starts with the reply's description as the message, then refines it if that text is a JSON
// object. For example, {"error":{"message":"Busy","code":"E7"}} yields message "Busy" and code
// "E7", as does the same pair at the top level. Any other text is kept whole, with no code.
PlatformError PlatformError::fromReply(const PlatformReply& reply)
{
    PlatformError error;
    error.mUrl = reply.stringOf("url");
    error.mErrorCode = reply.errorCode();
    error.mMessage = reply.errorDescription();
    rapidjson::Document document;
    // Iterative parsing keeps deeply nested text from exhausting the stack. The document copies
    // its strings, so mMessage can be overwritten below while it is still being read.
    document.Parse<rapidjson::kParseIterativeFlag>(error.mMessage.c_str(), error.mMessage.size());
    if (document.HasParseError() || !document.IsObject())
        return error;
    const auto nested = document.FindMember("error");
    if (nested != document.MemberEnd() && nested->value.IsObject()) {
        // In the nested form a missing or non-string message leaves mMessage empty; the flat form
        // below keeps the full text instead.
        error.mMessage = memberText(nested->value, "message");
        error.mCode = memberText(nested->value, "code");
        return error;
    }
    const auto message = document.FindMember("message");
    if (message != document.MemberEnd() && message->value.IsString())
        error.mMessage = memberText(document, "message");
    error.mCode = memberText(document, "code");
    return error;
}

// Keeps only the reply's url; the text and codes are fixed, whatever the reply itself reports.
PlatformError PlatformError::badData(const PlatformReply& reply)
{
    PlatformError error;
    error.mUrl = reply.stringOf("url");
    error.mMessage = "Bad Data";
    error.mCode = "bad_data";
    error.mErrorCode = -1;
    return error;
}

} // namespace Kiv::Platform
