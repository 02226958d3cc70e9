// The client world on a host with one remote peer ("client-world"): the
// role's start-up registers the client component types and decorators; two
// standard actors get their representations from the decorators, and three
// light placements (a sun, a point light and a spot light) go through the
// placement handler a level load finds for "LightPlacement". On the fake
// clock the first actor walks along x; the second joins the local team by
// the set-team packet; the first is hidden, excluded from ambient occlusion
// while hidden and shown again. Every frame of 0.1 s prints each actor's
// component tree (client components by name) and each mesh's scene entry,
// flags, hidden byte and place, then the lights. The replay feeds the team
// frame to a client world at the same frame: it prints the same frame lines
// and sends nothing.
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/ComponentTable.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Hash/Lookup2.h"
#include "KivBase/World/TypeHandlerMap.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Client/ClientMessages.h"
#include "KivGameplay/Client/Presentation/CActorRep.h"
#include "KivGameplay/Client/Presentation/CLight.h"
#include "KivGameplay/Client/Presentation/CMesh.h"
#include "KivGameplay/Client/Presentation/LightPlacement.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Actions/ActionSetTeam.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CNavAgent.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "KivRasterizer/Lighting/Light.h"
#include "KivRasterizer/Lighting/LightManager.h"
#include "Testing/Scenarios/ActorScene.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/TimeHooks.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;

constexpr float kDelta = 0.1f;
constexpr int kFrames = 10;
constexpr int kTeamFrame = 2;
constexpr int kHideFrame = 4;
constexpr int kExcludeFrame = 5;
constexpr int kUnhideFrame = 6;
constexpr int kShowFrame = 7;

// The names a trace gives component types; others print their name hash.
const char* const kTypeNames[] = {
    "CActor", "CActorRep", "CAnimation", "CAnimController", "CAnimSet", "CAnimGraph", "CAudioListener",
    "CBuffCounterPlaque", "CClientVisibility", "CCamera", "CCamera3D", "CCameraOverride", "CFogOfWarRep", "CGlare",
    "CLevelRep", "CLight", "CParticleFX", "CPlaque", "CMesh", "CShotRep", "CSound2D", "CSound3D",
    "CTextOverlayPlaqueAttachment", "CWeather", "CAttributeSet", "CBuffSet", "CAbilitySet", "CActorMovement",
    "CFacingOverride", "CNavAgent", "CLocatorSet",
};

std::string typeName(const Component* component)
{
    const uint32_t hash = component->type()->mNameHash;
    for (const char* name : kTypeNames)
        if (Kiv::Base::hashFnv1a(name) == hash)
            return name;
    char text[16];
    std::snprintf(text, sizeof text, "%08x", hash);
    return text;
}

// The component and its children, depth first: "CActor [CActorRep [CMesh]]".
std::string treeOf(const Component* component)
{
    std::string text = typeName(component);
    if (!component->firstChild())
        return text;
    text += " [";
    for (const Component* child = component->firstChild(); child; child = child->nextSibling())
        text += (child == component->firstChild() ? "" : ", ") + treeOf(child);
    return text + "]";
}

LightPlacement lightPlacement(int32_t type, float x, float z)
{
    LightPlacement p;
    std::memset(&p, 0, sizeof p);
    p.mTransform.mScale[0] = p.mTransform.mScale[1] = p.mTransform.mScale[2] = 1.0f;
    p.mTransform.mPosition[0] = x;
    p.mTransform.mPosition[1] = 4.0f;
    p.mTransform.mPosition[2] = z;
    p.mTransform.mRotation[0] = type == 0 ? 0.0f : -60.0f;
    p.mColour = {1.0f, 0.9f, 0.8f, 1.0f};
    p.mIntensity = 1.5f;
    p.mType = type;
    p.mFalloff = 2.0f;
    p.mRange = 12.0f;
    p.mConeAngle = 45.0f;
    return p;
}

