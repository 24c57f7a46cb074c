/*
 * Starts this same executable again, either waiting for it (RunSelfAsChild) or leaving it to run
 * beside the caller (BackgroundChild). Windows and POSIX have separate bodies behind the same
 * declarations. In both, Handle::reaped records that the child's end has been seen, and Ended, end
 * and the destructor rely on it so as not to wait for or kill a process twice. On Windows a job
 * object ties the child to its parent. On POSIX, Start puts its process id in the child's
 * environment, and the child must call EndWithParentIfAsked to act on it.
 */
#include "app/child_process.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(_WIN32)
#include <windows.h>
#else
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#if defined(__linux__)
#include <sys/prctl.h>
#endif

// POSIX leaves it to the program to declare this variable; no header is sure to do so.
extern char** environ;
#endif

namespace zuva::app {

#if defined(_WIN32)

namespace {

// Quotes one argument the way the C run-time's command-line parser reads it back.
std::string Quoted(const std::string& arg) {
    // An empty argument still gets its quotes, since without them it would vanish from the command
    // line.
    if (!arg.empty() && arg.find_first_of(" \t\"") == std::string::npos) return arg;
    std::string out = "\"";
    // Length of the current run of backslashes, held back because how they are written depends on
    // the character that follows.
    std::size_t backslashes = 0;
    for (char c : arg) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes are literal unless a quote follows them. A run of one before a quote becomes
        // three and then the quote: two read back as one backslash, and the third escapes the
        // quote. Before any other character the run is written unchanged.
        out.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
        backslashes = 0;
        out += c;
    }
    // The closing quote comes next, so a trailing run is doubled; otherwise its last backslash
    // would escape that quote and the argument would run on into the next one.
    out.append(2 * backslashes, '\\');
    return out + "\"";
}

// Starts this program with args; false, with error filled, when it could not.
bool StartSelf(const std::vector<std::string>& args, DWORD flags, PROCESS_INFORMATION& process,
               std::string& error) {
    char self[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, self, MAX_PATH);
    // A result equal to the buffer size means that the path was cut short, so it counts as a
    // failure just like 0.
    if (n == 0 || n == MAX_PATH) {
        error = "cannot find this program's own path";
        return false;
    }
    std::string line = Quoted(self);
    for (const std::string& a : args) line += ' ' + Quoted(a);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    // Text still in this process's buffer would otherwise appear after the child's output on the
    // shared stream.
    std::fflush(stdout);
    // The TRUE lets the child inherit handles, which gives it the same standard streams. The
    // command line goes in as a writable buffer, as the call's signature demands.
    if (!CreateProcessA(self, line.data(), nullptr, nullptr, TRUE, flags, nullptr, nullptr,
                        &startup, &process)) {
        error =
            "cannot start " + std::string(self) + " (error " + std::to_string(GetLastError()) + ")";
        return false;
    }
    return true;
}

}  // namespace

int RunSelfAsChild(const std::vector<std::string>& args, std::string& error) {
    PROCESS_INFORMATION process{};
    if (!StartSelf(args, 0, process, error)) return -1;
    // Waiting must come first: the exit code of a process still running is only a placeholder.
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 0;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return static_cast<int>(status);
}

struct BackgroundChild::Handle {
    HANDLE process = nullptr;
    HANDLE job = nullptr;  // closed with this process, and the child with it
    // Set once the end has been seen or forced. The process handle itself stays open until the
    // destructor.
    bool reaped = false;
};

std::unique_ptr<BackgroundChild> BackgroundChild::Start(const std::vector<std::string>& args,
                                                        std::string& error) {
    auto handle = std::make_unique<Handle>();
    PROCESS_INFORMATION process{};
    // Created suspended so that none of its code runs before it is in the job; otherwise it could
    // start processes of its own outside it.
    if (!StartSelf(args, CREATE_SUSPENDED, process, error)) return nullptr;
    handle->process = process.hProcess;
    handle->job = CreateJobObjectA(nullptr, nullptr);
    if (handle->job) {
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
        // The system kills the job's processes when the last handle to it closes. This one is not
        // inheritable, so it closes with this process even after a crash.
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        SetInformationJobObject(handle->job, JobObjectExtendedLimitInformation, &limits,
                                sizeof limits);
        AssignProcessToJobObject(handle->job, process.hProcess);
    }
    ResumeThread(process.hThread);
    CloseHandle(process.hThread);
    return std::unique_ptr<BackgroundChild>(new BackgroundChild(std::move(handle)));
}

// Polls with a zero timeout and so never blocks. Only the call that first sees the end can fill
// problem; later calls, and calls after end(), return true with it empty.
bool BackgroundChild::Ended(std::string& problem) {
    problem.clear();
    if (handle_->reaped) return true;
    if (WaitForSingleObject(handle_->process, 0) != WAIT_OBJECT_0) return false;
    handle_->reaped = true;
    DWORD status = 0;
    GetExitCodeProcess(handle_->process, &status);
    if (status != 0) problem = "ended with status " + std::to_string(status);
    return true;
}

void BackgroundChild::end() {
    if (handle_->reaped) return;
    TerminateProcess(handle_->process, 1);
    // TerminateProcess only requests the end and returns at once, so this wait is what makes end()
    // return after the child has gone.
    WaitForSingleObject(handle_->process, INFINITE);
    handle_->reaped = true;
}

