// The client's actor decorators in a host world started like the game's:
// what each kind of spawn gets of its presentation, from its definition.
#include "Client/App/ClientArchetypeDecorators.h"
#include "Client/Components/CCapturePointRep.h"
#include "Client/Components/CFenActorRepDelegate.h"
#include "Client/Components/CFlexHexChoiceClient.h"
#include "Common/Components/CCapturePoint.h"
#include "Common/Helpers/ArchetypeParts.h"
#include "Common/Helpers/Archetypes.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Random.h"
#include "KivComposite/Node/Node.h"
#include "KivComposite/Root/Library.h"
#include "KivComposite/Root/Root.h"
#include "KivComposite/Root/RootServices.h"
#include "KivGameplay/Client/ClientGameplay.h"
#include "KivGameplay/Client/Presentation/CActorRep.h"
#include "KivGameplay/Client/Presentation/CClientVisibility.h"
#include "KivGameplay/Client/Presentation/CLevelRep.h"
#include "KivGameplay/Client/Presentation/CPlaque.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/MovementControllers.h"
#include "KivGameplay/Common/World/ArchetypeRegistry.h"
#include "KivGameplay/Common/World/Archetypes.h"
#include "Testing/DesignImage.h"
#include "Testing/LogCapture.h"
#include "Testing/Scenarios/RoleWorld.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

namespace G = Kiv::Gameplay;
namespace S = Kiv::Solvane;
using Kiv::Testing::DesignImage;

// Symbol names in the design image. A spawn names its definition by the FNV-1a hash of one of
// these.
constexpr const char* kSkinned = "DecoratedSkinned";
constexpr const char* kPlain = "DecoratedPlain";
constexpr const char* kPoint = "DecoratedPoint";

// Counts direct children only and needs a parent that is not null. A component further down, such
// as the representation under a capture point's own component, is not counted.
uint32_t childCount(const G::Component* parent, uint32_t typeIndex)
{
    uint32_t count = 0;
    for (const G::Component* child = parent->firstChild(); child; child = child->nextSibling())
        count += G::isOfType(child, typeIndex) ? 1 : 0;
    return count;
}

// Runs each test in a host world of its own, with two actor definitions and one capture point
// loaded from an image built in memory.
class GameActorDecorators : public ::testing::Test {
protected:
    void SetUp() override
    {
        // After a fatal failure in SetUp gtest skips the test body, so the tests can take the
        // world and its definitions as given.
        ASSERT_TRUE(mWorld.ready());
        DesignImage image;
        // A definition with three entries in skin list 0 and a plaque text.
        const uint32_t skinned = image.record(S::ActorLayout::kSize);
        image.f32(skinned + S::ActorLayout::kBodyScale, 1.0f);
        image.text(skinned + S::ActorLayout::kPlaqueText, "DECORATED_TITLE");
        std::vector<uint32_t> skins;
        // Each skin is a record of its own. Their offsets are collected in order, and that order
        // decides which model a draw picks.
        for (const char* model : {"skin_a", "skin_b", "skin_c"}) {
            const uint32_t entry = image.record(S::SkinEntryLayout::kSize);
            image.text(entry + S::SkinEntryLayout::kModelName, model);
            skins.push_back(entry);
        }
        // Writing at kSkinLists itself fills list 0. The other lists stay empty, and the skin test
        // uses list 5 as its empty one.
        image.list(skinned + S::ActorLayout::kSkinLists, skins);
        image.symbol(skinned, "Actor", kSkinned);
        // This definition has no skins and no plaque text, so a plaque found on one of its actors
        // does not depend on the text.
        const uint32_t plain = image.record(S::ActorLayout::kSize);
        image.f32(plain + S::ActorLayout::kBodyScale, 1.0f);
        image.symbol(plain, "Actor", kPlain);
        const uint32_t point = image.record(S::CapturePointLayout::kSize);
        image.f32(point + S::CapturePointLayout::kRadius, 3.0f);
        image.symbol(point, "CapturePoint", kPoint);
        ASSERT_TRUE(image.load());
    }

