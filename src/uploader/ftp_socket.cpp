#include "uploader/ftp_socket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace uploader {

namespace {

using Clock = std::chrono::steady_clock;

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
        if (IN6_IS_ADDR_V4MAPPED(&a6.sin6_addr)) {
            inet_ntop(AF_INET, &a6.sin6_addr.s6_addr[12], text, sizeof text);
        } else {
            inet_ntop(AF_INET6, &a6.sin6_addr, text, sizeof text);
        }
    }
    return text;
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
    lastPump_ = Clock::now();
    if (pump) pump();
}

void TWaiter::PumpIfDue() {
    if (MillisSince(lastPump_) >= pumpMs) RunPump();
}

TIoResult TWaiter::Wait(int fd, short events) {
    const Clock::time_point start = Clock::now();
    const int slice = pumpMs > 0 ? pumpMs : 50;
    for (;;) {
        if (Aborted()) return TIoResult::Aborted;
        pollfd p{fd, events, 0};
        int n = poll(&p, 1, slice);
        if (n < 0 && errno != EINTR) return TIoResult::Error;
        PumpIfDue();
        if (Aborted()) return TIoResult::Aborted;
        if (n > 0) return TIoResult::Ok;  // errors and hang-ups show on the next read or write
        if (idleTimeoutMs > 0 && MillisSince(start) >= idleTimeoutMs) return TIoResult::TimedOut;
    }
}

// --- TSocket -------------------------------------------------------------

TSocket& TSocket::operator=(TSocket&& other) noexcept {
    if (this != &other) {
        Close();
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

void TSocket::Close() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

void TSocket::ShutdownWrite() {
    if (fd_ >= 0) ::shutdown(fd_, SHUT_WR);
}

TIoResult TSocket::Connect(const std::string& host, int port, TWaiter& waiter, std::string& error) {
    Close();
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    int rc = getaddrinfo(host.c_str(), service.c_str(), &hints, &found);
    if (rc != 0 || !found) {
        error = "cannot resolve " + host + ": " + gai_strerror(rc);
        return TIoResult::Error;
    }
    TIoResult result = TIoResult::Error;
    for (addrinfo* ai = found; ai; ai = ai->ai_next) {
        int fd = ::socket(ai->ai_family, ai->ai_socktype | SOCK_CLOEXEC, ai->ai_protocol);
        if (fd < 0) continue;
        SetNonBlocking(fd);
        if (::connect(fd, ai->ai_addr, ai->ai_addrlen) != 0 && errno != EINPROGRESS) {
            error = std::strerror(errno);
            ::close(fd);
            continue;
        }
        result = waiter.Wait(fd, POLLOUT);
        if (result == TIoResult::Ok) {
            int soError = 0;
            socklen_t len = sizeof soError;
            getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &len);
            if (soError == 0) {
                int one = 1;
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
        if (result == TIoResult::Aborted) break;
    }
    freeaddrinfo(found);
    return result;
}

TIoResult TSocket::ReadSome(char* buf, size_t capacity, size_t& got, TWaiter& waiter) {
    got = 0;
    if (fd_ < 0) return TIoResult::Closed;
    for (;;) {
        ssize_t n = ::recv(fd_, buf, capacity, 0);
        if (n > 0) {
            // Bytes read are never thrown away: an abort shows at the next wait.
            got = static_cast<size_t>(n);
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
    size_t done = 0;
    while (done < size) {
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
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    if (inet_pton(AF_INET, localAddress.c_str(), &addr.sin_addr) != 1) {
        error = "active mode needs an IPv4 control connection";
        return false;
    }
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    SetNonBlocking(fd);
    socklen_t len = sizeof addr;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 4) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        error = std::strerror(errno);
        ::close(fd);
        return false;
    }
    fd_ = fd;
    port_ = ntohs(addr.sin_port);
    return true;
}

TIoResult TListener::Accept(const std::string& allowedPeer, TSocket& out, TWaiter& waiter, int* refused) {
    if (fd_ < 0) return TIoResult::Closed;
    for (;;) {
        sockaddr_storage addr{};
        socklen_t len = sizeof addr;
        int fd = ::accept4(fd_, reinterpret_cast<sockaddr*>(&addr), &len, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd >= 0) {
            if (AddressText(addr) == allowedPeer) {
                out = TSocket(fd);
                return TIoResult::Ok;
            }
            ::close(fd);
            if (refused) ++*refused;
            continue;
        }
        if (errno == EINTR || errno == ECONNABORTED) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) return TIoResult::Error;
        TIoResult r = waiter.Wait(fd_, POLLIN);
        if (r != TIoResult::Ok) return r;
    }
}

}  // namespace uploader
