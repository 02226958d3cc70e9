/*
 * The base part is read or cleared first, then the client's additions; a failed base parse skips
 * the connection settings.
 */
#include "Client/Models/ClientSessionInfo.h"

namespace Kiv::Solvane {

bool ClientSessionInfo::parse(const Kiv::Platform::PlatformProperty* session)
{
    if (!AuthSessionInfo::parse(session))
        return false;
    return parseConnectionConfigs(session, kConnectionsKey);
}

void ClientSessionInfo::reset()
{
    AuthSessionInfo::reset();
    mExtraValues.clear();
    mProviderEntity.clear();
}

} // namespace Kiv::Solvane
