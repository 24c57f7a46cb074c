#include "tools/zuva-host/print.h"

namespace zuva::tools {

using namespace zuva::host;

namespace {

const char* KindName(const EngineOption& o) {
    if (o.IsCheck()) return "check";
    if (o.IsSpin()) return "spin";
    if (o.IsText()) return "text";
    if (o.IsChoice()) return "choice";
    return "unknown";
}

}  // namespace

void PrintDescriptor(std::FILE* out, const EngineDescriptor& d) {
    std::fprintf(out, "descriptor name=\"%s\" author=\"%s\" title=\"%s\" nation=\"%s\"\n",
                 d.engineName.Str().c_str(), d.authorLine.Str().c_str(), d.titleLine.Str().c_str(),
                 d.nationCode.Str().c_str());
    std::fprintf(out, "capabilities");
    for (std::size_t i = 0; i < d.capabilityWords.size(); ++i)
        std::fprintf(out, "%c0x%llx", i ? ',' : '=',
                     static_cast<unsigned long long>(d.capabilityWords[i]));
    std::fprintf(out, " processors=%d reserved=%d fixed=%d bitmaps=%d,%d,%d entry=%s\n",
                 d.processorCount, d.reservedWord, d.fixedNumber, d.bitmapIds[0], d.bitmapIds[1],
                 d.bitmapIds[2], d.entryPoint.address ? "set" : "none");
    std::fprintf(out, "options title=\"%s\" count=%zu\n", d.options.title.Str().c_str(),
                 d.options.items.size());
    int n = 0;
    for (const auto& o : d.options.items) {
        std::fprintf(out, "option %d %s \"%s\"", ++n, KindName(*o), o->name.Str().c_str());
        if (const auto* spin = dynamic_cast<const SpinOption*>(o.get()))
            std::fprintf(out, " default=%d value=%d min=%d max=%d", spin->defaultValue, spin->value,
                         spin->minimum, spin->maximum);
        else if (o->IsCheck())
            std::fprintf(out, " default=%d value=%d", o->BoolDefault(), o->BoolValue());
        else if (o->IsText())
            std::fprintf(out, " default=\"%s\" value=\"%s\"", o->TextDefault().Str().c_str(),
                         o->TextValue().Str().c_str());
        else if (const auto* choice = dynamic_cast<const ChoiceOption*>(o.get()))
            std::fprintf(out, " default=%d value=%d choices=%zu", choice->defaultIndex,
                         choice->value, choice->choices.size());
        std::fprintf(out, "\n");
    }
}

}  // namespace zuva::tools
