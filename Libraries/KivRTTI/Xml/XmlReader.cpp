/*
 * Reads the whole stream into memory, checks the raw text, lets TinyXML build a document from it
 * and then walks that tree, calling the visitor. The checks and the full parse come before the
 * first visitor call, so a document that fails never reaches the visitor in part. The names and
 * values passed on point into the TinyXML document, which parse deletes once the walk is over, so
 * a visitor must copy what it wants to keep.
 */
#include "KivRTTI/Xml/XmlReader.h"

#include "KivBase/Log/Log.h"
#include "KivRTTI/Xml/TinyXml.h"
#include "KivRTTI/Xml/XmlAttributes.h"
#include "KivRTTI/Xml/XmlTextScan.h"
#include "KivRTTI/Xml/XmlVisitor.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <istream>

namespace Kiv::Base {

XmlReader::XmlReader(std::istream* stream) : mpStream(stream)
{
}

XmlReader::~XmlReader()
{
    // parse normally leaves this null; a document is still held here only if an exception, say
    // from the visitor, cut parse short.
    delete mpDocument;
}

namespace {

constexpr size_t kTextReserve = 8000;
constexpr size_t kReadChunk = 16384;

// The whole rest of the stream.
void readAll(std::istream& stream, String& text)
{
    text.clear();
    text.reserve(kTextReserve);
    std::streambuf* buffer = stream.rdbuf();
    if (buffer == nullptr || !stream.good())
        return;
    for (;;) {
        const size_t used = text.size();
        text.resize(used + kReadChunk);
        const std::streamsize got = buffer->sgetn(text.data() + used, static_cast<std::streamsize>(kReadChunk));
        // Cuts the string back to the bytes received: a 20000-byte stream gives 16384, then 3616,
        // and the short second read ends the loop.
        text.resize(used + static_cast<size_t>(got > 0 ? got : 0));
        if (got < static_cast<std::streamsize>(kReadChunk))
            break;
    }
}

void formatError(String& out, const char* description, int row, int column)
{
    const char* format = "ErrorDesc: %s Row: %d Collumn: %d";
    // The first call only measures. The size() + 1 below allows for the terminating NUL that
    // snprintf counts in its limit, without which the last character would be lost.
    const int length = std::snprintf(nullptr, 0, format, description, row, column);
    out.assign(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    std::snprintf(out.data(), out.size() + 1, format, description, row, column);
}

} // namespace

bool XmlReader::parse(XmlVisitor& visitor)
{
    if (mpStream == nullptr) {
        KIV_LOG(kLogError, "XmlReader: no input stream");
        return false;
    }

    String text;
    readAll(*mpStream, text);

    // TinyXML reads a C string: a NUL byte would silently end the document
    // early. And it recurses once per element level, so a document nested
    // deep enough would overflow the stack.
    const void* nul = std::memchr(text.data(), '\0', text.size());
    if (nul != nullptr) {
        const auto at = static_cast<size_t>(static_cast<const char*>(nul) - text.data());
        const XmlTextPosition position = xmlTextPosition(text.data(), at);
        TiXmlDocument described;
        // This document is never parsed; it only supplies TinyXML's own wording for the error,
        // while the position comes from xmlTextPosition.
        described.SetError(TiXmlBase::TIXML_ERROR_EMBEDDED_NULL, nullptr, nullptr, TIXML_ENCODING_UNKNOWN);
        formatError(mErrorText, described.ErrorDesc(), position.row, position.column);
        return false;
    }
    const size_t tooDeep = xmlFindTooDeep(text.data(), text.size(), kXmlMaxDepth);
    if (tooDeep != SIZE_MAX) {
        const XmlTextPosition position = xmlTextPosition(text.data(), tooDeep);
        formatError(mErrorText, "Elements nested too deep.", position.row, position.column);
        return false;
    }

    mpDocument = new TiXmlDocument();
    mpDocument->Parse(text.c_str(), nullptr, TIXML_DEFAULT_ENCODING);

    const bool parsed = !mpDocument->Error();
    if (parsed) {
        visitor.beginDocument();
        walk(mpDocument, visitor);
        visitor.endDocument();
    } else if (mpDocument->ErrorRow() > 0) {
        // TinyXML's row and column already count from 1.
        formatError(mErrorText, mpDocument->ErrorDesc(), mpDocument->ErrorRow(), mpDocument->ErrorCol());
    } else {
        // TinyXML gives no place when the text ran out (an empty document, an
        // element left open): point just past the end of the text.
        const XmlTextPosition position = xmlTextPosition(text.data(), text.size());
        // A text of three characters and a newline gives row 2, column 1.
        formatError(mErrorText, mpDocument->ErrorDesc(), position.row, position.column);
    }

    delete mpDocument;
    mpDocument = nullptr;
    return parsed;
}

void XmlReader::walk(const TiXmlNode* node, XmlVisitor& visitor)
{
    switch (node->Type()) {
    case TiXmlNode::TINYXML_TEXT:
        visitor.text(node->Value());
        return;
    case TiXmlNode::TINYXML_ELEMENT: {
        // Each recursion level has its own list, so the element's attributes are still intact for
        // endElement after its children were walked. An element a holding b and then text t gives
        // start a, start b, end b, text t, end a.
        XmlAttributes attributes;
        for (const TiXmlAttribute* attribute = node->ToElement()->FirstAttribute(); attribute != nullptr;
             attribute = attribute->Next())
            attributes.insert(attribute->Name(), attribute->Value());
        visitor.startElement(node->Value(), attributes);
        for (const TiXmlNode* child = node->FirstChild(); child != nullptr; child = child->NextSibling())
            walk(child, visitor);
        visitor.endElement(node->Value(), attributes);
        return;
    }
    default:
        // The document, comments, declarations and unknown nodes report
        // nothing themselves.
        for (const TiXmlNode* child = node->FirstChild(); child != nullptr; child = child->NextSibling())
            walk(child, visitor);
        return;
    }
}

} // namespace Kiv::Base
