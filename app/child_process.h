// Runs this program again as a child process with its own copy of the module, for tools that
// must not touch the module a UCI session is driving (a process has one engine per module).
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace zuva::app {

// Runs `zuva args...` with the same standard streams and waits for it; returns its exit status,
// or -1 (with error filled) when it could not be started or did not end normally.
int RunSelfAsChild(const std::vector<std::string>& args, std::string& error);

// `zuva args...` running beside this process, with the same standard streams. It is ended when
// this object goes, and when this process ends in any way (Linux: by the kernel's parent-death
// signal; Windows: by a job object that closes with this process).
class BackgroundChild {
  public:
    // nullptr, with error filled, when it could not be started.
    static std::unique_ptr<BackgroundChild> Start(const std::vector<std::string>& args,
                                                  std::string& error);
    ~BackgroundChild();
    BackgroundChild(const BackgroundChild&) = delete;
    BackgroundChild& operator=(const BackgroundChild&) = delete;

    // True once it has ended by itself; problem then names an abnormal end (empty for status 0).
    bool Ended(std::string& problem);
    // Ends it now and waits until it has gone.
    void end();

  private:
    struct Handle;
    explicit BackgroundChild(std::unique_ptr<Handle> handle);
    std::unique_ptr<Handle> handle_;
};

// In a program started by BackgroundChild::start: from here on it ends when its parent does.
void EndWithParentIfAsked();

}  // namespace zuva::app
