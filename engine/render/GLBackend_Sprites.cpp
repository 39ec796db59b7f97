// Sprites: texts and the UI, triangles of the sprite shader over the glyph atlas or a picture.
#include "engine/render/GL.h"

#include "engine/render/GLBackend.h"
#include "engine/render/GLBackendInternal.h"
#include "engine/render/Renderer.h"
#include "engine/render/UiPictures.h"

namespace eng {

using namespace gl_detail;

// Gathers the triangles of every text into one vertex batch, so all the labels cost a single draw
// call. Depth testing is on, so nearer geometry hides a label.
void GLBackend::DrawTexts(const FramePlan& plan, GlyphAtlas& atlas, RenderStats& stats) {
    if (plan.texts.empty() || !atlas.loaded()) return;
    textScratch_.clear();
    for (const TextItem& t : plan.texts) {
        GlyphStyle style;
        style.lineHeight = t.lineHeight;
        style.lineSpacing = t.lineSpacing;
        style.color = t.color;
        style.bold = t.bold;
        style.alignX = t.alignment == TextAlignment::Left    ? 0.0f
                       : t.alignment == TextAlignment::Right ? 1.0f
                                                             : 0.5f;
        // The anchor's number counts along rows of three from the top: % 3 gives the column and /
        // 3 the row, with y flipped so that the top row is 1. Number 0 gives (0, 1.0) and number 5
        // gives (1.0, 0.5).
        int a = static_cast<int>(t.anchor);
        style.anchor = {(a % 3) * 0.5f, 1.0f - (a / 3) * 0.5f};
        AppendText(textScratch_, atlas, t.text, style, {0, 0}, &t.model);
    }
    // Each text's own model matrix went into AppendText, so the whole batch can share the camera's
    // matrix.
    DrawSprites(textScratch_, plan.projection * plan.view, atlas, stats, true);
}

void GLBackend::UploadAtlas(GlyphAtlas& atlas) {
    // A new atlas is dirty before its fonts are loaded and has no pixels then, so both tests are
    // needed.
    if (!atlas.dirty() || atlas.pixels().empty()) return;
    glBindTexture(GL_TEXTURE_2D, atlasTex_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Replaces the full kSize square. glTexSubImage2D allocates nothing, so atlasTex_ must already
    // have storage of that size.
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, GlyphAtlas::kSize, GlyphAtlas::kSize, GL_RED, GL_UNSIGNED_BYTE,
                    atlas.pixels().data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    atlas.ClearDirty();
}

// Sets the state DrawSprites and DrawUi share and leaves the sprite vertex array bound; the caller
// issues the draws and unbinds it. The atlas goes up here, after the vertices were built, so that
// glyphs added meanwhile are in the texture.
void GLBackend::BeginSprites(const std::vector<SpriteVertex>& vertices, const Mat4& matrix, GlyphAtlas& atlas,
                             bool depthTest) {
    UploadAtlas(atlas);
    if (depthTest)
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);
    // Blended sprites must not hide what is drawn after them. The mask stays off after the draw,
    // until BeginFrame turns it on again.
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(sprite_.id);
    glUniformMatrix4fv(sprite_.Loc(Uniform::Matrix), 1, GL_FALSE, matrix.m);
    glUniform1f(sprite_.Loc(Uniform::Picture), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlasTex_);
    glBindVertexArray(spriteVao_);
    glBindBuffer(GL_ARRAY_BUFFER, spriteVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(SpriteVertex)),
                 vertices.data(), GL_STREAM_DRAW);
}

void GLBackend::DrawSprites(const std::vector<SpriteVertex>& vertices, const Mat4& matrix, GlyphAtlas& atlas,
                            RenderStats& stats, bool depthTest) {
    if (vertices.empty()) return;
    BeginSprites(vertices, matrix, atlas, depthTest);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
    ++stats.drawCalls;
    glBindVertexArray(0);
}

// A negative id means the glyph atlas. Other textures are made on first request and kept by id; an
// unknown picture returns 0 and leaves its slot 0, so the next call looks it up again.
unsigned GLBackend::PictureTexture(const UiPictures& pictures, int id) {
    if (id < 0) return atlasTex_;
    const auto slot = static_cast<std::size_t>(id);
    if (slot >= pictureTex_.size()) pictureTex_.resize(slot + 1, 0);
    if (pictureTex_[slot]) return pictureTex_[slot];
    const UiPicture* picture = pictures.ById(id);
    if (!picture) return 0;
    unsigned tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, picture->width, picture->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 picture->rgba.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Mipmaps: a picture is often drawn smaller than it is (a small window, a tile).
    glGenerateMipmap(GL_TEXTURE_2D);
    SetSampling(GL_LINEAR_MIPMAP_LINEAR, GL_CLAMP_TO_EDGE);
    pictureTex_[slot] = tex;
    ++pictureUploads_;
    return tex;
}

// Uploads all vertices once, then draws each run with its own texture in list order, so later runs
// cover earlier ones. Runs that are empty, reach past the vertices or have no texture are skipped.
void GLBackend::DrawUi(const std::vector<SpriteVertex>& vertices, const std::vector<UiRun>& runs,
                       const Mat4& matrix, GlyphAtlas& atlas, const UiPictures& pictures,
                       RenderStats& stats) {
    if (vertices.empty()) return;
    BeginSprites(vertices, matrix, atlas, false);
    for (const UiRun& run : runs) {
        if (run.count == 0 || run.first + run.count > vertices.size()) continue;
        // Making a texture changes the current binding, so this call has to come before the bind
        // below.
        const unsigned tex = PictureTexture(pictures, run.picture);
        if (!tex) continue;
        glUniform1f(sprite_.Loc(Uniform::Picture), run.picture < 0 ? 0.0f : 1.0f);
        glBindTexture(GL_TEXTURE_2D, tex);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(run.first), static_cast<GLsizei>(run.count));
        ++stats.drawCalls;
    }
    glUniform1f(sprite_.Loc(Uniform::Picture), 0);
    glBindVertexArray(0);
}

}  // namespace eng
