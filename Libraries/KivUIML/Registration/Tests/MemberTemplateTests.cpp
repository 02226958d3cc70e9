// The per-member setter template over a recording control: what reaches the
// control from texts and typed values, what a refused conversion leaves, and
// which class's setter a derived element finds.
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Color.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Layout/LayoutNodeItem.h"
#include "KivComposite/Node/Node.h"
#include "KivRTTI/Reflection/ClassDescriptor.h"
#include "KivRTTI/Reflection/PropertyAccessor.h"
#include "KivRTTI/Reflection/TypeOf.h"
#include "KivUIML/Core/MarkupEnums.h"
#include "KivUIML/Core/UIMLTypeRegistry.h"
#include "KivUI/Controls/Control.h"
#include "KivUIML/Core/BaseElement.h"
#include "KivUIML/Elements/LayoutElements.h"
#include "KivUIML/Elements/MarkupStyleTables.h"
#include "KivUIML/Elements/MemberSetters.h"
#include "KivUIML/Registration/CoreRegistration.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace Kiv::UI;
namespace C = Kiv::Composite;
namespace R = Kiv::RTTI;
using Kiv::Base::Color;
using Kiv::Base::hashFnv1a;
using Kiv::Base::String;

// A control that records what its operations were given.
class RecordingControl : public C::LayoutNode {
public:
    // The starting values differ from what the tests apply, so a write shows up as a change.
    bool mbEnabled = false;
    Color mTint{0x11223344u};
    uint32_t mBlend = 99;
    String mSource = "untouched";
    int mCalls = 0;
};

// The apply functions are handed to the setter template as arguments. Each one also raises mCalls,
// which separates "applied the same value" from "not applied at all".
void applyEnabled(RecordingControl& control, const bool& value)
{
    control.mbEnabled = value;
    ++control.mCalls;
}
void applyTint(RecordingControl& control, const Color& value)
{
    control.mTint = value;
    ++control.mCalls;
}
void applyBlend(RecordingControl& control, const BlendModeValue& value)
{
    // Stored as a plain number so that the tests can compare it with 99, the start value, and 2,
    // the additive mode.
    control.mBlend = uint32_t(value);
    ++control.mCalls;
}
void applySource(RecordingControl& control, const String& value)
{
    control.mSource = value;
    ++control.mCalls;
}

// Each instantiation names the control class, the value type and the function to call. The results
// share one plain function type, which is why setters for different value types fit in the same
// case table or registration call.
constexpr MemberSetter kSetEnabled = &setMember<RecordingControl, bool, &applyEnabled>;
constexpr MemberSetter kSetTint = &setMember<RecordingControl, Color, &applyTint>;
constexpr MemberSetter kSetBlend = &setMember<RecordingControl, BlendModeValue, &applyBlend>;
constexpr MemberSetter kSetSource = &setMember<RecordingControl, String, &applySource>;

// A converter entered under its own key that counts its calls and reads
// only "on".
int gConverterCalls = 0;
bool countingBool(const R::ITypeInfo* sourceType, const void* source, const R::ITypeInfo*, void* target)
{
    // Counted before the type check, so a refused call would be counted as well.
    ++gConverterCalls;
    // The cast below is valid only for a String source; another type is refused with the target
    // left unwritten.
    if (sourceType != R::typeOf<String>())
        return false;
    *static_cast<bool*>(target) = *static_cast<const String*>(source) == "on";
    // Every text converts: "on" gives true, and anything else, such as "off", gives false but
    // still counts as a success.
    return true;
}
const uint32_t kCountingKey = hashFnv1a("MemberTemplateTests::CountingBool");

class MemberSetterTemplate : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerUIMLCoreTypes();
        // SetUp runs for each test while the type registry lives on between them, so the static
        // flag enters the converter once per process.
        static bool entered = false;
        if (!entered)
            UIMLTypeRegistry::get().registerKeyedConverter(kCountingKey, &countingBool);
        entered = true;
        // The counter is global, so it starts again from zero for each test.
        gConverterCalls = 0;
    }

    // Sends a text down the path markup values take: a String with its type info. With the default
    // key 0 the counting converter is not used, which is why "1" can read as true in the tests
    // below.
    bool pushText(MemberSetter setter, const char* text, uint32_t key = 0)
    {
        const String value(text);
        return setter(&mElement, &mItem, R::typeOf<String>(), &value, key);
    }

    ImageElement mElement;
    RecordingControl mControl;
    // The setter reaches the control through this item. It holds the control's address, so it is
    // declared after the control and destroyed before it.
    C::LayoutNodeItem mItem{&mControl, 0, 0};
};

