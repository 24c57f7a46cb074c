// The option lines `zuva` offers over UCI and the mapping of `setoption` to host messages.
// The module's options appear under the English names of its registration table, whatever
// language the module answers in; setting one sends it back under the descriptor's own name.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "uci/engine_link.h"

namespace zuva::uci {

// English name and id of each option the module registers, in registration order.
struct RegisteredName {
    int id;
    const char* english;
};
const std::vector<RegisteredName>& registeredNames();
constexpr int kThreadsOptionId = 5;

enum class OptionRole {
    Module,
    Hash,
    Ponder,
    MultiPv,
    ClearHash,
    MoveOverhead,
    TablebasePath,
    TablebaseCache
};

struct UciOption {
    std::string uciName;
    OptionRole role = OptionRole::Module;
    int descriptorIndex = -1;  // for Module options
    OptionInfo info;           // type, range, default and current value
};

constexpr int kHashMinMb = 1;
constexpr int kHashMaxMb = 2047;
constexpr int kHashDefaultMb = 64;
constexpr int kMultiPvMax = 256;
// Milliseconds the GUI and the pipe lose per move, taken off the clock before a search.
constexpr int kMoveOverheadDefaultMs = 10;
constexpr int kMoveOverheadMaxMs = 5000;
constexpr int kTablebaseCacheDefaultMb = 32;
constexpr int kTablebaseCacheMaxMb = 4096;

// What a `setoption` asks for, once checked.
struct OptionChange {
    OptionRole role = OptionRole::Module;
    int value = 0;
    std::string text;                       // for TablebasePath
    std::vector<OptionInfo> moduleOptions;  // the options message for Module options
    std::vector<std::string> notes;         // to tell the GUI, one info string line each
};

class OptionTable {
  public:
    explicit OptionTable(const EngineInfo& engine);

    std::vector<std::string> uciLines() const;
    // The module options whose value here is not the module's own (Threads, whose default
    // differs, until it is set), to send once the engine is initialised.
    std::vector<OptionInfo> differingFromModule(const EngineInfo& engine) const;
    // Parses the text after "setoption"; on success updates the stored value and says what to
    // send, otherwise fills error and changes nothing.
    std::optional<OptionChange> apply(const std::string& args, std::string& error);

    int hashMb() const { return hashMb_; }
    int multiPv() const { return multiPv_; }
    bool ponder() const { return ponder_; }
    int moveOverheadMs() const { return moveOverheadMs_; }
    const std::string& tablebasePath() const { return tablebasePath_; }
    int tablebaseCacheMb() const { return tablebaseCacheMb_; }
    const UciOption* find(const std::string& uciName) const;
    // The option a setoption line names, or nullptr.
    const UciOption* named(const std::string& args) const;

  private:
    std::vector<UciOption> options_;
    int hashMb_ = kHashDefaultMb;
    int multiPv_ = 1;
    bool ponder_ = false;
    int moveOverheadMs_ = kMoveOverheadDefaultMs;
    std::string tablebasePath_;
    int tablebaseCacheMb_ = kTablebaseCacheDefaultMb;
};

// Splits "name <id...> [value <x...>]" as UCI defines it; false when "name" is missing.
// isName, when given, tells which names exist, for names that hold the word "value".
bool splitSetOption(const std::string& args, std::string& name, std::string& value, bool& hasValue);
bool splitSetOption(const std::string& args, std::string& name, std::string& value, bool& hasValue,
                    const std::function<bool(const std::string&)>& isName);

}  // namespace zuva::uci
