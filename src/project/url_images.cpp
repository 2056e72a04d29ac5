/*
 * Pictures named by a local file or by an http or https address are loaded here. Addresses are
 * fetched on one background thread that starts with the first queued address. The manager keeps
 * each address's entry, the queue and the busy flag under one mutex. Picture queues work and never
 * waits, WaitIdle waits for the queue to drain, and the destructor stops and joins the thread.
 * FetchAddressBody does the network part: it follows redirects under one overall deadline.
 */
#include "project/url_images.h"

#include <cctype>
#include <chrono>

#include "common/fileutil.h"
#include "project/thumb_bitmap.h"
#include "project/thumb_cache.h"

namespace project {

namespace {

// 30 × 60 × 1000 = 1,800,000 ms before a failed address is queued again.
constexpr uint64_t kRetryAfterMs = 30 * 60 * 1000;
// Servers that serve pictures to the program have always seen this one.
constexpr const char* kUserAgent = "Mozilla/3.0 (compatible; Indy Library)";

bool IsRedirect(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool IsAddress(const std::string& name) {
    auto starts = [&](const char* p) {
        const size_t n = std::char_traits<char>::length(p);
        if (name.size() < n) return false;
        for (size_t i = 0; i < n; ++i)
            if (std::tolower(static_cast<unsigned char>(name[i])) != p[i]) return false;
        return true;
    };
    return starts("http://") || starts("https://");
}

}  // namespace

TAddressBody FetchAddressBody(platform::IUrlFetcher& fetcher, const std::string& url, const TUrlFetchLimits& limits,
                              bool useProxy) {
    using Clock = std::chrono::steady_clock;
    // One deadline covers every hop. With timeoutMs 15000 and a first hop that takes 9000 ms, the
    // redirected request gets about 6000 ms.
    const auto deadline = Clock::now() + std::chrono::milliseconds(limits.timeoutMs);
    TAddressBody result;
    std::string current = url;
    bool startedPrivate = false;
    for (int hop = 0;; ++hop) {
        const auto parsed = platform::ParseHttpUrl(current);
        if (!parsed) {
            result.error = hop == 0 ? "not an http or https address" : "redirect to a non-http address refused";
            return result;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            result.error = "timed out";
            return result;
        }
        platform::THttpRequest request;
        request.url = current;
        request.timeoutMs = static_cast<int>(left);
        request.maxBodyBytes = limits.maxBodyBytes;
        // The first request may reach a private or loopback address. Later hops may do so only
        // when the first one did, so a public start cannot be redirected inward.
        request.allowPrivate = hop == 0 || startedPrivate;
        request.userAgent = kUserAgent;
        if (useProxy) request.proxy = platform::ProxyFromEnvironment(*parsed);
        const platform::THttpResponse response = fetcher.Get(request);
        if (!response.ok) {
            result.error = response.error;
            return result;
        }
        // Without a proxy, the fetcher reports what it actually connected to. Through a proxy the
        // peer is the proxy, so the starting host name itself is judged.
        if (hop == 0)
            startedPrivate = request.proxy.Empty() ? response.peerPrivate
                                                   : platform::IsLoopbackHost(parsed->host) ||
                                                         platform::IsPrivateAddress(parsed->host);
        if (IsRedirect(response.status)) {
            // hop counts from 0. With maxRedirects 5, five redirects are followed and a sixth is
            // refused, so there are at most six requests.
            if (hop >= limits.maxRedirects) {
                result.error = "too many redirects";
                return result;
            }
            if (response.location.empty()) {
                result.error = "redirect without an address";
                return result;
            }
            // A relative Location header is resolved against the address just fetched.
            current = platform::ResolveLocation(current, response.location);
            continue;
        }
        if (response.status != 200) {
            result.error = "HTTP status " + std::to_string(response.status);
            return result;
        }
        result.ok = true;
        result.body = response.body;
        return result;
    }
}

TUrlImageManager::TUrlImageManager(platform::IUrlFetcher& fetcher, platform::IPictureDecoder& decoder,
                                   platform::IClock& clock)
    : fetcher_(fetcher), decoder_(decoder), clock_(clock) {}

// The queue is cleared under the lock so the worker starts no further fetch. The join then waits
// only for a fetch already running.
TUrlImageManager::~TUrlImageManager() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        queue_.clear();
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void TUrlImageManager::SetLimits(const TUrlFetchLimits& limits) {
    std::lock_guard lock(mutex_);
    limits_ = limits;
}

void TUrlImageManager::SetUseProxy(bool on) {
    std::lock_guard lock(mutex_);
    useProxy_ = on;
}

void TUrlImageManager::SetFinishedHandler(std::function<void(const std::string&, bool)> handler) {
    std::lock_guard lock(mutex_);
    finished_ = std::move(handler);
}

std::optional<platform::TPicture> TUrlImageManager::Picture(const std::string& url) {
    std::lock_guard lock(mutex_);
    // Indexing creates the entry on first sight. A queued or in-flight address is already marked
    // attempted, so repeated calls during its fetch do not queue it twice.
    TEntry& entry = entries_[url];
    if (entry.picture) return entry.picture;
    const uint64_t now = clock_.TickMs();
    if (entry.attempted && now - entry.lastAttemptMs < kRetryAfterMs) return std::nullopt;
    entry.attempted = true;
    entry.lastAttemptMs = now;
    queue_.push_back(url);
    // The thread is started lazily on the first queued address.
    if (!worker_.joinable()) worker_ = std::thread([this] { Run(); });
    wake_.notify_one();
    return std::nullopt;
}

void TUrlImageManager::WaitIdle() {
    std::unique_lock lock(mutex_);
    // When no fetch was ever queued, this returns at once.
    idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

void TUrlImageManager::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_) break;
        const std::string url = queue_.front();
        queue_.pop_front();
        busy_ = true;
        // The settings are copied so the lock can be released during the network fetch and
        // decoding, leaving Picture free to answer meanwhile.
        const TUrlFetchLimits limits = limits_;
        const bool useProxy = useProxy_;
        lock.unlock();
        std::optional<platform::TPicture> picture;
        const TAddressBody body = FetchAddressBody(fetcher_, url, limits, useProxy);
        if (body.ok) picture = DecodePicture(decoder_, body.body, limits.maxPixels);
        lock.lock();
        // A failure stores nothing. The entry stays attempted, so the address is retried only
        // after kRetryAfterMs.
        if (picture) entries_[url].picture = std::move(picture);
        // The handler is copied and called without the lock, so it may call Picture or
        // SetFinishedHandler without deadlocking on the non-recursive mutex.
        auto finished = finished_;
        const bool ok = entries_[url].picture.has_value();
        lock.unlock();
        if (finished) finished(url, ok);
        lock.lock();
        busy_ = false;
        if (queue_.empty()) idle_.notify_all();
    }
    busy_ = false;
    idle_.notify_all();
}

TLoadedPicture LoadPicture(const std::string& name, platform::IPictureDecoder& decoder, TUrlImageManager* addresses) {
    TLoadedPicture loaded;
    // An existing file takes precedence. If it cannot be read or decoded, the placeholder is
    // returned without trying the name as an address.
    if (common::FileExists(name)) {
        auto bytes = common::ReadFileBytes(name);
        auto picture = bytes ? DecodePicture(decoder, *bytes) : std::nullopt;
        if (picture) return {std::move(*picture), true};
    } else if (addresses && IsAddress(name)) {
        if (auto picture = addresses->Picture(name)) return {std::move(*picture), true};
    }
    loaded.picture = NoPicture();
    return loaded;
}

}  // namespace project
