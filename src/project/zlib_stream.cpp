/*
 * These are blocking byte streams for zlib data. TFdSource reads a descriptor, and TInflateSource
 * pulls compressed chunks from any source to fill the caller's buffer. TDeflater compresses what
 * Put gives it and passes the output to its sink. Finish must follow the last Put to emit the
 * stream's end.
 */
#include "project/zlib_stream.h"

#include <cerrno>
#include <unistd.h>

namespace project {

size_t TFdSource::Pull(char* out, size_t size) {
    for (;;) {
        // A return of 0 is end of file. A read interrupted by a signal is retried.
        ssize_t n = ::read(fd_, out, size);
        if (n >= 0) return static_cast<size_t>(n);
        if (errno != EINTR) throw TStreamError("read failed");
    }
}

TInflateSource::TInflateSource(TByteSource& compressed) : compressed_(compressed) {
    if (inflateInit(&z_) != Z_OK) throw TStreamError("inflateInit failed");
}

TInflateSource::~TInflateSource() { inflateEnd(&z_); }

size_t TInflateSource::Pull(char* out, size_t size) {
    if (finished_ || size == 0) return 0;
    z_.next_out = reinterpret_cast<Bytef*>(out);
    z_.avail_out = static_cast<uInt>(size);
    // The loop runs until at least one byte is produced, so 0 is returned only at the stream's
    // end. Z_BUF_ERROR here just means more input is needed, which the next pass supplies.
    while (z_.avail_out == size && !finished_) {
        // input_ is refilled only when empty, because z_.next_in still points into it.
        if (z_.avail_in == 0) {
            input_.resize(kChunkSize);
            size_t n = compressed_.Pull(input_.data(), kChunkSize);
            if (n == 0) throw TStreamError("compressed data ends early");
            z_.next_in = reinterpret_cast<Bytef*>(input_.data());
            z_.avail_in = static_cast<uInt>(n);
        }
        int rc = inflate(&z_, Z_NO_FLUSH);
        if (rc == Z_STREAM_END) finished_ = true;
        else if (rc != Z_OK && rc != Z_BUF_ERROR) throw TStreamError("damaged compressed data");
    }
    return size - z_.avail_out;
}

TDeflater::TDeflater(Sink sink) : sink_(std::move(sink)) {
    if (deflateInit(&z_, 1) != Z_OK) throw TStreamError("deflateInit failed");
    output_.resize(kChunkSize);
}

TDeflater::~TDeflater() { deflateEnd(&z_); }

void TDeflater::Run(int flush) {
    for (;;) {
        z_.next_out = reinterpret_cast<Bytef*>(output_.data());
        z_.avail_out = static_cast<uInt>(output_.size());
        int rc = deflate(&z_, flush);
        if (rc == Z_STREAM_ERROR) throw TStreamError("deflate failed");
        size_t produced = output_.size() - z_.avail_out;
        if (produced) sink_(std::string_view(output_.data(), produced));
        // When finishing, the loop ends at Z_STREAM_END. Otherwise it ends once all input is
        // consumed and the buffer was not filled, since a full buffer may leave output pending.
        if (flush == Z_FINISH ? rc == Z_STREAM_END : (z_.avail_in == 0 && z_.avail_out != 0)) return;
    }
}

void TDeflater::Put(std::string_view bytes) {
    // Run consumes all the input before returning, so the bytes need to live only through this
    // call.
    z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z_.avail_in = static_cast<uInt>(bytes.size());
    Run(Z_NO_FLUSH);
}

void TDeflater::Finish() {
    z_.next_in = nullptr;
    z_.avail_in = 0;
    Run(Z_FINISH);
}

}  // namespace project
