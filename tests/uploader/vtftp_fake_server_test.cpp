// The FTP client against a scripted control connection inside the test
// process, for what a real server will not do on request: proxy logins,
// odd but valid replies, stray replies after an abort, data connections
// from the wrong address.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/doubles/scripted_questions.h"
#include "platform/services.h"
#include "uploader/vtftp.h"

namespace uploader {
namespace {

// Binding port 0 lets the system pick a free port, which getsockname then reads back into port;
// returns -1 if bind or listen fails, leaving port as it was.
int ListenOn(const char* address, int& port) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    inet_pton(AF_INET, address, &addr.sin_addr);
    socklen_t len = sizeof addr;
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 8) != 0) return -1;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    port = ntohs(addr.sin_port);
    return fd;
}

int ConnectFrom(const char* source, const std::string& host, int port) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in from{};
    from.sin_family = AF_INET;
    inet_pton(AF_INET, source, &from.sin_addr);
    if (bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0) return -1;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, host.c_str(), &to.sin_addr);
    if (connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) return -1;
    return fd;
}

// Loops because send may take only part of the text; stops quietly on an error or a closed peer,
// and MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE in the test process.
void WriteText(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}

// Answers one control connection from a script: for each command, the
// handler writes the replies (and opens data connections) it wants.
class FakeFtpServer {
public:
    using Handler = std::function<void(FakeFtpServer& server, const std::string& command)>;

    // The listener is bound before the thread starts, so port() is valid once the constructor
    // returns and a client can connect at once, waiting in the backlog until Serve accepts.
    FakeFtpServer(std::string greeting, Handler handler) : greeting_(std::move(greeting)), handler_(std::move(handler)) {
        listenFd_ = ListenOn("127.0.0.1", port_);
        thread_ = std::thread([this] { Serve(); });
    }
    // Setting stop_ makes Serve and ServeSession leave their 50 ms polls, so join returns; the
    // listeners are closed only after the thread has stopped using them.
    ~FakeFtpServer() {
        stop_ = true;
        thread_.join();
        if (listenFd_ >= 0) close(listenFd_);
        if (dataListenFd_ >= 0) close(dataListenFd_);
    }

    int port() const { return port_; }
    // Returns a copy taken under the lock, because the server thread appends to the list while the
    // test reads it.
    std::vector<std::string> Commands() {
        std::lock_guard<std::mutex> lock(mutex_);
        return commands_;
    }

    // --- for handlers (server thread) -------------------------------------
    void Reply(const std::string& lines) { WriteText(controlFd_, lines + "\r\n"); }
    // A passive listener; the reply text gets its port.
    int OpenPassive() {
        // A later PASV or EPSV replaces any listener left over from an earlier one.
        if (dataListenFd_ >= 0) close(dataListenFd_);
        int port = 0;
        dataListenFd_ = ListenOn("127.0.0.1", port);
        return port;
    }
    // Blocks until the client connects; the listener is closed after this one accept, so every
    // data connection needs its own OpenPassive.
    int AcceptData() {
        int fd = accept(dataListenFd_, nullptr, nullptr);
        close(dataListenFd_);
        dataListenFd_ = -1;
        return fd;
    }
    // The address and port of the last PORT command.
    std::string portHost;
    // Written by RememberPort and read by handlers, both on the server thread.
    int portPort = 0;

private:
    // One session after the other, as a client reconnects.
    void Serve() {
        // Accepts one control connection at a time; the next one is accepted only after the
        // previous session ends, which is how a reconnect gets a fresh session with the same
        // greeting.
        while (!stop_) {
            pollfd p{listenFd_, POLLIN, 0};
            // Polling with a timeout instead of blocking in accept lets the loop notice stop_.
            if (poll(&p, 1, 50) <= 0) continue;
            controlFd_ = accept(listenFd_, nullptr, nullptr);
            ServeSession();
            close(controlFd_);
        }
    }

