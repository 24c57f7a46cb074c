#include "uci/game.h"

#include <algorithm>
#include <sstream>

#include "board/attacks.h"
#include "board/fen.h"
#include "board/history.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "board/position.h"
#include "board/root.h"
#include "host/terms/board_terms.h"
#include "host/wire/move_text.h"

namespace zuva::uci {

namespace {

using board::Move;
using board::PositionRecord;

char promotionLetter(std::uint32_t kind) {
    return host::promotionLetter(host::promotionPiece(kind));
}

}  // namespace

// One position as the board keeps a game's, used to list and play legal moves.
struct Position {
    board::RootState root;
    board::HistoryTable history;
    int fullmove = 1;

    void setup(const PositionRecord& record, int halfmove, int fullmoveNumber) {
        board::SetupRoot(root, record);
        root.position.halfmove_clock = static_cast<std::uint8_t>(std::min(halfmove, 255));
        fullmove = fullmoveNumber;
    }
    const board::Position& frame() const { return root.position; }
    int halfmove() const { return frame().halfmove_clock; }

    // Pseudo-legal moves, then each kept when playing it leaves the own king safe.
    std::vector<Move> legal() {
        const board::Position& f = root.position;
        board::Move moves[board::kMaxMoves];
        board::MoveList list = f.InCheck() ? board::GenerateEvasions(f, moves, history)
                                           : board::GenerateAll(f, moves, history);
        std::vector<Move> pseudo(list.begin, list.end);
        std::vector<Move> out;
        for (Move m : pseudo) {
            Move plain = m & board::kNoKeyMask;
            board::Position child;
            board::MakeMove(f, child, plain);
            if (!board::LeftKingInCheck(child)) out.push_back(plain);
        }
        std::sort(out.begin(), out.end(),
                  [](Move a, Move b) { return board::MoveText(a) < board::MoveText(b); });
        return out;
    }
    void play(Move m) {
        int before = frame().side;
        board::ApplyGameMove(root, m);
        if (before == board::kBlack) ++fullmove;
    }
    bool inCheck() const { return frame().InCheck(); }
};

struct Game::State {
    bool setUp = false;
    PositionRecord base{};
    int baseHalfmove = 0;
    int baseFullmove = 1;
    std::vector<host::WireMove> moves;
    std::vector<Move> boardMoves;
    PositionRecord current{};
    int halfmove = 0;
    int fullmove = 1;

