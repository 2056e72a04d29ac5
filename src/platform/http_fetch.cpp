/*
 * Fetches one resource over HTTP/1.0 with plain sockets and OpenSSL, under a single deadline that
 * bounds each connect, send, handshake and receive. Get parses the address with ParseHttpUrl and
 * connects through TConnection, either directly or via a proxy, tunnelling https with CONNECT.
 * Before connecting through a proxy it can refuse a target that resolves to a private address. It
 * then starts TLS, sends a GET and reads until the peer closes, the declared length is reached or
 * a limit trips. ParseHead reads the status line plus the Location, Transfer-Encoding and
 * Content-Length headers. ResolveLocation, IsLoopbackHost and ProxyFromEnvironment stand apart
 * from Get.
 */
#include "platform/http_fetch.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

// ASCII-only lowercasing: bytes outside A to Z, UTF-8 bytes included, pass unchanged, so
// comparisons do not depend on the locale.
std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

bool StartsWithNoCase(const std::string& s, const char* prefix) {
    const size_t n = std::strlen(prefix);
    return s.size() >= n && Lower(s.substr(0, n)) == prefix;
}

std::optional<int> ParsePort(const std::string& text) {
    // More than five digits is rejected before the loop, so the int cannot overflow. "0" and
    // "65536" parse, but they fall outside 1 to 65535 and are refused.
    if (text.empty() || text.size() > 5) return std::nullopt;
    int port = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        port = port * 10 + (c - '0');
    }
    if (port < 1 || port > 65535) return std::nullopt;
    return port;
}

// "host", "host:port", "[v6]", "[v6]:port"
bool SplitHostPort(const std::string& authority, std::string& host, int& port) {
    std::string portText;
    // Bracketed IPv6: the host is the text between the brackets, and anything after "]" must be
    // ":port". Both "[::1]x" and "[::1]:" fail.
    if (!authority.empty() && authority[0] == '[') {
        const size_t close = authority.find(']');
        if (close == std::string::npos) return false;
        host = authority.substr(1, close - 1);
        if (close + 1 < authority.size()) {
            if (authority[close + 1] != ':') return false;
            portText = authority.substr(close + 2);
            if (portText.empty()) return false;
        }
    } else {
        // Without brackets, the first colon splits host from port.
        const size_t colon = authority.find(':');
        host = authority.substr(0, colon);
        if (colon != std::string::npos) {
            portText = authority.substr(colon + 1);
            if (portText.empty()) return false;
        }
    }
    if (host.empty()) return false;
    // port is left untouched when no port text is given, so callers preset the default: 80 or 443
    // in ParseHttpUrl, 8080 in ProxyFromEnvironment.
    if (!portText.empty()) {
        auto p = ParsePort(portText);
        if (!p) return false;
        port = *p;
    }
    return true;
}

// The lowercase variable wins over the uppercase one, and an empty value counts as unset.
std::string GetEnv(const char* lower, const char* upper) {
    if (const char* v = std::getenv(lower); v && *v) return v;
    if (const char* v = std::getenv(upper); v && *v) return v;
    return {};
}

// Each comma-separated entry is trimmed and lowercased, and "*" matches every host. A leading dot
// is dropped, so ".example.com" and "example.com" both match "example.com" and "img.example.com"
// but not "badexample.com".
bool NoProxyMatches(const std::string& host, const std::string& list) {
    const std::string h = Lower(host);
    size_t start = 0;
    // The loop runs while start <= list.size(), so the entry after the last comma is checked too.
    // An empty list yields one empty entry, which matches nothing.
    while (start <= list.size()) {
        size_t end = list.find(',', start);
        if (end == std::string::npos) end = list.size();
        std::string entry = list.substr(start, end - start);
        entry.erase(0, entry.find_first_not_of(" \t"));
        entry.erase(entry.find_last_not_of(" \t") + 1);
        entry = Lower(entry);
        if (entry == "*") return true;
        if (!entry.empty() && entry[0] == '.') entry.erase(0, 1);
        if (!entry.empty() && (h == entry || (h.size() > entry.size() && h.ends_with("." + entry)))) return true;
        start = end + 1;
    }
    return false;
}

