// The descriptors of the game's markup element classes: each class and its
// pointer type under their names, the pointee, the class tag (the badge's
// is 2), the one base at offset 0, the kind and size, the registered
// factory, and the own members registered by name; then the game
// enumerations with their holders.
#include "Client/UI/Kit/UIMLSupport/GamertagElement.h"
#include "Client/UI/Kit/UIMLSupport/MeshViewElement.h"
#include "Client/UI/Kit/UIMLSupport/HoldButtonElement.h"
#include "Client/UI/Kit/UIMLSupport/StoreItemV2Element.h"
#include "Client/UI/Kit/UIMLSupport/ArtifactsElement.h"
#include "Client/UI/Kit/UIMLSupport/EndRunVictoryElement.h"
#include "Client/UI/Kit/UIMLSupport/PlatformFamilyIconElement.h"
#include "Client/UI/Kit/UIMLSupport/RunDetailsElement.h"
#include "Client/UI/Kit/UIMLSupport/BadgeElement.h"
#include "Client/UI/Kit/UIMLSupport/UpgradeStationElement.h"
#include "Client/UI/Kit/WidgetElements.h"
#include "KivRTTI/Reflection/ITypeInfo.h"
#include "KivRTTI/Reflection/Registry.h"
#include "KivRTTI/Reflection/TypeDescriptor.h"
#include "KivUIML/Core/CoreTypes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

namespace R = Kiv::RTTI;
namespace UI = Kiv::UI;

// One expected class: the descriptor under test and the compiler's own size beside the facts
// stated by hand. The names are string literals, so the struct keeps plain pointers and owns none
// of the text.
struct ElementRow {
    const R::ITypeInfo* mpType;
    uint32_t mSize;
    const char* mpName;
    // The direct base only. DirLightElement states LightElement here, and LightElement's own row
    // states BaseElement, so a longer chain is covered link by link.
    const char* mpBase;
    int32_t mTag;
    // Checked in one direction: each name listed must be found, but a registered member left off
    // the list does not fail the row. An empty list skips the member loop.
    std::vector<const char*> mMembers;
};

// T gives both the descriptor and the size, so the two cannot come from different classes. The
// name is passed separately because it can differ from the C++ name, as in the
// HUDPortraitMarkupElement row. A row that gives no tag expects 1.
template <class T>
ElementRow row(const char* name, const char* base, std::vector<const char*> members, int32_t tag = 1)
{
    // Brace initialisation rejects narrowing, hence the explicit cast of sizeof to 32 bits. The
    // member list arrives by value and is moved on, so its storage is handed over and not copied
    // again.
    return {R::typeOf<T>(), uint32_t(sizeof(T)), name, base, tag, std::move(members)};
}

