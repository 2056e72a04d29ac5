#include "project/thumbnails.h"

#include "common/fileutil.h"
#include "project/items.h"
#include "project/thumb_bitmap.h"
#include "project/thumb_cache.h"
#include "project/url_images.h"

namespace project {

platform::TPicture TThumbnails::Thumbnail(const TItem& item) {
    if (item.Kind() != TItemKind::Image) return {};
    const std::string source = item.GetSourcePath();
    if (!source.empty() && common::FileExists(source)) return cache_.MakeThumbnail(source);
    // Pictures of addresses are not kept in the cache files: they live as
    // long as the program runs.
    if (item.InUrlTree()) return cache_.PreviewOf(LoadPicture(item.GetUrl(), decoder_, addresses_).picture);
    return cache_.PreviewOf(NoPicture());
}

int TThumbnails::Edge() const { return cache_.SamSize(); }

}  // namespace project
