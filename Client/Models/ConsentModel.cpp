#include "Client/Models/ConsentModel.h"

namespace Kiv::Solvane {

namespace {

ConsentModel* gpModels[ConsentModel::KindCount] = {};

bool inRange(ConsentModel::Kind kind) { return kind >= 0 && kind < ConsentModel::KindCount; }

} // namespace

void ConsentModel::create(Kind kind)
{
    if (inRange(kind) && !gpModels[kind])
        gpModels[kind] = new ConsentModel(kind);
}

void ConsentModel::destroy(Kind kind)
{
    if (!inRange(kind))
        return;
    delete gpModels[kind];
    gpModels[kind] = nullptr;
}

ConsentModel* ConsentModel::get(Kind kind) { return inRange(kind) ? gpModels[kind] : nullptr; }

const char* ConsentModel::documentName(Kind kind)
{
    switch (kind) {
    case Analytics:
        return "AnalyticsConsent";
    case DataCollection:
        return "DataCollectionConsent";
    default:
        return nullptr;
    }
}

} // namespace Kiv::Solvane
