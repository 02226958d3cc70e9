// The client's actor decorators ("decorators"): a host world started as the
// game's, with fixture definitions, spawns the game's archetypes and prints
// what each actor gets of its presentation: its component tree, its
// plaques' style, title and vertical offset, the skin its game-mode kind
// chooses, the level's presentation and listener, and a spawn whose key
// names no definition. A client world then decorates the same spawns: the
// same trees, nothing sent. Last, a host creates networked actors under its
// level and records the frames it sends; the replay feeds them into a
// client world, which decorates the actors it creates from them the same way
// and sends nothing back.
#include "Client/App/ClientArchetypeDecorators.h"
#include "Client/Components/CCapturePointRep.h"
#include "Client/Components/CClientTransformation.h"
#include "Client/Components/CFenActorRepDelegate.h"
#include "Client/Components/CFlexHexChoiceClient.h"
#include "Client/Components/CPlatformFamilyPlaqueIcon.h"
#include "Client/Components/CHeroAnimGraphController.h"
#include "Common/Components/CCapturePoint.h"
#include "Common/Components/CGameMode.h"
#include "Common/DesignData/DesignTypeRegistration.h"
#include "Common/Helpers/ArchetypeParts.h"
#include "Common/Helpers/Archetypes.h"
#include "KivBase/Components/ComponentTable.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Random.h"
#include "KivGameplay/Client/Presentation/CAudioListener.h"
#include "KivGameplay/Client/Presentation/CLevelRep.h"
#include "KivGameplay/Client/Presentation/CPlaque.h"
#include "KivGameplay/Client/ClientGameplay.h"
#include "KivGameplay/Common/Actions/ActionActorCreate.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/ArchetypeRegistry.h"
#include "KivGameplay/Common/World/Archetypes.h"
#include "Testing/DesignImage.h"
#include "Testing/Scenarios/DecoratorFixture.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/RoleWorld.h"
#include "Testing/Scenarios/ScenarioTrace.h"

#include <string>
#include <vector>

