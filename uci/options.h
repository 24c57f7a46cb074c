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
const std::vector<RegisteredName>& RegisteredNames();
constexpr int THREADS_OPTION_ID = 5;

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

constexpr int HASH_MIN_MB = 1;
constexpr int HASH_MAX_MB = 2047;
constexpr int HASH_DEFAULT_MB = 64;
constexpr int MULTI_PV_MAX = 256;
// Milliseconds the GUI and the pipe lose per move, taken off the clock before a search.
constexpr int MOVE_OVERHEAD_DEFAULT_MS = 10;
constexpr int MOVE_OVERHEAD_MAX_MS = 5000;
constexpr int TABLEBASE_CACHE_DEFAULT_MB = 32;
constexpr int TABLEBASE_CACHE_MAX_MB = 4096;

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

    std::vector<std::string> UciLines() const;
    // The module options whose value here is not the module's own (Threads, whose default
    // differs, until it is set), to send once the engine is initialised.
    std::vector<OptionInfo> DifferingFromModule(const EngineInfo& engine) const;
    // Parses the text after "setoption"; on success updates the stored value and says what to
    // send, otherwise fills error and changes nothing.
    std::optional<OptionChange> Apply(const std::string& args, std::string& error);

    int HashMb() const { return hashMb_; }
    int MultiPv() const { return multiPv_; }
    bool Ponder() const { return ponder_; }
    int MoveOverheadMs() const { return moveOverheadMs_; }
    const std::string& TablebasePath() const { return tablebasePath_; }
    int TablebaseCacheMb() const { return tablebaseCacheMb_; }
    const UciOption* Find(const std::string& uciName) const;
    // The option a setoption line names, or nullptr.
    const UciOption* Named(const std::string& args) const;

  private:
    std::vector<UciOption> options_;
    int hashMb_ = HASH_DEFAULT_MB;
    int multiPv_ = 1;
    bool ponder_ = false;
    int moveOverheadMs_ = MOVE_OVERHEAD_DEFAULT_MS;
    std::string tablebasePath_;
    int tablebaseCacheMb_ = TABLEBASE_CACHE_DEFAULT_MB;
};

// Splits "name <id...> [value <x...>]" as UCI defines it; false when "name" is missing.
// isName, when given, tells which names exist, for names that hold the word "value".
bool SplitSetOption(const std::string& args, std::string& name, std::string& value, bool& hasValue);
bool SplitSetOption(const std::string& args, std::string& name, std::string& value, bool& hasValue,
                    const std::function<bool(const std::string&)>& isName);

}  // namespace zuva::uci
