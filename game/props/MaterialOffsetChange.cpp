/*
 * Computes the offset from the clock each frame instead of adding to it, so at scrollSpeed 0.5 it
 * is 2 after 4 s whatever the frame rate.
 */
#include "game/props/MaterialOffsetChange.h"

void MaterialOffsetChange::Start() {
    // A renderer on the same object replaces the one set in the scene.
    if (auto* own = GetComponent<eng::MeshRenderer>()) rend = own;
}

void MaterialOffsetChange::Update() {
    const float t = time().time();
    // X wins when both flags are set; the other axis keeps its stored offset.
    if (Xaxis)
        Xoffset = t * scrollSpeed;
    else if (Yaxis)
        Yoffset = DownToTop ? -t * scrollSpeed : t * scrollSpeed;
    if (auto* r = rend.get()) r->material.SetTextureOffset("_MainTex", {Xoffset, Yoffset});
}

SD_REGISTRATION(RegisterMaterialOffsetChange) {
    eng::Register<MaterialOffsetChange>("MaterialOffsetChange")
        .Field("scrollSpeed", &MaterialOffsetChange::scrollSpeed)
        .Field("rend", &MaterialOffsetChange::rend)
        .Field("Xaxis", &MaterialOffsetChange::Xaxis)
        .Field("Yaxis", &MaterialOffsetChange::Yaxis)
        .Field("DownToTop", &MaterialOffsetChange::DownToTop)
        .Field("Xoffset", &MaterialOffsetChange::Xoffset)
        .Field("Yoffset", &MaterialOffsetChange::Yoffset);
}