// A connection: plain socket or TLS over it.
class TConnection {
public:
    explicit TConnection(Clock::time_point deadline) : deadline_(deadline) {}
    // Frees the SSL object before its context, then closes the socket the SSL was bound to.
    ~TConnection() {
        if (ssl_) SSL_free(ssl_);
        if (ctx_) SSL_CTX_free(ctx_);
        if (fd_ >= 0) ::close(fd_);
    }

    // Connects to the first address of `host` that answers; with
    // `refusePrivate` private and loopback addresses are skipped.
    bool Connect(const std::string& host, int port, bool refusePrivate, bool& peerPrivate, std::string& error) {
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* list = nullptr;
        const std::string service = std::to_string(port);
        // Only a resolution failure reports "host not found". From here on, error holds why the
        // last candidate address was skipped or failed.
        if (getaddrinfo(host.c_str(), service.c_str(), &hints, &list) != 0 || !list) {
            error = "host not found";
            return false;
        }
        error = "connection failed";
        for (addrinfo* ai = list; ai; ai = ai->ai_next) {
            char numeric[INET6_ADDRSTRLEN] = {};
            // The numeric form is what IsPrivateAddress checks, so the test applies to the address
            // actually dialled.
            getnameinfo(ai->ai_addr, ai->ai_addrlen, numeric, sizeof numeric, nullptr, 0, NI_NUMERICHOST);
            const bool isPrivate = IsPrivateAddress(numeric);
            if (refusePrivate && isPrivate) {
                error = "redirect to a private address refused";
                continue;
            }
            // Returns at the first address that connects. After a failure it tries the next one
            // until the deadline passes.
            if (ConnectOne(ai)) {
                peerPrivate = isPrivate;
                freeaddrinfo(list);
                return true;
            }
            if (Expired()) {
                error = "timed out";
                break;
            }
        }
        freeaddrinfo(list);
        return false;
    }

    bool StartTls(const std::string& host, std::string& error) {
        // Verification uses the system trust store with TLS 1.2 as the floor. SSL_VERIFY_PEER
        // makes SSL_connect fail when the certificate does not chain or does not match the host
        // set below.
        ctx_ = SSL_CTX_new(TLS_client_method());
        if (!ctx_) return Fail(error, "TLS unavailable");
        SSL_CTX_set_min_proto_version(ctx_, TLS1_2_VERSION);
        SSL_CTX_set_default_verify_paths(ctx_);
        SSL_CTX_set_verify(ctx_, SSL_VERIFY_PEER, nullptr);
        ssl_ = SSL_new(ctx_);
        if (!ssl_ || SSL_set_fd(ssl_, fd_) != 1) return Fail(error, "TLS unavailable");
        // The certificate must name the host: an address literal by its IP
        // entry, a name by its DNS entry (and SNI, which takes names only).
        in_addr v4{};
        in6_addr v6{};
        if (inet_pton(AF_INET, host.c_str(), &v4) == 1 || inet_pton(AF_INET6, host.c_str(), &v6) == 1) {
            X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl_), host.c_str());
        } else {
            SSL_set_tlsext_host_name(ssl_, host.c_str());
            SSL_set1_host(ssl_, host.c_str());
        }
        // SSL_connect blocks on the socket, so ArmTimeout first bounds it by the time left.
        if (!ArmTimeout() || SSL_connect(ssl_) != 1) return Fail(error, Expired() ? "timed out" : "TLS handshake failed");
        return true;
    }

    bool SendAll(std::string_view bytes, std::string& error) {
        while (!bytes.empty()) {
            if (!ArmTimeout()) return Fail(error, "timed out");
            // SSL_write takes an int length, and the loop sends whatever remains. MSG_NOSIGNAL
            // keeps a closed peer from raising SIGPIPE.
            const ssize_t n = ssl_ ? SSL_write(ssl_, bytes.data(), static_cast<int>(bytes.size()))
                                   : ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (n <= 0) return Fail(error, Expired() ? "timed out" : "send failed");
            bytes.remove_prefix(static_cast<size_t>(n));
        }
        return true;
    }

    // Bytes read (0 at the end of the stream), -1 on an error or timeout.
    ssize_t Receive(char* out, size_t size) {
        // Each read re-arms the socket timeouts, so no single read outlasts the overall deadline.
        if (!ArmTimeout()) return -1;
        if (ssl_) {
            const int n = SSL_read(ssl_, out, static_cast<int>(size));
            if (n > 0) return n;
            // SSL_ERROR_SYSCALL with an empty error queue and errno 0 means the peer closed the
            // TCP stream without a TLS close. That case is read as end of stream.
            const int reason = SSL_get_error(ssl_, n);
            // Servers that close without a TLS goodbye end the body all the same.
            if (reason == SSL_ERROR_ZERO_RETURN || (reason == SSL_ERROR_SYSCALL && ERR_peek_error() == 0 && errno == 0))
                return 0;
            return -1;
        }
        ssize_t n;
        // Retries a read interrupted by a signal while time remains.
        do n = ::recv(fd_, out, size, 0);
        while (n < 0 && errno == EINTR && !Expired());
        return n;
    }

    bool Expired() const { return Clock::now() >= deadline_; }

