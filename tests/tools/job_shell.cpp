// A shell's job control in miniature, for driving a program as a job of its terminal: the
// program runs in a process group of its own, in the terminal's foreground, and each time it
// stops the shell takes the terminal back and says so on it ("[zatrzymany 1: 20]": the first
// stop, by signal 20). The shell leaves the terminal's settings as the job left them, so that
// a test sees what the job gave back; only a job stopped by SIGSTOP, which could give nothing
// back, finds the settings the shell started with put back meanwhile, as bash does. Signals to
// the shell steer it: SIGUSR1 continues the job in the foreground (fg), SIGUSR2 in the
// background (bg), SIGALRM stops it with SIGSTOP (kill -STOP); SIGTERM, SIGHUP, SIGINT,
// SIGQUIT and SIGTSTP are passed on to the job. It ends as the job ends: with its status, or
// by its signal.
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <string>

namespace {

pid_t job = -1;

void forward(int sig) {
    if (job > 0) ::kill(-job, sig);
}

void say(const std::string& text) {
    std::string line = text + "\n";
    [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, line.data(), line.size());
}

[[noreturn]] void end_as(int wait_status) {
    if (WIFEXITED(wait_status)) ::_exit(WEXITSTATUS(wait_status));
    const int sig = WTERMSIG(wait_status);
    ::signal(sig, SIG_DFL);
    ::raise(sig);
    ::_exit(128 + sig);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "użycie: %s program [argumenty]\n", argv[0]);
        return 2;
    }
    // As every shell with job control: giving the terminal to a job and taking it back must
    // not stop the shell itself.
    ::signal(SIGTTOU, SIG_IGN);
    ::signal(SIGTTIN, SIG_IGN);

    // The steering signals and the job's changes are taken in turn by the loop below.
    sigset_t awaited{};
    sigemptyset(&awaited);
    for (const int sig : {SIGUSR1, SIGUSR2, SIGALRM, SIGCHLD}) sigaddset(&awaited, sig);
    sigset_t before{};
    ::sigprocmask(SIG_BLOCK, &awaited, &before);

    termios own_settings{};
    ::tcgetattr(STDIN_FILENO, &own_settings);

    job = ::fork();
    if (job < 0) return 2;
    if (job == 0) {
        ::setpgid(0, 0);
        ::tcsetpgrp(STDIN_FILENO, ::getpid());
        ::signal(SIGTTOU, SIG_DFL);
        ::signal(SIGTTIN, SIG_DFL);
        ::sigprocmask(SIG_SETMASK, &before, nullptr);
        ::execv(argv[1], argv + 1);
        ::_exit(127);
    }
    ::setpgid(job, job);
    ::tcsetpgrp(STDIN_FILENO, job);

    struct sigaction passing {};
    passing.sa_handler = forward;
    sigemptyset(&passing.sa_mask);
    passing.sa_flags = SA_RESTART;
    for (const int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGTSTP}) ::sigaction(sig, &passing, nullptr);

    int stops = 0;
    for (;;) {
        const int sig = ::sigwaitinfo(&awaited, nullptr);
        if (sig == SIGUSR1) {
            ::tcsetpgrp(STDIN_FILENO, job);
            ::kill(-job, SIGCONT);
        } else if (sig == SIGUSR2) {
            ::kill(-job, SIGCONT);
        } else if (sig == SIGALRM) {
            ::kill(-job, SIGSTOP);
        } else if (sig == SIGCHLD) {
            int status = 0;
            while (::waitpid(job, &status, WNOHANG | WUNTRACED) == job) {
                if (!WIFSTOPPED(status)) end_as(status);
                ::tcsetpgrp(STDIN_FILENO, ::getpgrp());
                if (WSTOPSIG(status) == SIGSTOP) ::tcsetattr(STDIN_FILENO, TCSANOW, &own_settings);
                say("[zatrzymany " + std::to_string(++stops) + ": " + std::to_string(WSTOPSIG(status)) + "]");
            }
        }
    }
}
