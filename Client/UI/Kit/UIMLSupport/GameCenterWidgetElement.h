#pragma once
// The markup element of the access point widget (tag "GameCenterWidget"):
// it makes a GameCenterWidget in its parent and applies, after the layout
// members, the corner "mLocation" (hiding a shown access point, which the
// widget's next update shows at the new corner), the image element
// "mBackgroundImage" onto the widget's background, and "mUseCorner" and
// "mPadding" only when the layout gives them. No setters. The corner
// enumeration and its holder are registered for markup here.
#include "Client/UI/Kit/MarkupProperty.h"
#include "KivServices/AccessPointPosition.h"
#include "KivUIML/Elements/LayoutElements.h"

#include <cstdint>

namespace Kiv::Solvane {

class GameCenterWidgetElement : public Kiv::UI::LayoutNodeElement {
public:
    GameCenterWidgetElement() = default;
    // The background's element the reader placed here is this element's.
    ~GameCenterWidgetElement() override;
    GameCenterWidgetElement(const GameCenterWidgetElement&) = delete;
    GameCenterWidgetElement& operator=(const GameCenterWidgetElement&) = delete;

    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    // The widget's creator, then the four members.
    static void declareMembers(Kiv::RTTI::TypeDescriptor* descriptor);
    void setupLayoutItem(Kiv::UI::ViewController* view, Kiv::Composite::LayoutNode* node) override;

    MarkupProperty<Kiv::Services::AccessPointPosition> mLocation{Kiv::Services::ACCESS_POINT_TOP_LEFT};
    Kiv::UI::ImageElement* mBackgroundImage = nullptr;
    MarkupProperty<bool> mUseCorner{false};
    MarkupProperty<int32_t> mPadding{0};
};

} // namespace Kiv::Solvane

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::Solvane::GameCenterWidgetElement>();
template <> const ITypeInfo* typeOf<Kiv::Services::AccessPointPosition>();
template <> const ITypeInfo* typeOf<Kiv::UI::UIMLProperty<Kiv::Services::AccessPointPosition>>();
} // namespace Kiv::RTTI
