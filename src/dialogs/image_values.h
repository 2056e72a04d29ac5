#pragma once
// TFormImg ("画像"): the picture, ALT text, alignment, display size, border
// and spacing of an image. A new image (a control and no element) is put in
// by the insert command on the first application, then changed like an
// existing one.
#include <string>

#include "dialogs/element_target.h"
#include "dialogs/shared_values.h"

namespace dialogs {

struct TImgValues {
    int32_t ItemId = 0;       // the chosen picture; 0 none (or a folder)
    std::string Alt;          // "代替文字列(S)："
    int AlignIndex = 3;       // "上", "中央", "中央(ﾍﾞｰｽﾗｲﾝ)", "下", "左寄せ", "右寄せ"
    bool SizeGiven = false;   // "指定する(&I)"
    TSizeValue Width, Height;
    bool BorderGiven = false; // "指定する(&B)"
    int Border = 0;           // "太さ(&O)："
    bool SpaceGiven = false;  // "指定する(&P)"
    int VSpace = 0, HSpace = 0;
    std::string Extra;        // "拡張"

    static TImgValues Of(const commands::TCbrdImg& image);
    void SetBorder(int64_t n);
    void SetVSpace(int64_t n);
    void SetHSpace(int64_t n);
    // Ticking the display size starts from the picture's natural size.
    void GiveSize(bool on, int naturalWidth, int naturalHeight);
    std::unique_ptr<commands::TCbrdImg> Record(const commands::TCbrdImg& base) const;
};

extern const char* const kChooseImageMessage;  // "画像を選択してください"

// Insert and change codes: the image (10, 25) or the form's image button
// (63, 64) use the same values.
struct TImageCodes {
    int insert, change;
};
inline constexpr TImageCodes kImageCodes{10, 25};
inline constexpr TImageCodes kImageButtonCodes{63, 64};

class TImgEditor {
public:
    explicit TImgEditor(TElementTarget target, TImageCodes codes = kImageCodes);
    TImgValues Values;
    // The check of "更新(&A)" and OK: a message, empty when the values may
    // be applied.
    std::string Check() const;
    // Puts a new image in first; answers whether anything was issued.
    // Nothing is issued when Check fails.
    bool Apply();
    bool IsNew() const { return !target_.HasElement(); }
    const TElementTarget& Target() const { return target_; }

private:
    TElementTarget target_;
    TImageCodes codes_;
};

int ImageAlignCode(int index);
int ImageAlignIndex(int code);

}  // namespace dialogs
