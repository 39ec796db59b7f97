/*
 * Builds and tears down the object tree and its components, and reports changes to the engine when
 * there is one. Each object owns its children and components, while parent_ only points back up;
 * without an engine the report is skipped.
 */
#include "engine/core/Object.h"

#include "engine/core/Component.h"
#include "engine/core/Engine.h"

namespace eng {

Object::Object(std::string n) : name(std::move(n)) {}

Object::Object(const Object& src, ShallowCopy)
    : Trackable(src), name(src.name), tag(src.tag), layer_(src.layer_), activeSelf_(src.activeSelf_) {
    // Only the pose is copied: transform_ stays bound to this object, and the source's watch is
    // not taken over.
    transform_.localPosition_ = src.transform_.localPosition_;
    transform_.localRotation_ = src.transform_.localRotation_;
    transform_.localScale_ = src.transform_.localScale_;
}

Object::~Object() {
    // Handles read empty before any part goes.
    Expire();
    if (transform_.watch_ && engine_) engine_->Watch(*this, nullptr);
    // Left to implicit destruction, components_ would go before children_, as members die in
    // reverse order of declaration.
    children_.clear();
    components_.clear();
}

std::string Object::Path() const {
    return parent_ ? parent_->Path() + "/" + name : name;
}

void Object::SetLayer(int layer) {
    int clamped = layer < 0 ? 0 : (layer > 31 ? 31 : layer);
    if (clamped == layer_) return;
    layer_ = clamped;
    transform_.Note(TransformWatch::Relayered);
}

void Object::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    if (engine_) engine_->OnActivityChanged(*this);
}

Component* Object::AddComponent(const TypeInfo& type) {
    if (!type.create) return nullptr;
    return AttachComponent(type.create(), type);
}

Component* Object::AttachComponent(std::unique_ptr<Component> c, const TypeInfo& type) {
    Component* raw = c.get();
    raw->object_ = this;
    raw->type_ = &type;
    components_.push_back(std::move(c));
    // Called last, so the engine sees the component already owned and with object_ and type_ set.
    if (engine_) engine_->OnComponentAttached(*raw);
    return raw;
}

Component* Object::GetComponent(const TypeInfo& type) const {
    for (auto& c : components_)
        if (c->type_ && c->type_->IsA(type)) return c.get();
    return nullptr;
}

Object* Object::CreateChild(std::string childName) {
    if (engine_) return engine_->CreateObject(std::move(childName), this);
    auto child = std::make_unique<Object>(std::move(childName));
    child->parent_ = this;
    children_.push_back(std::move(child));
    return children_.back().get();
}

}  // namespace eng
