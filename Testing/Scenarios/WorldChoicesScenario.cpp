// The world's choices and changes as the client presents them, on a host
// with one remote peer ("world-choices"): a run choice and a capture point
// spawned through the game's archetypes (so the client's decorators give
// them their presentation) in the room of "Praxton" (team 1, the host's) and
// "Kettlejaw" (team 2, the peer's), under a camera looking down on them. A
// flex-hex offer ("PktInitFlexHexChoice") reaches the choice, a second one
// changes nothing, Kettlejaw votes for it, for another choice and for it
// again (Praxton does not vote, so the vote stays open); Kettlejaw dies, his
// death timeline sinks him ("AB_DeathSink") and he comes back mid-sink;
// Praxton (whose two forms carry their plaque locators and an effect)
// transforms and changes back; Kettlejaw's team and then Praxton's capture
// the point. Each changed frame shows the choice's groups, icons and
// portraits, Kettlejaw's height offset and scale, Praxton's representations
// and plaque anchor, and the capture plaque's kind, visibility and the
// region effect's tint. The replay feeds the frames to the peer, whose hero
// Kettlejaw is.
#include "Client/Components/CActorRepDeathSinker.h"
#include "Client/Components/CCapturePointRep.h"
#include "Client/Components/CClientTransformation.h"
#include "Client/Components/CFlexHexChoiceClient.h"
#include "Client/Helpers/DeathSink.h"
#include "Common/Actions/ActorStateActions.h"
#include "Common/Actions/FlexHexActions.h"
#include "Common/Components/CCapturePoint.h"
#include "Common/Components/CFlexHexManager.h"
#include "Common/Components/CTransformation.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/Helpers/Archetypes.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/GameplayWorld.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Node/Node.h"
#include "KivComposite/Root/Root.h"
#include "KivComposite/Root/RootServices.h"
#include "KivGameplay/Client/Camera/GameWorldView.h"
#include "KivGameplay/Client/ClientGameplay.h"
#include "KivGameplay/Client/Presentation/CActorRep.h"
#include "KivGameplay/Client/Presentation/CCamera3D.h"
#include "KivGameplay/Client/Presentation/CParticleFX.h"
#include "KivGameplay/Client/Presentation/CPlaque.h"
#include "KivGameplay/Common/Abilities/TimelineElement.h"
#include "KivGameplay/Common/Actions/ActionActorDie.h"
#include "KivGameplay/Common/Actions/ActionActorRevive.h"
#include "KivGameplay/Common/Actions/ActionSetTeam.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/World/ArchetypeRegistry.h"
#include "KivGameplay/Common/World/Archetypes.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivUI/Controls/Image.h"
#include "Testing/Scenarios/ChangedLines.h"
#include "Testing/Scenarios/HudStatusRoom.h"
#include "Testing/Scenarios/RoomReplay.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/Scenarios/WorldChoiceRecords.h"

#include <cstdio>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;
namespace S = Kiv::Solvane;

// The same ids on both peers, so the replicated actions find the actors
// (the world gives the one after the id set).
constexpr uint64_t kChoiceId = 0x9101;
constexpr uint64_t kPointId = 0x9201;
using WorldChoiceRecords::kChoice;
using WorldChoiceRecords::kFlex;
using WorldChoiceRecords::kHex;
using WorldChoiceRecords::kPoint;
// The capture point belongs to Praxton's team.
constexpr uint8_t kPointTeam = 1;

Kiv::Math::Matrix4 raised(float height)
{
    Kiv::Math::Matrix4 transform{};
    transform.m[0] = transform.m[5] = transform.m[10] = transform.m[15] = 1.0f;
    transform.m[13] = height;
    return transform;
}

std::string imageText(const Kiv::UI::Image* image)
{
    if (!image)
        return "none";
    const bool shown = static_cast<const Kiv::Composite::Node*>(image)->hasFlag(Kiv::Composite::kNodeVisible);
    return image->mImageName + (shown ? "" : " (hidden)");
}