    // Places the actor at the origin and passes the definition by its hashed name. A name without
    // a definition still gives an actor, as the last test shows, so a result that is not null does
    // not prove that the definition was found.
    G::CActor* spawn(uint32_t archetype, const char* definition)
    {
        const G::ActorSpawnParams params{{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, Kiv::Base::hashFnv1a(definition)};
        return G::componentAs<G::CActor>(G::getArchetypeRegistry()->spawn(archetype, &params, nullptr));
    }

    // Made anew for each test, because gtest constructs a fixture object per test. The definitions
    // get 1,048,576 bytes.
    Kiv::Testing::RoleWorld mWorld{S::GameRole::kHost, {.mDefinitionBytes = 1u << 20}};
};

TEST_F(GameActorDecorators, GiveEachKindOfActorItsPresentation)
{
    // The counts are exact, so a part added twice fails just as a missing one does. Every row
    // spawns from the plain definition, which leaves the archetype as the only difference between
    // them.
    struct Case {
        const char* mpWhat;
        uint32_t mArchetype;
        uint32_t mReps;
        uint32_t mPlaques;
        uint32_t mDelegates;
        uint32_t mVisibilities;
    } cases[] = {
        {"AI actor: a character", S::Archetype::kAIActor, 1, 1, 1, 1},
        {"trigger: its representation and the plaque", S::Archetype::kTriggerActor, 1, 1, 0, 0},
        {"flagged pickup: two plaques", S::Archetype::kFlaggedPickupActor, 1, 2, 1, 0},
        {"second flagged pickup: two plaques", S::Archetype::kSecondFlaggedPickupActor, 1, 2, 1, 0},
        {"second trigger: two plaques", S::Archetype::kSecondTriggerActor, 1, 2, 1, 0},
        {"strict actor: no plaque", S::Archetype::kStrictActor, 1, 0, 1, 0},
        {"prop: the plaque only", S::Archetype::kPropActor, 0, 1, 0, 0},
        {"buff carrier: a bare representation", S::Archetype::kBuffCarrier, 1, 0, 0, 0},
        {"run choice: representation and choice", S::Archetype::kRunChoice, 1, 0, 0, 0},
    };
    // Actors of earlier rows stay in the world, but the counts look only at the new actor's own
    // children.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mpWhat);
        G::CActor* actor = spawn(c.mArchetype, kPlain);
        ASSERT_NE(actor, nullptr);
        EXPECT_EQ(childCount(actor, G::CActorRep::sTypeIndex), c.mReps);
        EXPECT_EQ(childCount(actor, G::CPlaque::sTypeIndex), c.mPlaques);
        EXPECT_EQ(childCount(actor, G::CFenActorRepDelegate::sTypeIndex), c.mDelegates);
        EXPECT_EQ(childCount(actor, G::CClientVisibility::sTypeIndex), c.mVisibilities);
        // Checked for all rows, so a choice component on one of the other kinds fails as well.
        EXPECT_EQ(childCount(actor, G::CFlexHexChoiceClient::sTypeIndex),
                  c.mArchetype == S::Archetype::kRunChoice ? 1u : 0u);
    }
}

