// The engine's registered options: the values Search control reads by id at the start of a search.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "host/wire/options.h"

namespace zuva::host {

class OptionRegistry : public OptionSet {
  public:
    OptionRegistry();

    // The locked form: changed = OptionSet::apply(incoming), so it reflects the last set only.
    bool Apply(const OptionSet& incoming) override;
    // The current value of a registered spin or choice option. Call with lock() held.
    bool ValueById(std::int32_t id, std::int32_t& out) const;
    // Empties target, copies the title and appends a clone of every option in registry order.
    void CopyInto(OptionSet& target) const;

    void RegisterSpin(std::int32_t id, const SharedText& name, std::int32_t defaultValue,
                      std::int32_t minimum, std::int32_t maximum);
    bool Registered() const { return !namesById.empty(); }

    // A recursive lock, as a system critical section is. Guards the values and `changed`.
    std::recursive_mutex& Lock() const { return lock_; }

    bool changed = false;
    std::map<std::int32_t, SharedText> namesById;

  private:
    mutable std::recursive_mutex lock_;
};

// One row of the registration table.
struct SpinOptionRow {
    std::int32_t id;
    const char* englishName;
    std::int32_t defaultValue;  // -1: the processor count
    std::int32_t minimum;
    std::int32_t maximum;  // -1: the processor count
};
extern const SpinOptionRow ENGINE_OPTION_ROWS[15];

// Registers the fifteen spin options unless registration was done. localName(id) gives the
// string-table text of an id ("" when absent: the English literal is used).
void RegisterEngineOptions(OptionRegistry& registry, unsigned processors,
                           const std::function<std::string(unsigned)>& localName);

// The module's registry.
OptionRegistry& GetOptionRegistry();

}  // namespace zuva::host