struct ChoicesView {
    ChoicesView(ScenarioTrace& trace, HudStatusRoom& room) : mTrace(trace), mRoom(room), mLines(trace)
    {
        // The in-game view's top plaque layer stands in this room, and a
        // camera looks down on the heroes.
        mLayer.setNameHash(Kiv::Composite::hashNodeName(ClientWorld::kPlaqueLayer));
        if (Kiv::Composite::Root* root = Kiv::Composite::getRoot())
            root->addChild(&mLayer, true);
        mpCamera = componentAs<CCamera3D>(spawnComponent(CCamera3D::sTypeIndex, nullptr));
        if (GameWorldView* view = ClientWorld::gameWorldView(); view && mpCamera) {
            mpCamera->setPosition({1.0f, 10.0f, 10.0f});
            mpCamera->setAspectRatio(2.0f);
            mpCamera->setRotationDegrees({45.0f, 0.0f, 0.0f});
            view->setSize(1024.0f, 512.0f);
            view->mCamera.set(mpCamera);
        }
        S::CFlexHexManager::create();
        const bool records = WorldChoiceRecords::load();
        ArchetypeRegistry* registry = getArchetypeRegistry();
        const struct {
            uint32_t mArchetype;
            const char* mpDefinition;
            uint64_t mId;
            Kiv::Math::Vector3 mAt;
        } spawns[] = {{S::Archetype::kRunChoice, kChoice, kChoiceId, {-3.0f, 0.0f, 0.0f}},
                      {S::Archetype::kCapturePoint, kPoint, kPointId, {5.0f, 0.0f, 0.0f}}};
        for (const auto& spawn : spawns) {
            setNextWorldId(spawn.mId - 1);
            const ActorSpawnParams params{spawn.mAt, {0.0f, 0.0f, 1.0f}, Kiv::Base::hashFnv1a(spawn.mpDefinition)};
            CActor* actor = registry ? componentAs<CActor>(registry->spawn(spawn.mArchetype, &params, nullptr)) : nullptr;
            if (actor && spawn.mId == kPointId)
                actor->mTeam = kPointTeam;
            if (!actor || getWorldId(actor) != spawn.mId)
                trace.line("spawn %s: %s", spawn.mpDefinition, actor ? "another id" : "FAILED");
        }
        mpChoiceActor = findByWorldId<CActor>(kChoiceId);
        mpPointActor = findByWorldId<CActor>(kPointId);
        mpChoice = mpChoiceActor ? findChild<CFlexHexChoiceClient>(mpChoiceActor) : nullptr;
        mpPoint = mpPointActor ? findChild<S::CCapturePoint>(mpPointActor) : nullptr;
        mpPointRep = mpPoint ? findChild<CCapturePointRep>(mpPoint) : nullptr;
        trace.line("records %s; choice %s, point %s, point presentation %s (layer %s, view %s)",
                   records ? "loaded" : "MISSING", mpChoice ? "decorated" : "MISSING",
                   mpPoint ? "spawned" : "MISSING", mpPointRep ? "decorated" : "MISSING",
                   mpPointRep && mpPointRep->mpLayer == &mLayer ? "plaques-top" : "none",
                   mpPointRep && mpPointRep->mpView == ClientWorld::gameWorldView() ? "the game's" : "none");

        // Praxton changes form: his transformation holds his look and a
        // spare one.
        if (CActor* hero = room.cast.find("Praxton")) {
            if (!findChild<S::CTransformation>(hero))
                createComponent(hero, S::CTransformation::sTypeIndex);
            // The two forms' plaque locators: the other form stands taller.
            auto* locators = findChild<CLocatorSet>(hero);
            if (!locators)
                locators = componentAs<CLocatorSet>(createComponent(hero, CLocatorSet::sTypeIndex));
            if (locators) {
                locators->setLocator(Kiv::Base::hashFnv1a("Plaque"), raised(2.2f), 0, true);
                locators->setLocator(CClientTransformation::kTransformedPlaqueLocator, raised(3.1f), 0, true);
            }
            mpNormalRep = CActorRep::of(hero);
            auto* spare = componentAs<CActorRep>(spawnComponent(CActorRep::sTypeIndex, nullptr));
            mpTransformedRep = spare;
            mpTransformation = componentAs<CClientTransformation>(
                createComponent(hero, CClientTransformation::sTypeIndex));
            if (mpTransformation && mpNormalRep && spare) {
                mpTransformation->setRepresentations(mpNormalRep, spare);
                // An effect running on the normal look follows the swaps.
                if (auto* effect = componentAs<CParticleFX>(createComponent(mpNormalRep, CParticleFX::sTypeIndex)))
                    effect->setDuration(-1.0f);
            }
        }
        // Kettlejaw's death timeline plays on an ability of his.
        if (CActor* peer = room.cast.find("Kettlejaw"))
            mpDeathAbility = componentAs<CAbility>(createComponent(peer, CAbility::sTypeIndex));
        room.setReport([this] { report(); });
    }
    ~ChoicesView()
    {
        mRoom.setReport(nullptr);
        if (GameWorldView* view = ClientWorld::gameWorldView())
            view->mCamera.set(nullptr);
        S::CFlexHexManager::destroy();
        mLayer.detachChildren(false, false);
        mLayer.removeFromParent(false);
    }
    ChoicesView(const ChoicesView&) = delete;
    ChoicesView& operator=(const ChoicesView&) = delete;

