// Placeholder: replaced by the full conversion code.
#include "common/convert.h"

#include <iconv.h>

namespace common {

namespace {
std::string Run(const char* to, const char* from, std::string_view in, int* bad) {
    iconv_t cd = iconv_open(to, from);
    if (cd == (iconv_t)-1) return std::string(in);
    std::string out;
    out.resize(in.size() * 4 + 16);
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char* dst = out.data();
    size_t dstLeft = out.size();
    while (srcLeft > 0) {
        if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == (size_t)-1) {
            *dst++ = '?';
            --dstLeft;
            ++src;
            --srcLeft;
            if (bad) ++*bad;
        }
    }
    out.resize(out.size() - dstLeft);
    iconv_close(cd);
    return out;
}
}  // namespace

std::string SjisToUtf8(std::string_view sjis) { return Run("UTF-8", "CP932", sjis, nullptr); }
std::string Utf8ToSjis(std::string_view utf8, int* substituted) {
    if (substituted) *substituted = 0;
    return Run("CP932", "UTF-8", utf8, substituted);
}

}  // namespace common
