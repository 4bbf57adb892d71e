#pragma once
#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/Bitmap.h"
#include "engine/render/CameraView.h"
#include "engine/render/ProgramCache.h"
#include "engine/render/Quality.h"
#include "engine/render/SpriteBatch.h"

namespace engine {

class DrawRehearsal;
class Mesh;
class Material;
class Shader;
class Texture;
class Window;

// Sun, ambient and sky of the scene.
struct LightSettings {
    glm::vec3 direction{-0.35f, -0.85f, 0.4f};  // the way the light travels
    glm::vec3 color{0.62f, 0.60f, 0.56f};
    glm::vec3 ambientSky{0.44f, 0.47f, 0.55f};
    glm::vec3 ambientGround{0.30f, 0.29f, 0.28f};
    glm::vec3 skyTop{0.42f, 0.68f, 0.98f};
    glm::vec3 skyHorizon{0.80f, 0.91f, 1.0f};
    glm::vec3 skyBottom{0.95f, 0.97f, 1.0f};
    float fogStart = 45.0f;
    float fogEnd = 140.0f;
};

// One mesh slot to draw this frame.
struct DrawItem {
    Mesh* mesh = nullptr;
    int subMesh = 0;
    Material* material = nullptr;
    glm::mat4 model{1.0f};
    glm::vec4 tint{1.0f};
};

// A soft dark disc on the ground under an object.
struct ShadowBlob {
    glm::vec3 position{0.0f};  // on the ground
    float radius = 0.5f;
    float strength = 0.35f;
};

// What the last frame cost.
struct RenderStats {
    int drawCalls = 0;
    int triangles = 0;
    int instances = 0;  // scene objects drawn
    int sceneBatches = 0;
    int uiDrawCalls = 0;
};

// A run of draw items that share mesh, slot and material: one instanced draw call.
struct DrawBatch {
    Mesh* mesh = nullptr;
    int subMesh = 0;
    Material* material = nullptr;
    std::uint32_t first = 0;
    std::uint32_t count = 0;
    bool transparent = false;
};

// Draws a frame: sky, the submitted meshes in instanced batches, blob shadows, then the UI.
// Without GL (headless) it still sorts, batches and counts, so the numbers match a real frame.
class Renderer {
public:
    static constexpr std::uint32_t kMaxInstances = 512;

    // Linked programs are kept in programCacheDir between runs ("" keeps none).
    explicit Renderer(Window* window, std::string programCacheDir = "");
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    void SetQuality(const Quality& q) { quality_ = q; }
    const Quality& quality() const { return quality_; }
    LightSettings& light() { return light_; }
    glm::vec4 barColor{0.07f, 0.08f, 0.11f, 1.0f};

    void Submit(const DrawItem& item);
    void SubmitShadow(const ShadowBlob& blob);
    SpriteBatch& ui() { return ui_; }

    // Renders everything submitted since the last call, then empties the queues.
    void Render(const CameraView& camera);
    const RenderStats& stats() const { return stats_; }
    bool hasGl() const { return gl_ != nullptr; }
    // GL programs in use, and how many of them the window's context compiled itself (not loaded
    // from the program folder).
    int programCount() const { return programCount_; }
    int programsCompiledHere() const { return programsCompiledHere_; }
    // The program folder lacked some of the programs: a first start (or a new driver).
    bool firstStart() const { return firstStart_; }
    // A first start's rehearsal of its first frame, begun with this renderer; null once taken or
    // when there is none.
    std::unique_ptr<DrawRehearsal> TakeRehearsal();

    // Draws one frame, not meant to be seen, in which each pipeline of the renderer meets each of
    // these textures once: an opaque and a transparent mesh with each and without, a blob shadow,
    // the UI with each (once clipped), and the way to the window. The driver builds what those
    // draws need now, and a cache of its own keeps it for the next process.
    void Rehearse(const std::vector<Texture*>& textures);

    // Sorts items (opaque by material and mesh, transparent back to front) and groups them.
    static std::vector<DrawBatch> PlanBatches(std::vector<DrawItem>& items, const glm::vec3& cameraPosition);

    // The last rendered frame as shown in the window (top row first); none without GL.
    std::optional<Bitmap> ReadPixels();
    bool Screenshot(const std::string& path);

private:
    struct GlState;
    void DrawScene(const CameraView& camera, const std::vector<DrawBatch>& batches);
    void DrawUi();

    Window* window_ = nullptr;
    ProgramCache programCache_;
    Quality quality_ = Quality::ForLevel(5);
    LightSettings light_;
    std::vector<DrawItem> items_;
    std::vector<ShadowBlob> shadows_;
    SpriteBatch ui_;
    RenderStats stats_;
    std::unique_ptr<GlState> gl_;
    int programCount_ = 0, programsCompiledHere_ = 0;
    bool firstStart_ = false;
    std::unique_ptr<DrawRehearsal> rehearsal_;
};

}  // namespace engine
