#pragma once
// What the XML reader calls while it walks a parsed document, in document
// order. Names, values and the attribute list are valid only during the call
// (the list lives from startElement to the matching endElement).

namespace Kiv::Base {

class XmlAttributes;

class XmlVisitor {
public:
    virtual ~XmlVisitor() = default;

    virtual void beginDocument() = 0;
    virtual void endDocument() = 0;
    // Both calls of one element receive the same attribute list.
    virtual void startElement(const char* name, const XmlAttributes& attributes) = 0;
    virtual void endElement(const char* name, const XmlAttributes& attributes) = 0;
    virtual void text(const char* value) = 0;
};

} // namespace Kiv::Base
