/*
 * Holds the four kinds of engine option and the ordered set that owns them, with their wire forms.
 * OptionSet frames each option as a record led by its type code; on reading, MakeOption turns that
 * code into an empty object, which then reads its own fields. Each kind's Read and Write must keep
 * the same field order. Values arriving from the host are merged into an existing set by Apply,
 * which changes current values only.
 */
#include "host/wire/options.h"

namespace zuva::host {

CheckOption::CheckOption(SharedText optionName, bool defaultOn)
    : defaultValue(defaultOn ? 1 : 0), value(defaultOn ? 1 : 0) {
    // Assigned in the body because name belongs to the base class and cannot appear in this
    // initialiser list.
    name = std::move(optionName);
}

void CheckOption::Read(MessageStream& stream) {
    stream.ReadText(name, MessageStream::TEXT_LIMIT);
    // The bytes are kept as received; BoolValue and BoolDefault treat anything but 0 as on.
    defaultValue = stream.ReadByte();
    value = stream.ReadByte();
}

void CheckOption::Write(MessageStream& stream) const {
    stream.WriteText(name);
    stream.WriteByte(defaultValue);
    stream.WriteByte(value);
}

SpinOption::SpinOption(SharedText optionName, std::int32_t defaultV, std::int32_t minimumV,
                       std::int32_t maximumV)
    : defaultValue(defaultV), value(defaultV), minimum(minimumV), maximum(maximumV) {
    name = std::move(optionName);
}

// Missing trailing fields read as 0. The value is stored without being held to minimum and
// maximum.
void SpinOption::Read(MessageStream& stream) {
    stream.ReadText(name, MessageStream::TEXT_LIMIT);
    defaultValue = stream.ReadInt32();
    value = stream.ReadInt32();
    minimum = stream.ReadInt32();
    maximum = stream.ReadInt32();
}

void SpinOption::Write(MessageStream& stream) const {
    stream.WriteText(name);
    stream.WriteInt32(defaultValue);
    stream.WriteInt32(value);
    stream.WriteInt32(minimum);
    stream.WriteInt32(maximum);
}

// defaultText is declared before value, so the copy is made before defaultV is moved from.
// Swapping the two fields in the class would leave the default taken from a moved-from text.
TextOption::TextOption(SharedText optionName, SharedText defaultV)
    : defaultText(defaultV), value(std::move(defaultV)) {
    name = std::move(optionName);
}

void TextOption::Read(MessageStream& stream) {
    stream.ReadText(name, MessageStream::TEXT_LIMIT);
    // Both values are read with the short limit, so they must stay under 255 bytes to be accepted.
    stream.ReadText(defaultText, MessageStream::SHORT_TEXT_LIMIT);
    stream.ReadText(value, MessageStream::SHORT_TEXT_LIMIT);
}

void TextOption::Write(MessageStream& stream) const {
    stream.WriteText(name);
    stream.WriteText(defaultText);
    stream.WriteText(value);
}

ChoiceOption::ChoiceOption(SharedText optionName, std::int32_t defaultI,
                           std::vector<SharedText> list)
    : defaultIndex(defaultI), value(defaultI), choices(std::move(list)) {
    name = std::move(optionName);
}

void ChoiceOption::Read(MessageStream& stream) {
    stream.ReadText(name, MessageStream::TEXT_LIMIT);
    // Both indices come before the list they refer to and are stored as received.
    defaultIndex = stream.ReadInt32();
    value = stream.ReadInt32();
    std::int32_t count = stream.ReadInt32();
    choices.clear();
    // Each text needs at least its count word: stop when the record is used up.
    for (std::int32_t i = 0; i < count && stream.Remaining() > 0; ++i) {
        SharedText choice;
        // Only accepted texts are kept, so choices can end up shorter than count. A negative count
        // leaves it empty.
        if (stream.ReadText(choice, MessageStream::SHORT_TEXT_LIMIT))
            choices.push_back(std::move(choice));
    }
}

void ChoiceOption::Write(MessageStream& stream) const {
    stream.WriteText(name);
    stream.WriteInt32(defaultIndex);
    stream.WriteInt32(value);
    stream.WriteInt32(static_cast<std::int32_t>(choices.size()));
    for (const SharedText& choice : choices) stream.WriteText(choice);
}

std::unique_ptr<EngineOption> MakeOption(std::int32_t typeCode) {
    switch (typeCode) {
        case OPTION_CHECK:
            return std::make_unique<CheckOption>();
        case OPTION_SPIN:
            return std::make_unique<SpinOption>();
        case OPTION_TEXT:
            return std::make_unique<TextOption>();
        case OPTION_CHOICE:
            return std::make_unique<ChoiceOption>();
        default:
            // A null result lets OptionSet::Read pass over a kind it does not know.
            return nullptr;
    }
}

// The kind must match as well as the name, so the setter chosen below fits the stored option. Its
// default, range and choices stay as they were.
bool ApplyOption(std::vector<std::unique_ptr<EngineOption>>& items, const EngineOption& incoming) {
    for (auto& option : items) {
        if (option->TypeCode() != incoming.TypeCode() || !(option->name == incoming.name)) continue;
        if (incoming.IsCheck())
            option->SetBool(incoming.BoolValue());
        else if (incoming.IsText())
            option->SetText(incoming.TextValue());
        else
            option->SetInt(incoming.IntValue());
        // Stops at the first match, so a later option with the same kind and name is left alone.
        return true;
    }
    return false;
}

// The items are owned through unique_ptr, so each is cloned; Clone keeps the concrete kind, and
// the two sets share no option objects.
OptionSet::OptionSet(const OptionSet& other) : title(other.title) {
    for (const auto& option : other.items) items.push_back(option->Clone());
}

OptionSet& OptionSet::operator=(const OptionSet& other) {
    // Without this check, self-assignment would clear the very items it is about to clone.
    if (this == &other) return *this;
    title = other.title;
    items.clear();
    for (const auto& option : other.items) items.push_back(option->Clone());
    return *this;
}

bool OptionSet::Apply(const OptionSet& incoming) {
    bool any = false;
    // ApplyOption stands left of || so that it runs for every option, even after an earlier match.
    for (const auto& option : incoming.items) any = ApplyOption(items, *option) || any;
    return any;
}

void OptionSet::Clear() {
    title.Clear();
    items.clear();
}

// Goes by name alone, whatever the kind. The set keeps ownership, so the pointer dies with a
// Clear, an assignment or a Read.
const EngineOption* OptionSet::Find(const SharedText& optionName) const {
    for (const auto& option : items)
        if (option->name == optionName) return option.get();
    return nullptr;
}

void OptionSet::Write(MessageStream& stream) const {
    stream.BeginWriteRecord();
    stream.WriteText(title);
    stream.WriteInt32(static_cast<std::int32_t>(items.size()));
    for (const auto& option : items) {
        stream.BeginWriteRecord();
        // The type code comes first because the reader needs it to create the object before any
        // field can be read.
        stream.WriteInt32(option->TypeCode());
        option->Write(stream);
        stream.EndWriteRecord();
    }
    stream.EndWriteRecord();
}

void OptionSet::Read(MessageStream& stream) {
    Clear();
    stream.BeginReadRecord();
    stream.ReadText(title, MessageStream::SHORT_TEXT_LIMIT);
    std::int32_t count = stream.ReadInt32();
    // A record absent from the data would read as an unknown kind and be skipped: stop there.
    for (std::int32_t i = 0; i < count && stream.Remaining() > 0; ++i) {
        stream.BeginReadRecord();
        if (auto option = MakeOption(stream.ReadInt32())) {
            option->Read(stream);
            items.push_back(std::move(option));
        }
        // Closes the record for unknown kinds too, which moves the cursor to the next option.
        // Items can therefore hold fewer options than count.
        stream.EndReadRecord();
    }
    stream.EndReadRecord();
}

}  // namespace zuva::host
