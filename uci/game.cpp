/*
 * Keeps a game as a current position record beside its base position and move list, and answers
 * questions by rebuilding a playable Position from the current record. Typed moves and reported
 * wire moves pass through one matcher that compares them with the generated legal moves, so a move
 * is played after the board itself has listed it. Game::Play writes its result back to the shared
 * state, while the const queries work on a throwaway Position and can run a whole line forward
 * without changing the game.
 */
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

// MatchText compares this letter with 0 when the text names no piece, so a kind that promotes
// nothing must give 0 here.
char PromotionLetter(std::uint32_t kind) {
    return host::PromotionLetter(host::PromotionPiece(kind));
}

}  // namespace

// One position as the board keeps a game's, used to list and play legal moves.
struct Position {
    board::RootState root;
    board::HistoryTable history;
    int fullmove = 1;

    void Setup(const PositionRecord& record, int halfmove, int fullmoveNumber) {
        board::SetupRoot(root, record);
        // The cap comes before the cast to eight bits: a count of 300 is stored as 255 instead of
        // wrapping to 44.
        root.position.halfmoveClock = static_cast<std::uint8_t>(std::min(halfmove, 255));
        fullmove = fullmoveNumber;
    }
    const board::Position& Frame() const { return root.position; }
    int Halfmove() const { return Frame().halfmoveClock; }

    // Pseudo-legal moves, then each kept when playing it leaves the own king safe.
    std::vector<Move> Legal() {
        const board::Position& f = root.position;
        board::Move moves[board::MAX_MOVES];
        board::MoveList list = f.InCheck() ? board::GenerateEvasions(f, moves, history)
                                           : board::GenerateAll(f, moves, history);
        std::vector<Move> pseudo(list.begin, list.end);
        std::vector<Move> out;
        for (Move m : pseudo) {
            // Moves leave here in masked form; San relies on it when it compares a move from one
            // call with those of another by ==.
            Move plain = m & board::NO_KEY_MASK;
            board::Position child;
            board::MakeMove(f, child, plain);
            if (!board::LeftKingInCheck(child)) out.push_back(plain);
        }
        // Sorting by text keeps the list, and so the LegalMoves output, independent of the order
        // in which the generator yields moves.
        std::sort(out.begin(), out.end(),
                  [](Move a, Move b) { return board::MoveText(a) < board::MoveText(b); });
        return out;
    }
    // Expects a move from Legal() of this same position. The side is read first because playing
    // the move hands the turn over; the move number rises after Black's move, so 12 stays 12 after
    // White and becomes 13 after Black.
    void Play(Move m) {
        int before = Frame().side;
        board::ApplyGameMove(root, m);
        if (before == board::BLACK) ++fullmove;
    }
    bool InCheck() const { return Frame().InCheck(); }
};

// base, its two counters and moves describe the game from its beginning, for a search order;
// current, halfmove and fullmove describe where it stands now. Whoever adds a move must update
// both groups together, as Game::Play does.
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

    // Builds from the current record without replaying the earlier moves, so the cost does not
    // grow with the game. The caller owns the result, and changes to it do not reach the state.
    std::unique_ptr<Position> At() const {
        auto p = std::make_unique<Position>();
        p->Setup(current, halfmove, fullmove);
        return p;
    }
};

Game::Game() : state_(std::make_unique<State>()) {
    SetStart();
}
Game::~Game() = default;
// A deep copy: the two games hold separate states, so playing in one leaves the other alone.
Game::Game(const Game& other) : state_(std::make_unique<State>(*other.state_)) {}
Game& Game::operator=(const Game& other) {
    if (this != &other) *state_ = *other.state_;
    return *this;
}

const char* Game::StartFen() {
    return board::START_FEN;
}

// setUp stays false in the fresh state, which makes FillPosition name the initial position by flag
// instead of sending a board.
void Game::SetStart() {
    *state_ = State{};
    state_->base = board::StartPositionRecord();
    state_->current = state_->base;
}

