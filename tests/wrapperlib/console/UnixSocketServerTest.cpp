/*
 * Runs real socket servers in a private runtime folder and talks to them through the client class,
 * or through raw packets where a malformed request is needed. In most tests a recorder serves as
 * the server's callback: it keeps each delivery and answers with the text after "echo:", so a test
 * can check both what arrived and what went back. The server works alongside the test, so changes
 * in its client count or queues are waited for and not read once. The cases cover the request
 * header, folder and socket permissions, name clashes, foreign users, restarts, held
 * notifications, injected messages, idle clients and oversized replies.
 */
#include "ConsoleTestSupport.h"

#include "common/LogCapture.h"
#include "common/WaitFor.h"
#include "wrapperlib/src/ipc/MessageFraming.h"
#include "wrapperlib/src/ipc/UnixSocketClient.h"
#include "wrapperlib/src/ipc/UnixSocketServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <tuple>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace SolvaneTest;
using Velmora::IPC::MessageFraming;
using Velmora::IPC::UnixSocketClient;
using Velmora::IPC::UnixSocketServer;

namespace
{
const char* const kName = "test.control";

// The whole packet the server should send for a text, built with the shared formatter so that the
// comparison covers the header too.
std::string Reply(const std::string& text)
{
    return MessageFraming::FormatReply(kName, text);
}

// Uses EXPECT because the fatal ASSERT macros need a function returning void; after a failed
// connect the caller still gets a client object. A successful connect does not mean that the
// server has accepted the client yet, so tests that depend on the client count wait for it.
std::unique_ptr<UnixSocketClient> Connect(const UnixSocketServer& server)
{
    auto client = std::make_unique<UnixSocketClient>();
    std::string error;
    EXPECT_TRUE(client->Connect(server.GetAddress(), error)) << error;
    return client;
}

struct FramingCase
{
    const char* mName;
    std::string mPacket;
    // Clients connected at once; the last one is the one checked.
    std::size_t mClients = 1;
    // When set, the server must drop the connection without calling the callback, and mDelivered,
    // mSource and mReply are not looked at.
    bool mClosed = false;
    // Empty while mClosed is false means that the packet is refused but the connection survives,
    // as with the oversized one.
    std::optional<std::string> mDelivered;
    std::string mSource;
    // Empty means that no answer comes. For a delivered packet it also says that the callback must
    // be told no reply is wanted.
    std::optional<std::string> mReply;
};

// Takes the reply line whole, newline included, so a case can leave it out or spoil it: an empty
// one gives "source:term\nmessage:help".
std::string Request(const std::string& payload, const char* replyLine = "reply:1\n")
{
    return std::string("source:term\n") + replyLine + "message:" + payload;
}

// A bad header closes the connection, while an oversized message is answered with an error and the
// connection kept. Request("") is 28 bytes long, so the payload in AtTheLimit is 28 bytes short of
// kMaxMessageSize and the packet meets it exactly. Empty lines go at either end of a payload but
// stay inside it: "a\n\nb\n" arrives as "a\n\nb". The last two cases sit on both sides of the
// client limit.
const std::vector<FramingCase> kFramingCases = {
    {"SourceWithAnySeparator", "source=abc\nreply:1\nmessage:get Cutoff", 1, false, "get Cutoff", "abc",
     "echo:get Cutoff"},
    {"NoReplyLine", Request("help", ""), 1, false, "help", "term", std::nullopt},
    {"ReplyZero", Request("help", "reply:0\n"), 1, false, "help", "term", std::nullopt},
    {"ReplyTwoCloses", Request("help", "reply:2\n"), 1, true, std::nullopt, "", std::nullopt},
    {"ReplyYesCloses", Request("help", "reply:yes\n"), 1, true, std::nullopt, "", std::nullopt},
    {"ShortFirstLineCloses", "sourc\nreply:1\nmessage:help", 1, true, std::nullopt, "", std::nullopt},
    {"OtherFirstLineCloses", "client:term\nreply:1\nmessage:help", 1, true, std::nullopt, "", std::nullopt},
    {"OtherKeyCloses", "source:term\nreply:1\ncommand:help", 1, true, std::nullopt, "", std::nullopt},
    {"EmptyPacketCloses", "", 1, true, std::nullopt, "", std::nullopt},
    {"NotificationKeyIsAMessage", "source:term\nreply:1\nnotif:help", 1, false, "help", "term", "echo:help"},
    {"InnerEmptyLinesKept", Request("a\n\nb\n"), 1, false, "a\n\nb", "term", "echo:a\n\nb"},
    {"LeadingEmptyLinesDropped", Request("\n\nx"), 1, false, "x", "term", "echo:x"},
    {"EmptyPayload", Request(""), 1, false, "", "term", "echo:"},
    {"ThreeThousandBytesInOneCallback", Request(std::string(3000, 'a')), 1, false, std::string(3000, 'a'), "term",
     "echo:" + std::string(3000, 'a')},
    {"AtTheLimit",
     Request(std::string(MessageFraming::kMaxMessageSize - Request("").size(), 'b')), 1, false,
     std::string(MessageFraming::kMaxMessageSize - Request("").size(), 'b'), "term",
     "echo:" + std::string(MessageFraming::kMaxMessageSize - Request("").size(), 'b')},
    {"SeventyKiBRefused", Request(std::string(70 * 1024, 'c')), 1, false, std::nullopt, "",
     MessageFraming::kTooLongError},
    {"SixtyFourClientsServed", Request("hi"), 64, false, "hi", "term", "echo:hi"},
    {"SixtyFifthClientClosed", Request("hi"), 65, true, std::nullopt, "", std::nullopt},
};

class ServerFraming : public ::testing::TestWithParam<FramingCase>
{
protected:
    ScopedRuntimeDir mRuntime;
    RecordingCallback mRecorder;
    // Declared last and so destroyed first, while the recorder behind its callback and the runtime
    // folder still exist.
    UnixSocketServer mServer{kName};
};
}

