// Checks of a descriptor block as the host decoded it, before anything in it is trusted: a
// module that derived other keys than the host (another name) decodes as noise.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace zuva::hostlink {

// "" when the record lengths and texts of the descrambled block fit together, else what is wrong.
std::string DescriptorBlockProblem(const std::uint8_t* block, std::size_t length);

}  // namespace zuva::hostlink
