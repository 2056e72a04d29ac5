// Pictures of outside addresses against a real HTTP server on 127.0.0.1:
// limits, redirects, proxies, the background fetch and the placeholder.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/http_fetch.h"
#include "project/item_factory.h"
#include "project/items.h"
#include "project/project_test_support.h"
#include "project/thumb_bitmap.h"
#include "project/thumb_cache.h"
#include "project/thumbnails.h"
#include "project/url_images.h"
#include "support/temp_dir.h"
#include "text_picture_decoder.h"

using platform::TPicture;
using project::FetchAddressBody;
using project::TUrlFetchLimits;
using testing_support::TempDir;

namespace {

using project_test::TTextPictureDecoder;

// tests/project/http_picture_server.py, started for one test and stopped.
class TPictureServer {
public:
    TPictureServer() {
        log_ = dir_.file("requests.log");
        int out[2];
        if (pipe(out) != 0) throw std::runtime_error("pipe failed");
        const pid_t parent = getpid();
        pid_ = fork();
        if (pid_ == 0) {
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (getppid() != parent) _exit(0);
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            close(out[1]);
            std::string script = std::string(PAGOREEN_SOURCE_DIR) + "/tests/project/http_picture_server.py";
            execl("/usr/bin/python3", "python3", script.c_str(), log_.c_str(), nullptr);
            _exit(127);
        }
        close(out[1]);
        std::string line;
        pollfd p{out[0], POLLIN, 0};
        while (line.find('\n') == std::string::npos && poll(&p, 1, 20000) > 0) {
            char buf[32];
            ssize_t n = read(out[0], buf, sizeof buf);
            if (n <= 0) break;
            line.append(buf, static_cast<size_t>(n));
        }
        close(out[0]);
        port_ = std::atoi(line.c_str());
        if (port_ <= 0) throw std::runtime_error("the test HTTP server did not start");
    }
    ~TPictureServer() {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    int Port() const { return port_; }
    std::string Log() const {
        std::ifstream in(log_);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    int Requests(const std::string& path) const {
        std::istringstream in(Log());
        int n = 0;
        for (std::string line; std::getline(in, line);)
            if (line.rfind(path + " ", 0) == 0) ++n;
        return n;
    }

private:
    TempDir dir_;
    std::string log_;
    pid_t pid_ = -1;
    int port_ = 0;
};

// Environment variables set for one test and put back after it.
class TEnv {
public:
    void Set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~TEnv() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second) setenv(it->first.c_str(), it->second->c_str(), 1);
            else unsetenv(it->first.c_str());
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

void ClearProxies(TEnv& env) {
    for (const char* n : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "no_proxy", "NO_PROXY"})
        env.Set(n, nullptr);
}

// Answers from a list, recording what it was asked: for redirect rules that
// need a public address, which no test may reach.
class TScriptedFetcher : public platform::IUrlFetcher {
public:
    platform::THttpResponse Get(const platform::THttpRequest& request) override {
        asked.push_back(request);
        if (answers.empty()) return {};
        auto r = answers.front();
        answers.erase(answers.begin());
        return r;
    }
    std::vector<platform::THttpResponse> answers;
    std::vector<platform::THttpRequest> asked;
};

platform::THttpResponse Redirect(const std::string& to, bool peerPrivate) {
    platform::THttpResponse r;
    r.ok = true;
    r.status = 302;
    r.location = to;
    r.peerPrivate = peerPrivate;
    return r;
}

}  // namespace

TEST(HttpUrl, OnlyHttpAndHttpsWithAHost) {
    struct Case {
        const char* url;
        bool ok;
        const char* host;
        int port;
        const char* target;
    } cases[] = {
        {"http://example.com/a/b.png?x=1#top", true, "example.com", 80, "/a/b.png?x=1"},
        {"HTTPS://Example.com", true, "Example.com", 443, "/"},
        {"http://[::1]:8080/p", true, "::1", 8080, "/p"},
        {"http://host:65535?q", true, "host", 65535, "/?q"},
        {"file:///etc/passwd", false, "", 0, ""},
        {"ftp://example.com/a.png", false, "", 0, ""},
        {"http://user:pw@example.com/", false, "", 0, ""},
        {"http://example.com:0/", false, "", 0, ""},
        {"http://example.com:70000/", false, "", 0, ""},
        {"http://example.com:/", false, "", 0, ""},
        {"http:///path", false, "", 0, ""},
        {"http://exa mple.com/", false, "", 0, ""},
        {"http://example.com/\r\nX-Injected: 1", false, "", 0, ""},
    };
    for (const Case& c : cases) {
        auto u = platform::ParseHttpUrl(c.url);
        ASSERT_EQ(u.has_value(), c.ok) << c.url;
        if (!u) continue;
        EXPECT_EQ(u->host, c.host) << c.url;
        EXPECT_EQ(u->port, c.port) << c.url;
        EXPECT_EQ(u->target, c.target) << c.url;
    }
}

TEST(HttpUrl, LocationsResolveAgainstTheirAddress) {
    struct Case {
        const char* base;
        const char* location;
        const char* expected;
    } cases[] = {
        {"http://a.jp/x/y.png", "z.png", "http://a.jp/x/z.png"},
        {"http://a.jp/x/y.png?q=/r", "z.png", "http://a.jp/x/z.png"},
        {"http://a.jp/x/y.png", "/z.png", "http://a.jp/z.png"},
        {"https://a.jp/x/", "//b.jp/z.png", "https://b.jp/z.png"},
        {"http://a.jp", "z.png", "http://a.jp/z.png"},
        {"http://a.jp/x", "file:///etc/passwd", "file:///etc/passwd"},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::ResolveLocation(c.base, c.location), c.expected) << c.location;
}

TEST(HttpUrl, PrivateAddresses) {
    for (const char* a : {"127.0.0.1", "127.1.2.3", "10.0.0.1", "172.16.0.1", "172.31.255.255", "192.168.1.1",
                          "169.254.169.254", "0.0.0.0", "100.64.0.1", "::1", "::", "fe80::1", "fd00::1",
                          "::ffff:127.0.0.1", "::ffff:10.1.2.3"})
        EXPECT_TRUE(platform::IsPrivateAddress(a)) << a;
    for (const char* a : {"8.8.8.8", "172.32.0.1", "192.169.0.1", "2001:db8::1", "::ffff:8.8.8.8", "example.com"})
        EXPECT_FALSE(platform::IsPrivateAddress(a)) << a;
}

TEST(HttpProxy, EnvironmentProxyExceptForThisMachineAndNoProxy) {
    TEnv env;
    ClearProxies(env);
    env.Set("http_proxy", "http://user:secret@proxy.lan:3128/");
    env.Set("HTTPS_PROXY", "secure.lan");
    env.Set("no_proxy", "intra.example, .corp.example");
    struct Case {
        const char* url;
        const char* host;
        int port;
    } cases[] = {
        {"http://pictures.example/a.png", "proxy.lan", 3128},
        {"https://pictures.example/a.png", "secure.lan", 8080},
        {"http://127.0.0.1:8000/a.png", "", 0},
        {"http://localhost/a.png", "", 0},
        {"http://[::1]/a.png", "", 0},
        {"http://intra.example/a.png", "", 0},
        {"http://www.corp.example/a.png", "", 0},
        {"http://corp.example/a.png", "", 0},
        {"http://notcorp.example/a.png", "proxy.lan", 3128},
    };
    for (const Case& c : cases) {
        auto proxy = platform::ProxyFromEnvironment(*platform::ParseHttpUrl(c.url));
        EXPECT_EQ(proxy.host, c.host) << c.url;
        EXPECT_EQ(proxy.port, c.port) << c.url;
    }
    env.Set("no_proxy", "*");
    EXPECT_TRUE(platform::ProxyFromEnvironment(*platform::ParseHttpUrl("http://a.example/")).Empty());
}

TEST(AddressFetch, LimitsStatusesAndRedirects) {
    TPictureServer server;
    TEnv env;
    ClearProxies(env);
    platform::TSocketUrlFetcher fetcher;
    TUrlFetchLimits limits;
    limits.timeoutMs = 800;
    limits.maxBodyBytes = 1000;
    struct Case {
        const char* path;
        bool ok;
        const char* error;  // part of the reason
    } cases[] = {
        {"/pic", true, ""},
        {"/relative", true, ""},
        {"/hop/4", true, ""},  // five redirects
        {"/hop/5", false, "too many redirects"},
        {"/missing", false, "404"},
        {"/slow", false, "timed out"},
        {"/trickle", false, "timed out"},
        {"/big", false, "too large"},
        {"/big-unsized", false, "too large"},
        {"/to-file", false, "non-http"},
    };
    for (const Case& c : cases) {
        const auto start = std::chrono::steady_clock::now();
        auto result = FetchAddressBody(fetcher, server.Url(c.path), limits, false);
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(result.ok, c.ok) << c.path << ": " << result.error;
        EXPECT_NE(result.error.find(c.error), std::string::npos) << c.path << ": " << result.error;
        if (c.ok) {
            EXPECT_EQ(result.body, "PIC 20 10 ff0000") << c.path;
        }
        // The limit holds whatever the server does (it would take 3 s or more).
        EXPECT_LT(took, std::chrono::milliseconds(2500)) << c.path;
    }
    EXPECT_EQ(server.Requests("/pic"), 3) << "the sixth redirect is not followed";
    EXPECT_NE(server.Log().find("/pic Mozilla/3.0 (compatible; Indy Library)"), std::string::npos);
}

// An openssl s_server on 127.0.0.1 with a certificate of a test authority.
TEST(AddressFetch, HttpsChecksTheServerCertificate) {
    TempDir dir;
    dir.write("www/pic", "PIC 20 10 ff0000");
    const std::string make =
        "cd '" + dir.path() + "' && "
        "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout ca.key -out ca.pem "
        "-days 1 -subj /CN=TestAuthority && "
        "openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout server.key -out server.csr "
        "-subj /CN=127.0.0.1 && "
        "printf 'subjectAltName=IP:127.0.0.1' > ext && "
        "openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out server.pem -days 1 "
        "-extfile ext";
    ASSERT_EQ(std::system((make + " >/dev/null 2>&1").c_str()), 0);
    // A free port: bound, read, and given back to the server.
    int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(probe, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    socklen_t len = sizeof addr;
    getsockname(probe, reinterpret_cast<sockaddr*>(&addr), &len);
    const int port = ntohs(addr.sin_port);
    close(probe);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent) _exit(0);
        if (chdir((dir.path() + "/www").c_str()) != 0) _exit(126);
        const std::string accept = "127.0.0.1:" + std::to_string(port);
        const std::string cert = dir.file("server.pem"), key = dir.file("server.key");
        freopen("/dev/null", "w", stdout);
        execl("/usr/bin/openssl", "openssl", "s_server", "-quiet", "-accept", accept.c_str(), "-cert", cert.c_str(),
              "-key", key.c_str(), "-WWW", nullptr);
        _exit(127);
    }
    struct Stop {
        pid_t pid;
        ~Stop() {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    } stop{pid};
    // Ready once it accepts a connection (at most 5 s).
    for (int i = 0; i < 100; ++i) {
        int s = socket(AF_INET, SOCK_STREAM, 0);
        const bool up = connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
        close(s);
        if (up) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    TEnv env;
    ClearProxies(env);
    env.Set("SSL_CERT_FILE", dir.file("nothing.pem").c_str());
    env.Set("SSL_CERT_DIR", dir.file("nothing").c_str());
    platform::TSocketUrlFetcher fetcher;
    TUrlFetchLimits limits;
    limits.timeoutMs = 5000;
    const std::string url = "https://127.0.0.1:" + std::to_string(port) + "/pic";
    auto untrusted = FetchAddressBody(fetcher, url, limits, false);
    EXPECT_FALSE(untrusted.ok);
    EXPECT_NE(untrusted.error.find("TLS"), std::string::npos) << untrusted.error;
    env.Set("SSL_CERT_FILE", dir.file("ca.pem").c_str());
    auto trusted = FetchAddressBody(fetcher, url, limits, false);
    EXPECT_TRUE(trusted.ok) << trusted.error;
    EXPECT_EQ(trusted.body, "PIC 20 10 ff0000");
}

TEST(AddressFetch, PublicAddressMayNotRedirectToThisMachineOrAPrivateNetwork) {
    TUrlFetchLimits limits;
    TScriptedFetcher fetcher;
    fetcher.answers = {Redirect("http://127.0.0.1/admin.png", false), {}};
    FetchAddressBody(fetcher, "http://pictures.example/a.png", limits, false);
    ASSERT_EQ(fetcher.asked.size(), 2u);
    EXPECT_TRUE(fetcher.asked[0].allowPrivate);
    EXPECT_FALSE(fetcher.asked[1].allowPrivate);

    // An address on this machine may redirect on it.
    TScriptedFetcher local;
    local.answers = {Redirect("/b.png", true), {}};
    FetchAddressBody(local, "http://127.0.0.1/a.png", limits, false);
    ASSERT_EQ(local.asked.size(), 2u);
    EXPECT_TRUE(local.asked[1].allowPrivate);

    // The socket fetcher refuses such a peer before sending anything.
    TPictureServer server;
    platform::TSocketUrlFetcher sockets;
    platform::THttpRequest request;
    request.url = server.Url("/pic");
    request.allowPrivate = false;
    auto response = sockets.Get(request);
    EXPECT_FALSE(response.ok);
    EXPECT_NE(response.error.find("private"), std::string::npos) << response.error;
    EXPECT_EQ(server.Requests("/pic"), 0);
}

TEST(AddressFetch, ProxyFromTheEnvironmentIsUsedButNeverForThisMachine) {
    TPictureServer server;
    TEnv env;
    ClearProxies(env);
    platform::TSocketUrlFetcher fetcher;
    TUrlFetchLimits limits;
    limits.timeoutMs = 5000;
    // The test server plays the proxy for an address no one could resolve.
    const std::string proxy = "http://127.0.0.1:" + std::to_string(server.Port());
    env.Set("http_proxy", proxy.c_str());
    auto viaProxy = FetchAddressBody(fetcher, "http://pictures.invalid/pic", limits, true);
    EXPECT_TRUE(viaProxy.ok) << viaProxy.error;
    EXPECT_NE(server.Log().find("http://pictures.invalid/pic Mozilla/3.0"), std::string::npos);
    // Proxy off: the address is asked directly, and cannot be found.
    EXPECT_FALSE(FetchAddressBody(fetcher, "http://pictures.invalid/pic", limits, false).ok);
    // A proxy that does not answer is not used for 127.0.0.1.
    env.Set("http_proxy", "http://127.0.0.1:1");
    auto direct = FetchAddressBody(fetcher, server.Url("/pic"), limits, true);
    EXPECT_TRUE(direct.ok) << direct.error;
}

TEST(UrlImages, FetchedInTheBackgroundAndFailuresRetriedAfterHalfAnHour) {
    TPictureServer server;
    TEnv env;
    ClearProxies(env);
    platform::TSocketUrlFetcher fetcher;
    TTextPictureDecoder decoder;
    platform::TManualClock clock;
    project::TUrlImageManager images(fetcher, decoder, clock);
    std::mutex m;
    std::vector<std::pair<std::string, bool>> finished;
    std::thread::id finishedOn;
    images.SetFinishedHandler([&](const std::string& url, bool ok) {
        std::lock_guard lock(m);
        finished.emplace_back(url, ok);
        finishedOn = std::this_thread::get_id();
    });
    EXPECT_FALSE(images.Picture(server.Url("/pic")));
    EXPECT_FALSE(images.Picture(server.Url("/missing")));
    images.WaitIdle();
    auto picture = images.Picture(server.Url("/pic"));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 20);
    EXPECT_EQ(picture->height, 10);
    EXPECT_NE(finishedOn, std::this_thread::get_id());
    EXPECT_EQ(finished.size(), 2u);