    // A sink element of Kettlejaw's timelines, run on his ability (this
    // room's world records the elements' registered names instead of
    // running them, so the game's element is made here).
    template <class Element>
    void play(const DeathSinkParams* params)
    {
        if (!mpDeathAbility) {
            mTrace.line("  no ability to run the element on");
            return;
        }
        Element element;
        if constexpr (requires { element.mParams; })
            element.mParams = *params;
        TimelineContext context;
        context.init(mpDeathAbility, 0.0f);
        element.update(context);
    }

    std::vector<std::string> lines() const
    {
        std::vector<std::string> out;
        char text[320];
        if (mpChoice) {
            const CFlexHexChoiceClient& choice = *mpChoice;
            std::string portraits;
            for (const Kiv::UI::Image* portrait : choice.mpVoterPortraits)
                portraits += (portraits.empty() ? "" : ", ") + imageText(portrait);
            const auto shown = [](const Kiv::Composite::Node* group) {
                return !group ? "none" : group->hasFlag(Kiv::Composite::kNodeVisible) ? "shown" : "hidden";
            };
            std::snprintf(text, sizeof text, "choice %s: icons %s at (%.0f, %.0f) [%s | %s], portraits %s at (%.0f, %.0f) [%s]",
                          choice.mbBuilt ? "built" : "not built", shown(choice.mpChoiceGroup),
                          double(choice.mpChoiceGroup ? choice.mpChoiceGroup->mPosition.x : 0.0f),
                          double(choice.mpChoiceGroup ? choice.mpChoiceGroup->mPosition.y : 0.0f),
                          imageText(choice.mpFlexIcon).c_str(), imageText(choice.mpHexIcon).c_str(),
                          shown(choice.mpVoterGroup),
                          double(choice.mpVoterGroup ? choice.mpVoterGroup->mPosition.x : 0.0f),
                          double(choice.mpVoterGroup ? choice.mpVoterGroup->mPosition.y : 0.0f), portraits.c_str());
            out.push_back(text);
        }
        if (CActor* peer = mRoom.cast.find("Kettlejaw")) {
            const CActorRep* rep = CActorRep::of(peer);
            const bool sinking = rep && findChild<S::CActorRepDeathSinker>(const_cast<CActorRep*>(rep));
            std::snprintf(text, sizeof text, "Kettlejaw: offset %.3f scale %.3f%s", double(rep ? rep->mHeightOffset : 0.0f), double(rep ? rep->mScale : 0.0f),
                          sinking ? ", sinking" : "");
            out.push_back(text);
        }
        if (CActor* hero = mRoom.cast.find("Praxton"); hero && mpTransformation) {
            const CActorRep* shown = CActorRep::of(hero);
            const CPlaque* plaque = CPlaque::of(hero);
            const auto effectsOn = [](CActorRep* rep) {
                return rep ? childrenOfType(rep, CParticleFX::sTypeIndex, nullptr, 0) : 0u;
            };
            std::snprintf(text, sizeof text, "Praxton shows the %s look (the normal one's model %s), effects %u/%u, plaque anchor (%.2f, %.2f, %.2f)",
                          shown == mpNormalRep ? "normal" : shown == mpTransformedRep ? "other" : "unknown",
                          mpNormalRep && !mpNormalRep->isHidden() ? "visible" : "hidden",
                          effectsOn(mpNormalRep), effectsOn(mpTransformedRep),
                          double(plaque ? plaque->mAnchorOffset.x : 0.0f), double(plaque ? plaque->mAnchorOffset.y : 0.0f),
                          double(plaque ? plaque->mAnchorOffset.z : 0.0f));
            out.push_back(text);
        }
        if (mpPoint && mpPointRep) {
            const CParticleFX* effect = mpPointRep->regionEffect();
            std::snprintf(text, sizeof text,
                          "point: team %d progress %.2f | plaque kind %u %s, on screen %s | region effect %s, tint %08x",
                          int(mpPoint->getCapturingTeam()), double(mpPoint->getProgress()),
                          unsigned(mpPointRep->mPlaque.getState()), mpPointRep->mbShown ? "shown" : "hidden",
                          mpPointRep->mPlaque.hasFlag(Kiv::Composite::kNodeActive) ? "yes" : "no",
                          !effect ? "none" : effect->mRadius == 3.0f ? "of radius 3" : "of another radius", unsigned(effect ? effect->colour() : 0u));
            out.push_back(text);
        }
        return out;
    }

    // Every peer plays Kettlejaw's death timeline as he dies (the sink, 2
    // deep over 4 s) and his revive timeline's reset as he comes back (a
    // client's representation hears no combat reset).
    void report()
    {
        CActor* peer = mRoom.cast.find("Kettlejaw");
        const bool dead = peer && (getWorldFlags(peer) & kActorFlagDead) != 0;
        if (dead && !mbPeerDead) {
            mTrace.line("  Kettlejaw's death timeline: AB_DeathSink 2 deep over 4 s");
            const DeathSinkParams sink{2.0f, 4.0f};
            play<S::AB_DeathSink>(&sink);
        }
        if (!dead && mbPeerDead) {
            mTrace.line("  Kettlejaw's revive timeline: AB_ResetDeathSink");
            play<S::AB_ResetDeathSink>(nullptr);
        }
        mbPeerDead = dead;
        mLines.write(lines());
    }

