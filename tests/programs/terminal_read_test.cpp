// SPDX-License-Identifier: MIT
// token_ahead at a terminal: it waits for the next line as a read does,
// and the end of input typed there (VEOF) ends the loop. The pair loop
// (pair_sums.cpp) runs with a pty as its standard input and output, in
// canonical mode without echo or output processing, so that the master
// reads exactly what the program writes. Each wait is an event: the
// program seen blocked in read(0) by /proc/<pid>/syscall, or its bytes
// arriving; the time limit only stops a hang.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <thread>

namespace {

using steady = std::chrono::steady_clock;
constexpr std::chrono::seconds hang_limit{20};

class terminal_session {
  public:
    terminal_session() {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
        const char* const name = ptsname(master_);
        if (name == nullptr) return;
        const int slave = open(name, O_RDWR | O_NOCTTY);
        if (slave < 0) return;
        termios mode{};
        if (tcgetattr(slave, &mode) != 0) return;
        mode.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ISIG);
        mode.c_lflag |= ICANON;
        mode.c_oflag &= ~static_cast<tcflag_t>(OPOST);
        if (tcsetattr(slave, TCSANOW, &mode) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            const int quiet = open("/dev/null", O_WRONLY);
            if (setsid() >= 0 && dup2(slave, 0) == 0 && dup2(slave, 1) == 1 && quiet >= 0 &&
                dup2(quiet, 2) == 2)
                execl(NUMIO_PAIR_SUMS, NUMIO_PAIR_SUMS, static_cast<char*>(nullptr));
            _exit(127);
        }
        // Kept, to see what of the typed input is still to be read.
        slave_ = slave;
        (void)fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
        deadline_ = steady::now() + hang_limit;
    }
    ~terminal_session() {
        if (pid_ > 0 && !reaped_) {
            (void)kill(pid_, SIGKILL);
            (void)waitpid(pid_, nullptr, 0);
        }
        if (master_ >= 0) (void)close(master_);
        if (slave_ >= 0) (void)close(slave_);
    }
    terminal_session(const terminal_session&) = delete;
    terminal_session& operator=(const terminal_session&) = delete;

    bool started() const { return pid_ > 0; }

    void type(std::string_view line) const {
        ASSERT_EQ(write(master_, line.data(), line.size()), static_cast<ssize_t>(line.size()));
    }

    // Whether the program sleeps in read(0), with everything typed taken:
    // the kernel's own word for where it is.
    bool blocked_in_read() const {
        int unread = -1;
        if (ioctl(slave_, FIONREAD, &unread) != 0 || unread != 0) return false;
        const std::string proc = "/proc/" + std::to_string(pid_) + "/";
        std::ifstream stat(proc + "stat");
        const std::string line((std::istreambuf_iterator<char>(stat)), {});
        const std::size_t name_end = line.rfind(')');
        if (name_end == std::string::npos || line.compare(name_end, 3, ") S") != 0) return false;
        std::ifstream file(proc + "syscall");
        std::string number;
        std::string fd;
        file >> number >> fd;
        return number == std::to_string(SYS_read) && fd == "0x0";
    }

    // Waits until the program sleeps in read(0), or ends; what it wrote
    // till then. False when it ended or the limit came first.
    bool wait_for_read(std::string& shown) {
        for (;;) {
            drain(shown);
            if (exited()) return false;
            if (blocked_in_read()) {
                drain(shown);
                return true;
            }
            if (steady::now() >= deadline_) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // Waits until shown holds at least size bytes; false when the program
    // ended or the limit came first. A typed line reaches the program's
    // side of the pty later than the write returns: its answer is the event.
    bool wait_for_bytes(std::string& shown, std::size_t size) {
        for (;;) {
            drain(shown);
            if (shown.size() >= size) return true;
            if (exited() || steady::now() >= deadline_) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // Waits for the exit; its status, -1 for none by the limit.
    int wait_for_exit(std::string& shown) {
        while (!exited() && steady::now() < deadline_) {
            drain(shown);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        drain(shown);
        return reaped_ && WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
    }

  private:
    void drain(std::string& shown) const {
        char bytes[256];
        for (ssize_t got; (got = read(master_, bytes, sizeof bytes)) > 0;)
            shown.append(bytes, static_cast<std::size_t>(got));
    }
    bool exited() {
        if (!reaped_ && waitpid(pid_, &status_, WNOHANG) == pid_) reaped_ = true;
        return reaped_;
    }

    int master_ = -1;
    int slave_ = -1;
    pid_t pid_ = -1;
    bool reaped_ = false;
    int status_ = 0;
    steady::time_point deadline_{};
};

TEST(TokenAheadAtATerminal, WaitsForEachLineAndEndsAtTheTypedEnd) {
    terminal_session session;
    ASSERT_TRUE(session.started());
    std::string shown;
    // Before anything is typed, the first token_ahead waits.
    ASSERT_TRUE(session.wait_for_read(shown)) << "it never waited for the first line";
    EXPECT_EQ(shown, "");
    // Each line's sum, and then token_ahead waits for the next line,
    // having shown nothing more.
    session.type("1 2\n");
    ASSERT_TRUE(session.wait_for_bytes(shown, 3)) << "no answer to the first line";
    ASSERT_TRUE(session.wait_for_read(shown)) << "it did not wait after the first line";
    EXPECT_EQ(shown, "3\r\n");
    session.type("3 4\n");
    ASSERT_TRUE(session.wait_for_bytes(shown, 6)) << "no answer to the second line";
    ASSERT_TRUE(session.wait_for_read(shown)) << "it did not wait after the second line";
    EXPECT_EQ(shown, "3\r\n7\r\n");
    session.type("\x04");  // VEOF at the start of a line: the end of input
    EXPECT_EQ(session.wait_for_exit(shown), 0);
    EXPECT_EQ(shown, "3\r\n7\r\n");
}

}  // namespace
