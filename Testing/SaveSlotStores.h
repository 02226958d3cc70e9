#pragma once
// A save slot's two stores written by hand, as another device or an older
// game would have left them: the slot's local file and its cloud record,
// each holding the document given (its own timestamp kept). The cloud
// record is written through the cloud service, whose answer the caller
// waits for. Test support only.
#include "Client/Models/CloudDocuments.h"
#include "Client/Models/ProgressionModel.h"
#include "Common/Models/SaveFile.h"
#include "Platform/Foundation/FileManager.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace Kiv::Testing {

inline void writeSlotFile(uint32_t slot, const Kiv::Solvane::ProgressionDocument& document)
{
    const std::string path = Kiv::Solvane::ProgressionModel::localPath(slot);
    Kiv::Platform::createFolderWithParents(std::filesystem::path(path).parent_path().string());
    Kiv::Solvane::SaveFile file(path, true, false);
    document.write(file, document.mTimestamp);
    file.write();
}

inline void writeSlotCloud(uint32_t slot, const Kiv::Solvane::ProgressionDocument& document)
{
    Kiv::Solvane::CloudDocumentWriter writer(Kiv::Solvane::ProgressionModel::documentName(slot), false);
    document.write(writer, document.mTimestamp);
    writer.write();
}

} // namespace Kiv::Testing