    ScenarioTrace& mTrace;
    HudStatusRoom& mRoom;
    ChangedLines mLines;
    Kiv::Composite::Node mLayer;
    CCamera3D* mpCamera = nullptr;
    CActor* mpChoiceActor = nullptr;
    CActor* mpPointActor = nullptr;
    CFlexHexChoiceClient* mpChoice = nullptr;
    S::CCapturePoint* mpPoint = nullptr;
    CCapturePointRep* mpPointRep = nullptr;
    CClientTransformation* mpTransformation = nullptr;
    CActorRep* mpNormalRep = nullptr;
    CActorRep* mpTransformedRep = nullptr;
    CAbility* mpDeathAbility = nullptr;
    bool mbPeerDead = false;
};

void runSteps(ScenarioTrace& trace, HudStatusRoom& room, ChoicesView& view)
{
    CActor* hero = room.cast.find("Praxton");
    CActor* peer = room.cast.find("Kettlejaw");
    if (!hero || !peer || !view.mpChoice || !view.mpPoint) {
        trace.line("the room is incomplete");
        return;
    }
    trace.line("-- Praxton joins team 1, Kettlejaw team 2");
    ActionSetTeam(ActorReference(hero), 1).execute(false);
    ActionSetTeam(ActorReference(peer), 2).execute(false);
    room.frames(trace, 3);
    trace.line("-- the choice offers %s and %s", kFlex, kHex);
    S::ActionInitFlexHexChoice(kChoiceId, int32_t(Kiv::Base::hashFnv1a(kFlex)), int32_t(Kiv::Base::hashFnv1a(kHex)))
        .execute(false);
    room.frames(trace, 3);
    trace.line("-- a second offer (unknown ids) changes nothing");
    S::ActionInitFlexHexChoice(kChoiceId, 0x1234, 0x5678).execute(false);
    room.frames(trace, 3);
    // Praxton never votes: the vote stays open (both votes would close it).
    trace.line("-- Kettlejaw votes for the choice");
    S::ActionSelectFlexHexChoice(getWorldId(peer), kChoiceId).execute(false);
    room.frames(trace, 3);
    trace.line("-- Kettlejaw changes his vote to another choice, then back");
    S::ActionSelectFlexHexChoice(getWorldId(peer), 0x9999).execute(false);
    room.frames(trace, 3);
    S::ActionSelectFlexHexChoice(getWorldId(peer), kChoiceId).execute(false);
    room.frames(trace, 3);

    trace.line("-- Kettlejaw dies");
    ActionActorDie(ActorReference(peer), ActorReference(hero), 0, {0.0f, 0.0f, 1.0f}, 0.0f).execute(false);
    room.frames(trace, 50);
    trace.line("-- Kettlejaw comes back mid-sink");
    ActionActorRevive(ActorReference(peer), 0).execute(false);
    room.frames(trace, 5);

    trace.line("-- Praxton transforms, then changes back");
    S::ActionTransform(S::ActorRef(hero)).execute(false);
    room.frames(trace, 5);
    S::ActionTransform(S::ActorRef(hero)).execute(false);
    room.frames(trace, 5);

    trace.line("-- Kettlejaw's team captures the point: 0.5, then 2 of 4");
    S::ActionSetCapturePointState(view.mpPoint, 2, 0, 0.5f).execute(false);
    room.frames(trace, 3);
    S::ActionSetCapturePointState(view.mpPoint, 2, 0, 2.0f).execute(false);
    room.frames(trace, 3);
    trace.line("-- the progress falls back to 0 (the team is kept), then Praxton's team captures it to the end");
    S::ActionSetCapturePointState(view.mpPoint, S::ActionSetCapturePointState::kKeepTeam, 0, 0.0f).execute(false);
    room.frames(trace, 3);
    S::ActionSetCapturePointState(view.mpPoint, 1, 0, 1.0f).execute(false);
    room.frames(trace, 3);
    S::ActionSetCapturePointState(view.mpPoint, 1, 0, 4.0f).execute(false);
    room.frames(trace, 3);
}

} // namespace

void runWorldChoices(ScenarioTrace& trace)
{
    HudStatusRoom room(trace, true);
    hostStatusRoom(trace, room, "world-choices", [&] {
        trace.line("host world");
        ChoicesView view(trace, room);
        runSteps(trace, room, view);
    });
}

void replayWorldChoices(ScenarioTrace& trace, const std::string& recorded)
{
    replayStatusRoom<ChoicesView>(trace, recorded);
}

} // namespace Kiv::Testing
