// Markup XML as the content tool compiles it and as the text reader reads
// it: whatever the compiler accepts the compiled reader reads back without
// meeting malformed input, and whatever it refuses gives a reason and no
// bytes. The text reader gives a root exactly when the XML parses and has
// an element, and holds no element between documents.
#include "FuzzSupport.h"

#include "Client/UI/GameMarkupTypes.h"
#include "KivUIML/Core/BaseElement.h"
#include "KivUIML/Core/UIMLBinaryDataLoader.h"
#include "KivUIML/Core/UIMLTextDataLoader.h"
#include "KivRTTI/Xml/XmlReader.h"
#include "KivRTTI/Xml/XmlVisitor.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "Testing/UimlWriter.h"

#include <sstream>
#include <string>

namespace {

// Counts the elements of a text the XML reader takes.
class ElementCount : public Kiv::Base::XmlVisitor {
public:
    void beginDocument() override {}
    void endDocument() override {}
    void startElement(const char*, const Kiv::Base::XmlAttributes&) override { ++mCount; }
    void endElement(const char*, const Kiv::Base::XmlAttributes&) override {}
    void text(const char*) override {}
    size_t mCount = 0;
};

// Whether the text parses and has an element (a text of only a
// declaration, comments or character data parses and has none).
bool hasElement(const std::string& text)
{
    std::istringstream stream(text);
    Kiv::Base::XmlReader reader(&stream);
    ElementCount visitor;
    return reader.parse(visitor) && visitor.mCount > 0;
}

void readAsText(const std::string& text)
{
    static Kiv::UI::UIMLTextDataLoader reader;
    reader.mpRoot = nullptr;
    reader.mpRootResources = nullptr;
    Kiv::UI::BaseElement* root = reader.read(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    if ((root != nullptr) != hasElement(text))
        __builtin_trap(); // a root without a document, or none for one
    if (!reader.mElementStack.empty() || !reader.mOwnedObjects.empty() || !reader.mPlacedElements.empty() ||
        reader.mNamespaces.usedCount() != 0)
        __builtin_trap(); // the reader kept something of the document
    delete root;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Kiv::Fuzz::quietLogs();
    // The vocabulary the client start-up registers: the built-in tags, then
    // the game's.
    Kiv::UI::registerUIMLCoreTypes();
    Kiv::Solvane::registerGameMarkupTypes();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Bound the source: the tool reads the project's own layouts.
    if (size > 64 * 1024)
        return 0;
    const std::string text = Kiv::Fuzz::asString(data, size);
    readAsText(text);
    std::string out;
    std::string error;
    if (!Kiv::Testing::compileUiml(text, out, error)) {
        if (error.empty() || !out.empty())
            __builtin_trap(); // a refusal without a reason, or with bytes
        return 0;
    }
    if (out.compare(0, 5, "UIML!") != 0)
        __builtin_trap();
    static Kiv::UI::UIMLBinaryDataLoader reader;
    Kiv::UI::BaseElement* root = reader.read(reinterpret_cast<const uint8_t*>(out.data()), out.size());
    if (reader.lastReadFailed())
        __builtin_trap(); // the compiler wrote what the reader cannot read
    delete root;
    return 0;
}
