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

constexpr const char* PREFIX = "zuva-";
constexpr std::size_t RANDOM_PART = 6;  // mkdtemp's XXXXXX
constexpr const char* LOCK_NAME = "zuva.lock";
constexpr const char* NEW_LOCK_NAME = ".zuva.lock.new";

bool IsOurName(const std::string& name) {
    if (name.size() != std::strlen(PREFIX) + RANDOM_PART || name.rfind(PREFIX, 0) != 0)
        return false;
    return std::all_of(name.begin() + std::strlen(PREFIX), name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

std::vector<std::string> EntriesOf(const std::string& folder, bool& readable) {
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
void RemoveKnown(const std::string& folder, const std::vector<std::string>& files) {
    for (const std::string& f : files) unlink((folder + "/" + f).c_str());
    unlink((folder + "/" + LOCK_NAME).c_str());
    rmdir(folder.c_str());
}

// What the signal handler removes, prepared before it is armed: a handler may only do
// async-signal-safe work, so the paths are fixed buffers and the calls are unlink and rmdir.
// One per process, shared with the handler, hence static.
constexpr int MAX_REMOVALS = 8;
struct SignalRemoval {
    std::atomic<int> armed{0};
    pid_t owner = 0;  // a forked child that has not yet run exec must not remove it
    int count = 0;    // paths[0 .. count-1], the folder last
    char paths[MAX_REMOVALS][PATH_MAX] = {};
};
SignalRemoval Removal;
static_assert(std::atomic<int>::is_always_lock_free);

// The signals whose default action ends the process; a fault (SIGSEGV, SIGBUS, SIGFPE, SIGILL)
// raised by the hardware runs again into its previous handler, the rest are raised again.
constexpr int ENDING_SIGNALS[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGTERM, SIGPIPE,   SIGALRM,
                                  SIGUSR1, SIGUSR2, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGABRT,
                                  SIGSEGV, SIGBUS,  SIGFPE,  SIGILL};
struct sigaction PreviousAction[NSIG];

bool IsFault(int sig) {
    return sig == SIGSEGV || sig == SIGBUS || sig == SIGFPE || sig == SIGILL;
}

extern "C" void OnEndingSignal(int sig, siginfo_t* info, void*) {
    const int savedErrno = errno;
    if (Removal.armed.exchange(0) == 1 && getpid() == Removal.owner) {
        for (int i = 0; i + 1 < Removal.count; ++i) unlink(Removal.paths[i]);
        rmdir(Removal.paths[Removal.count - 1]);
    }
    sigaction(sig, &PreviousAction[sig], nullptr);
    // The signal is blocked while this runs: raised again, it ends the process on return.
    if (!(IsFault(sig) && info && info->si_code > 0)) raise(sig);
    errno = savedErrno;
}

bool CopyPath(char* out, const std::string& path) {
    if (path.size() >= PATH_MAX) return false;
    std::memcpy(out, path.c_str(), path.size() + 1);
    return true;
}

// False when another folder holds the handler already, or a path is too long for it.
bool ArmSignalRemoval(const std::string& folder, const std::vector<std::string>& files) {
    static bool installed = false;
    if (installed || int(files.size()) + 2 > MAX_REMOVALS) return false;
    Removal.count = 0;
    for (const std::string& f : files)
        if (!CopyPath(Removal.paths[Removal.count++], folder + "/" + f)) return false;
    if (!CopyPath(Removal.paths[Removal.count++], folder + "/" + LOCK_NAME) ||
        !CopyPath(Removal.paths[Removal.count++], folder))
        return false;
    Removal.owner = getpid();
    Removal.armed.store(1);
    installed = true;
    for (int sig : ENDING_SIGNALS) {
        struct sigaction current {};
        if (sigaction(sig, nullptr, &current) != 0) continue;
        // An ignored signal stays ignored (nohup, a background job's SIGINT).
        if (!(current.sa_flags & SA_SIGINFO) && current.sa_handler == SIG_IGN) continue;
        struct sigaction ours {};
        ours.sa_sigaction = OnEndingSignal;
        ours.sa_flags = SA_SIGINFO | SA_RESTART | SA_ONSTACK;  // a stack overflow too
        sigemptyset(&ours.sa_mask);
        sigaction(sig, &ours, &PreviousAction[sig]);
    }
    return true;
}

}  // namespace

int RemoveAbandonedFolders(const std::string& parent, const std::vector<std::string>& files) {
    bool readable = false;
    int removed = 0;
    for (const std::string& name : EntriesOf(parent, readable)) {
        if (!IsOurName(name)) continue;
        const std::string folder = parent + "/" + name;
        struct stat st {};
        if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid())
            continue;
        bool onlyOurs = false, locked = false;
        for (const std::string& entry : EntriesOf(folder, onlyOurs)) {
            if (entry == LOCK_NAME)
                locked = true;
            else if (std::find(files.begin(), files.end(), entry) == files.end())
                onlyOurs = false;  // something that is not ours: leave the folder alone
        }
        // A folder without a lock may belong to a zuva that is starting, or to one that never
        // made locks: its owner cannot be told, so it stays.
        if (!onlyOurs || !locked) continue;
        const int fd = open((folder + "/" + LOCK_NAME).c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) continue;
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) {  // no process holds it: its owner is gone
            RemoveKnown(folder, files);
            removed += access(folder.c_str(), F_OK) != 0;
        }
        close(fd);
    }
    return removed;
}

PrivateFolder::PrivateFolder(const std::string& parent, const std::vector<std::string>& files)
    : files_(files) {
    RemoveAbandonedFolders(parent, files_);
    std::string pattern = parent + "/" + PREFIX + std::string(RANDOM_PART, 'X');
    if (!mkdtemp(pattern.data())) {
        problem_ = "cannot make a private folder in " + parent + ": " + std::strerror(errno);
        return;
    }
    path_ = pattern;
    // Locked before it gets the name others look for, so that no one finds it unlocked. Where
    // locks cannot be had the folder still serves; only a killed run's copy then stays.
    const std::string fresh = path_ + "/" + NEW_LOCK_NAME;
    lock_ = open(fresh.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (lock_ >= 0 && (flock(lock_, LOCK_EX | LOCK_NB) != 0 ||
                       rename(fresh.c_str(), (path_ + "/" + LOCK_NAME).c_str()) != 0)) {
        unlink(fresh.c_str());
        close(lock_);
        lock_ = -1;
    }
    armed_ = ArmSignalRemoval(path_, files_);
}

PrivateFolder::~PrivateFolder() {
    if (path_.empty()) return;
    if (armed_) Removal.armed.store(0);
    RemoveKnown(path_, files_);
    if (lock_ >= 0) close(lock_);
}

}  // namespace zuva::uci

#else

namespace zuva::uci {

// Windows: the module reads the system's own settings file, so zuva makes no folder.
PrivateFolder::PrivateFolder(const std::string&, const std::vector<std::string>& files)
    : files_(files), problem_("no private folder on Windows") {}

PrivateFolder::~PrivateFolder() = default;

int RemoveAbandonedFolders(const std::string&, const std::vector<std::string>&) {
    return 0;
}

}  // namespace zuva::uci

#endif