TEST_F(MemberSetterTemplate, TextsReachABoolMemberAsTheConverterReadsThem)
{
    struct Case {
        const char* mText;
        bool mValue;
    };
    const Case cases[] = {
        {"1", true}, {"TRUE", true}, {"true", true}, {"yes", true}, {"YeS", true},
        {"maybe", false}, {"0", false}, {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mText);
        // Preset to the opposite value, so a case that expects false also proves that the setter
        // wrote something. "maybe" and the empty text are such cases: they read as false and are
        // applied, not refused.
        mControl.mbEnabled = !c.mValue;
        mControl.mCalls = 0;
        EXPECT_TRUE(pushText(kSetEnabled, c.mText)) << "a bool member takes every text";
        EXPECT_EQ(mControl.mbEnabled, c.mValue);
        EXPECT_EQ(mControl.mCalls, 1);
    }
}

TEST_F(MemberSetterTemplate, AValueOfTheMembersTypeIsAppliedWithoutAConverter)
{
    const bool on = true;
    // The key names the counting converter on purpose: as the value is already a bool, the
    // converter must still not be called.
    EXPECT_TRUE(kSetEnabled(&mElement, &mItem, R::typeOf<bool>(), &on, kCountingKey));
    EXPECT_TRUE(mControl.mbEnabled);
    EXPECT_EQ(gConverterCalls, 0);

    // A text under the same key does go through the converter.
    EXPECT_TRUE(pushText(kSetEnabled, "off", kCountingKey));
    // The flag was true from the step before, so the false read from "off" is visible.
    EXPECT_FALSE(mControl.mbEnabled);
    EXPECT_EQ(gConverterCalls, 1);

    const Color red{0xff0000ffu};
    // A second value type takes the same direct route, this time with key 0.
    EXPECT_TRUE(kSetTint(&mElement, &mItem, R::typeOf<Color>(), &red, 0));
    EXPECT_EQ(mControl.mTint.mValue, 0xff0000ffu);
}

// Unlike a bool, a colour or blend mode can refuse a text. The loop checks whether a value was
// applied; the lines after it check which value arrived.
TEST_F(MemberSetterTemplate, RefusedValuesLeaveTheControlAsItWas)
{
    struct Case {
        const char* mName;
        MemberSetter mSetter;
        const char* mText;
        bool mApplied;
    };
    // Blend names match in either letter case, while a name that is not known and the empty text
    // are both refused.
    const Case cases[] = {
        {"colour", kSetTint, "255,0,0,255", true},
        {"colour", kSetTint, "not a colour", false},
        {"blend", kSetBlend, "blend_mode_additive", true},
        {"blend", kSetBlend, "BLEND_MODE_ADDITIVE", true},
        {"blend", kSetBlend, "BLEND_MODE_MULTIPLY", false},
        {"blend", kSetBlend, "", false},
        {"source", kSetSource, "atlas:picture", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mName) + " " + c.mText);
        // A fresh control supplies the start values, so each case begins from the same state
        // whatever the previous one applied.
        RecordingControl before;
        mControl.mTint = before.mTint;
        mControl.mBlend = before.mBlend;
        mControl.mSource = before.mSource;
        mControl.mCalls = 0;
        EXPECT_EQ(pushText(c.mSetter, c.mText), c.mApplied);
        // Exactly one call on success and none on refusal; comparing values alone would miss a
        // repeated write or a write of the old value.
        EXPECT_EQ(mControl.mCalls, c.mApplied ? 1 : 0);
        if (!c.mApplied) {
            EXPECT_EQ(mControl.mTint.mValue, before.mTint.mValue) << "the opaque black start is never applied";
            EXPECT_EQ(mControl.mBlend, before.mBlend);
        }
    }
    // The loop reset the tint before its last case, so the texts are pushed again here. The four
    // numbers become the bytes ff, 00, 00 and ff.
    pushText(kSetTint, "255,0,0,255");
    EXPECT_EQ(mControl.mTint.mValue, 0xff0000ffu);
    pushText(kSetBlend, "blend_mode_additive");
    EXPECT_EQ(mControl.mBlend, 2u);
    pushText(kSetSource, "atlas:picture");
    EXPECT_EQ(mControl.mSource, "atlas:picture");
}

