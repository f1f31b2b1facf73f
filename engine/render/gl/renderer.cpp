/*
 * Draws one frame of a scene with OpenGL ES 3.0 shaders. Setup bakes the fonts, links the programs
 * and uploads the primitive meshes; each Render then has the builder turn the scene into a frame
 * of instances, batches and quads, and the draw methods read that shared frame. Meshes go first,
 * then the world's quads, then its glow, then the interface, each relying on the depth and blend
 * state left by the step before. Setup, drawing, reading back and destruction need the GL context
 * current.
 */
#include "engine/render/gl/renderer.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "engine/core/scene.h"
#include "engine/render/gl/gl_api.h"
#include "engine/render/gl/mesh_builder.h"
#include "engine/render/gl/shaders.h"

namespace engine::gl {

namespace {

// The caller owns the returned shader. On failure it is deleted here and the driver's log, cut to
// what fits in 2048 bytes, becomes the reason.
Result<GLuint> Compile(GLenum type, const char* source) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        std::array<char, 2048> log{};
        glGetShaderInfoLog(s, static_cast<GLsizei>(log.size()), nullptr, log.data());
        glDeleteShader(s);
        return Fail(std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                    " shader: " + log.data());
    }
    return s;
}

Result<GLuint> Link(const char* vs, const char* fs) {
    Result<GLuint> compiled = Compile(GL_VERTEX_SHADER, vs);
    if (!compiled) return compiled.status();
    const GLuint v = *compiled;
    compiled = Compile(GL_FRAGMENT_SHADER, fs);
    if (!compiled) {
        // The vertex shader compiled, so it would leak if the fragment shader's failure returned
        // without this.
        glDeleteShader(v);
        return compiled.status();
    }
    const GLuint f = *compiled;
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // Deleting an attached shader only marks it: GL keeps it until the program goes, so the
    // program's name is all that has to be remembered.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        std::array<char, 2048> log{};
        glGetProgramInfoLog(p, static_cast<GLsizei>(log.size()), nullptr, log.data());
        glDeleteProgram(p);
        return Fail(std::string("shader link: ") + log.data());
    }
    return p;
}

// With a buffer bound, GL takes the attribute pointer argument as a byte offset into that buffer,
// hence the cast.
const void* Offset(size_t bytes) {
    return reinterpret_cast<const void*>(bytes);
}

struct GpuMesh {
    GLuint vao = 0, vertices = 0, indices = 0;
    GLsizei indexCount = 0;
};

// Both programs take the same fog uniforms (their shaders share the fog code).
struct FogUniforms {
    // GL ignores a uniform set at location -1, so a name the linked shader does not use needs no
    // special case.
    GLint mode = -1, color = -1, params = -1;
    static FogUniforms Locate(GLuint program) {
        return {glGetUniformLocation(program, "u_fogMode"),
                glGetUniformLocation(program, "u_fogColor"),
                glGetUniformLocation(program, "u_fogParams")};
    }
};

struct MeshProgram {
    GLuint id = 0;
    GLint viewProjection = -1, view = -1, lit = -1, toLight = -1, lightColor = -1, ambient = -1;
    FogUniforms fog;
};

struct OverlayProgram {
    GLuint id = 0;
    GLint matrix = -1, view = -1, atlas = -1, edge = -1;
    FogUniforms fog;
};

// Maps pixels counted from the bottom-left corner to clip space: at a width of 800, x = 0 gives
// -1, 400 gives 0 and 800 gives 1. A size below 1 counts as 1, which avoids a division by zero.
Mat4 PixelMatrix(int width, int height) {
    Mat4 m = Mat4::Identity();
    m.at(0, 0) = 2.0f / static_cast<float>(std::max(width, 1));
    m.at(1, 1) = 2.0f / static_cast<float>(std::max(height, 1));
    m.at(0, 3) = -1;
    m.at(1, 3) = -1;
    return m;
}

}  // namespace

struct Renderer::Impl {
    RendererConfig config;
    bool ready = false;
    FontAtlas atlas;
    SpriteLooks looks;
    DrawListBuilder builder;
    FrameDrawData frame;
    OverlayBatch backdrop;
    RenderStats stats;

