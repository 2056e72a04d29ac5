#pragma once
// TFormHorz ("水平線"): thickness, width, alignment and shade of a rule.
#include "dialogs/element_target.h"
#include "dialogs/shared_values.h"

namespace dialogs {

struct THorzValues {
    bool SizeGiven = false;  // "ﾋﾟｸｾﾙ指定" instead of "標準"
    int Size = 2;            // the number field, 1-9999
    TSizeValue Width;
    int AlignIndex = 0;      // "標準", "左", "中央", "右"
    bool Shade = true;
    bool ShadeEnabled = true;  // off in the i-mode targets

    static THorzValues Of(const commands::TCbrdHr& rule, int targetMode);
    void SetSize(int64_t n);
    // The settings record, the other fields taken from `base`.
    std::unique_ptr<commands::TCbrdHr> Record(const commands::TCbrdHr& base) const;
};

// Filled from the target's rule; Apply issues command 24 when a value
// changed and answers whether it did.
class THorzEditor {
public:
    explicit THorzEditor(TElementTarget target);
    THorzValues Values;
    bool Apply();
    const TElementTarget& Target() const { return target_; }

private:
    TElementTarget target_;
};

// Stored alignment codes of the alignment box's items.
int RuleAlignCode(int index);
int RuleAlignIndex(int code);

}  // namespace dialogs
