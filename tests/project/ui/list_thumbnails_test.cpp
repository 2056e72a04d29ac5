// Image rows of the file list show previews of their pictures.
#include <gtest/gtest.h>

#include <QIcon>
#include <QImage>

#include "list_test_support.h"
#include "platform/qt/qt_picture.h"
#include "project/thumb_bitmap.h"
#include "project/thumb_cache.h"
#include "project/thumbnails.h"
#include "project/ui/form_list.h"
#include "project/ui/item_models.h"
#include "support/temp_dir.h"

namespace {

std::string SolidBitmap(testing_support::TempDir& dir, const std::string& name, int w, int h, uint32_t argb) {
    platform::TPicture p;
    p.width = w;
    p.height = h;
    p.pixels.assign(static_cast<size_t>(w) * h, argb);
    return dir.write(name, project::EncodeBitmapFile(p));
}

TEST(ListThumbnails, ImageRowsShowTheirPictureCentredInASquare) {
    list_test::TServicesScope services;
    list_test::TSite site;
    testing_support::TempDir data, files;
    platform::qt::TQtPictureDecoder decoder;
    project::TSamManager cache(data.path(), decoder);
    project::TThumbnails thumbnails(cache, decoder, nullptr);
    auto* wide = site.f.NewImage(site.img);
    wide->SetName("wide.bmp");
    wide->SetSourcePathRaw(SolidBitmap(files, "wide.bmp", 96, 48, 0xFFFF0000u));
    auto* sheet = site.f.NewFile(site.img);
    sheet->SetName("notes.txt");

    project::ui::TFormList list(site.project);
    auto& model = list.ListModel();
    model.SetFolder(site.img);
    model.SetThumbnails(&thumbnails);
    const QIcon icon = model.data(model.IndexOf(wide), Qt::DecorationRole).value<QIcon>();
    const QImage shown = icon.pixmap(48, 48).toImage();
    ASSERT_EQ(shown.size(), QSize(48, 48));
    EXPECT_EQ(shown.pixel(24, 24), 0xFFFF0000u);
    EXPECT_EQ(qAlpha(shown.pixel(24, 2)), 0) << "above a 48 x 24 preview the square stays clear";
    EXPECT_EQ(cache.Count(), 1);
    // Other kinds keep their icons.
    const QIcon other = model.data(model.IndexOf(sheet), Qt::DecorationRole).value<QIcon>();
    EXPECT_EQ(other.pixmap(16, 16).toImage(), project::ui::ItemIcon(*sheet).pixmap(16, 16).toImage());
}

}  // namespace