    std::array<GpuMesh, kPrimitiveCount> meshes{};
    GLuint instanceBuffer = 0;
    GLuint overlayVao = 0, overlayBuffer = 0, quadIndices = 0;
    size_t quadIndexCapacity = 0;  // quads the index buffer covers
    GLuint atlasTexture = 0;
    MeshProgram mesh, dissolving;
    OverlayProgram overlay;

    Status Init();
    void Release();
    void BuildMesh(PrimitiveMesh p);
    void EnsureQuadIndices(size_t quads);
    void SetFog(const FogUniforms& u, bool on) const;
    void UseMeshProgram(const MeshProgram& m) const;
    void DrawMeshes();
    void DrawOverlay(const OverlayBatch& batch, const Mat4& matrix, const Mat4& view, bool fog,
                     bool additive = false);
};

// Records a mesh's buffers and attribute layout in its own vertex array, so drawing only has to
// bind that and point the instance attributes. The instance buffer must exist before the call.
void Renderer::Impl::BuildMesh(PrimitiveMesh p) {
    const MeshData data = BuildPrimitiveMesh(p);
    GpuMesh& m = meshes[static_cast<size_t>(p)];
    glGenVertexArrays(1, &m.vao);
    glBindVertexArray(m.vao);
    glGenBuffers(1, &m.vertices);
    glBindBuffer(GL_ARRAY_BUFFER, m.vertices);
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          Offset(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          Offset(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(8);
    glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          Offset(offsetof(MeshVertex, paint)));
    // Two floats starting at swing: the pivot has to stay the member right after it.
    glEnableVertexAttribArray(9);
    glVertexAttribPointer(9, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          Offset(offsetof(MeshVertex, swing)));
    // The vertex array remembers the element buffer bound while it is bound itself, so this
    // binding must come before the array is unbound.
    glGenBuffers(1, &m.indices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * 2),
                 data.indices.data(), GL_STATIC_DRAW);
    m.indexCount = static_cast<GLsizei>(data.indices.size());
    // Per-instance attributes come from the shared instance buffer; each batch points them
    // at its own run before drawing.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    // A divisor of 1 advances these once per instance instead of once per vertex. The numbers must
    // match the slots DrawMeshes points and the locations in the vertex shader.
    for (GLuint a : {2u, 3u, 4u, 5u, 6u, 7u, 10u}) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
}