// Takes each row through the descriptor, the registry, the base, the pointer type and the members,
// in that order. The ASSERT lines guard pointers that are used further down and end the whole
// test, so rows after a failed one are not reached; the EXPECT lines record a failure and go on.
TEST(GameElementTypes, EveryElementClassHasItsDescriptorsTagBaseAndMembers)
{
    // Each row is checked on its own, so their order has no effect. Names are fully qualified
    // because the same text serves as the registry key and as the expected result of getName.
    const ElementRow rows[] = {
        row<MeshViewElement>("Kiv::Solvane::MeshViewElement", "Kiv::UI::LayoutNodeElement",
                             {"mClearColor", "mCameraPosition", "mCameraTarget", "mCameraUp", "mIsPerspective", "mFOV",
                              "mNear", "mFar", "mOrtho", "mSSAOEnabled", "mSSAOColor", "mSSAOKernel", "mShadows",
                              "mMask", "mColorLUT", "mContentScale", "mDynamicScale", "mTint", "mActiveMesh",
                              "mPivot", "mPivotBone"}),
        row<LightElement>("Kiv::Solvane::LightElement", "Kiv::UI::BaseElement", {"mIntensity", "mColor"}),
        row<DirLightElement>("Kiv::Solvane::DirLightElement", "Kiv::Solvane::LightElement", {"mDirection"}),
        row<OmniLightElement>("Kiv::Solvane::OmniLightElement", "Kiv::Solvane::LightElement", {"mPosition"}),
        row<MeshElement>("Kiv::Solvane::MeshElement", "Kiv::UI::BaseElement",
                         {"mName", "mSource", "mSkeleton", "mTransform", "mAttachMesh", "mBoneIndex"}),
        row<ParticleEffectElement>("Kiv::Solvane::ParticleEffectElement", "Kiv::UI::BaseElement",
                                   {"mName", "mSource", "mStarted", "mTransform", "mAttachMesh", "mBoneIndex",
                                    "mTimer"}),
        row<PortraitCoinsElement>("Kiv::Solvane::PortraitCoinsElement", "Kiv::UI::LayoutNodeElement", {}),
        row<MeshAnimationElement>("Kiv::Solvane::MeshAnimationElement", "Kiv::UI::BaseElement",
                                  {"mSource", "mWeight", "mSpeed"}),
        row<TransformElement>("Kiv::Solvane::TransformElement", "Kiv::UI::BaseElement", {}),
        row<TransformComponentElement>("Kiv::Solvane::TransformComponentElement", "Kiv::UI::BaseElement", {}),
        row<TranslateElement>("Kiv::Solvane::TranslateElement", "Kiv::Solvane::TransformComponentElement",
                              {"mValue"}),
        row<AxisRotationElement>("Kiv::Solvane::AxisRotationElement", "Kiv::Solvane::TransformComponentElement",
                                 {"mAxis", "mValue"}),
        row<ScaleElement>("Kiv::Solvane::ScaleElement", "Kiv::Solvane::TransformComponentElement", {"mValue"}),
        row<ArtifactsElement>("Kiv::Solvane::ArtifactsElement", "Kiv::UI::LayoutNodeElement",
                              {"mLevel", "mPrice", "mLocked", "mEquipButton", "mArtifactSelected", "mShowBadge",
                               "mEnabled", "mNewArtifact", "mPreviouslyEquipped", "mUpgradeName", "mEquipText",
                               "mUpgradeIcon", "mBadge", "mPriceState", "mTag"}),
        row<BasicPageElement>("Kiv::Solvane::BasicPageElement", "Kiv::UI::ContentPageElement",
                              {"mBackgroundSource", "mBackgroundLayout", "mCurrencyVisible", "mRerollVisible",
                               "mBackButtonVisible", "mHealthBarVisible", "mConsoleBarVisible"}),
        row<BadgeElement>("Kiv::Solvane::BadgeElement", "Kiv::UI::LayoutItemElement",
                          {"mTopic", "mOffset", "mScale", "mAlignment", "mRefAlignment", "mImage", "mAlwaysVisible"}, 2),
        row<BadgeTopicElement>("Kiv::Solvane::BadgeTopicElement", "Kiv::UI::BaseElement", {"mName", "mImage"}),
        row<EndRunVictoryElement>("Kiv::Solvane::EndRunVictoryElement", "Kiv::UI::LayoutNodeElement",
                                  {"mIconKey", "mAtlasKey", "mItemName", "mIconHeight", "mIconWidth"}),
        row<GamertagElement>("Kiv::Solvane::GamertagElement", "Kiv::UI::LabelElement", {"mPlayerHandle"}),
        row<PlatformFamilyIconElement>("Kiv::Solvane::PlatformFamilyIconElement", "Kiv::UI::ImageElement",
                                       {"mPlatformFamily"}),
        row<RunDetailsElement>("Kiv::Solvane::RunDetailsElement", "Kiv::UI::ExternalElement",
                               {"mIconKey", "mAtlasKey", "mItemName", "mIconHeight", "mIconWidth"}),
        row<StoreItemV2Element>("Kiv::Solvane::StoreItemV2Element", "Kiv::UI::LayoutNodeElement",
                                {"mItemName", "mItemDescription", "mItemCategory", "mIconSource", "mLocked", "mTag"}),
        // The markup class of the HUD portrait keeps the stated type name.
        row<HUDPortraitMarkupElement>("Kiv::Solvane::HUDPortraitElement", "Kiv::UI::LayoutNodeElement", {}),
        row<MultiplayerMatchElement>("Kiv::Solvane::MultiplayerMatchElement", "Kiv::UI::LayoutNodeElement", {}),
        row<UpgradeStationElement>("Kiv::Solvane::UpgradeStationElement", "Kiv::UI::LayoutNodeElement",
                                   {"mState", "mCurrencyState", "mLevel", "mPrice", "mShowBadge", "mUpgradeIcon",
                                    "mBadge", "mPriceState", "mTag"}),
        row<RewardsDetailWidgetElement>("Kiv::Solvane::RewardsDetailWidgetElement", "Kiv::UI::LayoutNodeElement", {}),
        row<TooltipWidgetElement>("Kiv::Solvane::TooltipWidgetElement", "Kiv::UI::LayoutNodeElement", {}),
        row<GameCenterWidgetElement>("Kiv::Solvane::GameCenterWidgetElement", "Kiv::UI::LayoutNodeElement",
                                     {"mLocation", "mBackgroundImage", "mUseCorner", "mPadding"}),
        row<StatsItemElement>("Kiv::Solvane::StatsItemElement", "Kiv::UI::LayoutNodeElement", {"mLabel", "mValue"}),
        row<StatsItemUndiscoveredElement>("Kiv::Solvane::StatsItemUndiscoveredElement", "Kiv::UI::LayoutNodeElement",
                                          {"mLabel", "mValue"}),
        row<StatsItemSubElement>("Kiv::Solvane::StatsItemSubElement", "Kiv::UI::LayoutNodeElement",
                                 {"mLabel", "mValue"}),
        row<StatsItemSubUndiscoveredElement>("Kiv::Solvane::StatsItemSubUndiscoveredElement",
                                             "Kiv::UI::LayoutNodeElement", {"mLabel", "mValue"}),
        row<HoldButtonElement>("Kiv::Solvane::HoldButtonElement", "Kiv::UI::ImageElement",
                               {"mClicked", "mHeld", "mLabel", "mHoldImage", "mHoldRing", "mInputDeviceButtonImage",
                                "mHoldTime", "mDisabledTint", "mEnabled"}),
        row<ConsoleBarElement>("Kiv::Solvane::ConsoleBarElement", "Kiv::UI::LayoutNodeElement",
                               {"mOkVisible", "mBackVisible", "mOkayButtonText", "mTopIconSource"}),
        row<CurrentPlayerWidgetElement>("Kiv::Solvane::CurrentPlayerWidgetElement", "Kiv::UI::LayoutNodeElement", {}),
    };
    for (const ElementRow& r : rows) {
        // All rows fail on the same source lines; the trace adds the class name to the message so
        // that the row can be told.
        SCOPED_TRACE(r.mpName);
        const R::ITypeInfo* type = r.mpType;
        ASSERT_NE(type, nullptr);
        EXPECT_STREQ(type->getName(), r.mpName);
        // Compares addresses, not contents: the lookup by name must lead to the very object typeOf
        // returns, so code may compare types by pointer.
        EXPECT_EQ(R::findDescriptorByName(r.mpName), type);
        EXPECT_TRUE(type->isClass());
        EXPECT_EQ(type->getSize(), r.mSize);
        EXPECT_EQ(type->getClassTag(), r.mTag);
        // Only the presence of the factory is checked for the element itself. Two of these
        // factories are run in the next test.
        EXPECT_NE(R::findFactoryByName(r.mpName), nullptr);
        // The base queries are made through TypeDescriptor, so the interface pointer is cast down.
        // static_cast makes no check at run time, which means the table may hold class types only.
        const auto* descriptor = static_cast<const R::TypeDescriptor*>(type);
        // Must stop here on any other count, because index 0 is read next.
        ASSERT_EQ(descriptor->getBaseCount(), 1u);
        // Starts at a value the check below rejects, so a call that leaves the offset unwritten
        // cannot pass as offset 0.
        int32_t offset = -1;
        const R::ITypeInfo* base = descriptor->getBaseType(0, &offset);
        ASSERT_NE(base, nullptr);
        EXPECT_STREQ(base->getName(), r.mpBase);
        // Offset 0 means the base part begins where the element begins, so a pointer to one holds
        // the same address as a pointer to the other.
        EXPECT_EQ(offset, 0);
        // The pointer type: the class's name with "*", pointing at it.
        const std::string pointerName = std::string(r.mpName) + "*";
        // The pointer type is reached by its text alone, for example "Kiv::Solvane::MeshElement*",
        // so it must be registered under exactly that spelling, with no space before the star.
        const R::ITypeInfo* pointer = R::findDescriptorByName(pointerName.c_str());
        ASSERT_NE(pointer, nullptr);
        EXPECT_TRUE(pointer->isPointer());
        // Leads back to the same descriptor object the row started from, which closes the circle
        // between class and pointer type.
        EXPECT_EQ(pointer->getPointeeType(), type);
        // Pointer types carry -1, as the enumerations below do, while the classes in the table
        // carry 1 or 2. The tag therefore tells them apart too.
        EXPECT_EQ(pointer->getClassTag(), -1);
        EXPECT_EQ(pointer->getSize(), uint32_t(sizeof(void*)));
        // This factory makes a pointer, not an element: one heap slot wide enough for an address.
        const R::TypeFactory makePointer = R::findFactoryByName(pointerName.c_str());
        ASSERT_NE(makePointer, nullptr);
        void** slot = static_cast<void**>(makePointer());
        // The new slot has to be cleared. A reader that finds it before anything is assigned then
        // sees null and not a stray address.
        EXPECT_EQ(*slot, nullptr);
        // The caller owns what the factory returned. Only the slot is freed; it holds null, so
        // there is no element behind it.
        delete slot;
        for (const char* member : r.mMembers) {
            // Nests inside the class trace, so a failure names both the class and the member.
            SCOPED_TRACE(member);
            const R::PropertyAccessor* property = type->findProperty(member);
            ASSERT_NE(property, nullptr);
            // An accessor alone is not enough, its type must resolve as well. Which type it is
            // stays open here; the enumeration test pins that for a few members.
            EXPECT_NE(property->getType(), nullptr);
        }
        // The counter-check to the loop above: a lookup that answered every name with some
        // accessor would pass the loop but fails here.
        EXPECT_EQ(type->findProperty("mNoSuchMember"), nullptr);
    }
}

