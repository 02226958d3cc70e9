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

SolvaneClientGameSessionDelegateMP::SolvaneClientGameSessionDelegateMP()
{
    startSession(GameRole::kClient);
}

SolvaneClientGameSessionDelegateMP::~SolvaneClientGameSessionDelegateMP()
{
    stopSession(GameRole::kClient);
}

} // namespace Kiv::Solvane
