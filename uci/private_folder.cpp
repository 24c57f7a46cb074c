#include "uci/private_folder.h"

#if !defined(_WIN32)

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstring>

namespace zuva::uci {

namespace {

constexpr const char* kPrefix = "zuva-";
constexpr std::size_t kRandomPart = 6;  // mkdtemp's XXXXXX
constexpr const char* kLockName = "zuva.lock";
constexpr const char* kNewLockName = ".zuva.lock.new";

bool isOurName(const std::string& name) {
    if (name.size() != std::strlen(kPrefix) + kRandomPart || name.rfind(kPrefix, 0) != 0)
        return false;
    return std::all_of(name.begin() + std::strlen(kPrefix), name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

std::vector<std::string> entriesOf(const std::string& folder, bool& readable) {
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    readable = dir != nullptr;
    if (!dir) return names;
    while (dirent* e = readdir(dir)) {
        std::string name = e->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    closedir(dir);
    return names;
}

// The known files, then the lock, then the folder: nothing that is not ours.
void removeKnown(const std::string& folder, const std::vector<std::string>& files) {
    for (const std::string& f : files) unlink((folder + "/" + f).c_str());
    unlink((folder + "/" + kLockName).c_str());
    rmdir(folder.c_str());
}

// What the signal handler removes, prepared before it is armed: a handler may only do
// async-signal-safe work, so the paths are fixed buffers and the calls are unlink and rmdir.
// One per process, shared with the handler, hence static.
constexpr int kMaxRemovals = 8;
struct SignalRemoval {
    std::atomic<int> armed{0};
    pid_t owner = 0;  // a forked child that has not yet run exec must not remove it
    int count = 0;    // paths[0 .. count-1], the folder last
    char paths[kMaxRemovals][PATH_MAX] = {};
};
SignalRemoval removal;
static_assert(std::atomic<int>::is_always_lock_free);

// The signals whose default action ends the process; a fault (SIGSEGV, SIGBUS, SIGFPE, SIGILL)
// raised by the hardware runs again into its previous handler, the rest are raised again.
constexpr int kEndingSignals[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGTERM, SIGPIPE,   SIGALRM,
                                  SIGUSR1, SIGUSR2, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGABRT,
                                  SIGSEGV, SIGBUS,  SIGFPE,  SIGILL};
struct sigaction previousAction[NSIG];

bool isFault(int sig) {
    return sig == SIGSEGV || sig == SIGBUS || sig == SIGFPE || sig == SIGILL;
}

extern "C" void onEndingSignal(int sig, siginfo_t* info, void*) {
    const int savedErrno = errno;
    if (removal.armed.exchange(0) == 1 && getpid() == removal.owner) {
        for (int i = 0; i + 1 < removal.count; ++i) unlink(removal.paths[i]);
        rmdir(removal.paths[removal.count - 1]);
    }
    sigaction(sig, &previousAction[sig], nullptr);
    // The signal is blocked while this runs: raised again, it ends the process on return.
    if (!(isFault(sig) && info && info->si_code > 0)) raise(sig);
    errno = savedErrno;
}

bool copyPath(char* out, const std::string& path) {
    if (path.size() >= PATH_MAX) return false;
    std::memcpy(out, path.c_str(), path.size() + 1);
    return true;
}

// False when another folder holds the handler already, or a path is too long for it.
bool armSignalRemoval(const std::string& folder, const std::vector<std::string>& files) {
    static bool installed = false;
    if (installed || int(files.size()) + 2 > kMaxRemovals) return false;
    removal.count = 0;
    for (const std::string& f : files)
        if (!copyPath(removal.paths[removal.count++], folder + "/" + f)) return false;
    if (!copyPath(removal.paths[removal.count++], folder + "/" + kLockName) ||
        !copyPath(removal.paths[removal.count++], folder))
        return false;
    removal.owner = getpid();
    removal.armed.store(1);
    installed = true;
    for (int sig : kEndingSignals) {
        struct sigaction current {};
        if (sigaction(sig, nullptr, &current) != 0) continue;
        // An ignored signal stays ignored (nohup, a background job's SIGINT).
        if (!(current.sa_flags & SA_SIGINFO) && current.sa_handler == SIG_IGN) continue;
        struct sigaction ours {};
        ours.sa_sigaction = onEndingSignal;
        ours.sa_flags = SA_SIGINFO | SA_RESTART | SA_ONSTACK;  // a stack overflow too
        sigemptyset(&ours.sa_mask);
        sigaction(sig, &ours, &previousAction[sig]);
    }
    return true;
}

}  // namespace

int removeAbandonedFolders(const std::string& parent, const std::vector<std::string>& files) {
    bool readable = false;
    int removed = 0;
    for (const std::string& name : entriesOf(parent, readable)) {
        if (!isOurName(name)) continue;
        const std::string folder = parent + "/" + name;
        struct stat st {};
        if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid())
            continue;
        bool onlyOurs = false, locked = false;
        for (const std::string& entry : entriesOf(folder, onlyOurs)) {
            if (entry == kLockName)
                locked = true;
            else if (std::find(files.begin(), files.end(), entry) == files.end())
                onlyOurs = false;  // something that is not ours: leave the folder alone
        }
        // A folder without a lock may belong to a zuva that is starting, or to one that never
        // made locks: its owner cannot be told, so it stays.
        if (!onlyOurs || !locked) continue;
        const int fd = open((folder + "/" + kLockName).c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) continue;
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) {  // no process holds it: its owner is gone
            removeKnown(folder, files);
            removed += access(folder.c_str(), F_OK) != 0;
        }
        close(fd);
    }
    return removed;
}

PrivateFolder::PrivateFolder(const std::string& parent, const std::vector<std::string>& files)
    : files_(files) {
    removeAbandonedFolders(parent, files_);
    std::string pattern = parent + "/" + kPrefix + std::string(kRandomPart, 'X');
    if (!mkdtemp(pattern.data())) {
        problem_ = "cannot make a private folder in " + parent + ": " + std::strerror(errno);
        return;
    }
    path_ = pattern;
    // Locked before it gets the name others look for, so that no one finds it unlocked. Where
    // locks cannot be had the folder still serves; only a killed run's copy then stays.
    const std::string fresh = path_ + "/" + kNewLockName;
    lock_ = open(fresh.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (lock_ >= 0 && (flock(lock_, LOCK_EX | LOCK_NB) != 0 ||
                       rename(fresh.c_str(), (path_ + "/" + kLockName).c_str()) != 0)) {
        unlink(fresh.c_str());
        close(lock_);
        lock_ = -1;
    }
    armed_ = armSignalRemoval(path_, files_);
}

PrivateFolder::~PrivateFolder() {
    if (path_.empty()) return;
    if (armed_) removal.armed.store(0);
    removeKnown(path_, files_);
    if (lock_ >= 0) close(lock_);
}

}  // namespace zuva::uci

#else

namespace zuva::uci {

// Windows: the module reads the system's own settings file, so zuva makes no folder.
PrivateFolder::PrivateFolder(const std::string&, const std::vector<std::string>& files)
    : files_(files), problem_("no private folder on Windows") {}

PrivateFolder::~PrivateFolder() = default;

int removeAbandonedFolders(const std::string&, const std::vector<std::string>&) {
    return 0;
}

}  // namespace zuva::uci

#endif