TEST_P(ServerFraming, HeaderAndSizeCases)
{
    const FramingCase& c = GetParam();
    ASSERT_TRUE(mServer.Start(mRecorder.Callback()));

    std::vector<std::unique_ptr<UnixSocketClient>> others;
    // Starts at 1 because the checked client is the last of mClients. The answered ping proves
    // that the server has taken each client in before the next connects, so in the case with 65
    // the table already holds 64.
    for (std::size_t i = 1; i < c.mClients; ++i)
    {
        others.push_back(Connect(mServer));
        ASSERT_TRUE(others.back()->Request("other", "ping", 2000).has_value()) << "client " << i;
    }
    // The others' pings are in the record by now; the checks below count from here.
    const std::size_t before = mRecorder.Deliveries().size();
    auto client = Connect(mServer);
    // A client closed at accept may find the connection gone before it sends.
    const bool sent = client->SendRaw(c.mPacket);

    if (c.mClosed)
    {
        EXPECT_EQ(client->ReceiveRaw(2000), std::nullopt);
        EXPECT_EQ(mRecorder.Deliveries().size(), before);
        // ReceiveRaw also returns nothing on a timeout, so the falling client count is what proves
        // the close: to 0 for a lone client, to 64 for the sixty-fifth.
        EXPECT_TRUE(WaitFor([&] { return mServer.GetClientCount() == c.mClients - 1; }));
        return;
    }
    ASSERT_TRUE(sent);
    if (c.mReply)
    {
        EXPECT_EQ(client->ReceiveRaw(2000), Reply(*c.mReply));
    }
    // The connection goes on: the next request's answer is the next packet.
    EXPECT_EQ(client->Request("term", "next", 2000), "echo:next");

    const std::vector<Delivery> deliveries = mRecorder.Deliveries();
    // The follow-up "next" is delivered in any case. The packet under test adds a second delivery
    // unless it was refused for its size.
    const std::size_t expected = before + (c.mDelivered ? 2 : 1);
    ASSERT_EQ(deliveries.size(), expected);
    if (c.mDelivered)
    {
        EXPECT_EQ(deliveries[before].mText, *c.mDelivered);
        EXPECT_EQ(deliveries[before].mSource, c.mSource);
        EXPECT_EQ(deliveries[before].mReplyWanted, c.mReply.has_value());
    }
    EXPECT_EQ(mServer.GetClientCount(), c.mClients);
}

