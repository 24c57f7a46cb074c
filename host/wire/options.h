// The options the engine offers to the host: four kinds, and the titled ordered set that travels
// in the descriptor and in the options message.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "host/wire/message_stream.h"
#include "host/wire/shared_text.h"
#include "host/wire/vocabulary.h"

namespace zuva::host {

class EngineOption {
  public:
    virtual ~EngineOption() = default;
    bool isCheck() const { return typeCode() == OPTION_CHECK; }
    bool isSpin() const { return typeCode() == OPTION_SPIN; }
    bool isText() const { return typeCode() == OPTION_TEXT; }
    bool isChoice() const { return typeCode() == OPTION_CHOICE; }
    virtual bool boolValue() const { return false; }
    virtual std::int32_t intValue() const { return 0; }
    virtual SharedText textValue() const { return {}; }
    virtual bool boolDefault() const { return false; }
    virtual std::int32_t intDefault() const { return 0; }
    virtual SharedText textDefault() const { return {}; }
    virtual void setBool(bool) {}
    virtual void setInt(std::int32_t) {}
    virtual void setText(const SharedText&) {}
    virtual std::int32_t typeCode() const = 0;
    virtual std::unique_ptr<EngineOption> clone() const = 0;
    // The fields after the type code (the caller handles the option's record and type code).
    virtual void read(MessageStream& stream) = 0;
    virtual void write(MessageStream& stream) const = 0;
    virtual void resetToDefault() = 0;
    virtual bool isDefault() const = 0;

    SharedText name;
};

// The kind's type code and copy for each option class.
template <typename Self, std::int32_t Code>
class OptionOf : public EngineOption {
  public:
    std::int32_t typeCode() const override { return Code; }
    std::unique_ptr<EngineOption> clone() const override {
        return std::make_unique<Self>(static_cast<const Self&>(*this));
    }
};

class CheckOption final : public OptionOf<CheckOption, OPTION_CHECK> {
  public:
    CheckOption() = default;
    CheckOption(SharedText optionName, bool defaultOn);
    bool boolValue() const override { return value != 0; }
    bool boolDefault() const override { return defaultValue != 0; }
    void setBool(bool v) override { value = v ? 1 : 0; }
    void read(MessageStream& stream) override;
    void write(MessageStream& stream) const override;
    void resetToDefault() override { value = defaultValue; }
    bool isDefault() const override { return value == defaultValue; }

    std::uint8_t defaultValue = 0;
    std::uint8_t value = 0;
};

class SpinOption final : public OptionOf<SpinOption, OPTION_SPIN> {
  public:
    SpinOption() = default;
    SpinOption(SharedText optionName, std::int32_t defaultV, std::int32_t minimumV,
               std::int32_t maximumV);
    std::int32_t intValue() const override { return value; }
    std::int32_t intDefault() const override { return defaultValue; }
    void setInt(std::int32_t v) override { value = v; }
    void read(MessageStream& stream) override;
    void write(MessageStream& stream) const override;
    void resetToDefault() override { value = defaultValue; }
    bool isDefault() const override { return value == defaultValue; }

    std::int32_t defaultValue = 0;
    std::int32_t value = 0;
    std::int32_t minimum = 0;
    std::int32_t maximum = 0;
};

class TextOption final : public OptionOf<TextOption, OPTION_TEXT> {
  public:
    TextOption() = default;
    TextOption(SharedText optionName, SharedText defaultV);
    SharedText textValue() const override { return value; }
    SharedText textDefault() const override { return defaultText; }
    void setText(const SharedText& v) override { value = v; }
    void read(MessageStream& stream) override;
    void write(MessageStream& stream) const override;
    void resetToDefault() override { value = defaultText; }
    bool isDefault() const override { return value == defaultText; }

    SharedText defaultText;
    SharedText value;
};

class ChoiceOption final : public OptionOf<ChoiceOption, OPTION_CHOICE> {
  public:
    ChoiceOption() = default;
    ChoiceOption(SharedText optionName, std::int32_t defaultI, std::vector<SharedText> list);
    std::int32_t intValue() const override { return value; }
    std::int32_t intDefault() const override { return defaultIndex; }
    void setInt(std::int32_t v) override { value = v; }
    void read(MessageStream& stream) override;
    void write(MessageStream& stream) const override;
    void resetToDefault() override { value = defaultIndex; }
    bool isDefault() const override { return value == defaultIndex; }

    std::int32_t defaultIndex = 0;
    std::int32_t value = 0;
    std::vector<SharedText> choices;
};

// A new empty option of the kind, or none for any other code.
std::unique_ptr<EngineOption> makeOption(std::int32_t typeCode);

// Applies one incoming option to the first option of items with the same kind and name
// (case-sensitive); the value is stored as received. True when one matched.
bool applyOption(std::vector<std::unique_ptr<EngineOption>>& items, const EngineOption& incoming);

class OptionSet {
  public:
    OptionSet() = default;
    explicit OptionSet(SharedText setTitle) : title(std::move(setTitle)) {}
    OptionSet(const OptionSet& other);
    OptionSet& operator=(const OptionSet& other);
    virtual ~OptionSet() = default;

    // Applies every incoming option in order; true when any of them matched.
    virtual bool apply(const OptionSet& incoming);

    void clear();  // empties the title and destroys every option
    void add(std::unique_ptr<EngineOption> option) { items.push_back(std::move(option)); }
    const EngineOption* find(const SharedText& optionName) const;

    void write(MessageStream& stream) const;
    void read(MessageStream& stream);

    SharedText title;
    std::vector<std::unique_ptr<EngineOption>> items;
};

}  // namespace zuva::host
