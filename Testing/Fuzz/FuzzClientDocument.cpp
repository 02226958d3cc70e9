// The player's documents as the client reads them: the bytes (after a first
// byte choosing the stores) as the local file of the consent, difficulty and
// save-slot documents, plain or in the compressed form, and as their cloud
// records (cloud storage over its stand-in, in the target's own folder);
// then the consent and difficulty models reload, slot 0 is loaded and both
// of its copies are read again. A document read back as valid keeps the
// state it holds within the models' ranges.
#include "FuzzSupport.h"

#include "Client/Models/ClientDocument.h"
#include "Client/Models/ConsentModel.h"
#include "Client/Models/DifficultyModel.h"
#include "Client/Models/ProgressionModel.h"
#include "Common/Models/SaveFile.h"
#include "FuzzCloud.h"
#include "Testing/TempDir.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

namespace S = Kiv::Solvane;

Kiv::Testing::TempDir* gpFolder;

// The local file of a document: plain text as it comes, or the compressed
// form of the document the text parses to.
void writeLocal(const std::string& path, const std::string& text, bool compressed)
{
    if (path.empty())
        return;
    if (compressed) {
        std::remove(path.c_str());
        S::SaveFile file(path, true, false);
        file.loadText(text);
        file.write();
        return;
    }
    if (FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Kiv::Fuzz::quietLogs();
    gpFolder = new Kiv::Testing::TempDir();
    Kiv::Fuzz::startCloudStandIn(*gpFolder);
    S::ConsentModel::create(S::ConsentModel::Analytics);
    S::ConsentModel::create(S::ConsentModel::DataCollection);
    S::DifficultyModel::create();
    S::ProgressionModel::create();
    Kiv::Fuzz::settleCloud();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t stores = data[0];
    const std::string text = Kiv::Fuzz::asString(data + 1, size - 1);
    const bool toFile = stores & 1, compressed = stores & 2, toCloud = stores & 4;
    const std::string names[] = {S::ConsentModel::documentName(S::ConsentModel::Analytics),
                                 S::ConsentModel::documentName(S::ConsentModel::DataCollection),
                                 S::DifficultyModel::kDocumentName, S::ProgressionModel::documentName(0)};
    Kiv::Services::CloudStorageApple* cloud = Kiv::Fuzz::cloudStandIn();
    for (const std::string& name : names) {
        const std::string path =
            name == names[3] ? S::ProgressionModel::localPath(0) : S::ClientDocuments::localPath(name);
        if (toFile)
            writeLocal(path, text, compressed);
        else if (!path.empty())
            std::remove(path.c_str());
        if (cloud) {
            if (toCloud)
                cloud->storeData(name, text, false);
            else
                cloud->removeData(name, false);
        }
    }
    for (const S::ConsentModel::Kind kind : {S::ConsentModel::Analytics, S::ConsentModel::DataCollection}) {
        S::ConsentModel::reload(kind);
        S::StateCounterRecord record;
        S::ConsentModel::getState(kind, record);
    }
    S::DifficultyModel::reload();
    S::DifficultyRecord difficulty;
    S::DifficultyModel::getState(difficulty);
    S::ProgressionModel::loadSlot(0, true);
    const S::SlotSummary summary = S::ProgressionModel::slotSummary(0);
    (void)summary;
    S::ProgressionModel::currentGameState();
    Kiv::Fuzz::settleCloud();
    return 0;
}
