// The game as UCI describes it: a base position (start or FEN) and the moves played from it.
// Checks moves for legality and turns reported lines into move text.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "uci/engine_link.h"

namespace zuva::uci {

class Game {
  public:
    Game();
    ~Game();
    Game(const Game& other);
    Game& operator=(const Game& other);

    static const char* StartFen();

    void SetStart();
    // Replaces the game by the position of fen with no moves; on failure error names the problem
    // and the game is unchanged.
    bool SetFen(const std::string& fen, std::string& error);
    // Plays one move in long algebraic notation (e2e4, e7e8q, e1g1 for castling).
    bool Play(const std::string& move, std::string& error);
    // The wire form of a legal move of the current position, without playing it.
    bool WireMove(const std::string& move, host::WireMove& out, std::string& error) const;

    bool WhiteToMove() const;
    std::string Fen() const;
    std::vector<std::string> LegalMoves() const;

    // The base position and the game moves, as a search order sends them.
    void FillPosition(SearchOrder& order) const;

    // A reported line as UCI move text, cut at the first move that is not legal where it stands.
    std::vector<std::string> UciLine(const std::vector<host::WireMove>& line) const;
    // The same line in standard algebraic notation, with move numbers ("12. Nf3 Nc6", "12... Nc6").
    std::string SanLine(const std::vector<host::WireMove>& line) const;

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace zuva::uci
