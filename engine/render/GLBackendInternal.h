#pragma once
// What the GLBackend_*.cpp files share; nothing outside them includes it.
#include <cstddef>

namespace eng::gl_detail {

// A byte offset into the bound buffer, in the pointer form GL's attribute calls take.
inline const void* Offset(std::size_t bytes) {
    return reinterpret_cast<const void*>(bytes);
}

}  // namespace eng::gl_detail
