/*
 * Does client-side TLS through OpenSSL over non-blocking sockets. TTlsContext makes one SSL_CTX on
 * first use. Each TTlsStream::Handshake builds its SSL from that SSL_CTX and can resume the
 * session of an earlier stream. Handshake, reads and writes loop on the SSL call; whenever OpenSSL
 * wants I/O, WaitFor waits on the socket through the TWaiter. Certificate checks never stop the
 * handshake: Peer reads the stored verify result and a described certificate afterwards, and the
 * caller decides what to do. The error queue and errno are cleared before each SSL call, so
 * OpenSslError and WaitFor judge only that call.
 */
#include "uploader/tls.h"

#include <arpa/inet.h>
#include <cerrno>
#include <ctime>
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <poll.h>

namespace uploader {

namespace {

constexpr size_t kMaxNameText = 1024;  // a name longer than this is cut for display

// The buffer has the size of an IPv6 address, which also holds an IPv4 one. The answer chooses
// between an address check and a host name check in Handshake.
bool IsNumericAddress(const std::string& host) {
    unsigned char buf[sizeof(in6_addr)];
    return inet_pton(AF_INET, host.c_str(), buf) == 1 || inet_pton(AF_INET6, host.c_str(), buf) == 1;
}

std::string OpenSslError() {
    // Takes the newest entry in the error queue; 0 means the queue is empty and only a generic
    // text can be given.
    const unsigned long code = ERR_peek_last_error();
    if (code == 0) return "TLS error";
    char text[256];
    // The text is cut to fit 256 bytes, the terminating NUL included.
    ERR_error_string_n(code, text, sizeof text);
    return text;
}

std::string NameText(const X509_NAME* name) {
    if (!name) return {};
    BIO* bio = BIO_new(BIO_s_mem());
    if (!bio) return {};
    // RFC 2253 escapes control characters; keep UTF-8 readable.
    X509_NAME_print_ex(bio, name, 0, XN_FLAG_RFC2253 & ~ASN1_STRFLGS_ESC_MSB);
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    // Memory BIO data carries no terminating NUL, so the returned length bounds the copy. The copy
    // is made before BIO_free releases the buffer.
    std::string text = size > 0 ? std::string(data, static_cast<size_t>(size)) : std::string();
    BIO_free(bio);
    // A 1500-character name becomes its first 1024 characters plus "...", 1027 in all.
    if (text.size() > kMaxNameText) text = text.substr(0, kMaxNameText) + "...";
    return text;
}

std::string TimeText(const ASN1_TIME* time) {
    std::tm tm{};
    // ASN1_TIME_to_tm gives UTC for both UTCTime and GeneralizedTime; a null or unreadable time
    // shows as "?".
    if (!time || ASN1_TIME_to_tm(time, &tm) != 1) return "?";
    char text[64];
    std::strftime(text, sizeof text, "%Y/%m/%d %H:%M:%S GMT", &tm);
    return text;
}

std::string FingerprintOf(const X509* cert) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    // The digest is taken over the DER encoding; on failure the fingerprint is empty.
    if (X509_digest(cert, EVP_sha256(), digest, &size) != 1) return {};
    static const char kHex[] = "0123456789ABCDEF";
    std::string text;
    // SHA-256 gives 32 bytes: 64 hex digits and 31 colons make the 95 characters. A byte 0xAB
    // becomes "AB".
    for (unsigned int i = 0; i < size; ++i) {
        if (i) text += ':';
        text += kHex[digest[i] >> 4];
        text += kHex[digest[i] & 15];
    }
    return text;
}

TCertificateInfo Describe(const X509* cert) {
    TCertificateInfo info;
    info.Subject = NameText(X509_get_subject_name(cert));
    info.Issuer = NameText(X509_get_issuer_name(cert));
    info.NotBefore = TimeText(X509_get0_notBefore(cert));
    info.NotAfter = TimeText(X509_get0_notAfter(cert));
    info.Fingerprint = FingerprintOf(cert);
    return info;
}

// The reasons users meet, in their words; the rest with OpenSSL's text.
std::string VerifyReason(long result) {
    // The host name and IP address mismatch share one message. The five chain errors that mean no
    // trusted issuer share another.
    switch (result) {
    case X509_V_OK: return {};
    case X509_V_ERR_HOSTNAME_MISMATCH:
    case X509_V_ERR_IP_ADDRESS_MISMATCH: return "接続先の名前が証明書と一致しません";
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
    case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE: return "信頼された認証局が発行した証明書ではありません";
    case X509_V_ERR_CERT_HAS_EXPIRED: return "証明書の有効期限が切れています";
    case X509_V_ERR_CERT_NOT_YET_VALID: return "証明書の有効期間がまだ始まっていません";
    // Any other code gets OpenSSL's own English reason after the prefix.
    default: return std::string("証明書を検証できません: ") + X509_verify_cert_error_string(result);
    }
}

}  // namespace

