#pragma once
// TLS for the FTP connections, through OpenSSL. The uploader is always the
// TLS client, on the control connection and on every data connection
// (whichever side opened the TCP connection). Verification runs against
// the system's certificate store (OpenSSL's default paths, which honour
// SSL_CERT_FILE and SSL_CERT_DIR) and the host name; whether a certificate
// that does not verify may still be used is decided above this layer.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "uploader/ftp_socket.h"

typedef struct ssl_ctx_st SSL_CTX;
typedef struct ssl_st SSL;

namespace uploader {

// What the user is shown of a certificate. Texts are UTF-8.
struct TCertificateInfo {
    std::string Subject;      // "CN=ftp.example.jp, O=..." (RFC 2253 order)
    std::string Issuer;
    std::string NotBefore;    // "2026/01/02 03:04:05 GMT"
    std::string NotAfter;
    std::string Fingerprint;  // SHA-256 of the DER form: "AB:CD:..." (95 characters)
};

// Reads a DER-encoded X.509 certificate (as a peer sends it); none when the
// bytes are no certificate.
std::optional<TCertificateInfo> DescribeCertificate(std::string_view der);

// The lines of the certificate question and of the refusal messages.
std::string CertificateDetails(const TCertificateInfo& info);

// What the handshake found out about the server's certificate.
struct TPeerCertificate {
    bool present = false;
    bool verified = false;      // chain to a trusted root and the host name match
    std::string reason;         // why it did not verify (Japanese), empty when verified
    TCertificateInfo info;
};

// The settings shared by the connections of one client.
class TTlsContext {
public:
    TTlsContext() = default;
    ~TTlsContext();
    TTlsContext(const TTlsContext&) = delete;
    TTlsContext& operator=(const TTlsContext&) = delete;

    // Created at first use, so that the store is read when a connection
    // needs it. Null (with `error`) when OpenSSL cannot be set up.
    SSL_CTX* Get(std::string& error);

private:
    SSL_CTX* ctx_ = nullptr;
};

// One TLS session over a connected non-blocking socket.
class TTlsStream {
public:
    ~TTlsStream();
    TTlsStream(const TTlsStream&) = delete;
    TTlsStream& operator=(const TTlsStream&) = delete;

    // The client handshake on `fd` for `host` (name or address). `resume`:
    // a stream whose session the new one takes up again (the control
    // connection's, for data connections; servers may insist on it).
    static std::unique_ptr<TTlsStream> Handshake(TTlsContext& context, int fd, const std::string& host,
                                                 const TTlsStream* resume, TWaiter& waiter, TIoResult& result,
                                                 std::string& error);

    TIoResult ReadSome(char* buf, size_t capacity, size_t& got, TWaiter& waiter);
    TIoResult WriteAll(const char* data, size_t size, TWaiter& waiter);
    // Sends close_notify without waiting for the peer's.
    void Shutdown();

    TPeerCertificate Peer() const;
    // SHA-256 of the peer's certificate as in TCertificateInfo; empty without one.
    std::string Fingerprint() const;
    bool Resumed() const;
    std::string Protocol() const;  // "TLSv1.3"

private:
    TTlsStream(SSL* ssl, int fd) : ssl_(ssl), fd_(fd) {}
    // Waits for what the last SSL call asked; Error when it asked nothing.
    TIoResult WaitFor(int sslResult, TWaiter& waiter);

    SSL* ssl_;
    int fd_;
};

}  // namespace uploader
