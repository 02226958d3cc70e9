#pragma once
// The markup elements of the game's widgets: portrait coins, artifact and
// store tiles, pages, run summaries, upgrade stations, tooltips, the
// access point widget, statistics lines and the console bar. These hold the layout's values with the defaults below; the widgets
// built from them live in the UI kit. Colours are packed with red in the low
// byte and alpha in the high byte.
#include "Client/UI/Kit/MarkupProperty.h"
#include "Client/UI/Kit/UIMLSupport/BasicPageElement.h"
#include "Client/UI/Kit/UIMLSupport/GameCenterWidgetElement.h"
#include "KivBase/Strings/String.h"
#include "KivBase/Text/WString.h"
#include "KivComposite/Layout/LayoutItem.h"
#include "KivServices/AccessPointPosition.h"
#include "KivUIML/Elements/LayoutElements.h"

#include <cstdint>

namespace Kiv::Solvane {

// The price state of an artifact tile, named in markup "AFFORDABLE" 0,
// "NOT_AFFORDABLE" 1 and "MAX" 2 (the names stay out of the namespace); the
// element's member is 1 until set.
enum ArtifactWidgetPriceState : int32_t {};

enum class UpgradeStationWidgetState : int32_t {
    MAX_LEVEL_REACHED = 0,
    LIT_UP = 1,
    LOCKED = 2,
};

// Whether the player can pay an upgrade station's price.
enum class UpgradeStationWidgetPriceState : int32_t {
    AFFORDABLE = 0,
    NOT_AFFORDABLE = 1,
};

enum class UpgradeStationWidgetCurrencyState : int32_t {
    DRAGON_COIN = 0,
    DREAMER_COIN = 1,
};

// The coin counter beside a hero portrait.
class PortraitCoinsElement : public Kiv::UI::LayoutNodeElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
};

// A player's portrait on the HUD, as markup (registered under the type name
// "Kiv::Solvane::HUDPortraitElement", tag "HUDPortrait"); the widget itself is
// the HUD's own HUDPortraitElement.
class HUDPortraitMarkupElement : public Kiv::UI::LayoutNodeElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
};

// A match of the multiplayer lists: its card is a MultiplayerMatchWidget.
class MultiplayerMatchElement : public Kiv::UI::LayoutNodeElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    Kiv::Composite::LayoutItem* createOwnLayoutItem(Kiv::UI::ViewController* view, Kiv::UI::BaseElement* parent,
                                                    Kiv::Composite::LayoutItem* parentItem) override;
};

// The details of a reward.
class RewardsDetailWidgetElement : public Kiv::UI::LayoutNodeElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
};

// A tooltip.
class TooltipWidgetElement : public Kiv::UI::LayoutNodeElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
};

// A line of the statistics screen: a view of the line's row layout, whose
// "Label" (wide text) and "Value" (int) follow the members "mLabel" and
// "mValue" at instantiation and whenever markup or a binding sets them (a
// value that does not convert changes nothing). A parent that refuses the
// row's view gets the add-child error and the view is deleted. The four
// kinds differ only in their row layout.
class StatsRowElement : public Kiv::UI::LayoutNodeElement {
public:
    explicit StatsRowElement(const char* rowLayout) : mpRowLayout(rowLayout) {}

    Kiv::Composite::LayoutItem* createOwnLayoutItem(Kiv::UI::ViewController* view, Kiv::UI::BaseElement* parent,
                                                    Kiv::Composite::LayoutItem* parentItem) override;
    void setupLayoutItem(Kiv::UI::ViewController* view, Kiv::Composite::LayoutNode* node) override;
    // The member accessors: the value as it is when of the member's kind,
    // else converted; pushed into the row's view.
    static bool setLabelMember(Kiv::UI::BaseElement* element, Kiv::Composite::LayoutItem* item,
                               const Kiv::RTTI::ITypeInfo* valueType, const void* value, uint32_t converterKey);
    static bool setValueMember(Kiv::UI::BaseElement* element, Kiv::Composite::LayoutItem* item,
                               const Kiv::RTTI::ITypeInfo* valueType, const void* value, uint32_t converterKey);

    MarkupProperty<Kiv::Base::WString> mLabel;
    MarkupProperty<int32_t> mValue{0};
    const char* mpRowLayout;
};

// A line of the statistics screen.
class StatsItemElement : public StatsRowElement {
public:
    static constexpr const char* kRowLayout = "build://UI/Layouts/Stats/StatsItem.xaml";
    StatsItemElement() : StatsRowElement(kRowLayout) {}
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
};

// A line of the statistics screen not discovered yet.
class StatsItemUndiscoveredElement : public StatsRowElement {
public:
    static constexpr const char* kRowLayout = "build://UI/Layouts/Stats/StatsItemUndiscovered.xaml";
    StatsItemUndiscoveredElement() : StatsRowElement(kRowLayout) {}
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
};

