// The naming check's own test: one function breaks the convention, every other name keeps it.
// Built into nothing; tests/naming/expect_misnamed runs scripts/check-naming on it.
#include <cstdint>

namespace zuva::naming_fixture {

constexpr int MAX_DEPTH = 64;
enum class Outcome { Plain, Draw };
enum : std::uint8_t { NULL_ALLOWED = 1 };

struct NodeCount {
    std::uint64_t visitedNodes = 0;
    int Depth() const { return depth_ % MAX_DEPTH; }

  private:
    int depth_ = 0;
};

template <typename Value, int Size>
Value FirstOf(const Value (&values)[Size]) {
    return values[0];
}

// Misnamed: functions are UpperCamel.
int count_nodes(const NodeCount& count) {
    int localTotal = count.Depth() + NULL_ALLOWED;
    return localTotal + int(Outcome::Plain);
}

}  // namespace zuva::naming_fixture