    std::unique_ptr<Position> at() const {
        auto p = std::make_unique<Position>();
        p->setup(current, halfmove, fullmove);
        return p;
    }
};

Game::Game() : state_(std::make_unique<State>()) {
    setStart();
}
Game::~Game() = default;
Game::Game(const Game& other) : state_(std::make_unique<State>(*other.state_)) {}
Game& Game::operator=(const Game& other) {
    if (this != &other) *state_ = *other.state_;
    return *this;
}

const char* Game::startFen() {
    return board::kStartFen;
}

void Game::setStart() {
    *state_ = State{};
    state_->base = board::StartPositionRecord();
    state_->current = state_->base;
}

bool Game::setFen(const std::string& fen, std::string& error) {
    board::FenPosition parsed;
    if (!board::ParseFen(fen, parsed, error)) return false;
    State next;
    next.setUp = true;
    next.base = parsed.record;
    next.baseHalfmove = parsed.halfmove_clock;
    next.baseFullmove = std::max(1, parsed.fullmove_number);
    next.current = next.base;
    next.halfmove = next.baseHalfmove;
    next.fullmove = next.baseFullmove;
    *state_ = std::move(next);
    return true;
}

namespace {

// Finds the legal move that a UCI text names; castling may be given as the king's two-square
// move or, as some tools write it, as the king taking its own rook.
bool matchText(Position& p, const std::string& text, Move& found, std::string& error) {
    const int from = text.size() >= 4 ? host::parseSquare(std::string_view(text).substr(0, 2)) : -1;
    const int to = text.size() >= 4 ? host::parseSquare(std::string_view(text).substr(2, 2)) : -1;
    if (text.size() > 5 || from < 0 || to < 0) {
        error = "not a move in long algebraic notation";
        return false;
    }
    char promo = text.size() == 5 ? text[4] : 0;
    if (promo && std::string("qrbn").find(promo) == std::string::npos) {
        error = "unknown promotion piece";
        return false;
    }
    for (Move m : p.legal()) {
        int mf = board::FromOf(m), mt = board::ToOf(m);
        bool castling = board::KindOf(m) == board::kCastling;
        bool sameTarget = mt == to;
        if (castling && !sameTarget) {
            int rookFile = board::FileOf(mt) > board::FileOf(mf) ? 7 : 0;
            sameTarget = to == board::MakeSquare(rookFile, board::RankOf(mf));
        }
        if (mf == from && sameTarget && promotionLetter(board::KindOf(m)) == promo) {
            found = m;
            return true;
        }
    }
    // The right squares with the piece left out, or one given where none belongs.
    const std::string squares = text.substr(0, 4);
    for (Move m : p.legal()) {
        if (board::FromOf(m) != from || board::ToOf(m) != to) continue;
        if (!promo) {
            error = "needs its promotion piece: " + squares + "q, " + squares + "r, " + squares +
                    "b or " + squares + "n";
            return false;
        }
        if (!promotionLetter(board::KindOf(m))) {
            error = "is no promotion: " + squares + " without a piece";
            return false;
        }
    }
    error = "not legal in this position";
    return false;
}

// Finds the legal move a reported wire move stands for. The engine's reports name the
// promotion piece and leave the flag byte at 0; a flag without a piece is no move.
bool matchHost(Position& p, const host::WireMove& h, Move& found) {
    std::string ignored;
    return h.from < 64 && h.to < 64 && matchText(p, host::moveText(h), found, ignored);
}

}  // namespace

bool Game::play(const std::string& move, std::string& error) {
    auto p = state_->at();
    Move m = 0;
    if (!matchText(*p, move, m, error)) return false;
    p->play(m);
    board::ExportRoot(p->root);
    state_->current = p->root.record;
    state_->halfmove = p->halfmove();
    state_->fullmove = p->fullmove;
    state_->moves.push_back(host::requestMove(m));
    state_->boardMoves.push_back(m);
    return true;
}

bool Game::wireMove(const std::string& move, host::WireMove& out, std::string& error) const {
    auto p = state_->at();
    Move m = 0;
    if (!matchText(*p, move, m, error)) return false;
    out = host::requestMove(m);
    return true;
}

bool Game::whiteToMove() const {
    return state_->current.side == board::kWhite;
}

std::string Game::fen() const {
    auto p = state_->at();
    return board::ToFen(p->frame(), p->fullmove);
}

std::vector<std::string> Game::legalMoves() const {
    auto p = state_->at();
    std::vector<std::string> out;
    for (Move m : p->legal()) out.push_back(board::MoveText(m));
    return out;
}

void Game::fillPosition(SearchOrder& order) const {
    const State& s = *state_;
    order.setUp = s.setUp;
    order.board.fill(0);
    order.sideToMove = 0;
    order.castling = 0;
    order.epSquare = 0;
    order.halfmoveClock = 0;
    if (s.setUp) {
        for (int sq = 0; sq < 64; ++sq) order.board[sq] = host::hostPiece(s.base.board[sq]);
        order.sideToMove = s.base.side;
        order.castling = host::hostCastling(s.base.castling);
        order.epSquare = s.base.en_passant;
        order.halfmoveClock = s.baseHalfmove;
    }
    order.gameMoves = s.moves;
}

std::vector<std::string> Game::uciLine(const std::vector<host::WireMove>& line) const {
    auto p = state_->at();
    std::vector<std::string> out;
    for (const host::WireMove& h : line) {
        Move m = 0;
        if (!matchHost(*p, h, m)) break;
        out.push_back(board::MoveText(m));
        p->play(m);
    }
    return out;
}

namespace {

std::string san(Position& p, Move m) {
    const board::Position& f = p.frame();
    int from = board::FromOf(m), to = board::ToOf(m);
    std::uint32_t kind = board::KindOf(m);
    board::PieceCode piece = f.board[from];
    int type = board::TypeOf(piece);
    std::string text;
    if (kind == board::kCastling) {
        text = board::FileOf(to) > board::FileOf(from) ? "O-O" : "O-O-O";
    } else {
        bool capture = f.board[to] != board::kEmpty || kind == board::kEnPassant;
        if (type == board::kPawn) {
            if (capture) text += char('a' + board::FileOf(from));
        } else {
            text += "??NBRQK"[type / 2];
            // Name the file, the rank or both when another piece of the kind could go there.
            bool clash = false, sameFile = false, sameRank = false;
            for (Move o : p.legal()) {
                int of = board::FromOf(o);
                if (o == m || board::ToOf(o) != to || of == from || f.board[of] != piece) continue;
                clash = true;
                sameFile |= board::FileOf(of) == board::FileOf(from);
                sameRank |= board::RankOf(of) == board::RankOf(from);
            }
            if (clash) {
                if (!sameFile)
                    text += char('a' + board::FileOf(from));
                else if (!sameRank)
                    text += char('1' + board::RankOf(from));
                else
                    text += board::SquareName(from);
            }
        }
        if (capture) text += 'x';
        text += board::SquareName(to);
        if (char c = promotionLetter(kind)) text += {'=', char(std::toupper(c))};
    }
    p.play(m);
    if (p.inCheck()) text += p.legal().empty() ? '#' : '+';
    return text;
}

}  // namespace

std::string Game::sanLine(const std::vector<host::WireMove>& line) const {
    auto p = state_->at();
    std::ostringstream out;
    bool first = true;
    for (const host::WireMove& h : line) {
        Move m = 0;
        if (!matchHost(*p, h, m)) break;
        bool white = p->frame().side == board::kWhite;
        if (white || first) {
            if (!first) out << ' ';
            out << p->fullmove << (white ? ". " : "... ");
        } else {
            out << ' ';
        }
        out << san(*p, m);
        first = false;
    }
    return out.str();
}

}  // namespace zuva::uci
