// Debug lines: where the object goes, what the line renderer holds, and that the renderer draws
// the ribbon where the points are, facing the camera, whatever its parent does.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "../support/TestSupport.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderSystem.h"
#include "util/Utils.h"

namespace scrivel {
namespace {

using engine::GameObject;

class DrawLine : public ::testing::Test {
protected:
    DrawLine() {
        engine::WindowConfig cfg;
        cfg.mode = engine::DisplayMode::Headless;
        rs = &engine::RenderSystem::Install(fx.engine(), cfg);
        rs->drawInHeadless = true;
        GameObject* cam = world().CreateGameObject("Main Camera");
        cam->SetTag("MainCamera");
        cam->AddComponent<engine::Camera>();
        cam->transform().SetPosition({0, 6, -8});
        cam->transform().SetEulerAngles({30, 0, 0});
        eye = cam->transform().position();
        parent = world().CreateGameObject("Parent");
        parent->transform().SetPosition({3, 1, 2});
        parent->transform().SetEulerAngles({0, 40, 10});
        parent->transform().SetLocalScale({2, 2, 2});
    }
    engine::World& world() { return fx.engine().world(); }

    // The ribbon's vertices in world space, as the renderer places them.
    std::vector<glm::vec3> WorldVertices(engine::LineRenderer& line) {
        std::vector<glm::vec3> out;
        const glm::mat4 m = line.transform().localToWorldMatrix();
        for (const auto& v : line.mesh()->vertices) out.push_back(glm::vec3(m * glm::vec4(v.position, 1)));
        return out;
    }
    // Each point's pair of vertices sits across the point, `width` apart, at right angles to
    // the line and to the way to the camera.
    void ExpectRibbon(engine::LineRenderer& line, const std::vector<glm::vec3>& points, float width) {
        const auto w = WorldVertices(line);
        ASSERT_EQ(w.size(), points.size() * 2);
        const glm::vec3 dir = glm::normalize(points.back() - points.front());
        for (std::size_t i = 0; i < points.size(); ++i) {
            const glm::vec3 a = w[2 * i], b = w[2 * i + 1];
            EXPECT_NEAR(glm::distance((a + b) * 0.5f, points[i]), 0.0f, 1e-4f) << "point " << i;
            EXPECT_NEAR(glm::distance(a, b), width, 1e-4f) << "point " << i;
            const glm::vec3 across = glm::normalize(b - a);
            EXPECT_NEAR(glm::dot(across, dir), 0.0f, 1e-4f);
            EXPECT_NEAR(glm::dot(across, glm::normalize(eye - points[i])), 0.0f, 1e-4f);
        }
    }

    testing_support::EngineFixture fx;
    engine::RenderSystem* rs = nullptr;
    GameObject* parent = nullptr;
    glm::vec3 eye{0.0f};
};

TEST_F(DrawLine, MakesAColouredBlendedLineUnderTheParentStartingAtStart) {
    const glm::vec3 start{1, 0.5f, 4}, end{-2, 0.5f, 9};
    const glm::vec4 red{1, 0.1f, 0.1f, 0.8f};
    fx.Frames(1);
    const engine::RenderStats before = rs->stats();  // the sky alone
    GameObject* go = Utils::DrawLine(start, end, red, &parent->transform());
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->transform().parent(), &parent->transform());
    EXPECT_NEAR(glm::distance(go->transform().position(), start), 0.0f, 1e-4f);
    auto* line = go->GetComponent<engine::LineRenderer>();
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->positionCount(), 2);
    EXPECT_EQ(line->GetPosition(0), start);
    EXPECT_EQ(line->GetPosition(1), end);
    EXPECT_FLOAT_EQ(line->startWidth, 0.1f);
    EXPECT_FLOAT_EQ(line->endWidth, 0.1f);
    EXPECT_EQ(line->startColor, red);
    EXPECT_EQ(line->endColor, red);
    auto mat = line->material(0);
    ASSERT_NE(mat, nullptr);
    EXPECT_FALSE(mat->lit);
    EXPECT_TRUE(mat->transparent()) << "blended, so drawn after opaque without depth writes";
    EXPECT_TRUE(mat->doubleSided);
    EXPECT_EQ(mat->color, glm::vec4(1.0f)) << "the colour comes from the vertices";
    for (const auto& v : line->mesh()->vertices) EXPECT_EQ(v.color, red);
    // Straight away, before any frame, the ribbon is in place (the parent's scale does not widen it).
    ExpectRibbon(*line, {start, end}, 0.1f);

    // World-space points stay put when the parent moves; the next frame rebuilds for the camera.
    parent->transform().SetPosition({-4, 2, 0});
    parent->transform().SetEulerAngles({20, -70, 0});
    fx.Frames(1);
    ExpectRibbon(*line, {start, end}, 0.1f);
    EXPECT_EQ(rs->stats().triangles - before.triangles, 2) << "the renderer drew the ribbon";
    EXPECT_EQ(rs->stats().drawCalls - before.drawCalls, 1);
}

TEST_F(DrawLine, WidthAndColourFollowTheLengthAndLocalPointsMoveWithTheObject) {
    GameObject* go = world().CreateGameObject("Path", &parent->transform());
    auto* line = go->AddComponent<engine::LineRenderer>();
    line->useWorldSpace = false;
    line->positions = {{0, 0, 0}, {0, 0, 1}, {0, 0, 4}};
    line->SetWidth(0.4f, 0.0f);
    line->SetColors({1, 0, 0, 1}, {0, 0, 1, 0});
    line->Rebuild(eye);
    const auto& v = line->mesh()->vertices;
    ASSERT_EQ(v.size(), 6u);
    // The middle point is a quarter of the way along.
    EXPECT_NEAR(v[2].color.r, 0.75f, 1e-5f);
    EXPECT_NEAR(v[2].color.b, 0.25f, 1e-5f);
    EXPECT_NEAR(v[2].color.a, 0.75f, 1e-5f);
    std::vector<glm::vec3> world;
    for (const auto& p : line->positions) world.push_back(go->transform().TransformPoint(p));
    const auto w = WorldVertices(*line);
    EXPECT_NEAR(glm::distance(w[0], w[1]), 0.4f, 1e-4f);
    EXPECT_NEAR(glm::distance(w[2], w[3]), 0.3f, 1e-4f);
    EXPECT_NEAR(glm::distance(w[4], w[5]), 0.0f, 1e-4f);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(glm::distance((w[2 * i] + w[2 * i + 1]) * 0.5f, world[i]), 0.0f, 1e-4f);

    // Fewer than two points, or an object scaled to nothing, draw nothing (and do not fail).
    line->SetPositionCount(1);
    line->Rebuild(eye);
    EXPECT_TRUE(line->mesh()->vertices.empty());
    line->SetPositionCount(2);
    parent->transform().SetLocalScale({0, 0, 0});
    line->Rebuild(eye);
    EXPECT_TRUE(line->mesh()->vertices.empty());
}

}  // namespace
}  // namespace scrivel
