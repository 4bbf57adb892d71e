/*
 * Queues a frame's draw items, shadow blobs and UI quads, then draws them with OpenGL. Render
 * sorts the items into instanced batches, counts them for the stats, draws the scene into its own
 * target, brings that to the window, draws the UI over it and empties the queues. The GL objects
 * live in gl_, which the constructor sets only after the required shaders have built; without it,
 * planning and counting still run but nothing is drawn. Draw items hold plain pointers, so their
 * meshes and materials must outlive the Render call that uses them.
 */
#include "engine/render/Renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Log.h"
#include "engine/render/DrawRehearsal.h"
#include "engine/render/Gl.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshGen.h"
#include "engine/render/Shader.h"
#include "engine/render/ShaderSources.h"
#include "engine/render/Texture.h"
#include "engine/render/Window.h"

namespace engine {

namespace {

// A framebuffer with renderbuffer attachments, remade when its size or sample count changes. Its
// multisampled colour can be a texture instead, for a shader to resolve.
struct Target {
    GLuint fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0;
    // Ensure compares with requested, not samples. If 2 is asked for and the driver offers only 4,
    // samples drops to 0 while requested stays 2, so the next call with 2 reuses the target
    // instead of rebuilding it every frame.
    int requested = 0;  // samples asked for
    int samples = 0;    // samples in use
    bool hasDepth = false;
    bool textureAsked = false;
    bool colorIsTexture = false;  // else a renderbuffer

    // The colour name is deleted according to its kind, so colorIsTexture may be reset only after
    // that. Zeroed names make a second call harmless, and fbo = 0 makes the next Ensure rebuild.
    void Release() {
        if (fbo) glDeleteFramebuffers(1, &fbo);
        if (color && colorIsTexture) glDeleteTextures(1, &color);
        if (color && !colorIsTexture) glDeleteRenderbuffers(1, &color);
        if (depth) glDeleteRenderbuffers(1, &depth);
        fbo = color = depth = 0;
        width = height = 0;
        colorIsTexture = false;
    }
    // Makes the target match the request and tells whether it can be used. A rebuild leaves the
    // new framebuffer bound but a reuse binds nothing, so callers bind fbo themselves before
    // drawing.
    bool Ensure(int w, int h, int s, bool withDepth, bool textureColor = false) {
        if (fbo && w == width && h == height && s == requested && withDepth == hasDepth &&
            textureColor == textureAsked)
            return true;
        Release();
        width = w;
        height = h;
        requested = samples = s;
        hasDepth = withDepth;
        textureAsked = textureColor;
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        if (s > 0 && textureColor) {
            glGenTextures(1, &color);
            glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, color);
            glTexImage2DMultisample(GL_TEXTURE_2D_MULTISAMPLE, s, GL_RGBA8, w, h, GL_TRUE);
            GLint actual = 0;
            glGetTexLevelParameteriv(GL_TEXTURE_2D_MULTISAMPLE, 0, GL_TEXTURE_SAMPLES, &actual);
            glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, 0);
            // The resolve shader is told the sample count as a uniform, so the texture is kept
            // only when the driver gives exactly that count.
            if (actual == s) {
                colorIsTexture = true;
                glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D_MULTISAMPLE, color,
                                       0);
                return AttachDepth(withDepth);
            }
            // Another count than asked for: the renderbuffer below finds out what to do.
            glDeleteTextures(1, &color);
            color = 0;
        }
        glGenRenderbuffers(1, &color);
        glBindRenderbuffer(GL_RENDERBUFFER, color);
        if (s > 0)
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, GL_RGBA8, w, h);
        else
            glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
        if (s > 0) {
            // A driver may round a sample count up to one it has (llvmpipe offers 4 only): a
            // preset that asks for 2 would then cost and look like the one that asks for 4.
            // Take no multisampling in that case, the nearest count not above the one asked for.
            GLint actual = 0;
            glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &actual);
            if (actual > s) {
                Log::Info("renderer: " + std::to_string(s) +
                          "x multisampling not offered (the driver gives " + std::to_string(actual) +
                          "x); drawing without");
                glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
                // AttachDepth reads samples, so lowering it here gives the depth buffer the same
                // count as the colour. Attachments with different counts would leave the
                // framebuffer incomplete.
                s = samples = 0;
            }
        }
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
        return AttachDepth(withDepth);
    }
    // Last step of both paths through Ensure. It expects the new framebuffer to be bound and
    // width, height and samples to be final, and reports whether the finished framebuffer is
    // complete.
    bool AttachDepth(bool withDepth) {
        const int w = width, h = height, s = samples;
        if (withDepth) {
            glGenRenderbuffers(1, &depth);
            glBindRenderbuffer(GL_RENDERBUFFER, depth);
            if (s > 0)
                glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, GL_DEPTH_COMPONENT24, w, h);
            else
                glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
        }
        const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        if (!ok)
            Log::Error("renderer: framebuffer " + std::to_string(w) + "x" + std::to_string(h) +
                       " incomplete");
        return ok;
    }
};

}  // namespace

