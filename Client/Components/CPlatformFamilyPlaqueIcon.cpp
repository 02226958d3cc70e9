/*
 * Turns a platform family value into the icon on the owner's plaque. The value arrives by message
 * or by a direct setIconMode call; both paths end in setIconMode, which settles the family, finds
 * the plaque and sets the icon and its visibility together.
 */
#include "Client/Components/CPlatformFamilyPlaqueIcon.h"

#include "Client/Components/ClientComponentRegistry.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Helpers/PlayerStatistics.h"

#include "KivBase/Components/ComponentClass.h"
#include "KivBase/Components/ComponentRegistry.h"
#include "KivGameplay/Client/ClientPlatformFamily.h"
#include "KivGameplay/Client/Presentation/CPlaque.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Networking/PeerPackets.h"

#include <cstdarg>

namespace Kiv::Gameplay {

uint32_t CPlatformFamilyPlaqueIcon::sTypeIndex = kNoTypeIndex;

namespace {

// This device's platform family.
constexpr uint32_t kDeviceFamily = ClientPlatformFamily::OTHER;

} // namespace

void CPlatformFamilyPlaqueIcon::registerComponent()
{
    ComponentRegistry* registry = Kiv::Solvane::clientRegistrationTarget();
    if (!registry)
        return;
    registerComponentClass<CPlatformFamilyPlaqueIcon>(*registry, "CPlatformFamilyPlaqueIcon", 32);
    registry->addMessageHandler(kMsgPlatformFamily, &CPlatformFamilyPlaqueIcon::onMessage);
}

void CPlatformFamilyPlaqueIcon::onMessage(Component* component, uint32_t key, ...)
{
    if (key != kMsgPlatformFamily)
        return;
    va_list arguments;
    va_start(arguments, key);
    // The sender has to pass a 32-bit unsigned value, because the variadic call carries no type to
    // check it against.
    const uint32_t family = va_arg(arguments, uint32_t);
    va_end(arguments);
    static_cast<CPlatformFamilyPlaqueIcon*>(component)->setIconMode(family);
}

void CPlatformFamilyPlaqueIcon::setIconMode(uint32_t mode)
{
    // Keeps the request as given, not the family it resolves to, and does so even when no plaque
    // is found below.
    mIconMode = mode;
    uint32_t family = mode;
    // A mode of 1 is used directly, while 3 is above kLastFamily and looks the family up. If the
    // actor or its player information is missing, the family becomes kPlatformUnset.
    if (family > kLastFamily) {
        CActor* actor = findActor(this);
        const auto* info = actor ? findChild<Kiv::Solvane::CPlayerInfo>(actor) : nullptr;
        family = info ? info->mPlatformFamily : Kiv::Solvane::CPlayerInfo::kPlatformUnset;
    }
    CPlaque* plaque = CPlaque::ofOwner(this);
    if (!plaque)
        return;
    const uint32_t iconFamily = relativeTeam(family, kDeviceFamily);
    // The device half of the test is a compile-time constant, so only the remote-client half can
    // vary during a run.
    const bool shown = kDeviceFamily < kLastFamily && Kiv::Solvane::SessionHelpers::isRemoteClient();
    plaque->setIcon(iconFamily);
    plaque->setIconVisible(shown);
}

} // namespace Kiv::Gameplay
