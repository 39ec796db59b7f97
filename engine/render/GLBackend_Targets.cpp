// Framebuffers: the scene's (scaled by quality), the present one at the window's size, the shadow map;
// showing and reading back the picture.
#include "engine/render/GL.h"

#include <algorithm>

#include "engine/render/GLBackend.h"
#include "engine/render/GLBackendInternal.h"

namespace eng {

using namespace gl_detail;

// An RGBA colour texture of that size, filtered linearly, made on first use.
static void AllocateColorTarget(GLuint& texture, int width, int height) {
    if (!texture) glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The texture has a single level, while GL's default minifying filter expects mipmaps; without
    // this it would be incomplete when sampled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

// Reallocates only what changed, so calling it every frame is cheap. The present target is settled
// first because at full scale the scene framebuffer attaches its colour texture.
void GLBackend::EnsureTargets(int pw, int ph, int sw, int sh) {
    bool presentMade = false;
    if (pw != presentW_ || ph != presentH_) {
        if (!presentFbo_) glGenFramebuffers(1, &presentFbo_);
        AllocateColorTarget(presentColor_, pw, ph);
        glBindFramebuffer(GL_FRAMEBUFFER, presentFbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, presentColor_, 0);
        presentW_ = pw;
        presentH_ = ph;
        presentMade = true;
    }
    // At full scale the scene draws straight into the present picture: no copy to wait for (a software
    // renderer would have to finish the scene before copying it) and no second picture in memory.
    const bool shared = sw == pw && sh == ph;
    if (sw != sceneW_ || sh != sceneH_ || shared != sceneShared_ || (shared && presentMade)) {
        if (!sceneFbo_) glGenFramebuffers(1, &sceneFbo_);
        if (!sceneDepth_) glGenRenderbuffers(1, &sceneDepth_);
        // A scene that starts sharing has no more use for its own colour texture. Clearing the
        // name lets AllocateColorTarget generate a new one if the scale drops again.
        if (shared && sceneColor_) {
            glDeleteTextures(1, &sceneColor_);
            sceneColor_ = 0;
        } else if (!shared) {
            AllocateColorTarget(sceneColor_, sw, sh);
        }
        // The scene has its own depth buffer even when it shares the colour, and its size must
        // follow the scene's.
        glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, sw, sh);
        glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                               shared ? presentColor_ : sceneColor_, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth_);
        sceneW_ = sw;
        sceneH_ = sh;
        sceneShared_ = shared;
    }
}

// Does nothing while the size stays the same. Otherwise it gives the same texture new storage and
// leaves the shadow framebuffer bound, so the caller must bind its own target afterwards.
void GLBackend::EnsureShadowMap(int size) {
    if (size == shadowSize_) return;
    if (!shadowFbo_) glGenFramebuffers(1, &shadowFbo_);
    if (!shadowTex_) glGenTextures(1, &shadowTex_);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                 nullptr);
    SetSampling(GL_LINEAR, GL_CLAMP_TO_EDGE);
    // Makes a shadow sampler return the result of comparing a reference depth with the stored one,
    // instead of the depth itself: lit where the reference is less or equal.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
    // The framebuffer has no colour attachment, so drawing to and reading from colour are both
    // turned off. GL keeps this setting per framebuffer, so it need not be repeated each frame.
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    shadowSize_ = size;
}

void GLBackend::BeginFrame(int pw, int ph, int sw, int sh) {
    // A minimised window can report a size of 0; each side is raised to at least 1 so that the
    // targets stay valid.
    EnsureTargets(std::max(pw, 1), std::max(ph, 1), std::max(sw, 1), std::max(sh, 1));
    ++frame_;
    DropUnusedOwnMeshes();
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
    glViewport(0, 0, sceneW_, sceneH_);
    glDisable(GL_CULL_FACE);
    // glClear obeys the depth mask, which the sprite pass leaves off; without this line the old
    // depth would survive the clear.
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Brings the scene into the present picture, stretched to the window's size unless it was drawn
// there directly. What follows draws at full resolution, but that framebuffer has no depth
// attachment, so anything tested against the scene's depth must be drawn before this.
void GLBackend::EndScene() {
    if (!sceneShared_) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, presentFbo_);
        glBlitFramebuffer(0, 0, sceneW_, sceneH_, 0, 0, presentW_, presentH_, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, presentFbo_);
    glViewport(0, 0, presentW_, presentH_);
}

