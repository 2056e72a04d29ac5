#pragma once
// Previews of image items for the windows and dialogs that list them.
#include "platform/picture.h"

namespace project {

class TItem;
class TSamManager;
class TUrlImageManager;

class IThumbnailProvider {
public:
    virtual ~IThumbnailProvider() = default;
    // The preview of an image item (of its file, or of its address when it
    // lies under the URL folder without a file); the placeholder's preview
    // while a picture cannot be had; empty for items that are no image.
    virtual platform::TPicture Thumbnail(const TItem& item) = 0;
    // "SamSize": previews fit a square of this edge.
    virtual int Edge() const = 0;
};

// Looks every item up by its current file or address, never by its id: ids
// come back when another project is opened, files are replaced under the
// same item.
class TThumbnails : public IThumbnailProvider {
public:
    // `addresses` is null while pictures of addresses are off.
    TThumbnails(TSamManager& cache, platform::IPictureDecoder& decoder, TUrlImageManager* addresses)
        : cache_(cache), decoder_(decoder), addresses_(addresses) {}
    void SetAddresses(TUrlImageManager* addresses) { addresses_ = addresses; }
    platform::TPicture Thumbnail(const TItem& item) override;
    int Edge() const override;

private:
    TSamManager& cache_;
    platform::IPictureDecoder& decoder_;
    TUrlImageManager* addresses_;
};

}  // namespace project
