#pragma once
// The reader of markup documents in their XML text form, the development
// path of the document manager (documents read as plain files). It builds
// the same tree as the compiled reader: one element per XML element, made
// through the type registry; attribute texts assigned to the members they
// name; nested elements added to their parents.
//
// Tags: a tag equal to a prefix declared on the root ("xmlns:P") names an
// external layout whose source is the prefix's value (the tag itself when
// the value is empty); "P:Name" (a ':' not in first place) names the layout
// value-of-P "/" Name (P itself when undeclared or empty); any other tag is
// an element tag, an unregistered one giving an "Empty" element. A tag
// with a '.' (Button.Icon) addresses a member of the current element: an
// element pointer receives a new element of the pointee's kind, an event
// action a new action sequence, an array collects the child elements, any
// other member takes the text. An attribute that names no member is kept on
// a layout item as an attached attribute under the FNV-1a of its full name,
// and dropped elsewhere. Elements that no parent took are destroyed at the
// end of the document.
//
// Broken XML (and XML nested deeper than the XML reader allows) logs
// "Failed to read stream - ..." and gives null, with nothing built left.
// Frame thread only; one document at a time.
#include "KivBase/Hash/HashRegistry.h"
#include "KivRTTI/Xml/XmlVisitor.h"
#include "KivUIML/Core/UIMLDataLoader.h"

#include <map>
#include <set>
#include <vector>

namespace Kiv::RTTI {
class PropertyAccessor;
}

namespace Kiv::UI {

class UIMLTextDataLoader : public UIMLDataLoader, public Kiv::Base::XmlVisitor {
public:
    // The lookup2 seed of the prefix keys.
    static constexpr uint32_t kPrefixSeed = 0x12345678u;

    UIMLTextDataLoader();
    ~UIMLTextDataLoader() override;
    UIMLTextDataLoader(const UIMLTextDataLoader&) = delete;
    UIMLTextDataLoader& operator=(const UIMLTextDataLoader&) = delete;

    // Of a plain file: the big-endian word of MD5 digest bytes 8-11
    // exclusive-or that of bytes 12-15; 0 for an empty or unreadable file.
    uint32_t contentStamp(const char* fileName) const override;
    BaseElement* read(const uint8_t* bytes, size_t size) override;
    uint8_t createFlag() const override { return 1; }

    void beginDocument() override;
    void endDocument() override;
    void startElement(const char* name, const Kiv::Base::XmlAttributes& attributes) override;
    void endElement(const char* name, const Kiv::Base::XmlAttributes& attributes) override;
    void text(const char* value) override;

    // The value declared for the prefix on the root of the document being
    // read; null when it is not declared.
    const Kiv::Base::String* namespaceValue(const char* prefix, size_t length) const;

    // The open elements, the newest last.
    std::vector<BaseElement*> mElementStack;
    // Elements stored into a member: never also added as children.
    std::set<const BaseElement*> mPlacedElements;
    // Objects no parent took, destroyed at the end of the document.
    std::set<BaseElement*> mOwnedObjects;
    // lookup2 of a prefix -> index of its owned value text.
    Kiv::Base::HashRegistry mNamespaces;

private:
    // What a property element stands for: a member of its parent element.
    struct PropertyTarget {
        BaseElement* mpParent;
        const Kiv::RTTI::PropertyAccessor* mpProperty;
        bool mbArray;
    };

    BaseElement* createForKey(uint32_t key) const;
    BaseElement* createForTag(const char* tag, const Kiv::Base::XmlAttributes& attributes, bool root);
    BaseElement* createPropertyElement(BaseElement* parent, const char* tag,
                                       const Kiv::Base::XmlAttributes& attributes);
    void applyAttributes(BaseElement* element, const Kiv::Base::XmlAttributes& attributes, bool root);
    void declarePrefix(const char* prefix, const char* value);
    void freeNamespaces();
    void clearDocument();

    std::map<const BaseElement*, PropertyTarget> mPropertyTargets;
};

} // namespace Kiv::UI
