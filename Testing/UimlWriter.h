#pragma once
// The markup compiler: turns a markup XML text into the compiled document
// form that Kiv::UI::UIMLBinaryDataLoader reads (see UIMLBinaryDataLoader.h).
// Tags and attribute names become their FNV-1a keys, as the text reader
// keys them; a property element (Type.Member) becomes a property record
// keyed by the member name; a prefixed tag (P:Card, or P alone, with P
// declared on the root by xmlns:P) becomes an "External" element whose
// Source names the layout. The content tool links it for "markup" entries.
#include <cstdint>
#include <string>

namespace Kiv::Testing {

struct UimlWriteOptions {
    // Bytes per index, 1 to 4; 0 picks the smallest that holds the table.
    uint8_t mIndexWidth = 0;
    // The document stamp; 0 takes it from the MD5 digest of the XML text
    // (bytes 8-11 exclusive-or bytes 12-15, big-endian), as the text
    // reader stamps the same text.
    uint32_t mStamp = 0;
};

// True with the compiled bytes in `out`. False, with `out` empty and the
// reason in `error`, for XML that does not parse, an element or value text
// over 255 bytes, more than 255 attributes or property elements on one
// element, more than 65,535 children, or an index width that cannot hold
// the key table.
bool compileUiml(const std::string& xml, std::string& out, std::string& error,
                 const UimlWriteOptions& options = UimlWriteOptions());

} // namespace Kiv::Testing
