#include "Common/Helpers/LairHelpers.h"

#include "Common/Helpers/PlayerStats.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"

namespace Kiv::Solvane::LairHelpers {

namespace {

// By stage, 0 to 6; stages 1 and 2 share their character.
constexpr uint32_t kStoryCharacters[kStageCount] = {
    0xD3814CCEu, 0x882CFF63u, 0x882CFF63u, 0xC7EDA961u, 0x4DEAAABCu, 0xCFF23327u, 0xADEFBF0Au,
};

} // namespace

int32_t lairStage()
{
    if (!PlayerProgression::testFlag(kStoryProgressFlag))
        return 0;
    Kiv::Gameplay::CActor* local = Kiv::Gameplay::ActorHelpers::getLocalPlayerActor(0);
    if (!local || !PlayerInfo::hasFlag(local, kPlayerStoryFlag))
        return 2;
    const int32_t victories = truncateToInt(PlayerProgression::attribute(kStatGrimvelkmechVictory));
    switch (victories) {
    case 0:
        return 1;
    case 1:
        return 3;
    case 2:
        return 4;
    case 3:
        return 5;
    default:
        // A negative count has no victory to show: the stage of none.
        return victories < 0 ? 1 : 6;
    }
}

uint32_t storyCharacterForStageNumber(int32_t stage)
{
    return stage >= 0 && stage < kStageCount ? kStoryCharacters[stage] : 0u;
}

Kiv::Gameplay::ValueWord storyCharacterForStage()
{
    return Kiv::Gameplay::ValueWord::ofInt(static_cast<int32_t>(storyCharacterForStageNumber(lairStage())));
}

} // namespace Kiv::Solvane::LairHelpers
