/*
 * Checks that registering the game's markup types fills the UIML registry with the expected tags,
 * classes, factories, hooks and converters, and that the elements and texts which come out of it
 * are right. The fixture empties the process-wide registry around each test, so a test that looks
 * something up has to call registerGameMarkupTypes() first; the converter fixture does this in its
 * SetUp. Lookups go by the FNV-1a hash of a name, worked out here by a separate reference
 * function, so a wrong hash in the game's tables cannot confirm itself. Elements are then made
 * through the registered factories, and converters are run both by hash through
 * assignPropertyValue and by direct call.
 */
#include "KivBase/Hash/Fnv1a.h"
#include "Client/UI/GameMarkupTypes.h"
#include "Client/UI/Kit/UIMLSupport/GamertagElement.h"
#include "Client/UI/Kit/UIMLSupport/ArtifactsElement.h"
#include "Client/UI/Kit/UIMLSupport/EndRunVictoryElement.h"
#include "Client/UI/Kit/UIMLSupport/PlatformFamilyIconElement.h"
#include "Client/UI/Kit/UIMLSupport/RunDetailsElement.h"
#include "Client/UI/Kit/UIMLSupport/MeshViewElement.h"
#include "Client/UI/Kit/UIMLSupport/UpgradeStationElement.h"
#include "Client/UI/Kit/UIMLSupport/HoldButtonElement.h"
#include "Client/UI/Kit/UIMLSupport/StoreItemV2Element.h"
#include "Client/UI/Kit/WidgetElements.h"
#include "Client/UI/MarkupConverters.h"
#include "Client/Views/KeyMap/KeyMapElement.h"

#include "KivBase/Text/WString.h"
#include "KivRTTI/Reflection/ITypeInfo.h"
#include "KivRTTI/Reflection/Registry.h"
#include "KivUIML/Core/AssignPropertyValue.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Kiv::Solvane;
namespace R = Kiv::RTTI;
using Kiv::Base::WString;
using Kiv::UI::UIMLTypeRegistry;

// A second implementation of 32-bit FNV-1a, kept apart from the library's own so that the two can
// disagree. The characters are read as unsigned char because a signed one above 0x7F would be
// sign-extended and flip the upper 24 bits of the hash as well.
uint32_t referenceFnv1a(const std::string& text)
{
    // The standard FNV-1a starting value, which is also the result for an empty text because the
    // loop then never runs.
    uint32_t hash = 2166136261u;
    for (unsigned char c : text) {
        // The xor has to come before the multiplication: the other order is FNV-1, which gives
        // different hashes for the same names.
        hash ^= c;
        // The product wraps modulo 2^32, which is well defined for uint32_t and part of the
        // algorithm.
        hash *= 16777619u;
    }
    return hash;
}

// The registry is a singleton that outlives a test, so it is emptied on both sides: before,
// against entries left by other code in the process, and after, so nothing registered here reaches
// the next test. Expected values such as tagCount() hold only from an empty start.
class GameMarkupTypesTest : public ::testing::Test {
protected:
    void SetUp() override { UIMLTypeRegistry::get().clear(); }
    void TearDown() override { UIMLTypeRegistry::get().clear(); }

    // A new element of the tag through the registry's factory.
    template <class T>
    std::unique_ptr<T> create(const char* tag)
    {
        // The factory is found by hash alone, so the tag must be spelled with the exact case used
        // at registration.
        const Kiv::UI::FactoryEntry* entry = UIMLTypeRegistry::get().findFactory(referenceFnv1a(tag));
        // An unregistered tag gives null instead of a failure here; callers stop on it with
        // ASSERT_NE before they touch the element.
        if (!entry)
            return nullptr;
        // Starts as false so that the check below proves that the factory itself set the flag.
        bool created = false;
        Kiv::UI::BaseElement* element = entry->mpFactory(*entry, &created);
        EXPECT_TRUE(created);
        // The factory hands back a base pointer which the caller owns. When the element is of
        // another class the cast gives null, so the element is deleted through its base pointer
        // here and the caller receives null; otherwise ownership moves into the returned pointer.
        auto* typed = dynamic_cast<T*>(element);
        if (!typed)
            delete element;
        return std::unique_ptr<T>(typed);
    }
};