private:
    static bool Fail(std::string& error, const char* text) {
        error = text;
        return false;
    }

    // Every blocking call may wait at most the time left.
    bool ArmTimeout() {
        // Turns the time left into a timeval for both socket timeouts: 2.5 s left gives {2,
        // 500000}. At or past the deadline it returns false without touching the socket.
        const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline_ - Clock::now());
        if (left.count() <= 0) return false;
        timeval tv{static_cast<time_t>(left.count() / 1000000), static_cast<suseconds_t>(left.count() % 1000000)};
        setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
        return true;
    }

    bool ConnectOne(const addrinfo* ai) {
        // Closes the socket left by a previous failed attempt, so only one descriptor is held at a
        // time.
        if (fd_ >= 0) ::close(fd_);
        fd_ = ::socket(ai->ai_family, ai->ai_socktype | SOCK_CLOEXEC, ai->ai_protocol);
        if (fd_ < 0 || !ArmTimeout()) return false;
        // SO_SNDTIMEO bounds connect() on Linux.
        return ::connect(fd_, ai->ai_addr, ai->ai_addrlen) == 0;
    }

    Clock::time_point deadline_;
    int fd_ = -1;
    SSL_CTX* ctx_ = nullptr;
    SSL* ssl_ = nullptr;
};

std::string HostHeader(const THttpUrl& u) {
    // A host containing a colon is an IPv6 literal and gets brackets. The port is added only when
    // it differs from the scheme's default, so http on 8080 gives "h:8080".
    std::string host = u.host.find(':') != std::string::npos ? "[" + u.host + "]" : u.host;
    if (u.port != (u.https ? 443 : 80)) host += ":" + std::to_string(u.port);
    return host;
}

struct THead {
    int status = 0;
    std::string location;
    std::optional<int64_t> length;
    bool chunked = false;
};

// "HTTP/1.1 200 OK\r\nLocation: /x\r\nContent-Length: 12\r\n\r\n"
std::optional<THead> ParseHead(const std::string& head) {
    THead h;
    size_t lineEnd = head.find("\r\n");
    const std::string statusLine = head.substr(0, lineEnd);
    // The shortest accepted status line is "HTTP/1.1 200", 12 characters. The three characters
    // after the first space must be digits.
    if (statusLine.size() < 12 || statusLine.compare(0, 5, "HTTP/") != 0) return std::nullopt;
    const size_t space = statusLine.find(' ');
    if (space == std::string::npos || space + 4 > statusLine.size()) return std::nullopt;
    for (size_t i = space + 1; i < space + 4; ++i)
        if (statusLine[i] < '0' || statusLine[i] > '9') return std::nullopt;
    h.status = std::stoi(statusLine.substr(space + 1, 3));
    // Walks each following CRLF-separated line. Lines without a colon are skipped, and a repeated
    // header overwrites the earlier one.
    while (lineEnd != std::string::npos && lineEnd + 2 < head.size()) {
        const size_t start = lineEnd + 2;
        lineEnd = head.find("\r\n", start);
        const std::string line = head.substr(start, lineEnd == std::string::npos ? std::string::npos : lineEnd - start);
        const size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        const std::string name = Lower(line.substr(0, colon));
        std::string value = line.substr(colon + 1);
        value.erase(0, value.find_first_not_of(" \t"));
        value.erase(value.find_last_not_of(" \t") + 1);
        if (name == "location") h.location = value;
        else if (name == "transfer-encoding") h.chunked = Lower(value) != "identity";
        else if (name == "content-length") {
            // At most 18 digits keeps stoll within int64, whose maximum has 19 digits. A sign, a
            // space or any other character invalidates the whole head.
            if (value.empty() || value.size() > 18 || value.find_first_not_of("0123456789") != std::string::npos)
                return std::nullopt;
            h.length = std::stoll(value);
        }
    }
    return h;
}