TEST_F(MemberSetterTemplate, WithoutATargetOfItsClassNothingIsApplied)
{
    const String on("1");
    EXPECT_FALSE(kSetEnabled(&mElement, nullptr, R::typeOf<String>(), &on, 0)) << "no item";
    // LayoutNode is the base class of RecordingControl, so this item does hold a node, just not
    // one the setter can apply to.
    C::LayoutNode plain;
    C::LayoutNodeItem other(&plain, 0, 0);
    EXPECT_FALSE(kSetEnabled(&mElement, &other, R::typeOf<String>(), &on, 0)) << "a node of another class";
    // The remaining two calls have a good target but lack the value's type or the value itself.
    EXPECT_FALSE(kSetEnabled(&mElement, &mItem, nullptr, &on, 0));
    EXPECT_FALSE(kSetEnabled(&mElement, &mItem, R::typeOf<String>(), nullptr, 0));
    // The count covers all four calls above: a setter that returned false after applying would
    // fail here.
    EXPECT_EQ(mControl.mCalls, 0);
}

TEST_F(MemberSetterTemplate, AnElementsSetterKeyReachesTheTemplate)
{
    // The declared setters are set aside for the later tests.
    const MemberSetterTables declared = takeMemberSetters();
    // Registered for LayoutItemElement although mElement is an ImageElement, so the call below
    // also depends on the lookup through base classes.
    registerMemberAccessor(R::typeOf<LayoutItemElement>(), "mVisible", kSetEnabled);
    // The member is registered as "mVisible" but invoked by the hash of "SetVisible"; both names
    // must lead to the same setter.
    const uint32_t key = hashFnv1a("SetVisible");
    const String text("yes");
    mElement.invokeSetter(nullptr, &mItem, &key, &text, nullptr);
    EXPECT_TRUE(mControl.mbEnabled);
    EXPECT_EQ(mControl.mCalls, 1);
    // The checks above are EXPECTs, which carry on after a failure, so the declared setters are
    // put back even when one of them fails.
    restoreMemberSetters(declared);
}

// Does nothing and is only compared by address, as a second setter that can be told from
// kSetEnabled.
bool otherSetter(BaseElement*, C::LayoutItem*, const R::ITypeInfo*, const void*, uint32_t) { return true; }

class SetterLookup : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerUIMLCoreTypes();
        // Taking the tables leaves the lookup without the declared setters, so a test finds just
        // what it registers itself.
        mDeclared = takeMemberSetters();
    }
    // The declared setters come back for the later tests.
    void TearDown() override { restoreMemberSetters(mDeclared); }
    MemberSetterTables mDeclared;
};

TEST_F(SetterLookup, ABaseClassesSetterServesADerivedElementUntilItHasItsOwn)
{
    // Registration takes the member's name as text, while the lookup takes its hash.
    const uint32_t visible = hashFnv1a("mVisible");
    registerMemberAccessor(R::typeOf<LayoutItemElement>(), "mVisible", kSetEnabled);
    EXPECT_EQ(findMemberSetter(R::typeOf<ImageElement>(), visible), kSetEnabled);
    EXPECT_EQ(findMemberSetter(R::typeOf<LabelElement>(), visible), kSetEnabled);
    // The derived class's own entry now wins for ImageElement. LabelElement, checked again below,
    // still falls back to the base entry.
    registerMemberAccessor(R::typeOf<ImageElement>(), "mVisible", &otherSetter);
    EXPECT_EQ(findMemberSetter(R::typeOf<ImageElement>(), visible), &otherSetter);
    EXPECT_EQ(findMemberSetter(R::typeOf<LabelElement>(), visible), kSetEnabled);
    // No setter was registered for ActionElement or a base of it, so the lookup answers null.
    EXPECT_EQ(findMemberSetter(R::typeOf<ActionElement>(), visible), nullptr);
}

