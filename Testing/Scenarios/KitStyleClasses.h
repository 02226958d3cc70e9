#pragma once
// The control classes whose style tables the game theme fills, each with
// the name the kit traces print for it.
#include "KivUI/StyleTable.h"

#include <cstddef>

namespace Kiv::Testing {

struct KitStyleClass {
    const char* mpName;
    Kiv::UI::ClassStyleRegistry* mpRegistry;
};

// Every class, in a fixed order; count in count.
const KitStyleClass* kitStyleClasses(size_t& count);
// The class's name; "?" for a registry not in the list.
const char* kitStyleClassName(const Kiv::UI::ClassStyleRegistry* registry);
// Drops every table of every class.
void clearKitStyleClasses();

} // namespace Kiv::Testing
