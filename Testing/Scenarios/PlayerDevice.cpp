#include "Testing/Scenarios/PlayerDevice.h"

#include "Common/Helpers/RewardHelpers.h"
#include "Common/Helpers/PlayerStats.h"
#include "Common/Behaviors/GameBlocks.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueResetRunData.h"

#include "Common/Components/CPlayerInfo.h"
#include "Common/Helpers/PlayerStatistics.h"

#include "Common/Behaviors/AI/DefaultAttributeSchema.h"

#include "Common/Actions/RewardStoreActions.h"
#include "Common/Actions/RewardArtifactActions.h"
#include "Client/Views/Artifacts/ArtifactsMC.h"
#include "Client/Views/UpgradeStation/UpgradeStationMC.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueRoomRegistry.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Behaviors/LevelLogic/PortalActor.h"
#include "Common/Components/LocalPlayerHandles.h"
#include "Common/Helpers/ContentPredicates.h"
#include "Common/Behaviors/SharedBuffs/BeamShieldBuffs.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "Common/Actions/HudActions.h"
#include "Common/Actions/NarrativeActions.h"
#include "KivGameplay/Common/Actions/ActionPlayAbility.h"
#include "KivGameplay/Common/Actions/ActionPlaySoundResponse.h"
#include "KivGameplay/Common/Actions/ActionSignalFlowContinue.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/Session/MoveRequests.h"
#include "KivGameplay/Common/World/NavigationManager.h"
#include "KivGameplay/Common/Components/CBlockerZone.h"
#include "Testing/Scenarios/DeviceTrace.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace Kiv::Testing {

namespace {

namespace G = Kiv::Gameplay;
namespace S = Kiv::Solvane;

constexpr uint8_t kChooseReward = 7;
constexpr uint8_t kChoosePower = 3;
constexpr float kAttackReach = 2.5f;
constexpr int kFramesPerPress = 12;
// An enemy whose health stays where it was for 5 s while the hero goes
// for it without moving a metre is passed over for 20 s (frames at 60 a
// second).
constexpr int kUnhurtFrames = 300;
constexpr float kMovedSquared = 1.0f;
constexpr int kPassOverFrames = 1200;
// The stand-in lengths of a voice line and of the reward ceremony (this host
// plays no sound and shows no HUD), and the HUD element the ceremony's end
// closes.
constexpr int kVoiceLineFrames = 60;
constexpr int kCeremonyFrames = 60;
// How long after a claim its payment is read: the currency grants pay
// through buffs that live a tenth of a second.
constexpr int kPaidFrames = 30;
constexpr uint32_t kCeremonyElement = 30;
// The end of a won run: its victory screen, or the arena's end screen after
// a challenge, which the player reads for two seconds and closes (closing it
// takes the group on).
struct EndScreen {
    int32_t mElement;
    const char* mpName;
};
constexpr EndScreen kEndScreens[] = {{S::RunReset::kVictoryScreen, "the victory screen"},
                                     {S::RunReset::kArenaEndScreen, "the arena's end screen"}};
constexpr int kVictoryFrames = 120;
// The permanent-upgrade screen's HUD button, pressed half a second after it
// shows; the screen it opens is read for two seconds and closed.
constexpr int32_t kUpgradeButton = 23;
constexpr int kUpgradePressFrames = 30;
constexpr int kUpgradeReadFrames = 120;
// The lair's combat station and artifact cabinet, the buffs by which the
// hero's HUD shows their buttons, and the HUD elements their screens close
// (the station's close is the combat button's element). A button is pressed
// half a second after it shows; the screen then buys after half a second,
// equips half a second later and closes after a second and a half. A visit
// that finds no station or whose walk takes past 20 s goes on without it.
constexpr uint32_t kCombatStation = Kiv::Base::hashFnv1a("*PermaUpgradeActor_Combat*");
constexpr uint32_t kArtifactCabinet = Kiv::Base::hashFnv1a("*PermaUpgradeActor_Artifact*");
constexpr char kCombatButtonBuff[] = "Buff_Rogue_PermaUpgrade_Combat_ShowButton";
constexpr char kArtifactButtonBuff[] = "Buff_Rogue_PermaUpgrade_Artifact_ShowButton";
constexpr int32_t kArtifactsElement = int32_t(Kiv::Solvane::ArtifactsMC::kHudElement);
constexpr int kVisitPressFrames = 30;
constexpr int kVisitBuyFrame = 60;
constexpr int kVisitEquipFrame = 90;
constexpr int kVisitCloseFrame = 150;
constexpr int kVisitWalkFrames = 1200;
constexpr uint32_t kRewardPickup = Kiv::Base::hashFnv1a("*GenericRewardPickup*");
constexpr uint32_t kPizzaSlice = Kiv::Base::hashFnv1a("*PizzaSliceActor*");
constexpr uint32_t kLargePizza = Kiv::Base::hashFnv1a("*PizzaSliceActor_Large*");
constexpr int32_t kExitsEnabled = 3;
// The rewards that heal (a boost, the dice and the other instant rewards are
// granted the same way, but heal nothing), and the share of its health below
// which a player takes one.
constexpr uint32_t kHealBuffs[] = {Kiv::Base::hashFnv1a("Buff_RoomRewards_Instant_001_Heal_Small"),
                                   Kiv::Base::hashFnv1a("Buff_RoomRewards_Instant_002_Heal_Large")};
constexpr float kHurtShare = 0.5f;
// The rewards that open a second choice (of powers, of upgrades): a room's
// own reward is none of them.
constexpr int32_t kPowerChoiceKind = 9;
constexpr int32_t kUpgradePackKind = 11;

// An offer names its rewards; a claim names the reward's buff.
uint32_t buffOf(uint32_t reward) { return S::RewardDefinitionView::find(reward).nameHash(); }

bool isPortal(G::CActor* actor) { return S::ActorPredicates::hasBuff(actor, S::RoguePortals::kBuffPortalExit); }
bool isRewardPickup(G::CActor* actor) { return actor->mDefinitionId == kRewardPickup; }
bool isPizzaSlice(G::CActor* actor) { return actor->mDefinitionId == kPizzaSlice || actor->mDefinitionId == kLargePizza; }
// Below its maximum health.
bool hurt(G::CActor* hero)
{
    const G::CAttributeSet* attributes = G::findChild<G::CAttributeSet>(hero);
    return attributes && attributes->getValue(S::kAttributeHealth) < attributes->getValue(S::kAttributeHealthMax);
}
// What the HUD's guide arrow points at.
bool isGuideTarget(G::CActor* actor)
{
    return G::getBuffStacks(actor, Kiv::Base::hashFnv1a("Buff_Rogue_GuideToBestower")) > 0;
}
// The hero's primary attack is switched off (the tutorials' first steps).
bool cannotStrike(G::CActor* hero)
{
    return G::getBuffStacks(hero, Kiv::Base::hashFnv1a("Buff_PlayerFacing_DisablePrimary")) > 0;
}
// What a player sees and can hit: an actor hidden and intangible at once
// (the Docks boss room's guide target) is no enemy to walk to.
bool hiddenMarker(G::CActor* actor)
{
    return G::getBuffStacks(actor, Kiv::Base::hashFnv1a("Buff_HideMesh")) > 0 &&
           G::getBuffStacks(actor, Kiv::Base::hashFnv1a("Buff_Intangibility")) > 0;
}

// Nor is one that blows pass through (an ally standing among the enemies'
// team after a fight, a fixed shield generator).
bool untouchable(G::CActor* actor)
{
    return G::getBuffStacks(actor, Kiv::Base::hashFnv1a("Buff_Intangibility")) > 0;
}

bool isEnemyOf(G::CActor* hero, G::CActor* actor)
{
    const uint64_t flags = G::getWorldFlags(actor);
    return actor->getTeam() != hero->getTeam() && !(flags & G::kActorFlagDead) &&
           !(flags & (PlayerDevice::kHumanFlag | PlayerDevice::kBotFlag)) && G::findChild<G::CAttributeSet>(actor) &&
           !hiddenMarker(actor) && !untouchable(actor);
}

template <class Wanted>
G::CActor* nearest(G::CActor* hero, Wanted wanted)
{
    std::vector<G::Component*> actors(512);
    actors.resize(G::enumerateComponents(actors.data(), uint32_t(actors.size()), G::CActor::sTypeIndex, false));
    G::CActor* best = nullptr;
    float bestDistance = 0.0f;
    for (G::Component* component : actors) {
        auto* actor = static_cast<G::CActor*>(component);
        if (actor == hero || !wanted(actor))
            continue;
        const float dx = actor->getPosition().x - hero->getPosition().x;
        const float dz = actor->getPosition().z - hero->getPosition().z;
        const float distance = dx * dx + dz * dz;
        if (!best || distance < bestDistance) {
            best = actor;
            bestDistance = distance;
        }
    }
    return best;
}

// What a player sees on the floor and keeps out of: an enemy's warning
// decal (a circle, a line ahead of its bearer or a cone) and an area zone
// the enemies' team left (from its telegraph on), each with the room a hero
// keeps from its edge; the flame fan of a flamethrower; and a beam fired
// straight ahead of its bearer (below).
constexpr float kDangerMargin = 1.0f;
// A cone's edges are given the same room as an angle (radians).
constexpr float kConeMargin = 0.3f;
constexpr float kPi = 3.14159265f;
// How far around the hero a dodge looks for a safe spot, and in how many
// directions.
constexpr float kDodgeSteps[] = {2.5f, 4.0f, 6.0f, 8.0f};
constexpr int kDodgeDirections = 16;
// Frames a dodge keeps to its spot while still in danger before it tries
// another.
constexpr int kDodgeFrames = 30;
// The frame of a dodge the hero, turned toward its spot, dashes on.
constexpr int kDashFrame = 6;
// Frames a player waits for a danger at its enemy to end before it goes in
// all the same.
constexpr int kHoldFrames = 120;
// A player who has stepped out of the same lasting beam three times within
// two seconds on its way (each step back toward its goal takes the hero in
// again: the beam lies across its way) crosses it: for three seconds it
// walks on as though the beam were not there, dashing on its first step
// when the dash holds a charge.
constexpr int kCrossingDodges = 3;
constexpr int kCrossingWindowFrames = 120;
constexpr int kCrossingFrames = 180;
// An area zone's buff carries its size in tenths; expanding zones grow past
// it while they last.
constexpr float kZoneGrowth = 1.3f;
// A line warning that lasts longer than this still follows its target.
constexpr float kLineNoticeSeconds = 1.0f;
// The bearer of a line that stands where it is and burns along it until it
// ends (an electric wall's): its line is a danger for as long as it shows.
constexpr const char* kStandingLineBearer = "Buff_Boss_TW_HardMode_ElectricWall";

// The mech's flamethrower: the fan its flame area burns for ten seconds
// after the warning lines are gone.
struct LastingFan {
    const char* mpBuff;
    float mReach;
    float mAngle;
};
constexpr LastingFan kFlameFan{"Buff_Boss_GrimVelkMech_BurnoutIntervalCheck", 30.0f, 120.0f};

struct Danger {
    enum Shape { kCircle, kLine, kCone } mShape = kCircle;
    float mX = 0.0f;
    float mZ = 0.0f;
    // The bearer's facing (lines and cones).
    float mForwardX = 0.0f;
    float mForwardZ = 1.0f;
    // Radius, or a line's length; a line's half width or a cone's angle.
    float mReach = 0.0f;
    float mSpread = 0.0f;
    // How far ahead of its bearer a line starts.
    float mStart = 0.0f;
    // A lasting beam held up by a bearer never seen turning, and that bearer.
    bool mbLasting = false;
    const G::CActor* mpBearer = nullptr;