// Runs two factories and reads the fields of the new objects directly. Both classes start with an
// enumerator other than 0, so memory that was merely zeroed would not pass.
TEST(GameElementTypes, TheFactoriesGiveElementsWithTheirDefaults)
{
    // The factory returns an untyped pointer, so the class in the cast has to match the class in
    // the string. The result of the lookup is called at once, which needs the name to be
    // registered by then.
    auto* station = static_cast<UpgradeStationElement*>(
        R::findFactoryByName("Kiv::Solvane::UpgradeStationElement")());
    ASSERT_NE(station, nullptr);
    EXPECT_EQ(station->mState.mValue, UpgradeStationWidgetState::LOCKED);
    // A holder can be empty and still carry a usable value: mValue already reads LOCKED while
    // isEmpty is true. Emptiness therefore cannot be judged from the value.
    EXPECT_TRUE(station->mState.isEmpty());
    delete station;
    auto* artifact = static_cast<ArtifactsElement*>(R::findFactoryByName("Kiv::Solvane::ArtifactsElement")());
    ASSERT_NE(artifact, nullptr);
    // By the table in the next test, 1 is NOT_AFFORDABLE. A new artifact thus starts locked and
    // not affordable until something sets it otherwise.
    EXPECT_EQ(int32_t(artifact->mPriceState.mValue), 1);
    EXPECT_TRUE(artifact->mLocked.mValue);
    delete artifact;
}

