#include "tablebases/internal_prober.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>

#include "platform/platform.h"
#include "platform/spin_lock.h"
#include "tablebases/gaviota.h"
#include "tablebases/probe_contract.h"
#include "tablebases/table_folders.h"

namespace zuva::tablebases {

namespace {

constexpr std::size_t MINIMUM_CACHE_KB = 1024;

struct ProberState {
    platform::SpinLock lock;
    int references = 0;
    int maxMen = 0;
};

ProberState& State() {
    static ProberState s;
    return s;
}

class ProberLock {
  public:
    ProberLock() { State().lock.LockShort(); }
    ~ProberLock() { State().lock.Unlock(); }
};

// Gaviota's men code of each probe group (pawn .. queen).
constexpr unsigned char GROUP_PIECE[5] = {1, 2, 3, 4, 5};
constexpr unsigned char KING_PIECE = 6;
constexpr unsigned END_OF_LIST = 64;

// The en passant square counts only when a pawn of the side to move can take onto it.
bool Capturable(int enPassant, int side, const std::int32_t* counts, const std::int32_t* own) {
    // Behind a pawn that just moved two squares: the sixth rank for white to move, else the third.
    if (enPassant <= 0 || enPassant >= 64 || enPassant / 8 != (side == 0 ? 5 : 2)) return false;
    const int file = enPassant % 8;
    const int from = enPassant + (side == 0 ? -8 : 8);  // the rank the capturing pawns stand on
    const int pawns = counts[side * 5];
    for (int i = 0; i < pawns && i < 4; ++i) {
        const int sq = own[ListSlot(0, i)];
        if ((file > 0 && sq == from - 1) || (file < 7 && sq == from + 1)) return true;
    }
    return false;
}

// One side's men in Gaviota's form: the king first, then each group.
int FillSide(const std::int32_t* counts, const std::int32_t* list, unsigned* squares,
             unsigned char* pieces) {
    int n = 0;
    if (list[0] < 0 || list[0] > 63) return -1;
    squares[n] = unsigned(list[0]);
    pieces[n++] = KING_PIECE;
    for (int group = 0; group < 5; ++group) {
        if (counts[group] > 4) return -1;
        for (int i = 0; i < counts[group]; ++i) {
            const std::int32_t sq = list[ListSlot(group, i)];
            if (sq < 0 || sq > 63) return -1;
            squares[n] = unsigned(sq);
            pieces[n++] = GROUP_PIECE[group];
        }
    }
    squares[n] = END_OF_LIST;
    pieces[n] = 0;
    return n;
}

}  // namespace

std::size_t CacheKilobytes(const std::string& value) {
    const std::string t = Trimmed(value);
    if (t.empty()) return MINIMUM_CACHE_KB;
    char* end = nullptr;
    const unsigned long long kb = std::strtoull(t.c_str(), &end, 10);
    // A value that is not a number reads as none, which the minimum then lifts.
    if (end == t.c_str() || t[0] == '-') return MINIMUM_CACHE_KB;
    if (kb < MINIMUM_CACHE_KB) return MINIMUM_CACHE_KB;
    return kb > SIZE_MAX / 1024 ? SIZE_MAX / 1024 : std::size_t(kb);
}

std::string TablebasePath(const std::string& pathSetting, const std::string& dataFolder) {
    return pathSetting.empty() ? dataFolder + "Tablebase" : pathSetting;
}

int InitInternalProber(const std::string& dataFolder) {
    ProberLock guard;
    ProberState& s = State();
    if (s.references == 0) {
        const std::string file = platform::SettingsFilePath();
        const std::size_t kb =
            CacheKilobytes(platform::ReadSetting(file, "Tablebase", "CacheSizeKB", ""));
        const std::string path =
            TablebasePath(platform::ReadSetting(file, "Tablebase", "Path", ""), dataFolder);
        // The library allocates the cache itself; without one it answers nothing.
        s.maxMen = gaviota::Open(SplitFolders(path), kb * 1024);
    }
    ++s.references;
    return s.maxMen;
}

void ShutdownInternalProber() {
    ProberLock guard;
    ProberState& s = State();
    if (s.references == 0) return;
    if (--s.references == 0) {
        gaviota::Close();
        s.maxMen = 0;
    }
}

void InternalProberNewGame() {
    gaviota::CloseFiles();
}

extern "C" int InternalProbe(const std::int32_t* counts, const std::int32_t* whiteList,
                             const std::int32_t* blackList, std::int32_t side,
                             std::int32_t enPassant, std::int32_t* result) {
    unsigned whiteSquares[18], blackSquares[18];
    unsigned char whitePieces[18], blackPieces[18];
    if (FillSide(counts, whiteList, whiteSquares, whitePieces) < 0 ||
        FillSide(counts + 5, blackList, blackSquares, blackPieces) < 0)
        return 0;
    const std::int32_t* own = side == 0 ? whiteList : blackList;
    const int ep = Capturable(enPassant, side, counts, own) ? enPassant : 0;
    std::int32_t r = 0;
    if (!gaviota::Probe(side, ep, whiteSquares, blackSquares, whitePieces, blackPieces, r))
        return 0;
    *result = r;
    return 1;
}

}  // namespace zuva::tablebases
