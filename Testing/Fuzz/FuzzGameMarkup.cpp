// Layouts that use the game's tags: the input is a markup text, compiled as
// the content tool compiles it, served as "build://UI/Fuzz.xaml" and shown
// by a view with the built-in and the game's tags registered, no theme and
// no screen. Every element is created, given its attributes, asked for its
// node and set up; then the view lets the document go. Nothing may crash,
// leak or read outside what it was given.
#include "FuzzSupport.h"

#include "Client/UI/GameMarkupTypes.h"
#include "KivComposite/Layout/LayoutPool.h"
#include "KivComposite/Root/PostedTasks.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "KivVFS/FileSystem.h"
#include "KivVFS/UrlText.h"
#include "Testing/MemoryFileDevice.h"
#include "Testing/UimlWriter.h"

#include <string>

namespace {

// Owned by the file system once added.
Kiv::Testing::MemoryFileDevice* gpDevice = nullptr;

void serve(const char* url, const std::string& bytes)
{
    Kiv::Base::String hashed;
    if (!Kiv::VFS::hashedPath(url, hashed))
        __builtin_trap();
    gpDevice->putFile(hashed.substr(hashed.find("://") + 3), bytes);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Kiv::Fuzz::quietLogs();
    Kiv::Composite::LayoutPool::create();
    Kiv::Composite::createPostedTaskList();
    Kiv::VFS::createFileSystem(false);
    gpDevice = new Kiv::Testing::MemoryFileDevice("build");
    if (!Kiv::VFS::getFileSystem()->addDevice(gpDevice))
        __builtin_trap();
    Kiv::UI::UIMLDocumentManager::create();
    // The vocabulary the client start-up registers: the built-in tags, then
    // the game's.
    Kiv::UI::registerUIMLCoreTypes();
    Kiv::Solvane::registerGameMarkupTypes();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Bound the source: layouts are the project's own, a few KB each.
    if (size > 16 * 1024)
        return 0;
    std::string bytes;
    std::string error;
    if (!Kiv::Testing::compileUiml(Kiv::Fuzz::asString(data, size), bytes, error))
        return 0;
    gpDevice->clearFiles();
    serve("build://UI/Fuzz.xaml", bytes);
    {
        Kiv::UI::ViewController view;
        view.setLayout("build://UI/Fuzz.xaml");
        view.setLayout(nullptr);
    }
    Kiv::Composite::runPostedTasks();
    Kiv::UI::UIMLDocumentManager::get()->dropDocuments();
    return 0;
}
