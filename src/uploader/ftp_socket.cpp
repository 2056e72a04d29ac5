/*
 * Wraps POSIX non-blocking sockets for the uploader: every blocking step goes through
 * TWaiter::Wait, which polls in short slices, runs the pump callback when due and reports an abort
 * or an idle timeout. TSocket resolves a host (on a helper thread unless it is numeric), connects
 * to the first address that accepts, and reads or writes either plainly or through an attached
 * TTlsStream. TListener binds a system-chosen port on a given local address and accepts only
 * connections whose address text matches the expected peer. Addresses are handled as text, with
 * IPv4-mapped IPv6 shown as plain IPv4 so both forms compare equal.
 */
#include "uploader/ftp_socket.h"

#include "uploader/tls.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <memory>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace uploader {

namespace {

using Clock = std::chrono::steady_clock;

// How long the end of an upload waits for the server to close its side.
constexpr int kFinishSendingMs = 10000;

int MillisSince(Clock::time_point start) {
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

bool SetNonBlocking(int fd) {
    int flags = fcntl(fd, F_GETFL, 0);
    return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

std::string AddressText(const sockaddr_storage& addr) {
    char text[INET6_ADDRSTRLEN] = {};
    if (addr.ss_family == AF_INET) {
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(addr).sin_addr, text, sizeof text);
    } else if (addr.ss_family == AF_INET6) {
        const auto& a6 = reinterpret_cast<const sockaddr_in6&>(addr);
        // An IPv4 peer reached over an IPv6 socket appears as ::ffff:a.b.c.d; its last four bytes
        // are printed as IPv4 so the text matches that of a plain IPv4 socket.
        if (IN6_IS_ADDR_V4MAPPED(&a6.sin6_addr)) {
            inet_ntop(AF_INET, &a6.sin6_addr.s6_addr[12], text, sizeof text);
        } else {
            inet_ntop(AF_INET6, &a6.sin6_addr, text, sizeof text);
        }
    }
    return text;
}

// A name lookup on a thread of its own: getaddrinfo may block for as long
// as the resolver likes, and the window must keep answering (and be able
// to give up) meanwhile. The thread owns a share of the state, so a lookup
// given up on finishes harmlessly on its own.
struct TLookup {
    std::mutex lock;
    addrinfo* found = nullptr;
    // EAI_AGAIN until the thread stores its result.
    int rc = EAI_AGAIN;
    int wake[2] = {-1, -1};  // the thread writes one byte when done
    ~TLookup() {
        // Frees a result the caller never took, such as one arriving after the wait was given up.
        if (found) freeaddrinfo(found);
        for (int fd : wake) {
            if (fd >= 0) ::close(fd);
        }
    }
};

bool IsNumericAddress(const std::string& host) {
    unsigned char buf[sizeof(in6_addr)];
    return inet_pton(AF_INET, host.c_str(), buf) == 1 || inet_pton(AF_INET6, host.c_str(), buf) == 1;
}

// Answers the addresses of host (owned by the caller: freeaddrinfo).
TIoResult Resolve(const std::string& host, int port, TWaiter& waiter, addrinfo*& found, std::string& error) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    const std::string service = std::to_string(port);
    found = nullptr;
    // Numeric addresses need no resolver, so they skip the thread and resolve in place.
    if (IsNumericAddress(host)) {
        hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
        const int rc = getaddrinfo(host.c_str(), service.c_str(), &hints, &found);
        if (rc == 0 && found) return TIoResult::Ok;
        error = "cannot resolve " + host + ": " + gai_strerror(rc);
        return TIoResult::Error;
    }
    auto lookup = std::make_shared<TLookup>();
    // Non-blocking, so the thread's single write cannot block.
    if (::pipe2(lookup->wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        error = std::strerror(errno);
        return TIoResult::Error;
    }
    try {
        // host, service and hints are copied into the thread, since Resolve's locals may be gone
        // when getaddrinfo returns.
        std::thread([lookup, host, service, hints] {
            addrinfo* result = nullptr;
            const int rc = getaddrinfo(host.c_str(), service.c_str(), &hints, &result);
            // Stored under the same lock the reader takes after waking.
            std::lock_guard<std::mutex> guard(lookup->lock);
            lookup->found = result;
            lookup->rc = rc;
            const char done = 1;
            [[maybe_unused]] ssize_t n = ::write(lookup->wake[1], &done, 1);
        }).detach();
    } catch (const std::system_error&) {
        error = "cannot start the name lookup";
        return TIoResult::Error;
    }
    // Waits for the wake byte, pumping and honouring an abort or the idle timeout meanwhile.
    const TIoResult r = waiter.Wait(lookup->wake[0], POLLIN);
    if (r != TIoResult::Ok) {
        error = "name lookup of " + host + ": " + IoResultText(r);
        return r;
    }
    std::lock_guard<std::mutex> guard(lookup->lock);
    if (lookup->rc != 0 || !lookup->found) {
        error = "cannot resolve " + host + ": " + gai_strerror(lookup->rc);
        return TIoResult::Error;
    }
    found = lookup->found;
    // Ownership moves to the caller; nulling it stops the destructor from freeing the result.
    lookup->found = nullptr;
    return TIoResult::Ok;
}

}  // namespace

const char* IoResultText(TIoResult result) {
    switch (result) {
    case TIoResult::Ok: return "ok";
    case TIoResult::Closed: return "connection closed";
    case TIoResult::TimedOut: return "timed out";
    case TIoResult::Aborted: return "aborted";
    case TIoResult::Error: return "network error";
    }
    return "";
}

// --- TWaiter -------------------------------------------------------------

void TWaiter::RunPump() {
    // Stamped before the call, so the pump's own duration counts toward the next interval.
    lastPump_ = Clock::now();
    if (pump) pump();
}

void TWaiter::PumpIfDue() {
    // With pumpMs at zero or below this is always due, so the pump runs on every check.
    if (MillisSince(lastPump_) >= pumpMs) RunPump();
}

TIoResult TWaiter::Wait(int fd, short events) {
    const Clock::time_point start = Clock::now();
    // Each poll lasts at most one pump interval, or 50 ms without one, so pumping and abort checks
    // happen at least that often.
    const int slice = pumpMs > 0 ? pumpMs : 50;
    for (;;) {
        if (Aborted()) return TIoResult::Aborted;
        pollfd p{fd, events, 0};
        int n = poll(&p, 1, slice);
        // A signal interruption counts as an empty slice.
        if (n < 0 && errno != EINTR) return TIoResult::Error;
        PumpIfDue();
        // Checked again after the pump, so an abort raised during it is seen before readiness is
        // reported.
        if (Aborted()) return TIoResult::Aborted;
        if (n > 0) return TIoResult::Ok;  // errors and hang-ups show on the next read or write
        // Idle time counts from the start of this wait: with idleTimeoutMs 30000, a peer silent
        // for 30 s times out; zero or less waits until readiness or an abort.
        if (idleTimeoutMs > 0 && MillisSince(start) >= idleTimeoutMs) return TIoResult::TimedOut;
    }
}

// --- TSocket -------------------------------------------------------------

TSocket::TSocket() = default;

TSocket::TSocket(int fd) : fd_(fd) {}

TSocket::~TSocket() { Close(); }

// The source gives up its descriptor so its destructor does not close it.
TSocket::TSocket(TSocket&& other) noexcept : fd_(other.fd_), tls_(std::move(other.tls_)) { other.fd_ = -1; }

TSocket& TSocket::operator=(TSocket&& other) noexcept {
    if (this != &other) {
        Close();
        fd_ = other.fd_;
        tls_ = std::move(other.tls_);
        other.fd_ = -1;
    }
    return *this;
}

void TSocket::Close() {
    if (tls_) {
        // The TLS shutdown goes first, while the descriptor it writes to is still open.
        tls_->Shutdown();
        tls_.reset();
    }
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

void TSocket::FinishSending(TWaiter& waiter) {
    // Plain connections return at once; only a TLS stream is ended this way.
    if (!tls_ || fd_ < 0) return;
    // close_notify, then a half-close of the write side, tells the server the upload has ended
    // while its side can still be read.
    tls_->Shutdown();
    ::shutdown(fd_, SHUT_WR);
    // A server that keeps its end open must not hold the run for long.
    const int idle = waiter.idleTimeoutMs;
    // Caps the wait at kFinishSendingMs: an idle timeout of 30000 becomes 10000, 5000 stays 5000,
    // and 0 (none) becomes 10000.
    waiter.idleTimeoutMs = idle > 0 && idle < kFinishSendingMs ? idle : kFinishSendingMs;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
        // Bytes arriving after the shutdown are discarded; only the server's close (0) ends the
        // drain.
        if (n > 0) continue;
        if (n == 0) break;
        if (errno == EINTR) continue;
        if ((errno != EAGAIN && errno != EWOULDBLOCK) || waiter.Wait(fd_, POLLIN) != TIoResult::Ok) break;
    }
    waiter.idleTimeoutMs = idle;
    tls_.reset();  // close_notify went out already
}

TIoResult TSocket::StartTls(TTlsContext& context, const std::string& host, const TTlsStream* resume,
                            TWaiter& waiter, std::string& error) {
    if (fd_ < 0) return TIoResult::Closed;
    TIoResult result = TIoResult::Error;
    tls_ = TTlsStream::Handshake(context, fd_, host, resume, waiter, result, error);
    return result;
}

TIoResult TSocket::Connect(const std::string& host, int port, TWaiter& waiter, std::string& error) {
    // Any earlier connection goes first; on failure the socket stays closed.
    Close();
    addrinfo* found = nullptr;
    TIoResult result = Resolve(host, port, waiter, found, error);
    if (result != TIoResult::Ok) return result;
    result = TIoResult::Error;
    // Addresses are tried in resolver order; the first that completes the connect wins, and error
    // keeps the reason of the last failure.
    for (addrinfo* ai = found; ai; ai = ai->ai_next) {
        int fd = ::socket(ai->ai_family, ai->ai_socktype | SOCK_CLOEXEC, ai->ai_protocol);
        if (fd < 0) continue;
        SetNonBlocking(fd);
        // A non-blocking connect normally answers EINPROGRESS; its completion is waited for as
        // writability.
        if (::connect(fd, ai->ai_addr, ai->ai_addrlen) != 0 && errno != EINPROGRESS) {
            error = std::strerror(errno);
            ::close(fd);
            continue;
        }
        result = waiter.Wait(fd, POLLOUT);
        if (result == TIoResult::Ok) {
            int soError = 0;
            socklen_t len = sizeof soError;
            // Writability alone does not mean success: SO_ERROR holds the outcome of the connect.
            getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &len);
            if (soError == 0) {
                int one = 1;
                // Turns off Nagle's delay so short command lines go out at once.
                setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
                fd_ = fd;
                break;
            }
            error = std::strerror(soError);
            result = TIoResult::Error;
        } else {
            error = IoResultText(result);
        }
        ::close(fd);
        // An abort stops the whole attempt; timeouts and errors move on to the next address.
        if (result == TIoResult::Aborted) break;
    }
    // Freed on every path once the lookup has succeeded, including an abort.
    freeaddrinfo(found);
    return result;
}

