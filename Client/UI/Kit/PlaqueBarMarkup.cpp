/*
 * Connects the gameplay client's plaque bar to the markup library by filling in its creator and
 * style hooks, then reads both registries back to report whether they took.
 */
#include "Client/UI/Kit/PlaqueBarMarkup.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Client/UI/PlaqueBar.h"
#include "KivUIML/Core/UIMLTypeRegistry.h"
#include "KivUIML/Elements/LayoutNodeElement_inl.h"
#include "KivUIML/Elements/MarkupStyleTables.h"
#include "KivUIML/Elements/PlaqueBarElement.h"

namespace Kiv::Solvane {

bool registerPlaqueBarMarkup()
{
    const Kiv::RTTI::ITypeInfo* type = Kiv::RTTI::typeOf<Kiv::UI::PlaqueBarElement>();
    // A creator that is already present stays, whichever it is; the result below asks only that
    // one exists, while the style hooks must be exactly this pair.
    if (!Kiv::UI::findLayoutItemCreator(type))
        Kiv::UI::registerLayoutItemCreator(type, &Kiv::UI::addChildLayoutItem<Kiv::UI::PlaqueBar>);
    Kiv::UI::UIMLTypeRegistry& registry = Kiv::UI::UIMLTypeRegistry::get();
    const uint32_t tag = Kiv::Base::hashFnv1a("PlaqueBar");
    registry.registerStyleHooks(tag, &registerPlaqueBarStyle, &unregisterPlaqueBarStyle);
    return Kiv::UI::findLayoutItemCreator(type) && registry.styleReaderForTag(tag) == &registerPlaqueBarStyle &&
           registry.styleRemoverForTag(tag) == &unregisterPlaqueBarStyle;
}

bool registerPlaqueBarStyle(void* theme, Kiv::UI::BaseElement* style)
{
    return Kiv::UI::registerMarkupStyle(Kiv::UI::PlaqueBar::styles(), theme, style, &readPlaqueBarStyle);
}

void unregisterPlaqueBarStyle(void* theme, const char* key)
{
    Kiv::UI::unregisterMarkupStyle(Kiv::UI::PlaqueBar::styles(), theme, key);
}

// Exists because registerMarkupStyle takes a reader callback; with an empty body, applying such a
// style leaves the control untouched.
void readPlaqueBarStyle(Kiv::UI::Control&, uint64_t) {}

} // namespace Kiv::Solvane
