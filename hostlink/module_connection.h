// A host's connection to a module: loads it by path, calls Engine, reads the descriptor, sends
// scrambled messages to the announced entry and collects the reports the module calls back with.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "host/wire/channel_key.h"
#include "host/wire/descriptor.h"
#include "host/wire/entry_points.h"
#include "hostlink/messages.h"
#include "hostlink/reports.h"

namespace zuva::hostlink {

class ModuleConnection {
  public:
    ModuleConnection() = default;
    ModuleConnection(const ModuleConnection&) = delete;
    ModuleConnection& operator=(const ModuleConnection&) = delete;
    // The module stays loaded and its threads may still be running: once an initialisation has
    // given it this connection's report function, the reports' inbox outlives the connection
    // (closed, dropping what arrives), since the module may call it at any later time.
    // Releases the module for another connection of this process.
    ~ModuleConnection();

    // Loads the module, derives the keys from its name, calls Engine and decodes the descriptor.
    // Fails, naming why, when the descriptor does not decode or its entry lies outside the
    // module, and when another connection of this process already drives the module.
    bool Load(const std::string& path, std::string* error);
    // Calls Engine again and decodes the fresh descriptor.
    const host::EngineDescriptor& RefreshDescriptor();
    // "" when the last descriptor decoded soundly, else what was wrong with it.
    const std::string& DescriptorProblem() const { return descriptorProblem_; }
    const host::EngineDescriptor& Descriptor() const { return descriptor_; }
    const std::string& ModuleName() const { return moduleName_; }
    const host::ModuleKeys& Keys() const { return keys_; }

    // An initialisation message that links the module's reports to this connection, with seeds
    // that keep the keys the name gave (so nothing changes hands mid-stream).
    host::InitMessage MakeInitMessage(std::int64_t hashKilobytes) const;
    // Sends one message. An initialisation with other seeds switches this side's keys too:
    // wait for the init-done signal before sending more.
    void Send(const MessageBuilder& message);
    void Send(const host::PayloadRecord& record);
    void SendEmpty(std::int32_t tag);
    // Sends bytes exactly as given (already scrambled, or deliberately broken).
    void SendRaw(const std::vector<std::uint8_t>& bytes);

    // The next report, waiting up to timeoutMs.
    std::optional<Report> NextReport(std::uint32_t timeoutMs);
    // Reports up to and including the first that matches, waiting up to timeoutMs in all;
    // every report passed over goes to seen (if given). None on timeout.
    std::optional<Report> WaitFor(const std::function<bool(const Report&)>& match,
                                  std::uint32_t timeoutMs, std::vector<Report>* seen = nullptr);
    // Reports already received and not yet taken.
    std::size_t Pending();
    std::uint32_t BatchesReceived();

  private:
    // What the module's report calls reach: owned by the connection until the module is given
    // its address, then kept for as long as the process runs.
    struct Inbox {
        std::mutex mutex;  // guards the fields below
        std::condition_variable arrived;
        host::ChannelKey reportKey;  // the module's outbound key
        std::deque<Report> queue;
        std::uint32_t batches = 0;
        bool closed = false;  // the connection is gone: reports are dropped
    };

    static std::int32_t OnReports(std::uintptr_t context, const host::MessageRef* message);
    void TakeOverSeeds(const host::PayloadRecord& record);

    void* library_ = nullptr;
    bool claimed_ = false;
    std::string descriptorProblem_;
    host::EngineEntry engine_ = nullptr;
    host::MessageEntry entry_ = nullptr;
    std::string moduleName_;
    host::ModuleKeys keys_;
    host::EngineDescriptor descriptor_;

    host::ChannelKey sendKey_;  // the module's inbound key
    Inbox* inbox_ = new Inbox;
    bool inboxGiven_ = false;  // a message went to the module: it may hold the address
};

}  // namespace zuva::hostlink
