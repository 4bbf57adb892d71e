#pragma once
#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace engine {

// A process of another program (often this same binary), started with an argument vector, no
// shell. It inherits the standard error and the environment; every other descriptor of ours stays
// out of it. With `talk`, its standard input and output are one end of a socket pair whose other
// end is ours (fd(), non-blocking): what we send, it reads; what it writes, we read. A socket, not
// pipes, so that writing to a child that is gone fails with EPIPE instead of signalling us.
//
// A child still running when its ChildProcess goes is killed and reaped: none is left behind.
class ChildProcess {
public:
    // Null, with the reason in `error`, when it cannot be started.
    static std::optional<ChildProcess> Start(const std::string& program, const std::vector<std::string>& args,
                                             bool talk, std::string* error = nullptr);
    ~ChildProcess();
    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&& other) noexcept;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return pid_; }
    // Our end of the socket; -1 without `talk` or once closed.
    int fd() const { return fd_; }
    // Sends what it can of `data` without waiting; the count sent, -1 on an error (errno set).
    long Send(const char* data, std::size_t size);
    // No more to send: the child reads end of file.
    void EndInput();

    // Without waiting: the wait status once it has ended (it is then reaped), nullopt while it runs.
    std::optional<int> TryWait();
    // Kills it (SIGKILL) unless it has ended, and reaps it; the wait status.
    int Kill();
    // "ended with 3", "ended by signal 9".
    static std::string Describe(int status);

private:
    ChildProcess() = default;
    void Release();

    pid_t pid_ = -1;
    int fd_ = -1;
    std::optional<int> status_;
};

}  // namespace engine