    void ServeSession() {
        Reply(greeting_);
        std::string pending;
        while (!stop_) {
            pollfd c{controlFd_, POLLIN, 0};
            if (poll(&c, 1, 50) <= 0) continue;
            char buf[4096];
            ssize_t n = recv(controlFd_, buf, sizeof buf, 0);
            // Zero means the client closed the control connection; the session ends and Serve
            // waits for the next client.
            if (n <= 0) return;
            pending.append(buf, static_cast<size_t>(n));
            size_t eol;
            // A read may hold part of a command or several commands, so bytes collect in pending
            // and are cut at each CRLF; an unfinished command waits for the next read.
            while ((eol = pending.find("\r\n")) != std::string::npos) {
                std::string command = pending.substr(0, eol);
                pending.erase(0, eol + 2);
                {
                    std::lock_guard<std::mutex> lock(mutex_);
                    commands_.push_back(command);
                }
                // Runs before the handler so a LIST handler can connect to the address the client
                // has just sent.
                RememberPort(command);
                handler_(*this, command);
            }
        }
    }

    void RememberPort(const std::string& command) {
        // rfind from position 0 only tests whether the command begins with PORT and a space.
        if (command.rfind("PORT ", 0) != 0) return;
        int n[6] = {};
        if (sscanf(command.c_str() + 5, "%d,%d,%d,%d,%d,%d", &n[0], &n[1], &n[2], &n[3], &n[4], &n[5]) != 6) return;
        portHost = std::to_string(n[0]) + "." + std::to_string(n[1]) + "." + std::to_string(n[2]) + "." +
                   std::to_string(n[3]);
        portPort = n[4] * 256 + n[5];
    }

    std::string greeting_;
    Handler handler_;
    int listenFd_ = -1;
    int dataListenFd_ = -1;
    int controlFd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::vector<std::string> commands_;
    std::thread thread_;
};

// Text up to the first space, or the whole command when there is none: "USER taro" gives USER,
// "PWD" gives PWD.
std::string Verb(const std::string& command) { return command.substr(0, command.find(' ')); }

// A plain server: login, TYPE, PWD, CWD, NOOP; anything else 502.
void PlainReplies(FakeFtpServer& s, const std::string& command) {
    static const std::map<std::string, std::string> replies = {
        {"USER", "331 Password required"}, {"PASS", "230 Logged in"}, {"TYPE", "200 Type set"},
        {"PWD", "257 \"/\" is current"},   {"CWD", "250 Okay"},       {"NOOP", "200 Nothing done"},
        {"QUIT", "221 Bye"},
    };
    auto it = replies.find(Verb(command));
    // Verbs missing from the map, including FEAT, PASV, EPSV and LIST, get 502.
    s.Reply(it != replies.end() ? it->second : "502 Not here");
}

// Splits the port into high and low bytes as the 227 reply carries them: port 50000 becomes
// 195,80.
std::string PasvReply(int port, const char* address = "127,0,0,1") {
    return std::string("227 Entering Passive Mode (") + address + "," + std::to_string(port / 256) + "," +
           std::to_string(port % 256) + ").";
}

const char* const kListing =
    "-rw-r--r--   1 owner    group        2048 Jan  5  2004 genuine.txt\r\n";

class FakeServerTest : public ::testing::Test {
protected:
    // Only the questions double is installed, so a prompt during login is answered from the
    // script; the destructor restores the earlier services.
    FakeServerTest() { previous_ = platform::InstallServices({&questions}); }
    ~FakeServerTest() override { platform::InstallServices(previous_); }

    bool Connect(FakeFtpServer& server, bool passive, const std::string& user = "user") {
        // Goes straight to the fake server with password secret; the empty third and fourth
        // arguments are the ones the proxy tests fill with the proxy's port and address.
        return ftp.Connect("127.0.0.1", user, "", "", passive, std::to_string(server.port()), "", "secret");
    }

    platform::TScriptedQuestions questions;
    TVtFtp ftp;

private:
    platform::TServices previous_;
};

TEST_F(FakeServerTest, ProxyLoginNamesTheHostAfterTheUser) {
    // The client connects to the proxy's port and names the real host in USER; the 2121 given for
    // the target does not appear in that text.
    FakeFtpServer proxy("220 proxy ready", PlainReplies);
    ASSERT_TRUE(ftp.Connect("ftp.example.jp", "taro", std::to_string(proxy.port()), "127.0.0.1", true, "2121", "",
                            "secret"));
    // PlainReplies refuses FEAT with 502, and the client still goes on to TYPE A.
    EXPECT_EQ(proxy.Commands(), (std::vector<std::string>{"USER taro@ftp.example.jp", "PASS secret", "FEAT", "TYPE A"}));
    // Reconnect goes the same way.
    ASSERT_TRUE(ftp.Reconnect());
    ftp.Disconnect();
    const auto commands = proxy.Commands();
    // Skips the first session's four commands; the reconnected session has no TYPE A, and the QUIT
    // comes from Disconnect.
    EXPECT_EQ(std::vector<std::string>(commands.begin() + 4, commands.end()),
              (std::vector<std::string>{"USER taro@ftp.example.jp", "PASS secret", "FEAT", "QUIT"}));
}