std::optional<TCertificateInfo> DescribeCertificate(std::string_view der) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(der.data());
    // d2i_X509 reads at most der.size() bytes and advances `bytes`. Truncated or non-certificate
    // input gives null.
    X509* cert = d2i_X509(nullptr, &bytes, static_cast<long>(der.size()));
    // Clears the parse errors so they cannot show up in a later OpenSslError on this thread.
    ERR_clear_error();
    if (!cert) return std::nullopt;
    TCertificateInfo info = Describe(cert);
    // Describe has already copied everything into strings, so the info outlives the freed
    // certificate.
    X509_free(cert);
    return info;
}

std::string CertificateDetails(const TCertificateInfo& info) {
    // Lines are separated by "\r\n".
    return "発行先: " + info.Subject + "\r\n発行者: " + info.Issuer + "\r\n有効期間: " + info.NotBefore + " から " +
           info.NotAfter + "\r\nSHA-256: " + info.Fingerprint;
}

// --- TTlsContext ------------------------------------------------------------

TTlsContext::~TTlsContext() {
    // ctx_ stays null when Get was never called or failed.
    if (ctx_) SSL_CTX_free(ctx_);
}

SSL_CTX* TTlsContext::Get(std::string& error) {
    // After the first success the same context is reused and `error` is left untouched.
    if (ctx_) return ctx_;
    SSL_CTX* ctx = SSL_CTX_new(TLS_client_method());
    if (!ctx) {
        error = OpenSslError();
        return nullptr;
    }
    // Refuses TLS versions below 1.2.
    SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION);
    // The handshake completes whatever the certificate; the result is
    // looked at before anything (the password first of all) is sent.
    SSL_CTX_set_verify(ctx, SSL_VERIFY_NONE, nullptr);
    // The verify result that Peer reads is still computed against this store, even with
    // SSL_VERIFY_NONE.
    SSL_CTX_set_default_verify_paths(ctx);
    // Data connections end with a bare TCP close on many servers; what
    // arrived is confirmed by the transfer's reply on the control connection.
    SSL_CTX_set_options(ctx, SSL_OP_IGNORE_UNEXPECTED_EOF);
    // Partial writes let SSL_write_ex report each record sent, so WriteAll advances `done`. A
    // moving buffer allows the retry after WANT_WRITE to pass data + done, a pointer that differs
    // from the first attempt.
    SSL_CTX_set_mode(ctx, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    // Drops any setup errors left in the queue so they are not blamed on the first connection.
    ERR_clear_error();
    ctx_ = ctx;
    return ctx_;
}

// --- TTlsStream -------------------------------------------------------------

TTlsStream::~TTlsStream() { SSL_free(ssl_); }

std::unique_ptr<TTlsStream> TTlsStream::Handshake(TTlsContext& context, int fd, const std::string& host,
                                                  const TTlsStream* resume, TWaiter& waiter, TIoResult& result,
                                                  std::string& error) {
    // Every early return below reports Error unless it sets `result` itself.
    result = TIoResult::Error;
    SSL_CTX* ctx = context.Get(error);
    if (!ctx) return nullptr;
    SSL* ssl = SSL_new(ctx);
    if (!ssl) {
        error = OpenSslError();
        return nullptr;
    }
    // The stream owns ssl from here on, so every later return frees it through the destructor.
    std::unique_ptr<TTlsStream> stream(new TTlsStream(ssl, fd));
    SSL_set_fd(ssl, fd);
    // An address literal gets no SNI and is checked against the certificate's IP entries. A name
    // is sent as SNI and checked as a host name.
    if (IsNumericAddress(host)) {
        X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl), host.c_str());
    } else {
        SSL_set_tlsext_host_name(ssl, host.c_str());
        SSL_set1_host(ssl, host.c_str());
    }
    if (resume) {
        // SSL_get1_session adds a reference and SSL_set_session takes its own, so ours is
        // released. Without a session the handshake is a full one.
        if (SSL_SESSION* session = SSL_get1_session(resume->ssl_)) {
            SSL_set_session(ssl, session);
            SSL_SESSION_free(session);
        }
    }
    for (;;) {
        ERR_clear_error();
        errno = 0;
        const int rc = SSL_connect(ssl);
        if (rc == 1) break;
        // Ok here means the socket became ready or a signal interrupted the call; the loop then
        // retries SSL_connect.
        result = stream->WaitFor(rc, waiter);
        if (result != TIoResult::Ok) {
            // Error and Closed take OpenSSL's text, any other result its own text. Closed is then
            // turned into Error because a peer that goes away mid-handshake is a failed handshake.
            error = result == TIoResult::Error || result == TIoResult::Closed ? OpenSslError() : IoResultText(result);
            if (result == TIoResult::Closed) result = TIoResult::Error;
            return nullptr;
        }
    }
    result = TIoResult::Ok;
    return stream;
}

