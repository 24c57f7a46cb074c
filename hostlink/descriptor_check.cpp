#include "hostlink/descriptor_check.h"

#include <cstring>

#include "host/wire/message_stream.h"

namespace zuva::hostlink {

namespace {

std::uint32_t WordAt(const std::uint8_t* block, std::size_t at) {
    std::uint32_t w = 0;
    for (int i = 3; i >= 0; --i) w = (w << 8) | block[at + i];
    return w;
}

}  // namespace

std::string DescriptorBlockProblem(const std::uint8_t* block, std::size_t length) {
    if (block == nullptr || length < 8) return "the block is too short";
    const std::size_t body = length - 4;
    if (WordAt(block, 0) != body)
        return "its record length says " + std::to_string(WordAt(block, 0)) +
               " bytes where the block holds " + std::to_string(body);
    std::size_t at = 4;
    static const char* const TEXTS[] = {"author line", "engine name", "title line", "nation code"};
    for (const char* what : TEXTS) {
        if (at + 4 > length) return std::string("it ends before the ") + what;
        std::uint32_t n = WordAt(block, at);
        if (n > std::uint32_t(host::MessageStream::SHORT_TEXT_LIMIT) || at + 4 + n > length)
            return std::string("the ") + what + " claims " + std::to_string(n) + " bytes";
        if (what == TEXTS[1]) {
            if (n == 0) return "the engine name is empty";
            for (std::size_t i = 0; i < n; ++i)
                if (block[at + 4 + i] < 0x20 || block[at + 4 + i] > 0x7e)
                    return "the engine name is not text";
        }
        at += 4 + n;
    }
    at += 6 * 8 + 6 * 4;  // capability words, processor count to bitmap ids
    constexpr std::uint32_t PAIR_LENGTH = 2 * sizeof(std::uintptr_t);
    if (at + 4 > length || WordAt(block, at) != PAIR_LENGTH)
        return "the entry record does not have length " + std::to_string(PAIR_LENGTH);
    at += 4 + PAIR_LENGTH;
    if (at + 4 > length || at + 4 + std::size_t(WordAt(block, at)) != length)
        return "the option list does not end the block";
    return "";
}

}  // namespace zuva::hostlink