TIoResult TSocket::ReadSome(char* buf, size_t capacity, size_t& got, TWaiter& waiter) {
    got = 0;
    if (fd_ < 0) return TIoResult::Closed;
    if (tls_) return tls_->ReadSome(buf, capacity, got, waiter);
    for (;;) {
        ssize_t n = ::recv(fd_, buf, capacity, 0);
        if (n > 0) {
            // Bytes read are never thrown away: an abort shows at the next wait.
            got = static_cast<size_t>(n);
            // Pumps when due even while data keeps arriving, since Wait is then never reached.
            waiter.PumpIfDue();
            return TIoResult::Ok;
        }
        if (n == 0) return TIoResult::Closed;
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) return TIoResult::Error;
        TIoResult r = waiter.Wait(fd_, POLLIN);
        if (r != TIoResult::Ok) return r;
    }
}

TIoResult TSocket::WriteAll(const char* data, size_t size, TWaiter& waiter) {
    if (fd_ < 0) return TIoResult::Closed;
    if (tls_) return tls_->WriteAll(data, size, waiter);
    size_t done = 0;
    while (done < size) {
        // MSG_NOSIGNAL turns a write to a closed peer into EPIPE instead of SIGPIPE.
        ssize_t n = ::send(fd_, data + done, size - done, MSG_NOSIGNAL);
        if (n > 0) {
            done += static_cast<size_t>(n);
            waiter.PumpIfDue();
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            TIoResult r = waiter.Wait(fd_, POLLOUT);
            if (r != TIoResult::Ok) return r;
            continue;
        }
        // A reset or closed peer reports Closed; other failures report Error.
        return (n < 0 && (errno == EPIPE || errno == ECONNRESET)) ? TIoResult::Closed : TIoResult::Error;
    }
    return TIoResult::Ok;
}

