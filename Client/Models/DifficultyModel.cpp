#include "Client/Models/DifficultyModel.h"

namespace Kiv::Solvane {

namespace {

DifficultyModel* gpModel = nullptr;

} // namespace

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