TEST_F(FakeServerTest, ProxyLoginWithATypedUserUsesItAsTyped) {
    FakeFtpServer proxy("220 proxy ready", PlainReplies);
    // An empty user makes the client ask; the scripted answer already names a host after @, so it
    // is sent as typed, without @ftp.example.jp added.
    questions.Reply("hanako@other.example.jp");
    ASSERT_TRUE(ftp.Connect("ftp.example.jp", "", std::to_string(proxy.port()), "127.0.0.1", true, "21", "", "pw"));
    EXPECT_EQ(proxy.Commands().at(0), "USER hanako@other.example.jp");
}

TEST_F(FakeServerTest, MultiLineRepliesAndQuotedDirectories) {
    // The greeting's second line has text starting with 230, and the USER reply has an indented
    // 230 line; a reply ends only at a line that starts, at column 0, with its own code and a
    // space.
    FakeFtpServer server("220-Welcome\r\n220-230 is no end here\r\n220 Ready", [](FakeFtpServer& s, const std::string& c) {
        if (Verb(c) == "USER") {
            // A 230 answer to USER means no password is asked for, so the expected commands have
            // no PASS.
            s.Reply("230-No password needed\r\n  230 indented, still inside\r\n230 Logged in");
        } else if (Verb(c) == "PWD") {
            // Each doubled quote inside the quoted path stands for one quote, so the client must
            // return /say "hi".
            s.Reply("257 \"/say \"\"hi\"\"\" is current");
        } else {
            PlainReplies(s, c);
        }
    });
    std::vector<std::string> trace;
    ftp.OnDisplay = [&](TVtFtp&, const std::string& line) { trace.push_back(line); };
    ASSERT_TRUE(Connect(server, true));
    std::string dir;
    ASSERT_TRUE(ftp.CurrentDir(dir));
    EXPECT_EQ(dir, "/say \"hi\"");
    EXPECT_EQ(server.Commands(), (std::vector<std::string>{"USER user", "FEAT", "TYPE A", "PWD"}));
    // Every received line is traced as it came.
    EXPECT_NE(std::find(trace.begin(), trace.end(), "<<   230 indented, still inside"), trace.end());
}

// A reply without a three-digit code makes ChangeDir fail, and the client drops the session rather
// than guess where the next reply begins.
TEST_F(FakeServerTest, MalformedReplyFailsTheCommandAndClosesTheSession) {
    FakeFtpServer server("220 Ready", [](FakeFtpServer& s, const std::string& c) {
        if (Verb(c) == "CWD") {
            s.Reply("OK then");
        } else {
            PlainReplies(s, c);
        }
    });
    ASSERT_TRUE(Connect(server, true));
    EXPECT_FALSE(ftp.ChangeDir("/x"));
    EXPECT_FALSE(ftp.Connected());
}

TEST_F(FakeServerTest, GreetingOtherThan220FailsConnect) {
    // A 421 refusal, a 120 preliminary reply followed by 421, and a 554; each must fail Connect
    // and leave the client disconnected.
    for (const char* greeting : {"421 Too many users", "120 Soon\r\n421 Gave up", "554 No"}) {
        SCOPED_TRACE(greeting);
        // A fresh server on a new port for each greeting, while the same client object is reused.
        FakeFtpServer server(greeting, PlainReplies);
        EXPECT_FALSE(Connect(server, true));
        EXPECT_FALSE(ftp.Connected());
    }
}