// Compares the game's tag table, entry by entry and in order, with a list written out by hand,
// then looks up each hash in the registry. Adding, renaming or moving a tag means changing the
// list at the same position.
TEST_F(GameMarkupTypesTest, TagsRegisterInOrderUnderTheHashesOfTheirNames)
{
    // Sized by the game's own count: a surplus row does not compile, while a missing row leaves
    // null names at the end, which the loop below cannot handle. Keep the number of rows equal to
    // kGameMarkupTagCount.
    const struct {
        const char* mpTag;
        uint32_t mHash;
        const char* mpClass;
    } table[kGameMarkupTagCount] = {
        {"MeshView", 0xCB37FF45, "MeshViewElement"},
        {"Light", 0x8AD2F8CF, "LightElement"},
        {"DirLight", 0xFE334DB8, "DirLightElement"},
        {"OmniLight", 0x77E73D08, "OmniLightElement"},
        {"Mesh", 0x07E055DC, "MeshElement"},
        {"ParticleEffect", 0x42F9119A, "ParticleEffectElement"},
        {"PortraitCoins", 0x3751A000, "PortraitCoinsElement"},
        {"Anim", 0x4884DA70, "MeshAnimationElement"},
        {"Transform", 0xAD82ABBB, "TransformElement"},
        {"Translate", 0x78E3E875, "TranslateElement"},
        {"RotateAxis", 0xEB1EAF8F, "AxisRotationElement"},
        {"Scale", 0x28528E11, "ScaleElement"},
        {"ArtifactsWidget", 0x7FF4C83C, "ArtifactsElement"},
        {"BasicPage", 0x8BEFDC8E, "BasicPageElement"},
        {"Badge", 0x09D96E18, "BadgeElement"},
        {"BadgeTopic", 0x520091B7, "BadgeTopicElement"},
        {"EndRunVictoryWidget", 0x74B2DA57, "EndRunVictoryElement"},
        {"Gamertag", 0xB5308225, "GamertagElement"},
        {"PlatformFamilyIcon", 0x721F4E13, "PlatformFamilyIconElement"},
        {"RunDetailsWidget", 0x33C66F94, "RunDetailsElement"},
        {"StoreItemWidgetV2", 0x6A98A579, "StoreItemV2Element"},
        {"HUDPortrait", 0xC9D577A5, "HUDPortraitElement"},
        {"MultiplayerMatchWidget", 0x7F7250F0, "MultiplayerMatchElement"},
        {"UpgradeStationWidget", 0xF6F00ED5, "UpgradeStationElement"},
        {"RewardsDetailWidget", 0x3423C296, "RewardsDetailWidgetElement"},
        {"TooltipWidget", 0x1851DDFC, "TooltipWidgetElement"},
        {"GameCenterWidget", 0x677E29C6, "GameCenterWidgetElement"},
        {"StatsItem", 0xD24A0FC3, "StatsItemElement"},
        {"StatsItemUndiscovered", 0xA66D8892, "StatsItemUndiscoveredElement"},
        {"StatsItemSub", 0xBC28DDC7, "StatsItemSubElement"},
        {"StatsItemSubUndiscovered", 0x1F892CD6, "StatsItemSubUndiscoveredElement"},
        {"HoldButton", 0x06B482CC, "HoldButtonElement"},
        {"ConsoleBar", 0xA14C802B, "ConsoleBarElement"},
        {"CurrentPlayer", 0xA8C72973, "CurrentPlayerWidgetElement"},
        {"KeyMap", 0x89A5BAB2, "KeyMapElement"},
    };
    registerGameMarkupTypes();
    const UIMLTypeRegistry& registry = UIMLTypeRegistry::get();
    // Both sides must agree after one registration, so two tags sharing a hash, which would
    // collapse into one entry, would show up here.
    EXPECT_EQ(registry.tagCount(), kGameMarkupTagCount);
    const GameMarkupTag* tags = gameMarkupTags();
    for (uint32_t i = 0; i < kGameMarkupTagCount; ++i) {
        // Adds the tag's name to the failures below, which would otherwise show just the values
        // and not the row they came from.
        SCOPED_TRACE(table[i].mpTag);
        EXPECT_STREQ(tags[i].mpName, table[i].mpTag);
        // Checks the literal in the list against the reference hash first, so a failure here
        // points at the list and a failure on the next line points at the game's table.
        EXPECT_EQ(referenceFnv1a(table[i].mpTag), table[i].mHash);
        EXPECT_EQ(tags[i].mHash, table[i].mHash);
        // Fatal, because the next line calls through the pointer.
        ASSERT_NE(tags[i].mpType, nullptr);
        // The list holds bare class names; the reflected name carries the namespace, so MeshView
        // is expected to report Kiv::Solvane::MeshViewElement.
        EXPECT_EQ(std::string(tags[i].mpType->getName()), std::string("Kiv::Solvane::") + table[i].mpClass);
        EXPECT_EQ(registry.findType(table[i].mHash), tags[i].mpType);
        const Kiv::UI::FactoryEntry* entry = registry.findFactory(table[i].mHash);
        ASSERT_NE(entry, nullptr);
        // The same factory must be reachable by hash and by type, since the registry offers both
        // lookups.
        EXPECT_EQ(registry.findFactoryForType(tags[i].mpType), entry->mpFactory);
        // The factory makes an element of the tag's class.
        std::unique_ptr<Kiv::UI::BaseElement> element(entry->mpFactory(*entry, nullptr));
        // The factory was called with a null flag pointer, so this also shows that the created
        // flag is optional. The unique_ptr frees the element at the end of each pass.
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(element->getTypeInfo(), tags[i].mpType);
        // Only the key-map tag has hooks.
        const bool keyMap = i == kGameMarkupTagCount - 1;
        // Comparing "has a hook" with keyMap tests both directions at once: the last row, KeyMap,
        // must have the hook and the 34 rows before it must not.
        EXPECT_EQ(registry.styleReaderForTag(table[i].mHash) != nullptr, keyMap);
        EXPECT_EQ(registry.styleRemoverForTag(table[i].mHash) != nullptr, keyMap);
    }
    // A name one letter longer than a real tag must miss, as must the hash 0, which no row uses.
    EXPECT_EQ(registry.findFactory(referenceFnv1a("MeshViews")), nullptr);
    EXPECT_EQ(registry.findFactory(0), nullptr);
}