TEST_F(SetterLookup, OfTwoBasesTheFirstRegisteredIsFoundEveryTime)
{
    const uint32_t member = hashFnv1a("mAlpha");
    for (int order = 0; order < 2; ++order) {
        SCOPED_TRACE(order == 0 ? "layout node first" : "layout item first");
        // Without this the second round would still hold the first round's entries, and the
        // reversed order would not be tested.
        clearMemberSetters();
        const R::ITypeInfo* first = R::typeOf<LayoutNodeElement>();
        const R::ITypeInfo* second = R::typeOf<LayoutItemElement>();
        // Only the classes change places. kSetEnabled still goes to whichever is registered first,
        // so both rounds expect the same answer.
        if (order == 1)
            std::swap(first, second);
        registerMemberAccessor(first, "mAlpha", kSetEnabled);
        registerMemberAccessor(second, "mAlpha", &otherSetter);
        // Many classes of other members, so that any hashed order of the
        // class map would show.
        for (int i = 0; i < 50; ++i)
            registerMemberAccessor(R::typeOf<ImageElement>(), "mOther" + std::to_string(i), &otherSetter);
        // Asked several times, because an earlier lookup must not change the answer of a later
        // one.
        for (int run = 0; run < 3; ++run)
            EXPECT_EQ(findMemberSetter(R::typeOf<ImageElement>(), member), kSetEnabled) << "the first registered";
    }
}

// --- Style-state readers ---

struct RecordedPart {
    // "unread" rather than an empty text, because the empty text is a valid state name and prefix
    // in the tests below.
    std::string mState = "unread";
    std::string mPrefix = "unread";
    int mOrder = -1;
};

// recordState is passed as a plain function and has nowhere of its own to keep a log. Each test
// clears this one first.
std::vector<std::string> gReads;

void recordState(Control&, const StyleElement&, const char* state, RecordedPart& part, const char* prefix)
{
    part.mState = state;
    part.mPrefix = prefix;
    // Taken before the append, so the first state read gets 0, the second 1 and the third 2.
    part.mOrder = int(gReads.size());
    gReads.emplace_back(state);
}

TEST(StyleStateReader, EachStateIsReadInOrderIntoItsOwnPart)
{
    gReads.clear();
    Control control;
    StyleElement style;
    static const char* const kStates[] = {"FIRST", "SECOND", "THIRD"};
    // One part more than there are states; the fourth shows that the reader stops at the given
    // count.
    RecordedPart parts[4];
    readStyleStates<RecordedPart>(control, style, kStates, 3, parts, &recordState);
    EXPECT_EQ(gReads, (std::vector<std::string>{"FIRST", "SECOND", "THIRD"}));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(parts[i].mState, kStates[i]);
        EXPECT_EQ(parts[i].mPrefix, "");
        EXPECT_EQ(parts[i].mOrder, i);
    }
    EXPECT_EQ(parts[3].mState, "unread") << "no part past the states";
}

TEST(StyleStateReader, AStatelessFamilyReadsOnceUnderTheEmptyName)
{
    gReads.clear();
    Control control;
    StyleElement style;
    RecordedPart part;
    // With no state names and a count of 0 the reader still makes one call, with the empty name,
    // so a single part is enough.
    readStyleStates<RecordedPart>(control, style, nullptr, 0, &part, &recordState);
    EXPECT_EQ(gReads, (std::vector<std::string>{""}));
    EXPECT_EQ(part.mState, "");
    EXPECT_EQ(part.mPrefix, "");
}

// --- Member records ---

struct TwiceDeclared {
    // The two members differ in type and offset, so a record found by name reveals which of them
    // it describes.
    float mFirst = 0;
    int mSecond = 0;
};

TEST(MemberRecords, AMemberDeclaredTwiceHasTwoRecordsAndTheFirstIsFound)
{
    R::ClassDescriptor<TwiceDeclared> type("MemberTemplateTests::TwiceDeclared");
    // Both records get the name "mValue". The float one is added first, so it is the one
    // findProperty must return.
    addMember<float>(&type, offsetof(TwiceDeclared, mFirst), "mValue");
    addMember<int>(&type, offsetof(TwiceDeclared, mSecond), "mValue");
    ASSERT_EQ(type.getPropertyCount(), 2u);
    const R::PropertyAccessor* found = type.findProperty("mValue");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->getType(), R::typeOf<float>());
    EXPECT_EQ(found->mOffset, offsetof(TwiceDeclared, mFirst));
    // The second record is kept and can be reached by index, although the lookup by name stops at
    // the first.
    EXPECT_EQ(type.getProperties()[1].getType(), R::typeOf<int>());
}

} // namespace