TEST_F(FakeServerTest, PassiveRepliesInOtherSpellings) {
    // "=h,h,h,h,p,p" without brackets, and an unspecified address, which
    // means the server of the control connection.
    for (const char* style : {"plain", "unspecified"}) {
        SCOPED_TRACE(style);
        const std::string which = style;
        FakeFtpServer server("220 Ready", [which](FakeFtpServer& s, const std::string& c) {
            if (Verb(c) == "PASV") {
                int port = s.OpenPassive();
                // Either 227 followed by =h,h,h,h,p,p with no brackets, or the usual form with
                // address 0,0,0,0; in both the client must still reach the listener on 127.0.0.1.
                s.Reply(which == "plain" ? "227 =127,0,0,1," + std::to_string(port / 256) + "," + std::to_string(port % 256)
                                         : PasvReply(port, "0,0,0,0"));
            } else if (Verb(c) == "LIST") {
                s.Reply("150 Here it comes");
                // The client may already have connected after the 227 reply; its connection waits
                // in the backlog until this accept.
                int data = s.AcceptData();
                WriteText(data, kListing);
                // Closing the data connection ends the listing before 226 is sent.
                close(data);
                s.Reply("226 Done");
            } else {
                PlainReplies(s, c);
            }
        });
        ASSERT_TRUE(Connect(server, true));
        std::string dir;
        TVtFileList list;
        ASSERT_TRUE(ftp.List(dir, list));
        ASSERT_EQ(list.Count(), 1);
        EXPECT_EQ(list.Items(0).Name, "genuine.txt");
    }
}

TEST_F(FakeServerTest, ActiveModeTakesTheDataConnectionOnlyFromTheServer) {
    // Set on the server thread and read by the test only after List has returned.
    std::atomic<bool> strangerClosed{false};
    FakeFtpServer clean("220 Ready", [&](FakeFtpServer& s, const std::string& c) {
        if (Verb(c) == "PORT") {
            s.Reply("200 Port okay");
            return;
        }
        if (Verb(c) == "LIST") {
            int stranger = ConnectFrom("127.0.0.3", s.portHost, s.portPort);
            ASSERT_GE(stranger, 0);
            WriteText(stranger, "-rw-r--r--   1 owner    group        2048 Jan  5  2004 planted.txt\r\n");
            s.Reply("150 Opening data connection");
            int data = ConnectFrom("127.0.0.1", s.portHost, s.portPort);
            WriteText(data, kListing);
            close(data);
            pollfd p{stranger, POLLIN, 0};
            char byte;
            strangerClosed = poll(&p, 1, 5000) == 1 && recv(stranger, &byte, 1, 0) <= 0;
            close(stranger);
            s.Reply("226 Done");
            return;
        }
        PlainReplies(s, c);
    });
    ASSERT_TRUE(Connect(clean, false));
    std::string dir;
    TVtFileList list;
    ASSERT_TRUE(ftp.List(dir, list));
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Items(0).Name, "genuine.txt");
    EXPECT_TRUE(strangerClosed);
    auto commands = clean.Commands();
    // The PORT command's port differs from run to run, so only its address prefix is checked
    // before the entry is replaced and the whole list compared.
    ASSERT_EQ(commands.size(), 7u);
    EXPECT_EQ(commands[5].rfind("PORT 127,0,0,1,", 0), 0u) << commands[5];
    commands[5] = "PORT";
    EXPECT_EQ(commands,
              (std::vector<std::string>{"USER user", "PASS secret", "FEAT", "TYPE A", "PWD", "PORT", "LIST"}));
}

TEST_F(FakeServerTest, RepliesLeftOverFromAnAbortAreReadBeforeTheNextCommand) {
    // Some servers answer ABOR with the transfer's 226 and then a 225 of
    // their own; the client must not take the 225 for the next reply.
    FakeFtpServer server("220 Ready", [](FakeFtpServer& s, const std::string& c) {
        if (Verb(c) == "ABOR") {
            // Two replies to a single ABOR; after Abort the client has to read past the 225 as
            // well.
            s.Reply("226 Transfer complete");
            s.Reply("225 No transfer to abort");
        } else if (Verb(c) == "PWD") {
            s.Reply("257 \"/after\" is current");
        } else {
            PlainReplies(s, c);
        }
    });
    ASSERT_TRUE(Connect(server, true));
    ftp.Abort();
    EXPECT_TRUE(ftp.Connected());
    std::string dir;
    ASSERT_TRUE(ftp.CurrentDir(dir));
    EXPECT_EQ(dir, "/after");
    // The expected list fixes a NOOP between ABOR and PWD, and PWD must still yield /after.
    EXPECT_EQ(server.Commands(), (std::vector<std::string>{"USER user", "PASS secret", "FEAT", "TYPE A", "ABOR", "NOOP", "PWD"}));
}

