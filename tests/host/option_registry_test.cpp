/*
 * Checks the registry that holds the engine's options: how they are registered, named, changed by
 * the host and copied out. Each test builds its own registry and fills it through
 * RegisterEngineOptions, which takes the processor count and a lookup for localised names. Host
 * changes arrive as an OptionSet passed to Apply, and the search side reads them back by numeric
 * id through ValueById. Both sides share the registry's lock.
 */
#include "host/option_registry.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>

#include "platform/platform.h"

namespace zuva::host {
namespace {

// An empty string tells the registry that no localised name exists, so the English names are used.
std::string NoResources(unsigned) {
    return "";
}

TEST(OptionRegistry, RegistersFifteenSpinOptionsInOrder) {
    OptionRegistry registry;
    RegisterEngineOptions(registry, 6, NoResources);
    // These ids are not in ascending order: the position in items and the id are separate, so
    // items[0] has id 5 and items[2] has id 1. Reordering the registrations breaks code that uses
    // either one.
    const std::vector<std::int32_t> ids = {5, 2, 1, 4, 3, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
    ASSERT_EQ(registry.items.size(), 15u);
    EXPECT_EQ(registry.title, "Zuva Vornel 10");
    for (std::size_t i = 0; i < ids.size(); ++i) {
        EXPECT_TRUE(registry.items[i]->IsSpin());
        EXPECT_EQ(registry.namesById.at(ids[i]), registry.items[i]->name);
    }
    auto* threads = dynamic_cast<SpinOption*>(registry.items[0].get());
    EXPECT_EQ(threads->name, "Threads");
    // The processor count of 6 becomes both the value and the upper limit.
    EXPECT_EQ(threads->value, 6);
    EXPECT_EQ(threads->maximum, 6);
    auto* contempt = dynamic_cast<SpinOption*>(registry.items[1].get());
    EXPECT_EQ(contempt->name, "Contempt value");
    EXPECT_EQ(contempt->minimum, -200);
    EXPECT_EQ(registry.items[4]->name, "Aggresiveness");
    EXPECT_EQ(registry.items[14]->name, "Opp pawn value");

    // Registration happens once.
    RegisterEngineOptions(registry, 2, NoResources);
    EXPECT_EQ(registry.items.size(), 15u);
}

TEST(OptionRegistry, ThreadsRangeFollowsTheProcessorCount) {
    struct Case {
        unsigned processors;
        std::int32_t expected;
    };
    constexpr int MAX = platform::MAX_THREADS;
    // The count is clamped to 1..MAX_THREADS: MAX + 8 gives MAX, and 0 gives 1, so the range never
    // becomes empty.
    for (Case c : {Case{1, 1}, Case{MAX + 8, MAX}, Case{MAX, MAX}, Case{0, 1}}) {
        OptionRegistry registry;
        RegisterEngineOptions(registry, c.processors, NoResources);
        auto* threads = dynamic_cast<SpinOption*>(registry.items[0].get());
        EXPECT_EQ(threads->defaultValue, c.expected);
        EXPECT_EQ(threads->maximum, c.expected);
        EXPECT_EQ(threads->minimum, 1);
    }
}

TEST(OptionRegistry, LocalisedNamesComeFromTheStringTable) {
    OptionRegistry registry;
    RegisterEngineOptions(registry, 4, [](unsigned id) {
        return id == 5 ? std::string("Anzahl Prozessoren") : std::string();
    });
    EXPECT_EQ(registry.items[0]->name, "Anzahl Prozessoren");
    EXPECT_EQ(registry.items[1]->name, "Contempt value");  // absent: the English literal
    std::int32_t v = 0;
    EXPECT_TRUE(registry.ValueById(5, v));
    EXPECT_EQ(v, 4);
}

OptionSet IncomingSpin(const char* name, std::int32_t value) {
    OptionSet set;
    set.Add(std::make_unique<SpinOption>(name, value, 0, 0));
    return set;
}

TEST(OptionRegistry, ApplySetsChangedForTheLastSetOnly) {
    OptionRegistry registry;
    RegisterEngineOptions(registry, 4, NoResources);
    OptionSet own;
    registry.CopyInto(own);
    EXPECT_TRUE(registry.Apply(own));  // every option matches
    EXPECT_TRUE(registry.changed);
    // The flag describes the latest Apply alone, so a set without a match clears the true left by
    // the one before.
    EXPECT_FALSE(registry.Apply(IncomingSpin("Unknown", 1)));
    EXPECT_FALSE(registry.changed);
    EXPECT_TRUE(registry.Apply(IncomingSpin("Selectivity", 6)));
    EXPECT_TRUE(registry.changed);
    std::int32_t v = 0;
    EXPECT_TRUE(registry.ValueById(1, v));
    EXPECT_EQ(v, 6);
    EXPECT_TRUE(registry.Apply(IncomingSpin("Contempt value", 500)));  // stored as received
    EXPECT_TRUE(registry.ValueById(2, v));
    EXPECT_EQ(v, 500);
    // The name matches but the kind does not, so a choice cannot overwrite a spin option.
    OptionSet wrongKind;
    wrongKind.Add(std::make_unique<ChoiceOption>("Contempt value", 1, std::vector<SharedText>{}));
    EXPECT_FALSE(registry.Apply(wrongKind));
    EXPECT_FALSE(registry.ValueById(99, v));
}

// A search reads the values under the registry's lock: an apply from the host's thread waits
// until the reader lets go.
TEST(OptionRegistry, ApplyWaitsWhileTheValuesAreRead) {
    OptionRegistry registry;
    RegisterEngineOptions(registry, 4, NoResources);
    std::thread host;
    std::int32_t v = 0;
    {
        std::lock_guard reading(registry.Lock());
        host = std::thread([&] { registry.Apply(IncomingSpin("Selectivity", 6)); });
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // ValueById runs while this thread already holds the lock, so it must not wait for that
        // lock itself. The value is still the default of 2.
        EXPECT_TRUE(registry.ValueById(1, v));
        EXPECT_EQ(v, 2) << "applied while the values were read";
    }
    // The join has to come after the block that holds the lock; inside it, Apply would wait for
    // the lock and this thread for Apply, for ever.
    host.join();
    EXPECT_TRUE(registry.ValueById(1, v));
    EXPECT_EQ(v, 6);
}

TEST(OptionRegistry, CopyIntoReplacesTheTargetWithClones) {
    OptionRegistry registry;
    RegisterEngineOptions(registry, 2, NoResources);
    registry.Apply(IncomingSpin("Threads", 1));
    // The old title and the stale option must both be gone after the copy, which shows that
    // CopyInto replaces and does not merge.
    OptionSet target("old");
    target.Add(std::make_unique<CheckOption>("stale", true));
    registry.CopyInto(target);
    EXPECT_EQ(target.title, "Zuva Vornel 10");
    ASSERT_EQ(target.items.size(), 15u);
    EXPECT_EQ(target.items[0]->IntValue(), 1);
    target.items[0]->SetInt(2);  // a clone: the registry keeps its value
    EXPECT_EQ(registry.items[0]->IntValue(), 1);
}

}  // namespace
}  // namespace zuva::host
