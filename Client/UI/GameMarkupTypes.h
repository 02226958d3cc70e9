#pragma once
// The game's own markup vocabulary: 35 element tags, each registered under
// the FNV-1a of its tag name with its class's type record and a factory
// (the key-map tag also with its attach and detach hooks), then three value
// converters under the FNV-1a of their names. Registered once at the client
// game's start-up, before the application document loads.
#include "KivUIML/Core/UIMLTypeRegistry.h"

#include <cstdint>

namespace Kiv::Solvane {

struct GameMarkupTag {
    const char* mpName;
    uint32_t mHash;
    const Kiv::RTTI::ITypeInfo* mpType;
    Kiv::UI::ElementFactory mpFactory;
    Kiv::UI::AttachHook mpAttach;
    Kiv::UI::DetachHook mpDetach;
};

struct GameMarkupConverter {
    const char* mpName;
    uint32_t mHash;
    Kiv::UI::Converter mpConverter;
};

inline constexpr uint32_t kGameMarkupTagCount = 35;
inline constexpr uint32_t kGameMarkupConverterCount = 3;

// In order of registration.
const GameMarkupTag* gameMarkupTags();
const GameMarkupConverter* gameMarkupConverters();

// Registers the tags in order, then the converters, then the plaque bar's
// creator and style pair (the markup's own types must be registered
// first). A tag already registered keeps its first factory and hooks, and
// a converter already registered under its name is not added again, so a
// repeated start changes nothing.
void registerGameMarkupTypes();

} // namespace Kiv::Solvane