namespace Kiv::Testing {

namespace G = Kiv::Gameplay;
namespace S = Kiv::Solvane;

namespace DecoratorFixture {

// Builds the fixture definitions as records inside one DesignImage and hands them over with the
// final load(), whose result is returned. A record is known by its number in the image, not by a
// pointer, so each field is written at that number plus the layout's offset. The symbol calls give
// a record its type and name; spawn() later asks for an actor or point by the hash of that same
// name, so a renamed symbol must be renamed in the header's constants too.
bool load()
{
    DesignImage image;
    const uint32_t skinned = image.record(S::ActorLayout::kSize);
    image.f32(skinned + S::ActorLayout::kBodyScale, 1.0f);
    image.text(skinned + S::ActorLayout::kPlaqueText, "DECO_TITLE");
    // Skin list 0 with three entries, list 5 with one.
    std::vector<uint32_t> skins;
    // Reserves one record per model and writes its name into skins.back(), the record just added.
    // The collected numbers then become list 0, in this order, so index 0 is deco_model_a and
    // index 2 is deco_model_c.
    for (const char* model : {"deco_model_a", "deco_model_b", "deco_model_c"}) {
        skins.push_back(image.record(S::SkinEntryLayout::kSize));
        image.text(skins.back() + S::SkinEntryLayout::kModelName, model);
    }
    image.list(skinned + S::ActorLayout::kSkinLists, skins);
    const uint32_t chapter = image.record(S::SkinEntryLayout::kSize);
    image.text(chapter + S::SkinEntryLayout::kModelName, "deco_model_chapter4");
    // The skin lists lie kSkinListStride apart from kSkinLists on, so list 5 starts five strides
    // after list 0. Lists 1 to 4 are not written here.
    image.list(skinned + S::ActorLayout::kSkinLists + 5 * S::ActorLayout::kSkinListStride, {chapter});
    image.symbol(skinned, "Actor", kSkinned);
    // The plain actor gets a body scale but neither plaque text nor skins, which sets its lines in
    // the trace apart from those of the skinned one.
    const uint32_t plain = image.record(S::ActorLayout::kSize);
    image.f32(plain + S::ActorLayout::kBodyScale, 1.0f);
    image.symbol(plain, "Actor", kPlain);
    // The first element spells out std::pair because the type of the braced list is deduced from
    // it; the bare braces after it are converted to that same pair of const char* and int.
    for (const auto& [name, kind] : {std::pair{"Deco_Mode_Home", 0}, {"Deco_Mode_Chapter4", 4}, {"Deco_Mode_Hub", 9}}) {
        const uint32_t mode = image.record(S::GameModeLayout::kSize);
        image.i32(mode + S::GameModeLayout::kModeKind, kind);
        image.symbol(mode, "GameMode", name);
    }
    const uint32_t point = image.record(S::CapturePointLayout::kSize);
    image.f32(point + S::CapturePointLayout::kRadius, 3.0f);
    image.symbol(point, "CapturePoint", kPoint);
    return image.load();
}

// Turns the name into its FNV-1a hash before spawning, so a name that no record carries is
// accepted here as well. The "unknown definition" spawn relies on that: it is up to the archetype
// what becomes of such a key.
G::CActor* spawn(uint32_t archetype, const char* definition)
{
    const G::ActorSpawnParams params{{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, Kiv::Base::hashFnv1a(definition)};
    return G::componentAs<G::CActor>(G::getArchetypeRegistry()->spawn(archetype, &params, nullptr));
}

} // namespace DecoratorFixture

namespace {

using DecoratorFixture::kPlain;
using DecoratorFixture::kSkinned;
using DecoratorFixture::spawn;

// The classes treeOf() may print, compared by the hash of their name. A class that is not listed
// is left out without a word, and so is everything below it, because treeOf() descends only after
// a match. A new presentation class has to be added here before a trace can show it.
const char* const kTypeNames[] = {
    "CActor", "CActorRep", "CAnimController", "CAnimGraph", "CAudioListener", "CCamera", "CClientVisibility",
    "CLevelRep", "CPlaque", "CMesh", "CFenActorRepDelegate", "CClientTransformation", "CHeroAnimGraphController",
    "CPlatformFamilyPlaqueIcon", "CCapturePointRep", "CFlexHexChoiceClient", "CMovementControllerPredictive",
    "CMovementControllerAuthoritative", "CCapturePoint",
};

// Only the presentation's classes: the simulation's own parts are other
// scenarios' business.
std::string treeOf(const G::Component* component)
{
    // Walks the children depth first and leaves out the component it was given. Siblings are
    // separated by a space and the children of a component follow it in brackets: a CActorRep
    // holding a CMesh, followed by a sibling CPlaque, gives "CActorRep [CMesh] CPlaque". A
    // component without listed children gives an empty string, and then no brackets are printed.
    // The argument must not be null, as it is read at once.
    std::string out;
    for (const G::Component* child = component->firstChild(); child; child = child->nextSibling()) {
        const uint32_t hash = child->type()->mNameHash;
        // The loop goes on after a match, so a name entered twice in the table would print its
        // component twice.
        for (const char* name : kTypeNames) {
            if (Kiv::Base::hashFnv1a(name) != hash)
                continue;
            out += out.empty() ? "" : " ";
            out += name;
            const std::string inner = treeOf(child);
            if (!inner.empty())
                out += " [" + inner + "]";
        }
    }
    return out;
}

// The random source is a plain function without arguments, so the value it should return has to
// reach it through this global. Set it before the draw is made.
int gNextDraw = 0;
int fixedDraw() { return gNextDraw; }

// Looks at the actor's direct children and no deeper, unlike treeOf(), so a plaque nested under
// another component shows up in the tree but gets no line here.
void tracePlaques(ScenarioTrace& trace, const G::CActor* actor)
{
    for (const G::Component* child = actor->firstChild(); child; child = child->nextSibling()) {
        // componentAs is given a mutable pointer, hence the cast; the plaque is only read.
        const auto* plaque = G::componentAs<G::CPlaque>(const_cast<G::Component*>(child));
        if (!plaque)
            continue;
        const bool standard = plaque->mWidget.mStyleId == Kiv::Base::hashFnv1a(S::kDefaultCharacterPlaqueStyle);
        // A plaque without a name key prints "none" and hash 0, which keeps a missing title apart
        // from an empty one.
        trace.line("  plaque style %08x%s, title %s (%08x), vertical offset %d", plaque->mWidget.mStyleId,
                   standard ? " (plaque_solvane_character)" : "", plaque->mpNameKey ? plaque->mpNameKey : "none",
                   plaque->mpNameKey ? Kiv::Base::hashFnv1a(plaque->mpNameKey) : 0u,
                   plaque->mWidget.mVerticalOffset);
    }
}

// An aborted spawn is a result like any other and gets its own line, so the trace goes on with the
// next archetype. The actor is not removed afterwards and shares the world with the ones that
// follow.
void traceSpawn(ScenarioTrace& trace, const char* what, uint32_t archetype, const char* definition)
{
    G::CActor* actor = spawn(archetype, definition);
    if (!actor) {
        trace.line("%s (%08x, %s): aborted", what, archetype, definition);
        return;
    }
    trace.line("%s (%08x, %s): %s", what, archetype, definition, treeOf(actor).c_str());
    tracePlaques(trace, actor);
}

// Runs the same steps for whichever role it is given, so the host's and the client's parts of the
// trace can be compared line by line. The world is a local and ends with the function, which gives
// each role a fresh one. The definitions are loaded only once the world is ready.
void traceRole(ScenarioTrace& trace, S::GameRole role)
{
    RoleWorld world(role, {.mDefinitionBytes = 1u << 20});
    if (!world.ready() || !DecoratorFixture::load()) {
        trace.line("world not loaded");
        return;
    }
    trace.line("%s world", S::roleName(role));

    // The level's presentation, then the game mode's spawn gives its
    // listener the setting.
    const S::LevelSpawnParams level{0, nullptr, 0};
    G::Component* levelEntity = G::getArchetypeRegistry()->spawn(S::Archetype::kLevel, &level, nullptr);
    trace.line("level: %s", levelEntity ? treeOf(levelEntity).c_str() : "aborted");
    // The game mode's archetype is passed the definition's record itself, not ActorSpawnParams
    // with a key, so the record is looked up here by name hash and type.
    G::getArchetypeRegistry()->spawn(S::Archetype::kGameMode,
                                     S::ArchetypeParts::findRecord(Kiv::Base::hashFnv1a("Deco_Mode_Home"),
                                                                   S::DesignTypes::gGameMode.value)
                                         .data(),
                                     nullptr);
    const auto* listener = S::ArchetypeParts::firstOfType<G::CAudioListener>();
    // A blend of -1.00 in the trace means that no listener was found.
    trace.line("listener focus blend %.2f", listener ? listener->mFocusBlend : -1.0f);

    traceSpawn(trace, "player hero", S::Archetype::kPlayerHero, kSkinned);
    traceSpawn(trace, "AI actor", S::Archetype::kAIActor, kSkinned);
    traceSpawn(trace, "passive actor", S::Archetype::kPassiveActor, kPlain);
    traceSpawn(trace, "trigger", S::Archetype::kTriggerActor, kPlain);
    traceSpawn(trace, "flagged pickup", S::Archetype::kFlaggedPickupActor, kSkinned);
    traceSpawn(trace, "second flagged pickup", S::Archetype::kSecondFlaggedPickupActor, kPlain);
    traceSpawn(trace, "second trigger", S::Archetype::kSecondTriggerActor, kPlain);
    traceSpawn(trace, "strict actor", S::Archetype::kStrictActor, kPlain);
    traceSpawn(trace, "prop", S::Archetype::kPropActor, kPlain);
    traceSpawn(trace, "buff carrier", S::Archetype::kBuffCarrier, kPlain);
    traceSpawn(trace, "run choice", S::Archetype::kRunChoice, kPlain);
    traceSpawn(trace, "unknown definition", S::Archetype::kTriggerActor, "Deco_NoSuchDefinition");

    // The capture point's presentation, before and after the session is
    // there: it takes the session's view (and the plaque layer of a screen,
    // which a headless world has not).
    for (const bool withSession : {false, true}) {
        if (withSession)
            G::spawnComponent(G::CGameSession::sTypeIndex, nullptr);
        G::CActor* point = spawn(S::Archetype::kCapturePoint, DecoratorFixture::kPoint);
        const auto* capture = point ? G::findChild<S::CCapturePoint>(point) : nullptr;
        // The rep is looked for under the capture component, not under the actor, so without a
        // CCapturePoint the line says "none" for the rep as well.
        const auto* rep = capture ? G::findChild<G::CCapturePointRep>(capture) : nullptr;
        trace.line("capture point %s a session: %s; rep %s, view %s, layer %s", withSession ? "with" : "without",
                   point ? treeOf(point).c_str() : "aborted", rep ? "present" : "none",
                   rep && rep->mpView && rep->mpView == G::ClientWorld::gameWorldView() ? "the game's" : "none",
                   rep && rep->mpLayer ? "plaques-top" : "none");
    }

    // What is no actor: the character bodies refuse it.
    const G::ActorSpawnParams params{{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, Kiv::Base::hashFnv1a(kPlain)};
    // The key belongs to a loaded definition, so what is unusual about this call is its target,
    // the level entity.
    trace.line("server hero body on the level: %s", S::setUpCharacter(levelEntity, &params) ? "kept" : "aborted");

    // The skin each kind of game mode picks, with the draw fixed.
    const S::ActorDefinition skinned = S::ArchetypeParts::findActorDefinition(Kiv::Base::hashFnv1a(kSkinned));
    // The random source is set through a global function, so the previous one is kept here and put
    // back after the loops; otherwise later draws would go on returning the last fixed value.
    const Kiv::Base::RandomSource previous = Kiv::Base::getRandomSource();
    Kiv::Base::setRandomSource(&fixedDraw);
    for (const int32_t kind : {0, 4, 9}) {
        // Three consecutive draws, as many as list 0 has entries. All of them lie past its last
        // index, 2, so the lines also show what a draw beyond the end of the list picks. With the
        // three kinds this makes nine lines.
        for (const int draw : {4, 5, 6}) {
            gNextDraw = draw;
            const int32_t list = S::skinListForModeKind(kind);
            const S::SkinVariant skin = S::chooseSkin(skinned, list, Kiv::Base::drawRandom());
            trace.line("kind %d draw %d: list %d, model %s", kind, draw, list,
                       skin.mpModelName ? skin.mpModelName : "none");
        }
    }
    Kiv::Base::setRandomSource(previous);
}

// The networked creates: archetype, definition and the world id each
// actor takes on both peers.
struct NetworkedCreate {
    const char* mpWhat;
    uint32_t mArchetype;
    const char* mpDefinition;
    // The id by which traceNetworkedActors() finds the actor again, so it must differ between the
    // entries.
    uint64_t mId;
};

const NetworkedCreate kNetworkedCreates[] = {
    {"AI actor", S::Archetype::kAIActor, kSkinned, 0x7001},
    {"passive actor", S::Archetype::kPassiveActor, kPlain, 0x7002},
    {"trigger", S::Archetype::kTriggerActor, kPlain, 0x7003},
    {"prop", S::Archetype::kPropActor, kPlain, 0x7004},
    {"unknown definition", S::Archetype::kTriggerActor, "Deco_NoSuchDefinition", 0x7005},
};

// A world of the role with the fixture definitions, a session and its level
// (the networked creates go under it); false when it does not load.
bool sessionWorld(ScenarioTrace& trace, RoleWorld& world)
{
    if (!world.ready() || !DecoratorFixture::load()) {
        trace.line("world not loaded");
        return false;
    }
    // Session and level are spawned as bare components without parameters, not through the level
    // archetype that traceRole() uses.
    auto* session = G::componentAs<G::CGameSession>(G::spawnComponent(G::CGameSession::sTypeIndex, nullptr));
    auto* level = G::componentAs<G::CLevel>(G::spawnComponent(G::CLevel::sTypeIndex, nullptr));
    if (!session || !level) {
        trace.line("no session or level");
        return false;
    }
    session->setLevel(level);
    return true;
}

// Shared by the host and the replay, so both print their actors in the same order and form. An id
// without an actor is skipped silently: a create that came to nothing shows as an absent line.
void traceNetworkedActors(ScenarioTrace& trace)
{
    for (const NetworkedCreate& create : kNetworkedCreates) {
        const G::CActor* actor = G::findActorByGuid(create.mId);
        if (!actor)
            continue;
        trace.line("%s %04llx (%s): %s", create.mpWhat, static_cast<unsigned long long>(create.mId),
                   create.mpDefinition, treeOf(actor).c_str());
        tracePlaques(trace, actor);
    }
}

void traceNetworkedHost(ScenarioTrace& trace)
{
    RoleWorld world(S::GameRole::kHost, {.mDefinitionBytes = 1u << 20});
    if (!sessionWorld(trace, world))
        return;
    trace.line("host world, networked creates");
    RecordingConnection connection;
    // Recording starts before the first create, so the frames of all five can be kept for the
    // replay.
    connection.recordFramesOf(trace, "decorators");
    for (const NetworkedCreate& create : kNetworkedCreates) {
        G::ActionActorCreate action(create.mArchetype, Kiv::Base::hashFnv1a(create.mpDefinition), 0, create.mId,
                                    {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, 1);
        action.execute(false);
        // Flushed inside the loop, so each create has gone through the queue before the next is
        // built.
        G::ActionQueue::flush();
    }
    traceNetworkedActors(trace);
    trace.line("connection received %zu packets", connection.count());
}

} // namespace

void runDecorators(ScenarioTrace& trace)
{
    traceRole(trace, S::GameRole::kHost);
    traceRole(trace, S::GameRole::kClient);
    traceNetworkedHost(trace);
    trace.line("end");
}

// Takes the frames recorded by the host part of runDecorators(). The inner block ends the
// connection and the world before the packet router is cleared, and the clearing also happens when
// the world did not load.
void replayDecorators(ScenarioTrace& trace, const std::string& frames)
{
    {
        RoleWorld world(S::GameRole::kClient, {.mDefinitionBytes = 1u << 20});
        if (sessionWorld(trace, world)) {
            becomeReplayClient();
            RecordingConnection own;
            trace.line("client world, the host's frames");
            // The callback flushes the action queue while the frames are being fed, so that
            // actions queued from them are carried out before the actors are looked up.
            own.feed(trace, frames, [] { G::ActionQueue::flush(); });
            traceNetworkedActors(trace);
            // Counts what arrived at the client's own connection; a count above 0 would mean that
            // decorating the actors sent something.
            trace.line("own connection received %zu packets", own.count());
        }
    }
    G::PacketRouter::instance().unregisterAll();
    trace.line("end");
}

} // namespace Kiv::Testing
