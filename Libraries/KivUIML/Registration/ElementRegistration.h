#pragma once
// The markup's built-in element tags: 91 tags, each creating one element
// class (the tag's class is Kiv::UI:: + tag + "Element", apart from "Empty",
// a plain BaseElement, "Actions" and "ParallelActions", the action sequence
// and spawn, and "Bool" to "Vector4", the value elements). The controls'
// tags carry style callables where the control reads styles (the dropdown
// and the image button).
#include "KivUIML/Core/UIMLTypeRegistry.h"

#include <cstdint>

namespace Kiv::UI {

struct ElementTag {
    const char* mpName;
    uint32_t mKey; // FNV-1a of the name
    const Kiv::RTTI::ITypeInfo* mpType;
    ElementFactory mpFactory;
    AttachHook mpStyleReader;
    DetachHook mpStyleRemover;
    bool mbControl; // a control, which may read styles
};

// The tags in registration order (`count` receives the count).
const ElementTag* builtInElementTags(uint32_t& count);

// Registers every tag with the registry, in order; run after the
// descriptors' inherited properties are resolved.
void registerBuiltInElements(UIMLTypeRegistry& registry);

} // namespace Kiv::UI