// Fonts come before any GL object, so a missing file fails early. A later failure returns with
// some objects already made; the caller then runs Release.
Status Renderer::Impl::Init() {
    Result<std::vector<uint8_t>> regular = ReadFileBytes(config.regularFontPath);
    if (!regular) return regular.status();
    Result<std::vector<uint8_t>> bold = ReadFileBytes(config.boldFontPath);
    if (!bold) return bold.status();
    if (Status baked = atlas.Bake(std::move(*regular), std::move(*bold)); !baked) return baked;

    // The version line has to open an ES 3.0 shader, so it is put in front here, and the DISSOLVE
    // switch can only follow it. One fragment source thus yields both mesh programs.
    const std::string plain = std::string("#version 300 es\n") + shaders::kMeshFragment;
    const std::string dissolve =
        std::string("#version 300 es\n#define DISSOLVE 1\n") + shaders::kMeshFragment;
    auto u = [](GLuint p, const char* name) { return glGetUniformLocation(p, name); };
    for (auto [program, fragment] : {std::pair{&mesh, &plain}, std::pair{&dissolving, &dissolve}}) {
        MeshProgram& m = *program;
        Result<GLuint> linked = Link(shaders::kMeshVertex, fragment->c_str());
        if (!linked) return linked.status();
        m.id = *linked;
        m.viewProjection = u(m.id, "u_viewProjection");
        m.view = u(m.id, "u_view");
        m.lit = u(m.id, "u_lit");
        m.toLight = u(m.id, "u_toLight");
        m.lightColor = u(m.id, "u_lightColor");
        m.ambient = u(m.id, "u_ambient");
        m.fog = FogUniforms::Locate(m.id);
    }
    Result<GLuint> linked = Link(shaders::kOverlayVertex, shaders::kOverlayFragment);
    if (!linked) return linked.status();
    overlay.id = *linked;
    overlay.matrix = u(overlay.id, "u_matrix");
    overlay.view = u(overlay.id, "u_view");
    overlay.atlas = u(overlay.id, "u_atlas");
    overlay.edge = u(overlay.id, "u_edge");
    overlay.fog = FogUniforms::Locate(overlay.id);

    // Made before the meshes because BuildMesh binds it.
    glGenBuffers(1, &instanceBuffer);
    for (PrimitiveMesh p : kDrawnPrimitives) BuildMesh(p);

    glGenVertexArrays(1, &overlayVao);
    glBindVertexArray(overlayVao);
    glGenBuffers(1, &overlayBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, overlayBuffer);
    constexpr GLsizei kStride = sizeof(OverlayVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, kStride, Offset(offsetof(OverlayVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, kStride, Offset(offsetof(OverlayVertex, u)));
    // Normalized bytes: the shader sees 255 as 1.0.
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, kStride,
                          Offset(offsetof(OverlayVertex, r)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, kStride,
                          Offset(offsetof(OverlayVertex, shape)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, kStride, Offset(offsetof(OverlayVertex, fill)));
    glGenBuffers(1, &quadIndices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIndices);
    EnsureQuadIndices(4096);
    glBindVertexArray(0);

    glGenTextures(1, &atlasTexture);
    glBindTexture(GL_TEXTURE_2D, atlasTexture);
    // The atlas has one byte a pixel and rows without padding. At the default alignment of 4, a
    // width of 510 would be read as 512 bytes a row and the glyphs would shear.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.width(), atlas.height(), 0, GL_RED,
                 GL_UNSIGNED_BYTE, atlas.pixels().data());
    // The default minifying filter wants mipmaps, and without them the texture would be incomplete
    // and sample black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    // GL keeps an error flag until it is read, so this one check covers the plain calls above;
    // shader errors have already returned with their logs.
    if (GLenum e = glGetError(); e != GL_NO_ERROR)
        return Fail("GL error " + std::to_string(e) + " while setting up the renderer");
    return Status::Ok();
}

// The overlay's quads share one index list 0 1 2, 0 2 3, 4 5 6, …; it grows to the largest
// batch seen. The overlay VAO must be bound (it keeps the element buffer).
void Renderer::Impl::EnsureQuadIndices(size_t quads) {
    if (quads <= quadIndexCapacity) return;
    // Doubling keeps slowly growing batches from rebuilding the list each time: from 4096, a batch
    // of 5000 quads makes room for 8192, while one of 10000 gets exactly 10000.
    size_t capacity = std::max<size_t>(quadIndexCapacity * 2, quads);
    std::vector<uint32_t> idx;
    idx.reserve(capacity * 6);
    // Quad 1 gives 4 5 6, 4 6 7. The indices are 32-bit because 16 bits would run out after 16384
    // quads; DrawOverlay's index type must agree.
    for (uint32_t q = 0; q < capacity; ++q)
        for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) idx.push_back(q * 4 + k);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIndices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * 4), idx.data(),
                 GL_STATIC_DRAW);
    quadIndexCapacity = capacity;
}

// Tests every name, since Init may have stopped halfway, and zeroes the names afterwards so that a
// second call does not delete them again.
void Renderer::Impl::Release() {
    for (GpuMesh& m : meshes) {
        if (m.vao) glDeleteVertexArrays(1, &m.vao);
        if (m.vertices) glDeleteBuffers(1, &m.vertices);
        if (m.indices) glDeleteBuffers(1, &m.indices);
        m = {};
    }
    GLuint buffers[] = {instanceBuffer, overlayBuffer, quadIndices};
    for (GLuint b : buffers)
        if (b) glDeleteBuffers(1, &b);
    if (overlayVao) glDeleteVertexArrays(1, &overlayVao);
    if (atlasTexture) glDeleteTextures(1, &atlasTexture);
    if (mesh.id) glDeleteProgram(mesh.id);
    if (dissolving.id) glDeleteProgram(dissolving.id);
    if (overlay.id) glDeleteProgram(overlay.id);
    instanceBuffer = overlayBuffer = quadIndices = overlayVao = atlasTexture = 0;
    mesh = {};
    dissolving = {};
    overlay = {};
}

