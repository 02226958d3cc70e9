#include "KivPlatform2/Modules/AuthCommon/AuthFlow.h"

#include "KivBase/Log/Log.h"

#include <cstring>
#include <string>

namespace Kiv::Platform {

namespace {

// Kept out of progress reports: credentials and tokens the steps hold.
bool isSecretKey(const char* key)
{
    static const char* const kSecret[] = {"auth_token",         "player_id",      "principal",     "credentials",
                                          "custom_credentials", "provider_token", "session_token"};
    for (const char* secret : kSecret) {
        if (std::strcmp(key, secret) == 0)
            return true;
    }
    return false;
}

// A member of the flow's kinds (bool, text, i32) copied onto the target.
void copyMember(const PlatformProperty* member, PlatformProperty* target)
{
    switch (member->mKind) {
    case kPropertyBool:
        PlatformProperty::setBool(target, member->mName, member->mValue.mBool);
        break;
    case kPropertyString:
        PlatformProperty::setString(target, member->mName, PlatformProperty::stringOf(member));
        break;
    case kPropertyInt32:
        PlatformProperty::setInt32(target, member->mName, member->mValue.mInt32);
        break;
    default:
        break;
    }
}

} // namespace

void AuthStep::markFirst()
{
    if (mpFlow)
        mpFlow->mFirst = mIndex;
}

void AuthStep::markFinal()
{
    if (mpFlow)
        mpFlow->mFinal = mIndex;
}

AuthSessionInfo* AuthStep::sessionInfo() const { return mpFlow ? mpFlow->sessionInfo() : nullptr; }

void AuthStep::goToNext()
{
    if (mpFlow)
        mpFlow->goTo(mNext);
}

void AuthStep::fail(const char* message, const char* code, int32_t errorCode)
{
    if (mpFlow)
        mpFlow->fail(message, code, errorCode);
}

AuthFlow::AuthFlow() : mpPool(PlatformPropertyPool::current())
{
    mpInitial = takeProperty();
    if (mpInitial)
        PlatformProperty::makeObject(mpInitial);
}

AuthFlow::~AuthFlow()
{
    // Steps first: their destructors stop listening to the modules.
    mSteps.clear();
    releaseTrees();
}

void AuthFlow::releaseTrees()
{
    // Trees of a pool that is gone went with it.
    if (PlatformPropertyPool::current() == mpPool) {
        releaseProperty(mpWorking);
        releaseProperty(mpInitial);
    }
    mpWorking = nullptr;
    mpInitial = nullptr;
}

void AuthFlow::onStart(void*) {}

void AuthFlow::onFinished(int32_t) {}

void AuthFlow::onFailed() {}

AuthSessionInfo* AuthFlow::sessionInfo() { return nullptr; }

void AuthFlow::setInitialText(const char* key, const Kiv::Base::String& text)
{
    if (mpInitial && key)
        PlatformProperty::setString(mpInitial, key, text);
}

void AuthFlow::setInitialInt(const char* key, int32_t value)
{
    if (mpInitial && key)
        PlatformProperty::setInt32(mpInitial, key, value);
}

bool AuthFlow::addStep(int32_t index, std::unique_ptr<AuthStep> step)
{
    if (!step)
        return false;
    if (mSteps.count(index)) {
        KIV_LOG(Kiv::Base::kLogWarning, "[AuthFlow] A step holds index %d already; \"%s\" is not added", int(index),
                step->name());
        return false;
    }
    step->mIndex = index;
    step->mpFlow = this;
    mSteps.emplace(index, std::move(step));
    return true;
}

AuthStep* AuthFlow::findStep(int32_t index) const
{
    const auto found = mSteps.find(index);
    return found == mSteps.end() ? nullptr : found->second.get();
}

void AuthFlow::start(void* argument)
{
    if (!mbStartHook)
        onStart(argument);
    for (auto& entry : mSteps) {
        entry.second->mpProperties = nullptr;
        entry.second->reset();
    }
    if (PlatformPropertyPool::current() == mpPool)
        releaseProperty(mpWorking);
    mpWorking = takeProperty();
    if (mpWorking) {
        PlatformProperty::makeObject(mpWorking);
        for (const PlatformProperty* member = mpInitial ? mpInitial->firstChild() : nullptr; member;
             member = member->mpNext)
            copyMember(member, mpWorking);
    }
    mFailure = Failure();
    mCurrent = -1;
    goTo(mFirst);
}

void AuthFlow::goTo(int32_t index)
{
    if (mCurrent == mFinal) {
        onFinished(index);
        if (mOnFinished.mpFunction)
            mOnFinished.mpFunction(mOnFinished);
        return;
    }
    if (AuthStep* current = findStep(mCurrent)) {
        current->leave(mpWorking);
        current->mpProperties = nullptr;
    }
    AuthStep* step = findStep(index);
    if (!step) {
        mCurrent = -1;
        KIV_LOG(Kiv::Base::kLogWarning, "[AuthFlow] No step at index %d; the flow waits", int(index));
        return;
    }
    mCurrent = index;
    if (mOnProgress.mpFunction)
        mOnProgress.mpFunction(mOnProgress, step->name(), progressMap());
    step->mpProperties = mpWorking;
    step->run(mpWorking);
}

void AuthFlow::fail(const char* message, const char* code, int32_t errorCode)
{
    mFailure.mMessage = message ? message : "";
    mFailure.mCode = code ? code : "";
    mFailure.mErrorCode = errorCode;
    onFailed();
    if (mOnFailed.mpFunction)
        mOnFailed.mpFunction(mOnFailed, mFailure);
}

AuthFlow::ProgressMap AuthFlow::progressMap() const
{
    ProgressMap values;
    for (const PlatformProperty* member = mpWorking ? mpWorking->firstChild() : nullptr; member;
         member = member->mpNext) {
        if (isSecretKey(member->mName))
            continue;
        switch (member->mKind) {
        case kPropertyBool:
            values[member->mName] = member->mValue.mBool ? "true" : "false";
            break;
        case kPropertyString:
            values[member->mName] = PlatformProperty::stringOf(member);
            break;
        case kPropertyInt32:
            values[member->mName] = std::to_string(member->mValue.mInt32);
            break;
        default:
            break;
        }
    }
    return values;
}

} // namespace Kiv::Platform