    bool covers(float x, float z) const
    {
        const float dx = x - mX;
        const float dz = z - mZ;
        const float along = dx * mForwardX + dz * mForwardZ;
        switch (mShape) {
        case kLine: {
            const float across = dx * mForwardZ - dz * mForwardX;
            return along > mStart - kDangerMargin && along < mReach + kDangerMargin &&
                   std::fabs(across) < mSpread + kDangerMargin;
        }
        case kCone: {
            const float distance = std::sqrt(dx * dx + dz * dz);
            if (distance >= mReach + kDangerMargin)
                return false;
            if (distance < kDangerMargin)
                return true;
            const float halfAngle = 0.5f * mSpread * kPi / 180.0f;
            return along / distance > std::cos(std::fmin(halfAngle + kConeMargin, kPi));
        }
        case kCircle:
            break;
        }
        return dx * dx + dz * dz < (mReach + kDangerMargin) * (mReach + kDangerMargin);
    }
};

// The shared beam: a line from where it starts to burn, ahead of its
// bearer, along the bearer's facing turned by the beam's angle. A beam fired
// as an attack (its warning, then a few seconds of fire) that keeps its
// angle is a danger from its warning on; one that sweeps or turns by itself
// is none. A lasting beam its bearer holds up (a shield generator's) is a
// danger while the player has never seen its bearer turn: one that turns
// after the hero is none, a fixed one a player walks around.
constexpr const char* kBeam = "Buff_BeamStandard";
constexpr float kBeamAttackSeconds = 5.0f;
bool beamLine(const G::CBuff& beam, bool bearerTurned, Danger& danger)
{
    const int32_t style = beam.getIntParam1();
    const float endOrRate = beam.getFloatParam3();
    const float start = float(beam.getIntParam2());
    const float angle = S::BeamShieldBuffs::sweepAngle(style, start, endOrRate, beam.getElapsed(), beam.getDuration());
    if (angle != start || endOrRate != 0.0f || !(beam.getDuration() > 0.0f) ||
        (beam.getDuration() > kBeamAttackSeconds && bearerTurned))
        return false;
    const float radians = angle * kPi / 180.0f;
    const float x = danger.mForwardX;
    const float z = danger.mForwardZ;
    danger.mForwardX = x * std::cos(radians) - z * std::sin(radians);
    danger.mForwardZ = x * std::sin(radians) + z * std::cos(radians);
    danger.mShape = Danger::kLine;
    danger.mReach = beam.getFloatParam2();
    danger.mSpread = 0.5f * S::BeamShieldBuffs::beamStyle(style).mThickness;
    danger.mStart = S::BeamShieldBuffs::beamStyle(style).mDamageOffset;
    return true;
}

bool startsWith(const char* text, const char* prefix)
{
    return text && std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

} // namespace

void BeamBearers::watch()
{
    // A turn of a few degrees shows on screen.
    constexpr float kTurnedCosine = 0.998f;
    for (auto it = mBearers.begin(); it != mBearers.end();)
        it = it->mActor.resolve() ? it + 1 : mBearers.erase(it);
    std::vector<G::Component*> actors(512);
    actors.resize(G::enumerateComponents(actors.data(), uint32_t(actors.size()), G::CActor::sTypeIndex, false));
    for (G::Component* component : actors) {
        auto* actor = static_cast<G::CActor*>(component);
        const G::CBuffSet* set = G::findBuffSet(actor);
        if (!set)
            continue;
        bool lasting = false;
        for (const G::CBuff* buff : set->listBuffs())
            lasting = lasting || (std::strcmp(buff->getName(), kBeam) == 0 && buff->getDuration() > kBeamAttackSeconds);
        if (!lasting)
            continue;
        const Kiv::Math::Vector3 forward = actor->getForward();
        const float length = std::sqrt(forward.x * forward.x + forward.z * forward.z);
        if (!(length > 0.001f))
            continue;
        const float x = forward.x / length;
        const float z = forward.z / length;
        auto seen = std::find_if(mBearers.begin(), mBearers.end(),
                                 [actor](const Bearer& bearer) { return bearer.mActor.target() == actor; });
        if (seen == mBearers.end()) {
            mBearers.push_back({Kiv::Gameplay::WeakHandle(actor), x, z, false});
            continue;
        }
        if (x * seen->mForwardX + z * seen->mForwardZ < kTurnedCosine)
            seen->mbTurned = true;
        seen->mForwardX = x;
        seen->mForwardZ = z;
    }
}

bool BeamBearers::hasTurned(const G::CActor* bearer) const
{
    for (const Bearer& seen : mBearers)
        if (seen.mActor.target() == bearer)
            return seen.mbTurned;
    return true;
}

namespace {

// The warnings and zones of the hero's enemies within reach of it; the
// bearers of lasting beams it has seen turn are in `turned`. The lasting
// beam of `crossing` is left out (a player crossing it).
std::vector<Danger> dangersAround(G::CActor* hero, const BeamBearers& turned, const G::CActor* crossing = nullptr)
{
    constexpr float kLookSquared = 24.0f * 24.0f;
    std::vector<Danger> dangers;
    std::vector<G::Component*> actors(512);
    actors.resize(G::enumerateComponents(actors.data(), uint32_t(actors.size()), G::CActor::sTypeIndex, false));
    for (G::Component* component : actors) {
        auto* actor = static_cast<G::CActor*>(component);
        if (actor == hero || actor->getTeam() == hero->getTeam())
            continue;
        const Kiv::Math::Vector3 at = actor->getPosition();
        const float dx = at.x - hero->getPosition().x;
        const float dz = at.z - hero->getPosition().z;
        if (dx * dx + dz * dz > kLookSquared)
            continue;
        const G::CBuffSet* set = G::findBuffSet(actor);
        if (!set)
            continue;
        for (const G::CBuff* buff : set->listBuffs()) {
            const char* name = buff->getName();
            Danger danger;
            danger.mX = at.x;
            danger.mZ = at.z;
            const Kiv::Math::Vector3 forward = actor->getForward();
            const float length = std::sqrt(forward.x * forward.x + forward.z * forward.z);
            if (length > 0.001f) {
                danger.mForwardX = forward.x / length;
                danger.mForwardZ = forward.z / length;
            }
            if (std::strcmp(name, kBeam) == 0) {
                if (!beamLine(*buff, turned.hasTurned(actor), danger))
                    continue;
                danger.mbLasting = buff->getDuration() > kBeamAttackSeconds;
                danger.mpBearer = actor;
                if (danger.mbLasting && actor == crossing)
                    continue;
            } else if (startsWith(name, "Buff_AbilityWarningIndicator")) {
                danger.mReach = buff->getFloatParam1();
                danger.mSpread = buff->getFloatParam3();
                if (startsWith(name, "Buff_AbilityWarningIndicator_Line")) {
                    // A long aim's line follows the hero until shortly
                    // before the shot: a player steps aside at its end.
                    const float left = buff->getDuration() - buff->getElapsed();
                    if (buff->getDuration() > 0.0f && left > kLineNoticeSeconds &&
                        !set->hasBuffNamed(kStandingLineBearer))
                        continue;
                    danger.mShape = Danger::kLine;
                } else if (startsWith(name, "Buff_AbilityWarningIndicator_Cone")) {
                    danger.mShape = Danger::kCone;
                    // The fixed cones carry their angle in their names.
                    const int fixed = std::atoi(name + std::strlen("Buff_AbilityWarningIndicator_Cone"));
                    if (fixed > 0)
                        danger.mSpread = float(fixed);
                    if (!(danger.mSpread > 0.0f))
                        danger.mSpread = 90.0f;
                }
            } else if (std::strcmp(name, kFlameFan.mpBuff) == 0) {
                danger.mShape = Danger::kCone;
                danger.mReach = kFlameFan.mReach;
                danger.mSpread = kFlameFan.mAngle;
            } else if (startsWith(name, "Buff_AOE_")) {
                danger.mReach = kZoneGrowth * float(buff->getIntParam1()) / 10.0f;
            } else {
                continue;
            }
            if (danger.mReach > 0.0f)
                dangers.push_back(danger);
        }
    }
    return dangers;
}

const Danger* coveringDanger(const std::vector<Danger>& dangers, float x, float z)
{
    for (const Danger& danger : dangers)
        if (danger.covers(x, z))
            return &danger;
    return nullptr;
}

// A spot the hero walks to straight over its floor (a player sees where the
// floor ends); any spot for a hero without a floor.
bool walkable(G::CActor* hero, const Kiv::Math::Vector3& spot)
{
    constexpr Kiv::Math::Vector3 kRayHalfExtents{0.25f, 10.0f, 0.25f};
    G::NavigationManager* navigation = G::NavigationManager::current();
    const int32_t mesh = G::getNavMeshIndexOfActor(hero);
    if (!navigation || mesh < 0)
        return true;
    return navigation->raycast(mesh, hero->getPosition(), spot, nullptr, nullptr, &kRayHalfExtents);
}

// A wall (a blocker zone's rectangle) the hero has walked up to, that lies
// across its straight way to `target`: a player walks round the wall's end
// nearer where that way meets it (the other when a corner there is off the
// floor), to the corner on its own side, and from where the corner on the
// target's side lies in clear view, to that one. Once `rounding`, it goes
// on while the wall stays near. An end whose corners or ways between lie in
// a danger (`risky`) is not taken. Writes the corner; false when no wall is
// in the way or neither end will do.
bool wallDetour(G::CActor* hero, const Kiv::Math::Vector3& target, bool rounding,
                const std::function<bool(float, float)>& risky, Kiv::Math::Vector3& out)
{
    // How near the wall a hero stands that the wall has stopped, how near
    // it the rounding goes on (beyond the reach of its corners), and the
    // room it keeps from the wall's corners.
    constexpr float kHeroRadius = 0.35f;
    constexpr float kAtWall = 1.0f;
    constexpr float kNearWall = 3.0f;
    constexpr float kCornerRoom = 1.5f;
    const Kiv::Math::Vector3 at = hero->getPosition();
    const G::CBlockerZone::Nearest near = G::CBlockerZone::findNearest(at, kHeroRadius);
    const G::CBlockerZone* zone = near.mpZone;
    if (!zone || zone->mShape != G::CBlockerZone::kShapeRectangle ||
        near.mDistance > (rounding ? kNearWall : kAtWall))
        return false;
    // A straight walk from `from` to `to` keeps clear of the wall.
    const auto clear = [zone](const Kiv::Math::Vector3& from, const Kiv::Math::Vector3& to) {
        constexpr float kStep = 0.2f;
        const float length = std::hypot(to.x - from.x, to.z - from.z);
        const int steps = std::max(1, int(std::ceil(length / kStep)));
        for (int i = 0; i <= steps; ++i) {
            const float share = float(i) / float(steps);
            if (zone->overlaps(from.x + share * (to.x - from.x), from.z + share * (to.z - from.z), kHeroRadius))
                return false;
        }
        return true;
    };
    if (clear(at, target) || zone->overlaps(target.x, target.z, 0.0f))
        return false;
    const auto along = [zone](const Kiv::Math::Vector3& spot, const Kiv::Math::Vector2& axis) {
        return (spot.x - zone->mCenter.x) * axis.x + (spot.z - zone->mCenter.y) * axis.y;
    };
    const float halfDepth = 0.5f * zone->mSize.x;
    const float halfLength = 0.5f * zone->mSize.y;
    const float heroFront = along(at, zone->mForward);
    const float targetFront = along(target, zone->mForward);
    // Where the way meets the wall's middle line (the target's side when
    // the way runs along the wall).
    const float heroSide = along(at, zone->mSide);
    const float targetSide = along(target, zone->mSide);
    const float share = std::fabs(heroFront - targetFront) > 0.001f ? heroFront / (heroFront - targetFront) : 1.0f;
    const float crossing = heroSide + std::clamp(share, 0.0f, 1.0f) * (targetSide - heroSide);
    G::NavigationManager* navigation = G::NavigationManager::current();
    const int32_t mesh = G::getNavMeshIndexOfActor(hero);
    const auto corner = [&](float end, float front) {
        Kiv::Math::Vector3 spot = at;
        const float sideways = end * (halfLength + kCornerRoom);
        const float forward = (front > 0.0f ? 1.0f : -1.0f) * (halfDepth + kCornerRoom);
        spot.x = zone->mCenter.x + zone->mSide.x * sideways + zone->mForward.x * forward;
        spot.z = zone->mCenter.y + zone->mSide.y * sideways + zone->mForward.y * forward;
        return spot;
    };
    const auto onFloor = [&](const Kiv::Math::Vector3& spot) {
        return !navigation || mesh < 0 || navigation->isOnNavMesh(mesh, spot);
    };
    // The hero's own side: where it stands, or, beside the wall's end, the
    // side away from the target.
    const float ownFront = std::fabs(heroFront) > halfDepth ? heroFront : -targetFront;
    // The ways from `from` to `to` keep out of every danger (looked at a
    // unit apart).
    const auto safe = [&](const Kiv::Math::Vector3& from, const Kiv::Math::Vector3& to) {
        const float length = std::hypot(to.x - from.x, to.z - from.z);
        const int steps = std::max(1, int(std::ceil(length)));
        for (int i = 1; i <= steps; ++i) {
            const float share = float(i) / float(steps);
            if (risky(from.x + share * (to.x - from.x), from.z + share * (to.z - from.z)))
                return false;
        }
        return true;
    };
    const auto usable = [&](float end) {
        const Kiv::Math::Vector3 own = corner(end, ownFront);
        const Kiv::Math::Vector3 other = corner(end, targetFront);
        return onFloor(own) && onFloor(other) && safe(clear(at, other) ? at : own, other) &&
               (clear(at, other) || safe(at, own));
    };
    float end = crossing < 0.0f ? -1.0f : 1.0f;
    if (!usable(end))
        end = -end;
    if (!usable(end))
        return false;
    const Kiv::Math::Vector3 far = corner(end, targetFront);
    out = clear(at, far) ? far : corner(end, ownFront);
    return true;
}

// Once the room lets the party leave and no portal stands yet (a break
// room opens its portals when the heroes come near): its exit.
bool roomExit(Kiv::Math::Vector3& out)
{
    if (S::LevelVariables::getInt(S::kRogueVar_RoomState, 0) != kExitsEnabled)
        return false;
    const G::CLevel* level = G::CLevel::findLive();
    const G::CLocatorSet* locators = level ? level->getLocatorSet() : nullptr;
    return locators && locators->getPosition(S::RoomNames::currentRoomPortalHash(), out, false);
}

} // namespace

PlayerDevice::PlayerDevice(DeviceTrace& trace) : PlayerDevice(trace, Habits{}) {}

PlayerDevice::PlayerDevice(DeviceTrace& trace, Habits habits) : mTrace(trace), mHabits(habits)
{
    Kiv::Base::gGameEventBus.subscribe(this, S::kEventOnRewards, &onRewards, 0, "PlayerDevice",
                                       "gameEvent_onRewards");
    Kiv::Base::gGameEventBus.subscribe(this, G::kEventOnPlaySoundResponse, &onVoiceLine, 0, "PlayerDevice",
                                       "onPlaySoundResponse");
    Kiv::Base::gGameEventBus.subscribe(this, S::kEventHudElementVisibility, &onHudElement, 0, "PlayerDevice",
                                       "hudElementVisibility");
}

void PlayerDevice::onHudElement(void* self, int32_t element, bool visible)
{
    auto& device = *static_cast<PlayerDevice*>(self);
    if (visible && element == kUpgradeButton && device.mHabits.mbOpensUpgradeScreen &&
        device.mUpgradeCloseFramesLeft == 0)
        device.mUpgradePressFramesLeft = kUpgradePressFrames;
    if (!visible || device.mVictoryFramesLeft != 0)
        return;
    for (const EndScreen& screen : kEndScreens) {
        if (screen.mElement != element)
            continue;
        device.mTrace.line("  device: %s shows", screen.mpName);
        device.mEndScreen = element;
        device.mVictoryFramesLeft = kVictoryFrames;
    }
}

void PlayerDevice::onVoiceLine(void* self, const char* sound, uint32_t, double, double)
{
    auto* device = static_cast<PlayerDevice*>(self);
    // The habit may come and go as the run goes on (a line already heard
    // still ends).
    if (!device->mHabits.mbEndsVoiceLines)
        return;
    // A new line ends the one still playing, as the HUD's watch does.
    if (device->mVoiceFramesLeft > 0)
        device->endVoiceLine();
    if (sound && *sound)
        device->mVoiceFramesLeft = kVoiceLineFrames;
}

PlayerDevice::Purse PlayerDevice::purseOf(G::CActor* hero)
{
    Purse purse;
    if (const G::CAttributeSet* attributes = G::findChild<G::CAttributeSet>(hero))
        purse.mHealth = attributes->getValue(S::kAttributeHealth);
    if (const auto* info = G::findChild<S::CPlayerInfo>(hero)) {
        purse.mCoins = S::PlayerInfo::runCoins(*info);
        purse.mLight = S::PlayerInfo::runLightCoins(*info);
        purse.mDark = S::PlayerInfo::runDarkCoins(*info);
        purse.mDice = S::PlayerInfo::luckyDice(*info);
        purse.mRevives = S::PlayerInfo::reviveTokens(*info);
    }
    return purse;
}

void PlayerDevice::writePaid()
{
    mPaidFramesLeft = 0;
    G::CActor* hero = G::componentAs<G::CActor>(S::LocalActorHandle::resolve());
    if (!hero)
        return;
    const Purse now = purseOf(hero);
    const Purse& was = mPurseBefore;
    // The revive tokens only when they changed (few rewards grant one).
    char revives[48] = "";
    if (now.mRevives != was.mRevives)
        std::snprintf(revives, sizeof revives, ", revive tokens %d -> %d", int(was.mRevives), int(now.mRevives));
    mTrace.line("  device: the reward paid: health %.0f -> %.0f, coins %d -> %d, light %d -> %d, dark %d -> %d, "
                "dice %d -> %d%s",
                double(was.mHealth), double(now.mHealth), int(was.mCoins), int(now.mCoins), int(was.mLight),
                int(now.mLight), int(was.mDark), int(now.mDark), int(was.mDice), int(now.mDice), revives);
}

void PlayerDevice::took(G::CActor*)
{
    mPaidFramesLeft = kPaidFrames;
    if (mHabits.mbClosesCeremonies)
        mCeremonyFramesLeft = kCeremonyFrames;
}

uint32_t PlayerDevice::wantedHeal(G::CActor* hero) const
{
    const G::CAttributeSet* attributes = G::findChild<G::CAttributeSet>(hero);
    if (!mHabits.mbHealsWhenHurt || !attributes)
        return 0;
    const float maximum = attributes->getValue(S::kAttributeHealthMax);
    if (!(maximum > 0.0f) || attributes->getValue(S::kAttributeHealth) >= kHurtShare * maximum)
        return 0;
    return healOf(mOfferRewards, takableSlots(mOfferRewards, mbLastSlotLocked));
}

uint32_t PlayerDevice::roomReward() const
{
    return roomRewardOf(mOfferRewards, takableSlots(mOfferRewards, mbLastSlotLocked), mTaken);
}

int PlayerDevice::takableSlots(const uint32_t (&rewards)[4], bool lastLocked)
{
    // The locked slot is the fourth, shown only when the offer fills all four.
    return lastLocked && rewards[3] != 0 ? 3 : 4;
}

uint32_t PlayerDevice::healOf(const uint32_t (&rewards)[4], int slots)
{
    for (int slot = 0; slot < slots && slot < 4; ++slot)
        for (uint32_t heal : kHealBuffs)
            if (rewards[slot] && buffOf(rewards[slot]) == heal)
                return rewards[slot];
    return 0;
}

uint32_t PlayerDevice::roomRewardOf(const uint32_t (&rewards)[4], int slots, const std::set<uint32_t>& taken)
{
    // The last not taken yet (the offer's later slots hold its extras:
    // dice and boosts).
    uint32_t wanted = 0;
    for (int slot = 0; slot < slots && slot < 4; ++slot) {
        const uint32_t reward = rewards[slot];
        const int32_t kind = reward ? S::RewardDefinitionView::find(reward).kind() : 0;
        if (reward && taken.count(reward) == 0 && kind != kPowerChoiceKind && kind != kUpgradePackKind)
            wanted = reward;
    }
    return wanted;
}

void PlayerDevice::beforeClaim(G::CActor* hero)
{
    // A claim within the last one's half second writes its line first.
    if (mPaidFramesLeft > 0)
        writePaid();
    mPurseBefore = purseOf(hero);
}

void PlayerDevice::endVoiceLine()
{
    mVoiceFramesLeft = 0;
    mTrace.line("  device: the voice line ends");
    S::ActionNarrativePause(-1, 0).execute(false);
    G::ActionSignalFlowContinue().execute(false);
}

namespace {

// The HUD shows the button enabled: the hero holds a charge of the ability
// and no buff disables it.
bool buttonEnabled(G::CActor* hero, const char* key, const char* disable)
{
    if (G::getBuffStacks(hero, Kiv::Base::hashFnv1a(disable)) > 0)
        return false;
    G::CAbilitySet* set = G::findChild<G::CAbilitySet>(hero);
    const G::CAbility* ability = set ? set->findAbility(Kiv::Base::hashFnv1a(key)) : nullptr;
    return ability && ability->getCharges() >= 1.0f;
}

} // namespace

const char* PlayerDevice::pickPress(G::CActor* hero)
{
    const auto enabled = [hero](const char* key, const char* disable) { return buttonEnabled(hero, key, disable); };
    ++mPresses;
    if (mHabits.mbPressesEveryButton) {
        if (enabled("special", "Buff_PlayerFacing_DisableSpecial"))
            return "special";
        if (enabled("tool", "Buff_PlayerFacing_DisableTool"))
            return "tool";
        if (mPresses % 5 == 0 && enabled("dash", "Buff_PlayerFacing_DisableDash"))
            return "dash";
    }
    return "primary";
}

PlayerDevice::~PlayerDevice() { Kiv::Base::gGameEventBus.unsubscribeAll(this); }

void PlayerDevice::frame()
{
    // A line ends once it has been said, whether or not the player still
    // holds the pad.
    bool lineEnded = false;
    if (mVoiceFramesLeft > 0 && --mVoiceFramesLeft == 0) {
        endVoiceLine();
        lineEnded = true;
    }
    if (mbAtRest)
        return;
    if (mCeremonyFramesLeft > 0 && --mCeremonyFramesLeft == 0) {
        mTrace.line("  device: the reward ceremony closes");
        S::ActionCloseHUDElement(kCeremonyElement, S::ActorRef()).execute(false);
    }
    if (mPaidFramesLeft > 0 && --mPaidFramesLeft == 0)
        writePaid();
    if (mVictoryFramesLeft > 0 && --mVictoryFramesLeft == 0) {
        for (const EndScreen& screen : kEndScreens)
            if (screen.mElement == mEndScreen)
                mTrace.line("  device: closes %s", screen.mpName);
        S::ActionCloseHUDElement(mEndScreen, S::ActorRef()).execute(false);
    }
    // The button opens the screen on this device alone; its close is what
    // the game hears.
    if (mUpgradePressFramesLeft > 0 && --mUpgradePressFramesLeft == 0) {
        mTrace.line("  device: opens the permanent-upgrade screen");
        mUpgradeCloseFramesLeft = kUpgradeReadFrames;
    }
    if (mUpgradeCloseFramesLeft > 0 && --mUpgradeCloseFramesLeft == 0) {
        mTrace.line("  device: closes the permanent-upgrade screen");
        S::ActionCloseHUDElement(kUpgradeButton, S::ActorRef()).execute(false);
    }
    G::CActor* hero = G::componentAs<G::CActor>(S::LocalActorHandle::resolve());
    if (!hero || (G::getWorldFlags(hero) & G::kActorFlagDead) || mHabits.mbStandsStill)
        return;
    if (mHabits.mbHearsLinesOut && (lineEnded || mVoiceFramesLeft > 0))
        return;
    if (visitingLair()) {
        visitStep(hero);
        return;
    }
    // A hurt hero takes the offer's heal rather than anything else.
    if (mOffer || mPowerChoice)
        if (const uint32_t heal = wantedHeal(hero)) {
            mPowerChoice = 0;
            mOffer = 0;
            mTrace.line("  device: takes the heal %08x", heal);
            beforeClaim(hero);
            S::ActionClaimReward(S::ActorRef(hero), kChooseReward, 0, int32_t(buffOf(heal))).execute(false);
            S::ActionRewardObtained(S::ActorRef(hero)).execute(false);
            took(hero);
            return;
        }
    // A player who tries the room's own rewards takes one it has not taken
    // yet rather than the power.
    if (mPowerChoice && mHabits.mbTakesRoomRewards)
        if (const uint32_t reward = roomReward()) {
            mPowerChoice = 0;
            mOffer = 0;
            mTrace.line("  device: takes the room's reward %08x", reward);
            mTaken.insert(reward);
            beforeClaim(hero);
            S::ActionClaimReward(S::ActorRef(hero), kChooseReward, 0, int32_t(buffOf(reward))).execute(false);
            S::ActionRewardObtained(S::ActorRef(hero)).execute(false);
            took(hero);
            return;
        }
    // An offer with a power choice: the player picks its first power.
    if (mPowerChoice) {
        const uint32_t power = mPowerChoice;
        mPowerChoice = 0;
        mOffer = 0;
        const uint32_t buff = buffOf(power);
        mTrace.line("  device: the power choice holds %08x %08x %08x %08x", mPowerChoices[0], mPowerChoices[1],
                    mPowerChoices[2], mPowerChoices[3]);
        mTrace.line("  device: picks the power %08x (%08x)", power, buff);
        beforeClaim(hero);
        S::ActionClaimReward(S::ActorRef(hero), kChoosePower, 0, int32_t(buff)).execute(false);
        S::ActionRewardObtained(S::ActorRef(hero)).execute(false);
        took(hero);
        return;
    }
    if (mOffer) {
        const uint32_t reward = mOffer;
        mOffer = 0;
        mTrace.line("  device: takes the reward %08x", reward);
        beforeClaim(hero);
        S::ActionClaimReward(S::ActorRef(hero), kChooseReward, 0, int32_t(buffOf(reward))).execute(false);
        S::ActionRewardObtained(S::ActorRef(hero)).execute(false);
        took(hero);
        return;
    }
    if (mCrossFrames > 0)
        --mCrossFrames;
    if (mCrossingDodges > 0 && ++mCrossingWindow >= kCrossingWindowFrames)
        mCrossingDodges = 0;
    // A player who watches the floor steps out of what is about to strike.
    if (mHabits.mbDodgesWarnings)
        mBeamBearers.watch();
    if (dodge(hero))
        return;
    G::CActor* goal = nearest(hero, &isRewardPickup);
    const char* what = "reward";
    // A hero who cannot strike yet goes where the guide arrow points, unless
    // it points at an enemy (which it walks up to as to any other).
    if (!goal && mHabits.mbFollowsTheGuide && cannotStrike(hero) &&
        (goal = nearest(hero, [hero](G::CActor* actor) { return isGuideTarget(actor) && !isEnemyOf(hero, actor); })))
        what = "guide target";
    // A portal the guide arrow points at is the way on the game shows: the
    // player takes it rather than striking what stands about (the lair's
    // training dummies).
    if (!goal && mHabits.mbFollowsTheGuide &&
        (goal = nearest(hero, [](G::CActor* actor) { return isGuideTarget(actor) && isPortal(actor); })))
        what = "portal";
    for (auto it = mPassedOver.begin(); it != mPassedOver.end();)
        it = (--it->second <= 0 || !it->first.resolve()) ? mPassedOver.erase(it) : it + 1;
    if (!goal &&
        (goal = nearest(hero, [this, hero](G::CActor* actor) { return isEnemyOf(hero, actor) && !passedOver(actor); })))
        what = "enemy";
    // A hurt player picks up the room's pizza slices before it leaves.
    if (!goal && mHabits.mbHealsWhenHurt && hurt(hero) && (goal = nearest(hero, &isPizzaSlice)))
        what = "pizza slice";
    if (!goal && (goal = nearest(hero, &isPortal)))
        what = "portal";
    if (!goal && mHabits.mbFollowsTheGuide && (goal = nearest(hero, &isGuideTarget)))
        what = "guide target";
    Kiv::Math::Vector3 target{};
    if (goal) {
        target = goal->getPosition();
    } else if (!roomExit(target)) {
        return;
    } else {
        what = "exit";
    }
    const float dx = target.x - hero->getPosition().x;
    const float dz = target.z - hero->getPosition().z;
    const float distance = std::sqrt(dx * dx + dz * dz);
    if (std::strcmp(what, "enemy") == 0)
        watchProgress(hero, goal);
    if (std::strcmp(what, "enemy") == 0 && distance < kAttackReach) {
        if (++mAttackFrames % kFramesPerPress == 0) {
            G::ActorReference enemy(goal);
            const char* key = pickPress(hero);
            if (std::strcmp(key, "primary") != 0)
                mTrace.line("  device: presses %s", key);
            G::ActionPlayAbility(G::ActorReference(hero), enemy, target, int32_t(Kiv::Base::hashFnv1a(key)))
                .execute(false);
        }
        return;
    }
    if (distance < 0.5f)
        return;
    // A player who watches the floor waits out a warning or a zone where it
    // would strike from rather than walk into it, for a while: an enemy that
    // keeps to its zone is gone for all the same.
    if (std::strcmp(what, "enemy") == 0 && mHabits.mbDodgesWarnings) {
        const float share = (distance - kAttackReach + 0.5f) / distance;
        const std::vector<Danger> dangers = dangersAround(hero, mBeamBearers, mCrossFrames > 0 ? mpCrossingBearer : nullptr);
        if (!coveringDanger(dangers, hero->getPosition().x + dx * share, hero->getPosition().z + dz * share)) {
            mHoldFrames = 0;
        } else if (++mHoldFrames < kHoldFrames) {
            if (!mbHolding && G::requestStopAt(hero, hero->getPosition(), target)) {
                mbHolding = true;
                mpLastGoal = nullptr;
                mTrace.line("  device: waits out the danger at the enemy %s", mTrace.nameOf(goal).c_str());
            }
            return;
        }
    }
    mbHolding = false;
    // Crossing a lasting beam, the hero dashes on its first step when it can.
    if (mbCrossDash) {
        mbCrossDash = false;
        if (buttonEnabled(hero, "dash", "Buff_PlayerFacing_DisableDash")) {
            mTrace.line("  device: presses dash");
            G::ActorReference none;
            G::ActionPlayAbility(G::ActorReference(hero), none, target, int32_t(Kiv::Base::hashFnv1a("dash")))
                .execute(false);
            mpLastGoal = nullptr;
            return;
        }
    }
    // A wall in the way: round its end first.
    Kiv::Math::Vector3 corner{};
    const G::CActor* crossing = mCrossFrames > 0 ? mpCrossingBearer : nullptr;
    std::vector<Danger> around;
    bool looked = false;
    const auto risky = [&](float x, float z) {
        if (!looked)
            around = dangersAround(hero, mBeamBearers, crossing);
        looked = true;
        return coveringDanger(around, x, z) != nullptr;
    };
    if (mHabits.mbDodgesWarnings && wallDetour(hero, target, mbRounding, risky, corner)) {
        if (G::requestMoveTo(hero, corner) && !mbRounding) {
            mbRounding = true;
            mpLastGoal = nullptr;
            mTrace.line("  device: walks round the wall by (%.0f, %.0f)", double(corner.x), double(corner.z));
        }
        return;
    }
    mbRounding = false;
    const void* walkTo = goal ? static_cast<const void*>(goal) : static_cast<const void*>(&mExitMark);
    if (G::requestMoveTo(hero, target) && walkTo != mpLastGoal) {
        mpLastGoal = walkTo;
        mTrace.line("  device: walks to the %s %s at (%.0f, %.0f)", what,
                    goal ? mTrace.nameOf(goal).c_str() : "of the room", double(target.x), double(target.z));
    }
}

bool PlayerDevice::dodge(G::CActor* hero)
{
    if (!mHabits.mbDodgesWarnings || !G::canRequestMove(hero))
        return false;
    const std::vector<Danger> dangers = dangersAround(hero, mBeamBearers, mCrossFrames > 0 ? mpCrossingBearer : nullptr);
    const Kiv::Math::Vector3 at = hero->getPosition();
    const Danger* danger = coveringDanger(dangers, at.x, at.z);
    if (!danger) {
        mbDodging = false;
        mDodgeTurn = 0;
        return false;
    }
    // Keeps to the spot it chose while that stays out of every danger and
    // the hero gets there; held up (a wall between) it tries another way.
    if (mbDodging && ++mDodgeFrames < kDodgeFrames && !coveringDanger(dangers, mDodgeSpot.x, mDodgeSpot.z)) {
        // Turned toward the spot, the hero dashes there when it can.
        if (mDodgeFrames == kDashFrame && buttonEnabled(hero, "dash", "Buff_PlayerFacing_DisableDash")) {
            mTrace.line("  device: presses dash");
            G::ActorReference none;
            G::ActionPlayAbility(G::ActorReference(hero), none, mDodgeSpot, int32_t(Kiv::Base::hashFnv1a("dash")))
                .execute(false);
            return true;
        }
        return G::requestMoveTo(hero, mDodgeSpot);
    }
    if (mbDodging)
        mDodgeTurn += kDodgeDirections / 4;
    mDodgeFrames = 0;
    // Stepping out of a lasting beam again and again, back into it on each
    // way to its goal: the player crosses it.
    if (!mbDodging && danger->mbLasting && crossesLastingBeam(danger->mpBearer, danger->mX, danger->mZ))
        return false;
    // Away from the danger it stands in: off a line's side, out of a
    // circle's or cone's middle; then the directions nearest that one.
    float awayX = at.x - danger->mX;
    float awayZ = at.z - danger->mZ;
    if (danger->mShape == Danger::kLine) {
        const float across = awayX * danger->mForwardZ - awayZ * danger->mForwardX;
        awayX = across < 0.0f ? -danger->mForwardZ : danger->mForwardZ;
        awayZ = across < 0.0f ? danger->mForwardX : -danger->mForwardX;
    }
    const float away = (awayX * awayX + awayZ * awayZ > 0.0001f) ? std::atan2(awayZ, awayX) : 0.0f;
    for (float step : kDodgeSteps) {
        for (int turn = 0; turn < kDodgeDirections; ++turn) {
            const int side = mDodgeTurn + (turn + 1) / 2 * (turn % 2 == 0 ? 1 : -1);
            const float angle = away + float(side) * 2.0f * kPi / float(kDodgeDirections);
            Kiv::Math::Vector3 spot = at;
            spot.x += step * std::cos(angle);
            spot.z += step * std::sin(angle);
            if (coveringDanger(dangers, spot.x, spot.z) || !walkable(hero, spot) || !G::requestMoveTo(hero, spot))
                continue;
            if (!mbDodging)
                mTrace.line("  device: dodges to (%.0f, %.0f)", double(spot.x), double(spot.z));
            mbDodging = true;
            mDodgeSpot = spot;
            mpLastGoal = nullptr;
            return true;
        }
    }
    return false;
}

bool PlayerDevice::crossesLastingBeam(const G::CActor* bearer, float x, float z)
{
    // The run counts the dodges out of one bearer's beam only.
    if (bearer != mpCrossingBearer)
        mCrossingDodges = 0;
    mpCrossingBearer = bearer;
    if (mCrossingDodges == 0)
        mCrossingWindow = 0;
    if (++mCrossingDodges < kCrossingDodges)
        return false;
    mCrossingDodges = 0;
    mCrossFrames = kCrossingFrames;
    mbCrossDash = true;
    mbDodging = false;
    mpLastGoal = nullptr;
    mTrace.line("  device: crosses the lasting beam of %s at (%.0f, %.0f)", mTrace.nameOf(bearer).c_str(), double(x),
                double(z));
    return true;
}

void PlayerDevice::visitLair()
{
    if (!mHabits.mbVisitsLairStations || mVisit != Visit::kNone) {
        rest();
        return;
    }
    mVisit = Visit::kToStation;
    mVisitFrames = 0;
    mpLastGoal = nullptr;
}

void PlayerDevice::visitStep(G::CActor* hero)
{
    if (!mbVisitFrom) {
        mbVisitFrom = true;
        mVisitFrom = hero->getPosition();
    }
    if (mVisit == Visit::kBack) {
        // Out of the stations' reach again, where the lair put the hero.
        const float dx = mVisitFrom.x - hero->getPosition().x;
        const float dz = mVisitFrom.z - hero->getPosition().z;
        if (dx * dx + dz * dz < 0.25f || ++mVisitFrames > kVisitWalkFrames) {
            mTrace.line("  device: is back at (%.0f, %.0f)", double(hero->getPosition().x),
                        double(hero->getPosition().z));
            mVisit = Visit::kDone;
            rest();
        } else if (G::requestMoveTo(hero, mVisitFrom) && mpLastGoal != &mVisitFrom) {
            mpLastGoal = &mVisitFrom;
            mTrace.line("  device: walks back to (%.0f, %.0f)", double(mVisitFrom.x), double(mVisitFrom.z));
        }
        return;
    }
    const bool atStation = mVisit == Visit::kToStation || mVisit == Visit::kAtStation;
    const char* what = atStation ? "the combat station" : "the artifact cabinet";
    ++mVisitFrames;
    if (mVisit == Visit::kToStation || mVisit == Visit::kToCabinet) {
        G::CActor* station = nearest(hero, [atStation](G::CActor* actor) {
            return actor->mDefinitionId == (atStation ? kCombatStation : kArtifactCabinet);
        });
        if (!station || mVisitFrames > kVisitWalkFrames) {
            mTrace.line("  device: does not reach %s", what);
            mVisit = atStation ? Visit::kToCabinet : Visit::kBack;
            mVisitFrames = 0;
            return;
        }
        const char* button = atStation ? kCombatButtonBuff : kArtifactButtonBuff;
        if (G::getBuffStacks(hero, Kiv::Base::hashFnv1a(button)) > 0) {
            G::requestStopAt(hero, hero->getPosition(), station->getPosition());
            mTrace.line("  device: %s's button shows at (%.0f, %.0f)", what, double(hero->getPosition().x),
                        double(hero->getPosition().z));
            mVisit = atStation ? Visit::kAtStation : Visit::kAtCabinet;
            mVisitFrames = 0;
            return;
        }
        if (G::requestMoveTo(hero, station->getPosition()) && mpLastGoal != station) {
            mpLastGoal = station;
            mTrace.line("  device: walks to %s at (%.0f, %.0f)", what, double(station->getPosition().x),
                        double(station->getPosition().z));
        }
        return;
    }
    // The button pressed opens the screen on this device alone.
    if (mVisitFrames == kVisitPressFrames)
        mTrace.line("  device: opens %s", what);
    if (mVisitFrames == kVisitBuyFrame)
        atStation ? buyAtStation(hero) : buyAtCabinet(hero);
    if (mVisitFrames == kVisitEquipFrame && !atStation)
        equipAtCabinet(hero);
    if (mVisitFrames < kVisitCloseFrame)
        return;
    mTrace.line("  device: closes %s", what);
    S::ActionCloseHUDElement(atStation ? kUpgradeButton : kArtifactsElement, S::ActorRef()).execute(false);
    mVisit = atStation ? Visit::kToCabinet : Visit::kBack;
    mVisitFrames = 0;
    mpLastGoal = nullptr;
}

void PlayerDevice::buyAtStation(G::CActor* hero)
{
    using Station = S::UpgradeStationMC;
    const int32_t coins = Station::spendableAmount(Station::kCombat, hero);
    const std::vector<S::UpgradeStationEntry> entries = Station::loadEntries(Station::kCombat, hero);
    for (const S::UpgradeStationEntry& entry : entries) {
        if (entry.mLevel >= entry.mLevelCount || entry.mNextCost <= 0 || entry.mNextCost > coins || entry.mbHasGate)
            continue;
        mTrace.line("  device: the combat station lists %zu upgrades for %d coins; buys %s level %u for %d",
                    entries.size(), int(coins), entry.mName.c_str(), unsigned(entry.mLevel + 1), int(entry.mNextCost));
        S::ActionClaimReward(S::ActorRef(hero), Station::kClaimType, Station::kItemCategory,
                             int32_t(Kiv::Base::hashFnv1a(entry.mName.c_str())), int32_t(entry.mLevel))
            .execute(false);
        return;
    }
    mTrace.line("  device: the combat station lists %zu upgrades for %d coins, none it can buy", entries.size(),
                int(coins));
}

void PlayerDevice::buyAtCabinet(G::CActor* hero)
{
    using Cabinet = S::ArtifactsMC;
    const int32_t coins = S::PlayerInfo::lightCoinBalance(hero);
    const std::vector<S::ArtifactInfo> records = Cabinet::buildRecords(hero, false);
    mVisitArtifact = 0;
    for (const S::ArtifactInfo& record : records) {
        if (!record.mbValid || record.mLevel >= record.mMaxLevel || record.mPrice <= 0 || record.mPrice > coins ||
            record.mbGateActive)
            continue;
        mVisitArtifact = Cabinet::artifactId(record);
        mTrace.line("  device: the artifact cabinet lists %zu artifacts for %d coins; %s %s level %d for %d",
                    records.size(), int(coins), record.mbOwned ? "levels" : "buys", record.mId.c_str(),
                    int(record.mbOwned ? record.mLevel + 1 : 1), int(record.mPrice));
        S::ActionClaimReward(S::ActorRef(hero), Cabinet::kClaimType, Cabinet::kItemCategory, int32_t(mVisitArtifact),
                             record.mLevel)
            .execute(false);
        return;
    }
    mTrace.line("  device: the artifact cabinet lists %zu artifacts for %d coins, none it can buy", records.size(),
                int(coins));
}

void PlayerDevice::equipAtCabinet(G::CActor* hero)
{
    // The artifact bought, once the game holds it as the player's and it is
    // not worn yet; without one, the first owned artifact when none is worn
    // (a player keeps the artifact it wears rather than swap it for nothing).
    using Cabinet = S::ArtifactsMC;
    const std::vector<S::ArtifactInfo> records = Cabinet::buildRecords(hero, false);
    for (const S::ArtifactInfo& record : records) {
        if (record.mbEquipped && (mVisitArtifact == 0 || Cabinet::artifactId(record) == mVisitArtifact)) {
            mTrace.line("  device: keeps %s on", record.mId.c_str());
            return;
        }
    }
    for (const S::ArtifactInfo& record : records) {
        const uint32_t id = Cabinet::artifactId(record);
        if (!record.mbOwned || record.mbEquipped || (mVisitArtifact != 0 && id != mVisitArtifact))
            continue;
        mTrace.line("  device: equips %s", record.mId.c_str());
        S::ActionChooseArtifact(S::ActorRef(hero), id, 0).execute(false);
        return;
    }
    mTrace.line("  device: has no artifact to equip");
}

bool PlayerDevice::passedOver(G::CActor* actor)
{
    for (auto& [handle, frames] : mPassedOver)
        if (handle.resolve() == actor)
            return true;
    return false;
}

void PlayerDevice::watchProgress(G::CActor* hero, G::CActor* enemy)
{
    // A hero held where it stands (a scene, a lesson's opening) is not
    // trying yet.
    if (!G::canRequestMove(hero))
        return;
    auto* attributes = G::findChild<G::CAttributeSet>(enemy);
    const float health = attributes ? attributes->getValue(S::kAttributeHealth) : 0.0f;
    const float dx = hero->getPosition().x - mStruckFromX;
    const float dz = hero->getPosition().z - mStruckFromZ;
    if (mStruck.resolve() != enemy || health != mStruckHealth || dx * dx + dz * dz > kMovedSquared) {
        mStruck = Kiv::Gameplay::WeakHandle(enemy);
        mStruckHealth = health;
        mStruckFromX = hero->getPosition().x;
        mStruckFromZ = hero->getPosition().z;
        mStruckFrames = 0;
        return;
    }
    if (++mStruckFrames < kUnhurtFrames)
        return;
    mTrace.line("  device: passes over the enemy %s, which it neither hurts nor gets nearer",
                mTrace.nameOf(enemy).c_str());
    mPassedOver.emplace_back(Kiv::Gameplay::WeakHandle(enemy), kPassOverFrames);
    mStruck.reset();
    mStruckFrames = 0;
}

void PlayerDevice::onRewards(void* self, const S::RewardsNotice* notice)
{
    auto* device = static_cast<PlayerDevice*>(self);
    G::WeakHandle player = notice ? notice->mPlayer : G::WeakHandle();
    if (!notice || player.resolve() != S::LocalActorHandle::resolve())
        return;
    device->mPowerChoice = notice->mPowerChoices[0];
    for (int slot = 0; slot < 4; ++slot)
        device->mPowerChoices[slot] = notice->mPowerChoices[slot];
    for (int slot = 0; slot < 4; ++slot)
        device->mOfferRewards[slot] = notice->mRewards[slot];
    device->mbLastSlotLocked = notice->mRewardsSlotLocked != 0;
    if (device->mHabits.mbTakesRoomRewards)
        device->mTrace.line("  device: the offer holds %08x %08x %08x %08x%s", notice->mRewards[0],
                            notice->mRewards[1], notice->mRewards[2], notice->mRewards[3],
                            takableSlots(device->mOfferRewards, device->mbLastSlotLocked) < 4 ? ", the last locked"
                                                                                               : "");
    for (uint32_t reward : notice->mRewards)
        if (reward) {
            device->mOffer = reward;
            return;
        }
}

} // namespace Kiv::Testing
