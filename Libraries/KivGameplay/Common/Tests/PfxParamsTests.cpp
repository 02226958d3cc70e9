/*
 * Checks the effect parameter record from its defaults, through its setters, to the two functions
 * that read it back: namedParametersToApply and applySortValue. Each test builds its own records
 * on the stack, so nothing carries over from one test to the next. Many setters can be chained,
 * and the tests then read the public fields directly. Typed values are compared through
 * constantFloat, which has meaning only for a value of the constant kind that holds a float.
 */
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/GameplayBehaviors/PfxParams.h"
#include "KivParticles/EffectInstance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace Kiv::Gameplay;

namespace {

// The constant is kept as a raw 32-bit word, so its bits are reinterpreted instead of converted. A
// numeric cast of the word for 1.0f, 0x3f800000, would give 1065353216.
float constantFloat(const TypedValue32& value) { return ValueWord{value.constant(), 0}.asFloat(); }

// Only the address of this callback matters here; the tests compare it with the stored pointer and
// never read the point.
void pointAt(void*, Kiv::Math::Vector3* point) { *point = {1.0f, 2.0f, 3.0f}; }

} // namespace

TEST(PfxParams, ARecordWithOnlyAPathPlaysAtTheOriginForOneSecondFollowingAndKilled)
{
    PfxParams params;
    params.setPath("build://Effects/CombatCommon/Abilities/Dash/Ability_Dash.pfx");
    EXPECT_EQ(params.attachMode(), kPfxAttachOrigin);
    // 0x59 is 0x50 plus 0x09: the first part holds the parent and kill bits, the second covers the
    // follow bit and the attach mode.
    EXPECT_EQ(params.mFlags, 0x59);
    EXPECT_TRUE(params.mFlags & kPfxFollow);
    EXPECT_TRUE(params.mFlags & kPfxParentToActor);
    EXPECT_TRUE(params.mFlags & kPfxKillAtEnd);
    EXPECT_FALSE(params.mFlags & kPfxComponentOption);
    EXPECT_EQ(params.mDuration.kind(), kValueConstant);
    EXPECT_FLOAT_EQ(constantFloat(params.mDuration), 1.0f);
    EXPECT_FLOAT_EQ(constantFloat(params.mScale), 1.0f);
    EXPECT_FLOAT_EQ(constantFloat(params.mRadius), 1.0f);
    EXPECT_FLOAT_EQ(constantFloat(params.mSpeed), 1.0f);
    EXPECT_FLOAT_EQ(constantFloat(params.mRotation), 0.0f);
    // These three start unset, not with a neutral constant, so "not given" can be told apart from
    // a real value such as an alpha of 0.
    EXPECT_FALSE(params.mRadiusFactor.isSet());
    EXPECT_FALSE(params.mAlpha.isSet());
    EXPECT_FALSE(params.mCondition.isSet());
    // -1 is the value for which applySortValue leaves the instance's own sort field alone.
    EXPECT_EQ(params.mSortValue, -1);
    EXPECT_EQ(params.mColor[0], 0);
    EXPECT_EQ(params.mColor[3], 255);
    EXPECT_EQ(params.mColorParameters[2], 0xff000000u);
    EXPECT_EQ(params.mVectorParameters[1].kind(), kValueConstant);
    EXPECT_EQ(params.mChildQuery.mFlags, 0);
    // The parameter slots already hold default values, but without a name none of them counts as
    // one to apply.
    EXPECT_EQ(namedParametersToApply(params).mCount, 0u);
}

