/*
 * Simulates bursts of small tumbling flakes and draws each as a scaled quad. Play seeds the
 * generator, resets the clock and calls Emit, which appends a burst to flakes_. Update then ages
 * and moves the flakes, removes expired ones and decides whether to emit again or stop. Submit
 * only reads that state, so it can be called without advancing the effect.
 */
#include "engine/render/ParticleEffect.h"

#include <algorithm>
#include <cmath>
#include <glm/ext/matrix_transform.hpp>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/MeshGen.h"
#include "engine/render/Renderer.h"

namespace engine {

ParticleEffect::ParticleEffect() : material_(Material::Make("confetti", glm::vec4(1.0f), true)) {
    // The quad has a single front side, and a spinning flake shows its back half of the time.
    material_->doubleSided = true;
}

ParticleEffect::~ParticleEffect() = default;

void ParticleEffect::BindFields(FieldBinder& b) {
    b.Field("playOnEnable", playOnEnable);
    b.Field("loop", loop);
    b.Field("count", count);
    b.Field("lifetime", lifetime);
    b.Field("speed", speed);
    b.Field("spread", spread);
    b.Field("direction", direction);
    b.Field("gravity", gravity);
    b.Field("drag", drag);
    b.Field("size", size);
    b.Field("spin", spin);
    b.Field("colors", colors);
}

void ParticleEffect::OnEnable() {
    if (playOnEnable) Play();
}

// Flakes still in flight are kept, so playing again adds a second burst to the first.
void ParticleEffect::Play() {
    // Seeded from the engine so a headless run is repeatable.
    rng_.seed(Engine::Exists() ? Engine::Get().random()() : 1u);
    playing_ = true;
    clock_ = 0.0f;
    Emit();
}

void ParticleEffect::Emit() {
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    const glm::vec3 origin = transform().position();
    glm::vec3 dir = glm::length(direction) > 1e-5f ? glm::normalize(transform().TransformDirection(direction))
                                                   : glm::vec3(0, 1, 0);
    // The helper must not be nearly parallel to dir, or the cross product would shrink towards
    // zero and couldn't be normalised.
    const glm::vec3 helper = std::abs(dir.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    const glm::vec3 t1 = glm::normalize(glm::cross(dir, helper));
    const glm::vec3 t2 = glm::cross(dir, t1);
    const int n = std::clamp(count, 0, 2000);
    for (int i = 0; i < n; ++i) {
        // The square root spreads flakes evenly over the cone instead of crowding its axis. With a
        // spread of 30 degrees, a draw of 0.25 gives 15, so a quarter of them fall within the
        // inner half.
        const float a = glm::radians(spread) * std::sqrt(u(rng_));
        const float r = 6.2831853f * u(rng_);
        const glm::vec3 d = dir * std::cos(a) + (t1 * std::cos(r) + t2 * std::sin(r)) * std::sin(a);
        Flake f;
        f.pos = origin;
        f.vel = d * speed * (0.55f + 0.45f * u(rng_));
        f.axis = glm::normalize(glm::vec3(u(rng_) - 0.5f, u(rng_) - 0.5f, u(rng_) - 0.5f) + glm::vec3(0.01f));
        f.angle = 360.0f * u(rng_);
        f.age = 0.0f;
        // A lifetime of 2 gives lives between 1.4 and 2 seconds, so a looping burst is gone by the
        // time the next one starts.
        f.life = lifetime * (0.7f + 0.3f * u(rng_));
        // Of four colours, a draw of 0.6 picks index 2; the modulo guards against a product that
        // rounds up to the size.
        f.color = colors.empty()
                      ? glm::vec4(1.0f)
                      : colors[static_cast<std::size_t>(u(rng_) * static_cast<float>(colors.size())) %
                               colors.size()];
        f.shape = {1.0f, 0.5f + 0.3f * u(rng_)};
        flakes_.push_back(f);
    }
}

void ParticleEffect::Update() {
    const float dt = Time::deltaTime();
    clock_ += dt;
    for (Flake& f : flakes_) {
        f.age += dt;
        f.vel.y -= gravity * dt;
        // The exponential makes the damping independent of frame rate: two steps of 0.01 slow a
        // flake as much as one of 0.02.
        f.vel *= std::exp(-drag * dt);
        f.pos += f.vel * dt;
        f.angle += spin * dt;
    }
    flakes_.erase(
        std::remove_if(flakes_.begin(), flakes_.end(), [](const Flake& f) { return f.age >= f.life; }),
        flakes_.end());
    // Runs after the removal, so a single burst ends in the same update that drops its last flake.
    if (playing_ && loop && clock_ >= lifetime) {
        clock_ = 0.0f;
        Emit();
    } else if (playing_ && !loop && flakes_.empty()) {
        playing_ = false;
    }
}

void ParticleEffect::Submit(Renderer& r) {
    auto quad = MeshGen::Shared("Quad");
    // At an age of 1.8 out of 2, k is 0.2 / 0.4 = 0.5, half the full size.
    for (const Flake& f : flakes_) {
        // Flakes shrink away during the last fifth of their life.
        const float k = std::clamp((f.life - f.age) / (0.2f * f.life), 0.0f, 1.0f);
        // Scale applies first, then rotation, then translation, so each flake spins about its own
        // centre.
        glm::mat4 m = glm::translate(glm::mat4(1.0f), f.pos);
        m = glm::rotate(m, glm::radians(f.angle), f.axis);
        m = glm::scale(m, glm::vec3(size * f.shape.x * k, size * f.shape.y * k, 1.0f));
        DrawItem d{quad.get(), 0, material_.get(), m, f.color};
        r.Submit(d);
    }
}

}  // namespace engine
