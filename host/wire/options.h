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
    bool IsCheck() const { return TypeCode() == OPTION_CHECK; }
    bool IsSpin() const { return TypeCode() == OPTION_SPIN; }
    bool IsText() const { return TypeCode() == OPTION_TEXT; }
    bool IsChoice() const { return TypeCode() == OPTION_CHOICE; }
    virtual bool BoolValue() const { return false; }
    virtual std::int32_t IntValue() const { return 0; }
    virtual SharedText TextValue() const { return {}; }
    virtual bool BoolDefault() const { return false; }
    virtual std::int32_t IntDefault() const { return 0; }
    virtual SharedText TextDefault() const { return {}; }
    virtual void SetBool(bool) {}
    virtual void SetInt(std::int32_t) {}
    virtual void SetText(const SharedText&) {}
    virtual std::int32_t TypeCode() const = 0;
    virtual std::unique_ptr<EngineOption> Clone() const = 0;
    // The fields after the type code (the caller handles the option's record and type code).
    virtual void Read(MessageStream& stream) = 0;
    virtual void Write(MessageStream& stream) const = 0;
    virtual void ResetToDefault() = 0;
    virtual bool IsDefault() const = 0;

    SharedText name;
};

// The kind's type code and copy for each option class.
template <typename Self, std::int32_t Code>
class OptionOf : public EngineOption {
  public:
    std::int32_t TypeCode() const override { return Code; }
    std::unique_ptr<EngineOption> Clone() const override {
        return std::make_unique<Self>(static_cast<const Self&>(*this));
    }
};

class CheckOption final : public OptionOf<CheckOption, OPTION_CHECK> {
  public:
    CheckOption() = default;
    CheckOption(SharedText optionName, bool defaultOn);
    bool BoolValue() const override { return value != 0; }
    bool BoolDefault() const override { return defaultValue != 0; }
    void SetBool(bool v) override { value = v ? 1 : 0; }
    void Read(MessageStream& stream) override;
    void Write(MessageStream& stream) const override;
    void ResetToDefault() override { value = defaultValue; }
    bool IsDefault() const override { return value == defaultValue; }

    std::uint8_t defaultValue = 0;
    std::uint8_t value = 0;
};

class SpinOption final : public OptionOf<SpinOption, OPTION_SPIN> {
  public:
    SpinOption() = default;
    SpinOption(SharedText optionName, std::int32_t defaultV, std::int32_t minimumV,
               std::int32_t maximumV);
    std::int32_t IntValue() const override { return value; }
    std::int32_t IntDefault() const override { return defaultValue; }
    void SetInt(std::int32_t v) override { value = v; }
    void Read(MessageStream& stream) override;
    void Write(MessageStream& stream) const override;
    void ResetToDefault() override { value = defaultValue; }
    bool IsDefault() const override { return value == defaultValue; }

    std::int32_t defaultValue = 0;
    std::int32_t value = 0;
    std::int32_t minimum = 0;
    std::int32_t maximum = 0;
};

class TextOption final : public OptionOf<TextOption, OPTION_TEXT> {
  public:
    TextOption() = default;
    TextOption(SharedText optionName, SharedText defaultV);
    SharedText TextValue() const override { return value; }
    SharedText TextDefault() const override { return defaultText; }
    void SetText(const SharedText& v) override { value = v; }
    void Read(MessageStream& stream) override;
    void Write(MessageStream& stream) const override;
    void ResetToDefault() override { value = defaultText; }
    bool IsDefault() const override { return value == defaultText; }

    SharedText defaultText;
    SharedText value;
};

class ChoiceOption final : public OptionOf<ChoiceOption, OPTION_CHOICE> {
  public:
    ChoiceOption() = default;
    ChoiceOption(SharedText optionName, std::int32_t defaultI, std::vector<SharedText> list);
    std::int32_t IntValue() const override { return value; }
    std::int32_t IntDefault() const override { return defaultIndex; }
    void SetInt(std::int32_t v) override { value = v; }
    void Read(MessageStream& stream) override;
    void Write(MessageStream& stream) const override;
    void ResetToDefault() override { value = defaultIndex; }
    bool IsDefault() const override { return value == defaultIndex; }

    std::int32_t defaultIndex = 0;
    std::int32_t value = 0;
    std::vector<SharedText> choices;
};

// A new empty option of the kind, or none for any other code.
std::unique_ptr<EngineOption> MakeOption(std::int32_t typeCode);

// Applies one incoming option to the first option of items with the same kind and name
// (case-sensitive); the value is stored as received. True when one matched.
bool ApplyOption(std::vector<std::unique_ptr<EngineOption>>& items, const EngineOption& incoming);

class OptionSet {
  public:
    OptionSet() = default;
    explicit OptionSet(SharedText setTitle) : title(std::move(setTitle)) {}
    OptionSet(const OptionSet& other);
    OptionSet& operator=(const OptionSet& other);
    virtual ~OptionSet() = default;

    // Applies every incoming option in order; true when any of them matched.
    virtual bool Apply(const OptionSet& incoming);

    void Clear();  // empties the title and destroys every option
    void Add(std::unique_ptr<EngineOption> option) { items.push_back(std::move(option)); }
    const EngineOption* Find(const SharedText& optionName) const;

    void Write(MessageStream& stream) const;
    void Read(MessageStream& stream);

    SharedText title;
    std::vector<std::unique_ptr<EngineOption>> items;
};

}  // namespace zuva::host