// Caps the header block, both for the CONNECT answer and for the response.
constexpr size_t kMaxHeadBytes = 64 * 1024;

}  // namespace

std::optional<THttpUrl> ParseHttpUrl(const std::string& url) {
    // A space, control byte or DEL anywhere rejects the URL, so no such byte reaches the request
    // line.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7F) return std::nullopt;
    THttpUrl u;
    size_t rest;
    if (StartsWithNoCase(url, "http://")) rest = 7;
    else if (StartsWithNoCase(url, "https://")) {
        rest = 8;
        u.https = true;
        u.port = 443;
    } else
        return std::nullopt;
    const size_t end = url.find_first_of("/?#", rest);
    const std::string authority = url.substr(rest, end == std::string::npos ? std::string::npos : end - rest);
    // A userinfo part ("user@host") is rejected, not parsed.
    if (authority.find('@') != std::string::npos) return std::nullopt;
    if (!SplitHostPort(authority, u.host, u.port)) return std::nullopt;
    std::string target = end == std::string::npos ? "" : url.substr(end);
    target = target.substr(0, target.find('#'));
    if (target.empty() || target[0] != '/') target = "/" + target;
    u.target = target;
    return u;
}

std::string ResolveLocation(const std::string& base, const std::string& location) {
    const size_t colon = location.find(':');
    const size_t slash = location.find('/');
    // A colon before any slash marks an absolute URL, which is returned unchanged.
    if (colon != std::string::npos && (slash == std::string::npos || colon < slash)) return location;
    const size_t schemeEnd = base.find("://");
    if (schemeEnd == std::string::npos) return location;
    if (location.starts_with("//")) return base.substr(0, schemeEnd + 1) + location;
    const size_t pathStart = base.find_first_of("/?#", schemeEnd + 3);
    const std::string origin = base.substr(0, pathStart);
    if (location.starts_with("/")) return origin + location;
    std::string path = pathStart == std::string::npos ? "/" : base.substr(pathStart);
    path = path.substr(0, path.find_first_of("?#"));
    return origin + path.substr(0, path.rfind('/') + 1) + location;
}

bool IsPrivateAddress(const std::string& numeric) {
    in_addr v4{};
    in6_addr v6{};
    // Treats as private 0/8, 10/8, 127/8, 169.254/16, 172.16/12 (second byte & 0xF0 == 16),
    // 192.168/16, 100.64/10 (second byte & 0xC0 == 64) and every address from 224 up.
    auto privateV4 = [](const uint8_t* b) {
        return b[0] == 0 || b[0] == 10 || b[0] == 127 || (b[0] == 169 && b[1] == 254) ||
               (b[0] == 172 && (b[1] & 0xF0) == 16) || (b[0] == 192 && b[1] == 168) ||
               (b[0] == 100 && (b[1] & 0xC0) == 64) || b[0] >= 224;
    };
    if (inet_pton(AF_INET, numeric.c_str(), &v4) == 1) return privateV4(reinterpret_cast<const uint8_t*>(&v4));
    // Strips a zone suffix such as "%eth0" before parsing. Text that parses as neither form counts
    // as not private.
    const std::string bare = numeric.substr(0, numeric.find('%'));
    if (inet_pton(AF_INET6, bare.c_str(), &v6) != 1) return false;
    const uint8_t* b = v6.s6_addr;
    // An IPv4-mapped address is judged by its last four bytes. Otherwise loopback, unspecified,
    // link-local, fc00::/7 and ff00::/8 count as private.
    if (IN6_IS_ADDR_V4MAPPED(&v6)) return privateV4(b + 12);
    return IN6_IS_ADDR_LOOPBACK(&v6) || IN6_IS_ADDR_UNSPECIFIED(&v6) || IN6_IS_ADDR_LINKLOCAL(&v6) ||
           (b[0] & 0xFE) == 0xFC || b[0] == 0xFF;
}