// Works on the tag table and the RTTI lookups alone, so it needs no registerGameMarkupTypes() call
// although the UIML registry is empty at this point.
TEST_F(GameMarkupTypesTest, EveryTagsClassIsAGameElementWithItsPointerTypeAndFactory)
{
    const GameMarkupTag* tags = gameMarkupTags();
    for (uint32_t i = 0; i < kGameMarkupTagCount; ++i) {
        SCOPED_TRACE(tags[i].mpName);
        const R::ITypeInfo* type = tags[i].mpType;
        ASSERT_NE(type, nullptr);
        // Tag 1 for every game element class, 2 for the badge.
        EXPECT_EQ(type->getClassTag(), std::string(tags[i].mpName) == "Badge" ? 2 : 1);
        // Looking up the descriptor by its own name must lead back to the same object, not to an
        // equal copy, because types are compared by address in these tests.
        EXPECT_EQ(R::findDescriptorByName(type->getName()), type);
        EXPECT_NE(R::findFactoryByName(type->getName()), nullptr);
        // The pointer type is registered under the class name with a star appended, for example
        // Kiv::Solvane::MeshElement*.
        const std::string pointerName = std::string(type->getName()) + "*";
        const R::ITypeInfo* pointer = R::findDescriptorByName(pointerName.c_str());
        ASSERT_NE(pointer, nullptr);
        // Closes the circle: from the class to its name, to the pointer type of that name, and
        // back to the class.
        EXPECT_EQ(pointer->getPointeeType(), type);
    }
}

