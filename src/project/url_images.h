#pragma once
// Pictures of outside addresses (image items under the URL folder that have
// no local file), fetched in the background and kept until the program ends.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/clock.h"
#include "platform/http_fetch.h"
#include "platform/picture.h"

namespace project {

struct TUrlFetchLimits {
    int timeoutMs = 15000;            // for the whole fetch, redirects included
    int64_t maxBodyBytes = 8 << 20;
    int maxRedirects = 5;
    int64_t maxPixels = 16 << 20;     // width × height, checked before decoding
};

struct TAddressBody {
    bool ok = false;
    std::string body;
    std::string error;
};

// GET with redirects followed as far as they are safe: http and https only,
// at most `maxRedirects`, and from a public address never to a private or
// loopback one. Only status 200 gives a body.
TAddressBody FetchAddressBody(platform::IUrlFetcher& fetcher, const std::string& url, const TUrlFetchLimits& limits,
                              bool useProxy);

class TUrlImageManager {
public:
    TUrlImageManager(platform::IUrlFetcher& fetcher, platform::IPictureDecoder& decoder, platform::IClock& clock);
    // Waits for a fetch under way (bounded by the time limit).
    ~TUrlImageManager();
    TUrlImageManager(const TUrlImageManager&) = delete;
    TUrlImageManager& operator=(const TUrlImageManager&) = delete;

    void SetLimits(const TUrlFetchLimits& limits);
    // "OpenUrlImageProxy": the proxy from the environment.
    void SetUseProxy(bool on);
    // Called on the fetching thread when a fetch ends (ok: a picture arrived).
    void SetFinishedHandler(std::function<void(const std::string& url, bool ok)> handler);

    // The picture of an address once it has arrived. Otherwise a fetch is
    // started in the background, unless the address failed less than 30
    // minutes ago, and the answer is none. Never blocks.
    std::optional<platform::TPicture> Picture(const std::string& url);
    // Blocks until nothing is queued or being fetched.
    void WaitIdle();

private:
    struct TEntry {
        std::optional<platform::TPicture> picture;
        bool attempted = false;
        uint64_t lastAttemptMs = 0;
    };
    void Run();

    platform::IUrlFetcher& fetcher_;
    platform::IPictureDecoder& decoder_;
    platform::IClock& clock_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::map<std::string, TEntry> entries_;  // address compared exactly
    std::deque<std::string> queue_;
    bool busy_ = false;
    bool stopping_ = false;
    TUrlFetchLimits limits_;
    bool useProxy_ = false;
    std::function<void(const std::string&, bool)> finished_;
    std::thread worker_;
};

// The picture of a file, or of an address through `addresses` (none when
// address pictures are off). A missing file, an address not yet arrived or
// anything unreadable gives the placeholder and false.
struct TLoadedPicture {
    platform::TPicture picture;
    bool ok = false;
};
TLoadedPicture LoadPicture(const std::string& nameOrAddress, platform::IPictureDecoder& decoder,
                           TUrlImageManager* addresses);

}  // namespace project