TEST_F(FakeServerTest, OverlongReplyLineIsCutAndTheSessionStaysInStep) {
    FakeFtpServer server("220 Ready", [](FakeFtpServer& s, const std::string& c) {
        if (Verb(c) == "CWD") {
            // A 100000-character reply line; ChangeDir must still succeed on its 250, and the next
            // reply read must be PWD's, not the rest of this line.
            s.Reply("250 " + std::string(100000, 'x'));
        } else if (Verb(c) == "PWD") {
            s.Reply("257 \"/next\"");
        } else {
            PlainReplies(s, c);
        }
    });
    ASSERT_TRUE(Connect(server, true));
    EXPECT_TRUE(ftp.ChangeDir("/long"));
    std::string dir;
    ASSERT_TRUE(ftp.CurrentDir(dir));
    EXPECT_EQ(dir, "/next");
}

TEST_F(FakeServerTest, ListingTheServerSendsWithoutEndIsRefused) {
    FakeFtpServer server("220 Ready", [](FakeFtpServer& s, const std::string& c) {
        if (Verb(c) == "PASV") {
            s.Reply(PasvReply(s.OpenPassive()));
        } else if (Verb(c) == "LIST") {
            s.Reply("150 Here it comes");
            int data = s.AcceptData();
            // 80 MB of listing lines; the client gives up on its own.
            std::string block(1 << 20, 'x');
            for (int i = 0; i < 80; ++i) {
                if (send(data, block.data(), block.size(), MSG_NOSIGNAL) <= 0) break;
            }
            close(data);
            s.Reply("226 Done");
        } else {
            PlainReplies(s, c);
        }
    });
    ASSERT_TRUE(Connect(server, true));
    std::string dir;
    TVtFileList list;
    EXPECT_FALSE(ftp.List(dir, list));
    EXPECT_EQ(ftp.LastError(), "LIST失敗");
}

}  // namespace
}  // namespace uploader