// Everything that needs a GL context, kept together so that one null pointer stands for drawing
// being off.
struct Renderer::GlState {
    Shader mesh, blob, sky, ui;
    // Desktop GL: the multisampled scene is averaged into the window by this program rather than
    // by a blit, whose driver-made shaders llvmpipe compiles afresh at every start.
    Shader resolveShader;
    // emptyVao holds no attributes. The sky and the resolve draw three vertices without vertex
    // data, yet core GL still wants a vertex array bound.
    GLuint emptyVao = 0, uiVao = 0, uiVbo = 0;
    // Counted in vertices, not bytes.
    std::size_t uiCapacity = 0;
    Target scene, resolve, present;
    std::shared_ptr<Mesh> blobMesh;
    std::vector<float> instanceData;
    int maxSamples = 0;
    bool es = false;
    // Tried limits the error query to the first direct blit; refused then sends later frames
    // through the resolved copy.
    bool directResolveTried = false, directResolveRefused = false;

    ~GlState() {
        if (!Gl::Available()) return;
        scene.Release();
        resolve.Release();
        present.Release();
        if (emptyVao) glDeleteVertexArrays(1, &emptyVao);
        if (uiVao) glDeleteVertexArrays(1, &uiVao);
        if (uiVbo) glDeleteBuffers(1, &uiVbo);
    }
};

