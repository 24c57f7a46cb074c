#include "hostlink/module_connection.h"

#include <chrono>
#include <filesystem>
#include <set>
#include <system_error>

#include "hostlink/descriptor_check.h"
#include "platform/platform.h"

namespace zuva::hostlink {

using namespace zuva::host;

namespace {

#ifdef _WIN32
constexpr char SEPARATOR = '\\';
#else
constexpr char SEPARATOR = '/';
#endif

std::int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A loaded module is one engine per process: a second connection would take its reports over
// and could shut it down under the first.
std::mutex& ClaimsMutex() {
    static std::mutex m;
    return m;
}

std::set<void*>& ClaimedLibraries() {
    static std::set<void*> claimed;
    return claimed;
}

bool Claim(void* library) {
    std::lock_guard guard(ClaimsMutex());
    return ClaimedLibraries().insert(library).second;
}

void Release(void* library) {
    std::lock_guard guard(ClaimsMutex());
    ClaimedLibraries().erase(library);
}

// Inboxes a module was given, kept to the end of the process (never destroyed, since module
// threads may report while the process exits).
template <typename Inbox>
void KeepForever(Inbox* inbox) {
    static std::mutex m;
    static auto* kept = new std::vector<Inbox*>;
    std::lock_guard guard(m);
    kept->push_back(inbox);
}

}  // namespace

ModuleConnection::~ModuleConnection() {
    if (inboxGiven_) {
        {
            std::lock_guard guard(inbox_->mutex);
            inbox_->closed = true;
            inbox_->queue.clear();
        }
        KeepForever(inbox_);
    } else {
        delete inbox_;
    }
    if (claimed_) Release(library_);
}

bool ModuleConnection::Load(const std::string& path, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        engine_ = nullptr;
        entry_ = nullptr;
        return false;
    };
    if (library_ != nullptr) return fail("this connection already has a module");
    // An absolute path: a bare name would be looked up along the system's library path.
    std::error_code ec;
    std::string full = path.empty() ? path : std::filesystem::absolute(path, ec).string();
    if (ec || full.empty()) return fail("cannot load module " + path + ": no such path");
    std::string why;
    void* library = platform::OpenLibrary(full, &why);
    if (library == nullptr) return fail("cannot load module " + path + ": " + why);
    if (!Claim(library))
        return fail("module " + path + " is already driven by another connection in this process");
    library_ = library;
    claimed_ = true;
    engine_ = reinterpret_cast<EngineEntry>(platform::FindSymbol(library_, ENGINE_SYMBOL));
    if (engine_ == nullptr) return fail("module " + path + " has no Engine export");
    // The module names itself from the path the system gives for it (links resolved, relative
    // paths made whole); taking the same path gives the same name and keys.
    std::string loaded = platform::LibraryPathOf(reinterpret_cast<const void*>(engine_));
    moduleName_ = ModuleNameFromPath(loaded.empty() ? full : loaded, SEPARATOR);
    keys_ = DeriveModuleKeys(moduleName_);
    sendKey_ = keys_.inbound;
    {
        std::lock_guard guard(inbox_->mutex);
        inbox_->reportKey = keys_.outbound;
    }
    RefreshDescriptor();
    if (!descriptorProblem_.empty())
        return fail("the descriptor of module " + path + " does not decode under the name '" +
                    moduleName_ + "': " + descriptorProblem_);
    const auto entry = reinterpret_cast<const void*>(descriptor_.entryPoint.address);
    if (entry == nullptr)
        return fail("the descriptor of module " + path + " names no message entry");
    if (!platform::SameLibrary(entry, reinterpret_cast<const void*>(engine_)))
        return fail("the descriptor of module " + path +
                    " names a message entry outside the module");
    entry_ = reinterpret_cast<MessageEntry>(descriptor_.entryPoint.address);
    return true;
}

const EngineDescriptor& ModuleConnection::RefreshDescriptor() {
    std::uintptr_t out[2] = {0, 0};
    if (engine_ != nullptr) engine_(out);
    std::vector<std::uint8_t> block;
    if (out[0] != 0 && out[1] > 0 && out[1] <= std::uintptr_t(MessageStream::MAX_PAYLOAD)) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(out[0]);
        block.assign(bytes, bytes + out[1]);
    }
    ScrambleDescriptor(block.data(), block.size(), keys_.descriptorSeed);
    descriptorProblem_ = DescriptorBlockProblem(block.data(), block.size());
    MessageStream s;
    s.WriteBytes(block.data(), static_cast<std::int32_t>(block.size()));
    s.SetPosition(4);
    descriptor_.Read(s);
    return descriptor_;
}

