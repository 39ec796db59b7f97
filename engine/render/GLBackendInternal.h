#pragma once
// What the GLBackend_*.cpp files share; nothing outside them includes it.
#include "engine/render/GL.h"

#include <cstddef>

namespace eng::gl_detail {

// A byte offset into the bound buffer, in the pointer form GL's attribute calls take.
inline const void* Offset(std::size_t bytes) {
    return reinterpret_cast<const void*>(bytes);
}

// How the bound 2D texture is sampled: minified by `minFilter`, magnified linearly, wrapped by `wrap`.
inline void SetSampling(GLint minFilter, GLint wrap) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

}  // namespace eng::gl_detail
