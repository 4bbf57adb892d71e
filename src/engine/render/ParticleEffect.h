#pragma once
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FieldBinder.h"

namespace engine {

class Material;
class Renderer;

// A burst of small tumbling flakes (the win's confetti). Shown: plays when its object is
// activated (playOnEnable); hidden: deactivating it clears every flake. JSON fields:
// "playOnEnable" (true), "loop" (false: one burst), "count" (90), "lifetime" (2.2 s),
// "speed" (7), "spread" (degrees around "direction", 35), "direction" ([0,1,0]), "gravity" (6),
// "drag" (1.2), "size" (0.18), "spin" (degrees per second, 540), "colors" (list of colours).
class ParticleEffect : public Component {
public:
    bool playOnEnable = true;
    bool loop = false;
    int count = 90;
    float lifetime = 2.2f;
    float speed = 7.0f;
    float spread = 35.0f;
    glm::vec3 direction{0.0f, 1.0f, 0.0f};
    float gravity = 6.0f;
    float drag = 1.2f;
    float size = 0.18f;
    float spin = 540.0f;
    std::vector<glm::vec4> colors{{1.0f, 0.36f, 0.42f, 1},
                                  {1.0f, 0.8f, 0.2f, 1},
                                  {0.3f, 0.78f, 1.0f, 1},
                                  {0.45f, 0.9f, 0.45f, 1},
                                  {0.75f, 0.5f, 1.0f, 1}};

    ParticleEffect();
    ~ParticleEffect() override;
    void BindFields(FieldBinder& b) override;
    void OnEnable() override;
    void OnDisable() override { Clear(); }
    void Update() override;

    void Play();
    void Stop() { playing_ = false; }
    void Clear() {
        flakes_.clear();
        playing_ = false;
    }
    bool isPlaying() const { return playing_ || !flakes_.empty(); }
    std::size_t aliveCount() const { return flakes_.size(); }

    void Submit(Renderer& renderer);

private:
    struct Flake {
        glm::vec3 pos, vel, axis;
        float angle, age, life;
        glm::vec4 color;
        glm::vec2 shape;
    };
    void Emit();
    std::vector<Flake> flakes_;
    std::shared_ptr<Material> material_;
    std::mt19937 rng_;
    bool playing_ = false;
    float clock_ = 0.0f;
};

}  // namespace engine
