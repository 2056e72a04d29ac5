#pragma once
// zlib streams (RFC 1950, as the project file and page bodies hold them)
// read and written in 512 KiB steps, so that a body is never held whole.
#include <zlib.h>

#include <functional>
#include <string>
#include <string_view>

#include "project/byte_stream.h"

namespace project {

constexpr size_t kChunkSize = 512 * 1024;

// A byte source over a file descriptor (from its current position).
class TFdSource : public TByteSource {
public:
    explicit TFdSource(int fd) : fd_(fd) {}
    size_t Pull(char* out, size_t size) override;

private:
    int fd_;
};

// Inflates a zlib stream pulled from another source. Damaged data, or a
// source that ends before the stream does, raises TStreamError.
class TInflateSource : public TByteSource {
public:
    explicit TInflateSource(TByteSource& compressed);
    ~TInflateSource() override;
    size_t Pull(char* out, size_t size) override;
    bool Finished() const { return finished_; }

private:
    TByteSource& compressed_;
    z_stream z_{};
    std::string input_;
    bool finished_ = false;
};

// Deflates at level 1 with the zlib header; output goes to `sink` in pieces.
class TDeflater {
public:
    using Sink = std::function<void(std::string_view)>;
    explicit TDeflater(Sink sink);
    ~TDeflater();
    void Put(std::string_view bytes);
    void Finish();

private:
    void Run(int flush);
    Sink sink_;
    z_stream z_{};
    std::string output_;
};

}  // namespace project
