#include "Client/Models/NewsModel.h"

namespace Kiv::Solvane::NewsModel {

namespace {

struct Model {};

Model* gpModel = nullptr;

} // namespace

void create()
{
    if (!gpModel)
        gpModel = new Model();
}

void destroy()
{
    delete gpModel;
    gpModel = nullptr;
}

bool exists() { return gpModel != nullptr; }

} // namespace Kiv::Solvane::NewsModel
