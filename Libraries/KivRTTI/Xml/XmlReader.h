#pragma once
// Event-style XML reading: parses a whole input stream into a TinyXML document,
// then walks it once and tells a visitor about the document, each element
// (with its attributes) and each text, in document order.
#include "KivBase/Strings/String.h"

#include <iosfwd>

class TiXmlDocument;
class TiXmlNode;

namespace Kiv::Base {

class XmlVisitor;

class XmlReader {
public:
    // The stream is not owned and must outlive every parse.
    explicit XmlReader(std::istream* stream);
    virtual ~XmlReader();
    XmlReader(const XmlReader&) = delete;
    XmlReader& operator=(const XmlReader&) = delete;

    // True when the stream parsed without error and was walked. On a parse
    // error the visitor is not called at all and errorText() says
    // "ErrorDesc: <description> Row: <row> Collumn: <column>" (from 1).
    virtual bool parse(XmlVisitor& visitor);

    // Empty until a parse fails.
    const String& errorText() const { return mErrorText; }

private:
    void walk(const TiXmlNode* node, XmlVisitor& visitor);

    String mErrorText;
    TiXmlDocument* mpDocument = nullptr; // only while parse runs
    std::istream* mpStream;
};

} // namespace Kiv::Base
