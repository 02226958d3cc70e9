// The stations' icons, circles and radar markers.
#include "Common/Behaviors/LevelLogic/StationEffects.h"

#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/LevelLogic/RogueBlockSteps.h"
#include "Common/Behaviors/LevelLogic/StationInteraction.h"
#include "Common/Behaviors/ValueConditions.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/PlayerInfoOps.h"
#include "Common/Helpers/PlayerStats.h"
#include "Common/Helpers/RewardHelpers.h"
#include "Common/Helpers/RoomQueries.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Buffs/BuffScript.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Buffs/TimerTriggers.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/PfxParams.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivGameplay/Common/World/WorldRoles.h"

#include <array>
#include <span>
#include <utility>

namespace Kiv::Solvane::StationEffects {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;

namespace {

constexpr uint32_t kApplyBuff = hashFnv1a("BB_ApplyBuff");
// The marker and icon names are hashed at compile time, and the two radar ids serve both for
// applying a marker and for counting its stacks in bearerCarries, so the two uses can't drift
// apart.
constexpr uint32_t kRadarArtifact = hashFnv1a("Buff_Radar_ArtifactStation");
constexpr uint32_t kRadarNewArtifact = hashFnv1a("Buff_Radar_ArtifactStation_NewArtifact");
constexpr uint32_t kArtifactIcon = hashFnv1a("Buff_PermaUpgradeActor_Artifact_Effect_Icon");
constexpr const char* kLairReload = "HomeLairUpgradeActorReload";

// Markers shown on a server that only relays the session.
bool serverWithoutAuthority() { return G::isServer() && !SessionHelpers::isAuthority(); }

// A context without a bearer counts as not carrying the buff; one stack is enough to count as
// carrying it.
bool bearerCarries(G::EvalContext& context, uint32_t buff)
{
    G::CActor* bearer = context.getBearer();
    return bearer && G::getBuffStacks(bearer, buff) > 0;
}

G::BlockCondition* test(FunctionCondition::BuffTest function) { return FunctionCondition::create(function); }

// Only buildSwapStation passes a duration, 0.5 s; the other callers leave the default of -1.
void applyOnBearer(G::BuildingBlockList& list, uint32_t buff, float duration = -1.0f)
{
    const G::ApplyBuffParams record = Steps::bearerApply(buff, duration);
    Steps::block(list, kApplyBuff, &record);
}

void ifThen(G::BuildingBlockList& list, FunctionCondition::BuffTest function, G::BuildingBlockList& then)
{
    // The else branch is left empty, so a failed test does nothing.
    G::BuildingBlockList otherwise;
    Steps::ifBlock(list, test(function), then, otherwise);
}

// The marker that does not belong cancelled, then (with `thenApply`) the
// one that does applied.
void swapTo(G::BuildingBlockList& list, uint32_t wrong, FunctionCondition::BuffTest carriesWrong, uint32_t right,
            bool thenApply)
{
    // The cancel sits behind a test that is evaluated when the block runs, not while the buff is
    // being built, so it is skipped for a bearer without the wrong marker. It precedes the apply
    // so that the old marker goes before the new one comes.
    G::BuildingBlockList cancel;
    Steps::cancelBlock(cancel, wrong, 2);
    ifThen(list, carriesWrong, cancel);
    if (thenApply)
        applyOnBearer(list, right);
}

// While the station is visible: the icon, then the marker chosen by the
// new-artifact fact.
// The first reveal only applies; the reloads also take the other marker.
G::BuildingBlockList artifactReveal(bool swap)
{
    // Icon and marker are both nested under the visibility test at the end, so a hidden station
    // gets neither. The inner choice between fresh and normal is reached only for a visible one.
    G::BuildingBlockList visible;
    applyOnBearer(visible, kArtifactIcon);
    G::BuildingBlockList fresh;
    G::BuildingBlockList normal;
    if (swap) {
        // Each branch names the other branch's marker as the wrong one. When a new artifact waits
        // and the bearer still has the ordinary marker, that marker is cancelled and the
        // new-artifact one applied; the normal branch does the reverse.
        swapTo(fresh, kRadarArtifact, &carriesArtifactRadar, kRadarNewArtifact, true);
        swapTo(normal, kRadarNewArtifact, &carriesNewArtifactRadar, kRadarArtifact, true);
    } else {
        applyOnBearer(fresh, kRadarNewArtifact);
        applyOnBearer(normal, kRadarArtifact);
    }
    Steps::ifBlock(visible, test(&artifactStationHasNewArtifact), fresh, normal);
    G::BuildingBlockList list;
    ifThen(list, &artifactStationVisible, visible);
    return list;
}

// Takes the list over by move, so a caller needs a freshly built list for each operation. Without
// an operation the blocks are simply dropped.
void addAll(G::BuffScript* operation, G::BuildingBlockList&& list)
{
    if (operation)
        operation->addBlocks(std::move(list));
}

// The thunk wraps a function whose only parameter is the buff, so the row has to be chosen at
// compile time; each index makes its own function.
template <std::size_t I>
void buildIconRow(G::CBuff* buff)
{
    buildIcon(buff, kIconRows[I]);
}

// In the first five entries the index of the name and the index of the builder must match, or a
// buff would show another station's icon. A new row in kIconRows needs an entry here and a larger
// array size, now 5 rows plus 4 stations.
std::array<G::BuffDefinitionRecord, 9> gLinks{{
    {kIconRows[0].mpName, &buffThunk<&buildIconRow<0>>, nullptr},
    {kIconRows[1].mpName, &buffThunk<&buildIconRow<1>>, nullptr},
    {kIconRows[2].mpName, &buffThunk<&buildIconRow<2>>, nullptr},
    {kIconRows[3].mpName, &buffThunk<&buildIconRow<3>>, nullptr},
    {kIconRows[4].mpName, &buffThunk<&buildIconRow<4>>, nullptr},
    {"Buff_PermaUpgradeActor_Vonnels_Effect", &buffThunk<&buildVonnelsCircle>, nullptr},
    {"Buff_SwapVonnel_Station_Effect", &buffThunk<&buildSwapStation>, nullptr},
    {"Buff_PermaUpgradeActor_Fortune_Effect", &buffThunk<&buildFortuneStation>, nullptr},
    {"Buff_PermaUpgradeActor_Artifact_Effect", &buffThunk<&buildArtifactStation>, nullptr},
}};

bool gbLinked = false;

struct Linker {
    Linker() { linkDefinitions(); }
};
// Links the buffs during static initialization. It stands below gLinks and gbLinked, which its
// constructor uses through linkDefinitions.
const Linker gLinker;

} // namespace

bool artifactStationVisible(G::EvalContext&)
{
    if (serverWithoutAuthority())
        return true;
    G::CActor* hero = G::ActorHelpers::getLocalPlayerActor(0, false);
    if (!hero)
        return false;
    // A hero at station level 1 therefore sees the station outside a break room but not inside
    // one. StationInteraction::artifactCabinetUsable uses the same thresholds, so the marker and
    // the button agree; change both together.
    const int32_t needed = RoomQueries::isBreakRoom() ? 2 : 1;
    return PlayerInfo::stationLevel(hero) >= needed;
}

bool carriesArtifactRadar(G::EvalContext& context) { return bearerCarries(context, kRadarArtifact); }
bool carriesNewArtifactRadar(G::EvalContext& context) { return bearerCarries(context, kRadarNewArtifact); }

// Reads the profile and ignores the context, so the answer does not depend on which bearer is
// asked about.
bool artifactStationHasNewArtifact(G::EvalContext&) { return PlayerProgression::profileBit(kNewArtifactFact); }

bool fortuneStationVisible(G::EvalContext&)
{
    if (serverWithoutAuthority())
        return true;
    // Only where the stations serve a local hero is a missing one an
    // inconsistency: a dedicated server has none, and a device without the
    // authority learns the stations before its own hero comes (the lair is
    // furnished at the first join).
    G::CActor* hero = G::ActorHelpers::getLocalPlayerActor(0, StationInteraction::servesLocalHeroOnly());
    return hero && Reward_CanBeAwardedLightCoins(hero);
}

void buildIcon(G::CBuff* buff, const IconRow& row)
{
    G::BuildingBlockList list;
    // Rows without a call-attention buff hold null here, which must not reach the hash; the
    // statistics and shop rows are such cases.
    if (row.mpCallAttention)
        applyOnBearer(list, hashFnv1a(row.mpCallAttention));
    G::PfxParams pfx;
    pfx.setPath(kInteractablePfx).setAttachOrigin().setKillAtEnd(true);
    pfx.setColorFloat(row.mColor[0], row.mColor[1], row.mColor[2]).setAlpha(row.mOpacity);
    pfx.setFloatParameter("iconIndex", row.mIconIndex).setFloatParameter2("heightOffset", row.mHeightOffset);
    // Zero counts as a value and only a negative number means not set: the shop row passes 0.0,
    // while the other rows hold -1 and leave the parameter alone.
    if (row.mArrowAlpha >= 0.0f)
        pfx.setFloatParameter3("arrowAlpha", row.mArrowAlpha);
    Steps::pfx(list, pfx);
    addAll(Steps::operation(buff, G::WhileActiveTrigger()), std::move(list));
}

void buildVonnelsCircle(G::CBuff* buff)
{
    G::PfxParams pfx;
    pfx.setPath(kWarningCirclePfx).setAttachOrigin().setKillAtEnd(true);
    pfx.setColorFloat(1.0f, 0.4f, 0.0f).setAlpha(0.75f).setRadius(2.4f);
    G::BuildingBlockList list;
    Steps::pfx(list, pfx);
    addAll(Steps::operation(buff, G::WhileActiveTrigger()), std::move(list));
}

void buildSwapStation(G::CBuff* buff)
{
    // On a client the buff still exists but has no operations, so the marker is applied by the
    // server alone.
    if (!G::isServer())
        return;
    // A 0.5 s marker renewed every 0.3 s overlaps by 0.2 s, so it does not flicker between
    // renewals. Once the player count is no longer 1 the renewal stops and the marker runs out by
    // itself within 0.5 s, which is why nothing cancels it.
    G::BuildingBlockList renew;
    applyOnBearer(renew, hashFnv1a("Buff_Radar_SwapCharStation"), 0.5f);
    G::BuildingBlockList list;
    G::BuildingBlockList otherwise;
    Steps::ifBlock(list, RogueSteps::compareLevelInt(kActivePlayerCountKey, RogueSteps::kCompareEqual, 1), renew,
                   otherwise);
    addAll(Steps::operation(buff, G::RepeatingTimerTrigger(G::makeFloatValue(0.3f), 0)), std::move(list));
}

void buildFortuneStation(G::CBuff* buff)
{
    // The same reveal is built twice because each list is moved into its operation: pass 0 goes to
    // the one-second delay, pass 1 to the lair reload event.
    for (int pass = 0; pass < 2; ++pass) {
        G::BuildingBlockList reveal;
        applyOnBearer(reveal, hashFnv1a("Buff_Radar_DreamerStation"));
        applyOnBearer(reveal, hashFnv1a("Buff_PermaUpgradeActor_Fortune_Effect_Icon"));
        G::BuildingBlockList list;
        ifThen(list, &fortuneStationVisible, reveal);
        if (pass == 0)
            addAll(Steps::operation(buff, G::DelayedFireTrigger(1.0f)), std::move(list));
        else
            addAll(Steps::operation(buff, G::CustomEventTrigger(kLairReload)), std::move(list));
    }
}

void buildArtifactStation(G::CBuff* buff)
{
    addAll(Steps::operation(buff, G::DelayedFireTrigger(0.5f)), artifactReveal(false));

    // The clean-up only cancels. The 0 given as the right marker is never applied because the last
    // argument is false; applying is left to the first reveal and to the reload events.
    G::BuildingBlockList fresh;
    swapTo(fresh, kRadarArtifact, &carriesArtifactRadar, 0, false);
    G::BuildingBlockList normal;
    swapTo(normal, kRadarNewArtifact, &carriesNewArtifactRadar, 0, false);
    G::BuildingBlockList visible;
    Steps::ifBlock(visible, test(&artifactStationHasNewArtifact), fresh, normal);
    G::BuildingBlockList cleanUp;
    ifThen(cleanUp, &artifactStationVisible, visible);
    addAll(Steps::operation(buff, G::RepeatingTimerTrigger(G::makeFloatValue(0.5f), 0)), std::move(cleanUp));

    // Each event gets its own operation and its own list. These reveals swap, because by then the
    // bearer may already carry the marker of the earlier state.
    for (const char* event : {"ReloadArtifactStationRadar", kLairReload, "Debug_Add_ArtifactSample"})
        addAll(Steps::operation(buff, G::CustomEventTrigger(event)), artifactReveal(true));
}

void linkDefinitions()
{
    if (gbLinked)
        return;
    gbLinked = true;
    // The qualification is needed: inside this namespace the plain name finds the function without
    // parameters and hides the outer one.
    Kiv::Solvane::linkDefinitions(std::span<G::BuffDefinitionRecord>(gLinks));
}

} // namespace Kiv::Solvane::StationEffects
