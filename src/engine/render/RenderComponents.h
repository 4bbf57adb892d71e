#pragma once

namespace engine {

class ComponentRegistry;

// Registers Camera, Light, MeshRenderer, TrailRenderer, ParticleEffect and TextMesh.
void RegisterRenderComponents(ComponentRegistry& registry);

}  // namespace engine
