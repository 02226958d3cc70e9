// Save files: the bytes as a file read through the compressed reader, both
// reader forms and the plain text path of a file-less document (which never
// writes); then as a cloud document's given text, and as the text of a cloud
// record (cloud storage over its stand-in, in the target's own folder) that
// a preloaded cloud document writer starts from and stores again.
#include "FuzzSupport.h"

#include "Client/Models/CloudDocuments.h"
#include "Common/Models/SaveFile.h"
#include "KivBase/Memory/Memory.h"
#include "KivServices/CloudStorage.h"
#include "KivServices/Platforms/Apple/CloudStorageApple.h"
#include "KivServices/Services.h"
#include "Platform/CloudKit/CloudHost.h"
#include "Platform/CloudKit/CloudStorageHelper.h"
#include "Platform/Foundation/HostProfile.h"
#include "Testing/TempDir.h"

#include <cstdlib>
#include <string>

namespace {

Kiv::Testing::TempDir* gpFolder;

void readDocument(Kiv::Solvane::SaveFileReader& reader)
{
    if (!reader.isValid())
        return;
    const uint32_t count = reader.beginArray("rooms");
    for (uint32_t i = 0; i < count && i < 64; ++i) {
        int32_t value = 0;
        reader.readIntAt(int32_t(i), value);
        Kiv::Solvane::Float3 vector{};
        reader.readFloat3At(int32_t(i), vector);
    }
    reader.endArray();
    std::string name;
    reader.readString("name", name);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Kiv::Fuzz::quietLogs();
    gpFolder = new Kiv::Testing::TempDir();
    setenv("XDG_CACHE_HOME", gpFolder->file("cache").c_str(), 1);
    setenv("XDG_DATA_HOME", gpFolder->file("data").c_str(), 1);
    Kiv::Platform::HostProfile::current().setCloudRoot(gpFolder->file("cloud"));
    Kiv::Platform::CloudHost::setValue("cloud_poll_ms", "0");
    Kiv::Platform::CloudHost::setValue("cloud_device", "fuzz");
    Kiv::Services::servicesStart({Kiv::Services::kServiceCloudStorage});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace Kiv::Solvane;
    const std::string bytes = Kiv::Fuzz::asString(data, size);
    if (!gpFolder->write("f.json", bytes))
        return 0;
    const std::string path = gpFolder->file("f.json");
    uint32_t length = 0;
    if (char* text = SaveFile::read(path, length)) {
        if (length < 1 || length > 64u * 1024 * 1024)
            std::abort();
        Kiv::Base::memFreeArray(text);
    }
    // A document made from a path would rewrite the file when it dies: the
    // writer side is tried without one.
    for (const bool compressed : {true, false}) {
        SaveFileReader reader(gpFolder->file("f"), compressed);
        readDocument(reader);
    }
    SaveFile document;
    document.loadText(bytes);
    document.toJsonText();

    {
        CloudDocumentReader reader("FuzzDocument", bytes);
        readDocument(reader);
    }
    auto* cloud = static_cast<Kiv::Services::CloudStorageApple*>(Kiv::Services::serviceCloudStorage());
    if (cloud && cloud->storeData("FuzzDocument", bytes, false)) {
        {
            CloudDocumentWriter writer("FuzzDocument", true);
            writer.hasMember("rooms");
            writer.writeInt("version", 1);
            writer.toJsonText();
        }
        // The writer's store finishes and its answer is handed out.
        if (cloud->helper())
            cloud->helper()->waitForOperations();
        Kiv::Services::servicesTick();
    }
    return 0;
}