// A sub-line of the statistics screen.
class StatsItemSubElement : public StatsRowElement {
public:
    static constexpr const char* kRowLayout = "build://UI/Layouts/Stats/StatsItemSub.xaml";
    StatsItemSubElement() : StatsRowElement(kRowLayout) {}
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
};

// A sub-line of the statistics screen not discovered yet.
class StatsItemSubUndiscoveredElement : public StatsRowElement {
public:
    static constexpr const char* kRowLayout = "build://UI/Layouts/Stats/StatsItemSubUndiscovered.xaml";
    StatsItemSubUndiscoveredElement() : StatsRowElement(kRowLayout) {}
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
};

// The bar of controller prompts: which buttons and icons show, and their
// texts and icon sources. The element makes a view of
// "build://UI/Layouts/Core/ConsoleBar.xaml" and passes its members to the
// view's values ("OkVisible", ...) and to the values of the view's prompt
// children "OkayButton", "BackButton", "TopButton", "LeftButton" and
// "ContinueButton" ("IconVisible", "ButtonText", "SecondText",
// "IconSource"). A prompt is a panel button with a face view or an embedded
// view; values reach a view only while it shows a document, and a missing
// bar document or prompt takes nothing. Screens change a bar through the
// static setters, given the bar's view (their member "ConsoleBar").
class ConsoleBarElement : public Kiv::UI::LayoutNodeElement {
public:
    static constexpr const char* kLayoutPath = "build://UI/Layouts/Core/ConsoleBar.xaml";
    static constexpr const char* kBarName = "ConsoleBar";
    static constexpr const char* kOkayButton = "OkayButton";
    static constexpr const char* kBackButton = "BackButton";
    static constexpr const char* kTopButton = "TopButton";
    static constexpr const char* kLeftButton = "LeftButton";
    static constexpr const char* kContinueButton = "ContinueButton";
    // The pad glyphs of the OK, top and left prompts, which raise "OnCTA"
    // with the prompt's tag when their button is pressed.
    static constexpr const char* kOkayGlyph = "OkayGlyph";
    static constexpr const char* kTopGlyph = "TopGlyph";
    static constexpr const char* kLeftGlyph = "LeftGlyph";
    // The control states of an enabled and a disabled prompt.
    static constexpr uint8_t kEnabledState = 0;
    static constexpr uint8_t kDisabledState = 2;

    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    // The 18 members, in order, each with its set accessor: a value of the
    // member's kind is used as it is, another converted (one that does not
    // convert changes nothing), and pushed at once to its target.
    static void declareMembers(Kiv::RTTI::TypeDescriptor* descriptor);
    // The bar's view, added to the parent; when the parent refuses it the
    // add-child error is logged and the view deleted.
    Kiv::Composite::LayoutItem* createOwnLayoutItem(Kiv::UI::ViewController* view, Kiv::UI::BaseElement* parent,
                                                    Kiv::Composite::LayoutItem* parentItem) override;
    // The layout-node properties, then every member given in markup: the
    // four bar visibilities, the six texts, the four icon visibilities. The
    // icon sources go only through their accessors.
    void setupLayoutItem(Kiv::UI::ViewController* view, Kiv::Composite::LayoutNode* node) override;

    // The view's member of the name when it is a console bar, else null.
    static Kiv::Composite::LayoutNode* findIn(const Kiv::UI::ViewController& view, uint32_t nameHash);
    // The bar with its OK prompt (when asked) and its back prompt only.
    static void showOkAndBack(Kiv::Composite::Node* bar, bool ok);
    // The screens' setters on a bar's view.
    static void setOkVisible(Kiv::Composite::Node* bar, bool on);
    static void setBackVisible(Kiv::Composite::Node* bar, bool on);
    static void setTopButtonVisible(Kiv::Composite::Node* bar, bool on);
    static void setLeftButtonVisible(Kiv::Composite::Node* bar, bool on);
    static void setContinueVisible(Kiv::Composite::Node* bar, bool on);
    static void setOkayIconVisible(Kiv::Composite::Node* bar, bool on);
    static void setTopButtonIconVisible(Kiv::Composite::Node* bar, bool on);
    static void setButtonText(Kiv::Composite::Node* bar, const Kiv::Base::WString& text);
    static void setTopButtonText(Kiv::Composite::Node* bar, const Kiv::Base::WString& text);
    static void setLeftButtonText(Kiv::Composite::Node* bar, const Kiv::Base::WString& text);
    static void setContinueButtonText(Kiv::Composite::Node* bar, const Kiv::Base::WString& text);
    static void setOkaySecondText(Kiv::Composite::Node* bar, const Kiv::Base::WString& text);
    static void setTopButtonSecondText(Kiv::Composite::Node* bar, const Kiv::Base::WString& text);
    static void setOkayIconSource(Kiv::Composite::Node* bar, const Kiv::Base::String& source);
    static void setTopIconSource(Kiv::Composite::Node* bar, const Kiv::Base::String& source);
    // The prompt's control state: 0 enabled, 2 disabled, then a refresh;
    // the prompt's pad glyph answers only while it is enabled.
    static void setOkayEnabled(Kiv::Composite::Node* bar, bool on);
    static void setTopButtonEnabled(Kiv::Composite::Node* bar, bool on);