namespace uploader {
namespace {

// A server whose FEAT announces `features`; EPSV answered as `epsvReply`
// ("" = the real thing), PASV always works; LIST sends `listing`.
FakeFtpServer::Handler FeatureServer(std::vector<std::string> features, std::string epsvReply, std::string listing,
                                     std::string pwd = "257 \"/\" is current") {
    // Captures its arguments by value, because the handler is called on the server thread long
    // after this function returns.
    return [=](FakeFtpServer& s, const std::string& c) {
        const std::string verb = Verb(c);
        if (verb == "FEAT") {
            // An empty feature list means FEAT itself is refused.
            if (features.empty()) return s.Reply("502 No features");
            std::string reply = "211-Features:\r\n";
            for (const auto& f : features) reply += " " + f + "\r\n";
            s.Reply(reply + "211 End");
        } else if (verb == "EPSV") {
            if (!epsvReply.empty()) return s.Reply(epsvReply);
            // The EPSV reply carries only a port between |||...|, so the client must connect to
            // the control connection's address.
            s.Reply("229 Entering Extended Passive Mode (|||" + std::to_string(s.OpenPassive()) + "|)");
        } else if (verb == "PASV") {
            s.Reply(PasvReply(s.OpenPassive()));
        } else if (verb == "OPTS") {
            s.Reply("200 UTF8 set to on");
        } else if (verb == "PWD") {
            s.Reply(pwd);
        } else if (verb == "LIST") {
            s.Reply("150 Here it comes");
            int data = s.AcceptData();
            WriteText(data, listing);
            close(data);
            s.Reply("226 Done");
        } else {
            PlainReplies(s, c);
        }
    };
}

// Keeps just the EPSV and PASV commands, in order, to show which passive form each listing used.
std::vector<std::string> DataCommands(const std::vector<std::string>& commands) {
    std::vector<std::string> found;
    for (const auto& c : commands) {
        if (c == "EPSV" || c == "PASV") found.push_back(c);
    }
    return found;
}

// In the refused case the first listing tries EPSV, gets 500 and falls back to PASV, and the
// second goes straight to PASV: three data commands for two listings.
TEST_F(FakeServerTest, PassiveModeUsesEpsvWhereTheServerOffersItAndKeepsToPasvAfterARefusal) {
    const struct {
        const char* what;
        std::vector<std::string> features;
        const char* epsvReply;
        std::vector<std::string> dataCommands;  // of two listings
    } cases[] = {
        {"offered", {"EPSV", "PASV"}, "", {"EPSV", "EPSV"}},
        {"offered but refused", {"EPSV"}, "500 Not understood", {"EPSV", "PASV", "PASV"}},
        {"not offered", {"MDTM"}, "", {"PASV", "PASV"}},
        {"no FEAT", {}, "", {"PASV", "PASV"}},
    };
    // One client serves every case; Disconnect at the end of each case readies it for the next
    // server.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeFtpServer server("220 Ready", FeatureServer(c.features, c.epsvReply, kListing));
        ASSERT_TRUE(Connect(server, true));
        for (int i = 0; i < 2; ++i) {
            std::string dir;
            TVtFileList list;
            ASSERT_TRUE(ftp.List(dir, list));
            ASSERT_EQ(list.Count(), 1);
        }
        EXPECT_EQ(DataCommands(server.Commands()), c.dataCommands);
        ftp.Disconnect();
    }
}

// "日本" in CP932 and in UTF-8.
const std::string kSjisName = "\x93\xfa\x96\x7b";
const std::string kUtf8Name = "\xe6\x97\xa5\xe6\x9c\xac";

TEST_F(FakeServerTest, NamesTravelInUtf8WhereTheServerSpeaksIt) {
    const std::string utf8Listing = "-rw-r--r--   1 owner    group        2048 Jan  5  2004 " + kUtf8Name + ".html\r\n";
    const struct {
        const char* what;
        std::vector<std::string> features;
        TNameEncoding setting;
        bool utf8;
    } cases[] = {
        {"announced, automatic", {"UTF8", "EPSV"}, TNameEncoding::Auto, true},
        {"not announced, automatic", {"EPSV"}, TNameEncoding::Auto, false},
        {"announced, Shift_JIS chosen", {"UTF8"}, TNameEncoding::ShiftJis, false},
        {"not announced, UTF-8 chosen", {}, TNameEncoding::Utf8, true},
    };
    // utf8 is the encoding expected on the wire: under Auto it follows the UTF8 feature, while an
    // explicit setting overrides what FEAT announces.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The form the server must see in CWD and sends back in PWD: the UTF-8 bytes when utf8 is
        // set, otherwise the stored CP932 bytes unchanged.
        const std::string wireName = c.utf8 ? kUtf8Name : kSjisName;
        FakeFtpServer server("220 Ready",
                             FeatureServer(c.features, "", c.utf8 ? utf8Listing : std::string(kListing),
                                           "257 \"/" + wireName + "\" is current"));
        ftp.NameEncoding = c.setting;
        ASSERT_TRUE(Connect(server, true));
        EXPECT_EQ(ftp.Utf8Names(), c.utf8);
        // The caller always passes the CP932 form, and the client converts it only when speaking
        // UTF-8.
        ASSERT_TRUE(ftp.ChangeDir("/" + kSjisName));
        std::string dir;
        TVtFileList list;
        ASSERT_TRUE(ftp.List(dir, list));
        EXPECT_EQ(dir, "/" + kSjisName);  // the stored form, whatever the wire
        if (c.utf8) {
            ASSERT_EQ(list.Count(), 1);
            EXPECT_EQ(list.Items(0).Name, kSjisName + ".html");  // never read as EUC-JP
        }
        const auto commands = server.Commands();
        // OPTS UTF8 ON is sent only when UTF-8 is in use and FEAT was answered; with UTF-8 chosen
        // against a refused FEAT, none is sent.
        EXPECT_EQ(std::count(commands.begin(), commands.end(), "OPTS UTF8 ON"),
                  c.utf8 && !c.features.empty() ? 1 : 0);
        EXPECT_NE(std::find(commands.begin(), commands.end(), "CWD /" + wireName), commands.end());
        ftp.Disconnect();
    }
}

}  // namespace
}  // namespace uploader
