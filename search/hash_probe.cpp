#include "search/hash_probe.h"

#include "search/draw.h"
#include "search/node_flags.h"
#include "search/scores.h"

namespace zuva::search {

namespace {

HashProbe DrawHit() {
    HashProbe p;
    p.hit = true;
    p.score = DRAW_SCORE;
    p.depth = 127;
    p.flags = ALPHA_RAISED;
    return p;
}

HashProbe ProbeTable(PlyFrame& f, const TranspositionTable& table) {
    HashProbe p;
    HashEntry e;
    if (!table.Probe(MakeHashKey(f.key, f.side), e)) return p;
    p.hit = true;
    p.score = e.score;
    p.depth = e.depth;
    p.flags = e.flags;
    p.move = e.move;
    p.kindBits = e.kindBits;
    f.nodeFlags |= e.flags & CARRIED_FLAGS;
    return p;
}

const std::uint64_t* KeysAt(PlyFrame& f) {
    return OwnerOf(f).KeyAtPly(f.ply);
}

}  // namespace

HashProbe ProbeHash(PlyFrame& f, const TranspositionTable& table) {
    if (DrawByRule(KeysAt(f), f.halfmoveClock) != RuleDraw::None) return DrawHit();
    return ProbeTable(f, table);
}

HashProbe ProbeHashInCheck(PlyFrame& f, const TranspositionTable& table) {
    switch (DrawByRule(KeysAt(f), f.halfmoveClock)) {
        case RuleDraw::Repetition:
            return DrawHit();
        case RuleDraw::FiftyMoves:
            f.alpha = NO_SCORE;
            f.beta = MATE_VALUE;
            f.depth = -2;
            return HashProbe{};
        case RuleDraw::None:
            break;
    }
    return ProbeTable(f, table);
}

bool HashBoundTest(PlyFrame& f, std::int32_t score, std::uint8_t flags) {
    if (IsMateScore(score)) return false;
    if (flags & FAIL_HIGH) {  // lower bound
        if (score >= f.beta) return true;
        if (score > f.alpha) {
            f.alpha = f.savedAlpha = f.best = score;
            f.nodeFlags |= ALPHA_RAISED;
        }
        return false;
    }
    if (flags & ALPHA_RAISED) return true;  // exact
    if (score <= f.alpha) return true;      // upper bound
    if (score < f.beta) f.beta = f.savedBeta = score;
    return false;
}

void StoreHash(const PlyFrame& f, TranspositionTable& table, std::int32_t score,
               std::uint8_t flags) {
    HashStore s;
    s.score = score;
    s.move = (flags & HAS_BEST_MOVE) ? f.bestMove : f.hashMove;
    s.depth = f.depth;
    s.flags = flags;
    s.ply = f.ply;
    s.reversibleShort = f.halfmoveClock - f.clockAtRoot < 11;
    table.Store(MakeHashKey(f.key, f.side), s);
}

}  // namespace zuva::search