ActorRep definition()
{
    ActorRep rep{};
    rep.mpMeshName = "clientworld://Meshes/figure.mesh";
    rep.mpSkeletonName = "";
    rep.mpGraphName = "";
    rep.mState = -1.0f;
    return rep;
}

struct ClientWorldScene {
    explicit ClientWorldScene(ScenarioTrace& trace)
    {
        if (!mScene.loaded())
            return;
        // The light manager as the presentation module makes it (headless).
        mbLightManager = !Kiv::Rasterizer::getLightManager();
        if (mbLightManager)
            Kiv::Rasterizer::createLightManager();
        ActorHelpers::setLocalPlayerTeam(0, 1);
        mpWalker = mScene.spawnStandard("Figure", {0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f});
        mpStander = mScene.spawnStandard("Figure", {3.0f, 0.0f, 2.0f}, {0.0f, 0.0f, 1.0f});
        if (!mpWalker || !mpStander)
            return;
        // The fixture's definitions carry no representation record: each
        // decorated representation is initialised from one with a mesh.
        for (CActor* actor : {mpWalker, mpStander})
            if (CActorRep* rep = CActorRep::of(actor))
                rep->init(&mDefinition);
        trace.setName(mpWalker, "walker");
        trace.setName(mpStander, "stander");
        TypeHandlerMap* handlers = getTypeHandlerMap();
        const TypeHandler place =
            handlers ? handlers->find(Kiv::Base::hashLookup2("LightPlacement", 14, Kiv::Base::kLookup2TypeSeed))
                     : nullptr;
        if (!place) {
            trace.line("no handler for LightPlacement");
            return;
        }
        LightPlacement placements[3] = {lightPlacement(2, 0.0f, 0.0f), lightPlacement(0, -4.0f, 1.0f),
                                        lightPlacement(1, 4.0f, -1.0f)};
        for (LightPlacement& placement : placements)
            place(handlers, nullptr, &placement);
        Component* all[8];
        const uint32_t count = enumerateComponents(all, 8, CLight::sTypeIndex, false);
        for (uint32_t i = 0; i < count; ++i)
            mLights.push_back(static_cast<CLight*>(all[i]));
        trace.line("%zu light placements made %zu lights", std::size(placements), mLights.size());
    }
    ~ClientWorldScene()
    {
        for (CLight* light : mLights)
            detachAndFree(light);
        for (CActor* actor : {mpStander, mpWalker})
            if (actor)
                freeComponent(actor->type(), actor);
        ActorHelpers::clearLocalPlayers();
        if (mbLightManager)
            Kiv::Rasterizer::destroyLightManager();
    }
    ClientWorldScene(const ClientWorldScene&) = delete;
    ClientWorldScene& operator=(const ClientWorldScene&) = delete;

    bool ready() const { return mpWalker && mpStander && CActorRep::of(mpWalker) && CActorRep::of(mpStander); }

    // What happens at the frame on both sides (the packet aside).
    void local(ScenarioTrace& trace, int number)
    {
        CActorRep* rep = CActorRep::of(mpWalker);
        switch (number) {
        case kHideFrame:
            trace.line("MsgSetHidden (1) to the walker's representation");
            sendMessage(rep, MsgSetHidden, 1);
            break;
        case kExcludeFrame:
            trace.line("the walker's mesh is excluded from ambient occlusion while hidden");
            if (rep->getMesh())
                rep->getMesh()->setExcludedFromSsao(true);
            break;
        case kUnhideFrame:
            trace.line("MsgSetHidden (0) to the walker's representation");
            sendMessage(rep, MsgSetHidden, 0);
            break;
        case kShowFrame:
            trace.line("MsgSetVisible (1) to the walker's representation");
            sendMessage(rep, MsgSetVisible, 1);
            break;
        default:
            break;
        }
        const Kiv::Math::Vector3 at{0.25f * float(number), 0.0f, 0.0f};
        mpWalker->setTransformFromFacing(at, {1.0f, 0.0f, 0.0f});
        // The walker's agent takes its new place, as on a teleport.
        if (CNavAgent* agent = findChild<CNavAgent>(mpWalker))
            agent->setPosition(at);
    }

