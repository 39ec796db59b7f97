#pragma once
#include <string>

#include "engine/core/Component.h"

namespace eng {

// Which mesh made in code an object shows (see MeshLibrary for the names).
class MeshFilter : public Component {
  public:
    std::string mesh = "Box";
    // -1 for an unknown name; looked up again when the name changes.
    int meshId() const;

  private:
    mutable std::string cachedName_;
    mutable int cachedId_ = -1;
    mutable bool resolved_ = false;
};

}  // namespace eng
