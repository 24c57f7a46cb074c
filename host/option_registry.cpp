/*
 * Registers the engine's spin options once and keeps their current values for the search side. The
 * host's option sets arrive through Apply, which records in the changed flag whether there is
 * something to pick up. HostReports::ApplyPendingOptions later takes the same lock, reads the
 * values by id and clears the flag. Ids lead to values through the registered name, since the
 * options themselves are found by name.
 */
#include "host/option_registry.h"

#include <algorithm>

#include "host/wire/descriptor.h"
#include "platform/platform.h"

namespace zuva::host {

// Each id is both the string-table id of the name and the key for ValueById. Ids 11 to 15 and 16
// to 20 must stay consecutive and in the same piece order, because ApplyPendingOptions computes
// them as 11 + i and 16 + i.
const SpinOptionRow ENGINE_OPTION_ROWS[15] = {
    {5, "Threads", -1, 1, -1},
    {2, "Contempt value", 0, -200, 200},
    {1, "Selectivity", 2, 0, 6},
    {4, "Tablebase depth", 3, 0, 20},
    {3, "Aggresiveness", 2, 0, 2},
    {11, "Comp queen value", 0, -50, 100},
    {12, "Comp rook value", 0, -50, 100},
    {13, "Comp bishop value", 0, -50, 100},
    {14, "Comp knight value", 0, -50, 100},
    {15, "Comp pawn value", 0, -50, 100},
    {16, "Opp queen value", 0, -50, 100},
    {17, "Opp rook value", 0, -50, 100},
    {18, "Opp bishop value", 0, -50, 100},
    {19, "Opp knight value", 0, -50, 100},
    {20, "Opp pawn value", 0, -50, 100},
};

OptionRegistry::OptionRegistry() : OptionSet(ENGINE_NAME) {}

bool OptionRegistry::Apply(const OptionSet& incoming) {
    std::lock_guard guard(lock_);
    changed = OptionSet::Apply(incoming);
    return changed;
}

// On false, out is left untouched, so a caller must test the result before using it.
bool OptionRegistry::ValueById(std::int32_t id, std::int32_t& out) const {
    auto named = namesById.find(id);
    if (named == namesById.end()) return false;
    for (const auto& option : items) {
        if ((option->IsSpin() || option->IsChoice()) && option->name == named->second) {
            out = option->IntValue();
            return true;
        }
    }
    return false;
}

void OptionRegistry::CopyInto(OptionSet& target) const {
    target.Clear();
    target.title = title;
    for (const auto& option : items) target.Add(option->Clone());
}

void OptionRegistry::RegisterSpin(std::int32_t id, const SharedText& name,
                                  std::int32_t defaultValue, std::int32_t minimum,
                                  std::int32_t maximum) {
    SpinOption option(name, defaultValue, minimum, maximum);
    Add(option.Clone());
    // emplace keeps the first name if an id is registered again, although the option itself has
    // been added by then.
    namesById.emplace(id, name);
}

void RegisterEngineOptions(OptionRegistry& registry, unsigned processors,
                           const std::function<std::string(unsigned)>& localName) {
    if (registry.Registered()) return;
    // A processor count of 0 is raised to 1, which keeps the Threads maximum from falling below
    // its minimum.
    auto n = static_cast<std::int32_t>(std::clamp<unsigned>(processors, 1, platform::MAX_THREADS));
    for (const SpinOptionRow& row : ENGINE_OPTION_ROWS) {
        std::string name = localName ? localName(static_cast<unsigned>(row.id)) : std::string();
        if (name.empty()) name = row.englishName;
        if (name.size() > 126) name.resize(126);  // the resource buffer's size
        // A negative default or maximum is a marker for n, so no row can use a real negative
        // there. With n = 4, Threads becomes default 4, range 1 to 4. The minimum is passed as it
        // stands, so -200 remains -200.
        registry.RegisterSpin(row.id, SharedText(name), row.defaultValue < 0 ? n : row.defaultValue,
                              row.minimum, row.maximum < 0 ? n : row.maximum);
    }
}

OptionRegistry& GetOptionRegistry() {
    static OptionRegistry registry;
    return registry;
}

}  // namespace zuva::host