    // A failed address is not asked again within 30 minutes, then once more.
    EXPECT_FALSE(images.Picture(server.Url("/missing")));
    images.WaitIdle();
    EXPECT_EQ(server.Requests("/missing"), 1);
    clock.tick += 30 * 60 * 1000;
    images.Picture(server.Url("/missing"));
    images.WaitIdle();
    EXPECT_EQ(server.Requests("/missing"), 2);
    EXPECT_EQ(server.Requests("/pic"), 1) << "an arrived picture is kept";
}

TEST(UrlImages, SizeIsBoundedBeforeDecodingAndTheContentDecidesTheFormat) {
    TPictureServer server;
    TEnv env;
    ClearProxies(env);
    platform::TSocketUrlFetcher fetcher;
    TTextPictureDecoder decoder;
    platform::TManualClock clock;
    project::TUrlImageManager images(fetcher, decoder, clock);
    images.Picture(server.Url("/gif-named.png"));
    images.WaitIdle();
    EXPECT_FALSE(images.Picture(server.Url("/gif-named.png")));
    EXPECT_EQ(decoder.calls, 0) << "a header of 60000 x 60000 never reaches the decoder";
}

TEST(UrlImages, LoadPictureGivesThePlaceholderUntilAPictureIsThere) {
    TPictureServer server;
    TEnv env;
    ClearProxies(env);
    TempDir dir;
    platform::TSocketUrlFetcher fetcher;
    TTextPictureDecoder decoder;
    platform::TManualClock clock;
    project::TUrlImageManager images(fetcher, decoder, clock);
    const TPicture placeholder = project::NoPicture();

    auto file = project::LoadPicture(dir.write("a.pic", "PIC 3 4 00ff00"), decoder, &images);
    EXPECT_TRUE(file.ok);
    EXPECT_EQ(file.picture.width, 3);
    struct Case {
        std::string name;
        project::TUrlImageManager* addresses;
    } failing[] = {
        {dir.file("missing.pic"), &images},
        {dir.write("broken.pic", "garbage"), &images},
        {server.Url("/pic"), nullptr},  // address pictures off
        {server.Url("/missing"), &images},
    };
    for (const Case& c : failing) {
        auto loaded = project::LoadPicture(c.name, decoder, c.addresses);
        EXPECT_FALSE(loaded.ok) << c.name;
        EXPECT_EQ(loaded.picture.pixels, placeholder.pixels) << c.name;
    }
    EXPECT_EQ(server.Requests("/pic"), 0);
    // Asked first, shown once it has arrived.
    EXPECT_FALSE(project::LoadPicture(server.Url("/pic"), decoder, &images).ok);
    images.WaitIdle();
    auto arrived = project::LoadPicture(server.Url("/pic"), decoder, &images);
    EXPECT_TRUE(arrived.ok);
    EXPECT_EQ(arrived.picture.width, 20);
    images.WaitIdle();
    EXPECT_FALSE(project::LoadPicture(server.Url("/missing"), decoder, &images).ok);
}

TEST(Thumbnails, ItemsAreLookedUpByTheirFileOrAddressNeverByTheirId) {
    project_test::TServicesScope services;
    TPictureServer server;
    TEnv env;
    ClearProxies(env);
    TempDir data, files;
    TTextPictureDecoder decoder;
    platform::TSocketUrlFetcher fetcher;
    platform::TManualClock clock;
    project::TSamManager cache(data.path(), decoder);
    project::TUrlImageManager images(fetcher, decoder, clock);
    project::TThumbnails thumbnails(cache, decoder, &images);
    auto colour = [](const TPicture& p) { return p.At(p.width / 2, p.height / 2) & 0xFFFFFF; };

    project::TItemFactory factory;
    auto* a = factory.NewImage(factory.NewHome());
    a->SetSourcePathRaw(files.write("a.pic", "PIC 10 10 ff0000"));
    const int32_t id = a->Id();
    EXPECT_EQ(colour(thumbnails.Thumbnail(*a)), 0xFF0000u);
    // Another project: the same id names another picture.
    factory.Clear();
    auto* home = factory.NewHome();
    auto* b = factory.NewImage(home);
    b->SetSourcePathRaw(files.write("b.pic", "PIC 10 10 00ff00"));
    ASSERT_EQ(b->Id(), id);
    EXPECT_EQ(colour(thumbnails.Thumbnail(*b)), 0x00FF00u);

    auto* remote = factory.NewImage(factory.UrlFolder());
    remote->SetUrl(server.Url("/pic"));
    const TPicture placeholder = cache.PreviewOf(project::NoPicture());
    EXPECT_EQ(thumbnails.Thumbnail(*remote).pixels, placeholder.pixels) << "while it is fetched";
    images.WaitIdle();
    EXPECT_EQ(colour(thumbnails.Thumbnail(*remote)), 0xFF0000u);
    EXPECT_EQ(cache.Count(), 2) << "address pictures stay out of the cache files";

    auto* gone = factory.NewImage(home);
    gone->SetSourcePathRaw(files.file("gone.pic"));
    EXPECT_EQ(thumbnails.Thumbnail(*gone).pixels, placeholder.pixels);
    EXPECT_TRUE(thumbnails.Thumbnail(*factory.NewPage(home)).Empty());
}
