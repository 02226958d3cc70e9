#include "Client/Models/DifficultyModel.h"

#include "Client/App/Settings/ClientSettings.h"
#include "Common/Models/SaveFile.h"
#include "KivBase/Device/DeviceInfo.h"
#include "KivBase/Log/Log.h"
#include "Platform/Foundation/FileManager.h"

namespace Kiv::Solvane {

namespace {

DifficultyModel* gpModel = nullptr;

constexpr int32_t kApplicationSupport = 4;

// The folder of the local file, made when missing; empty when unavailable.
std::string documentFolder()
{
    char folder[1024];
    if (!Kiv::Base::gDeviceInfo.getPath(kApplicationSupport, folder, sizeof(folder)))
        return std::string();
    if (!Kiv::Platform::createFolderWithParents(folder)) {
        KIV_LOG(Kiv::Base::kLogWarning, "DifficultyModel: cannot make the folder \"%s\"", folder);
        return std::string();
    }
    return folder;
}

void save(const std::string& path, const DifficultyRecord& record)
{
    if (path.empty())
        return;
    SaveFile file(path, true, false);
    file.writeInt("version", DifficultyModel::kDocumentVersion);
    file.writeRecord("state", record);
    file.write();
}

} // namespace

std::string DifficultyModel::localFilePath()
{
    const std::string player = ClientSettings::currentPlayer();
    if (player.empty())
        return std::string();
    const std::string folder = documentFolder();
    if (folder.empty())
        return std::string();
    const std::string document = SavePaths::documentPath(folder, player, kDocumentName);
    return document.empty() ? document : SavePaths::filePath(document);
}

void DifficultyModel::getState(DifficultyRecord& record)
{
    if (gpModel)
        record.mDifficultyMode = gpModel->mRecord.mDifficultyMode;
}

void DifficultyModel::setState(const DifficultyRecord& record)
{
    if (!gpModel)
        return;
    gpModel->mRecord.mDifficultyMode = record.mDifficultyMode;
    if (gpModel->mbReloaded)
        save(localFilePath(), gpModel->mRecord);
}

void DifficultyModel::reload()
{
    if (!gpModel)
        return;
    gpModel->mbReloaded = true;
    const std::string path = localFilePath();
    DifficultyRecord record;
    if (!path.empty()) {
        SaveFileReader reader(path, true);
        if (reader.isValid())
            reader.readRecord("state", record);
    }
    gpModel->mRecord.mDifficultyMode = record.mDifficultyMode;
}

DifficultyRecord playDifficulty(int32_t chosenMode)
{
    DifficultyRecord difficulty;
    difficulty.mDifficultyMode = chosenMode < 1 ? 1 : chosenMode;
    return difficulty;
}

void DifficultyModel::create()
{
    if (!gpModel)
        gpModel = new DifficultyModel();
}

void DifficultyModel::destroy()
{
    delete gpModel;
    gpModel = nullptr;
}

DifficultyModel* DifficultyModel::get() { return gpModel; }

DifficultyRecord DifficultyModel::playRecord() { return playDifficulty(gpModel ? gpModel->mRecord.mDifficultyMode : 0); }

void DifficultyModel::query(DifficultyQuery& answer)
{
    const DifficultyModel* model = get();
    answer.mMode = model ? model->mRecord.mDifficultyMode : 0;
    answer.mbModeChosen = answer.mMode != 0;
}

} // namespace Kiv::Solvane