// Follows the same pattern as the tag test for the three converters, and compares function
// addresses to be sure that each name leads to its own function.
TEST_F(GameMarkupTypesTest, ConvertersRegisterAfterTheTagsUnderTheHashesOfTheirNames)
{
    const struct {
        const char* mpName;
        uint32_t mHash;
        Kiv::UI::Converter mpConverter;
    } table[kGameMarkupConverterCount] = {
        {"MSTimeConverter", 0x622791FC, &msTimeConverter},
        {"SecTimeConverter", 0xDBB4E019, &secTimeConverter},
        {"Colorize", 0x8154907A, &colorize},
    };
    registerGameMarkupTypes();
    const GameMarkupConverter* converters = gameMarkupConverters();
    for (uint32_t i = 0; i < kGameMarkupConverterCount; ++i) {
        SCOPED_TRACE(table[i].mpName);
        EXPECT_STREQ(converters[i].mpName, table[i].mpName);
        EXPECT_EQ(referenceFnv1a(table[i].mpName), table[i].mHash);
        EXPECT_EQ(converters[i].mHash, table[i].mHash);
        const std::vector<Kiv::UI::Converter> found = UIMLTypeRegistry::get().findConverters(table[i].mHash);
        // The lookup returns a list, so the size is checked for exactly one entry; it is fatal
        // because found[0] is read next.
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0], table[i].mpConverter);
    }
}

// Puts a foreign entry under the KeyMap hash before the game registers, then registers the game
// twice. The first entry must win completely, with its type, factory and both hooks, and the
// repeated call must add nothing.
TEST_F(GameMarkupTypesTest, ARepeatedRegistrationKeepsTheFirstFactoryAndHooks)
{
    const uint32_t keyMap = referenceFnv1a("KeyMap");
    auto otherFactory = [](const Kiv::UI::FactoryEntry&, bool*) -> Kiv::UI::BaseElement* { return nullptr; };
    auto otherAttach = [](void*, Kiv::UI::BaseElement*) { return true; };
    auto otherDetach = [](void*, const char*) {};
    Kiv::UI::registerElementType(keyMap, R::typeOf<Kiv::UI::PanelButtonElement>(), +otherFactory, +otherAttach,
                                 +otherDetach);
    registerGameMarkupTypes();
    registerGameMarkupTypes();
    const UIMLTypeRegistry& registry = UIMLTypeRegistry::get();
    // The foreign KeyMap entry fills the game's slot, so the count stays at kGameMarkupTagCount
    // and does not grow by one, nor does it double after the second call.
    EXPECT_EQ(registry.tagCount(), kGameMarkupTagCount);
    EXPECT_EQ(registry.converterHashes().size(), size_t(kGameMarkupConverterCount));
    ASSERT_NE(registry.findFactory(keyMap), nullptr);
    EXPECT_EQ(registry.findFactory(keyMap)->mpFactory, +otherFactory);
    EXPECT_EQ(registry.styleReaderForTag(keyMap), +otherAttach);
    EXPECT_EQ(registry.styleRemoverForTag(keyMap), +otherDetach);
    // The type has to stay with the factory that was kept; a KeyMapElement type beside the foreign
    // factory would be a mixed entry.
    EXPECT_EQ(registry.findType(keyMap), R::typeOf<Kiv::UI::PanelButtonElement>());
    // The tags after it and before it are the game's.
    EXPECT_EQ(registry.findType(referenceFnv1a("MeshView")), R::typeOf<MeshViewElement>());
    EXPECT_EQ(registry.findType(referenceFnv1a("CurrentPlayer")), R::typeOf<CurrentPlayerWidgetElement>());
}

