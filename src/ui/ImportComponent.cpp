/*
 * Binds the icon's fields and, at start, switches its own object off unless the catalogue reports
 * cross promotion as open.
 */
#include "ui/ImportComponent.h"

#include "app/AppsMan.h"
#include "engine/core/FieldBinder.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"

namespace scrivel {

void ImportComponent::BindFields(engine::FieldBinder& b) {
    b.Field("icon", icon);
    b.Field("deltaTime", deltaTime);
}

void ImportComponent::Start() {
    if (!AppsMan::Instance()->IsCrossOpened()) gameObject().SetActive(false);
}

}  // namespace scrivel
