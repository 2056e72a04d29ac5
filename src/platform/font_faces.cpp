/*
 * Maps the Windows Japanese faces a page may name, held as CP932 bytes, to installed IPA families,
 * and lists the faces the programs offer. The UTF-8 table is converted to CP932 once, on first
 * use. FamilyForFace and IsStandardFace compare against those converted names with SameText.
 */
#include "platform/font_faces.h"

#include "common/codepage.h"
#include "common/convert.h"

namespace platform {

namespace {

struct TFaceMapping {
    const char* face;    // UTF-8 spelling of the Windows face
    const char* family;  // installed family drawn in its place
};

const TFaceMapping kWindowsFaces[] = {
    {"ＭＳ Ｐゴシック", "IPAPGothic"}, {"ＭＳ ゴシック", "IPAGothic"},
    {"ＭＳ Ｐ明朝", "IPAPMincho"},     {"ＭＳ 明朝", "IPAMincho"},
    {"ＭＳ Ｐｺﾞｼｯｸ", "IPAPGothic"},   {"ＭＳ ｺﾞｼｯｸ", "IPAGothic"},
};

const char* const kIpaFamilies[] = {"IPAPGothic", "IPAGothic", "IPAPMincho", "IPAMincho"};

struct TCp932Mapping {
    std::string face;
    std::string family;
};

const std::vector<TCp932Mapping>& Cp932Mappings() {
    // A function-local static, so the conversion runs only on the first call.
    static const std::vector<TCp932Mapping> mappings = [] {
        std::vector<TCp932Mapping> out;
        for (const TFaceMapping& m : kWindowsFaces) out.push_back({common::Utf8ToSjis(m.face), m.family});
        return out;
    }();
    return mappings;
}

}  // namespace

const std::vector<std::string>& StandardFaces() {
    static const std::vector<std::string> faces = [] {
        std::vector<std::string> out;
        for (const TCp932Mapping& m : Cp932Mappings()) out.push_back(m.face);
        // The IPA family names themselves also count as standard faces.
        for (const char* family : kIpaFamilies) out.push_back(family);
        return out;
    }();
    return faces;
}

std::string FamilyForFace(std::string_view cp932Face) {
    for (const TCp932Mapping& m : Cp932Mappings()) {
        if (common::SameText(m.face, cp932Face)) return m.family;
    }
    // An unmapped name is returned converted to UTF-8.
    return common::SjisToUtf8(cp932Face);
}

bool IsStandardFace(std::string_view cp932Face) {
    for (const std::string& face : StandardFaces()) {
        if (common::SameText(face, cp932Face)) return true;
    }
    return false;
}

}  // namespace platform