// Pins the values an element has before any attribute is applied. Markup that leaves an attribute
// out relies on them, so changing a default changes existing pages.
TEST_F(GameMarkupTypesTest, CreatedElementsStartWithTheirDefaults)
{
    registerGameMarkupTypes();
    auto mesh = create<MeshViewElement>("MeshView");
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->mClearColor.mValue, 0xFF000000u);
    EXPECT_TRUE(mesh->mIsPerspective.mValue);
    const Kiv::Math::Vector3& eye = mesh->mCameraPosition.mValue;
    const Kiv::Math::Vector3& target = mesh->mCameraTarget.mValue;
    const Kiv::Math::Vector3& up = mesh->mCameraUp.mValue;
    // Packs the three vectors into one array so that a single exact comparison covers nine
    // numbers. The eye at (0, 3, 4) looks at the origin from a distance of 5, with y as up. The
    // extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ((std::array<float, 9>{eye.x, eye.y, eye.z, target.x, target.y, target.z, up.x, up.y, up.z}),
              (std::array<float, 9>{0, 3, 4, 0, 0, 0, 0, 1, 0}));
    EXPECT_FLOAT_EQ(mesh->mFOV.mValue, 40.0f);
    EXPECT_FLOAT_EQ(mesh->mNear.mValue, 0.1f);
    EXPECT_FLOAT_EQ(mesh->mFar.mValue, 1000.0f);
    EXPECT_FLOAT_EQ(mesh->mSSAOKernel.mValue, 0.2f);
    EXPECT_FLOAT_EQ(mesh->mContentScale.mValue, 1.0f);
    EXPECT_FLOAT_EQ(mesh->mDynamicScale.mValue, 1.0f);
    EXPECT_EQ(mesh->mTint.mValue, 0xFFFFFFFFu);
    EXPECT_EQ(mesh->mPivotBone.mValue, 0xFFFF);
    EXPECT_FALSE(mesh->mShadows.mValue);
    EXPECT_TRUE(mesh->mMask.mValue.empty());
    // The bases' defaults come with it.
    EXPECT_TRUE(mesh->mActive.mValue);
    EXPECT_TRUE(mesh->mVisible.mValue);
    EXPECT_FALSE(mesh->mHittable.mValue);
    EXPECT_TRUE(mesh->mUseForChildBounds.mValue);
    EXPECT_EQ(mesh->mAlignment.mValue, 36);
    EXPECT_FLOAT_EQ(mesh->mAnchor.mValue.x, 0.5f);
    EXPECT_FLOAT_EQ(mesh->mAnchor.mValue.y, 0.5f);
    EXPECT_FALSE(mesh->mAcceptsFocus.mValue);

    auto family = create<PlatformFamilyIconElement>("PlatformFamilyIcon");
    ASSERT_NE(family, nullptr);
    // Converted to int so that the stored number itself is compared.
    EXPECT_EQ(int(family->mPlatformFamily.mValue), 3);

    auto hold = create<HoldButtonElement>("HoldButton");
    ASSERT_NE(hold, nullptr);
    EXPECT_FLOAT_EQ(hold->mHoldTime.mValue, 2.0f);
    EXPECT_EQ(hold->mDisabledTint.mValue.mValue, 0x90888888u);
    EXPECT_TRUE(hold->mEnabled.mValue);
    // No action is attached to the click until something sets one.
    EXPECT_EQ(hold->mClicked.mpAction, nullptr);

    auto dirLight = create<DirLightElement>("DirLight");
    ASSERT_NE(dirLight, nullptr);
    EXPECT_FLOAT_EQ(dirLight->mIntensity.mValue, 1.0f);
    EXPECT_EQ(dirLight->mColor.mValue.mValue, 0xFFFFFFFFu);
    EXPECT_FLOAT_EQ(dirLight->mDirection.mValue.z, 1.0f);

    auto artifacts = create<ArtifactsElement>("ArtifactsWidget");
    ASSERT_NE(artifacts, nullptr);
    EXPECT_EQ(int(artifacts->mPriceState.mValue), 1);
    EXPECT_TRUE(artifacts->mLocked.mValue);
    EXPECT_FALSE(artifacts->mEnabled.mValue);

    auto station = create<UpgradeStationElement>("UpgradeStationWidget");
    ASSERT_NE(station, nullptr);
    EXPECT_EQ(station->mState.mValue, UpgradeStationWidgetState::LOCKED);
    EXPECT_EQ(station->mCurrencyState.mValue, UpgradeStationWidgetCurrencyState::DRAGON_COIN);

    auto page = create<BasicPageElement>("BasicPage");
    ASSERT_NE(page, nullptr);
    // These two flags are read directly, with no mValue in between as with the wrapped properties
    // above.
    EXPECT_TRUE(page->mBackButtonVisible);
    EXPECT_FALSE(page->mConsoleBarVisible);

    auto particles = create<ParticleEffectElement>("ParticleEffect");
    ASSERT_NE(particles, nullptr);
    EXPECT_TRUE(particles->mStarted.mValue);
    EXPECT_EQ(particles->mTimer.mValue, ParticleEffectElement::TIMER_GAME_TIME);

    auto anim = create<MeshAnimationElement>("Anim");
    ASSERT_NE(anim, nullptr);
    EXPECT_FLOAT_EQ(anim->mWeight.mValue, 1.0f);
    EXPECT_FLOAT_EQ(anim->mSpeed.mValue, 1.0f);

    auto keyMap = create<KeyMapElement>("KeyMap");
    ASSERT_NE(keyMap, nullptr);
    EXPECT_EQ(keyMap->mIntent.mValue, 0u);
    EXPECT_TRUE(keyMap->mEnabled.mValue);
    EXPECT_FLOAT_EQ(keyMap->mContentAnchor.mValue.x, 0.5f);

    auto gameCenter = create<GameCenterWidgetElement>("GameCenterWidget");
    ASSERT_NE(gameCenter, nullptr);
    EXPECT_EQ(gameCenter->mLocation.mValue, Kiv::Services::ACCESS_POINT_TOP_LEFT);
}

