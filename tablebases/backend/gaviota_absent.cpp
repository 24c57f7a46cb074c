// Builds without the Gaviota library: the internal prober registers no tables.
#include "tablebases/gaviota.h"

namespace zuva::tablebases::gaviota {

bool CompiledIn() {
    return false;
}
int Open(const std::vector<std::string>&, std::size_t) {
    return 0;
}
void CloseFiles() {}
void Close() {}
bool Probe(int, int, const unsigned*, const unsigned*, const unsigned char*, const unsigned char*,
           std::int32_t&) {
    return false;
}

}  // namespace zuva::tablebases::gaviota