bool IsLoopbackHost(const std::string& host) {
    const std::string h = Lower(host);
    // Names equal to "localhost" or ending in ".localhost" count as loopback without any lookup.
    // Literals are checked for 127/8 and ::1.
    if (h == "localhost" || h.ends_with(".localhost")) return true;
    in_addr v4{};
    in6_addr v6{};
    if (inet_pton(AF_INET, h.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    return inet_pton(AF_INET6, h.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

THttpProxy ProxyFromEnvironment(const THttpUrl& url) {
    THttpProxy proxy;
    // Loopback hosts and no_proxy matches get an empty proxy, meaning a direct connection.
    if (IsLoopbackHost(url.host)) return proxy;
    if (NoProxyMatches(url.host, GetEnv("no_proxy", "NO_PROXY"))) return proxy;
    std::string value = url.https ? GetEnv("https_proxy", "HTTPS_PROXY") : GetEnv("http_proxy", "HTTP_PROXY");
    if (value.empty()) return proxy;
    if (const size_t scheme = value.find("://"); scheme != std::string::npos) value.erase(0, scheme + 3);
    value = value.substr(0, value.find('/'));
    if (const size_t at = value.rfind('@'); at != std::string::npos) value.erase(0, at + 1);
    std::string host;
    int port = 8080;
    if (!SplitHostPort(value, host, port)) return proxy;
    proxy.host = host;
    proxy.port = port;
    return proxy;
}

THttpResponse TSocketUrlFetcher::Get(const THttpRequest& request) {
    THttpResponse response;
    const auto url = ParseHttpUrl(request.url);
    if (!url) {
        response.error = "not an http or https address";
        return response;
    }
    // One deadline, timeoutMs from now, covers connecting, the proxy exchange, the handshake and
    // reading.
    const auto deadline = Clock::now() + std::chrono::milliseconds(request.timeoutMs);
    TConnection conn(deadline);
    const bool viaProxy = !request.proxy.Empty();
    // Through a proxy, Connect sees only the proxy's address, so the target is resolved here and
    // refused if any of its addresses is private.
    if (viaProxy && !request.allowPrivate) {
        // The proxy is the user's own; the address behind it is checked here.
        addrinfo hints{};
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* list = nullptr;
        if (getaddrinfo(url->host.c_str(), nullptr, &hints, &list) == 0) {
            for (addrinfo* ai = list; ai; ai = ai->ai_next) {
                char numeric[INET6_ADDRSTRLEN] = {};
                getnameinfo(ai->ai_addr, ai->ai_addrlen, numeric, sizeof numeric, nullptr, 0, NI_NUMERICHOST);
                if (IsPrivateAddress(numeric)) response.error = "redirect to a private address refused";
            }
            freeaddrinfo(list);
        }
        if (!response.error.empty()) return response;
    }
    bool peerPrivate = false;
    // refusePrivate applies only to direct connections, so the proxy itself may sit on a private
    // address.
    if (!conn.Connect(viaProxy ? request.proxy.host : url->host, viaProxy ? request.proxy.port : url->port,
                      !viaProxy && !request.allowPrivate, peerPrivate, response.error))
        return response;
    response.peerPrivate = peerPrivate;
    std::string target = url->target;
    if (viaProxy && url->https) {
        // HostHeader omits ":443" for https, but CONNECT needs an explicit port, so it is added
        // back.
        const std::string hostPort = HostHeader(*url) + (url->port == 443 ? ":443" : "");
        if (!conn.SendAll("CONNECT " + hostPort + " HTTP/1.0\r\nHost: " + hostPort + "\r\n\r\n", response.error))
            return response;
        std::string head;
        char c;
        while (!head.ends_with("\r\n\r\n") && head.size() < kMaxHeadBytes && conn.Receive(&c, 1) == 1) head += c;
        auto h = ParseHead(head);
        if (!h || h->status != 200) {
            response.error = "proxy refused the connection";
            return response;
        }
    } else if (viaProxy) {
        // A plain-HTTP proxy is sent the absolute URL as the request target.
        target = "http://" + HostHeader(*url) + url->target;
    }
    // TLS verifies the target host, not the proxy, both when connecting directly and through a
    // tunnel.
    if (url->https && !conn.StartTls(url->host, response.error)) return response;
    // With HTTP/1.0 and Connection: close, the end of the stream marks the end of the body when no
    // length is given.
    const std::string ask = "GET " + target + " HTTP/1.0\r\nHost: " + HostHeader(*url) + "\r\nUser-Agent: " +
                            request.userAgent + "\r\nAccept: image/*\r\nConnection: close\r\n\r\n";
    if (!conn.SendAll(ask, response.error)) return response;

    std::string received;
    std::vector<char> buffer(64 * 1024);
    size_t headEnd = std::string::npos;
    std::optional<THead> head;
    for (;;) {
        if (conn.Expired()) {
            response.error = "timed out";
            return response;
        }
        const ssize_t n = conn.Receive(buffer.data(), buffer.size());
        if (n < 0) {
            response.error = conn.Expired() ? "timed out" : "receive failed";
            return response;
        }
        if (n == 0) break;
        received.append(buffer.data(), static_cast<size_t>(n));
        // Data accumulates until the blank line arrives. Once parsed, head stays set and headEnd
        // marks where the body begins.
        if (!head) {
            headEnd = received.find("\r\n\r\n");
            if (headEnd == std::string::npos) {
                if (received.size() > kMaxHeadBytes) {
                    response.error = "answer header too long";
                    return response;
                }
                continue;
            }
            head = ParseHead(received.substr(0, headEnd + 2));
            if (!head) {
                response.error = "not an HTTP answer";
                return response;
            }
            // A non-200 answer stops reading after the head. Its status and Location are returned
            // with ok set and an empty body.
            if (head->status != 200) break;  // only the head of other answers matters
            if (head->chunked) {
                response.error = "chunked answers are not read";
                return response;
            }
            // A declared length above the limit fails before any body is read. Without a declared
            // length, the running count below enforces the limit.
            if (head->length && *head->length > request.maxBodyBytes) {
                response.error = "body too large";
                return response;
            }
        }
        // Body bytes so far: 300 bytes received with the blank line at offset 96 gives 300 - 96 -
        // 4 = 200.
        const size_t bodyBytes = received.size() - headEnd - 4;
        if (static_cast<int64_t>(bodyBytes) > request.maxBodyBytes) {
            response.error = "body too large";
            return response;
        }
        // With a declared length, reading stops once that many body bytes have arrived. Otherwise
        // it continues until the peer closes.
        if (head->length && static_cast<int64_t>(bodyBytes) >= *head->length) break;
    }
    // Reached when the stream closed before a complete head arrived.
    if (!head) {
        response.error = "not an HTTP answer";
        return response;
    }
    response.status = head->status;
    response.location = head->location;
    if (head->status == 200) {
        response.body = received.substr(headEnd + 4);
        if (head->length) {
            // A body shorter than Content-Length is an error. Bytes beyond the declared length are
            // cut off by the resize below.
            if (static_cast<int64_t>(response.body.size()) < *head->length) {
                response.error = "body cut short";
                return response;
            }
            response.body.resize(static_cast<size_t>(*head->length));
        }
    }
    // ok means a complete HTTP answer arrived, whatever its status.
    response.ok = true;
    return response;
}

}  // namespace platform