// A null or headless window, or no GL, leaves gl_ empty. Otherwise programs missing from the cache
// are first stored from elsewhere, then all are built in this context, and last the UI buffers and
// the blob mesh are made.
Renderer::Renderer(Window* window, std::string programCacheDir)
    : window_(window), programCache_(std::move(programCacheDir)) {
    if (!window_ || window_->headless() || !Gl::Available()) return;
    auto gl = std::make_unique<GlState>();
    gl->es = Gl::isEs();
    const struct {
        Shader* shader;
        const char *name, *vertex, *fragment;
    } programs[] = {
        {&gl->mesh, "mesh", ShaderSources::kMeshVertex, ShaderSources::kMeshFragment},
        {&gl->blob, "blob", ShaderSources::kMeshVertex, ShaderSources::kBlobFragment},
        {&gl->sky, "sky", ShaderSources::kSkyVertex, ShaderSources::kSkyFragment},
        {&gl->ui, "ui", ShaderSources::kUiVertex, ShaderSources::kUiFragment},
        {&gl->resolveShader, "resolve", ShaderSources::kSkyVertex, ShaderSources::kResolveFragment}};
    // The resolve program stands last so that GL ES can drop it by taking one entry fewer, 4 of
    // the 5. Keep it there when adding programs.
    const std::size_t count = gl->es ? std::size(programs) - 1 : std::size(programs);
    // A first start finds no stored programs. Compiled in this context, they would leave the GLSL
    // compiler's tables with it for good (about 8 MB on Mesa); compiled and stored from a spare
    // context, the tables go with that one, and this context loads the binaries like any later start.
    std::vector<std::size_t> missing;
    // With the cache disabled the list stays empty, so both detours are skipped and the programs
    // are compiled in the build loop. It runs again after the rehearsal so that only what is still
    // not stored goes to the spare context.
    const auto findMissing = [&] {
        missing.clear();
        for (std::size_t i = 0; i < count; ++i)
            if (programCache_.enabled() && !Shader::IsStored(programs[i].name, programs[i].vertex,
                                                             programs[i].fragment, gl->es, programCache_))
                missing.push_back(i);
    };
    findMissing();
    // Better still, a process of its own compiles and stores them (DrawRehearsal): the
    // compiler's code is then never touched in this one.
    if (!missing.empty() && window_->config().rehearseFirstStart) {
        // RenderSystem reads this flag before its first frame to decide whether to rehearse that
        // frame as well.
        firstStart_ = true;
        // The rehearsal takes a second or two before the first frame; meanwhile the window shows
        // the game's colour rather than nothing.
        window_->ShowColor(window_->config().waitColor);
        DrawRehearsal::Plan plan = DrawRehearsal::For(*window_, *this, programCache_.dir(), {});
        // Only the programs are wanted at this point; the textures for a drawn rehearsal do not
        // exist yet, hence the empty list above.
        plan.draw = false;
        DrawRehearsal::RunAside(plan, 1);
        findMissing();
    }
    if (!missing.empty()) {
        std::size_t stored = 0;
        // A program that fails here is not lost: the build loop below tries every program again in
        // the main context.
        window_->WithSpareContext([&] {
            for (const std::size_t i : missing)
                if (Shader::Prepare(programs[i].name, programs[i].vertex, programs[i].fragment, gl->es,
                                    programCache_))
                    ++stored;
        });
        firstStart_ = true;
        Log::Info("renderer: " + std::to_string(stored) + " of " + std::to_string(missing.size()) +
                  " programs compiled aside and stored");
    }
    bool ok = true;
    for (std::size_t i = 0; i < count; ++i) {
        // Build is called before ok is looked at, so one failure does not stop the others from
        // being tried and reported.
        const bool built = programs[i].shader->Build(programs[i].name, programs[i].vertex,
                                                     programs[i].fragment, gl->es, &programCache_);
        // Without the resolve program the scene is resolved by a blit.
        ok = (built || programs[i].shader == &gl->resolveShader) && ok;
        programCount_ += built ? 1 : 0;
        programsCompiledHere_ += built && !programs[i].shader->fromCache() ? 1 : 0;
    }
    if (!ok) {
        Log::Error("renderer: shaders failed; nothing will be drawn");
        // Returning before gl_ is assigned destroys the local state, and the renderer goes on as
        // one that only counts.
        return;
    }
    glGenVertexArrays(1, &gl->emptyVao);
    glGenVertexArrays(1, &gl->uiVao);
    glGenBuffers(1, &gl->uiVbo);
    // The vertex array remembers these pointers together with uiVbo. DrawUi may enlarge the
    // buffer's storage later without repeating them, because the buffer's name stays the same.
    glBindVertexArray(gl->uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, gl->uiVbo);
    const auto stride = static_cast<GLsizei>(sizeof(UiVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(UiVertex, color)));
    glBindVertexArray(0);
    glGetIntegerv(GL_MAX_SAMPLES, &gl->maxSamples);
    gl->blobMesh = MeshGen::Plane();
    gl_ = std::move(gl);
    Gl::Check("renderer setup");
}

Renderer::~Renderer() = default;

// Drops items with no mesh or material, or with a sub-mesh out of range. Planning and drawing
// dereference all three without checking again.
void Renderer::Submit(const DrawItem& item) {
    if (!item.mesh || !item.material) return;
    if (item.subMesh < 0 || static_cast<std::size_t>(item.subMesh) >= item.mesh->subMeshes.size()) return;
    items_.push_back(item);
}

void Renderer::SubmitShadow(const ShadowBlob& blob) {
    shadows_.push_back(blob);
}

