// Compiled markup documents as the document manager reads them from the
// virtual file system: the bytes go to the compiled reader with the game's
// markup vocabulary registered. Only bytes that start with the magic build
// anything. A tree that was built registers its theme content as the
// manager does (into a theme of its own) and has its styles' values looked
// up by state; then the record and the tree are destroyed again (the leak
// check then shows that a failed read keeps nothing).
#include "FuzzSupport.h"

#include "Client/UI/GameMarkupTypes.h"
#include "KivUI/Controls/Label.h"
#include "KivUI/ImageAsset.h"
#include "KivUI/TextStyle.h"
#include "KivUI/Theme.h"
#include "KivUIML/Core/BaseElement.h"
#include "KivUIML/Core/DocumentThemeRecord.h"
#include "KivUIML/Core/StyleReaders.h"
#include "KivUIML/Core/UIMLBinaryDataLoader.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Elements/LabelElement.h"
#include "KivUIML/Registration/CoreRegistration.h"

#include <cstring>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Kiv::Fuzz::quietLogs();
    // The vocabulary the client start-up registers: the built-in tags, then
    // the game's.
    Kiv::UI::registerUIMLCoreTypes();
    Kiv::Solvane::registerGameMarkupTypes();
    Kiv::UI::createThemeRegistry();
    Kiv::UI::registerTheme(1);
    Kiv::UI::UIMLDocumentManager::create()->setTheme(1);
    return 0;
}

namespace {

// Every style of the tree read as an image, a label part and a label
// state record, by state.
void readStyles(const Kiv::UI::BaseElement& element, int depth)
{
    if (depth > 64)
        return;
    if (const auto* style = dynamic_cast<const Kiv::UI::StyleElement*>(&element)) {
        for (const char* state : {"normal", "HOVER", ""}) {
            Kiv::UI::ImageAsset image;
            Kiv::UI::readImageStyle(*style, state, image, "Btn");
            Kiv::UI::TextStyle label;
            Kiv::UI::readLabelStyle(Kiv::UI::findTheme(1), *style, state, label, "");
            Kiv::UI::LabelStateStyle look;
            Kiv::UI::readLabelStateStyle(Kiv::UI::findTheme(1), *style, state, look, "");
        }
    }
    for (const Kiv::UI::BaseElement* child : element.children())
        readStyles(*child, depth + 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Kiv::UI::UIMLBinaryDataLoader reader;
    Kiv::UI::BaseElement* root = reader.read(data, size);
    if (root && (size < Kiv::UI::UIMLBinaryDataLoader::kHeaderSize || std::memcmp(data, "UIML!", 5) != 0))
        __builtin_trap(); // a tree from bytes that are no compiled document
    if (root && reader.lastReadFailed())
        __builtin_trap(); // a failed read hands out a tree
    if (root) {
        Kiv::UI::DocumentThemeRecord* record = Kiv::UI::buildThemeRecord(Kiv::UI::UIMLDocumentManager::get(), root);
        if (record && record->mpResources)
            readStyles(*record->mpResources, 0);
        Kiv::UI::destroyThemeRecord(record);
    }
    delete root;
    return 0;
}