// Through the registry, as a binding names the converter.
struct ConverterCase {
    // The name as a binding would write it; run() hashes it for the lookup.
    const char* mpConverter;
    // Chooses whether the value is passed as a float or as an int source, which the converters
    // receive as different source types.
    bool mbFloat;
    // Held as a double so that one field can carry both the whole numbers and the fractions of the
    // cases.
    double mValue;
    // Not read by run(), which is why the loop over negative seconds can pass null here.
    const char* mpExpected;
};

class MarkupConvertersTest : public GameMarkupTypesTest {
protected:
    void SetUp() override
    {
        // The base must clear the registry before the converters are registered; in the other
        // order the clear would remove them again. The inherited TearDown empties it afterwards.
        GameMarkupTypesTest::SetUp();
        registerGameMarkupTypes();
    }
    // The text written, or "(refused)" with the target left as "keep".
    static std::string run(const ConverterCase& c)
    {
        // A known starting text makes an untouched target distinguishable from one that was
        // overwritten with an empty text.
        WString target("keep");
        const int intValue = int(c.mValue);
        const float floatValue = float(c.mValue);
        const bool written =
            c.mbFloat ? Kiv::UI::assignPropertyValue(R::typeOf<float>(), &floatValue, R::typeOf<WString>(), &target,
                                                     referenceFnv1a(c.mpConverter))
                      : Kiv::UI::assignPropertyValue(R::typeOf<int>(), &intValue, R::typeOf<WString>(), &target,
                                                     referenceFnv1a(c.mpConverter));
        // A refusal must also leave the target alone, so a converter that writes first and then
        // returns false gets a different result text and fails the case.
        if (!written)
            return target.str() == "keep" ? "(refused)" : "(refused, target changed)";
        return target.str();
    }
};

