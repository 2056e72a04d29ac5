#pragma once
// Raw deflate data (no zlib header or check value) inflated into a buffer
// that is reused from page to page. Record streams repeat each character's
// fields a few dozen bytes back; zlib copies such matches a byte at a time,
// this copies them sixteen bytes at a time.
#include <cstddef>
#include <string>
#include <string_view>

namespace commands {

struct TRawInflate {
    bool complete = false;  // the final block ended; false: damaged or cut short
    size_t produced = 0;    // bytes of `buffer` filled, also when not complete
    size_t consumed = 0;    // input bytes up to the end of the final block
};

// `buffer` only grows; its bytes past `produced` are left as they are.
TRawInflate InflateRaw(std::string_view deflated, std::string& buffer);

}  // namespace commands