bool Game::SetFen(const std::string& fen, std::string& error) {
    board::FenPosition parsed;
    if (!board::ParseFen(fen, parsed, error)) return false;
    // Everything is gathered in a local state and moved in at the end, so the early return above
    // leaves the old game whole.
    State next;
    next.setUp = true;
    next.base = parsed.record;
    next.baseHalfmove = parsed.halfmoveClock;
    // A FEN may carry move number 0; it counts as 1 here.
    next.baseFullmove = std::max(1, parsed.fullmoveNumber);
    next.current = next.base;
    next.halfmove = next.baseHalfmove;
    next.fullmove = next.baseFullmove;
    *state_ = std::move(next);
    return true;
}

namespace {

// Finds the legal move that a UCI text names; castling may be given as the king's two-square
// move or, as some tools write it, as the king taking its own rook.
bool MatchText(Position& p, const std::string& text, Move& found, std::string& error) {
    // The length test guards substr, which throws when its start lies past the end. Shorter text
    // gets -1 and is turned away below.
    const int from = text.size() >= 4 ? host::ParseSquare(std::string_view(text).substr(0, 2)) : -1;
    const int to = text.size() >= 4 ? host::ParseSquare(std::string_view(text).substr(2, 2)) : -1;
    if (text.size() > 5 || from < 0 || to < 0) {
        error = "not a move in long algebraic notation";
        return false;
    }
    char promo = text.size() == 5 ? text[4] : 0;
    // Lower-case letters are the accepted form, so "e7e8Q" ends here.
    if (promo && std::string("qrbn").find(promo) == std::string::npos) {
        error = "unknown promotion piece";
        return false;
    }
    for (Move m : p.Legal()) {
        int mf = board::FromOf(m), mt = board::ToOf(m);
        bool castling = board::KindOf(m) == board::CASTLING;
        bool sameTarget = mt == to;
        // The generated castling move ends on the king's target. For e1g1 the king moves to a
        // higher file, so rookFile is 7 and "e1h1" matches as well; for e1c1 it is 0 and "e1a1"
        // matches.
        if (castling && !sameTarget) {
            int rookFile = board::FileOf(mt) > board::FileOf(mf) ? 7 : 0;
            sameTarget = to == board::MakeSquare(rookFile, board::RankOf(mf));
        }
        if (mf == from && sameTarget && PromotionLetter(board::KindOf(m)) == promo) {
            found = m;
            return true;
        }
    }
    // The right squares with the piece left out, or one given where none belongs.
    const std::string squares = text.substr(0, 4);
    // This pass picks an error text and can no longer succeed. Squares that match with no letter
    // given must belong to a promotion, since the first pass would have accepted a plain move:
    // "e7e8" gets the list of four spellings, while "e2e4q" is told that it is no promotion.
    for (Move m : p.Legal()) {
        if (board::FromOf(m) != from || board::ToOf(m) != to) continue;
        if (!promo) {
            error = "needs its promotion piece: " + squares + "q, " + squares + "r, " + squares +
                    "b or " + squares + "n";
            return false;
        }
        if (!PromotionLetter(board::KindOf(m))) {
            error = "is no promotion: " + squares + " without a piece";
            return false;
        }
    }
    error = "not legal in this position";
    return false;
}

// Finds the legal move a reported wire move stands for. The engine's reports name the
// promotion piece and leave the flag byte at 0; a flag without a piece is no move.
bool MatchHost(Position& p, const host::WireMove& h, Move& found) {
    std::string ignored;
    // The range test stands first so that MoveText is asked about squares on the board alone. The
    // error text is dropped because callers just cut the line at a failed match.
    return h.from < 64 && h.to < 64 && MatchText(p, host::MoveText(h), found, ignored);
}

}  // namespace

bool Game::Play(const std::string& move, std::string& error) {
    auto p = state_->At();
    Move m = 0;
    if (!MatchText(*p, move, m, error)) return false;
    p->Play(m);
    // The export has to come before the copy below, which takes the new current position from
    // root.record and not from the frame that was played on.
    board::ExportRoot(p->root);
    state_->current = p->root.record;
    state_->halfmove = p->Halfmove();
    state_->fullmove = p->fullmove;
    state_->moves.push_back(host::RequestMove(m));
    state_->boardMoves.push_back(m);
    return true;
}

bool Game::WireMove(const std::string& move, host::WireMove& out, std::string& error) const {
    auto p = state_->At();
    Move m = 0;
    if (!MatchText(*p, move, m, error)) return false;
    out = host::RequestMove(m);
    return true;
}

