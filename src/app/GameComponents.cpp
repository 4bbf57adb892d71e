#include "app/GameComponents.h"

namespace scrivel {

void RegisterAllComponents(engine::ComponentRegistry& registry) {
    (void)registry;
}

}  // namespace scrivel