TIoResult TTlsStream::WaitFor(int sslResult, TWaiter& waiter) {
    // Each wait result comes back unchanged, so a waiter's own outcome stops the caller's loop.
    switch (SSL_get_error(ssl_, sslResult)) {
    case SSL_ERROR_WANT_READ: return waiter.Wait(fd_, POLLIN);
    case SSL_ERROR_WANT_WRITE: return waiter.Wait(fd_, POLLOUT);
    case SSL_ERROR_ZERO_RETURN: return TIoResult::Closed;
    case SSL_ERROR_SYSCALL:
        // Interrupted calls are retried. Otherwise an empty error queue means the socket failed or
        // ended below TLS, which is reported as Closed.
        if (errno == EINTR) return TIoResult::Ok;
        return ERR_peek_error() == 0 ? TIoResult::Closed : TIoResult::Error;
    default: return TIoResult::Error;
    }
}

// Returns after the first successful read, which can be fewer bytes than capacity. A close_notify
// from the peer gives Closed, and `got` stays 0 on any failure.
TIoResult TTlsStream::ReadSome(char* buf, size_t capacity, size_t& got, TWaiter& waiter) {
    got = 0;
    for (;;) {
        ERR_clear_error();
        errno = 0;
        size_t n = 0;
        const int rc = SSL_read_ex(ssl_, buf, capacity, &n);
        if (rc == 1) {
            got = n;
            // Called after each success as well, so the waiter is reached even while data keeps
            // arriving without any wait.
            waiter.PumpIfDue();
            return TIoResult::Ok;
        }
        const TIoResult r = WaitFor(rc, waiter);
        if (r != TIoResult::Ok) return r;
    }
}

TIoResult TTlsStream::WriteAll(const char* data, size_t size, TWaiter& waiter) {
    size_t done = 0;
    // With size 0 no SSL call is made. Partial writes add up in `done` until every byte is sent.
    while (done < size) {
        ERR_clear_error();
        errno = 0;
        size_t n = 0;
        const int rc = SSL_write_ex(ssl_, data + done, size - done, &n);
        if (rc == 1) {
            done += n;
            waiter.PumpIfDue();
            continue;
        }
        const TIoResult r = WaitFor(rc, waiter);
        if (r != TIoResult::Ok) return r;
    }
    return TIoResult::Ok;
}

void TTlsStream::Shutdown() {
    ERR_clear_error();
    // One call only: close_notify is queued and the peer's reply is not awaited. Errors are
    // cleared so they do not affect the next SSL call.
    SSL_shutdown(ssl_);
    ERR_clear_error();
}

TPeerCertificate TTlsStream::Peer() const {
    TPeerCertificate peer;
    // get0 takes no reference, so nothing is freed here.
    const X509* cert = SSL_get0_peer_certificate(ssl_);
    if (!cert) {
        peer.reason = "サーバーが証明書を示しません";
        return peer;
    }
    peer.present = true;
    // The result computed during the handshake: with SSL_VERIFY_NONE the handshake went on, but
    // the outcome was still recorded.
    const long result = SSL_get_verify_result(ssl_);
    peer.verified = result == X509_V_OK;
    peer.reason = VerifyReason(result);
    peer.info = Describe(cert);
    return peer;
}

std::string TTlsStream::Fingerprint() const {
    const X509* cert = SSL_get0_peer_certificate(ssl_);
    return cert ? FingerprintOf(cert) : std::string();
}

bool TTlsStream::Resumed() const { return SSL_session_reused(ssl_) == 1; }

// SSL_get_version returns a static string that is copied into the result.
std::string TTlsStream::Protocol() const { return SSL_get_version(ssl_); }

}  // namespace uploader
