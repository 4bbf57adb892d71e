/*
 * Cuts the pencil's body where it meets an object tagged "Frame" or "Wheel", with a sound and a
 * short vibration.
 */
#include "run/PencilBody.h"

#include "engine/core/Contact.h"
#include "engine/core/GameObject.h"
#include "platform/AudioPlayer.h"
#include "run/ScrivelGameView.h"

namespace scrivel {

void PencilBody::OnContactBegin(const engine::Contact& c) {
    ScrivelGameView* view = ScrivelGameView::instance;
    engine::GameObject* other = c.other.get();
    if (!view || !other) return;
    if (!other->CompareTag("Frame") && !other->CompareTag("Wheel")) return;
    // front() on an empty list is undefined, so a contact without points cuts nothing.
    if (c.points.empty()) return;
    view->SlicePencilBody(c.points.front());
    AudioPlayer::Instance()->PlayEffectByKey("InkPot");
    AudioPlayer::Instance()->Vibrate("light");
}

}  // namespace scrivel
