#pragma once
// The node of a sound bank element: it holds one reference to a bank of the
// sound layer from the moment its element loads it until it is destroyed.
#include "KivComposite/Layout/LayoutNode.h"
#include "KivSound/SoundLayer.h"

#include <cstdint>

namespace Kiv::UI {

class SoundBankNode : public Kiv::Composite::LayoutNode {
public:
    SoundBankNode() = default;
    // Unloads the bank it holds, if any.
    ~SoundBankNode() override;
    SoundBankNode(const SoundBankNode&) = delete;
    SoundBankNode& operator=(const SoundBankNode&) = delete;

    // The sound layer's bank handle; kNoBank while none is held.
    uint16_t mBank = Kiv::Sound::kNoBank;
};

} // namespace Kiv::UI
