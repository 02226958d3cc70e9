// Markup documents by name: the first line of the input is a document name
// (outside input: it must not leave the mount), the rest is served as
// "build://UI/Fuzz.xaml" and a small document as "build://UI/Other.xaml",
// each at the hashed path under which content is stored.
#include "FuzzSupport.h"

#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivVFS/FileSystem.h"
#include "KivVFS/UrlText.h"
#include "Testing/MemoryFileDevice.h"

namespace {

// Owned by the file system once added.
Kiv::Testing::MemoryFileDevice* gpDevice = nullptr;

void serve(const char* url, const std::string& text)
{
    Kiv::Base::String hashed;
    if (!Kiv::VFS::hashedPath(url, hashed))
        __builtin_trap();
    gpDevice->putFile(hashed.substr(hashed.find("://") + 3), text);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Kiv::Fuzz::quietLogs();
    Kiv::VFS::createFileSystem(false);
    gpDevice = new Kiv::Testing::MemoryFileDevice("build");
    if (!Kiv::VFS::getFileSystem()->addDevice(gpDevice))
        __builtin_trap();
    Kiv::UI::UIMLDocumentManager::create();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input = Kiv::Fuzz::asString(data, size);
    const size_t newline = input.find('\n');
    const std::string name = input.substr(0, newline);
    const std::string body = newline == std::string::npos ? std::string() : input.substr(newline + 1);
    gpDevice->clearFiles();
    serve("build://UI/Fuzz.xaml", body);
    serve("build://UI/Other.xaml", "<Page/>");

    Kiv::UI::UIMLDocumentManager* manager = Kiv::UI::UIMLDocumentManager::get();
    const Kiv::UI::UIMLDocument* named = manager->getDocument(name.c_str());
    if (named && named->mName != "build://UI/Fuzz.xaml" && named->mName != "build://UI/Other.xaml")
        __builtin_trap(); // only the two files exist
    const Kiv::UI::UIMLDocument* served = manager->getDocument("build://UI/Fuzz");
    if (served && served->mElementCount == 0)
        __builtin_trap(); // a document has its root element at least
    manager->dropDocuments();
    return 0;
}
