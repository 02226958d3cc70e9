#pragma once
// How markup styles enter the style tables of a control class: a style
// element registers a record under the FNV-1a of its key (0 for an empty
// key) in the class's table of the theme's id, with the hash of its parent
// key (0 for none) and a reader bound to the
// element that fills the record when a control first applies the style; the
// first style of a key stays. Shared by the control elements' style readers
// and removers. Frame thread only.
#include "KivBase/Strings/String.h"
#include "KivUI/StyleTable.h"

#include <string>

namespace Kiv::UI {

class BaseElement;
class Control;
class StyleElement;

// False, entering nothing, for a null theme (a Kiv::UI::Theme), an element
// that is no style, or a key the theme's table holds already.
bool registerMarkupStyle(ClassStyleRegistry& styles, void* theme, BaseElement* style, StyleBuilder::Function reader);
// Drops the record of the key from the theme's table; nothing when absent.
void unregisterMarkupStyle(ClassStyleRegistry& styles, void* theme, const char* key);
// The style element a registered reader was bound to.
inline const StyleElement* boundStyle(uint64_t word) { return reinterpret_cast<const StyleElement*>(uintptr_t(word)); }
// A control family's state reader: fills one state part of a style record
// from the style element, reading the keys of the state under the prefix.
template <class Part>
using StyleStateReadFunction = void (*)(Control& control, const StyleElement& style, const char* state, Part& part,
                                        const char* prefix);

// The style-state reader of a control family, run when a control first
// applies a markup style: for each of the `count` state names in order the
// family's state reader fills the next part, with the empty key prefix. A
// stateless family (no names) reads its one part once, under the empty
// state name.
template <class Part>
void readStyleStates(Control& control, const StyleElement& style, const char* const* states, uint32_t count,
                     Part* parts, StyleStateReadFunction<Part> readState)
{
    if (count == 0) {
        readState(control, style, "", parts[0], "");
        return;
    }
    for (uint32_t i = 0; i < count; ++i)
        readState(control, style, states[i], parts[i], "");
}

} // namespace Kiv::UI