InitMessage ModuleConnection::MakeInitMessage(std::int64_t hashKilobytes) const {
    InitMessage init;
    init.hostLink.inboundSeed = keys_.inboundSeed;
    init.hostLink.outboundSeed = keys_.outboundSeed;
    init.hostLink.reportFunction = {reinterpret_cast<std::uintptr_t>(&ModuleConnection::OnReports),
                                    reinterpret_cast<std::uintptr_t>(inbox_)};
    init.memory.hashKilobytes = hashKilobytes;
    return init;
}

void ModuleConnection::TakeOverSeeds(const PayloadRecord& record) {
    if (const auto* init = dynamic_cast<const InitMessage*>(&record)) {
        sendKey_ = ChannelKey::FromSeed(init->hostLink.inboundSeed);
        std::lock_guard guard(inbox_->mutex);
        inbox_->reportKey = ChannelKey::FromSeed(init->hostLink.outboundSeed);
    }
}

void ModuleConnection::SendRaw(const std::vector<std::uint8_t>& bytes) {
    if (entry_ == nullptr) return;
    // Any message may be an initialisation that gives the module the inbox's address.
    inboxGiven_ = true;
    MessageRef message{reinterpret_cast<std::uintptr_t>(bytes.data()), bytes.size()};
    entry_(0, &message);
}

void ModuleConnection::Send(const MessageBuilder& message) {
    SendRaw(message.Scrambled(sendKey_));
}

void ModuleConnection::Send(const PayloadRecord& record) {
    MessageBuilder message;
    message.Add(record);
    Send(message);
    TakeOverSeeds(record);
}

void ModuleConnection::SendEmpty(std::int32_t tag) {
    MessageBuilder message;
    message.AddEmpty(tag);
    Send(message);
}

// Called by the module with its report lock held: copy, decode, queue, return at once.
std::int32_t ModuleConnection::OnReports(std::uintptr_t context, const MessageRef* message) {
    auto* inbox = reinterpret_cast<Inbox*>(context);
    if (inbox == nullptr || message == nullptr || message->address == 0) return 0;
    if (message->length > std::uintptr_t(MessageStream::MAX_PAYLOAD)) return 0;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(message->address);
    std::vector<std::uint8_t> plain(bytes, bytes + message->length);
    std::int64_t now = NowMs();
    std::lock_guard guard(inbox->mutex);
    if (inbox->closed) return 0;
    DescrambleMessage(plain.data(), plain.size(), inbox->reportKey);
    std::uint32_t batch = ++inbox->batches;
    for (Report& r : DecodeBatch(plain.data(), plain.size())) {
        r.batch = batch;
        r.receivedMs = now;
        inbox->queue.push_back(std::move(r));
    }
    inbox->arrived.notify_all();
    return 0;
}

std::optional<Report> ModuleConnection::NextReport(std::uint32_t timeoutMs) {
    std::unique_lock lock(inbox_->mutex);
    if (!inbox_->arrived.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                  [&] { return !inbox_->queue.empty(); }))
        return std::nullopt;
    Report r = std::move(inbox_->queue.front());
    inbox_->queue.pop_front();
    return r;
}

std::optional<Report> ModuleConnection::WaitFor(const std::function<bool(const Report&)>& match,
                                                std::uint32_t timeoutMs,
                                                std::vector<Report>* seen) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        std::optional<Report> r =
            NextReport(static_cast<std::uint32_t>(std::max<long long>(left.count(), 0)));
        if (!r) return std::nullopt;
        if (match(*r)) return r;
        if (seen) seen->push_back(std::move(*r));
    }
}

std::size_t ModuleConnection::Pending() {
    std::lock_guard guard(inbox_->mutex);
    return inbox_->queue.size();
}

std::uint32_t ModuleConnection::BatchesReceived() {
    std::lock_guard guard(inbox_->mutex);
    return inbox_->batches;
}

}  // namespace zuva::hostlink