std::string TSocket::PeerAddress() const {
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    if (fd_ < 0 || getpeername(fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) return {};
    return AddressText(addr);
}

std::string TSocket::LocalAddress() const {
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    if (fd_ < 0 || getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) return {};
    return AddressText(addr);
}

// --- TListener -----------------------------------------------------------

void TListener::Close() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    port_ = 0;
}

bool TListener::Listen(const std::string& localAddress, std::string& error) {
    Close();
    sockaddr_storage addr{};
    socklen_t size = 0;
    auto& a4 = reinterpret_cast<sockaddr_in&>(addr);
    auto& a6 = reinterpret_cast<sockaddr_in6&>(addr);
    // The zeroed storage leaves the port at 0, so bind lets the system pick a free port.
    if (inet_pton(AF_INET, localAddress.c_str(), &a4.sin_addr) == 1) {
        a4.sin_family = AF_INET;
        size = sizeof a4;
    } else if (inet_pton(AF_INET6, localAddress.c_str(), &a6.sin6_addr) == 1) {
        a6.sin6_family = AF_INET6;
        size = sizeof a6;
    } else {
        error = "no local address for the data connection";
        return false;
    }
    int fd = ::socket(addr.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    SetNonBlocking(fd);
    socklen_t len = sizeof addr;
    // getsockname reads back the chosen port; the backlog of 4 holds a few pending connections.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), size) != 0 || ::listen(fd, 4) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        error = std::strerror(errno);
        ::close(fd);
        return false;
    }
    fd_ = fd;
    port_ = ntohs(addr.ss_family == AF_INET6 ? a6.sin6_port : a4.sin_port);
    return true;
}

TIoResult TListener::Accept(const std::string& allowedPeer, TSocket& out, TWaiter& waiter, int* refused) {
    if (fd_ < 0) return TIoResult::Closed;
    for (;;) {
        sockaddr_storage addr{};
        socklen_t len = sizeof addr;
        // Accepted sockets are already non-blocking for the read and write loops.
        int fd = ::accept4(fd_, reinterpret_cast<sockaddr*>(&addr), &len, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd >= 0) {
            // Only the expected peer's address is taken; any other connection is closed, counted
            // in *refused when given, and the wait goes on.
            if (AddressText(addr) == allowedPeer) {
                out = TSocket(fd);
                return TIoResult::Ok;
            }
            ::close(fd);
            if (refused) ++*refused;
            continue;
        }
        // A connection dropped before it was accepted is skipped like an interruption.
        if (errno == EINTR || errno == ECONNABORTED) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) return TIoResult::Error;
        TIoResult r = waiter.Wait(fd_, POLLIN);
        if (r != TIoResult::Ok) return r;
    }
}

}  // namespace uploader
