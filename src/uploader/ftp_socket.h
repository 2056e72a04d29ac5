#pragma once
// TCP sockets for the FTP client. Every blocking step waits with poll() in
// slices of the pump interval, runs the pump between slices, stops when the
// abort flag is raised and fails when nothing happens for the idle time.
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace uploader {

enum class TIoResult { Ok, Closed, TimedOut, Aborted, Error };

const char* IoResultText(TIoResult result);

// How blocking calls wait. Shared by the control and data connections of a
// client, so one pump and one abort flag serve them all.
class TWaiter {
public:
    int pumpMs = 50;          // the pump runs at least this often
    int idleTimeoutMs = 0;    // 0: wait for ever
    std::function<void()> pump;
    const bool* abortFlag = nullptr;

    // Waits until `fd` is ready for `events` (POLLIN/POLLOUT). The idle time
    // counts from the call. An abort shows here, before blocking, so that a
    // read or write that went through is never lost half-way.
    TIoResult Wait(int fd, short events);
    // Runs the pump when the last run is pumpMs or more ago (busy transfers
    // keep the window alive too).
    void PumpIfDue();
    bool Aborted() const { return abortFlag && *abortFlag; }

private:
    void RunPump();
    std::chrono::steady_clock::time_point lastPump_ = std::chrono::steady_clock::now();
};

class TTlsContext;
class TTlsStream;

class TSocket {
public:
    TSocket();
    explicit TSocket(int fd);
    ~TSocket();
    TSocket(TSocket&& other) noexcept;
    TSocket& operator=(TSocket&& other) noexcept;
    TSocket(const TSocket&) = delete;
    TSocket& operator=(const TSocket&) = delete;

    // Resolves host (name or dotted address) and connects, non-blocking.
    TIoResult Connect(const std::string& host, int port, TWaiter& waiter, std::string& error);
    // Reads what is there (at least one byte) into buf; Closed at the end
    // of the stream.
    TIoResult ReadSome(char* buf, size_t capacity, size_t& got, TWaiter& waiter);
    TIoResult WriteAll(const char* data, size_t size, TWaiter& waiter);
    // Makes the connection a TLS one (we are the client): every read and
    // write goes through it afterwards. `resume`: the session to take up
    // again (the control connection's, on a data connection).
    TIoResult StartTls(TTlsContext& context, const std::string& host, const TTlsStream* resume, TWaiter& waiter,
                       std::string& error);
    // Null on a plain connection.
    const TTlsStream* Tls() const { return tls_.get(); }
    // The end of what we send (an upload's data) on a TLS connection:
    // close_notify, then the peer's end is awaited. Closing at once would
    // throw away what the peer sent unasked (TLS 1.3 session tickets), and
    // unread bytes make the close a reset that can destroy the end of our
    // data before the server read it. Nothing to do on a plain connection.
    void FinishSending(TWaiter& waiter);
    // Ends TLS politely (close_notify) before the TCP connection closes.
    void Close();
    bool IsOpen() const { return fd_ >= 0; }
    int Fd() const { return fd_; }
    // Numeric addresses ("127.0.0.1"); empty when unknown.
    std::string PeerAddress() const;
    std::string LocalAddress() const;

private:
    int fd_ = -1;
    std::unique_ptr<TTlsStream> tls_;
};

// A listening socket for active-mode data connections.
class TListener {
public:
    TListener() = default;
    ~TListener() { Close(); }
    TListener(const TListener&) = delete;
    TListener& operator=(const TListener&) = delete;

    // Listens on `localAddress` with a kernel-chosen port.
    bool Listen(const std::string& localAddress, std::string& error);
    int Port() const { return port_; }
    // Accepts the first connection that comes from `allowedPeer`; others
    // are closed at once (anyone may connect to an open port).
    TIoResult Accept(const std::string& allowedPeer, TSocket& out, TWaiter& waiter, int* refused = nullptr);
    void Close();
    bool IsOpen() const { return fd_ >= 0; }
    int Fd() const { return fd_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

}  // namespace uploader