void GLBackend::Present(bool toWindow) {
    if (!toWindow) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, presentFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Both rectangles have the same size, so pixels are copied one to one and need no filtering.
    glBlitFramebuffer(0, 0, presentW_, presentH_, 0, 0, presentW_, presentH_, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Sets the finished picture aside for a later ReadHeld and gives the next frames another target,
// so that reading need not stall the drawing. Call it when the picture is complete.
void GLBackend::StartForReading() {
    const GLsync fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    // The fence signals once the GPU has finished all commands issued so far; the flush makes sure
    // it is sent off.
    glFlush();
    held_.push_back({presentFbo_, presentColor_, presentW_, presentH_, fence});
    // The next frames draw into a picture already read, or a new one.
    PresentTarget next;
    if (!spare_.empty()) {
        next = spare_.back();
        spare_.pop_back();
    } else {
        glGenFramebuffers(1, &next.fbo);
    }
    // A spare may date from before a resize. Its recorded size can stay as it is here, since the
    // held entry takes presentW_ and presentH_.
    if (next.width != presentW_ || next.height != presentH_) {
        AllocateColorTarget(next.color, presentW_, presentH_);
        glBindFramebuffer(GL_FRAMEBUFFER, next.fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, next.color, 0);
    }
    presentFbo_ = next.fbo;
    presentColor_ = next.color;
    // The scene framebuffer still points at the picture just held; without this the next frame
    // would draw over it before it is read.
    if (sceneShared_) {
        glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, presentColor_, 0);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, presentFbo_);
}

// Polls the oldest held picture with a timeout of 0, so it never waits. With nothing held it
// returns true, and ReadHeld then returns false.
bool GLBackend::ReadHeldReady() {
    if (held_.empty()) return true;
    const GLenum state =
        glClientWaitSync(static_cast<GLsync>(held_.front().fence), GL_SYNC_FLUSH_COMMANDS_BIT, 0);
    return state != GL_TIMEOUT_EXPIRED;
}

// Takes pictures in the order they were held. Called before ReadHeldReady says so, it still works,
// but glReadPixels waits for the GPU.
bool GLBackend::ReadHeld(std::vector<std::uint8_t>& rgba, int& width, int& height) {
    if (held_.empty()) return false;
    PresentTarget t = held_.front();
    held_.pop_front();
    glDeleteSync(static_cast<GLsync>(t.fence));
    t.fence = nullptr;
    width = t.width;
    height = t.height;
    const bool ok = ReadTarget(t.fbo, t.width, t.height, rgba);
    // Only now, with its pixels copied out, may the target be drawn into again.
    spare_.push_back(t);
    return ok;
}

bool GLBackend::ReadPresent(std::vector<std::uint8_t>& rgba, int& width, int& height) {
    if (!presentFbo_ || presentW_ <= 0 || presentH_ <= 0) return false;
    width = presentW_;
    height = presentH_;
    return ReadTarget(presentFbo_, presentW_, presentH_, rgba);
}

// Reads a framebuffer into tightly packed RGBA with the top row first, and leaves the window's
// framebuffer bound.
bool GLBackend::ReadTarget(unsigned fbo, int width, int height, std::vector<std::uint8_t>& rgba) {
    std::vector<std::uint8_t>& raw = readBack_;  // kept: a picture every few seconds needs no new pages
    raw.resize(static_cast<std::size_t>(width) * height * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    rgba.resize(raw.size());
    std::size_t row = static_cast<std::size_t>(width) * 4;
    // GL returns the bottom row first, so rows are copied in reverse: with a height of 4, output
    // row 0 comes from raw row 3.
    for (int y = 0; y < height; ++y)
        std::copy_n(&raw[static_cast<std::size_t>(height - 1 - y) * row], row,
                    &rgba[static_cast<std::size_t>(y) * row]);
    for (std::size_t i = 3; i < rgba.size(); i += 4)
        rgba[i] = 255;  // pictures are opaque
    return glGetError() == GL_NO_ERROR;
}

}  // namespace eng
