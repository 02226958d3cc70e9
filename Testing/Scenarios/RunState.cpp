/*
 * Boils a run down to text that can be compared between worlds. runStateLines reads the live level
 * variables, then walks the actors once, turning heroes into sorted lines and the others into one
 * count. saveDigestText serialises the shared game state record and reduces it to a length and a
 * hash. Neither keeps anything between calls.
 */
#include "Testing/Scenarios/RunState.h"

#include "Common/Components/CPlayerInfo.h"
#include "Common/Helpers/PlayerStatistics.h"
#include "Common/Behaviors/AI/DefaultAttributeSchema.h"
#include "Common/Models/GameStateRecord.h"
#include "Common/Models/SaveFile.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "Testing/Scenarios/LevelProbe.h"
#include "Testing/Scenarios/PlayerDevice.h"

#include <algorithm>
#include <cstdio>

namespace Kiv::Testing {

namespace G = Kiv::Gameplay;
namespace S = Kiv::Solvane;

std::vector<std::string> runStateLines(G::CGameSession* session)
{
    std::vector<std::string> lines;
    char text[240];
    std::snprintf(text, sizeof text, "mode %s chapter %s room %s index %s type %s state %s",
                  session ? session->mModeName.c_str() : "-", liveLevelText(S::RogueVar_CurrentChapter).c_str(),
                  liveLevelText(S::kRogueVar_CurrentRoom).c_str(),
                  liveLevelText(S::kRogueVar_CurrentRoomSequenceIndex).c_str(),
                  liveLevelText(S::kRogueVar_RoomType).c_str(), liveLevelText(S::kRogueVar_RoomState).c_str());
    lines.push_back(text);
    std::vector<std::string> heroes;
    int enemies = 0;
    // The buffer offers room for 512 actors and is then cut to the number the enumeration
    // returned, so the loop meets no empty slots.
    std::vector<G::Component*> actors(512);
    actors.resize(G::enumerateComponents(actors.data(), uint32_t(actors.size()), G::CActor::sTypeIndex, false));
    for (G::Component* component : actors) {
        auto* actor = static_cast<G::CActor*>(component);
        const uint64_t flags = G::getWorldFlags(actor);
        const auto* attributes = G::findChild<G::CAttributeSet>(actor);
        if (!attributes)
            continue;
        // An actor with neither the human nor the bot flag counts as an enemy, and only while its
        // dead flag is clear.
        if (!(flags & (PlayerDevice::kHumanFlag | PlayerDevice::kBotFlag))) {
            enemies += (flags & G::kActorFlagDead) ? 0 : 1;
            continue;
        }
        const auto* info = G::findChild<S::CPlayerInfo>(actor);
        // A hero without a CPlayerInfo child shows -1 coins, which keeps that case apart from a
        // hero who has 0.
        std::snprintf(text, sizeof text, "hero %016llx (%08x) health %.0f%s coins %d",
                      static_cast<unsigned long long>(G::getWorldId(actor)), actor->mDefinitionId,
                      double(attributes->getValue(S::kAttributeHealth)), (flags & G::kActorFlagDead) ? " down" : "",
                      info ? int(S::PlayerInfo::runCoins(*info)) : -1);
        heroes.push_back(text);
    }
    // Sorting removes the enumeration order from the result. The world id leads each line as 16
    // zero-padded hex digits, so text order is id order.
    std::sort(heroes.begin(), heroes.end());
    lines.insert(lines.end(), heroes.begin(), heroes.end());
    lines.push_back("actors with attributes but no hero, alive: " + std::to_string(enemies));
    return lines;
}

std::string saveDigestText()
{
    S::SaveFile document;
    S::GameStateRecord::instance()->toJson(document);
    const std::string save = document.toJsonText();
    // 64 characters hold the longest text: a 20-digit size, 8 hex digits and the words between.
    char text[64];
    std::snprintf(text, sizeof text, "%zu bytes digest %08x", save.size(), Kiv::Base::hashFnv1a(save.c_str()));
    return text;
}

} // namespace Kiv::Testing