// The program must already be in use. Uniforms stay with a program between draws, so fog off has
// to be written as mode 0, or the last draw's fog would carry over.
void Renderer::Impl::SetFog(const FogUniforms& u, bool on) const {
    const FogSettings& f = frame.fog;
    glUniform1i(u.mode, on ? static_cast<GLint>(f.kind) : 0);
    glUniform3f(u.color, f.color.r, f.color.g, f.color.b);
    glUniform3f(u.params, f.start, f.end, f.density);
}

void Renderer::Impl::UseMeshProgram(const MeshProgram& m) const {
    const CameraView& cam = frame.camera;
    glUseProgram(m.id);
    glUniformMatrix4fv(m.viewProjection, 1, GL_FALSE, cam.viewProjection.data());
    glUniformMatrix4fv(m.view, 1, GL_FALSE, cam.view.data());
    // The config says where the light travels, the shader wants the way back to it: (0, -1, 0)
    // becomes (0, 1, 0).
    Vec3 toLight = (Vec3{} - config.lightDirection).Normalized();
    glUniform3f(m.toLight, toLight.x, toLight.y, toLight.z);
    glUniform3f(m.lightColor, config.lightColor.r, config.lightColor.g, config.lightColor.b);
    // The floor holds for each channel alone: with a floor of 0.2, an ambient of (0.05, 0.3, 0.1)
    // becomes (0.2, 0.3, 0.2).
    const float floor = config.ambientFloor;
    glUniform3f(m.ambient, std::max(frame.ambient.r, floor), std::max(frame.ambient.g, floor),
                std::max(frame.ambient.b, floor));
    SetFog(m.fog, true);
}

// Uploads all the frame's instances at once, then draws the batches in the order the builder gave
// them, changing blending and program only where a batch differs from the one before.
void Renderer::Impl::DrawMeshes() {
    const MeshProgram* current = nullptr;
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(frame.instances.size() * sizeof(MeshInstance)),
                 frame.instances.data(), GL_STREAM_DRAW);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    bool blending = false;
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    for (const MeshBatch& b : frame.batches) {
        if (b.blended != blending) {
            blending = b.blended;
            if (blending) {
                glEnable(GL_BLEND);
                // Alpha has its own factors so that an opaque picture stays opaque: half-clear
                // over 1 gives 0.5 + 1 × 0.5 = 1, where the colour's factors would give 0.75.
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                                    GL_ONE_MINUS_SRC_ALPHA);
                // Blended meshes are still hidden by nearer solid ones but write no depth, so they
                // do not cut out what is drawn behind them later.
                glDepthMask(GL_FALSE);
            } else {
                glDisable(GL_BLEND);
                glDepthMask(GL_TRUE);
            }
        }
        const GpuMesh& m = meshes[static_cast<size_t>(b.mesh)];
        // A primitive BuildMesh never filled still has vao 0 and is skipped.
        if (!m.vao || m.indexCount == 0) continue;
        const MeshProgram& program = b.dissolve ? dissolving : mesh;
        // The frame's uniforms are set only on a change of program. Whether a batch is lit varies
        // within one program, so that is set for every batch.
        if (current != &program) {
            UseMeshProgram(program);
            current = &program;
        }
        // The camera's z flip mirrors the world on its way to GL: front faces arrive clockwise,
        // and a mirrored object turns them back.
        glFrontFace(b.mirrored ? GL_CCW : GL_CW);
        glUniform1f(program.lit, b.lit ? 1.0f : 0.0f);
        glBindVertexArray(m.vao);
        // ES 3.0 has no draw call that starts at a given instance, so the attribute pointers are
        // moved to the batch's first one instead. They refer to the buffer bound to
        // GL_ARRAY_BUFFER, which must still be the instance buffer; binding a vertex array does
        // not change that.
        const size_t base = static_cast<size_t>(b.first) * sizeof(MeshInstance);
        constexpr GLsizei kStride = sizeof(MeshInstance);
        const size_t fields[7] = {offsetof(MeshInstance, row0), offsetof(MeshInstance, row1),
                                  offsetof(MeshInstance, row2), offsetof(MeshInstance, color),
                                  offsetof(MeshInstance, melt), offsetof(MeshInstance, wave),
                                  offsetof(MeshInstance, pose)};
        const GLuint slots[7] = {2, 3, 4, 5, 6, 7, 10};
        for (size_t a = 0; a < 7; ++a)
            glVertexAttribPointer(slots[a], 4, GL_FLOAT, GL_FALSE, kStride,
                                  Offset(base + fields[a]));
        glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_SHORT, nullptr, b.count);
        ++stats.drawCalls;
        ++stats.meshBatches;
        stats.instances += b.count;
        // A box of 36 indices drawn 5 times counts 12 × 5 = 60 triangles.
        stats.triangles += m.indexCount / 3 * b.count;
    }
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    // The quads that follow may face either way, so culling must not reach them.
    glDisable(GL_CULL_FACE);
}

