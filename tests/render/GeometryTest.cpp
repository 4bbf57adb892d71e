// Generated meshes, bounds, projection and letterboxing.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/ext/matrix_transform.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <set>

#include "engine/render/Bounds.h"
#include "engine/render/CameraView.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshGen.h"
#include "engine/render/Window.h"

namespace {

using namespace engine;

// Every triangle faces the way its vertex normals say (front faces are what the renderer keeps).
void ExpectWellFormed(const Mesh& m) {
    // A failed ASSERT leaves only this helper, not the test that called it, so a caller goes on
    // with its own checks and its next mesh.
    ASSERT_FALSE(m.indices.empty()) << m.name;
    ASSERT_EQ(m.indices.size() % 3, 0u);
    std::uint32_t covered = 0;
    for (const SubMesh& s : m.subMeshes) covered += s.indexCount;
    // The sub-mesh counts have to add up to the whole index list; a smaller sum would leave
    // triangles that belong to no slot.
    EXPECT_EQ(covered, m.indices.size()) << m.name;
    for (std::size_t i = 0; i < m.indices.size(); i += 3) {
        // Indices are checked before they are used, because the three lines below read the
        // vertices without any range check.
        for (int k = 0; k < 3; ++k) ASSERT_LT(m.indices[i + k], m.vertices.size());
        const Vertex& a = m.vertices[m.indices[i]];
        const Vertex& b = m.vertices[m.indices[i + 1]];
        const Vertex& c = m.vertices[m.indices[i + 2]];
        // The cross product of two edges points to the side from which the corners run
        // counter-clockwise, and its length is twice the triangle's area.
        const glm::vec3 face = glm::cross(b.position - a.position, c.position - a.position);
        // A triangle with almost no area, as where a row of vertices meets in one point, has no
        // usable direction and is passed over.
        if (glm::length(face) < 1e-7f) continue;
        // Smooth shapes have a different normal at each corner, so the sum serves as their common
        // direction. Only the sign counts: a positive product means winding and normals agree.
        EXPECT_GT(glm::dot(face, a.normal + b.normal + c.normal), 0.0f) << m.name << " triangle " << i / 3;
    }
}

TEST(Meshes, ShapesAreClosedWoundOutwardAndSizedAsDocumented) {
    struct Case {
        std::shared_ptr<Mesh> mesh;
        glm::vec3 min, max;
    };
    // A hexagon with its corners at radius 0.5 along x reaches only to its flat sides along z: 0.5
    // * sqrt(3) / 2, about 0.433.
    const float hexHalfDepth = 0.5f * std::sqrt(3.0f) / 2.0f;
    const Case cases[] = {
        {MeshGen::Box(), {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {MeshGen::Cylinder(), {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {MeshGen::Prism(6), {-0.5f, -0.5f, -hexHalfDepth}, {0.5f, 0.5f, hexHalfDepth}},
        {MeshGen::Cone(), {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {MeshGen::Plane(3), {-0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}},
        {MeshGen::Sphere(), {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {MeshGen::SawWheel(12), {-0.5f, -0.5f, -0.03f}, {0.5f, 0.5f, 0.03f}},
        {MeshGen::PencilBody(), {-0.5f, 0, -hexHalfDepth}, {0.5f, 1, hexHalfDepth}},
        {MeshGen::PencilHead(), {-0.5f, 0, -hexHalfDepth}, {0.5f, MeshGen::kPencilHeadLength, hexHalfDepth}},
        {MeshGen::Quad(), {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}},
    };
    for (const Case& c : cases) {
        ExpectWellFormed(*c.mesh);
        const Bounds& b = c.mesh->bounds();
        // Round shapes are built from straight pieces and may stop a little short of their full
        // radius, hence the tolerance of 0.02. It is still below the saw wheel's half thickness of
        // 0.03, so a wheel flattened to nothing would fail.
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(b.min()[i], c.min[i], 0.02f) << c.mesh->name << " axis " << i;
            EXPECT_NEAR(b.max()[i], c.max[i], 0.02f) << c.mesh->name << " axis " << i;
        }
    }
}

TEST(Meshes, PencilStandsOnItsBaseWithTheTipInSlotZero) {
    auto body = MeshGen::PencilBody();
    EXPECT_EQ(body->subMeshes.size(), 1u);
    // Scaling the body along y keeps its base where it is: the cut arithmetic relies on it.
    const Bounds scaled = body->bounds().Transformed(glm::scale(glm::mat4(1.0f), {0.3f, 2.5f, 0.3f}));
    // The body runs from y = 0 to 1, so a scale of 2.5 gives 0 to 2.5. A body centred on the
    // origin, as the box is, would sink to -1.25 instead.
    EXPECT_NEAR(scaled.min().y, 0.0f, 1e-5f);
    EXPECT_NEAR(scaled.size.y, 2.5f, 1e-5f);

    auto head = MeshGen::PencilHead();
    // Both slots are indexed below, so a head with fewer sub-meshes must stop the test here.
    ASSERT_EQ(head->subMeshes.size(), 2u);
    // Slot 0 holds the lead and the wood, slot 1 only paint; the point is the lowest vertex.
    std::set<int> parts0, parts1;
    float lowest = 1e9f;
    const auto& s0 = head->subMeshes[0];
    // All slots share one vertex array; walking the slot's index range reaches just the vertices
    // its triangles use.
    for (std::uint32_t i = s0.firstIndex; i < s0.firstIndex + s0.indexCount; ++i) {
        const Vertex& v = head->vertices[head->indices[i]];
        parts0.insert(static_cast<int>(v.part));
        lowest = std::min(lowest, v.position.y);
    }
    const auto& s1 = head->subMeshes[1];
    for (std::uint32_t i = s1.firstIndex; i < s1.firstIndex + s1.indexCount; ++i)
        parts1.insert(static_cast<int>(head->vertices[head->indices[i]].part));
    // Comparing whole sets catches a part that is missing as well as one that strayed in from the
    // other slot.
    EXPECT_EQ(parts0, (std::set<int>{static_cast<int>(VertexPart::Wood), static_cast<int>(VertexPart::Tip)}));
    EXPECT_EQ(parts1, std::set<int>{static_cast<int>(VertexPart::Paint)});
    // Only slot 0 fed this value, so the tip is shown to be in that slot and to sit at the head's
    // origin.
    EXPECT_NEAR(lowest, 0.0f, 1e-6f);
}

TEST(Meshes, SawWheelHasTheTeethAskedFor) {
    // Three is a very coarse outline and 40 a fine one, so the count is checked at both ends.
    for (int teeth : {3, 8, 16, 40}) {
        auto saw = MeshGen::SawWheel(teeth);
        ExpectWellFormed(*saw);
        // Tips are the outline points at full radius on the front face.
        int tips = 0;
        // The normal test keeps the front face and drops the rim and the back, where the same
        // outline points appear again. The radius test then drops the valleys between the teeth
        // and any centre point.
        for (const Vertex& v : saw->vertices)
            if (v.normal.z > 0.99f && std::abs(glm::length(glm::vec2(v.position)) - 0.5f) < 1e-4f) ++tips;
        EXPECT_EQ(tips, teeth);
    }
}

TEST(Bounds, TransformedBoxIsTheWorldAxisBoxAroundIt) {
    // The first triple is the centre and the second the full size, so this box reaches from -0.5
    // to 0.5 on each axis.
    const Bounds unit{{0, 0, 0}, {1, 1, 1}};
    const glm::mat4 m =
        glm::rotate(glm::translate(glm::mat4(1.0f), {5, 0, 0}), glm::radians(45.0f), {0, 1, 0});
    // The product applies from right to left: the box is stretched to 2 along x, then turned, then
    // moved to x = 5. Turning before stretching would give a different box.
    const Bounds b = unit.Transformed(glm::scale(m, {2, 1, 1}));
    EXPECT_NEAR(b.center.x, 5.0f, 1e-5f);
    // A 2 x 1 footprint turned 45 degrees: (2 + 1) / sqrt(2) on both x and z.
    EXPECT_NEAR(b.size.x, 3.0f / std::sqrt(2.0f), 1e-4f);
    EXPECT_NEAR(b.size.z, 3.0f / std::sqrt(2.0f), 1e-4f);
    // The turn is about y, so the height is left alone.
    EXPECT_NEAR(b.size.y, 1.0f, 1e-5f);
}

TEST(Projection, WorldToScreenAndBackRoundTrip) {
    CameraView cam;
    cam.position = {0, 5, -8};
    // The angles are pitch and yaw in radians; a tilted camera makes the round trip depend on the
    // rotation and not only on position and depth.
    cam.rotation = glm::quat(glm::radians(glm::vec3(25, 10, 0)));
    const glm::vec3 points[] = {{0, 0, 0}, {1.5f, 0.2f, 6}, {-2, 3, 20}, {0.3f, -1, 2}};
    for (const glm::vec3& p : points) {
        // The z of a screen point carries its depth. Without it the pixel would stand for a whole
        // ray and could not be turned back into one point.
        const glm::vec3 s = cam.WorldToScreenPoint(p);
        const glm::vec3 back = cam.ScreenToWorldPoint(s);
        EXPECT_NEAR(glm::distance(back, p), 0.0f, 1e-3f) << s.x << "," << s.y << "," << s.z;
    }
    // Orientation: right is right, up is up, ahead is positive depth.
    CameraView level;
    const glm::vec3 ahead = level.WorldToScreenPoint({0, 0, 10});
    // An untouched view has its centre at (360, 640), half of a 720 x 1280 screen, and a point
    // straight ahead lands there at any depth.
    EXPECT_NEAR(ahead.x, 360.0f, 1e-3f);
    EXPECT_NEAR(ahead.y, 640.0f, 1e-3f);
    EXPECT_NEAR(ahead.z, 10.0f, 1e-4f);
    EXPECT_GT(level.WorldToScreenPoint({1, 0, 10}).x, 360.0f);
    EXPECT_GT(level.WorldToScreenPoint({0, 1, 10}).y, 640.0f);
    // A ray through the screen centre runs along the camera's forward axis.
    glm::vec3 o, d;
    cam.ScreenPointToRay({360, 640}, o, d);
    // The dot product of two unit vectors is 1 only when they point the same way, so this checks
    // the ray's direction and its length together.
    EXPECT_NEAR(glm::dot(d, cam.forward()), 1.0f, 1e-4f);
}

TEST(Letterbox, DesignResolutionFitsTheWindowWithBars) {
    struct Case {
        glm::ivec2 drawable;
        Viewport expect;
    };
    // The scale is the smaller of the two side ratios. 450 / 720 and 800 / 1280 both give 0.625,
    // so no bars appear. At 1000 x 1280 the height limits it to 1, and the spare 280 pixels split
    // into 140 on each side. An empty drawable gives an empty viewport but keeps scale 1, not 0.
    const Case cases[] = {
        {{720, 1280}, {0, 0, 720, 1280, 1.0f}},
        {{450, 800}, {0, 0, 450, 800, 0.625f}},
        {{1000, 1280}, {140, 0, 720, 1280, 1.0f}},  // wide: bars left and right
        {{720, 1600}, {0, 160, 720, 1280, 1.0f}},   // tall: bars top and bottom
        {{1440, 2560}, {0, 0, 1440, 2560, 2.0f}},   // high-DPI drawable
        {{0, 0}, {0, 0, 0, 0, 1.0f}},
    };
    for (const Case& c : cases) {
        const Viewport v = Window::Letterbox(c.drawable, {720, 1280});
        EXPECT_EQ(v.x, c.expect.x);
        EXPECT_EQ(v.y, c.expect.y);
        EXPECT_EQ(v.width, c.expect.width);
        EXPECT_EQ(v.height, c.expect.height);
        EXPECT_FLOAT_EQ(v.scale, c.expect.scale);
    }
    // Window points to game pixels: y flips, bars fall outside the screen.
    WindowConfig cfg;
    cfg.mode = DisplayMode::Headless;
    cfg.width = 1000;
    cfg.height = 1280;
    auto w = Window::Create(cfg);
    // The left bar is 140 wide, so 500 becomes 360, and the flipped y is 1280 - 640 = 640.
    const glm::vec2 centre = w->WindowToScreen({500, 640});
    EXPECT_NEAR(centre.x, 360, 1e-3f);
    EXPECT_NEAR(centre.y, 640, 1e-3f);
    // The top left corner of the picture, where the window's y is 0 and the game's is at its full
    // height.
    const glm::vec2 corner = w->WindowToScreen({140, 0});
    EXPECT_NEAR(corner.x, 0, 1e-3f);
    EXPECT_NEAR(corner.y, 1280, 1e-3f);
    // Points in a bar are not clamped to the edge: 20 - 140 gives -120, which lets a caller tell
    // that the pointer is outside the picture.
    EXPECT_LT(w->WindowToScreen({20, 640}).x, 0.0f);
}

}  // namespace

TEST(SwapInterval, WholeMultiplesOfTheTargetWaitThatManyRefreshes) {
    // The interval is the number of refreshes per frame when the two rates divide almost evenly.
    // 59.94 / 60 = 0.999 counts as 1 and 119.88 / 60 = 1.998 as 2, while 144 / 60 = 2.4 and 90 /
    // 60 = 1.5 fall back to 1. A zero for either rate gives 1 as well.
    struct Case {
        double refreshHz, targetFps;
        int interval;
    } cases[] = {
        {60, 60, 1},  {59.94, 60, 1}, {120, 60, 2}, {119.88, 60, 2},
        {240, 60, 4}, {180, 60, 3},   {144, 60, 1},  // not a multiple: one refresh, the pacer waits
        {75, 60, 1},  {90, 60, 1},    {0, 60, 1},    // refresh unknown
        {120, 0, 1},                                 // unpaced
        {144, 72, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Window::SwapIntervalFor(c.refreshHz, c.targetFps), c.interval)
            << c.refreshHz << " Hz for " << c.targetFps;
}