TEST(PfxParams, AttachModes)
{
    struct Case {
        const char* name;
        void (*apply)(PfxParams&);
        uint8_t mode;
        // Compared only in rows whose mode is kPfxAttachJointHash; elsewhere the 0 just fills the
        // column.
        uint32_t jointHash;
    };
    // A hash of 0 is treated in two ways. setJointHash with an empty or null name still selects
    // the joint-hash mode, while setJointHashValue(0) falls back to the origin.
    const Case cases[] = {
        {"joint", [](PfxParams& p) { p.setJoint("Hand_L"); }, kPfxAttachJoint, 0},
        {"joint hash", [](PfxParams& p) { p.setJointHash("Hand_L"); }, kPfxAttachJointHash,
         Kiv::Base::hashFnv1a("Hand_L")},
        {"empty joint hash", [](PfxParams& p) { p.setJointHash(""); }, kPfxAttachJointHash, 0},
        {"missing joint hash", [](PfxParams& p) { p.setJointHash(nullptr); }, kPfxAttachJointHash, 0},
        {"hash value", [](PfxParams& p) { p.setJointHashValue(0x1234); }, kPfxAttachJointHash, 0x1234},
        {"hash value 0", [](PfxParams& p) { p.setJointHashValue(0); }, kPfxAttachOrigin, 0},
        {"point", [](PfxParams& p) { p.setAttachPoint(&pointAt); }, kPfxAttachPoint, 0},
        {"back to origin", [](PfxParams& p) { p.setJoint("Head").setAttachOrigin(); }, kPfxAttachOrigin, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PfxParams params;
        // Moves the flags off their defaults first, so a setter that rewrote the whole byte would
        // bring the follow bit back and miss the 0x50 expected below.
        params.setFollow(false); // the other flag bits stay
        c.apply(params);
        EXPECT_EQ(params.attachMode(), c.mode);
        EXPECT_EQ(params.mFlags & ~kPfxAttachModeMask, 0x50);
        if (c.mode == kPfxAttachJointHash) {
            EXPECT_EQ(params.mJointHash, c.jointHash);
        }
    }
    PfxParams point;
    point.setAttachPoint(&pointAt);
    // The function lands in the second callback field and the first stays null; code that looks
    // for an attach point must read the right one.
    EXPECT_EQ(point.mpSecondPointCallback, &pointAt);
    EXPECT_EQ(point.mpFirstPointCallback, nullptr);
    PfxParams joint;
    joint.setJoint("Hand_L");
    EXPECT_STREQ(joint.mpJoint, "Hand_L");
}

TEST(PfxParams, FlagSettersAndValues)
{
    PfxParams params;
    params.setFollow(false).setParentToActor(false).setKillAtEnd(false).setComponentOption(true);
    EXPECT_EQ(params.mFlags, kPfxAttachOrigin | kPfxComponentOption);
    params.setKillAtEnd(true).setExtraFlag();
    // setExtraFlag writes a field of its own, so mFlags gains nothing but the kill bit.
    EXPECT_EQ(params.mFlags, kPfxAttachOrigin | kPfxComponentOption | kPfxKillAtEnd);
    EXPECT_EQ(params.mExtraFlag, 1);

    params.setRotation(1.5f);
    EXPECT_EQ(params.mbRotationEnabled, 1);
    EXPECT_FLOAT_EQ(constantFloat(params.mRotation), 1.5f);
    params.setNoRotation();
    // Asking for no rotation stores an enabled rotation of zero; it does not switch the rotation
    // off.
    EXPECT_EQ(params.mbRotationEnabled, 1);
    EXPECT_FLOAT_EQ(constantFloat(params.mRotation), 0.0f);

    TypedValue32 variable;
    variable.setVariable(0xabcd, 3);
    // The value setters take a plain float, stored as a constant, or a typed value, whose kind and
    // variable hash are kept. The negative duration is stored as given, not clamped.
    params.setScale(2.0f).setRadius(variable).setRadiusFactor(0.5f).setSpeed(3.0f).setAlpha(0.25f).setDuration(-1.0f);
    params.setAbsoluteScale().setSize(4.0f, 5.0f).setSortValue(12).setHandleVariable(0x77);
    EXPECT_FLOAT_EQ(constantFloat(params.mScale), 2.0f);
    EXPECT_EQ(params.mRadius.kind(), kValueVariable);
    EXPECT_EQ(params.mRadius.variableHash(), 0xabcdu);
    EXPECT_FLOAT_EQ(constantFloat(params.mRadiusFactor), 0.5f);
    EXPECT_FLOAT_EQ(constantFloat(params.mAlpha), 0.25f);
    EXPECT_FLOAT_EQ(constantFloat(params.mDuration), -1.0f);
    EXPECT_EQ(params.mbAbsoluteScale, 1);
    EXPECT_FLOAT_EQ(params.mSize[1], 5.0f);
    EXPECT_EQ(params.mSortValue, 12);
    EXPECT_EQ(params.mHandleVariable, 0x77u);
}

TEST(PfxParams, Colours)
{
    struct Case {
        float r, g, b;
        uint8_t expected[3];
    };
    // Each channel is scaled by 255 and truncated, not rounded: 0.5 gives 127.5 and so 127, 0.999
    // gives 254.7 and so 254, 0.004 gives 1.02 and so 1.
    const Case cases[] = {
        {1.0f, 0.5f, 0.0f, {255, 127, 0}},
        {0.2f, 0.999f, 0.004f, {51, 254, 1}},
        {2.0f, -1.0f, NAN, {255, 0, 0}}, // held to the byte range
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.r << " " << c.g << " " << c.b);
        PfxParams params;
        params.setColorFloat(c.r, c.g, c.b);
        EXPECT_EQ(params.mColor[0], c.expected[0]);
        EXPECT_EQ(params.mColor[1], c.expected[1]);
        EXPECT_EQ(params.mColor[2], c.expected[2]);
        EXPECT_EQ(params.mColor[3], 255);
    }
    PfxParams params;
    // The packed form is read from its lowest byte up: 0x33 goes to the first channel and 0x11 to
    // the third. The top byte, 0xaa, is dropped and the fourth channel stays 255.
    params.setColor(0xaa112233u);
    EXPECT_EQ(params.mColor[0], 0x33);
    EXPECT_EQ(params.mColor[1], 0x22);
    EXPECT_EQ(params.mColor[2], 0x11);
    EXPECT_EQ(params.mColor[3], 255);
}