// The case name becomes part of the test name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Cases, ServerFraming, ::testing::ValuesIn(kFramingCases),
                         [](const auto& info) { return std::string(info.param.mName); });

TEST(ServerFolder, FolderIsPrivateAndSocketIsOwnerOnly)
{
    ScopedRuntimeDir runtime;
    RecordingCallback recorder;
    UnixSocketServer server(kName);
    ASSERT_TRUE(server.Start(recorder.Callback()));
    EXPECT_EQ(server.GetAddress(), (runtime.ConsoleFolder() / kName).string());

    struct stat folder{};
    // lstat does not follow links, so a link to a folder would fail the check below. The mask
    // 07777 takes in the setuid, setgid and sticky bits besides the nine permission bits.
    ASSERT_EQ(lstat(runtime.ConsoleFolder().c_str(), &folder), 0);
    EXPECT_TRUE(S_ISDIR(folder.st_mode));
    EXPECT_EQ(folder.st_mode & 07777, 0700u);
    EXPECT_EQ(folder.st_uid, geteuid());
    struct stat socketInfo{};
    ASSERT_EQ(lstat(server.GetAddress().c_str(), &socketInfo), 0);
    EXPECT_TRUE(S_ISSOCK(socketInfo.st_mode));
    EXPECT_EQ(socketInfo.st_mode & 07777, 0600u);

    // Taken before the stop, so the check does not depend on what a stopped server gives as its
    // address.
    const std::string path = server.GetAddress();
    EXPECT_TRUE(server.Stop());
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(ServerFolder, UnsafeFolderRefused)
{
    struct Case
    {
        const char* mName;
        std::function<void(const std::filesystem::path& runtime)> mPrepare;
        const char* mReason; // what the start's error says of the folder
    };
    // The chmod after mkdir matters because mkdir's mode is cut down by the umask: under 077, a
    // folder asked for with 0755 would come out as 0700 and be acceptable. A single group bit, as
    // in 0710, is enough for a refusal.
    const Case cases[] = {
        {"open to others", [](const auto& runtime) { mkdir((runtime / "velmora").c_str(), 0755); chmod((runtime / "velmora").c_str(), 0755); },
         "velmora is open to other users"},
        {"group bits", [](const auto& runtime) { mkdir((runtime / "velmora").c_str(), 0700); chmod((runtime / "velmora").c_str(), 0710); },
         "velmora is open to other users"},
        {"a link to a private folder",
         [](const auto& runtime) {
             // The target is itself private, so the link is the only thing left to refuse.
             mkdir((runtime / "elsewhere").c_str(), 0700);
             std::filesystem::create_directory_symlink(runtime / "elsewhere", runtime / "velmora");
         },
         "velmora is not a folder"},
        {"a file", [](const auto& runtime) { std::fclose(std::fopen((runtime / "velmora").c_str(), "w")); },
         "velmora is not a folder"},
    };
    for (const Case& c : cases)
    {
        // A new runtime folder for each case, as mkdir would fail on what the previous case left
        // behind.
        ScopedRuntimeDir runtime;
        c.mPrepare(runtime.Path());
        RecordingCallback recorder;
        UnixSocketServer server(kName);
        EXPECT_FALSE(server.Start(recorder.Callback())) << c.mName;
        EXPECT_FALSE(server.IsRunning()) << c.mName;
        EXPECT_EQ(server.GetAddress(), "") << c.mName;
        EXPECT_NE(server.GetStartError().find(c.mReason), std::string::npos) << c.mName << ": " << server.GetStartError();
    }
    // Once a start succeeds, nothing is left of the last one's error.
    ScopedRuntimeDir runtime;
    RecordingCallback recorder;
    UnixSocketServer server(kName);
    ASSERT_TRUE(server.Start(recorder.Callback()));
    EXPECT_EQ(server.GetStartError(), "");
    server.Stop();
}

TEST(ServerNames, LiveSocketKeptStaleReplacedStopUnlinks)
{
    ScopedRuntimeDir runtime;
    RecordingCallback recorder;
    const std::string first = (runtime.ConsoleFolder() / kName).string();

    UnixSocketServer a(kName);
    UnixSocketServer b(kName);
    UnixSocketServer c(kName);
    ASSERT_TRUE(a.Start(recorder.Callback()));
    ASSERT_TRUE(b.Start(recorder.Callback()));
    ASSERT_TRUE(c.Start(recorder.Callback()));
    // A name in use by a live server is not taken over. The first keeps the plain name and the
    // later ones get a number, starting at 2.
    EXPECT_EQ(a.GetAddress(), first);
    EXPECT_EQ(b.GetAddress(), first + "-2");
    EXPECT_EQ(c.GetAddress(), first + "-3");
    // Each answers on its own socket.
    for (UnixSocketServer* server : {&a, &b, &c})
        EXPECT_EQ(Connect(*server)->Request("t", "x", 2000), "echo:x");

    b.Stop();
    EXPECT_FALSE(std::filesystem::exists(first + "-2"));
    // The plain name is free again while c stays on "-3", so the next server has to take the one
    // without disturbing the other.
    a.Stop();

    // A socket left behind by a server that died: bound, never listened to again.
    const int stale = socket(AF_UNIX, SOCK_SEQPACKET, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof(address.sun_path), "%s", first.c_str());
    // bind fails if the path exists, so this also shows that stopping the first server removed its
    // socket file.
    ASSERT_EQ(bind(stale, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    // Closing a bound Unix socket leaves its file in place, and connecting to that file is then
    // refused. This is how a dead server's name differs from a live one's.
    close(stale);
    ASSERT_TRUE(std::filesystem::exists(first));

    UnixSocketServer d(kName);
    ASSERT_TRUE(d.Start(recorder.Callback()));
    EXPECT_EQ(d.GetAddress(), first);
    EXPECT_EQ(Connect(d)->Request("t", "y", 2000), "echo:y");
    // c still owns its own name.
    EXPECT_EQ(Connect(c)->Request("t", "z", 2000), "echo:z");
}

TEST(ServerPeers, ClientOfAnotherUserClosedBeforeReading)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to run a client as another user";
    ScopedRuntimeDir runtime;
    RecordingCallback recorder;
    UnixSocketServer server(kName);
    ASSERT_TRUE(server.Start(recorder.Callback()));
    // Opened up, so that only the peer check stands in the way.
    chmod(runtime.Path().c_str(), 0755);
    chmod(runtime.ConsoleFolder().c_str(), 0755);
    chmod(server.GetAddress().c_str(), 0666);

    const std::string path = server.GetAddress();
    // The child is a separate process because the server judges the user at the other end of the
    // connection. It reports through its exit status alone, and _exit keeps it from running the
    // test program's own exit handlers.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        // The group has to change first: once the user id is no longer root's, the process may not
        // change its group ids this way.
        if (setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0)
            _exit(3);
        UnixSocketClient client;
        std::string error;
        if (!client.Connect(path, error))
            _exit(2);
        // The result is ignored, as the server may have closed the connection before the packet
        // goes out.
        client.SendRaw(MessageFraming::FormatRequest("intruder", "help", true));
        // Closed with nothing sent back.
        _exit(client.ReceiveRaw(2000).has_value() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: answered, 2: could not connect, 3: could not change user";
    EXPECT_TRUE(recorder.Deliveries().empty());
    EXPECT_EQ(server.GetClientCount(), 0u);

    // The owner still gets through.
    EXPECT_EQ(Connect(server)->Request("t", "x", 2000), "echo:x");
}

TEST(ServerLifecycle, StartTwiceStopTwiceRestart)
{
    ScopedRuntimeDir runtime;
    RecordingCallback recorder;
    UnixSocketServer server(kName);
    EXPECT_FALSE(server.IsRunning());
    EXPECT_FALSE(server.IsAcceptingClients());
    ASSERT_TRUE(server.Start(recorder.Callback()));
    const std::string address = server.GetAddress();
    // Starting a running server succeeds and changes nothing: it keeps its address and does not
    // move on to a numbered name.
    EXPECT_TRUE(server.Start(recorder.Callback()));
    EXPECT_EQ(server.GetAddress(), address);
    EXPECT_TRUE(server.IsRunning());
    EXPECT_TRUE(server.IsAcceptingClients());

    auto one = Connect(server);
    auto two = Connect(server);
    // Connecting returns before the server has counted the client, hence the wait.
    EXPECT_TRUE(WaitFor([&] { return server.GetClientCount() == 2; }));
    one->Disconnect();
    EXPECT_TRUE(WaitFor([&] { return server.GetClientCount() == 1; }));

    EXPECT_TRUE(server.Stop());
    // The result tells whether there was a running server to stop, so the second call gives false.
    EXPECT_FALSE(server.Stop());
    EXPECT_FALSE(server.IsRunning());
    // Stopping closed every client.
    EXPECT_EQ(two->ReceiveRaw(2000), std::nullopt);

    ASSERT_TRUE(server.Start(recorder.Callback()));
    EXPECT_EQ(Connect(server)->Request("t", "again", 2000), "echo:again");
    // Ids start again at 1.
    EXPECT_EQ(recorder.Deliveries().back().mSessionId, 1);
}

TEST(ServerNotifications, HeldUntilTheClientHadAReplyAndQueueBounded)
{
    ScopedRuntimeDir runtime;
    RecordingCallback recorder;
    UnixSocketServer server(kName);
    ASSERT_TRUE(server.Start(recorder.Callback()));

    auto client = Connect(server);
    // Asks for no reply. The server then has a session to notify, but the client has not had a
    // reply, which is the state the first half needs.
    ASSERT_TRUE(client->SendRaw(MessageFraming::FormatRequest("term", "hello", false)));
    ASSERT_TRUE(recorder.WaitForCount(1));
    // Taken before another client sends anything, since the recorder hands out only the latest
    // session.
    const auto session = recorder.LastSession();

    server.SendNotification(session, "first");
    // No reply received yet: the notification waits.
    EXPECT_EQ(client->ReceiveRaw(200), std::nullopt);
    EXPECT_TRUE(server.HasPendingNotifications());

    // The reply must come first and the held notification as the packet after it.
    EXPECT_EQ(client->Request("term", "ask", 2000), "echo:ask");
    EXPECT_EQ(client->ReceiveRaw(2000), MessageFraming::FormatNotification(kName, "first"));
    EXPECT_TRUE(WaitFor([&] { return !server.HasPendingNotifications(); }));

    // A second client that never had a reply: its queue fills up.
    auto quiet = Connect(server);
    ASSERT_TRUE(quiet->SendRaw(MessageFraming::FormatRequest("quiet", "hello", false)));
    // The third delivery overall, after "hello" and "ask" from the first client.
    ASSERT_TRUE(recorder.WaitForCount(3));
    const auto quietSession = recorder.LastSession();
    // Fills the queue exactly. The one after it must throw, so a sender learns that its
    // notification was not queued.
    for (int i = 0; i < UnixSocketServer::kMaxQueuedNotifications; ++i)
        server.SendNotification(quietSession, "n" + std::to_string(i));
    EXPECT_THROW(server.SendNotification(quietSession, "one too many"), std::length_error);
    // Another session's queue is its own.
    EXPECT_NO_THROW(server.SendNotification(session, "second"));
    // This client has had its reply, so the notification goes out without another request.
    EXPECT_EQ(client->ReceiveRaw(2000), MessageFraming::FormatNotification(kName, "second"));

    // Dropped with the session.
    quiet->Disconnect();
    EXPECT_TRUE(WaitFor([&] { return !server.HasPendingNotifications(); }));
}

TEST(ServerInjection, InjectedMessageReachesTheCallbackWithoutAReplier)
{
    ScopedRuntimeDir runtime;
    // The callback runs on the server's side while the test polls the list, so both take this
    // lock.
    std::mutex mutex;
    std::vector<std::tuple<std::string, std::string, bool, int64_t, bool>> seen;
    UnixSocketServer server(kName);
    // Not running: dropped.
    server.InjectMessage("tool", "early");
    ASSERT_TRUE(server.Start([&](const auto& session, const std::string& text, bool reply) {
        std::lock_guard<std::mutex> lock(mutex);
        // The callback tries to reply as well and keeps the result, so the tuple ends with whether
        // that reply could be sent.
        seen.emplace_back(session->GetSourceName(), text, reply, session->GetId(), session->Reply("x"));
    }));
    server.InjectMessage("tool", "note on 0 C3 100");
    ASSERT_TRUE(WaitFor([&] {
        std::lock_guard<std::mutex> lock(mutex);
        return !seen.empty();
    }));
    std::lock_guard<std::mutex> lock(mutex);
    // Exactly one entry: the message injected before the start was not kept for later.
    ASSERT_EQ(seen.size(), 1u);
    // An injected message has no client behind it: the session id is -1, no reply is wanted and
    // Reply returns false.
    EXPECT_EQ(seen[0], std::make_tuple(std::string("tool"), std::string("note on 0 C3 100"), false, int64_t{-1}, false));
}

TEST(ServerIdleClients, IdleTableFreedForANewClientWhileATalkingOneStays)
{
    using namespace std::chrono_literals;
    ScopedRuntimeDir runtime;
    RecordingCallback recorder;
    UnixSocketServer server(kName);
    server.SetIdleTimeout(600ms);
    ASSERT_TRUE(server.Start(recorder.Callback()));

    // One client that keeps talking, the rest of the table silent.
    auto talker = Connect(server);
    ASSERT_EQ(talker->Request("live", "0", 2000), "echo:0");
    std::vector<std::unique_ptr<UnixSocketClient>> idle;
    // Starts at 1 because the talker holds one place. The whole table must fill within 600 ms of
    // the first silent client, or that one is already gone when the count is checked.
    for (std::size_t i = 1; i < UnixSocketServer::kMaxSessions; ++i)
        idle.push_back(Connect(server));
    ASSERT_TRUE(WaitFor([&] { return server.GetClientCount() == UnixSocketServer::kMaxSessions; }));
    EXPECT_FALSE(server.IsAcceptingClients());

    // The table is full: a newcomer is closed at once.
    auto refused = Connect(server);
    EXPECT_EQ(refused->Request("new", "x", 2000), std::nullopt);

    // The talker speaks every 100 ms, well inside the limit, across several limits.
    const auto end = std::chrono::steady_clock::now() + 2s;
    int count = 1;
    while (std::chrono::steady_clock::now() < end)
    {
        std::this_thread::sleep_for(100ms);
        const std::string text = std::to_string(count++);
        ASSERT_EQ(talker->Request("live", text, 2000), "echo:" + text);
    }
    // Only the talker is left: the silent clients have been closed and their places freed.
    EXPECT_TRUE(WaitFor([&] { return server.GetClientCount() == 1; }));
    for (auto& client : idle)
        EXPECT_EQ(client->ReceiveRaw(500), std::nullopt);

    auto newcomer = Connect(server);
    EXPECT_EQ(newcomer->Request("new", "in", 2000), "echo:in");
    EXPECT_EQ(talker->Request("live", "still", 2000), "echo:still");
}

// A reply larger than the socket takes in one packet cannot go: the client sees its connection
// close, and the log says why.
TEST(ServerReplies, AReplyTooLargeForOnePacketClosesTheConnectionAndIsLogged)
{
    // Declared before the server, so it captures from the start and is still there when the server
    // goes.
    LogCapture log;
    ScopedRuntimeDir runtime;
    UnixSocketServer server(kName);
    ASSERT_TRUE(server.Start([](const auto& session, const std::string& text, bool) {
        // 4u << 20 is 4194304 bytes, far more than the socket takes in one packet. Other texts go
        // back unchanged, without the recorder's "echo:".
        session->Reply(text == "big" ? std::string(4u << 20, 'x') : text);
    }));
    auto client = Connect(server);
    EXPECT_EQ(client->Request("term", "small", 2000), "small");
    EXPECT_EQ(client->Request("term", "big", 2000), std::nullopt);
    EXPECT_TRUE(WaitFor([&] { return server.GetClientCount() == 0; }));
    // One failed reply must leave one warning, not a repeated one.
    EXPECT_EQ(log.Count("external", CLog::kWarning, "bytes could not be sent to client"), 1);
    server.Stop();
}
