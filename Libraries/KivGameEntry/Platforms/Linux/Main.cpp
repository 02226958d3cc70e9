// Program entry of the headless Linux host.
#include "KivBase/Log/Log.h"

int main(int, char**)
{
    KIV_LOG(Kiv::Base::kLogWarning, "solvane: start");
    KIV_LOG(Kiv::Base::kLogWarning, "solvane: exit");
    return 0;
}