TEST_F(GameActorDecorators, CharacterPlaqueTakesTheDefinitionsSettings)
{
    // A buff carrier gets no plaque from its own decoration, so the plaques here come from the
    // direct calls below.
    G::CActor* actor = spawn(S::Archetype::kBuffCarrier, kPlain);
    ASSERT_NE(actor, nullptr);
    // The offset is cut toward zero: 12.9 gives 12 and -3.7 gives -3. Rounding down would give -4
    // for the second, and rounding to nearest would give 13 and -4.
    struct Case {
        float mOffset;
        int32_t mPixels;
    } cases[] = {{12.9f, 12}, {-3.7f, -3}, {0.0f, 0}};
    for (const Case& c : cases) {
        S::ActorPresentation settings;
        settings.mPlaqueVerticalOffset = c.mOffset;
        G::CPlaque* plaque = S::addCharacterPlaque(actor, settings);
        ASSERT_NE(plaque, nullptr);
        EXPECT_EQ(plaque->mWidget.mVerticalOffset, c.mPixels);
    }
    S::ActorPresentation off;
    off.mbPlaqueEnabled = false;
    EXPECT_EQ(S::addCharacterPlaque(actor, off), nullptr);
    // Default settings have the plaque enabled, as the loop above shows, so the null actor alone
    // is the reason for this null.
    EXPECT_EQ(S::addCharacterPlaque(nullptr, S::ActorPresentation{}), nullptr);
}

// Once the world has its game session, plaques and capture points take the
// session's game view, and both join the screen's plaque layer, found by
// its name. (The in-game screen makes that layer; a node of its name stands
// in for it here.)
TEST_F(GameActorDecorators, PlaquesAndCapturePointsTakeTheSessionsViewAndThePlaqueLayer)
{
    // Composite may already be running when this test starts. Only a test that started it shuts it
    // down again.
    const bool ownComposite = !Kiv::Composite::isRunning();
    if (ownComposite)
        Kiv::Composite::initialize(nullptr);
    {
        // The layer lives in an inner scope so that it is destroyed before Composite shuts down.
        Kiv::Composite::Node layer;
        // The layer has to carry its name and hang under the root before anything is spawned,
        // because the actors look it up by this hash while they are being decorated.
        layer.setNameHash(Kiv::Composite::hashNodeName(G::ClientWorld::kPlaqueLayer));
        Kiv::Composite::getRoot()->addChild(&layer, true);
        // The session comes before the actors: they take their view from it when they spawn.
        ASSERT_NE(G::spawnComponent(G::CGameSession::sTypeIndex, nullptr), nullptr);
        G::GameWorldView* view = G::ClientWorld::gameWorldView();
        ASSERT_NE(view, nullptr);

        G::CActor* trigger = spawn(S::Archetype::kTriggerActor, kPlain);
        ASSERT_NE(trigger, nullptr);
        G::CPlaque* plaque = G::CPlaque::of(trigger);
        ASSERT_NE(plaque, nullptr);
        EXPECT_EQ(plaque->mpView, view);
        EXPECT_EQ(plaque->mWidget.mpParent, &layer);

        G::CActor* point = spawn(S::Archetype::kCapturePoint, kPoint);
        ASSERT_NE(point, nullptr);
        const auto* capture = G::findChild<S::CCapturePoint>(point);
        ASSERT_NE(capture, nullptr);
        // The representation hangs under the capture point component and not under the actor, so
        // it is looked for one level further down.
        const auto* rep = G::findChild<G::CCapturePointRep>(capture);
        ASSERT_NE(rep, nullptr);
        EXPECT_EQ(rep->mpView, view);
        EXPECT_EQ(rep->mpLayer, &layer);
        EXPECT_NE(rep->mpDefinition, nullptr);
        EXPECT_EQ(childCount(point, G::CActorRep::sTypeIndex), 1u);
        // The actors outlive this scope, while the layer is a local variable. It lets go of its
        // children and leaves the root first, so neither side keeps a pointer to a dead node.
        layer.detachChildren(false, false);
        layer.removeFromParent(false);
    }
    if (ownComposite)
        Kiv::Composite::shutdown();
}