// The two largest units decide the form: below an hour the seconds are shown, from an hour on they
// are dropped. So 3661 s, which is 1 h, 1 min and 1 s, gives "1h 01m " with its trailing space.
TEST_F(MarkupConvertersTest, DurationsOfSecondsAndMilliseconds)
{
    // Zero parts are treated differently by size: 3600 s keeps its minutes as "1h 00m ", while
    // 86400 s gives just "1d ". Fractions are cut, not rounded: 61.9 s counts as 61, and 61999 ms
    // as 61 s. -999 ms cuts to 0 s and so reads "0s".
    const ConverterCase cases[] = {
        {"SecTimeConverter", false, 59, "59s"},
        {"SecTimeConverter", false, 61, "1m 1s"},
        {"SecTimeConverter", false, 3600, "1h 00m "},
        {"SecTimeConverter", false, 3661, "1h 01m "},
        {"SecTimeConverter", false, 86400, "1d "},
        {"SecTimeConverter", false, 90061, "1d 01h 01m "},
        {"SecTimeConverter", false, 0, "0s"},
        {"SecTimeConverter", true, 61.9, "1m 1s"},
        {"MSTimeConverter", false, 61999, "1m 1s"},
        {"MSTimeConverter", true, 999.9, "0s"},
        {"MSTimeConverter", false, 3600000, "1h 00m "},
        {"MSTimeConverter", false, -999, "0s"},
        // Floats beyond the int range are refused, not converted.
        {"SecTimeConverter", true, 1e30, "(refused)"},
        {"MSTimeConverter", true, -1e30, "(refused)"},
    };
    for (const ConverterCase& c : cases)
        EXPECT_EQ(run(c), c.mpExpected) << c.mpConverter << " " << c.mValue;
    // From -59 to -1 seconds the conversion succeeds with an empty text; a refusal would come back
    // from run() as "(refused)" and fail.
    for (int seconds = -59; seconds <= -1; ++seconds)
        EXPECT_EQ(run({"SecTimeConverter", false, double(seconds), nullptr}), "") << seconds;
}

// Calls the converters directly, without the registry, to reach their own checks on types and null
// pointers.
TEST_F(MarkupConvertersTest, DurationConvertersRefuseOtherSourcesAndTargets)
{
    // The text reads as a valid number, so the refusal is due to its type and not to its content.
    const Kiv::Base::String text("61");
    const float nan = std::nanf("");
    const int seconds = 61;
    for (Kiv::UI::Converter converter : {&msTimeConverter, &secTimeConverter}) {
        // One target is shared by the five refused calls and checked once after them, so a write
        // by any call that receives it shows up.
        WString target("keep");
        EXPECT_FALSE(converter(R::typeOf<Kiv::Base::String>(), &text, R::typeOf<WString>(), &target));
        EXPECT_FALSE(converter(R::typeOf<float>(), &nan, R::typeOf<WString>(), &target));
        EXPECT_FALSE(converter(nullptr, &seconds, R::typeOf<WString>(), &target));
        EXPECT_FALSE(converter(R::typeOf<int>(), nullptr, R::typeOf<WString>(), &target));
        EXPECT_FALSE(converter(R::typeOf<int>(), &seconds, R::typeOf<WString>(), nullptr));
        EXPECT_EQ(target.str(), "keep");
        // Only a wide text is written.
        Kiv::Base::String narrow("keep");
        // The source is valid here, which leaves the narrow target type as the reason for the
        // refusal.
        EXPECT_FALSE(converter(R::typeOf<int>(), &seconds, R::typeOf<Kiv::Base::String>(), &narrow));
        EXPECT_EQ(narrow, "keep");
    }
}

