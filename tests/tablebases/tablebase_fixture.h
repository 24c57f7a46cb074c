// A private settings folder for the tablebase tests, and positions set up from FEN.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "board/fen.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "board/position.h"
#include "board/root.h"
#include "board/tables.h"
#include "tablebases/tablebase_access.h"

namespace zuva::tablebases {

#ifndef ZUVA_TEST_DATA
#define ZUVA_TEST_DATA "tests/data"
#endif
inline const std::string TEST_TABLES = std::string(ZUVA_TEST_DATA) + "/gaviota";

// A fresh folder, removed with everything in it at the end of the test.
class TempFolder {
  public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "zuva-tb-XXXXXX").string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    const std::string& Path() const { return path_; }

  private:
    std::string path_;
};

// Points the module's settings folder at a private Halvorix.ini with the given lines.
class PrivateSettings {
  public:
    explicit PrivateSettings(const std::string& tablebaseLines) {
        std::ofstream(folder_.Path() + "/Halvorix.ini") << "[Tablebase]\n" << tablebaseLines;
        setenv("ZUVA_CONFIG_DIR", folder_.Path().c_str(), 1);
    }
    ~PrivateSettings() { unsetenv("ZUVA_CONFIG_DIR"); }
    const std::string& Folder() const { return folder_.Path(); }

  private:
    TempFolder folder_;
};

// Sets up the tablebases from folder for the length of a scope.
class TablesFrom {
  public:
    explicit TablesFrom(const std::string& folder, const std::string& extra = "")
        : settings_("Path=" + folder + "\n" + extra) {
        SetupTablebases("", "");
    }
    ~TablesFrom() { ShutdownTablebases(); }

  private:
    PrivateSettings settings_;
};

struct FenBoard {
    std::unique_ptr<board::RootState> root = std::make_unique<board::RootState>();
    board::Position line[8];  // the root's position, then the positions played below it

    explicit FenBoard(const std::string& fen) {
        static const bool BUILT = (board::BuildStaticTables(), true);
        (void)BUILT;
        std::string error;
        EXPECT_TRUE(board::SetupFromFen(*root, fen, error)) << fen << ": " << error;
        line[0] = root->position;
    }
    board::Position& Root() { return line[0]; }
};

}  // namespace zuva::tablebases

namespace zuva::tablebases {

// The position after the legal move of that text, played from f into the next of its line.
inline board::Position* Play(board::Position& f, const std::string& text) {
    static board::HistoryTable history;
    board::Move moves[board::MAX_MOVES];
    const board::MoveList list = f.InCheck() ? board::GenerateEvasions(f, moves, history)
                                             : board::GenerateAll(f, moves, history);
    for (board::Move* m = list.begin; m < list.end; ++m)
        if (board::MoveText(*m) == text) {
            board::MakeMove(f, *(&f + 1), *m & board::NO_KEY_MASK);
            return &f + 1;
        }
    ADD_FAILURE() << "no move " << text;
    return nullptr;
}

}  // namespace zuva::tablebases
