#include "engine/core/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

extern char** environ;

namespace engine {

std::optional<ChildProcess> ChildProcess::Start(const std::string& program,
                                                const std::vector<std::string>& args, bool talk,
                                                std::string* error) {
    const auto fail = [&](int err) {
        if (error) *error = std::strerror(err);
        return std::nullopt;
    };
    std::vector<std::string> words{program};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);

    int sv[2] = {-1, -1};
    if (talk && socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, sv) != 0)
        return fail(errno);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (talk) {
        // The child's end blocks, as a program's standard input and output are expected to.
        const int flags = fcntl(sv[1], F_GETFL);
        fcntl(sv[1], F_SETFL, flags & ~O_NONBLOCK);
        posix_spawn_file_actions_adddup2(&actions, sv[1], 0);
        posix_spawn_file_actions_adddup2(&actions, sv[1], 1);
    }
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
#endif
    pid_t pid = -1;
    const int err = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (talk) close(sv[1]);
    if (err != 0) {
        if (talk) close(sv[0]);
        return fail(err);
    }
    ChildProcess c;
    c.pid_ = pid;
    c.fd_ = talk ? sv[0] : -1;
    return c;
}

ChildProcess::~ChildProcess() {
    Release();
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)), fd_(std::exchange(other.fd_, -1)), status_(other.status_) {}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
    if (this != &other) {
        Release();
        pid_ = std::exchange(other.pid_, -1);
        fd_ = std::exchange(other.fd_, -1);
        status_ = other.status_;
    }
    return *this;
}

void ChildProcess::Release() {
    if (pid_ > 0 && !status_) Kill();
    if (fd_ >= 0) close(fd_);
    pid_ = -1;
    fd_ = -1;
}

long ChildProcess::Send(const char* data, std::size_t size) {
    for (;;) {
        const ssize_t n = send(fd_, data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n >= 0) return n;
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
        return -1;
    }
}

void ChildProcess::EndInput() {
    if (fd_ >= 0) shutdown(fd_, SHUT_WR);
}

std::optional<int> ChildProcess::TryWait() {
    if (status_ || pid_ <= 0) return status_;
    int status = 0;
    pid_t r = 0;
    do {
        r = waitpid(pid_, &status, WNOHANG);
    } while (r < 0 && errno == EINTR);
    if (r == pid_) status_ = status;
    // Reaped by someone else (ECHILD): it has ended, how is not known.
    if (r < 0) status_ = W_EXITCODE(127, 0);
    return status_;
}

int ChildProcess::Kill() {
    if (!status_ && pid_ > 0) {
        kill(pid_, SIGKILL);
        int status = 0;
        pid_t r = 0;
        do {
            r = waitpid(pid_, &status, 0);
        } while (r < 0 && errno == EINTR);
        status_ = r == pid_ ? status : W_EXITCODE(127, 0);
    }
    return status_.value_or(0);
}

std::string ChildProcess::Describe(int status) {
    if (WIFSIGNALED(status)) return "ended by signal " + std::to_string(WTERMSIG(status));
    return "ended with " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : status);
}

}  // namespace engine
