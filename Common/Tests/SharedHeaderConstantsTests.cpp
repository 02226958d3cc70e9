// The constants every enemy content unit shares: the timeline element keys
// its builders create by, the rich-text colours, the effect colours and the
// portal modifier keys.
#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/HeroBehaviors/AttackStep.h"
#include "Common/Behaviors/LevelLogic/RoomChallenge.h"
#include "Common/Statics/GameStatics.h"
#include "Common/Statics/Palette.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Text/WString.h"
#include "KivGameplay/Common/GameplayBehaviors/SpawnParams.h"

#include <gtest/gtest.h>

#include <iterator>
#include <vector>

namespace Kiv::Solvane {
namespace {

using Kiv::Base::hashFnv1a;
namespace Shared = SharedHeaderConstants;

// Four bytes for each unit of length plus one for the terminator leave room for the longest UTF-8
// encoding, and an empty text still gets a buffer of one byte. The result ends at the first zero
// byte.
std::string utf8(const Kiv::Base::WString& text)
{
    std::vector<char> buffer(text.length() * 4 + 1);
    text.toUtf8(buffer.data(), static_cast<int32_t>(buffer.size()));
    return buffer.data();
}

// Where the third column names a builder constant, a row ties together the element name, the
// literal key and that constant, so none can change alone. Where it hashes the name instead, the
// row ties just the name to the literal.
TEST(SharedHeaderConstants, ElementKeysAreTheNamesHashesTheBuildersUse)
{
    struct Case {
        const char* name;
        uint32_t key;
        uint32_t landed; // the key the builders create the element by
    };
    const Case cases[] = {
        {"AB_LockMovement", 0x8149e69d, AttackStep::kLockMovement},
        {"AB_LockAbilities", 0x360f10c6, AttackStep::kLockAbilities},
        {"AB_ApplyBuff", 0x5c7895a0, AttackStep::kApplyBuff},
        {"AB_PlayAnimation", 0xd06b7545, PresentationKind::kPlayAnimation},
        {"AB_Sound3D", 0xb2e1bd41, PresentationKind::kSound3D},
        {"AB_PlayPfx", 0xd25eb241, PresentationKind::kPlayPfx},
        {"AB_ShaderFlash", 0x21440250, PresentationKind::kShaderFlash},
        {"AB_Time", 0xc1cacf9e, AttackStep::kTime},
        {"AB_SetFacingDirection", 0x23bfc3b8, AttackStep::kSetFacingDirection},
        {"AB_SelectActorsFromFilter", 0xc161092f, AttackStep::kSelectActorsFromFilter},
        {"AB_DealDamage", 0xa34d9dfc, AttackStep::kDealDamage},
        {"AB_ClearSelection", 0x9c554fae, AttackStep::kClearSelection},
        {"AB_CancelAbilities", 0x9436db91, hashFnv1a("AB_CancelAbilities")},
        {"AB_DestroyActor", 0xa77ac54c, hashFnv1a("AB_DestroyActor")},
        {"AB_ResetDeathSink", 0xababed37, hashFnv1a("AB_ResetDeathSink")},
        {"AB_LockAnimations", 0x93018c0f, PresentationKind::kLockAnimations},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Checked apart from the constant below, so a failure tells whether the name or the
        // builder's key has moved.
        EXPECT_EQ(hashFnv1a(c.name), c.key);
        EXPECT_EQ(c.landed, c.key);
    }
}

TEST(SharedHeaderConstants, SymbolWordsAndKeys)
{
    EXPECT_EQ(Shared::kGenericEffectsLocatorArchetype, 0x4e71799au);
    EXPECT_EQ(Shared::kExtraSymbolWord, 0x2cd52ea3u);
    // One value serves under two names, and the two must stay equal.
    EXPECT_EQ(Shared::kExtraSymbolWord, Kiv::Gameplay::kDefaultSpawnMeshId) << "the default navigation mesh's key";
    EXPECT_EQ(kBuff_Knockback_Marker, 0xb9e41de3u);
    EXPECT_EQ(kBuff_BlockerEjection_Marker, 0xbcdecac3u);
    EXPECT_EQ(kResponse_RunsStarted, 0x8f348990u);
    EXPECT_EQ(Shared::kFurtherNameHashes[0], 0xad55fcbau);
    EXPECT_EQ(Shared::kFurtherNameHashes[10], 0x1b0dbad9u);
    // The hero keys are the shipped heroes' actor records, in the hero list's order.
    const char* heroes[] = {"*Zevrakin*", "*Praxton*", "*Jexamunde*", "*Yuskavarin*", "*Kettlejaw_Hero*",
                            "*UlveyDorsk_Hero*"};
    // Gives the slot in the hash table for each hero above. The slots are not in plain order: the
    // third hero sits in slot 5 and the fourth in slot 4. The asterisks belong to the hashed
    // names.
    const uint32_t listed[] = {2, 3, 5, 4, 6, 7};
    for (size_t i = 0; i < std::size(heroes); ++i)
        EXPECT_EQ(Shared::kFurtherNameHashes[listed[i]], Kiv::Base::hashFnv1a(heroes[i])) << heroes[i];
}

// A colour word holds alpha in its top byte, then blue, green and red, while the text lists red
// first. So 0xff00cc7d reads as 125 (0x7d), 204 (0xcc), 0 and 255.
TEST(SharedHeaderConstants, RichTextColours)
{
    EXPECT_EQ(utf8(Palette::text(0)), "{\\}");
    EXPECT_EQ(Palette::kColors[0], 0xff00cc7du);
    EXPECT_EQ(utf8(Palette::colorText(0)), "{ 125, 204, 0, 255}");
    // The last entry is reached through the count, so adding a colour at the end changes what this
    // check expects.
    EXPECT_EQ(Palette::kColors[Palette::kColorCount - 1], 0xff3c3c3cu);
    EXPECT_EQ(utf8(Palette::colorText(Palette::kColorCount - 1)), "{ 60, 60, 60, 255}");
}

TEST(SharedHeaderConstants, EffectColoursByPosition)
{
    struct Case {
        uint32_t position;
        uint32_t color;
    };
    // Positions count from 1. Position 0 and position 60, just past the last colour, must answer 0
    // rather than read outside the table. Positions 58 and 59 share one colour.
    const Case cases[] = {{1, 0xff003fff}, {29, 0xff6600ff}, {58, 0xffff3399}, {59, 0xffff3399},
                          {0, 0},          {60, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        EXPECT_EQ(Shared::effectColor(c.position), c.color);
    }
    // Every colour read is opaque.
    for (uint32_t color : Shared::kEffectPalette)
        EXPECT_TRUE(color == 0 || color >> 24 == 0xffu) << std::hex << color;
    EXPECT_EQ(Shared::kEffectPaletteHashes[0], 0xa752c049u);
    EXPECT_EQ(Shared::kEffectPaletteHashes[2], 0xa6385d35u);
}

// The hash table is indexed by shimmering type, so its order must follow the rows, and each hash
// must come from the modifier name in the row of the same type.
TEST(SharedHeaderConstants, PortalModifierKeysFollowTheShimmeringTypes)
{
    // Asserted before the loop, because the loop runs to the number of types while it indexes the
    // hash table.
    ASSERT_EQ(Shared::kPortalModifierCount, uint32_t(RoguePortals::kShimmeringTypes));
    for (int32_t type = 0; type < RoguePortals::kShimmeringTypes; ++type) {
        SCOPED_TRACE(type);
        const RoguePortals::ShimmeringRow* row = RoguePortals::shimmeringRow(type);
        // Stops here on a missing row, since the next line reads through the pointer.
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(Shared::kPortalModifierHashes[type], hashFnv1a(row->mpModifierInfo));
    }
    // Literal names at two positions catch a change made to the rows and the hashes together,
    // which the loop above would accept.
    EXPECT_EQ(Shared::kPortalModifierHashes[0], hashFnv1a("*ModifierInfo_Portal_Storms*"));
    EXPECT_EQ(Shared::kPortalModifierHashes[18], hashFnv1a("*ModifierInfo_Portal_StolenSlices*"));
}

} // namespace
} // namespace Kiv::Solvane
