#pragma once
// The world-space plaque over an actor: a plaque widget placed in a
// screen-space layer of the game view. Every frame (phase 4) it projects
// the actor's anchor point through the view's camera onto the screen,
// converts that point into the layer's own units (the layer is scaled
// from the design size to the screen), places the widget there (kept
// below the top edge of the screen), feeds its bars from the
// actor's attributes and lays out its attachments. Gameplay drives it
// through nine messages and the forwarding setters below. Frame thread
// only.
#include "KivBase/Components/Component.h"
#include "KivBase/Math/Vector.h"
#include "KivBase/Text/WString.h"
#include "KivGameplay/Client/Camera/GameWorldView.h"
#include "KivGameplay/Client/UI/PlaqueWidget.h"

#include <cstdint>

namespace Kiv::Composite {
class Node;
}

namespace Kiv::Gameplay {

class CActor;
class ComponentRegistry;
struct DamageRecord;
class BehaviorMemory;

class CPlaque : public Component {
public:
    static uint32_t sTypeIndex;
    static constexpr uint32_t kDefaultCapacity = 128;

    static constexpr uint32_t kMsgSetVisible = 0x554207b0;         // (int visible)
    static constexpr uint32_t kMsgSetName = 0x52be0776;            // (const WString*, const char* key, u32 flag)
    static constexpr uint32_t kMsgSetSideLabel = 0x5c5807f7;       // (const char* path, name, caption key)
    static constexpr uint32_t kMsgSetHealthAttribute = 0x7631093a; // (u32 index)
    static constexpr uint32_t kMsgHit = 0x53ab0786;                // (DamageRecord*)
    static constexpr uint32_t kMsgFadeOutSlow = 0x236c04bd;        // ()
    static constexpr uint32_t kMsgFadeOutFast = 0x5aa407f4;        // ()
    static constexpr uint32_t kMsgFadeIn = 0xa2290ad0;             // ()
    static constexpr uint32_t kMsgAddRowMarker = 0x704008e2;       // (double value, u32 row)
    static constexpr uint32_t kMessages[] = {
        kMsgSetVisible,  kMsgSetName, kMsgSetSideLabel, kMsgSetHealthAttribute, kMsgHit,
        kMsgFadeOutSlow, kMsgFadeOutFast, kMsgFadeIn,   kMsgAddRowMarker,
    };

    // The attribute ids the bars read (the game's schema).
    static constexpr uint32_t kAttrHealth = 0;
    static constexpr uint32_t kAttrHealthMax = 1;
    static constexpr uint32_t kAttrSecondaryResource = 3;
    static constexpr uint32_t kAttrSecondaryResourceMax = 4;
    static constexpr uint32_t kAttrBarrier = 18;
    static constexpr uint32_t kAttrBarrierMax = 19;

    // The locator a plaque stands on.
    static constexpr uint32_t kPlaqueLocatorHash = 0x8a7eaf5d;
    static constexpr uint32_t kAttachmentSlots = 4;
    static constexpr int32_t kInitialCountdown = 3;
    // The placement, in the layer's units: the widget's top stays at or
    // below this many.
    static constexpr float kTopEdge = 48.0f;
    static constexpr float kBaseOffset = 75.0f;
    static constexpr float kPushFactor = -2.3f;
    static constexpr float kSlowFade = 1.0f;
    static constexpr float kFastFade = 0.25f;

    // Subscribes to "gameEvent_onModifyLevelScriptVar" as "CPlaque".
    CPlaque();
    ~CPlaque() override;
    CPlaque(const CPlaque&) = delete;
    CPlaque& operator=(const CPlaque&) = delete;

    // Registers the type and its handlers; answers its index.
    static uint32_t registerClass(ComponentRegistry& registry);
    // Phase 4.
    static void update(Component* component);
    // The messages it handles (kMessages).
    static void onMessage(Component* component, uint32_t messageHash, ...);
    // The first CPlaque among the actor's direct children, or null.
    static CPlaque* of(const Component* actor);
    // The plaque of the actor above the component (walking up), or null;
    // safe while that actor is being destroyed.
    static CPlaque* ofOwner(const Component* component);

    // Follows the actor, projects through the view (may be null: never on
    // screen), joins the parent node (may be null), shows the localised
    // text of the key (null: none) at the scale.
    void init(CActor* actor, GameWorldView* view, Kiv::Composite::Node* parent, const char* nameKey,
              Kiv::Math::Vector2 scale);
    void updateFrame();

