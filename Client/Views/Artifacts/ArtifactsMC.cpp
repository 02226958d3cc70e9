#include "Client/Views/Artifacts/ArtifactsMC.h"

#include "Client/Views/Artifacts/ArtifactsVC.h"

#include <memory>

namespace Kiv::Solvane {

ArtifactsMC::ArtifactsMC() { setViewController(std::make_unique<ArtifactsVC>()); }

ArtifactsVC* ArtifactsMC::view() const { return static_cast<ArtifactsVC*>(viewController()); }

void ArtifactsMC::setup(bool authority)
{
    ++mSetupCalls;
    mbAuthority = authority;
}

void ArtifactsMC::close() { mCloseCallback.invoke(this); }

bool ArtifactsMC::handleBack()
{
    ++mBackCalls;
    if (!mbDetailOpen)
        return false;
    mbDetailOpen = false;
    return true;
}

} // namespace Kiv::Solvane
