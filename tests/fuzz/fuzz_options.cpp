// The option-set reader on arbitrary bytes: reading never leaves the data, and what was read
// writes and reads back to the same options.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "host/wire/options.h"

using namespace zuva::host;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > std::size_t(MessageStream::MAX_PAYLOAD)) return 0;
    MessageStream in;
    in.WriteBytes(data, static_cast<std::int32_t>(size));
    in.SetPosition(4);
    OptionSet set;
    set.Read(in);
    if (in.Depth() != 0 || in.Position() > 4 + in.DataLength()) std::abort();

    MessageStream out;
    set.Write(out);
    out.SetPosition(4);
    OptionSet again;
    again.Read(out);
    if (!(again.title == set.title) || again.items.size() != set.items.size()) std::abort();
    for (std::size_t i = 0; i < set.items.size(); ++i) {
        const EngineOption& a = *set.items[i];
        const EngineOption& b = *again.items[i];
        if (a.TypeCode() != b.TypeCode() || !(a.name == b.name) || a.IntValue() != b.IntValue() ||
            a.BoolValue() != b.BoolValue() || !(a.TextValue() == b.TextValue()))
            std::abort();
    }
    OptionSet target = set;  // copies clone every option
    target.Apply(set);
    return 0;
}