    std::string actorText(CActor* actor) const
    {
        std::string text = treeOf(actor);
        const CActorRep* rep = CActorRep::of(actor);
        CMesh* mesh = rep ? rep->getMesh() : nullptr;
        if (!mesh)
            return text + "; no mesh";
        const float* m = mesh->getWorldTransform();
        const Kiv::Math::Vector3 at = actor->getPosition();
        char line[240];
        std::snprintf(line, sizeof line, "; actor at (%.2f, %.2f, %.2f), mesh entry %s flags 0x%x hidden %d at (%.2f, %.2f, %.2f)",
                      double(at.x), double(at.y), double(at.z),
                      mesh->sceneEntry() == CMesh::kNoEntry ? "none" : "set", mesh->sceneFlags(),
                      int(mesh->isHidden()), double(m[12]), double(m[13]), double(m[14]));
        return text + line;
    }

    std::string lightsText() const
    {
        std::string text;
        for (const CLight* light : mLights) {
            char line[80];
            if (light->mpLight)
                std::snprintf(line, sizeof line, "%s kind %d active %d", text.empty() ? "" : ",",
                              light->mpLight->kind(), int(light->mpLight->mActive));
            else
                std::snprintf(line, sizeof line, "%s none", text.empty() ? "" : ",");
            text += line;
        }
        return text;
    }

    // One world frame, then the frame's lines.
    void frame(ScenarioTrace& trace, int number)
    {
        mScene.advance(kDelta);
        updateWorld();
        ActionQueue::flush();
        lateUpdateWorld();
        trace.line("frame %d: walker %s", number, actorText(mpWalker).c_str());
        trace.line("frame %d: stander %s", number, actorText(mpStander).c_str());
        trace.line("frame %d: lights%s", number, lightsText().c_str());
    }

    ScopedTimebase mTimebase{1, 1, true};
    ActorRep mDefinition = definition();
    ActorScene mScene{{{"Figure", 0.5f, {}, {}, {}}}, SceneRole{}};
    bool mbLightManager = false;
    CActor* mpWalker = nullptr;
    CActor* mpStander = nullptr;
    std::vector<CLight*> mLights;
};

} // namespace

void runClientWorld(ScenarioTrace& trace)
{
    {
        ClientWorldScene world(trace);
        if (!world.ready()) {
            trace.line("world not ready");
            return;
        }
        RecordingConnection peer;
        peer.recordFramesOf(trace, "client-world");
        peer.traceSentPackets(trace);
        trace.line("host world");
        for (int number = 0; number < kFrames; ++number) {
            if (number == kTeamFrame) {
                trace.line("the stander joins team 1 (the local team)");
                ActionSetTeam(world.mpStander, 1).execute(false);
            }
            world.local(trace, number);
            world.frame(trace, number);
        }
        trace.line("the peer received %zu packets", peer.count());
    }
    PacketRouter::instance().unregisterAll();
}

void replayClientWorld(ScenarioTrace& trace, const std::string& frames)
{
    {
        ClientWorldScene world(trace);
        becomeReplayClient();
        if (!world.ready()) {
            trace.line("world not ready");
            return;
        }
        RecordingConnection own;
        trace.line("client world");
        size_t offset = 0;
        for (int number = 0; number < kFrames; ++number) {
            if (number == kTeamFrame)
                offset = own.receiveOne(trace, frames, offset, "stander's team");
            world.local(trace, number);
            world.frame(trace, number);
        }
        if (offset < frames.size())
            trace.line("%zu recorded bytes were not received", frames.size() - offset);
        trace.line("own connection received %zu packets", own.count());
    }
    PacketRouter::instance().unregisterAll();
    setClient(false);
}

} // namespace Kiv::Testing
