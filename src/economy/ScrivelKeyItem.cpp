/*
 * Lets a pencil pick up the key of a level once. Start removes a key the player record already
 * counts as taken, and a contact from a pencil records the level and raises the key count before
 * the key removes itself.
 */
#include "economy/ScrivelKeyItem.h"

#include "engine/core/Contact.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "platform/AudioPlayer.h"
#include "player/PlayerMan.h"
#include "run/Pencil.h"
#include "run/ScrivelGameView.h"

namespace scrivel {

int ScrivelKeyItem::CurrentLevel() {
    return ScrivelGameView::instance ? ScrivelGameView::instance->config.id
                                     : PlayerMan::Instance()->GetLevel();
}

void ScrivelKeyItem::Start() {
    if (PlayerMan::Instance()->IsKeyColledted(CurrentLevel())) gameObject().world().Destroy(&gameObject());
}

void ScrivelKeyItem::OnTriggerEnter(const engine::Contact& c) {
    engine::GameObject* other = c.other.get();
    if (taken_ || !other) return;
    // Only the running pencil takes the key (its body or its head).
    engine::Transform* t = &other->transform();
    while (t && !t->gameObject().GetComponent<Pencil>()) t = t->parent();
    // No parent carries a Pencil, so the key stays for a later contact.
    if (!t) return;
    // Set before the grant, so a further contact reaching this key, such as the head after the
    // body, cannot count twice.
    taken_ = true;
    PlayerMan& pm = *PlayerMan::Instance();
    const int level = CurrentLevel();
    pm.AddKeyCollectedLevel(level);
    pm.AddCurrentKeyCount();
    engine::Log::Info("key collected on level " + std::to_string(level) + ", keys " +
                      std::to_string(pm.player.currentKeyCount));
    AudioPlayer::Instance()->PlayEffectByKey("get_items");
    AudioPlayer::Instance()->Vibrate("light");
    gameObject().world().Destroy(&gameObject());
}

}  // namespace scrivel
