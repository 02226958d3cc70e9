#pragma once
// The screens' typed entries and popups live with the views, below the
// flows.
#include "Client/Views/Navigation/ScreenEntries.h"
