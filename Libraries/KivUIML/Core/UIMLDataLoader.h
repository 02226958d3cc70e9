#pragma once
// The base of the markup document readers. A reader builds one document's
// element tree from its bytes and resolves the resource names met while
// reading: in the document's own resources element, then in the fallback
// scope (the application document's resources), each with the resources
// element's keyed lookup for the theme index, then among the document
// manager's global resources. The manager sets the theme index and the
// fallback scope and clears the other two pointers before each read.
// Frame thread only.
#include "KivUIML/Core/MarkupExtension.h"

#include <cstddef>
#include <cstdint>

namespace Kiv::RTTI {
class ITypeInfo;
}

namespace Kiv::UI {

class BaseElement;

class UIMLDataLoader : public EvaluationContext {
public:
    ~UIMLDataLoader() override = default;

    BaseElement* findResource(uint32_t nameHash) const override;
    // The stamp of a document file read through the virtual file system;
    // 0 when it cannot be read or is no document of this reader.
    virtual uint32_t contentStamp(const char* fileName) const = 0;
    // The root element of the bytes, owned by the caller; null when they
    // hold no document.
    virtual BaseElement* read(const uint8_t* bytes, size_t size) = 0;
    // Passed to every element creator the reader calls.
    virtual uint8_t createFlag() const = 0;

    uint32_t mThemeIndex = 0;
    BaseElement* mpFallbackScope = nullptr;
    BaseElement* mpRootResources = nullptr;
    BaseElement* mpRoot = nullptr;

protected:
    // An attribute that names no member of a layout item: a new attribute
    // reference takes the value text and is attached to the item under the
    // key (the FNV-1a of the attribute's full name). False, with nothing
    // kept, on any other element or when the text does not assign.
    bool attachAttribute(BaseElement* element, uint32_t key, const char* value) const;
    // An element of the type, made by the creator registered for it or else
    // by the type's own factory (kinds without a tag); null when it has
    // neither.
    static BaseElement* createOfType(const Kiv::RTTI::ITypeInfo* type);
};

} // namespace Kiv::UI
