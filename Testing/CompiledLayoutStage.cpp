/*
 * Brings up the process-wide services a layout load passes through and feeds that load from
 * memory. putLayout works only between a successful setUp and tearDown, because it needs the
 * device.
 */
#include "Testing/CompiledLayoutStage.h"

#include "KivComposite/Layout/LayoutPool.h"
#include "KivComposite/Root/PostedTasks.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "KivVFS/FileSystem.h"
#include "KivVFS/UrlText.h"
#include "Testing/MemoryFileDevice.h"
#include "Testing/UimlWriter.h"

namespace Kiv::Testing {

bool CompiledLayoutStage::setUp()
{
    Kiv::Composite::LayoutPool::create();
    Kiv::UI::registerUIMLCoreTypes();
    Kiv::VFS::createFileSystem(false);
    Kiv::Composite::createPostedTaskList();
    Kiv::UI::UIMLDocumentManager::create();
    mpDevice = new MemoryFileDevice("build");
    if (Kiv::VFS::getFileSystem()->addDevice(mpDevice))
        return true;
    mpDevice = nullptr; // the file system deleted it
    return false;
}

// Takes the services down in reverse order of setUp. It also works after a refused device, since
// setUp creates all of them before it tries addDevice.
void CompiledLayoutStage::tearDown()
{
    Kiv::UI::UIMLDocumentManager::destroy();
    Kiv::Composite::destroyPostedTaskList();
    Kiv::VFS::destroyFileSystem();
    Kiv::Composite::LayoutPool::destroy();
    mpDevice = nullptr;
}

bool CompiledLayoutStage::putLayout(const char* layoutPath, const std::string& markup, std::string& error)
{
    std::string bytes;
    if (!mpDevice || !compileUiml(markup, bytes, error))
        return false;
    Kiv::Base::String hashed;
    if (!Kiv::VFS::hashedPath(layoutPath, hashed)) {
        error = std::string("no hashed path for ") + layoutPath;
        return false;
    }
    mpDevice->putFile(hashed.substr(hashed.find("://") + 3), bytes);
    return true;
}

} // namespace Kiv::Testing
