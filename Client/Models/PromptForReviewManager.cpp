#include "Client/Models/PromptForReviewManager.h"

namespace Kiv::Solvane::PromptForReviewManager {

namespace {

struct Manager {};

Manager* gpManager = nullptr;

} // namespace

void create()
{
    if (!gpManager)
        gpManager = new Manager();
}

void destroy()
{
    delete gpManager;
    gpManager = nullptr;
}

bool exists() { return gpManager != nullptr; }

} // namespace Kiv::Solvane::PromptForReviewManager
