/*
 * Finds the picture behind a sprite name, reading and decoding its PNG on first use. Find answers
 * from a map of sprite names to ids and calls Load only for a name not seen before; ids are
 * positions in a list that only grows, which ById reads directly. SetSource does not reset the
 * map, so it has to come before the first Find.
 */
#include "engine/render/UiPictures.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Log.h"
#include "engine/platform/AssetReader.h"
#include "engine/render/Png.h"

namespace eng {

namespace {
// A picture's name is one plain file name, so a scene cannot point the reader anywhere else.
bool PlainName(std::string_view n) {
    if (n.empty() || n.size() > 128) return false;
    return std::all_of(n.begin(), n.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
    });
}
}  // namespace

void UiPictures::SetSource(std::shared_ptr<const AssetReader> assets, std::string folder) {
    assets_ = std::move(assets);
    folder_ = std::move(folder);
}

const UiPicture* UiPictures::Find(const std::string& sprite) {
    if (!NamesPicture(sprite)) return nullptr;
    // Pictures are held by pointer, so one returned earlier stays valid when the list grows.
    if (auto it = bySprite_.find(sprite); it != bySprite_.end())
        return it->second < 0 ? nullptr : pictures_[static_cast<std::size_t>(it->second)].get();
    return Load(sprite);
}

const UiPicture* UiPictures::ById(int id) const {
    if (id < 0 || id >= count()) return nullptr;
    return pictures_[static_cast<std::size_t>(id)].get();
}

const UiPicture* UiPictures::Load(const std::string& sprite) {
    // Entered as failed first, so every early return below is remembered and warned about once;
    // only success overwrites it.
    bySprite_[sprite] = -1;
    const std::string name = sprite.substr(kPrefix.size());
    auto fail = [&](const std::string& file, const std::string& why) -> const UiPicture* {
        log_.Warningf("UI image sprite '{}': {}{}; drawn as a plain shape", sprite,
                      file.empty() ? "" : file + ": ", why);
        return nullptr;
    };
    if (!PlainName(name)) return fail("", "not a plain picture name (letters, digits, '_' and '-')");
    if (!assets_) return fail("", "no pictures are set up");
    const std::string path = (folder_.empty() ? "" : folder_ + "/") + name + ".png";
    const std::string file = assets_->Describe(path);
    // Counted before the read, so a failed read counts, but a refused name does not.
    ++fileReads_;
    std::string bytes, error;
    if (!assets_->Read(path, kMaxFileBytes, bytes, error)) return fail(file, error);
    auto picture = std::make_unique<UiPicture>();
    if (!DecodePng(bytes, picture->rgba, picture->width, picture->height, kMaxSide, &error))
        return fail(file, error);
    // The id must be taken before the push: with 3 pictures held it is 3, the index the new one
    // gets.
    picture->id = count();
    bySprite_[sprite] = picture->id;
    pictures_.push_back(std::move(picture));
    return pictures_.back().get();
}

}  // namespace eng
