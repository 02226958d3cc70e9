// The mentor at the end of the last chapter: his portal buff shows the glow
// and the portal while it lasts and sends him off when it ends; his idle
// ability is found under the ability list's key and poses him between locks.
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueChapterRooms.h"
#include "Common/Tests/RogueFlowWorld.h"

#include "KivBase/Hash/Lookup2.h"
#include "KivGameplay/Client/Presentation/PresentationBlocks.h"
#include "KivGameplay/Client/Presentation/PresentationLog.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/WorldRoles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using Testing::RogueFlowWorld;

// Runs the mentor's portal buff and idle ability in a small flow world and checks what they leave
// behind. The portal test points the presentation log at a local vector through this callback,
// then counts lines by substring before and after the buff is cancelled. The idle test reads no
// log: it builds the ability by name, walks its timeline and compares two hashes of that name. The
// sink holds a raw pointer to the vector, so it is detached before the vector goes out of scope.
void collect(void* user, const char* line) { static_cast<std::vector<std::string>*>(user)->push_back(line); }

// Counts matching lines, not occurrences: a line that holds the part twice still adds one.
size_t countWith(const std::vector<std::string>& lines, const std::string& part)
{
    size_t n = 0;
    for (const std::string& line : lines)
        n += line.find(part) != std::string::npos ? 1 : 0;
    return n;
}

TEST(MentorPortal, CancellingStopsBothEffectsPlaysTheDepartureAndRemovesTheMentor)
{
    RogueFlowWorld flow;
    ASSERT_TRUE(flow.ready());
    // The host's session holds the presentation blocks.
    std::vector<std::string> lines;
    G::PresentationLog::setSink(&collect, &lines);
    G::CActor* mentor = flow.world().addPlayer();
    ASSERT_NE(mentor, nullptr);
    const G::BuffDescriptor portal{"Ostravel_Narrative_Portal", 0, 1, 0, 0, {}, 0};
    flow.world().addBuff(mentor, portal, 1);
    // The set is looked up on the actor and may be null, so one assert on the buff covers both a
    // missing set and a missing buff.
    const G::CBuffSet* set = G::findChild<G::CBuffSet>(mentor);
    G::CBuff* buff = set ? set->findByTag(hashFnv1a("Ostravel_Narrative_Portal"), 0) : nullptr;
    ASSERT_NE(buff, nullptr);
    EXPECT_EQ(countWith(lines, "Ostravel_Astral_Idle.pfx"), 1u);
    EXPECT_EQ(countWith(lines, "Level_Portal.pfx"), 1u);
    EXPECT_EQ(countWith(lines, "Character_Spawn_Astral_Lair"), 0u);

    // The raw mentor pointer must not be used once the actor may be gone; the weak handle can
    // still be asked and resolves to null.
    G::WeakHandle held(mentor);
    // Drops the start-up lines, so the counts below belong to the cancel and the frame after it.
    // Without this the glow would count 3 instead of 2 and the portal 2 instead of 1.
    lines.clear();
    buff->cancel();
    flow.frame(0.05f);
    EXPECT_EQ(countWith(lines, "Character_Spawn_Astral_Lair"), 1u) << "the departure sound";
    EXPECT_EQ(countWith(lines, "Ostravel_Astral_Idle.pfx"), 2u) << "the glow stops, the last flash plays";
    EXPECT_EQ(countWith(lines, "Level_Portal.pfx"), 1u) << "the portal stops";
    EXPECT_FALSE(held.resolve()) << "the mentor is gone";
    G::PresentationLog::setSink(nullptr, nullptr);
    G::setServer(false);
}

TEST(MentorIdle, FoundUnderTheAbilityKeyAndPosedBetweenLocks)
{
    RogueFlowWorld flow;
    ASSERT_TRUE(flow.ready());
    G::foldAbilityDefinitions();
    G::CActor* mentor = flow.world().addPlayer();
    ASSERT_NE(mentor, nullptr);
    // The ability hangs under the ability set, and the set under the mentor. A set that could not
    // be created leaves the ability null, which the assert below catches.
    G::Component* set = G::createComponent(mentor, G::CAbilitySet::sTypeIndex);
    auto* ability = set ? G::componentAs<G::CAbility>(G::createComponent(set, G::CAbility::sTypeIndex)) : nullptr;
    ASSERT_NE(ability, nullptr);
    G::buildAbility(ability, "Ostravel_IdleAnim");
    // Asserted before the walk: with five elements, the two mpNext steps to the third cannot meet
    // a null link.
    ASSERT_EQ(ability->mTimeline.count(), 5u);
    const G::TimelineElement* third = ability->mTimeline.mpFirst->mpNext->mpNext;
    // The list hands out base pointers, so the cast also checks the kind of the third element:
    // anything but an animation gives null.
    const auto* pose = dynamic_cast<const G::AB_PlayAnimation*>(third);
    ASSERT_NE(pose, nullptr);
    // Tests the lowest flag bit alone: flags of 3 would pass, flags of 2 would fail.
    EXPECT_EQ(pose->mParams.mFlags & 1u, 1u);
    // The chapter flow queues it by the same key the list folds it under.
    const char* name = "Ostravel_IdleAnim";
    // Name and length are the same on both sides, so the seed is the one thing that differs, and
    // the check ties the named seed to the literal. The length leaves out the terminating zero.
    EXPECT_EQ(Kiv::Base::hashLookup2(name, static_cast<uint32_t>(std::strlen(name)), Kiv::Base::kLookup2TypeSeed),
              Kiv::Base::hashLookup2(name, static_cast<uint32_t>(std::strlen(name)), 0x12345678u));
}

} // namespace
} // namespace Kiv::Solvane
