/*
 * Keeps one flag that does not count: one clear undoes several sets.
 */
#include "Client/Models/OnlineActivity.h"

namespace Kiv::Solvane::OnlineActivity {

namespace {

bool gbActive = false;

} // namespace

bool isActive() { return gbActive; }

void set() { gbActive = true; }

void clear() { gbActive = false; }

} // namespace Kiv::Solvane::OnlineActivity
