#include "KivPlatform2/Platform.h"

#include "KivBase/Log/Log.h"
#include "KivBase/Time/Clock.h"
#include "KivPlatform2/PlatformConnection.h"
#include "KivPlatform2/PlatformEndpoint.h"
#include "KivPlatform2/PlatformKernel.h"
#include "KivPlatform2/PlatformModule.h"
#include "KivPlatform2/PlatformRouter.h"

#include <cstring>

namespace Kiv::Platform {

namespace {

PlatformRouter* gpRouter = nullptr;
PlatformRegistry* gpRegistry = nullptr;
PlatformPropertyPool* gpOwnedPool = nullptr;

} // namespace

PlatformRouter* router() { return gpRouter; }
PlatformRegistry* registry() { return gpRegistry; }

Kiv::Base::String PlatformReply::errorDescription() const { return stringOf("error_desc"); }

Kiv::Base::String PlatformReply::stringOf(const char* name) const
{
    Kiv::Base::String text;
    PlatformProperty::getString(mpRoot, name, text);
    return text;
}

void PlatformReply::setFailure(uint32_t status, int32_t code, const char* message)
{
    mStatus = status;
    mErrorCode = code;
    if (message && mpRoot)
        PlatformProperty::setString(mpRoot, "error_desc", message);
}

PlatformDelegate PlatformDelegate::nothing()
{
    return forReply([](PlatformReply&) {});
}

void PlatformDelegate::invokeReply(PlatformReply& reply)
{
    if (mpInvoker)
        reinterpret_cast<ReplyInvoker>(mpInvoker)(mState, reply);
}

void PlatformDelegate::invokeResult(SimpleHttpResult& result)
{
    if (mpInvoker)
        reinterpret_cast<ResultInvoker>(mpInvoker)(mState, result);
}

void PlatformDelegate::invokeCompletion(PlatformRequest& request, PlatformReply& reply, const double* duration,
                                        const double* runTime)
{
    if (mpInvoker)
        reinterpret_cast<CompletionInvoker>(mpInvoker)(mState, request, reply, duration, runTime);
}

bool init()
{
    if (isUp())
        return false;
    if (!PlatformPropertyPool::current()) {
        gpOwnedPool = new PlatformPropertyPool();
        PlatformPropertyPool::install(gpOwnedPool);
    }
    gpRouter = new PlatformRouter();
    gpRouter->mEndpointLock.init();
    gpRegistry = new PlatformRegistry();
    return true;
}

bool isUp() { return gpRouter && gpRegistry; }

bool registerKernel(PlatformKernel* kernel)
{
    if (!kernel || !gpRegistry) {
        delete kernel;
        return false;
    }
    gpRegistry->mKernels.push_back(kernel);
    kernel->onRegistered();
    kernel->startThread();
    return true;
}

uint32_t kernelCount() { return gpRegistry ? uint32_t(gpRegistry->mKernels.size()) : 0; }

PlatformKernel* kernelAt(uint32_t index)
{
    return index < kernelCount() ? gpRegistry->mKernels[index] : nullptr;
}

PlatformKernel* findKernel(const char* name)
{
    if (!gpRegistry || !name)
        return nullptr;
    for (PlatformKernel* kernel : gpRegistry->mKernels) {
        if (std::strcmp(kernel->name(), name) == 0)
            return kernel;
    }
    return nullptr;
}

void setErrorHook(PlatformDelegate hook)
{
    if (gpRouter)
        gpRouter->mErrorHook = hook;
}

void setCompletionHook(PlatformDelegate hook)
{
    if (gpRouter)
        gpRouter->mCompletionHook = hook;
}

void suspendKernels()
{
    if (!gpRegistry)
        return;
    for (PlatformKernel* kernel : gpRegistry->mKernels)
        kernel->onSuspend();
}

void resumeKernels()
{
    if (!gpRegistry)
        return;
    for (PlatformKernel* kernel : gpRegistry->mKernels)
        kernel->onResume();
}

void tick()
{
    if (!isUp())
        return;
    // Indexes, not iterators: a module's tick or a delegate may register.
    for (size_t i = 0; i < gpRouter->mModules.size(); ++i)
        gpRouter->mModules[i]->tick();
    for (size_t i = 0; i < gpRegistry->mKernels.size(); ++i) {
        PlatformKernel* kernel = gpRegistry->mKernels[i];
        kernel->onTick();
        kernel->queue().deliverFinished();
    }
}

uint32_t outstandingRequests()
{
    if (!gpRegistry)
        return 0;
    uint32_t count = 0;
    for (PlatformKernel* kernel : gpRegistry->mKernels)
        count += kernel->queue().pendingCount() + kernel->queue().finishedCount();
    return count;
}

void shutdown()
{
    if (!isUp())
        return;
    // Up to 2 whole wall-clock seconds (and never more than 30 turns, should
    // the wall clock stand still) for what is outstanding, delivering it.
    const int64_t start = Kiv::Base::timeNow();
    for (int turn = 0; turn < 30 && outstandingRequests() > 0 && Kiv::Base::timeNow() - start <= 2; ++turn) {
        Kiv::Base::sleepMs(100);
        tick();
    }
    if (const uint32_t left = outstandingRequests())
        Kiv::Base::logMessage(Kiv::Base::kLogError, __FILE__, __LINE__,
                              "Shutting down platform with %d outstanding requests", int(left));

    {
        std::vector<PlatformEndpoint*> endpoints;
        {
            Kiv::Base::ScopedLock lock(gpRouter->mEndpointLock);
            endpoints.swap(gpRouter->mEndpoints);
        }
        for (PlatformEndpoint* endpoint : endpoints)
            endpoint->release();
    }
    // Kernels stop before connections go: a running kernel may be inside a
    // connection's send.
    for (PlatformKernel* kernel : gpRegistry->mKernels)
        kernel->stopThread();
    for (PlatformConnection* connection : gpRegistry->mConnections)
        connection->onShutdown();
    for (PlatformConnection* connection : gpRegistry->mConnections)
        delete connection;
    for (PlatformKernel* kernel : gpRegistry->mKernels) {
        kernel->onStopped();
        delete kernel;
    }
    delete gpRegistry;
    gpRegistry = nullptr;

    std::vector<PlatformModule*> modules;
    modules.swap(gpRouter->mModules);
    for (PlatformModule* module : modules)
        module->onShutdown();
    for (PlatformModule* module : modules)
        delete module;
    gpRouter->mEndpointLock.destroy();
    delete gpRouter;
    gpRouter = nullptr;

    if (gpOwnedPool) {
        if (PlatformPropertyPool::current() == gpOwnedPool)
            PlatformPropertyPool::install(nullptr);
        delete gpOwnedPool;
        gpOwnedPool = nullptr;
    }
}

} // namespace Kiv::Platform
