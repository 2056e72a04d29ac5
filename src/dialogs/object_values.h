#pragma once
// TFormEmbed (embedded objects), TFormApplet ("ｱﾌﾟﾚｯﾄ") and the parameter
// dialog TFormParam they share.
#include <string>

#include "dialogs/element_target.h"
#include "dialogs/shared_values.h"

namespace dialogs {

// TFormParam: "名前(&N)：" and "値(&V)：" of one parameter.
struct TParamValues {
    std::string Name, Value;  // CP932
    // A message when the name is empty.
    std::string Check() const;
    // Separator bytes are taken out; answers whether any were.
    bool Clean();
};

// The "ﾊﾟﾗﾒｰﾀ" page: the list with "追加", "編集", "削除", and the raw memo.
class TParamPageValues {
public:
    TParamPageValues() = default;
    explicit TParamPageValues(const std::string& stored) : list_(TParameterList::Parse(stored)), stored_(stored) {}
    const TParameterList& List() const { return list_; }
    TParameterList& List() { return list_; }
    void Add(const TParamValues& p) { list_.Items.push_back({p.Name, p.Value}); }
    void Replace(size_t index, const TParamValues& p);
    void Remove(size_t index);
    // The stored text; the one read when nothing changed, so that an
    // unchanged page never counts as a change.
    std::string Stored() const;

private:
    TParameterList list_;
    std::string stored_;
};

// "EMBED", "OBJECT", "OBJECT&EMBED".
const std::vector<std::string>& ObjectModeItems();

struct TEmbedValues {
    int Mode = 0;
    int32_t ItemId = 0;
    TSizeValue Width, Height;
    TParamPageValues Params;
    std::string EmbedExtra, ObjectExtra;  // "EMBED部", "OBJECT部"
    static TEmbedValues Of(const commands::TCbrdEmbed& embed);
    std::unique_ptr<commands::TCbrdEmbed> Record(const commands::TCbrdEmbed& base) const;
    // Separator bytes out of the memos and the parameters.
    bool Clean();
};

class TEmbedEditor {
public:
    explicit TEmbedEditor(TElementTarget target);
    TEmbedValues Values;
    std::string Caption() const { return "ｵﾌﾞｼﾞｪｸﾄ"; }
    // Command 42 when a value changed.
    bool Apply();
    const TElementTarget& Target() const { return target_; }

private:
    TElementTarget target_;
};

struct TAppletValues {
    int32_t ItemId = 0;
    std::string Alt, Name;
    TSizeValue Width, Height;
    bool SpaceGiven = false;
    int VSpace = 0, HSpace = 0;
    TParamPageValues Params;
    std::string Extra;
    static TAppletValues Of(const commands::TCbrdApplet& applet);
    void SetVSpace(int64_t n);
    void SetHSpace(int64_t n);
    std::unique_ptr<commands::TCbrdApplet> Record(const commands::TCbrdApplet& base) const;
    bool Clean();
};

class TAppletEditor {
public:
    explicit TAppletEditor(TElementTarget target);
    TAppletValues Values;
    // Command 44 when a value changed.
    bool Apply();
    const TElementTarget& Target() const { return target_; }

private:
    TElementTarget target_;
};

}  // namespace dialogs