bool Game::WhiteToMove() const {
    return state_->current.side == board::WHITE;
}

std::string Game::Fen() const {
    auto p = state_->At();
    return board::ToFen(p->Frame(), p->fullmove);
}

std::vector<std::string> Game::LegalMoves() const {
    auto p = state_->At();
    std::vector<std::string> out;
    for (Move m : p->Legal()) out.push_back(board::MoveText(m));
    return out;
}

// Sends the base and not the current position, because gameMoves leads from one to the other;
// sending the current one would apply the moves twice. The fields are cleared first so that a
// reused order keeps nothing of an earlier game. The time control fields are left to the caller.
void Game::FillPosition(SearchOrder& order) const {
    const State& s = *state_;
    order.setUp = s.setUp;
    order.board.fill(0);
    order.sideToMove = 0;
    order.castling = 0;
    order.epSquare = 0;
    order.halfmoveClock = 0;
    if (s.setUp) {
        for (int sq = 0; sq < 64; ++sq) order.board[sq] = host::HostPiece(s.base.board[sq]);
        order.sideToMove = s.base.side;
        order.castling = host::HostCastling(s.base.castling);
        order.epSquare = s.base.enPassant;
        order.halfmoveClock = s.baseHalfmove;
    }
    order.gameMoves = s.moves;
}

std::vector<std::string> Game::UciLine(const std::vector<host::WireMove>& line) const {
    auto p = state_->At();
    std::vector<std::string> out;
    for (const host::WireMove& h : line) {
        Move m = 0;
        // Each move is matched in the position its predecessors left, so nothing after a failed
        // match could be judged.
        if (!MatchHost(*p, h, m)) break;
        out.push_back(board::MoveText(m));
        p->Play(m);
    }
    return out;
}

namespace {

// Needs a move that is legal in p and leaves p advanced by it. The text up to the check sign is
// built before playing, while the board still shows the moving piece and what it captures.
std::string San(Position& p, Move m) {
    const board::Position& f = p.Frame();
    int from = board::FromOf(m), to = board::ToOf(m);
    std::uint32_t kind = board::KindOf(m);
    board::PieceCode piece = f.board[from];
    int type = board::TypeOf(piece);
    std::string text;
    if (kind == board::CASTLING) {
        text = board::FileOf(to) > board::FileOf(from) ? "O-O" : "O-O-O";
    } else {
        // An en passant capture lands on an empty square, so the target alone would not show it.
        bool capture = f.board[to] != board::EMPTY || kind == board::EN_PASSANT;
        if (type == board::PAWN) {
            if (capture) text += char('a' + board::FileOf(from));
        } else {
            // Half the type code is the index: 4 gives 2, the N, and 12 gives 6, the K. Pawns took
            // the other branch.
            text += "??NBRQK"[type / 2];
            // Name the file, the rank or both when another piece of the kind could go there.
            bool clash = false, sameFile = false, sameRank = false;
            // Going through legal moves keeps a pinned piece from forcing a longer name. With
            // knights on b1 and f3 both able to reach d2, the files differ and the text is "Nbd2";
            // rooks on a1 and a5 heading for a3 share a file, so the rank decides: "R1a3".
            for (Move o : p.Legal()) {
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
        if (char c = PromotionLetter(kind)) text += {'=', char(std::toupper(c))};
    }
    p.Play(m);
    // After the move the other side is to play, so this asks about its king. Stalemate gets no
    // sign, as the test for an empty move list runs under check.
    if (p.InCheck()) text += p.Legal().empty() ? '#' : '+';
    return text;
}

}  // namespace

std::string Game::SanLine(const std::vector<host::WireMove>& line) const {
    auto p = state_->At();
    std::ostringstream out;
    bool first = true;
    for (const host::WireMove& h : line) {
        Move m = 0;
        if (!MatchHost(*p, h, m)) break;
        // Side and move number must be read before San plays the move. A line that starts with
        // Black at move 12 reads "12... Nc6 13. Nf3": the number appears at the start and before
        // each White move.
        bool white = p->Frame().side == board::WHITE;
        if (white || first) {
            if (!first) out << ' ';
            out << p->fullmove << (white ? ". " : "... ");
        } else {
            out << ' ';
        }
        out << San(*p, m);
        first = false;
    }
    return out.str();
}

}  // namespace zuva::uci