TEST(PfxParams, OnlyNamedParametersAreApplied)
{
    PfxParams params;
    params.setFloatParameter("", 1.0f);
    params.setFloatParameter2("Glow", 2.0f);
    params.setFloatParameter3(nullptr, 3.0f);
    params.setVectorParameter("Wind", Kiv::Math::Vector3{1.0f, 0.0f, 0.0f});
    params.setColorParameter("Tint", 0xff00ff00u);
    // Such a slot must still be found, so the names themselves decide what is applied, not whether
    // a setter ran.
    params.mpColorParameterNames[2] = "Rim"; // written directly by content
    const PfxNamedParameters named = namedParametersToApply(params);
    // Items come out as floats, then vectors, then colours, in slot order within a kind. Slots
    // without a name are skipped, so an item's index is not its slot: "Glow" is item 0 but float
    // slot 1.
    ASSERT_EQ(named.mCount, 4u);
    const std::vector<std::string> names = {named.mItems[0].mpName, named.mItems[1].mpName, named.mItems[2].mpName,
                                            named.mItems[3].mpName};
    EXPECT_EQ(names, (std::vector<std::string>{"Glow", "Wind", "Tint", "Rim"}));
    EXPECT_EQ(named.mItems[0].mKind, PfxParameterKind::Float);
    EXPECT_EQ(named.mItems[0].mSlot, 1);
    EXPECT_EQ(named.mItems[1].mKind, PfxParameterKind::Vector);
    EXPECT_EQ(named.mItems[3].mKind, PfxParameterKind::Color);
    EXPECT_EQ(named.mItems[3].mSlot, 2);
    EXPECT_FLOAT_EQ(constantFloat(params.mFloatParameters[1]), 2.0f);
    EXPECT_FLOAT_EQ(params.mVectorParameters[0].constant().x, 1.0f);
    EXPECT_EQ(params.mColorParameters[0], 0xff00ff00u);
}

TEST(PfxParams, SortValueGoesIntoTheInstancesSortFieldAndLeavesItsFlags)
{
    struct Case {
        // For example 0x85 & 0x7f is 0x05, and -2, which ends in the byte 0xfe, becomes 0x7e.
        int32_t sortValue;
        uint32_t sortBefore;
        uint32_t sortAfter;
    };
    // -1 leaves the instance's value; any other keeps its low seven bits.
    const Case cases[] = {
        {0x85, 0u, 0x05u}, {-1, 0x12u, 0x12u}, {0, 0x7fu, 0u}, {-2, 0u, 0x7eu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sortValue);
        // With all bits clear a stray set shows up, and with all bits set a stray clear does.
        for (uint32_t flags : {0u, 0xffffffffu}) {
            PfxParams params;
            params.setSortValue(c.sortValue);
            Kiv::Particles::EffectInstance effect;
            effect.setSortField(c.sortBefore);
            effect.mFlags = flags;
            applySortValue(params, effect);
            EXPECT_EQ(effect.sortField(), c.sortAfter);
            EXPECT_EQ(effect.mFlags, flags) << "never-cull and restart-pending stay as they were";
        }
    }
}
