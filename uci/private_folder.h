// A folder of this process's own in the temporary folder (POSIX), named zuva-XXXXXX. It holds a
// lock file, locked for as long as the process lives, so that a later zuva can tell the folder
// of a process that was killed from that of one still running. It is removed when the object
// goes, and when the process is ended by a signal that can be caught.
#pragma once

#include <string>
#include <vector>

namespace zuva::uci {

class PrivateFolder {
  public:
    // Removes the folders that zuva processes which no longer run left in parent, then makes
    // this process's own. files: the names the owner may write into it (besides the lock).
    // On failure path() is empty and problem() says why.
    PrivateFolder(const std::string& parent, const std::vector<std::string>& files);
    ~PrivateFolder();
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;

    const std::string& Path() const { return path_; }
    const std::string& Problem() const { return problem_; }

  private:
    std::vector<std::string> files_;
    std::string path_;
    std::string problem_;
    int lock_ = -1;
    bool armed_ = false;  // removed by the signal handler too
};

// Removes, from parent, every zuva-XXXXXX folder of this user whose lock file no process holds
// and that holds nothing but its lock and the given files. Returns how many it removed.
int RemoveAbandonedFolders(const std::string& parent, const std::vector<std::string>& files);

}  // namespace zuva::uci
