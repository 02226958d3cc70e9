#pragma once
// Checks the XML reader makes on the raw text before TinyXML sees it, and the
// text positions its error messages give.
#include <cstddef>
#include <cstdint>

namespace Kiv::Base {

// TinyXML parses, walks and frees a document by recursion, one level per
// element; deeper documents are refused before it sees them.
constexpr uint32_t kXmlMaxDepth = 1000;

struct XmlTextPosition {
    int row;    // from 1
    int column; // from 1, in bytes; a tab moves to the next multiple of 4
};

// Where byte offset lies in text. Line breaks are "\n", "\r", "\r\n" and
// "\n\r", as TinyXML counts them.
XmlTextPosition xmlTextPosition(const char* text, size_t offset);

// Offset of the first start tag that opens an element deeper than maxDepth,
// or SIZE_MAX. Tags are recognised as TinyXML recognises them (comments,
// CDATA, declarations, quoted attribute values); where malformed text could be
// read two ways, this reading never counts fewer levels than TinyXML would.
size_t xmlFindTooDeep(const char* text, size_t length, uint32_t maxDepth);

} // namespace Kiv::Base
