/*
 * Checks HTTP requests made in a separate worker process, from both ends of the exchange. On the
 * client's side, HttpClient is given a worker program, either the game's binary or a small shell
 * script that misbehaves, and must turn whatever happens into one completion while leaving no
 * child process behind. On the worker's side, HttpWorker::Serve is fed whole and damaged request
 * frames over socket pairs. The last case starts the game itself and watches its memory map for
 * libcurl. Cases that need the game's binary are skipped when GameBinary() gives no path.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "../support/TestSupport.h"
#include "ClientPump.h"
#include "TestHttpServer.h"
#include "engine/core/ChildProcess.h"
#include "engine/core/Log.h"
#include "engine/http/HttpClient.h"
#include "engine/http/HttpWorker.h"

namespace {

namespace fs = std::filesystem;
using engine::HttpClient;
using engine::HttpWorker;
using engine::LogCapture;
using engine::LogLevel;
using test::Outcome;
using test::PumpUntil;
using test::TestHttpServer;
using namespace std::chrono_literals;

// This test process has no child, running or unreaped. (It reaps one it finds, and says so.)
bool NoChildren() {
    int status = 0;
    // With WNOHANG, waitpid gives 0 while a child still runs and a pid for one that has ended.
    // Only -1 with ECHILD means there is none, and errno is read only after that failure.
    return waitpid(-1, &status, WNOHANG) < 0 && errno == ECHILD;
}

// libcurl's texts carry how long things took; everything else must match exactly.
std::string WithoutTimes(const std::string& text) {
    // The unit is kept, so "after 501 milliseconds" becomes "after N milliseconds" and a text that
    // differs in its unit still counts as different.
    static const std::regex kTimes("after [0-9]+ (ms|milliseconds)");
    return std::regex_replace(text, kTimes, "after N $1");
}

// A worker made of a shell script: what a broken or hostile worker program might do.
std::string Script(const testing_support::TempDir& dir, const std::string& name, const std::string& body) {
    const fs::path p = dir.path() / name;
    // The stream is a temporary, closed at the end of this statement. The script is then complete
    // on disk and no longer open for writing, which Linux would refuse to execute.
    std::ofstream(p) << "#!/bin/sh\n" << body << "\n";
    fs::permissions(p, fs::perms::owner_all);
    return p.string();
}

// The game's binary makes each request as this process would, with the same answer.
TEST(HttpWorker, TheGameBinaryAnswersAsTheClientInThisProcessDoes) {
    const std::string bin = testing_support::GameBinary();
    if (bin.empty()) GTEST_SKIP() << "SCRIVEL_BIN not set";
    TestHttpServer server;
    server.Script("/ok", {.body = "{\"shortInterval\":20}"});
    server.Script("/late", {.body = "too late", .delay = 3s});
    server.Script("/huge", {.hugeBytes = 5000, .announceLength = false});
    server.Script("/at-cap", {.hugeBytes = 4096});
    server.Script("/form", {.body = "thanks"});
    const std::string refused = "http://127.0.0.1:" + std::to_string(TestHttpServer::UnusedPort()) + "/cfg";
    const HttpClient::FormFields form = {{"name", "Scrivel pencil"}, {"q", "a&b=c+d%20"}, {"word", "铅笔"}};
    struct Case {
        const char* name;
        std::string url;
        bool post;
        bool ok;
    };
    // The url /missing is not scripted and stands for the 404. The ok column is checked as well as
    // the comparison between the two clients, so both failing in the same way would not pass.
    const std::vector<Case> cases = {
        {"2xx body", server.Url("/ok"), false, true},
        {"body at the cap", server.Url("/at-cap"), false, true},
        {"404", server.Url("/missing"), false, false},
        {"refused", refused, false, false},
        {"time-out", server.Url("/late"), false, false},
        {"body over the cap", server.Url("/huge"), false, false},
        {"file scheme", "file:///etc/hostname", false, false},
        {"form", server.Url("/form"), true, true},
    };
    // Gives both clients the same limits and the same requests, so that a difference in the
    // outcomes can only come from where the request is made. With a cap of 4096 bytes, /at-cap
    // just fits and the 5000 bytes of /huge do not.
    const auto run = [&](HttpClient& client) {
        client.SetTotalTimeout(500ms);
        client.SetMaxBodyBytes(4096);
        std::vector<Outcome> outcomes(cases.size());
        for (std::size_t i = 0; i < cases.size(); ++i) {
            if (cases[i].post)
                client.PostForm(cases[i].url, form, outcomes[i].Record());
            else
                client.Get(cases[i].url, outcomes[i].Record());
        }
        for (const Outcome& o : outcomes) EXPECT_EQ(o.calls, 0) << "only Poll() calls back";
        // EXPECT rather than ASSERT, because ASSERT returns without a value and this lambda has to
        // return the outcomes.
        EXPECT_TRUE(PumpUntil(client, [&] { return client.Pending() == 0; }));
        return outcomes;
    };
    HttpClient here;
    const std::vector<Outcome> expected = run(here);
    HttpClient aside;
    aside.SetWorkerProgram(bin);
    // Started after the run in this process, so the warning count below covers the worker run
    // alone.
    LogCapture log;
    const std::vector<Outcome> got = run(aside);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(got[i].calls, 1);
        EXPECT_EQ(got[i].ok, cases[i].ok) << got[i].text;
        EXPECT_EQ(got[i].ok, expected[i].ok);
        EXPECT_EQ(WithoutTimes(got[i].text), WithoutTimes(expected[i].text));
    }
    EXPECT_EQ(log.Count(LogLevel::Warning), 0) << "an HTTP failure is not the process's";
    // Both forms arrived whole and in order.
    int forms = 0;
    for (const auto& r : server.Requests()) {
        if (r.path != "/form") continue;
        ++forms;
        EXPECT_EQ(r.method, "POST");
        EXPECT_EQ(TestHttpServer::DecodeForm(r.body), form);
    }
    // Both runs share one server, so one form from each client makes 2.
    EXPECT_EQ(forms, 2);
    EXPECT_TRUE(NoChildren());
}

// Cancelling a request, or dropping the client, ends its process at once: no completion, no
// process left running or unreaped.
TEST(HttpWorker, CancelAndDestroyEndTheProcessWithoutCallingBack) {
    const std::string bin = testing_support::GameBinary();
    if (bin.empty()) GTEST_SKIP() << "SCRIVEL_BIN not set";
    TestHttpServer server;
    // Five seconds keep this request's process alive well past the Cancel and the destruction
    // below, so it is ended by them and not by its own answer.
    server.Script("/slow", {.body = "late", .delay = 5s});
    server.Script("/fast", {.body = "now"});
    Outcome cancelled, dropped, kept;
    {
        HttpClient client;
        client.SetWorkerProgram(bin);
        const auto id = client.Get(server.Url("/slow"), cancelled.Record());
        client.Get(server.Url("/fast"), kept.Record());
        ASSERT_TRUE(PumpUntil(client, [&] { return kept.calls > 0; }));
        EXPECT_EQ(kept.text, "now");
        EXPECT_FALSE(NoChildren()) << "the slow request's process runs";
        EXPECT_TRUE(client.Cancel(id));
        EXPECT_FALSE(client.Cancel(id));
        // No Poll comes between Cancel and this check, so Cancel itself must both end the process
        // and reap it. A kill alone would leave an unreaped child, which NoChildren reports.
        EXPECT_TRUE(NoChildren());
        client.Get(server.Url("/slow"), dropped.Record());
        for (int i = 0; i < 50; ++i) client.Poll();
        EXPECT_FALSE(NoChildren());
    }
    // The dropped request was still running when the block ended, so the client's destructor has
    // the same duty as Cancel.
    EXPECT_TRUE(NoChildren());
    EXPECT_EQ(cancelled.calls, 0);
    EXPECT_EQ(dropped.calls, 0);
    EXPECT_EQ(kept.calls, 1);
}

// Whatever a worker does wrong is a failed request with a reason and one log line, never a hang,
// a crash or a process left behind. A worker that is gone before reading a large form must not
// take this process down with SIGPIPE.
TEST(HttpWorker, AWorkerThatFailsIsAFailedRequestWithTheReason) {
    testing_support::TempDir dir;
    std::string answer;  // a whole answer frame, written by printf
    // Writes each byte as a backslash and three octal digits for the shell's printf: 'h' is 104,
    // hence \150. Three digits in every case keep a digit that follows from being read as part of
    // the escape, and zero bytes, quotes and percent signs pass through unharmed.
    for (const unsigned char c : HttpWorker::EncodeAnswer({true, "hello"})) {
        char esc[8];
        std::snprintf(esc, sizeof esc, "\\%03o", c);
        answer += esc;
    }
    struct Case {
        const char* name;
        std::string program;
        // The end of the message after "HTTP request process ". It is looked for both in the
        // completion's text and in the log.
        std::string line;
        bool bigForm = false;
    };
    // Most scripts drain their input with cat first, so that only the answer is at fault. A whole
    // answer followed by exit 4 still fails: the exit status outweighs it. The truncated one keeps
    // 40 characters, which is 10 bytes at four characters each. The hanging script uses exec so
    // that sleep takes over the shell's process and ending that process leaves no sleeper behind.
    // The limits in the last two texts, 66560 bytes and 3100 ms, lie above the 1024 bytes and 100
    // ms set on the client.
    const std::vector<Case> cases = {
        {"cannot start", (dir.path() / "no-such-program").string(), "could not be started"},
        {"exits 1", "/bin/false", "ended with 1"},
        {"killed", Script(dir, "killed.sh", "kill -9 $$"), "ended by signal 9"},
        {"answers then fails", Script(dir, "fails.sh", "cat >/dev/null; printf '" + answer + "'; exit 4"),
         "ended with 4"},
        {"garbage", Script(dir, "garbage.sh", "cat >/dev/null; echo hello"), "gave no readable answer"},
        {"truncated", Script(dir, "truncated.sh", "cat >/dev/null; printf '" + answer.substr(0, 40) + "'"),
         "gave no readable answer"},
        {"nothing", "/bin/true", "gave no readable answer"},
        {"gone before the form", "/bin/true", "gave no readable answer", true},
        {"oversized", Script(dir, "flood.sh", "cat >/dev/null; head -c 200000 /dev/zero"),
         "answered more than 66560 bytes"},
        {"hangs", Script(dir, "hang.sh", "exec sleep 30"), "did not answer within 3100 ms"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HttpClient client;
        client.SetWorkerProgram(c.program);
        client.SetTotalTimeout(100ms);
        client.SetMaxBodyBytes(1024);
        LogCapture log;
        Outcome out;
        // Eight MiB are far more than a pipe or socket buffer usually holds, so the client is
        // still writing when /bin/true has gone. The address is not contacted in any case, as
        // these programs make no request.
        if (c.bigForm)
            client.PostForm("http://127.0.0.1:1/", {{"save", std::string(8u << 20, 's')}}, out.Record());
        else
            client.Get("http://127.0.0.1:1/", out.Record());
        ASSERT_TRUE(PumpUntil(client, [&] { return out.calls > 0; }));
        EXPECT_FALSE(out.ok);
        EXPECT_NE(out.text.find("HTTP request process " + c.line), std::string::npos) << out.text;
        // One warning in total and one line with the reason: together they show that the failure
        // is logged once and says why.
        EXPECT_EQ(log.Count(LogLevel::Warning), 1);
        EXPECT_EQ(log.Count(c.line), 1);
        EXPECT_TRUE(NoChildren());
    }
    // And a worker that does its job right is believed.
    HttpClient client;
    // Sends the same frame as the failing scripts above, which shows that the exit status or the
    // cut made those fail and not a badly written frame.
    client.SetWorkerProgram(Script(dir, "good.sh", "cat >/dev/null; printf '" + answer + "'"));
    Outcome out;
    client.Get("http://127.0.0.1:1/", out.Record());
    ASSERT_TRUE(PumpUntil(client, [&] { return out.calls > 0; }));
    EXPECT_TRUE(out.ok);
    EXPECT_EQ(out.text, "hello");
}

// The worker's side reads only a whole request of ours; anything else ends it with 2 and no answer.
TEST(HttpWorker, TheWorkerServesOnlyAWholeRequest) {
    TestHttpServer server;
    server.Script("/ok", {.body = "fine"});
    HttpWorker::Job job;
    job.url = server.Url("/ok");
    const std::string frame = HttpWorker::EncodeJob(job);
    std::string otherMagic = frame;
    otherMagic[10] = 'X';
    std::string hugeCount = HttpWorker::EncodeJob(job);
    // Relies on the field count being the last byte of a frame without fields. If the frame gains
    // anything after the count, or the job gets form fields, this line no longer damages what it
    // means to.
    hugeCount.replace(hugeCount.size() - 1, 1, "9");  // claims 9 fields, carries none
    struct Case {
        const char* name;
        std::string input;
        int code;
    };
    // A frame must end exactly where its content does: three bytes fewer or one byte more are both
    // refused. The last input is 17825792 bytes long.
    const std::vector<Case> cases = {
        {"whole", frame, 0},
        {"empty", "", 2},
        {"garbage", "GET /ok HTTP/1.1\r\n\r\n", 2},
        {"truncated", frame.substr(0, frame.size() - 3), 2},
        {"trailing bytes", frame + "x", 2},
        {"another kind of frame", otherMagic, 2},
        {"fields it does not carry", hugeCount, 2},
        {"beyond any request", std::string(17u << 20, 'x'), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Serve gets the [0] ends and the test keeps the [1] ends.
        int in[2], out[2];
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, in), 0);
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, out), 0);
        // Writing needs its own thread: the largest input does not fit in the socket's buffer, so
        // sending it before Serve reads would block for good.
        std::thread writer([&] {
            std::size_t done = 0;
            while (done < c.input.size()) {
                // May take only part of the data, hence the loop. MSG_NOSIGNAL turns a closed
                // other end into an error return, where a plain write would raise SIGPIPE and end
                // the test process.
                const ssize_t n = send(in[1], c.input.data() + done, c.input.size() - done, MSG_NOSIGNAL);
                if (n <= 0) break;
                done += static_cast<std::size_t>(n);
            }
            // Gives Serve its end of input. A truncated or empty request could not be told from
            // one still on its way without it.
            close(in[1]);
        });
        LogCapture log;
        // Nobody reads the other end until this returns, which works because the answer is small
        // enough for the socket's buffer.
        EXPECT_EQ(HttpWorker::Serve(in[0], out[0]), c.code);
        // Must come before join. When Serve gives up early the writer may be blocked in send, and
        // only closing this end releases it.
        close(in[0]);  // the writer stops at what was not read
        writer.join();
        // The read loop below ends only when the last writing end is closed.
        close(out[0]);
        std::string written;
        char buf[4096];
        for (ssize_t n; (n = read(out[1], buf, sizeof buf)) > 0;)
            written.append(buf, static_cast<std::size_t>(n));
        close(out[1]);
        if (c.code == 0) {
            const auto answer = HttpWorker::DecodeAnswer(written);
            ASSERT_TRUE(answer);
            EXPECT_TRUE(answer->ok);
            EXPECT_EQ(answer->text, "fine");
        } else {
            EXPECT_EQ(written, "");
            EXPECT_EQ(log.Count(LogLevel::Error), 1);
        }
    }
}

}  // namespace

// False also when the process has already gone, since its maps file then cannot be opened and no
// line is read.
bool Mapped(pid_t pid, const std::string& library) {
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.find(library) != std::string::npos) return true;
    return false;
}

// The game in its window asks the server for its configuration at boot. With its requests made
// aside (the default) libcurl is never mapped in the game's process while the request is in flight
// and the answer arrives; made in the game's process, it is (which shows the watch sees it).
TEST(HttpWorker, TheGameKeepsLibcurlOutOfItsOwnProcess) {
    const std::string bin = testing_support::GameBinary();
    if (bin.empty()) GTEST_SKIP() << "SCRIVEL_BIN not set";
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xvfb-run";
    TestHttpServer server;
    // The delay holds the request open for 700 ms, so that a look every 2 ms has ample chance to
    // catch the library while it is mapped.
    server.Script("/cfg", {.body = "{\"shortInterval\":20}", .delay = 700ms});
    for (const bool aside : {true, false}) {
        SCOPED_TRACE(aside ? "aside" : "in the game's process");
        testing_support::TempDir dir;
        // The process started below is env, which becomes xvfb-run, so its pid is not the game's.
        // In the sh -c call the pid file is $0 and the game with its options is "$@"; exec keeps
        // the shell's pid, so the number written is the game's.
        const std::string pidFile = (dir.path() / "pid").string();
        // The shell writes its pid and becomes the game.
        auto run = engine::ChildProcess::Start("/usr/bin/env",
                                               {"LSAN_OPTIONS=detect_leaks=0",
                                                "XDG_CACHE_HOME=" + (dir.path() / "cache").string(),
                                                "xvfb-run",
                                                "-a",
                                                "-s",
                                                "-screen 0 720x1280x24",
                                                "/bin/sh",
                                                "-c",
                                                "echo $$ > \"$0\"; exec \"$@\" >/dev/null 2>&1",
                                                pidFile,
                                                bin,
                                                "--frames",
                                                "150",
                                                "--data-dir",
                                                (dir.path() / "data").string(),
                                                "--set",
                                                "server.configUrl=" + server.Url("/cfg"),
                                                "--set",
                                                "render.rehearseFirstStart=false",
                                                "--set",
                                                std::string("http.ownProcess=") + (aside ? "true" : "false")},
                                               false);
        ASSERT_TRUE(run);
        pid_t game = 0;
        bool seen = false;
        std::optional<int> status;
        while (!(status = run->TryWait())) {
            // Until the shell has written the file the read fails and game stays 0, so it is tried
            // again on the next round.
            if (game == 0) std::ifstream(pidFile) >> game;
            // Once true, seen stays true: the library is mapped only for a while, and a later look
            // without it must not undo the finding.
            if (game > 0) seen = Mapped(game, "libcurl") || seen;
            std::this_thread::sleep_for(2ms);
        }
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
        EXPECT_GT(game, 0);
        // Expects false for the run aside and true for the other. The second run is the control:
        // without it, a watch that never saw anything would pass.
        EXPECT_EQ(seen, !aside);
        std::ifstream logFile(dir.path() / "data" / "scrivel.log");
        const std::string log((std::istreambuf_iterator<char>(logFile)), std::istreambuf_iterator<char>());
        // The answer must have reached the game in both runs, so an unseen library cannot be
        // explained by a request that was not made.
        EXPECT_NE(log.find("Server Response:{\"shortInterval\":20}"), std::string::npos) << log;
    }
    // One request from each of the two runs.
    EXPECT_EQ(server.RequestCount("/cfg"), 2);
}
