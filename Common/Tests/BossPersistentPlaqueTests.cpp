// The bosses' persistent buffs hide the whole plaque the game gives a boss,
// on the host (which presents as well) and on a client, each in a world the
// game's own start-up made on the shipped data: the boss spawned from his
// shipped record through the enemies' archetype, the buff applied as the
// replicated apply gives it, then cancelled; between them "Buff_HidePlaque"
// (a spawn's, a leap's or the death's) comes and goes, and the plaque is
// shown only once neither hides it.
#include "Common/Helpers/Archetypes.h"
#include "Common/Tests/WorldFrames.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Client/Presentation/CPlaque.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/ArchetypeRegistry.h"
#include "KivGameplay/Common/World/Archetypes.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/LogCapture.h"
#include "Testing/Scenarios/RoleWorld.h"

#include <gtest/gtest.h>

#include <string>

namespace Kiv::Solvane {
namespace {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;

constexpr const char* kHidePlaque = "Buff_HidePlaque";
constexpr const char* kHidePlaqueInternal = "Buff_HidePlaque_Internal";

using Testing::runFrames;

void apply(G::CActor* actor, const char* buff)
{
    G::ActionApplyBuff(G::ActorReference(actor), G::ActorReference(actor), hashFnv1a(buff), 0, 0, 0, 0, -1.0f, 1, 0.0f,
                       0.0f, 0.0f, 0, 0)
        .execute(false);
}

void cancel(G::CActor* actor, const char* buff)
{
    G::CancelBuffParams params;
    params.mBuff = hashFnv1a(buff);
    params.mMode = 1;
    params.cancelOn(actor, true, 0);
}

bool holds(G::CActor* actor, const char* buff)
{
    const G::CBuffSet* buffs = G::findChild<G::CBuffSet>(actor);
    return buffs && buffs->hasBuff(hashFnv1a(buff));
}

// "Buff_HidePlaque" as it reaches the role: the host's holds its internal
// buff, which hides the plaque; a client gets both from the host.
void hidePlaque(G::CActor* boss, GameRole role)
{
    apply(boss, kHidePlaque);
    if (role == GameRole::kClient)
        apply(boss, kHidePlaqueInternal);
}
void showPlaque(G::CActor* boss, GameRole role)
{
    cancel(boss, kHidePlaque);
    if (role == GameRole::kClient)
        cancel(boss, kHidePlaqueInternal);
}

TEST(BossPersistentPlaque, TheWholePlaqueIsHiddenExactlyWhileThePersistentBuffLasts)
{
    struct Case {
        const char* mpRecord;
        const char* mpPersistent;
    };
    const Case cases[] = {
        {"*Morthane*", "Buff_Boss_Morthane_Persistent"},
        {"*Ruzz*", "Buff_Boss_Ruzz_Persistent"},
        {"*Mirefang*", "Buff_Boss_Mirefang_Persistent"},
    };
    for (const GameRole role : {GameRole::kHost, GameRole::kClient}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.mpPersistent) + (role == GameRole::kHost ? " on the host" : " on a client"));
            Kiv::Testing::LogCapture log;
            Kiv::Testing::RoleWorldOptions options;
            options.mbShippedData = true;
            Kiv::Testing::RoleWorld world(role, options);
            ASSERT_TRUE(world.ready());
            G::foldBuffDefinitions();
            const G::ActorSpawnParams params{{0.0f, 0.0f, 4.0f}, {0.0f, 0.0f, -1.0f}, hashFnv1a(c.mpRecord)};
            auto* boss = G::componentAs<G::CActor>(G::getArchetypeRegistry()->spawn(Archetype::kAIActor, &params, nullptr));
            ASSERT_NE(boss, nullptr);
            runFrames(1);
            G::CPlaque* plaque = G::CPlaque::of(boss);
            ASSERT_NE(plaque, nullptr) << "the boss is given his plaque";
            // The host's spawn gives the record's persistent buff; a client
            // gets it from the host.
            if (!holds(boss, c.mpPersistent)) {
                EXPECT_EQ(plaque->mbEnabled, 1) << "shown before the buff";
                apply(boss, c.mpPersistent);
            }
            runFrames(1);
            ASSERT_TRUE(holds(boss, c.mpPersistent));
            EXPECT_EQ(plaque->mbEnabled, 0) << "hidden as the buff goes on";
            runFrames(20);
            EXPECT_EQ(plaque->mbEnabled, 0) << "and while it lasts";
            // A spawn's or a leap's own hiding ends while the buff lasts.
            hidePlaque(boss, role);
            runFrames(1);
            EXPECT_TRUE(holds(boss, kHidePlaqueInternal));
            showPlaque(boss, role);
            runFrames(1);
            EXPECT_FALSE(holds(boss, kHidePlaqueInternal));
            EXPECT_EQ(plaque->mbEnabled, 0) << "still hidden by the persistent buff";
            // The death's hiding outlasts the buff.
            hidePlaque(boss, role);
            runFrames(1);
            cancel(boss, c.mpPersistent);
            runFrames(1);
            EXPECT_FALSE(holds(boss, c.mpPersistent));
            EXPECT_EQ(plaque->mbEnabled, 0) << "still hidden by the death's buff";
            showPlaque(boss, role);
            runFrames(1);
            EXPECT_EQ(plaque->mbEnabled, 1) << "shown once both are gone";
            G::ActorHelpers::clearLocalPlayers();
        }
    }
}

} // namespace
} // namespace Kiv::Solvane