// Each known opening tag becomes its four numbers in braces and each known closing tag becomes {\}
// in the output. The match is case-sensitive, and unknown tags stay as they are: [gold] and
// [PURPLE] pass through unchanged.
TEST_F(MarkupConvertersTest, ColorizeTurnsColourTagsIntoCodes)
{
    const struct {
        const char* mpSource;
        const char* mpExpected;
    } cases[] = {
        {"[RED]x[/RED]", "{ 231, 96, 23, 255}x{\\}"},
        {"[GOLD]25[/GOLD] [BLUE]a[/BLUE]", "{ 255, 196, 78, 255}25{\\} { 30, 178, 242, 255}a{\\}"},
        {"[GREEN]g[/GREEN][WHITE]w[/WHITE]", "{ 125, 204, 0, 255}g{\\}{ 255, 255, 255, 255}w{\\}"},
        {"[gold]5[/gold] [PURPLE]", "[gold]5[/gold] [PURPLE]"},
        {"plain", "plain"},
        {"", ""},
    };
    const uint32_t colorizeHash = referenceFnv1a("Colorize");
    for (const auto& c : cases) {
        const Kiv::Base::String source(c.mpSource);
        WString target("keep");
        // Text without tags, even an empty one, still counts as converted: the target loses its
        // "keep" and takes the source text.
        EXPECT_TRUE(Kiv::UI::assignPropertyValue(R::typeOf<Kiv::Base::String>(), &source, R::typeOf<WString>(),
                                                 &target, colorizeHash));
        EXPECT_EQ(target.str(), c.mpExpected) << c.mpSource;
    }
    // A wide text and a number convert too.
    const WString wide("[RED]w[/RED]");
    WString target;
    EXPECT_TRUE(colorize(R::typeOf<WString>(), &wide, R::typeOf<WString>(), &target));
    EXPECT_EQ(target.str(), "{ 231, 96, 23, 255}w{\\}");
    const int number = 42;
    EXPECT_TRUE(colorize(R::typeOf<int>(), &number, R::typeOf<WString>(), &target));
    // The target still held the previous result, so this also shows that a conversion replaces the
    // text and does not append to it.
    EXPECT_EQ(target.str(), "42");
    // What the markup cannot turn into a text leaves the target.
    const R::ITypeInfo* self = R::typeOf<MeshViewElement>();
    WString kept("keep");
    // A type pointer is the source here, as an example of a value that has no text form.
    EXPECT_FALSE(colorize(R::typeOf<R::ITypeInfo*>(), &self, R::typeOf<WString>(), &kept));
    EXPECT_FALSE(colorize(R::typeOf<int>(), nullptr, R::typeOf<WString>(), &kept));
    EXPECT_FALSE(colorize(R::typeOf<int>(), &number, R::typeOf<WString>(), nullptr));
    Kiv::Base::String narrow("keep");
    // The number converted fine into a wide text above, so the narrow target type alone causes
    // this refusal.
    EXPECT_FALSE(colorize(R::typeOf<int>(), &number, R::typeOf<Kiv::Base::String>(), &narrow));
    EXPECT_EQ(kept.str(), "keep");
    EXPECT_EQ(narrow, "keep");
}

// A converter name that is not registered must make the whole assignment fail. Falling back to an
// assignment without a converter would hide a misspelled name in the markup.
TEST_F(MarkupConvertersTest, AnUnknownConverterNameConvertsNothing)
{
    const int seconds = 61;
    WString target("keep");
    EXPECT_FALSE(Kiv::UI::assignPropertyValue(R::typeOf<int>(), &seconds, R::typeOf<WString>(), &target,
                                              referenceFnv1a("SecondsConverter")));
    EXPECT_EQ(target.str(), "keep");
}

} // namespace
