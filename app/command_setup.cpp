#include "app/command_setup.h"

#include <algorithm>
#include <cstdio>

#include "board/fen.h"
#include "board/position.h"
#include "board/root.h"
#include "uci/module_link.h"
#include "uci/module_path.h"

namespace zuva::app {

bool FenFromWords(const char* command, const std::vector<std::string>& words, const char* usage,
                  std::string& fen) {
    fen.clear();
    for (const std::string& w : words) {
        if (w.rfind("--", 0) == 0) {
            std::fprintf(stderr, "zuva %s: unknown option '%s'\nusage: %s\n", command, w.c_str(),
                         usage);
            return false;
        }
        if (!fen.empty()) fen += ' ';
        fen += w;
    }
    return true;
}

std::unique_ptr<board::RootState> BoardFromFen(const char* command, const std::string& fen,
                                               int* fullmove) {
    const std::string text = fen.empty() ? board::START_FEN : fen;
    auto root = std::make_unique<board::RootState>();
    board::FenPosition parsed;  // the board keeps no move number
    std::string error;
    if (!board::ParseFen(text, parsed, error) || !board::SetupFromFen(*root, text, error)) {
        std::fprintf(stderr, "zuva %s: %s\n", command, error.c_str());
        return nullptr;
    }
    if (fullmove) *fullmove = std::max(1, parsed.fullmoveNumber);
    return root;
}

std::unique_ptr<uci::EngineLink> OpenModule(const std::string& explicitPath) {
    std::string error;
    std::string path = uci::FindModule(explicitPath, error);
    std::unique_ptr<uci::EngineLink> link;
    if (!path.empty()) link = uci::OpenModuleLink(path, error);
    if (!link) std::fprintf(stderr, "zuva: %s\n", error.c_str());
    return link;
}

}  // namespace zuva::app
