#pragma once
// The engine's ".font" writer for tests, with a DejaVuSans set of one face
// and the placing of files under their hashed names in a folder mounted as
// a file-system scheme.
#include "KivComposite/Text/Document/FontDocumentBuilder.h"

#include <cstdint>
#include <string>

namespace Kiv::Testing {

class FontDocumentWriter : public Kiv::Composite::FontDocumentBuilder {
public:
    // Kind 2 of one face file covering every character at a pixel size,
    // with DejaVuSans's own ascent, descent and line advance.
    static std::string sansDocument(uint16_t pixelSize, const std::string& faceFile);

    // The 32-character name under which a URL's file is stored.
    static std::string hashedName(const std::string& url);
    // Writes bytes into folder (ending in "/") at the place a URL's hashed
    // path names: "<first two>/<hashed name>". False when it cannot.
    static bool putHashed(const std::string& folder, const std::string& url, const std::string& bytes);
};

} // namespace Kiv::Testing