// Reorders items in place and groups equal neighbours. Opaque items using materials A, B, A with
// one mesh become A, A, B: one batch with first 0 and count 2, another with first 2 and count 1.
// Because first indexes the sorted list, items must stay unchanged until the batches are drawn.
std::vector<DrawBatch> Renderer::PlanBatches(std::vector<DrawItem>& items, const glm::vec3& cam) {
    const auto opaqueEnd = std::stable_partition(
        items.begin(), items.end(), [](const DrawItem& d) { return !d.material->transparent(); });
    // The pointer order means nothing in itself; it only brings equal items together. Opaque
    // surfaces can be drawn in any order because the depth test settles what is in front.
    std::sort(items.begin(), opaqueEnd, [](const DrawItem& a, const DrawItem& b) {
        if (a.material != b.material) return a.material < b.material;
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        return a.subMesh < b.subMesh;
    });
    // Transparent: far to near so that blending layers correctly.
    std::stable_sort(opaqueEnd, items.end(), [&cam](const DrawItem& a, const DrawItem& b) {
        // Column 3 of the model matrix is its translation, so the distance is measured to the
        // object's origin. Squared lengths give the same order without a root, and ties keep the
        // order of submission.
        const glm::vec3 pa(a.model[3]), pb(b.model[3]);
        return glm::dot(pa - cam, pa - cam) > glm::dot(pb - cam, pb - cam);
    });
    std::vector<DrawBatch> batches;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const DrawItem& d = items[i];
        const bool transparent = d.material->transparent();
        if (!batches.empty()) {
            // Only the last batch can grow, which keeps the far-to-near order: transparent A, B, A
            // stays three batches. A run of kMaxInstances + 1 equal items splits into a full batch
            // and one of 1.
            DrawBatch& b = batches.back();
            if (b.mesh == d.mesh && b.subMesh == d.subMesh && b.material == d.material &&
                b.transparent == transparent && b.count < kMaxInstances) {
                ++b.count;
                continue;
            }
        }
        batches.push_back({d.mesh, d.subMesh, d.material, static_cast<std::uint32_t>(i), 1, transparent});
    }
    return batches;
}

// The stats come from the plan rather than from GL, so they are filled without a context too. The
// queues are emptied even when DrawScene gives up early, so nothing leaks into the next frame.
void Renderer::Render(const CameraView& camera) {
    const std::vector<DrawBatch> batches = PlanBatches(items_, camera.position);
    stats_ = {};
    stats_.drawCalls = 1;  // sky
    stats_.triangles = 1;
    for (const DrawBatch& b : batches) {
        ++stats_.drawCalls;
        ++stats_.sceneBatches;
        stats_.instances += static_cast<int>(b.count);
        // Triangles count once per instance: a sub-mesh of 12 triangles drawn 10 times adds 120.
        stats_.triangles +=
            static_cast<int>(b.mesh->SubMeshTriangles(static_cast<std::size_t>(b.subMesh)) * b.count);
    }
    const bool shadows = quality_.shadows && !shadows_.empty();
    if (shadows) {
        // All blobs go out in one instanced draw of a plane made of two triangles.
        ++stats_.drawCalls;
        stats_.triangles += static_cast<int>(2 * shadows_.size());
    }
    stats_.uiDrawCalls = static_cast<int>(ui_.drawCalls());
    stats_.drawCalls += stats_.uiDrawCalls;
    stats_.triangles += static_cast<int>(ui_.triangles());

    if (gl_) {
        DrawScene(camera, batches);
        DrawUi();
        Gl::Check("frame");
    }
    items_.clear();
    shadows_.clear();
    ui_.Clear();
}

