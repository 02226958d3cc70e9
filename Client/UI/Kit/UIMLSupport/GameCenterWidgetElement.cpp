/*
 * Lets markup create and configure the access point widget. Static descriptors register the
 * element, its pointer type, the corner enumeration and that enumeration's property holder, and
 * the typeOf specialisations at the end hand them out. declareMembers names the widget to create
 * and the members to read, and setupLayoutItem later copies the values once into the live
 * GameCenterWidget.
 */
#include "Client/UI/Kit/UIMLSupport/GameCenterWidgetElement.h"

#include "Client/UI/Kit/UIMLSupport/GameCenterWidget.h"
#include "Client/UI/Kit/UIMLSupport/GameElement.h"
#include "KivServices/Services.h"

namespace Kiv::Solvane {

namespace {

namespace C = Kiv::Composite;
namespace R = Kiv::RTTI;
namespace UI = Kiv::UI;
using Kiv::Services::AccessPointPosition;

// Markup writes a corner by one of these names, and the number beside it is what mLocation ends up
// holding, so the pairs must agree with AccessPointPosition.
constexpr GameEnumerator kPositions[] = {{"ACCESS_POINT_TOP_LEFT", 0},
                                         {"ACCESS_POINT_TOP_RIGHT", 1},
                                         {"ACCESS_POINT_BOTTOM_LEFT", 2},
                                         {"ACCESS_POINT_BOTTOM_RIGHT", 3}};

GameEnumHolderType<AccessPointPosition> sPositionHolderType(
    "Kiv::UI::UIMLProperty<Kiv::Services::AccessPointPosition>");
GameEnumType<AccessPointPosition, kPositions> sPositionType("Kiv::Services::AccessPointPosition");
GameElementPointerType<GameCenterWidgetElement> sGameCenterWidgetElementPointerType(
    "Kiv::Solvane::GameCenterWidgetElement*");
GameElementType<GameCenterWidgetElement, UI::LayoutNodeElement, &GameCenterWidgetElement::declareMembers>
    sGameCenterWidgetElementType("Kiv::Solvane::GameCenterWidgetElement");

} // namespace

// Deleting null does nothing, so an element without a background image needs no test.
GameCenterWidgetElement::~GameCenterWidgetElement() { delete mBackgroundImage; }

const R::ITypeInfo* GameCenterWidgetElement::getTypeInfo() const { return &sGameCenterWidgetElementType; }

void GameCenterWidgetElement::declareMembers(R::TypeDescriptor* descriptor)
{
    using E = GameCenterWidgetElement;
    registerGameNodeCreator<GameCenterWidget>(descriptor);
    registerGameMember(descriptor, &E::mLocation, "mLocation");
    registerGameMember(descriptor, &E::mBackgroundImage, "mBackgroundImage");
    registerGameMember(descriptor, &E::mUseCorner, "mUseCorner");
    registerGameMember(descriptor, &E::mPadding, "mPadding");
}

void GameCenterWidgetElement::setupLayoutItem(UI::ViewController* view, C::LayoutNode* node)
{
    // 1.
    LayoutNodeElement::setupLayoutItem(view, node);
    auto* widget = dynamic_cast<GameCenterWidget*>(node);
    // Another kind of node has had its layout members applied by now and takes nothing more.
    if (!widget)
        return;
    // 2-3. The corner; a shown access point is hidden until the next update.
    widget->setLocation(readMember(mLocation, view));
    // Needed because the widget's update calls the service just when visibility has to change: an
    // access point left showing would stay at its old corner. Hidden here, it differs from the
    // wanted state and is shown again with the new location.
    if (Kiv::Services::serviceGameConnectIsShowingAccessPoint())
        Kiv::Services::serviceGameConnectSetAccessPointVisible(false, widget->location());
    // 4.
    if (mBackgroundImage)
        mBackgroundImage->setupLayoutItem(view, &widget->background());
    // 5-6. Only what the layout gives.
    bool useCorner = false;
    // givenValue answers whether the layout set the member. If not, the widget keeps its own
    // setting and the local false is never applied.
    if (UI::givenValue(mUseCorner, view, R::typeOf<bool>(), useCorner))
        widget->setUseCorner(useCorner);
    int32_t padding = 0;
    if (UI::givenValue(mPadding, view, R::typeOf<int32_t>(), padding))
        widget->setPadding(padding);
}

} // namespace Kiv::Solvane

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::Solvane::GameCenterWidgetElement>()
{
    return &Kiv::Solvane::sGameCenterWidgetElementType;
}
template <> const ITypeInfo* typeOf<Kiv::Services::AccessPointPosition>() { return &Kiv::Solvane::sPositionType; }
template <> const ITypeInfo* typeOf<Kiv::UI::UIMLProperty<Kiv::Services::AccessPointPosition>>()
{
    return &Kiv::Solvane::sPositionHolderType;
}
} // namespace Kiv::RTTI