    // The view of a bar's prompt (a panel button's face view or an embedded
    // view); null without the prompt or its view.
    static Kiv::UI::ViewController* promptView(Kiv::Composite::Node* bar, const char* prompt);

    MarkupProperty<bool> mOkVisible{false};
    MarkupProperty<bool> mBackVisible{false};
    MarkupProperty<bool> mTopButtonVisible{false};
    MarkupProperty<bool> mLeftButtonVisible{false};
    MarkupProperty<bool> mOkayIconVisible{false};
    MarkupProperty<bool> mBackIconVisible{false};
    MarkupProperty<bool> mTopButtonIconVisible{false};
    MarkupProperty<bool> mLeftButtonIconVisible{false};
    MarkupProperty<Kiv::Base::WString> mOkayButtonText;
    MarkupProperty<Kiv::Base::WString> mTopButtonText;
    MarkupProperty<Kiv::Base::WString> mLeftButtonText;
    // Image sources.
    MarkupProperty<Kiv::Base::String> mBackIconSource;
    MarkupProperty<Kiv::Base::String> mOkayIconSource;
    MarkupProperty<Kiv::Base::String> mTopIconSource;
    MarkupProperty<Kiv::Base::String> mLeftIconSource;
    MarkupProperty<Kiv::Base::WString> mOkaySecondText;
    MarkupProperty<Kiv::Base::WString> mTopButtonSecondText;
    MarkupProperty<Kiv::Base::WString> mLeftButtonSecondText;
};

// The current player's card. The card is a view controller of the HUD's
// views, which the markup kit does not link: the game gives the element
// the card's maker at start-up, and without one the element makes nothing.
class CurrentPlayerWidgetElement : public Kiv::UI::LayoutNodeElement {
public:
    using WidgetMaker = Kiv::UI::ViewController* (*)();
    static void setWidgetMaker(WidgetMaker maker);
    static WidgetMaker widgetMaker();

    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    // The card's view, flagged owned by its parent and added to the parent;
    // when the parent refuses it the add-child error is logged and the card
    // deleted. Set up, its node lays out even while hidden.
    Kiv::Composite::LayoutItem* createOwnLayoutItem(Kiv::UI::ViewController* view, Kiv::UI::BaseElement* parent,
                                                    Kiv::Composite::LayoutItem* parentItem) override;
};

} // namespace Kiv::Solvane

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::Solvane::PortraitCoinsElement>();
template <> const ITypeInfo* typeOf<Kiv::Solvane::HUDPortraitMarkupElement>();
template <> const ITypeInfo* typeOf<Kiv::Solvane::MultiplayerMatchElement>();
template <> const ITypeInfo* typeOf<Kiv::Solvane::RewardsDetailWidgetElement>();
template <> const ITypeInfo* typeOf<Kiv::Solvane::TooltipWidgetElement>();
template <> const ITypeInfo* typeOf<Kiv::Solvane::StatsItemElement>();
template <> const ITypeInfo* typeOf<Kiv::Solvane::StatsItemUndiscoveredElement>();
template <> const ITypeInfo* typeOf<Kiv::Solvane::StatsItemSubElement>();
template <> const ITypeInfo* typeOf<Kiv::Solvane::StatsItemSubUndiscoveredElement>();
template <> const ITypeInfo* typeOf<Kiv::Solvane::ConsoleBarElement>();
template <> const ITypeInfo* typeOf<Kiv::Solvane::CurrentPlayerWidgetElement>();
template <> const ITypeInfo* typeOf<Kiv::Solvane::ConsoleBarElement*>();
template <> const ITypeInfo* typeOf<Kiv::Solvane::CurrentPlayerWidgetElement*>();
template <> const ITypeInfo* typeOf<Kiv::Solvane::ArtifactWidgetPriceState>();
template <> const ITypeInfo* typeOf<Kiv::UI::UIMLProperty<Kiv::Solvane::ArtifactWidgetPriceState>>();
template <> const ITypeInfo* typeOf<Kiv::Solvane::UpgradeStationWidgetState>();
template <> const ITypeInfo* typeOf<Kiv::UI::UIMLProperty<Kiv::Solvane::UpgradeStationWidgetState>>();
template <> const ITypeInfo* typeOf<Kiv::Solvane::UpgradeStationWidgetPriceState>();
template <> const ITypeInfo* typeOf<Kiv::UI::UIMLProperty<Kiv::Solvane::UpgradeStationWidgetPriceState>>();
template <> const ITypeInfo* typeOf<Kiv::Solvane::UpgradeStationWidgetCurrencyState>();
template <> const ITypeInfo* typeOf<Kiv::UI::UIMLProperty<Kiv::Solvane::UpgradeStationWidgetCurrencyState>>();
} // namespace Kiv::RTTI