// Draws sky, opaque batches, shadows and transparent batches into the scene target, then copies
// the result to the window, or to present in off-screen mode. A completed copy leaves the
// destination bound, and DrawUi relies on that. An empty viewport or an unusable target ends the
// work for this frame.
void Renderer::DrawScene(const CameraView& camera, const std::vector<DrawBatch>& batches) {
    GlState& g = *gl_;
    const glm::ivec2 drawable = window_->drawableSize();
    const Viewport vp = window_->viewport();
    if (vp.width <= 0 || vp.height <= 0) return;
    const float scale = std::clamp(quality_.resolutionScale, 0.25f, 2.0f);
    // At a scale of 0.75 a 1920 x 1080 viewport gives a 1440 x 810 scene. The lower bound of 1
    // stops a tiny window from rounding to a size of zero.
    const int sw = std::max(1, static_cast<int>(std::lround(static_cast<float>(vp.width) * scale)));
    const int sh = std::max(1, static_cast<int>(std::lround(static_cast<float>(vp.height) * scale)));

    if (!g.scene.Ensure(sw, sh, std::min(quality_.msaaSamples, g.maxSamples), true, g.resolveShader.valid()))
        return;
    // Ensure may have lowered the count, so later choices use the target's own number and not the
    // preset's.
    const int samples = g.scene.samples;
    if (window_->mode() == DisplayMode::Offscreen && !g.present.Ensure(drawable.x, drawable.y, 0, false))
        return;
    // Multisamples resolve straight into the window when the scene fills it pixel for pixel (GL
    // wants the same rectangle on both sides); a scaled or letterboxed scene goes through a
    // resolved copy first. A driver that refuses the direct resolve is not asked again.
    const bool direct = samples > 0 && !g.directResolveRefused && sw == drawable.x && sh == drawable.y &&
                        vp.x == 0 && vp.y == 0 && vp.width == sw && vp.height == sh;
    // A direct resolve needs no copy, so its memory is given back. Without multisampling no copy
    // is needed either, since the scene itself can be scaled by a blit.
    if (direct) {
        g.resolve.Release();
    } else if (samples > 0 && !g.resolve.Ensure(sw, sh, 0, false)) {
        return;
    }

    glBindFramebuffer(GL_FRAMEBUFFER, g.scene.fbo);
    glViewport(0, 0, sw, sh);
    // glClear obeys the scissor box and the depth mask, so both are reset before it; a mask left
    // off would keep the last frame's depth.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(light_.skyHorizon.r, light_.skyHorizon.g, light_.skyHorizon.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // Sky.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    // With the depth test off nothing is written to depth either, so every mesh drawn later covers
    // the sky.
    g.sky.Use();
    g.sky.Set("u_top", light_.skyTop);
    g.sky.Set("u_horizon", light_.skyHorizon);
    g.sky.Set("u_bottom", light_.skyBottom);
    glBindVertexArray(g.emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);

    // Meshes.
    CameraView cam = camera;
    cam.screenSize = window_->designSize();
    const glm::mat4 vpm = cam.viewProjection();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Clockwise triangles are the front. A mesh wound the other way disappears unless its material
    // is double sided or transparent.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    g.mesh.Use();
    g.mesh.Set("u_viewProj", vpm);
    g.mesh.Set("u_lightDir", glm::normalize(light_.direction));
    g.mesh.Set("u_lightColor", light_.color);
    g.mesh.Set("u_ambientSky", light_.ambientSky);
    g.mesh.Set("u_ambientGround", light_.ambientGround);
    g.mesh.Set("u_camPos", camera.position);
    g.mesh.Set("u_fogColor", light_.skyHorizon);
    g.mesh.Set("u_fog", glm::vec2(light_.fogStart, light_.fogEnd));
    g.mesh.Set("u_tex", 0);

    // Packs each instance as 20 floats, 16 for the model matrix and 4 for the tint, so 3 instances
    // take 240 bytes. A change to this layout must be matched where the mesh's vertex array reads
    // it. glBufferData gives the buffer new storage each time, so earlier draws keep the data they
    // were issued with.
    const auto upload = [&g](Mesh* mesh, const DrawItem* first, std::uint32_t count) {
        g.instanceData.resize(static_cast<std::size_t>(count) * 20);
        float* out = g.instanceData.data();
        for (std::uint32_t i = 0; i < count; ++i) {
            std::copy_n(glm::value_ptr(first[i].model), 16, out);
            std::copy_n(glm::value_ptr(first[i].tint), 4, out + 16);
            out += 20;
        }
        glBindBuffer(GL_ARRAY_BUFFER, mesh->instanceBuffer());
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.instanceData.size() * sizeof(float)),
                     g.instanceData.data(), GL_STREAM_DRAW);
    };

    // Mirrors the GL blend state so that it is switched only when a batch differs from the one
    // before. It starts false because blending was disabled for the sky.
    bool blending = false;
    const auto drawBatch = [&](const DrawBatch& b) {
        if (b.transparent != blending) {
            blending = b.transparent;
            if (blending) {
                glEnable(GL_BLEND);
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                // Transparent surfaces are still tested against depth but do not write it, so they
                // cannot hide one another.
                glDepthMask(GL_FALSE);
            } else {
                glDisable(GL_BLEND);
                glDepthMask(GL_TRUE);
            }
        }
        Material& m = *b.material;
        if (m.doubleSided || b.transparent)
            glDisable(GL_CULL_FACE);
        else
            glEnable(GL_CULL_FACE);
        g.mesh.Set("u_color", m.color);
        g.mesh.Set("u_wood", m.woodColor);
        g.mesh.Set("u_tip", m.tipColor);
        g.mesh.Set("u_lit", m.lit ? 1 : 0);
        g.mesh.Set("u_useTex", m.texture ? 1 : 0);
        // An untextured material still has the white texture bound: whatever the last draw left
        // there would otherwise make the driver build another variant of the program for it.
        (m.texture ? m.texture : Texture::White())->Bind(0);
        // This must come before the two lines below: the instance buffer and the vertex array are
        // made by the mesh's upload.
        b.mesh->Upload();
        upload(b.mesh, &items_[b.first], b.count);
        glBindVertexArray(b.mesh->vao());
        const SubMesh& sm = b.mesh->subMeshes[static_cast<std::size_t>(b.subMesh)];
        // GL takes the start of the range as a byte offset into the index buffer, so firstIndex 36
        // becomes 144.
        glDrawElementsInstanced(
            GL_TRIANGLES, static_cast<GLsizei>(sm.indexCount), GL_UNSIGNED_INT,
            reinterpret_cast<void*>(static_cast<std::size_t>(sm.firstIndex) * sizeof(std::uint32_t)),
            static_cast<GLsizei>(b.count));
    };
    // i carries on into the loop after the shadows. This works because PlanBatches puts every
    // opaque batch before the first transparent one.
    std::size_t i = 0;
    for (; i < batches.size() && !batches[i].transparent; ++i) drawBatch(batches[i]);

    // Blob shadows lie on the ground: after the opaque pass, before the transparent one.
    if (quality_.shadows && !shadows_.empty()) {
        std::vector<DrawItem> blobs;
        for (const ShadowBlob& s : shadows_) {
            DrawItem d;
            // The plane is 1 x 1, so scaling by twice the radius makes the blob as wide as its
            // diameter. The lift of 0.01 and the polygon offset below keep it from flickering
            // against the ground.
            d.model = glm::scale(glm::translate(glm::mat4(1.0f), s.position + glm::vec3(0, 0.01f, 0)),
                                 glm::vec3(s.radius * 2.0f, 1.0f, s.radius * 2.0f));
            d.tint = {0.12f, 0.14f, 0.22f, std::clamp(s.strength, 0.0f, 1.0f)};
            // These items carry no mesh or material; upload reads only their matrix and tint, so
            // they must not go through Submit.
            blobs.push_back(d);
        }
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(-1.0f, -1.0f);
        g.blob.Use();
        g.blob.Set("u_viewProj", vpm);
        g.blobMesh->Upload();
        upload(g.blobMesh.get(), blobs.data(), static_cast<std::uint32_t>(blobs.size()));
        glBindVertexArray(g.blobMesh->vao());
        glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(g.blobMesh->indices.size()),
                                GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(blobs.size()));
        glDisable(GL_POLYGON_OFFSET_FILL);
        // drawBatch sets uniforms on the mesh program, so it has to be current again. Blending is
        // on and depth writes are off at this point, which is just what blending = true tells
        // drawBatch.
        g.mesh.Use();
        blending = true;
    }
    for (; i < batches.size(); ++i) drawBatch(batches[i]);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);

    const GLuint dst = window_->mode() == DisplayMode::Offscreen ? g.present.fbo : 0;
    // The viewport is still the scene's size, which a direct resolve requires to equal the
    // window's. The triangle overwrites the whole target, so no clear is needed.
    if (direct && g.scene.colorIsTexture) {
        glBindFramebuffer(GL_FRAMEBUFFER, dst);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        g.resolveShader.Use();
        g.resolveShader.Set("u_scene", 0);
        g.resolveShader.Set("u_samples", samples);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, g.scene.color);
        glBindVertexArray(g.emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindVertexArray(0);
        glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, 0);
        return;
    }
    if (direct) {
        // The first time, earlier errors are reported first so that the blit's own is told apart.
        if (!g.directResolveTried) Gl::Check("scene");
        glBindFramebuffer(GL_READ_FRAMEBUFFER, g.scene.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, dst);
        glBlitFramebuffer(0, 0, sw, sh, 0, 0, sw, sh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        // The error is queried on the first attempt only, as asking every frame could stall the
        // driver. A refusal falls through to the copy below, so this frame still reaches the
        // window.
        const bool refused = !g.directResolveTried && glGetError() != GL_NO_ERROR;
        g.directResolveTried = true;
        if (!refused) {
            glBindFramebuffer(GL_FRAMEBUFFER, dst);
            return;
        }
        Log::Info("renderer: the window takes no direct resolve; resolving through a copy");
        g.directResolveRefused = true;
        if (!g.resolve.Ensure(sw, sh, 0, false)) return;
    }

    // Resolve, then scale into the letterboxed area of the window.
    GLuint src = g.scene.fbo;
    // A multisampled blit cannot scale, so averaging the samples and fitting the window are two
    // separate blits. With no samples the scene is the source of the second one directly.
    if (samples > 0) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, g.scene.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, g.resolve.fbo);
        glBlitFramebuffer(0, 0, sw, sh, 0, 0, sw, sh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        src = g.resolve.fbo;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, dst);
    glViewport(0, 0, drawable.x, drawable.y);
    // Clears the whole destination, not only the viewport, so the bars beside a letterboxed
    // picture get their colour.
    glClearColor(barColor.r, barColor.g, barColor.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, src);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, dst);
    // Equal sizes are copied pixel for pixel; any other size is smoothed with linear filtering.
    glBlitFramebuffer(0, 0, sw, sh, vp.x, vp.y, vp.x + vp.width, vp.y + vp.height, GL_COLOR_BUFFER_BIT,
                      sw == vp.width && sh == vp.height ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, dst);
}

