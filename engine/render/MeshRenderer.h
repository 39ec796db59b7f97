#pragma once
#include "engine/core/Component.h"
#include "engine/render/Material.h"

namespace eng {

class MeshFilter;

// Draws the mesh of the MeshFilter on its object with its own material. Disabled renderers and renderers
// on inactive objects are not drawn.
class MeshRenderer : public Component {
  public:
    Material material;
    bool castShadows = true;
    bool receiveShadows = true;

    // The mesh filter of this object, or null.
    MeshFilter* filter() const;

  private:
    mutable Ref<MeshFilter> filter_;
};

}  // namespace eng