// Finds each enumeration by name, compares its enumerators in order, then builds the name of its
// holder and looks that up too. The checks after the loop tie single members to these types.
TEST(GameElementTypes, TheGameEnumerationsListTheirNamesAndHaveHolders)
{
    const struct {
        const char* mpName;
        // Listed in the descriptor's order, since the comparison below goes by index.
        std::vector<std::pair<const char*, uint32_t>> mEnumerators;
    } rows[] = {
        {"Kiv::Solvane::ArtifactWidgetPriceState", {{"AFFORDABLE", 0}, {"NOT_AFFORDABLE", 1}, {"MAX", 2}}},
        {"Kiv::Solvane::UpgradeStationWidgetState", {{"MAX_LEVEL_REACHED", 0}, {"LIT_UP", 1}, {"LOCKED", 2}}},
        {"Kiv::Solvane::UpgradeStationWidgetPriceState", {{"AFFORDABLE", 0}, {"NOT_AFFORDABLE", 1}}},
        {"Kiv::Solvane::UpgradeStationWidgetCurrencyState", {{"DRAGON_COIN", 0}, {"DREAMER_COIN", 1}}},
        {"Kiv::Solvane::ParticleEffectElement::TimerMode", {{"TIMER_GAME_TIME", 0}, {"TIMER_GLOBAL_TIME", 1}}},
        {"Kiv::Solvane::AxisRotationElement::RotationAxis", {{"X", 0}, {"Y", 1}, {"Z", 2}}},
        {"Kiv::Gameplay::ClientPlatformFamily", {{"XBOX", 0}, {"PLAYSTATION", 1}, {"OTHER", 2}}},
        {"Kiv::Solvane::BadgeWidget::BadgeImage",
         {{"RED_DIAMOND", 0}, {"WHITE_DIAMOND", 1}, {"GREEN_CIRCLE", 2}, {"WHITE_CIRCLE", 3}, {"BLUE_CIRCLE", 4}}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.mpName);
        const R::ITypeInfo* type = R::findDescriptorByName(r.mpName);
        ASSERT_NE(type, nullptr);
        EXPECT_TRUE(type->isEnum());
        EXPECT_EQ(type->getClassTag(), -1);
        // The counts must agree before the loop runs, because its index is bounded by the expected
        // list and also reads the descriptor's array.
        ASSERT_EQ(type->getEnumValueCount(), uint32_t(r.mEnumerators.size()));
        for (uint32_t i = 0; i < r.mEnumerators.size(); ++i) {
            // Name and value are compared at the same position. Swapping two enumerators fails
            // even when both are still present with their old values.
            EXPECT_STREQ(type->getEnumValues()[i].mName, r.mEnumerators[i].first);
            EXPECT_EQ(type->getEnumValues()[i].mValue, r.mEnumerators[i].second);
        }
        // The holder's name wraps the full enumeration name, for example
        // "Kiv::UI::UIMLProperty<Kiv::Solvane::ArtifactWidgetPriceState>". An enumeration nested
        // in a class keeps that class in the text.
        const std::string holderName = std::string("Kiv::UI::UIMLProperty<") + r.mpName + ">";
        const R::ITypeInfo* holder = R::findDescriptorByName(holderName.c_str());
        ASSERT_NE(holder, nullptr);
        // The holder is tagged like an ordinary class although the enumeration inside it has -1.
        EXPECT_EQ(holder->getClassTag(), 1);
        // Descent from BaseProperty lets code that knows only the base handle a holder without
        // knowing its enumeration.
        EXPECT_TRUE(holder->isKindOf(R::typeOf<UI::BaseProperty>()));
    }
    // The members hold them.
    EXPECT_EQ(R::typeOf<ArtifactsElement>()->findProperty("mPriceState")->getType(),
              R::findDescriptorByName("Kiv::UI::UIMLProperty<Kiv::Solvane::ArtifactWidgetPriceState>"));
    EXPECT_EQ(R::typeOf<ParticleEffectElement>()->findProperty("mTimer")->getType(),
              R::findDescriptorByName("Kiv::UI::UIMLProperty<Kiv::Solvane::ParticleEffectElement::TimerMode>"));
    EXPECT_EQ(R::typeOf<AxisRotationElement>()->findProperty("mAxis")->getType(),
              R::findDescriptorByName("Kiv::UI::UIMLProperty<Kiv::Solvane::AxisRotationElement::RotationAxis>"));
    EXPECT_EQ(R::typeOf<BadgeElement>()->findProperty("mImage")->getType(),
              R::findDescriptorByName("Kiv::UI::UIMLProperty<Kiv::Solvane::BadgeWidget::BadgeImage>"));
    // BadgeTopicElement and BadgeElement share one holder type, so both mImage members take the
    // same five names. A change to BadgeImage reaches both.
    EXPECT_EQ(R::typeOf<BadgeTopicElement>()->findProperty("mImage")->getType(),
              R::findDescriptorByName("Kiv::UI::UIMLProperty<Kiv::Solvane::BadgeWidget::BadgeImage>"));
    // The badge reads its own point as an alignment name.
    EXPECT_EQ(R::typeOf<BadgeElement>()->findProperty("mAlignment")->getType(),
              R::findDescriptorByName("Kiv::UI::UIMLProperty<Kiv::Composite::Alignment>"));
    // The element-valued members take a transform.
    EXPECT_EQ(R::typeOf<MeshElement>()->findProperty("mTransform")->getType(),
              R::findDescriptorByName("Kiv::Solvane::TransformElement*"));
    // Here the member's type is the plain pointer type, the name with the star, and not a
    // UIMLProperty holder.
    EXPECT_EQ(R::typeOf<ParticleEffectElement>()->findProperty("mTransform")->getType(),
              R::findDescriptorByName("Kiv::Solvane::TransformElement*"));
}

} // namespace
} // namespace Kiv::Solvane
