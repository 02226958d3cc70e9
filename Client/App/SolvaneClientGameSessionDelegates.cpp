#include "Client/App/SolvaneClientGameSessionDelegates.h"

#include "Client/App/RoleStartup.h"

namespace Kiv::Solvane {

SolvaneClientGameSessionDelegateLocalCoop::SolvaneClientGameSessionDelegateLocalCoop()
{
    startSession(GameRole::kHost);
}

SolvaneClientGameSessionDelegateLocalCoop::~SolvaneClientGameSessionDelegateLocalCoop()
{
    stopSession(GameRole::kHost);
}

void SolvaneClientGameSessionDelegateLocalCoop::start(Session* session, const char* modeName, const char* extra)
{
    SolvaneClientGameSessionDelegate::start(session, modeName, extra);
    mLocalStart.startMode(modeName);
}

SolvaneClientGameSessionDelegateMP::SolvaneClientGameSessionDelegateMP()
{
    startSession(GameRole::kClient);
}

SolvaneClientGameSessionDelegateMP::~SolvaneClientGameSessionDelegateMP()
{
    stopSession(GameRole::kClient);
}

} // namespace Kiv::Solvane
