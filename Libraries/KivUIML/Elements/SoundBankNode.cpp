#include "KivUIML/Elements/SoundBankNode.h"

namespace Kiv::UI {

SoundBankNode::~SoundBankNode()
{
    if (mBank != Kiv::Sound::kNoBank)
        Kiv::Sound::unloadBank(mBank);
}

} // namespace Kiv::UI
