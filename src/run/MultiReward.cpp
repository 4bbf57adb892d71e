/*
 * Exposes multiIndex to the field binder under its own name.
 */
#include "run/MultiReward.h"

#include "engine/core/FieldBinder.h"

namespace scrivel {

void MultiReward::BindFields(engine::FieldBinder& b) {
    b.Field("multiIndex", multiIndex);
}

}  // namespace scrivel
