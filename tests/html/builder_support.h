#pragma once
// Shared by the builder tests: building records from a UTF-8 page and a
// compact text of a record list, one mark per record:
//   characters as text, {R<kind> t<type> l<level> a<align>} for returns,
//   {T} table, {C<newRow>} cell, {tag:...} raw HTML, {I} image, {HR},
//   {M name} mark, {E<kind>} embed/object, {A} applet, {MQ} {/MQ},
//   {F} {/F} form, {IT} {IX} {IC} {IS} {IB} {IH} {II} {IF} inputs, {H} head.
#include <stdexcept>
#include <string>

#include "common/convert.h"
#include "html/record_builder.h"
#include "html/tags.h"
#include "records/cbrd.h"
#include "records/cbrd_list.h"

namespace builder_test {

inline std::string CharText(uint16_t code) {
    std::string bytes;
    if (code > 0xFF) bytes += static_cast<char>(code >> 8);
    bytes += static_cast<char>(code & 0xFF);
    return common::SjisToUtf8(bytes);
}

inline std::string Summary(const commands::TCbrdList& list) {
    using namespace commands;
    std::string out;
    for (int i = 0; i < list.Count(); ++i) {
        const TCbrd& r = *list.Items(i);
        switch (r.GetKind()) {
            case 0: out += CharText(static_cast<const TCbrdChar&>(r).Code); break;
            case 1: {
                const auto& ret = static_cast<const TCbrdReturn&>(r);
                out += "{R" + std::to_string(ret.BreakKind) + " t" + std::to_string(ret.ParagraphType) + " l" +
                       std::to_string(ret.ListLevel) + " a" + std::to_string(ret.Align) + "}";
                break;
            }
            case 2: out += "{I}"; break;
            case 3: out += "{HR}"; break;
            case 4: out += "{M " + static_cast<const TCbrdMark&>(r).Name + "}"; break;
            case 5: out += "{tag:" + common::SjisToUtf8(static_cast<const TCbrdTag&>(r).Text) + "}"; break;
            case 6: out += "{E" + std::to_string(static_cast<const TCbrdEmbed&>(r).Kind) + "}"; break;
            case 7: out += "{T}"; break;
            case 8: out += "{C" + std::to_string(static_cast<const TCbrdCell&>(r).NewRow) + "}"; break;
            case 9: out += "{H}"; break;
            case 10: out += "{F}"; break;
            case 11: out += "{/F}"; break;
            case 12: out += "{IT}"; break;
            case 13: out += "{IX}"; break;
            case 14: out += "{IC}"; break;
            case 15: out += "{IS}"; break;
            case 16: out += "{IB}"; break;
            case 17: out += "{IH}"; break;
            case 18: out += "{II}"; break;
            case 19: out += "{IF}"; break;
            case 20: out += "{A}"; break;
            case 21: out += "{MQ}"; break;
            case 22: out += "{/MQ}"; break;
            default: out += "{?}"; break;
        }
    }
    return out;
}

// A page (UTF-8 text, CRLF or LF) built without a project.
struct TBuilt {
    html::TTagList tags;
    commands::TCbrdList records;
    std::string frames;
    html::TImportScope scope;

    explicit TBuilt(const std::string& utf8Page, bool wholePage = false) {
        tags.LoadFromBytes(common::Utf8ToSjis(utf8Page), false);
        html::TBuildOptions options;
        options.wholePage = wholePage;
        options.frameStream = &frames;
        html::BuildRecords(tags, nullptr, nullptr, records, options, scope);
    }
    template <class T>
    const T& At(int index) const {
        // A record of another class fails the test instead of being read as T.
        const T* record = dynamic_cast<const T*>(records.Items(index));
        if (!record) throw std::runtime_error("record " + std::to_string(index) + " is not of the class asked for");
        return *record;
    }
    const commands::TCbrdHead& Head() const { return At<commands::TCbrdHead>(0); }
};

}  // namespace builder_test