BackgroundChild::~BackgroundChild() {
    // Must run before the handles are closed, since it still uses the process handle.
    end();
    CloseHandle(handle_->process);
    if (handle_->job) CloseHandle(handle_->job);
}

// The job object ends the child with its parent.
void EndWithParentIfAsked() {}

#else

int RunSelfAsChild(const std::vector<std::string>& args, std::string& error) {
    const char* self = "/proc/self/exe";
    std::vector<std::string> words = {"zuva"};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // argv points into the strings of words, so words must not change or go away before the spawn.
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    std::fflush(stdout);
    pid_t child = 0;
    // posix_spawn returns its error number instead of setting errno, hence strerror(failed) below.
    // With no file actions given, the child keeps the same standard streams.
    int failed = posix_spawn(&child, self, nullptr, nullptr, argv.data(), environ);
    if (failed != 0) {
        error = std::string("cannot start ") + self + ": " + std::strerror(failed);
        return -1;
    }
    int status = 0;
    // A signal handled by this process can interrupt the wait; only other errors mean that the
    // child is lost.
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR) {
            error = std::string("lost the child process: ") + std::strerror(errno);
            return -1;
        }
    if (!WIFEXITED(status)) {
        error = "the child process ended by signal " + std::to_string(WTERMSIG(status));
        return -1;
    }
    return WEXITSTATUS(status);
}

namespace {

constexpr const char* PARENT_VARIABLE = "ZUVA_END_WITH_PARENT";

// Describes an abnormal end from a wait status; a normal exit with status 0 gives an empty string.
std::string EndOf(int status) {
    if (WIFSIGNALED(status)) return "ended by signal " + std::to_string(WTERMSIG(status));
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
        return "ended with status " + std::to_string(WEXITSTATUS(status));
    return "";
}

}  // namespace

struct BackgroundChild::Handle {
    pid_t pid = -1;
    bool reaped = false;
};

std::unique_ptr<BackgroundChild> BackgroundChild::Start(const std::vector<std::string>& args,
                                                        std::string& error) {
    std::vector<std::string> words = {"zuva"};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    // The child learns its parent from its environment and asks the kernel to end it with it.
    std::string parent = std::string(PARENT_VARIABLE) + "=" + std::to_string(getpid());
    // Copies the environment's pointers but leaves out an inherited entry for this variable, so
    // that the child finds just one value. The compared length takes in the '=', so a longer name
    // with the same beginning is kept.
    std::vector<char*> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, parent.c_str(), std::strlen(PARENT_VARIABLE) + 1) != 0)
            env.push_back(*e);
    env.push_back(parent.data());
    env.push_back(nullptr);
    std::fflush(stdout);
    pid_t child = 0;
    const int failed =
        posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, argv.data(), env.data());
    if (failed != 0) {
        error = std::string("cannot start /proc/self/exe: ") + std::strerror(failed);
        return nullptr;
    }
    auto handle = std::make_unique<Handle>();
    handle->pid = child;
    return std::unique_ptr<BackgroundChild>(new BackgroundChild(std::move(handle)));
}

// Collects the child without blocking: waitpid gives 0 while it still runs, and an interrupted
// call also counts as still running. Once the status is collected the system may reuse the process
// id, so reaped must stop any later wait or kill on it.
bool BackgroundChild::Ended(std::string& problem) {
    problem.clear();
    if (handle_->reaped) return true;
    int status = 0;
    const pid_t got = waitpid(handle_->pid, &status, WNOHANG);
    if (got == 0 || (got < 0 && errno == EINTR)) return false;
    handle_->reaped = true;
    // ECHILD: this process inherited an ignored SIGCHLD, and the system reaped the child.
    problem = got < 0 ? "" : EndOf(status);
    return true;
}

// Asks with SIGTERM first and polls through Ended every 2 ms, which also sets reaped. If the child
// is still there after about one second, SIGKILL, which cannot be caught or ignored, ends it, and
// the blocking wait collects it.
void BackgroundChild::end() {
    if (handle_->reaped) return;
    kill(handle_->pid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    std::string ignored;
    while (!Ended(ignored)) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(handle_->pid, SIGKILL);
            while (waitpid(handle_->pid, nullptr, 0) < 0 && errno == EINTR) {
            }
            handle_->reaped = true;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

BackgroundChild::~BackgroundChild() {
    end();
}

// Does nothing in a program started without the variable, for example from a shell. It should run
// early, as the tie to the parent begins only here.
void EndWithParentIfAsked() {
    const char* value = std::getenv(PARENT_VARIABLE);
    if (!value) return;
    const long parent = std::strtol(value, nullptr, 10);
    // Removed so that processes started from here do not inherit a parent id that is not theirs.
    unsetenv(PARENT_VARIABLE);
#if defined(__linux__)
    prctl(PR_SET_PDEATHSIG, SIGTERM);
#endif
    // Must follow the prctl call. A parent that died before that call sends no signal, but this
    // process then has a new parent and the ids differ: with 500 in the variable and getppid()
    // giving 1, it exits here.
    if (getppid() != parent) std::exit(1);  // the parent is gone already
}

#endif

// Stands after both versions of Handle, because the unique_ptr needs the complete type to delete
// it.
BackgroundChild::BackgroundChild(std::unique_ptr<Handle> handle) : handle_(std::move(handle)) {}

}  // namespace zuva::app
