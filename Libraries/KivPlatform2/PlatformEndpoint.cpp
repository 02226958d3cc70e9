/*
 * Keeps named endpoints in the router's list and hands them out as counted references. An endpoint
 * starts with a count of one that belongs to the list; createEndpoint and findEndpoint add one for
 * the caller while they hold mEndpointLock, and the release that brings the count to zero deletes
 * the endpoint. Removal therefore drops just the list's count. Properties live in a tree made at
 * the first set call and guarded by a lock of each endpoint's own, so setting a header does not
 * hold up lookups in the list.
 */
#include "KivPlatform2/PlatformEndpoint.h"

#include "KivBase/Strings/BoundedCopy.h"
#include "KivBase/Time/Clock.h"
#include "KivPlatform2/PlatformConnection.h"
#include "KivPlatform2/PlatformRouter.h"

#include <algorithm>
#include <cstring>

namespace Kiv::Platform {

PlatformEndpoint::PlatformEndpoint(const char* name, PlatformConnection* connection) : mpConnection(connection)
{
    Kiv::Base::strCopy(mName, kNameSize, name ? name : "");
    Kiv::Base::highResTicks(mCreationTicks);
    mPropertyLock.init();
    if (mpConnection)
        mpConnection->addEndpoint(this);
}

PlatformEndpoint::~PlatformEndpoint()
{
    // Connections go at shutdown after every endpoint the platform held.
    if (mpConnection && registry())
        mpConnection->removeEndpoint(this);
    releaseProperty(mpProperties);
    mPropertyLock.destroy();
}

void PlatformEndpoint::retain() { mReferences.fetch_add(1); }

void PlatformEndpoint::release()
{
    // fetch_sub gives the value before the subtraction, so 1 means this call dropped the last
    // count. With two holders the calls see 2 and then 1, and the second one deletes.
    if (mReferences.fetch_sub(1) == 1)
        delete this;
}

void PlatformEndpoint::setString(const char* name, const Kiv::Base::String& value)
{
    Kiv::Base::ScopedLock lock(mPropertyLock);
    // The tree is made on first use and marked as an object. Without a property pool takeProperty
    // gives null, and the call below then stores nothing.
    if (!mpProperties && (mpProperties = takeProperty()) != nullptr)
        mpProperties->mKind = kPropertyObject;
    PlatformProperty::setString(mpProperties, name, value);
}

void PlatformEndpoint::setInt(const char* name, int32_t value)
{
    Kiv::Base::ScopedLock lock(mPropertyLock);
    if (!mpProperties && (mpProperties = takeProperty()) != nullptr)
        mpProperties->mKind = kPropertyObject;
    PlatformProperty::setInt32(mpProperties, name, value);
}

bool PlatformEndpoint::getString(const char* name, Kiv::Base::String& out)
{
    Kiv::Base::ScopedLock lock(mPropertyLock);
    // Until the first set call mpProperties is null, which the lookup reports as false.
    return PlatformProperty::getString(mpProperties, name, out);
}

bool PlatformEndpoint::getInt(const char* name, int64_t& out)
{
    Kiv::Base::ScopedLock lock(mPropertyLock);
    return PlatformProperty::getInt(mpProperties, name, out);
}

void PlatformEndpoint::headerLines(std::vector<Kiv::Base::String>& out)
{
    Kiv::Base::ScopedLock lock(mPropertyLock);
    if (!mpProperties)
        return;
    for (const PlatformProperty* member = mpProperties->firstChild(); member; member = member->mpNext) {
        // The prefix is 7 characters long and is cut off: "header:Authorization" holding "abc"
        // gives "Authorization: abc". A member that is not a string gives an empty value after the
        // colon.
        if (std::strncmp(member->mName, "header:", 7) == 0)
            out.push_back(Kiv::Base::String(member->mName + 7) + ": " + PlatformProperty::stringOf(member));
    }
}

PlatformEndpointRef::PlatformEndpointRef(PlatformEndpoint* endpoint) : mpEndpoint(endpoint)
{
    if (mpEndpoint)
        mpEndpoint->retain();
}

PlatformEndpointRef::~PlatformEndpointRef()
{
    if (mpEndpoint)
        mpEndpoint->release();
}

PlatformEndpointRef::PlatformEndpointRef(const PlatformEndpointRef& other) : PlatformEndpointRef(other.mpEndpoint) {}

PlatformEndpointRef& PlatformEndpointRef::operator=(const PlatformEndpointRef& other)
{
    if (this != &other) {
        // Retain comes before release: two references may hold the same endpoint, and releasing
        // first could delete it before it is taken again.
        if (other.mpEndpoint)
            other.mpEndpoint->retain();
        if (mpEndpoint)
            mpEndpoint->release();
        mpEndpoint = other.mpEndpoint;
    }
    return *this;
}

PlatformEndpointRef::PlatformEndpointRef(PlatformEndpointRef&& other) noexcept : mpEndpoint(other.mpEndpoint)
{
    // The count moves along with the pointer. Were the source not emptied, its destructor would
    // release the same count a second time.
    other.mpEndpoint = nullptr;
}

PlatformEndpointRef& PlatformEndpointRef::operator=(PlatformEndpointRef&& other) noexcept
{
    if (this != &other) {
        if (mpEndpoint)
            mpEndpoint->release();
        mpEndpoint = other.mpEndpoint;
        other.mpEndpoint = nullptr;
    }
    return *this;
}

// Const, because the endpoint changes and the reference does not; returning the reference lets
// calls be chained. A null value is stored as an empty string.
const PlatformEndpointRef& PlatformEndpointRef::setString(const char* name, const char* value) const
{
    if (mpEndpoint)
        mpEndpoint->setString(name, Kiv::Base::String(value ? value : ""));
    return *this;
}

const PlatformEndpointRef& PlatformEndpointRef::setString(const char* name, const Kiv::Base::String& value) const
{
    if (mpEndpoint)
        mpEndpoint->setString(name, value);
    return *this;
}

const PlatformEndpointRef& PlatformEndpointRef::setInt(const char* name, int32_t value) const
{
    if (mpEndpoint)
        mpEndpoint->setInt(name, value);
    return *this;
}

const PlatformEndpointRef& PlatformEndpointRef::setTimeout(int32_t seconds) const
{
    if (mpEndpoint)
        mpEndpoint->setDefaultTimeout(seconds);
    return *this;
}

bool PlatformEndpointRef::getString(const char* name, Kiv::Base::String& out) const
{
    return mpEndpoint && mpEndpoint->getString(name, out);
}

bool PlatformEndpointRef::getInt(const char* name, int64_t& out) const
{
    return mpEndpoint && mpEndpoint->getInt(name, out);
}

// -1 is also the timeout of an endpoint for which none was set, so callers cannot tell that from
// an empty reference.
int32_t PlatformEndpointRef::timeout() const { return mpEndpoint ? mpEndpoint->defaultTimeout() : -1; }

PlatformEndpointRef createEndpoint(const char* name, const char* connectionName)
{
    PlatformRouter* platform = router();
    PlatformConnection* connection = findConnection(connectionName);
    if (!platform || !connection || !name)
        return {};
    auto* endpoint = new PlatformEndpoint(name, connection);
    // Held until the returned reference has its count, so a removal on another thread cannot
    // destroy the endpoint between the push and the retain.
    Kiv::Base::ScopedLock lock(platform->mEndpointLock);
    platform->mEndpoints.push_back(endpoint);
    return PlatformEndpointRef(endpoint);
}

PlatformEndpointRef findEndpoint(const char* name)
{
    PlatformRouter* platform = router();
    if (!platform || !name)
        return {};
    Kiv::Base::ScopedLock lock(platform->mEndpointLock);
    for (PlatformEndpoint* endpoint : platform->mEndpoints) {
        // Compares at most 31 characters, so names that agree in their first 31 count as the same
        // endpoint. The reference is made under the lock, before a removal could drop the list's
        // count.
        if (std::strncmp(endpoint->name(), name, PlatformEndpoint::kNameSize - 1) == 0)
            return PlatformEndpointRef(endpoint);
    }
    return {};
}

bool hasEndpoint(const char* name) { return !findEndpoint(name).empty(); }

bool removeEndpoint(const char* name)
{
    PlatformRouter* platform = router();
    if (!platform || !name)
        return false;
    PlatformEndpoint* removed = nullptr;
    {
        Kiv::Base::ScopedLock lock(platform->mEndpointLock);
        auto& list = platform->mEndpoints;
        for (size_t i = 0; i < list.size(); ++i) {
            if (std::strncmp(list[i]->name(), name, PlatformEndpoint::kNameSize - 1) == 0) {
                removed = list[i];
                // Filling the gap from the back avoids shifting the list but changes its order,
                // which matters to findEndpoint when two endpoints share a name.
                list[i] = list.back();
                list.pop_back();
                break;
            }
        }
    }
    // From here the lock is free, so if the release below destroys the endpoint, its destructor
    // calls into the connection without holding mEndpointLock.
    if (!removed)
        return false;
    removed->release(); // the list's count; a reference still held keeps it
    return true;
}

uint32_t endpointCount()
{
    PlatformRouter* platform = router();
    if (!platform)
        return 0;
    Kiv::Base::ScopedLock lock(platform->mEndpointLock);
    return uint32_t(platform->mEndpoints.size());
}

} // namespace Kiv::Platform