TEST_F(GameActorDecorators, SkinListFollowsTheGameModeKind)
{
    // The index is the mode kind. Kinds 0 to 3 take the list of the same number, kind 4 takes list
    // 5, kinds 5 and 6 share list 4, and kind 7 goes back to list 0. Kinds 8 to 12 have no list
    // and give -1.
    const int32_t expected[] = {0, 1, 2, 3, 5, 4, 4, 0, -1, -1, -1, -1, -1};
    for (int32_t kind = 0; kind <= 12; ++kind)
        EXPECT_EQ(S::skinListForModeKind(kind), expected[kind]) << "kind " << kind;
    EXPECT_EQ(S::skinListForModeKind(-1), -1);

    const S::ActorDefinition definition = S::ArchetypeParts::findActorDefinition(Kiv::Base::hashFnv1a(kSkinned));
    ASSERT_TRUE(definition.isValid());
    const char* models[] = {"skin_a", "skin_b", "skin_c"};
    // The draw wraps around the list's three entries: draw 4 leaves remainder 1 and gives skin_b.
    for (int32_t draw = 0; draw < 7; ++draw)
        EXPECT_STREQ(S::chooseSkin(definition, 0, draw).mpModelName, models[draw % 3]) << "draw " << draw;
    // An empty list and no list give no variant.
    EXPECT_EQ(S::chooseSkin(definition, 5, 4).mpModelName, nullptr);
    // skinListForModeKind answers -1 for a kind without a list, so chooseSkin has to accept that
    // value as it comes.
    EXPECT_EQ(S::chooseSkin(definition, -1, 4).mpModelName, nullptr);
}

// A skin is this machine's own look: its draw comes from the presentation's
// sequence, so decorating a character never moves the simulation's draws.
TEST_F(GameActorDecorators, TheSkinDrawLeavesTheSimulationsDrawsAlone)
{
    // Static, so that the lambda below can reach it without a capture. It keeps its value when the
    // test is repeated in one process, which is why it is set to 0 separately.
    static int sDraws;
    sDraws = 0;
    Kiv::Base::setPresentationRandomSource([] { return ++sDraws; });
    // The same seed is set twice. The first number after it is noted, then the actors are spawned
    // after the second seeding, and the next number must still be that first one. A single rand()
    // call during the spawns would shift it.
    std::srand(9);
    const int expected = std::rand();
    std::srand(9);
    G::CActor* skinned = spawn(S::Archetype::kAIActor, kSkinned);
    G::CActor* plain = spawn(S::Archetype::kAIActor, kPlain);
    const int next = std::rand();
    // Taken back before the assertions, since a failed ASSERT returns and would leave this test's
    // source in place for later ones.
    Kiv::Base::setPresentationRandomSource(nullptr);
    ASSERT_TRUE(skinned && plain);
    EXPECT_EQ(sDraws, 1) << "one draw for the skinned character, none for the plain one";
    EXPECT_EQ(next, expected);
}

TEST_F(GameActorDecorators, WrongEntitiesAndUnknownDefinitionsDoNoHarm)
{
    // The character bodies refuse what is no actor.
    G::CActor* actor = spawn(S::Archetype::kBuffCarrier, kPlain);
    ASSERT_NE(actor, nullptr);
    // A representation is a valid component but no actor, which makes it a fit argument for the
    // refusals below.
    G::Component* rep = G::CActorRep::of(actor);
    ASSERT_NE(rep, nullptr);
    const G::ActorSpawnParams params{{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, Kiv::Base::hashFnv1a(kPlain)};
    EXPECT_EQ(S::setUpCharacter(rep, &params), nullptr);
    EXPECT_EQ(S::setUpSimpleCharacter(rep, &params), nullptr);
    EXPECT_EQ(S::setUpCharacter(nullptr, &params), nullptr);

    // A key naming no definition: the spawn goes on, with a Warning.
    Kiv::Testing::LogCapture log(Kiv::Testing::LogCapture::kAllLevels);
    G::CActor* unknown = spawn(S::Archetype::kTriggerActor, "NoSuchDefinition");
    ASSERT_NE(unknown, nullptr);
    EXPECT_TRUE(log.contains("no actor definition"));
    // A trigger with a known definition gets one plaque, as the table in the first test shows.
    // Without a definition it gets none.
    EXPECT_EQ(childCount(unknown, G::CPlaque::sTypeIndex), 0u);
}

} // namespace
