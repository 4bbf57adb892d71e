/*
 * Binds the level's finish object to the template field "success".
 */
#include "run/ScrivelLevelComponent.h"

#include "engine/core/FieldBinder.h"

namespace scrivel {

void ScrivelLevelComponent::BindFields(engine::FieldBinder& b) {
    b.Field("success", success);
}

}  // namespace scrivel
