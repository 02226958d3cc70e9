#include "KivServices/Platforms/Apple/CloudStorageApple.h"

namespace Kiv::Services {

CloudStorageApple::~CloudStorageApple() { mHelper.stop(); }

void CloudStorageApple::initialize()
{
    mHelper.start([this] { postStorageReady(); });
}

void CloudStorageApple::shutdown() { mHelper.stop(); }

} // namespace Kiv::Services
