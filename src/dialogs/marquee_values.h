#pragma once
// TFormMarquee ("ﾏｰｷｰ"): the settings of a marquee's start mark.
#include <string>
#include <vector>

#include "dialogs/element_target.h"
#include "dialogs/shared_values.h"

namespace dialogs {

const std::vector<std::string>& MarqueeAlignItems();     // "上", "中央", "下"
const std::vector<std::string>& MarqueeDirectionItems(); // "左", "右", "上", "下"
const std::vector<std::string>& MarqueeBehaviorItems();  // "スクロール", "スライド", "往復"

inline constexpr int kMaxMarqueeNumber = 99999;

struct TMarqueeValues {
    int AlignIndex = 0;
    TSizeValue Width, Height;
    int Direction = 0;
    int ScrollDelay = 100;   // "更新間隔(&E)：" in milliseconds
    int ScrollAmount = 6;    // "移動量(&M)："
    int Behavior = 0;
    int Loop = 0;            // "ﾙｰﾌﾟ回数(&O)：", 0 endless
    int32_t BgColor = -1;
    std::string Extra;
    static TMarqueeValues Of(const commands::TCbrdMarqueeBegin& marquee);
    void SetScrollDelay(int64_t n);
    void SetScrollAmount(int64_t n);
    void SetLoop(int64_t n);
    std::unique_ptr<commands::TCbrdMarqueeBegin> Record(const commands::TCbrdMarqueeBegin& base) const;
};

class TMarqueeEditor {
public:
    explicit TMarqueeEditor(TElementTarget target);
    TMarqueeValues Values;
    // Command 47 when a value changed.
    bool Apply();
    const TElementTarget& Target() const { return target_; }

private:
    TElementTarget target_;
};

}  // namespace dialogs
