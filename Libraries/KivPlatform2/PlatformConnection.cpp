#include "KivPlatform2/PlatformConnection.h"

#include "KivBase/Strings/BoundedCopy.h"
#include "KivPlatform2/PlatformEndpoint.h"
#include "KivPlatform2/PlatformKernel.h"
#include "KivPlatform2/PlatformRouter.h"

#include <algorithm>
#include <cstring>

namespace Kiv::Platform {

PlatformNamedObject::PlatformNamedObject(const char* name)
{
    Kiv::Base::strCopy(mName, kNameSize, name ? name : "");
    mEndpointLock.init();
}

PlatformNamedObject::~PlatformNamedObject() { mEndpointLock.destroy(); }

void PlatformNamedObject::addEndpoint(PlatformEndpoint* endpoint)
{
    Kiv::Base::ScopedLock lock(mEndpointLock);
    if (std::find(mEndpoints.begin(), mEndpoints.end(), endpoint) == mEndpoints.end())
        mEndpoints.push_back(endpoint);
}

void PlatformNamedObject::removeEndpoint(PlatformEndpoint* endpoint)
{
    Kiv::Base::ScopedLock lock(mEndpointLock);
    mEndpoints.erase(std::remove(mEndpoints.begin(), mEndpoints.end(), endpoint), mEndpoints.end());
}

uint32_t PlatformNamedObject::endpointCount()
{
    Kiv::Base::ScopedLock lock(mEndpointLock);
    return uint32_t(mEndpoints.size());
}

bool PlatformConnection::bindKernel()
{
    mpKernel = findKernel(kHttpKernelName);
    return mpKernel != nullptr;
}

uint32_t PlatformConnection::submit(PlatformRequest* request)
{
    return mpKernel ? mpKernel->queue().enqueue(request) : 0;
}

uint32_t PlatformConnection::timeoutOf(PlatformEndpoint& endpoint)
{
    const int32_t seconds = endpoint.defaultTimeout();
    return seconds >= 1 ? uint32_t(seconds) : 90u;
}

bool registerConnection(PlatformConnection* connection)
{
    PlatformRegistry* platform = registry();
    if (!connection || !platform || !connection->bindKernel()) {
        delete connection;
        return false;
    }
    connection->onRegistered();
    platform->mConnections.push_back(connection);
    return true;
}

PlatformConnection* findConnection(const char* name)
{
    PlatformRegistry* platform = registry();
    if (!platform || !name)
        return nullptr;
    for (PlatformConnection* connection : platform->mConnections) {
        if (std::strcmp(connection->name(), name) == 0)
            return connection;
    }
    return nullptr;
}

uint32_t connectionCount()
{
    PlatformRegistry* platform = registry();
    return platform ? uint32_t(platform->mConnections.size()) : 0;
}

PlatformConnection* connectionAt(uint32_t index)
{
    return index < connectionCount() ? registry()->mConnections[index] : nullptr;
}

} // namespace Kiv::Platform
