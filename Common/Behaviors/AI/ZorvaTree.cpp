// Zorva: keeps close and, on a cooldown, attacks from the table of its mode
// (hard, enraged or normal), melee first and range second; variant buffs
// unlock options of the normal and enraged tables. In hard mode it reports
// its two add waves to the encounter once each.
#include "Common/Behaviors/AI/BossPatterns.h"
#include "Common/Behaviors/AI/BossTrees.h"
#include "Common/Behaviors/AI/TreeBuilding.h"
#include "KivGameplay/Common/Behavior/BuffNodes.h"

#include <iterator>

namespace Kiv::Solvane {

using namespace TreeBuilding;
using namespace Kiv::Gameplay;

namespace {

// Hard mode outranks the enraged marker: holding both plays the hard tables, because the enraged
// test sits inside a block that first requires this marker to be absent.
constexpr const char* kHardMode = "Buff_Zorva_HardMode_Marker";
constexpr const char* kEnraged = "Buff_Zorva_Enraged";
constexpr const char* kFlame = "Buff_Zorva_Variant_Flame";
constexpr const char* kKunai = "Buff_Zorva_Variant_Kunai";
constexpr const char* kRangeLabel = "STEP 3 - RANGE";
constexpr int32_t kRangeLabelNumber = 4;

// One option: the variant buff (when given), an enemy within range, the play.
struct ZorvaAttackOption {
    const char* mpVariant; // null: none
    float mRange;
    const char* mpAbility;
};

// A table of options, or (for the hard tables) a builder of its own.
struct OptionTable {
    // addAttackStep reads exactly mCount rows, so the count must match the array; with a count of
    // 0 the pointer is not touched and may be null.
    const ZorvaAttackOption* mpOptions;
    size_t mCount;
    // Called between the open and close of the chooser, ahead of any rows, so a builder must close
    // every node it opens or later nodes land under the wrong parent.
    void (*mpBuild)(BehaviorTreeBuilder& builder);
};

// As a sequence, a missing buff or an enemy out of range stops the row before its play. The row's
// range can be tighter than the step's: an enemy at 5 passes a 7.0 step but fails a 4.0 blink row.
void addAttackOption(BehaviorTreeBuilder& builder, const ZorvaAttackOption& option)
{
    open<SequenceNode>(builder);
    if (option.mpVariant)
        addHolds(builder, option.mpVariant);
    addUnmarkedEnemies(builder, option.mRange);
    addPlayOnTarget(builder, option.mpAbility);
    close(builder);
}

// The gate must read 0, an enemy be within range; the goal point on it,
// then the chooser over the table.
void addAttackStep(BehaviorTreeBuilder& builder, uint32_t gateKey, float range, bool label, bool random,
                   const OptionTable& table)
{
    open<SequenceNode>(builder);
    // Checked first, so a gate holding anything but 0 shuts the whole step. Here the gates are
    // written by addSetUp and addGateReset, both with 0.
    addIntEquals(builder, 0, gateKey);
    addUnmarkedEnemies(builder, range);
    if (label) {
        auto* trace = add<TraceNode>(builder);
        trace->mpText = kRangeLabel;
        trace->mValue = kRangeLabelNumber;
    }
    // Has to precede the chooser, since buildHardRange plays its abilities at this point.
    addPointAtTarget(builder);
    if (random)
        open<RandomSelectorNode>(builder);
    else
        open<SelectorNode>(builder);
    if (table.mpBuild)
        table.mpBuild(builder);
    for (size_t i = 0; i < table.mCount; ++i)
        addAttackOption(builder, table.mpOptions[i]);
    close(builder);
    close(builder);
}

// Reached when both attack steps have failed, for instance because both gates were non-zero.
// Clearing them lets a later turn attack again; it starts no attack itself.
void addGateReset(BehaviorTreeBuilder& builder)
{
    open<SequenceNode>(builder);
    addSetInt(builder, kZorvaMeleeGateKey, 0);
    addSetInt(builder, kZorvaRangeGateKey, 0);
    close(builder);
}

// Melee step, range step, gate reset: the first that succeeds ends the turn.
void addSteps(BehaviorTreeBuilder& builder, const OptionTable& melee, bool rangeLabel, bool rangeRandom,
              const OptionTable& range)
{
    // An enemy at 5 passes the melee check; one at 20 fails it and is left to the 40.0 step. The
    // range step also gets its chance with an enemy at 5 when a closed gate or failing rows defeat
    // the melee step.
    open<SelectorNode>(builder);
    addAttackStep(builder, kZorvaMeleeGateKey, 7.0f, false, true, melee);
    addAttackStep(builder, kZorvaRangeGateKey, 40.0f, rangeLabel, rangeRandom, range);
    addGateReset(builder);
    close(builder);
}

// ------------------------------------------------------------ tables

void buildHardMelee(BehaviorTreeBuilder& builder)
{
    // Six rows, to which the loop below adds two blink branches, so the random chooser has eight
    // children. The plain attack fills two of them.
    static constexpr ZorvaAttackOption kRows[] = {
        {nullptr, 7.0f, "Zorva_Dash_Attack_HardMode"},  {nullptr, 7.0f, "Zorva_Attack_HardMode"},
        {nullptr, 7.0f, "Zorva_Attack_HardMode"},       {nullptr, 7.0f, "Zorva_Cleave_HardMode"},
        {nullptr, 7.0f, "Zorva_KunaiFan_HardMode"},     {nullptr, 7.0f, "Zorva_RadiantKunai_HardMode"},
    };
    for (const ZorvaAttackOption& row : kRows)
        addAttackOption(builder, row);
    // Rows 7 and 8: the blink choice, twice.
    for (int copy = 0; copy < 2; ++copy) {
        // Written out by hand because a table row holds a single ability and this branch picks
        // among four. It wants an enemy within 4.0, tighter than the step's 7.0, and the flame
        // wall fills two of the four places.
        open<SequenceNode>(builder);
        addUnmarkedEnemies(builder, 4.0f);
        open<RandomSelectorNode>(builder);
        addPlayOnTarget(builder, "Zorva_Blink_ToKunaiFan_HardMode");
        addPlayOnTarget(builder, "Zorva_Blink_ToRadiantKunai_HardMode");
        addPlayOnTarget(builder, "Zorva_Blink_ToFlameWall_HardMode");
        addPlayOnTarget(builder, "Zorva_Blink_ToFlameWall_HardMode");
        close(builder);
        close(builder);
    }
}

// In order, at the goal point the step set, the last on the target.
void buildHardRange(BehaviorTreeBuilder& builder)
{
    // addHardMode asks for the ordered chooser, so a play is reached when those above it have
    // failed, and a repeated line is a second try, not extra weight. The step's 40.0 check is the
    // sole range test for these.
    addPlayAtPoint(builder, "Zorva_KunaiFan_HardMode");
    addPlayAtPoint(builder, "Zorva_RadiantKunai_HardMode");
    addPlayAtPoint(builder, "Zorva_FlameWall_HardMode");
    addPlayAtPoint(builder, "Zorva_FlameWall_HardMode");
    addPlayAtPoint(builder, "Zorva_FireBomb_HardMode");
    addPlayAtPoint(builder, "Zorva_FireBomb_HardMode");
    addPlayOnTarget(builder, "Zorva_Blink_ToKunaiFan_HardMode");
}

// With neither variant buff four rows can pass; flame adds two and kunai five. Three of the kunai
// rows are blinks that also need the enemy within 4.0.
constexpr ZorvaAttackOption kEnragedMelee[] = {
    {nullptr, 7.0f, "Zorva_Dash_Attack_Enraged"},   {nullptr, 7.0f, "Zorva_Dash_Attack_Enraged"},
    {nullptr, 7.0f, "Zorva_Attack_Enraged"},        {nullptr, 7.0f, "Zorva_Attack_Enraged"},
    {kFlame, 7.0f, "Zorva_Cleave_Enraged"},         {kFlame, 7.0f, "Zorva_Blink_ToFlameWall_Enraged"},
    {kKunai, 7.0f, "Zorva_KunaiFan_Enraged"},       {kKunai, 7.0f, "Zorva_RadiantKunai_Enraged"},
    {kKunai, 4.0f, "Zorva_Blink_ToKunaiFan_Enraged"}, {kKunai, 4.0f, "Zorva_Blink_ToKunaiFan_Enraged"},
    {kKunai, 4.0f, "Zorva_Blink_ToKunaiFan_Enraged"},
};

// Tried in order, so row position is priority: a holder of both variants tries the fire bomb
// first. With neither buff no row passes and the turn falls to the gate reset.
constexpr ZorvaAttackOption kEnragedRange[] = {
    {kFlame, 40.0f, "Zorva_FireBomb_Enraged"},
    {kKunai, 40.0f, "Zorva_RadiantKunai_Enraged"},
    {kKunai, 40.0f, "Zorva_KunaiFan_Enraged"},
    {kKunai, 40.0f, "Zorva_Blink_ToKunaiFan_Enraged"},
};

// Repeats give a move more places in the random chooser. Six rows need no variant; flame adds
// three, after which the cleave holds three of nine, and kunai adds four.
constexpr ZorvaAttackOption kNormalMelee[] = {
    {nullptr, 7.0f, "Zorva_Dash_Attack"}, {nullptr, 7.0f, "Zorva_Dash_Attack"},
    {nullptr, 7.0f, "Zorva_Attack"},      {nullptr, 7.0f, "Zorva_Attack"},
    {nullptr, 7.0f, "Zorva_Attack"},      {nullptr, 7.0f, "Zorva_Cleave"},
    {kFlame, 7.0f, "Zorva_Cleave"},       {kFlame, 7.0f, "Zorva_Cleave"},
    {kFlame, 4.0f, "Zorva_Blink_ToFlameWall"}, {kKunai, 7.0f, "Zorva_KunaiFan"},
    {kKunai, 4.0f, "Zorva_Blink_ToKunaiFan"},  {kKunai, 4.0f, "Zorva_Blink_ToKunaiFan"},
    {kKunai, 4.0f, "Zorva_Blink_ToKunaiFan"},
};

// Chosen at random, unlike the enraged range table. Every row needs a variant buff, so without one
// the range step fails.
constexpr ZorvaAttackOption kNormalRange[] = {
    {kFlame, 40.0f, "Zorva_FlameWall"},   {kFlame, 40.0f, "Zorva_FireBomb"},
    {kKunai, 40.0f, "Zorva_RadiantKunai"}, {kKunai, 40.0f, "Zorva_KunaiFan"},
    {kKunai, 40.0f, "Zorva_Blink_ToKunaiFan"},
};

// At most every 0.5 s until raised once: the event at or below the health.
void addAddsEvent(BehaviorTreeBuilder& builder, float health, const char* event)
{
    // The succeeder is outermost so that the sequence in addHardMode carries on to the attacks.
    // Without it, health still above the threshold would end the turn here.
    open<SucceederNode>(builder);
    open<OnceNode>(builder);
    openCooldown(builder, false, 0.5f, 0.5f);
    open<SequenceNode>(builder);
    // The health test guards the event behind it. At a fraction of 0.6 the 0.75 wave passes and
    // the 0.5 wave does not; a drop from 0.8 to 0.4 between checks lets both pass, initial adds
    // first.
    add<TargetSelfNode>(builder)->setMaxFraction(health);
    add<RaiseLevelEventNode>(builder)->setName(event);
    close(builder);
    close(builder);
    close(builder);
    close(builder);
}

void addSetUp(BehaviorTreeBuilder& builder)
{
    // Once spent, the inner node must not stop the root sequence, hence the succeeder around it.
    open<SucceederNode>(builder);
    open<OnceNode>(builder);
    open<SequenceNode>(builder);
    addSetInt(builder, kZorvaMeleeGateKey, 0);
    addSetInt(builder, kZorvaRangeGateKey, 0);
    close(builder);
    close(builder);
    close(builder);
}

void addHardMode(BehaviorTreeBuilder& builder)
{
    // Lets the root sequence reach addNormalAndEnraged when the hard marker is absent; without it
    // the other modes would be cut off.
    open<SucceederNode>(builder);
    openCooldown(builder, false, 0.5f, 1.5f);
    open<SequenceNode>(builder);
    addHolds(builder, kHardMode);
    // Placed before the add waves, so the buff holds back those events as well as the attacks.
    addNotHolds(builder, "Buff_Engaged");
    addAddsEvent(builder, 0.75f, "HardZorva_InitialAdds");
    addAddsEvent(builder, 0.5f, "HardZorva_FinalAdds");
    // Selector > Sequence > Selector > the steps' selector.
    open<SelectorNode>(builder);
    open<SequenceNode>(builder);
    open<SelectorNode>(builder);
    addSteps(builder, {nullptr, 0, &buildHardMelee}, true, false, {nullptr, 0, &buildHardRange});
    close(builder);
    close(builder);
    close(builder);
    close(builder);
    close(builder);
    close(builder);
}

void addNormalAndEnraged(BehaviorTreeBuilder& builder)
{
    openCooldown(builder, false, 1.2f, 1.6f);
    open<SequenceNode>(builder);
    // The opposite of the test in addHardMode, which keeps the two blocks from attacking under the
    // same marker state.
    addNotHolds(builder, kHardMode);
    addNotHolds(builder, "Buff_Engaged");
    open<SelectorNode>(builder);

    open<SequenceNode>(builder);
    addHolds(builder, kEnraged);
    open<SelectorNode>(builder);
    addSteps(builder, {kEnragedMelee, std::size(kEnragedMelee), nullptr}, true, false,
             {kEnragedRange, std::size(kEnragedRange), nullptr});
    close(builder);
    close(builder);

    open<SequenceNode>(builder);
    // Needed even in second place: without it an enraged Zorva whose steps all failed would drop
    // through to the normal tables.
    addNotHolds(builder, kEnraged);
    addSteps(builder, {kNormalMelee, std::size(kNormalMelee), nullptr}, false, true,
             {kNormalRange, std::size(kNormalRange), nullptr});
    close(builder);

    close(builder);
    close(builder);
    close(builder);
}

} // namespace

void buildBossZorvaTree(BehaviorTreeBuilder& builder, const char*)
{
    // Sequence order matters: the gates are zeroed before any step reads them. Each helper closes
    // what it opens, so the next one again adds directly under the root.
    root<SequenceNode>(builder);
    addSetUp(builder);
    addBossApproachBlock(builder, kZorvaApproach);
    addHardMode(builder);
    addNormalAndEnraged(builder);
}

} // namespace Kiv::Solvane
