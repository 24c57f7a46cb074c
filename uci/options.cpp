/*
 * Keeps the table of options offered over UCI and turns setoption text into checked changes. The
 * constructor fills the table from the module's descriptors, then adds the host's own options;
 * UciLines prints it in that order. Apply splits the text, finds the entry, checks the value
 * against the entry's type and range, stores it, and returns an OptionChange for the caller to act
 * on. The entry's role decides how it is printed, parsed and stored, while its index ties a module
 * option back to its descriptor.
 */
#include "uci/options.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <functional>
#include <sstream>

#include "uci/tablebase_report.h"
#include "uci/text.h"

namespace zuva::uci {

namespace {

std::string Lower(std::string s) {
    // The cast matters because tolower is undefined for negative char values other than EOF.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The whole text must be one number: "12x" stops before the end and fails, and a number too large
// for int fails through ec.
bool ParseInt(const std::string& text, int& out) {
    std::string t = Trim(text);
    if (t.empty()) return false;
    const char* first = t.data();
    // from_chars takes no leading plus sign, so it is stepped over here.
    if (*first == '+') ++first;
    auto [ptr, ec] = std::from_chars(first, t.data() + t.size(), out);
    return ec == std::errc() && ptr == t.data() + t.size();
}

bool ParseBool(const std::string& text, bool& out) {
    std::string t = Lower(Trim(text));
    if (t == "true") return out = true, true;
    if (t == "false") return out = false, true;
    return false;
}

// The current and the default value both start at def.
UciOption Spin(const char* name, OptionRole role, int def, int min, int max) {
    UciOption o;
    o.uciName = name;
    o.role = role;
    o.info = {host::OPTION_SPIN, name, def, def, min, max};
    return o;
}

}  // namespace

// The order is the key here, not the id: entry i names the module's i-th option. Threads comes
// first although its id is 5, so sorting this list by id would put wrong names on the module's
// options.
const std::vector<RegisteredName>& RegisteredNames() {
    static const std::vector<RegisteredName> NAMES = {
        {5, "Threads"},           {2, "Contempt value"},     {1, "Selectivity"},
        {4, "Tablebase depth"},   {3, "Aggresiveness"},      {11, "Comp queen value"},
        {12, "Comp rook value"},  {13, "Comp bishop value"}, {14, "Comp knight value"},
        {15, "Comp pawn value"},  {16, "Opp queen value"},   {17, "Opp rook value"},
        {18, "Opp bishop value"}, {19, "Opp knight value"},  {20, "Opp pawn value"},
    };
    return NAMES;
}

OptionTable::OptionTable(const EngineInfo& engine) {
    const auto& names = RegisteredNames();
    for (std::size_t i = 0; i < engine.options.size(); ++i) {
        UciOption o;
        o.role = OptionRole::Module;
        o.descriptorIndex = static_cast<int>(i);
        o.info = engine.options[i];
        // Position i of the registration table names the option; a module with more options
        // than the table knows shows the extra ones under their own names.
        o.uciName = i < names.size() ? names[i].english : engine.options[i].name;
        // Match tools that leave Threads alone run many engines at once: one thread each,
        // as UCI engines do, rather than the module's one a processor.
        if (i < names.size() && names[i].id == THREADS_OPTION_ID)
            o.info.defaultValue = o.info.value = std::max(1, o.info.minimum);
        options_.push_back(o);
    }
    options_.push_back(Spin("Hash", OptionRole::Hash, HASH_DEFAULT_MB, HASH_MIN_MB, HASH_MAX_MB));
    UciOption ponder;
    ponder.uciName = "Ponder";
    ponder.role = OptionRole::Ponder;
    ponder.info = {1, "Ponder", 0, 0, 0, 1};
    options_.push_back(ponder);
    options_.push_back(Spin("MultiPV", OptionRole::MultiPv, 1, 1, MULTI_PV_MAX));
    UciOption clear;
    clear.uciName = "Clear Hash";
    clear.role = OptionRole::ClearHash;
    // For this option and the path below, UciLines and Apply test the role before the type code,
    // so the code and the zero range are not consulted there.
    clear.info = {0, "Clear Hash", 0, 0, 0, 0};
    options_.push_back(clear);
    options_.push_back(Spin("Move Overhead", OptionRole::MoveOverhead, MOVE_OVERHEAD_DEFAULT_MS, 0,
                            MOVE_OVERHEAD_MAX_MS));
#ifndef _WIN32
    // The tablebase settings, under the names other engines give them for Gaviota tables. The
    // Windows module reads them from the system's own settings file only: not offered there.
    UciOption path;
    path.uciName = "GaviotaTbPath";
    path.role = OptionRole::TablebasePath;
    path.info = {3, "GaviotaTbPath", 0, 0, 0, 0};
    options_.push_back(path);
    options_.push_back(Spin("GaviotaTbCache", OptionRole::TablebaseCache,
                            TABLEBASE_CACHE_DEFAULT_MB, 1, TABLEBASE_CACHE_MAX_MB));
#endif
}

// engine must be the one the table was built from, since descriptorIndex points into its options.
// If the module reports Threads as 8, the table holds 1 and the result is that one entry with
// value 1. Values changed through Apply are compared in the same way.
std::vector<OptionInfo> OptionTable::DifferingFromModule(const EngineInfo& engine) const {
    std::vector<OptionInfo> out;
    for (const UciOption& o : options_)
        if (o.role == OptionRole::Module && o.info.value != engine.options[o.descriptorIndex].value)
            out.push_back(o.info);
    return out;
}

std::vector<std::string> OptionTable::UciLines() const {
    std::vector<std::string> out;
    for (const UciOption& o : options_) {
        std::ostringstream s;
        s << "option name " << o.uciName << " type ";
        if (o.role == OptionRole::ClearHash) {
            s << "button";
        } else if (o.role == OptionRole::TablebasePath) {
            s << "string default <empty>";
        } else if (o.info.typeCode == host::OPTION_CHECK) {
            s << "check default " << (o.info.defaultValue ? "true" : "false");
        } else if (o.info.typeCode == host::OPTION_SPIN) {
            // The default is printed, not the current value, so the lines stay the same after a
            // setoption.
            s << "spin default " << o.info.defaultValue << " min " << o.info.minimum << " max "
              << o.info.maximum;
        } else {
            continue;  // the module registers spins only; other kinds have no UCI form here
        }
        out.push_back(s.str());
    }
    return out;
}

// Letter case and outer blanks don't count. The first match wins, so a module option goes before a
// host option of the same name. The pointer leads into options_ and lasts as long as the table
// does.
const UciOption* OptionTable::Find(const std::string& uciName) const {
    std::string key = Lower(Trim(uciName));
    for (const UciOption& o : options_)
        if (Lower(o.uciName) == key) return &o;
    return nullptr;
}

// nullptr stands both for a line without a proper name part and for a name that is not in the
// table.
const UciOption* OptionTable::Named(const std::string& args) const {
    std::string name, value;
    bool hasValue = false;
    if (!SplitSetOption(args, name, value, hasValue,
                        [this](const std::string& n) { return Find(n) != nullptr; }))
        return nullptr;
    return Find(name);
}

bool SplitSetOption(const std::string& args, std::string& name, std::string& value,
                    bool& hasValue) {
    return SplitSetOption(args, name, value, hasValue, nullptr);
}

bool SplitSetOption(const std::string& args, std::string& name, std::string& value, bool& hasValue,
                    const std::function<bool(const std::string&)>& isName) {
    // Cutting into words and joining them with single spaces lets a name match however many blanks
    // were typed inside it.
    std::istringstream in(args);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    if (words.empty() || words[0] != "name") return false;
    auto join = [&](std::size_t from, std::size_t to) {
        std::string t;
        for (std::size_t i = from; i < to; ++i) t += (t.empty() ? "" : " ") + words[i];
        return t;
    };
    // Option names may hold the word "value" themselves ("Contempt value"), so the split is the
    // first one that leaves a known name; without a match, the first "value" splits.
    std::vector<std::size_t> splits;
    for (std::size_t i = 1; i < words.size(); ++i)
        if (words[i] == "value") splits.push_back(i);
    name = join(1, words.size());
    value.clear();
    hasValue = false;
    // The whole text is tried first, so "name Contempt value" is that option without a value, not
    // an option "Contempt" with an empty one.
    if (isName && isName(name)) return true;
    // For "name Contempt value value 20" the splits are at words 2 and 3. "Contempt" is no known
    // name, "Contempt value" is, so the value becomes "20". Without isName the first split is
    // taken at once.
    for (std::size_t at : splits) {
        if (isName && !isName(join(1, at))) continue;
        name = join(1, at);
        value = join(at + 1, words.size());
        hasValue = true;
        return !name.empty();
    }
    // Reached with splits only when isName knew none of the names. Cutting at the first "value"
    // keeps the value out of the name, so Apply reports "Foo" and not "Foo 3" as unknown for "name
    // Foo value 3".
    if (!splits.empty()) {
        name = join(1, splits[0]);
        value = join(splits[0] + 1, words.size());
        hasValue = true;
    }
    return !name.empty();
}

std::optional<OptionChange> OptionTable::Apply(const std::string& args, std::string& error) {
    std::string name, value;
    bool hasValue = false;
    if (!SplitSetOption(args, name, value, hasValue,
                        [this](const std::string& n) { return Find(n) != nullptr; })) {
        error = "setoption needs 'name <option>'";
        return std::nullopt;
    }
    const UciOption* found = Find(name);
    if (!found) {
        error = "unknown option '" + name + "'";
        return std::nullopt;
    }
    // Find returns a const pointer; its offset in options_ gives the same entry for writing.
    UciOption& o = options_[found - options_.data()];
    OptionChange change;
    change.role = o.role;
    // A button has no value, so this returns before one is asked for.
    if (o.role == OptionRole::ClearHash) return change;
    if (o.role == OptionRole::TablebasePath) {
        // GUIs send an empty string as "<empty>".
        const std::string t = Trim(value);
        // A missing value clears the path just as "<empty>" does. Folders without usable tables
        // are no error: the path is stored and the notes tell the user.
        change.text = hasValue && t != "<empty>" ? t : std::string();
        tablebasePath_ = change.text;
        if (!change.text.empty()) {
            const TablebaseReport report = DescribeTablebaseFolders(o.uciName, change.text);
            change.notes = report.lines;
            if (!report.tablesFound)
                change.notes.push_back(o.uciName + ": no usable Gaviota tables found; the " +
                                       "search runs without tablebases");
        }
        return change;
    }
    if (!hasValue) {
        error = "option '" + o.uciName + "' needs a value";
        return std::nullopt;
    }
    if (o.info.typeCode == host::OPTION_CHECK) {
        bool b = false;
        if (!ParseBool(value, b)) {
            error = "option '" + o.uciName + "' takes true or false, not '" + value + "'";
            return std::nullopt;
        }
        change.value = b;
    } else {
        int v = 0;
        if (!ParseInt(value, v)) {
            error = "option '" + o.uciName + "' takes a whole number, not '" + value + "'";
            return std::nullopt;
        }
        if (v < o.info.minimum || v > o.info.maximum) {
            error = "option '" + o.uciName + "' value " + std::to_string(v) + " is outside " +
                    std::to_string(o.info.minimum) + ".." + std::to_string(o.info.maximum);
            return std::nullopt;
        }
        change.value = v;
    }
    // Stored only after every check has passed, so a refused value leaves the table as it was. It
    // must also come before the switch, where the Module case copies o.info with the new value in
    // it.
    o.info.value = change.value;
    switch (o.role) {
        case OptionRole::Module: {
            OptionInfo sent = o.info;  // keeps the descriptor's own name
            change.moduleOptions.push_back(sent);
            break;
        }
        case OptionRole::Hash:
            hashMb_ = change.value;
            break;
        case OptionRole::Ponder:
            ponder_ = change.value != 0;
            break;
        case OptionRole::MultiPv:
            multiPv_ = change.value;
            break;
        case OptionRole::MoveOverhead:
            moveOverheadMs_ = change.value;
            break;
        case OptionRole::TablebaseCache:
            tablebaseCacheMb_ = change.value;
            break;
        // Both roles have returned above; they are listed so that the switch names every role.
        case OptionRole::ClearHash:
        case OptionRole::TablebasePath:
            break;
    }
    return change;
}

}  // namespace zuva::uci
