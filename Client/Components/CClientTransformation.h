#pragma once
// The client side of an actor's transformation into its other form: it
// holds two representations, the current one in the actor's tree and a
// spare one outside it that follows the actor (phase 6), and swaps them
// when the form changes, carrying the running particle effects across and
// moving the plaque to the form's locator. Whoever creates it hands it both
// representations. Client only.
#include "KivBase/Components/Component.h"

#include <cstdint>

namespace Kiv::Gameplay {

class CActorRep;

class CClientTransformation : public Component {
public:
    static uint32_t sTypeIndex;
    // Told to the actor's tree before and after a swap.
    static constexpr uint32_t kMsgBeforeSwap = 0x9b4e0aaf;
    static constexpr uint32_t kMsgAfterSwap = 0x85e609e6;
    // The plaque's locator in the other form ("Plaque" in the normal one).
    static constexpr uint32_t kTransformedPlaqueLocator = 0xd461bda8;
    // The most particle effects carried across in one swap.
    static constexpr uint32_t kMaxCarriedEffects = 2048;

    // Frees the spare representation at once.
    ~CClientTransformation() override;

    // Registers the class with the registry being built (see
    // ClientComponentRegistry.h).
    static void registerComponent();
    // Phase 6: the spare one takes the actor's transform.
    static void update(Component* component);
    // The form changes (argument: the new state, non-zero transformed).
    static void onMessage(Component* component, uint32_t key, ...);

    // The two representations: the current one already under the actor,
    // the spare one outside any tree (this component then owns it).
    void setRepresentations(CActorRep* current, CActorRep* spare);
    // The representation of the normal look (wantNormal) or of the other
    // one, by the actor's transformed flag.
    CActorRep* representationFor(bool wantNormal) const;
    void swap(bool transformed);

    CActorRep* mpCurrent = nullptr;
    CActorRep* mpSpare = nullptr;
};

} // namespace Kiv::Gameplay
