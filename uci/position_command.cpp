/*
 * Reads the text after "position" from one stream in two steps: SetBase sets the starting
 * position, then PlayMoves plays the remaining words in order. The stream's state carries over
 * between them, so a text that ends after the base gives an empty move list and succeeds.
 */
#include "uci/position_command.h"

#include <sstream>
#include <vector>

namespace zuva::uci {

namespace {

// "startpos" or "fen <FEN>"; word is left on the word after it, "moves" or another.
bool SetBase(std::istringstream& in, std::string& word, Game& game, std::string& error) {
    in >> word;
    if (word == "startpos") {
        game.SetStart();
        in >> word;
        return true;
    }
    if (word != "fen") {
        error = "position needs 'startpos' or 'fen <FEN>'";
        return false;
    }
    std::vector<std::string> fields;
    while (in >> word && word != "moves") fields.push_back(word);
    // GUIs sometimes leave out the two move counters.
    if (fields.size() == 4) fields.insert(fields.end(), {"0", "1"});
    std::string fen;
    // Joined again with single spaces; a FEN of four fields has "0 1" added by now, and any other
    // count goes to SetFen as it is.
    for (const std::string& f : fields) fen += (fen.empty() ? "" : " ") + f;
    std::string problem;
    if (!game.SetFen(fen, problem)) {
        error = "bad FEN '" + fen + "': " + problem;
        return false;
    }
    return true;
}

bool PlayMoves(std::istringstream& in, Game& game, std::string& error) {
    int number = 0;
    std::string problem;
    for (std::string word; in >> word;) {
        ++number;
        if (!game.Play(word, problem)) {
            // The number counts single moves from 1, so a bad third word after "moves" is move 3.
            error = "bad move '" + word + "' (move " + std::to_string(number) +
                    " of the list): " + problem;
            return false;
        }
    }
    return true;
}

}  // namespace

bool ParsePosition(const std::string& args, Game& game, std::string& error) {
    std::istringstream in(args);
    std::string word;
    if (!SetBase(in, word, game, error)) return false;
    // After a bare "startpos" the read has failed and word is stale, hence the test of in first.
    // The fen branch stops only at "moves" or the end, so this error can arise only after
    // "startpos".
    if (in && word != "moves") {
        error = "position: expected 'moves', found '" + word + "'";
        return false;
    }
    return PlayMoves(in, game, error);
}

}  // namespace zuva::uci