    // The forwarding setters.
    void setEnabled(bool enabled);
    // The whole plaque hidden for a hider (a buff's block) until that hider
    // shows it again: the plaque is enabled again only once the last of its
    // hiders is gone, so one buff's end does not show a plaque another
    // still hides. A show without a hide enables it.
    void hideWhole(bool hidden);
    void setVisible(bool visible);
    void fadeTo(float alpha, float seconds) { mWidget.fadeTo(alpha, seconds); }
    void fadeInnerTo(float alpha, float seconds) { mWidget.fadeInnerTo(alpha, seconds); }
    // Keeps the text as the raw name and the key (the flag is not read);
    // the widget shows the key's localised text.
    void setName(const Kiv::Base::WString& text, const char* key, uint32_t flag);
    void refreshName();
    virtual void onLanguageChanged();
    void setNameFont(const char* path, const char* name);
    void setCaptionKey(const char* key);
    void setStyleName(const char* name) { mWidget.setStyleName(name); }
    void setVisualState(uint32_t state) { mWidget.setState(uint8_t(state), 0); }
    void setAnchorLocator(uint32_t locatorHash);
    void showRow(bool shown, int32_t row) { mWidget.showRow(shown, row); }
    void showRowIndicator(float position);
    void hideRowIndicator();
    void setIcon(uint32_t value) { mWidget.setIcon(value); }
    void setNameVisible(bool visible) { mWidget.setNameVisible(visible); }
    void setSideLabelVisible(bool visible) { mWidget.setSideLabelVisible(visible); }
    void setIconVisible(bool visible) { mWidget.setIconVisible(visible); }
    void setCaptionShown(bool shown) { mWidget.setCaptionShown(shown); }
    // Where an attachment stands around the widget: left of it, above it
    // (the default), right of it, below it, or centred on it; each
    // vertically or horizontally centred on the widget.
    static constexpr uint32_t kPlaceLeft = 0;
    static constexpr uint32_t kPlaceAbove = 1;
    static constexpr uint32_t kPlaceRight = 2;
    static constexpr uint32_t kPlaceBelow = 3;
    static constexpr uint32_t kPlaceCentre = 4;
    // The first free slot at the placement; nothing when all four are taken
    // (or the node is null or held already).
    void addAttachment(Kiv::Composite::Node* node, uint32_t placement = kPlaceAbove);
    // The placement of an attached node; kPlaceAbove when not attached.
    uint32_t placementOf(const Kiv::Composite::Node* node) const;
    // The later slots move up; the node leaves its parent.
    void removeAttachment(Kiv::Composite::Node* node);
    // Each in slot order takes its preferred size (a layout node), stands
    // centred on the widget's top edge and is shown or hidden.
    void showAttachments(bool shown);
    uint32_t attachmentCount() const;
    Kiv::Composite::Node* attachment(uint32_t slot) const
    {
        return slot < kAttachmentSlots ? mpAttachments[slot] : nullptr;
    }

    // The fixed health pair shown instead of the attributes.
    void setFixedValues(bool on, float value, float maximum);
    // Layer units added to the projected place.
    void setScreenOffset(Kiv::Math::Vector2 offset) { mScreenOffset = offset; }
    // Layer units the widget stands above its anchor's projection.
    void setVerticalOffset(int32_t pixels) { mWidget.mVerticalOffset = pixels; }
    // A fixed screen position instead of the projection.
    void setFixedPosition(bool on, Kiv::Math::Vector2 position);

    PlaqueWidget mWidget;
    CActor* mpActor = nullptr;
    GameWorldView* mpView = nullptr;
    uint8_t mbEnabled = 1;
    uint8_t mWholeHiders = 0;
    float mFixedHealth = 0.0f;
    float mFixedHealthMax = 0.0f;
    uint8_t mbFixedValues = 0;
    uint8_t mbFixedPosition = 0;
    Kiv::Math::Vector2 mFixedPosition{0.0f, 0.0f};
    Kiv::Math::Vector3 mAnchorOffset{0.0f, 0.0f, 0.0f};
    Kiv::Math::Vector2 mScreenOffset{0.0f, 0.0f};
    uint32_t mReserved = 0;
    uint32_t mHealthMaxIndex = kAttrHealthMax;
    Kiv::Composite::Node* mpAttachments[kAttachmentSlots] = {};
    uint8_t mPlacements[kAttachmentSlots] = {kPlaceAbove, kPlaceAbove, kPlaceAbove, kPlaceAbove};
    Kiv::Base::WString mNameText;
    // FNV-1a of the text between the first "[" and "]" of the name; 0: none.
    uint32_t mScriptVariableHash = 0;
    int32_t mCountdown = kInitialCountdown;
    const char* mpNameKey = nullptr;
    Kiv::Base::WString mRawName;

    // The event's handler: the variable's table and name hash.
    static void onLevelScriptVariable(void* subscriber, BehaviorMemory* table, uint32_t variableHash);

private:
    void placeWidget(Kiv::Math::Vector2 position);
    // A screen point in the coordinates of the widget's parent (the point
    // itself without a parent).
    Kiv::Math::Vector2 toLayer(Kiv::Math::Vector2 screenPoint);
    bool clientVisible() const;
};

// FNV-1a of the text between the first "[" and the "]" after it; 0 when
// there is none.
uint32_t bracketedVariableHash(const Kiv::Base::WString& text);

} // namespace Kiv::Gameplay