// Sets its own program, texture and blending but leaves depth testing and depth writes to the
// caller, which is how the same method serves the world and the interface.
void Renderer::Impl::DrawOverlay(const OverlayBatch& batch, const Mat4& matrix, const Mat4& view,
                                 bool fog, bool additive) {
    const int quads = batch.quadCount();
    if (quads == 0) return;
    glUseProgram(overlay.id);
    glUniformMatrix4fv(overlay.matrix, 1, GL_FALSE, matrix.data());
    glUniformMatrix4fv(overlay.view, 1, GL_FALSE, view.data());
    glUniform1i(overlay.atlas, 0);
    glUniform1f(overlay.edge, FontAtlas::kEdge);
    SetFog(overlay.fog, fog);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlasTexture);
    glBindVertexArray(overlayVao);
    // Must follow the binding of the overlay's vertex array, because growing the list binds the
    // element buffer into whichever array is current.
    EnsureQuadIndices(static_cast<size_t>(quads));
    glBindBuffer(GL_ARRAY_BUFFER, overlayBuffer);
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(batch.vertices().size() * sizeof(OverlayVertex)),
                 batch.vertices().data(), GL_STREAM_DRAW);
    glEnable(GL_BLEND);
    // Adding keeps what is below at full strength: 0.8 at alpha 0.5 over 0.3 gives 0.4 + 0.3 =
    // 0.7, against 0.55 when blended. The target's alpha is left as it was.
    if (additive)
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    else
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDrawElements(GL_TRIANGLES, quads * 6, GL_UNSIGNED_INT, nullptr);
    ++stats.drawCalls;
    glBindVertexArray(0);
}

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}

// Deletes GL objects, so the context must outlive the renderer. After a failed Init they are
// already gone.
Renderer::~Renderer() {
    if (impl_->ready) impl_->Release();
}

Status Renderer::Init(const RendererConfig& config) {
    if (impl_->ready) impl_->Release();
    // Stored first, as the setup below reads the font paths from it.
    impl_->config = config;
    Status init = impl_->Init();
    impl_->ready = init.ok();
    if (!impl_->ready) impl_->Release();
    return init;
}

bool Renderer::initialized() const {
    return impl_->ready;
}

