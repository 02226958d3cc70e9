#include "Client/Views/RunDetails/RunDetailsWidget.h"

#include "Client/UI/Kit/UIMLSupport/GameElement.h"
#include "Client/UI/Kit/UIMLSupport/RunDetailsElement.h"
#include "KivUIML/Core/CoreTypes.h"

namespace Kiv::Solvane {

RunDetailsWidget::RunDetailsWidget() { setLayout(kLayoutPath); }

void RunDetailsWidget::setContent(const Kiv::Base::String& atlas, const Kiv::Base::String& icon,
                                  const Kiv::Base::WString& name)
{
    mContent = {atlas, icon, name, 0, 0.0f};
    refresh();
}

void RunDetailsWidget::setAcceptsFocus(bool on)
{
    if (document())
        setValue("WidgetAcceptsFocus", &on, Kiv::RTTI::typeOf<bool>());
}

void RunDetailsWidget::refresh() { publishItemContent(*this, mContent); }

bool RunDetailsWidget::registerMarkup()
{
    const Kiv::RTTI::ITypeInfo* type = Kiv::RTTI::typeOf<RunDetailsElement>();
    if (!Kiv::UI::findLayoutItemCreator(type))
        Kiv::UI::registerLayoutItemCreator(type, &addChildCard<RunDetailsWidget>);
    return Kiv::UI::findLayoutItemCreator(type) != nullptr;
}

} // namespace Kiv::Solvane
