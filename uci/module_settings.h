// zuva's own settings folder for the module it hosts. The module reads its tablebase folders and
// cache size from a settings file; zuva writes a private one from its UCI options and points the
// module at it, so the user's own settings file is neither read nor written. The folder also
// serves as the host's data folder, so that without a tablebase path no tables are found.
#pragma once

#include <memory>
#include <string>

namespace zuva::uci {

class PrivateFolder;

class ModuleSettings {
  public:
    // Created on first use (with no tablebases) and removed when the program ends.
    static ModuleSettings& Instance();

    // Takes effect at the module's next initialisation. folders: as the settings file takes
    // them, separated by commas or semicolons; empty: no tables. False when there is no
    // private folder to hold them (problem() says why).
    bool SetTablebases(const std::string& folders, int cacheMegabytes);
    // The data folder to send with the initialisation; ends with a separator.
    std::string DataFolder() const;
    // Why tablebase settings cannot reach the module; empty when they can.
    const std::string& Problem() const { return problem_; }

    ~ModuleSettings();

  private:
    ModuleSettings();
    std::unique_ptr<PrivateFolder> folder_;
    std::string problem_;
};

}  // namespace zuva::uci
