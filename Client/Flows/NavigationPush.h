#pragma once
// The screens' navigation entries live with the views, below the flows.
#include "Client/Views/Navigation/NavigationPush.h"
