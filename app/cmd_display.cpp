// `zuva d [FEN]`: the board, its FEN, key and checkers.
#include <cinttypes>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/command_setup.h"
#include "app/commands.h"
#include "board/attacks.h"
#include "board/fen.h"
#include "board/position.h"
#include "board/root.h"

namespace zuva::app {

using namespace zuva::board;

// Joins the words after the command into a FEN, sets up the board and prints it from the parsed
// position, so the Fen line shows what was understood and not the text typed. Input that gives no
// board returns 2.
int RunDisplay(int argc, char** argv) {
    std::string fen;
    if (!FenFromWords("d", std::vector<std::string>(argv + 1, argv + argc), "zuva d [FEN]", fen))
        return 2;
    int fullmove = 1;
    std::unique_ptr<RootState> root = BoardFromFen("d", fen, &fullmove);
    if (!root) return 2;
    const Position& f = root->position;
    // Indexed by piece code: 2 prints P, 3 p, 12 K and 13 k. Code 0 is an empty square and is
    // printed as a space.
    static const char* kLetters = "..PpNnBbRrQqKk";
    std::printf("\n +---+---+---+---+---+---+---+---+\n");
    // The top row comes first, so rank index 7 is printed as 8.
    for (int rank = 7; rank >= 0; --rank) {
        for (int file = 0; file < 8; ++file) {
            PieceCode c = f.board[MakeSquare(file, rank)];
            std::printf(" | %c", c ? kLetters[c] : ' ');
        }
        std::printf(" | %d\n +---+---+---+---+---+---+---+---+\n", rank + 1);
    }
    std::printf("   a   b   c   d   e   f   g   h\n\n");
    std::printf("Fen: %s\n", ToFen(f, fullmove).c_str());
    std::printf("Key: %016" PRIX64 "\n", f.key);
    std::string checkers;
    // Collects the opponent's pieces that attack the king of the side to move. PopLowest takes one
    // square out of b each time, which is what ends the loop.
    for (Bitboard b = SquareAttackedBy(f, f.kingSquare[f.side], f.side ^ 1); b;) {
        if (!checkers.empty()) checkers += ' ';
        checkers += SquareName(PopLowest(b));
    }
    std::printf("Checkers: %s\n", checkers.empty() ? "none" : checkers.c_str());
    return 0;
}

}  // namespace zuva::app
