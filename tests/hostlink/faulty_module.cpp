// A module whose Engine hands out a descriptor with one fault, chosen by ZUVA_FAULTY_DESCRIPTOR
// when Engine is called: a host must refuse it by what it decodes, never call into it.
//   sound      a correct block (entry: a function of this module that ignores every message)
//   noise      scrambled under another name, as a module that named itself differently would
//   length     the record length one word too long
//   name       an empty engine name
//   entry      an entry address outside this module
//   zero       a block of length 0
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/wire/channel_key.h"
#include "host/wire/descriptor.h"
#include "host/wire/entry_points.h"
#include "host/wire/message_stream.h"
#include "platform/platform.h"

#ifdef _WIN32
#define ZUVA_EXPORT __declspec(dllexport)
#else
#define ZUVA_EXPORT __attribute__((visibility("default")))
#endif

namespace {

using namespace zuva::host;

extern "C" std::int32_t IgnoreMessage(std::uintptr_t, const MessageRef*) {
    return 0;
}

MessageStream& BlockStream() {
    static MessageStream stream;
    return stream;
}

std::string Fault() {
    const char* f = std::getenv("ZUVA_FAULTY_DESCRIPTOR");
    return f ? f : "sound";
}

}  // namespace

extern "C" ZUVA_EXPORT std::int32_t Engine(std::uintptr_t* out) {
    const std::string f = Fault();
    std::string name = ModuleNameFromPath(zuva::platform::ModulePath(), '/');
    if (f == "noise") name = "another-" + name;
    EngineDescriptor d;
    d.authorLine = "Test Author";
    d.engineName = f == "name" ? "" : ENGINE_NAME;
    d.titleLine = TITLE_LINE;
    d.nationCode = NATION_CODE;
    d.entryPoint = {
        reinterpret_cast<std::uintptr_t>(f == "entry" ? reinterpret_cast<void*>(&std::abort)
                                                      : reinterpret_cast<void*>(&IgnoreMessage)),
        0};
    MessageStream& s = BlockStream();
    s.Reset();
    d.Write(s);
    auto length = static_cast<std::size_t>(s.DataLength());
    if (f == "length") s.PatchInt32(4, static_cast<std::int32_t>(length));
    ScrambleDescriptor(s.Payload(), length, DeriveModuleKeys(name).descriptorSeed);
    out[0] = reinterpret_cast<std::uintptr_t>(s.Payload());
    out[1] = f == "zero" ? 0 : length;
    return 0;
}