// Draws over whatever framebuffer DrawScene left bound, at the window's resolution, so the scene's
// resolution scale does not touch the UI.
void Renderer::DrawUi() {
    GlState& g = *gl_;
    if (ui_.commands().empty()) return;
    const Viewport vp = window_->viewport();
    const glm::vec2 design = window_->designSize();
    glViewport(vp.x, vp.y, vp.width, vp.height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    g.ui.Use();
    g.ui.Set("u_proj", glm::ortho(0.0f, design.x, 0.0f, design.y, -1.0f, 1.0f));
    g.ui.Set("u_tex", 0);
    glBindVertexArray(g.uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, g.uiVbo);
    const auto& verts = ui_.vertices();
    const auto bytes = static_cast<GLsizeiptr>(verts.size() * sizeof(UiVertex));
    // Growing to twice the need avoids a new allocation for every small increase: 600 vertices
    // reserve 1200, and later frames up to that number reuse the storage.
    if (verts.size() > g.uiCapacity) {
        g.uiCapacity = verts.size() * 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.uiCapacity * sizeof(UiVertex)), nullptr,
                     GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, verts.data());
    // There is no depth test here, so the order of the commands decides what lies on top and must
    // be kept.
    for (const SpriteBatch::Command& c : ui_.commands()) {
        // A negative width means no clipping, while zero hides everything. Scissor boxes are in
        // window pixels: with vp.x = 240 and a scale of 1.5, a clip at x = 101 starts at 240 + 151
        // = 391.
        if (c.clip.z >= 0) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(vp.x + static_cast<int>(std::floor(c.clip.x * vp.scale)),
                      vp.y + static_cast<int>(std::floor(c.clip.y * vp.scale)),
                      static_cast<int>(std::ceil(c.clip.z * vp.scale)),
                      static_cast<int>(std::ceil(c.clip.w * vp.scale)));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        if (c.texture) c.texture->Bind(0);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(c.first), static_cast<GLsizei>(c.count));
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

// Draws one made-up frame that covers the kinds of draw a real one uses. Two textures plus the
// untextured case give 6 mesh items and 4 UI quads, the last of them clipped, and one shadow. The
// textures must stay alive until it returns.
void Renderer::Rehearse(const std::vector<Texture*>& textures) {
    if (!gl_) return;
    std::vector<Texture*> all{nullptr};
    all.insert(all.end(), textures.begin(), textures.end());
    // Owns the materials until Render has finished, since the submitted items only point to them.
    std::vector<std::shared_ptr<Material>> materials;
    Mesh* plane = gl_->blobMesh.get();
    const glm::vec2 design = window_->designSize();
    const glm::mat4 xf(1.0f);
    for (Texture* t : all) {
        for (const float alpha : {1.0f, 0.5f}) {
            auto m = Material::Make("rehearsal", {1.0f, 1.0f, 1.0f, alpha});
            if (t) m->texture = std::shared_ptr<Texture>(std::shared_ptr<Texture>(), t);  // not owned
            Submit({plane, 0, m.get(), glm::mat4(1.0f), glm::vec4(1.0f)});
            materials.push_back(std::move(m));
        }
        ui_.AddQuad(t ? t : Texture::White().get(), xf, {0.0f, 0.0f, design.x, design.y}, {0.0f, 0.0f},
                    {1.0f, 1.0f}, glm::vec4(1.0f));
    }
    ui_.PushClip({0.0f, 0.0f, design.x * 0.5f, design.y * 0.5f});
    ui_.AddQuad(Texture::White().get(), xf, {0.0f, 0.0f, design.x, design.y}, {0.0f, 0.0f}, {1.0f, 1.0f},
                glm::vec4(1.0f));
    ui_.PopClip();
    SubmitShadow({});
    CameraView camera;
    camera.position = {0.0f, 2.0f, -3.0f};
    Render(camera);
    // Waits until GL has carried out the frame, so the driver's work for it is done on return.
    glFinish();
}

// Returns the drawn frame as opaque pixels with the top row first, or nothing without GL, for an
// empty window or after a GL error. Call it between Render and Swap, as the back buffer's content
// is undefined after a swap.
std::optional<Bitmap> Renderer::ReadPixels() {
    if (!gl_) return std::nullopt;
    const glm::ivec2 size = window_->drawableSize();
    if (size.x <= 0 || size.y <= 0) return std::nullopt;
    const GLuint src = window_->mode() == DisplayMode::Offscreen ? gl_->present.fbo : 0;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, src);
    if (src == 0) glReadBuffer(GL_BACK);
    Bitmap img(size.x, size.y);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, img.pixels.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // Blending leaves arbitrary alpha behind, which would make the saved picture see-through.
    // Index 3 is the first pixel's alpha, and every fourth byte after it is another.
    for (std::size_t i = 3; i < img.pixels.size(); i += 4) img.pixels[i] = 255;
    // GL delivers the bottom row first.
    img.FlipVertically();
    if (!Gl::Check("read pixels")) return std::nullopt;
    return img;
}

bool Renderer::Screenshot(const std::string& path) {
    auto img = ReadPixels();
    if (!img) {
        Log::Error("screenshot: nothing rendered to capture (no GL?)");
        return false;
    }
    if (!img->WritePng(path)) return false;
    Log::Info("screenshot: wrote " + path);
    return true;
}

}  // namespace engine
