#pragma once

namespace engine {

class ComponentRegistry;

// Registers Canvas, Image, Text, Button, Toggle, ScrollRect, RectMask and Animator.
void RegisterUiComponents(ComponentRegistry& registry);

}  // namespace engine
