#pragma once
// One HTTP GET of an outside address, over plain sockets (TLS through
// OpenSSL for https). Redirects are not followed here: the caller decides
// whether a Location may be visited. Blocking; callers run it off the
// window's thread.
#include <cstdint>
#include <optional>
#include <string>

namespace platform {

struct THttpUrl {
    bool https = false;
    std::string host;    // without brackets for IPv6 literals
    int port = 80;
    std::string target;  // path and query, at least "/"
};

// http:// and https:// addresses only; none for any other scheme, a missing
// host, a bad port, user information or control characters.
std::optional<THttpUrl> ParseHttpUrl(const std::string& url);

// Resolves a relative Location against the address it came from.
std::string ResolveLocation(const std::string& base, const std::string& location);

// Loopback, private, link-local, unique-local and unspecified addresses.
bool IsPrivateAddress(const std::string& numericAddress);
// Host names that always mean this machine.
bool IsLoopbackHost(const std::string& host);

struct THttpProxy {
    std::string host;
    int port = 0;
    bool Empty() const { return host.empty(); }
};

// The proxy for an address from the environment's http_proxy, https_proxy
// and no_proxy (either case); none for this machine's addresses, which are
// never sent through a proxy.
THttpProxy ProxyFromEnvironment(const THttpUrl& url);

struct THttpRequest {
    std::string url;
    THttpProxy proxy;
    int timeoutMs = 15000;           // for the whole exchange
    int64_t maxBodyBytes = 8 << 20;  // larger bodies fail
    bool allowPrivate = true;        // false: refuse private or loopback peers
    std::string userAgent = "Pagoreen";
};

struct THttpResponse {
    bool ok = false;    // an answer arrived complete within the limits
    std::string error;  // why not, when not
    int status = 0;
    std::string location;
    std::string body;
    bool peerPrivate = false;  // the server's address was private or loopback
};

class IUrlFetcher {
public:
    virtual ~IUrlFetcher() = default;
    virtual THttpResponse Get(const THttpRequest& request) = 0;
};

class TSocketUrlFetcher : public IUrlFetcher {
public:
    THttpResponse Get(const THttpRequest& request) override;
};

}  // namespace platform
