#pragma once
// The Japanese faces the programs offer and how the Windows faces a page
// may name map to the IPA fonts installed here. Stored face names are never
// rewritten; the mapping applies only when drawing and measuring.
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// CP932 names: the Windows faces ("ＭＳ Ｐゴシック", "ＭＳ ゴシック",
// "ＭＳ Ｐ明朝", "ＭＳ 明朝", the half-width spellings "ＭＳ Ｐｺﾞｼｯｸ" and
// "ＭＳ ｺﾞｼｯｸ"), then the IPA families they stand for.
const std::vector<std::string>& StandardFaces();

// The installed family to use for a CP932 face name: "IPAPGothic" for
// "ＭＳ Ｐゴシック", the name itself (as UTF-8) for a face that needs no
// mapping. Names compare without regard to ASCII case.
std::string FamilyForFace(std::string_view cp932Face);

// Whether the face is one of StandardFaces().
bool IsStandardFace(std::string_view cp932Face);

}  // namespace platform