void Renderer::Render(Scene& scene, int framebufferWidth, int framebufferHeight,
                      const Viewport& viewport) {
    Impl& d = *impl_;
    d.stats = {};
    // Runs before the check for ready, so stats() and frame() describe the scene even with no GL
    // set up; the draw counts then stay 0.
    d.builder.Build(scene, d.atlas, d.looks, d.frame);
    d.stats.scene = d.frame.stats;
    d.stats.worldQuads = d.frame.world.quadCount() + d.frame.glow.quadCount();
    d.stats.screenQuads = d.frame.screen.quadCount();
    if (!d.ready) return;

    // Around a game narrower than the window, the backdrop; the game's screen gets the sky.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, framebufferWidth, framebufferHeight);
    glClearColor(0, 0, 0, 1);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    d.backdrop.Clear();
    BuildBackdrop(d.config.backdrop, framebufferWidth, framebufferHeight, viewport, d.backdrop);
    if (d.backdrop.quadCount() > 0) {
        glDisable(GL_DEPTH_TEST);
        d.DrawOverlay(d.backdrop, PixelMatrix(framebufferWidth, framebufferHeight),
                      Mat4::Identity(), false);
    }
    glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
    glEnable(GL_SCISSOR_TEST);
    glScissor(viewport.x, viewport.y, viewport.width, viewport.height);
    // The sky: the horizon's colour at the bottom deepening to the top, cleared in bands (a
    // quad over the whole view costs a software rasteriser milliseconds; clears cost almost
    // nothing). The steps between bands are a fraction of a colour level.
    const Color sky = d.frame.clearColor;
    const Color top = d.frame.camera.valid ? d.frame.skyTop : sky;
    constexpr int kSkyBands = 32;
    for (int i = 0; i < kSkyBands; ++i) {
        // Each band ends where the next begins, so rounding leaves no gap: at 720 high the first
        // two cover 0..22 and 22..45, and the last ends at 720. Below 32 pixels some bands are
        // simply empty.
        const int y0 = viewport.height * i / kSkyBands;
        const int y1 = viewport.height * (i + 1) / kSkyBands;
        // Takes the colour at the band's middle, from 0.5 / 32 up to 31.5 / 32. With no valid
        // camera both ends are equal and the sky is flat.
        const Color c =
            Color::Lerp(sky, top, (static_cast<float>(i) + 0.5f) / static_cast<float>(kSkyBands));
        glScissor(viewport.x, viewport.y + y0, viewport.width, y1 - y0);
        glClearColor(c.r, c.g, c.b, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // Without this the last band's strip would clip everything drawn after it.
    glScissor(viewport.x, viewport.y, viewport.width, viewport.height);
    glClear(GL_DEPTH_BUFFER_BIT);

    if (d.frame.camera.valid) {
        d.DrawMeshes();
        glEnable(GL_DEPTH_TEST);
        // World quads are hidden by nearer meshes but not by each other, so those later in the
        // batch draw over earlier ones.
        glDepthMask(GL_FALSE);
        d.DrawOverlay(d.frame.world, d.frame.camera.viewProjection, d.frame.camera.view, true);
        // Light adds to what is there; fog would add its own colour, so it stays out.
        d.DrawOverlay(d.frame.glow, d.frame.camera.viewProjection, d.frame.camera.view, false,
                      true);
        glDepthMask(GL_TRUE);
    }
    // The interface ignores depth and covers the world; its pixels count from the viewport's
    // corner, not the window's.
    glDisable(GL_DEPTH_TEST);
    d.DrawOverlay(d.frame.screen, PixelMatrix(viewport.width, viewport.height), Mat4::Identity(),
                  false);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
}

const RenderStats& Renderer::stats() const {
    return impl_->stats;
}

// The next Render rewrites this same frame, so references into it should not be kept across
// frames.
const FrameDrawData& Renderer::frame() const {
    return impl_->frame;
}

// The looks are read when Render builds the frame, so a change shows from the next Render on.
SpriteLooks& Renderer::sprites() {
    return impl_->looks;
}

const FontAtlas& Renderer::font() const {
    return impl_->atlas;
}

// Reads from the framebuffer bound at the moment, a window's or an off-screen one, and returns the
// top row first. A width or height of 0 or less gives an empty list. With 3 rows, output row 0
// comes from GL's row 2 and row 2 from its row 0.
std::vector<uint8_t> Renderer::ReadPixels(const Viewport& vp) const {
    const size_t w = static_cast<size_t>(std::max(vp.width, 0));
    const size_t h = static_cast<size_t>(std::max(vp.height, 0));
    std::vector<uint8_t> flipped(w * h * 4), rows(w * h * 4);
    if (w == 0 || h == 0) return rows;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(vp.x, vp.y, vp.width, vp.height, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
    // GL reads bottom row first.
    for (size_t y = 0; y < h; ++y)
        std::copy_n(flipped.begin() + static_cast<std::ptrdiff_t>((h - 1 - y) * w * 4), w * 4,
                    rows.begin() + static_cast<std::ptrdiff_t>(y * w * 4));
    return rows;
}

}  // namespace engine::gl
