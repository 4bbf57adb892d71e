/*
 * Gives the component registry a name for each of the seven render component types. The names are
 * plain strings, independent of the C++ class names, so renaming a class leaves them unchanged
 * until the string is edited as well.
 */
#include "engine/render/RenderComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/TextMesh.h"
#include "engine/render/TrailRenderer.h"

namespace engine {

void RegisterRenderComponents(ComponentRegistry& registry) {
    registry.Register<Camera>("Camera");
    registry.Register<Light>("Light");
    registry.Register<MeshRenderer>("MeshRenderer");
    registry.Register<TrailRenderer>("TrailRenderer");
    registry.Register<LineRenderer>("LineRenderer");
    registry.Register<ParticleEffect>("ParticleEffect");
    registry.Register<TextMesh>("TextMesh");
}

}  // namespace engine
