#include <gtb-probe.h>

#include <mutex>

#include "tablebases/gaviota.h"
#include "tablebases/table_folders.h"

namespace zuva::tablebases::gaviota {

namespace {

// The library's probe is not safe against itself (its file handling runs outside its own lock,
// and concurrent probes were seen to miss): one probe at a time. Its decompression already ran
// under one global lock, so little is lost.
std::mutex TablesLock;
const char** Paths = nullptr;
bool Opened = false;
int OpenScheme = tb_CP4;
// Whether the folders held any table: without one no file is open, and a restart (which rebuilds
// all of the library's index tables, a millisecond at every new game) would close nothing.
bool AnyTable = false;

int MenOf(unsigned availability) {
    if (availability & (1u << 4)) return 5;
    if (availability & (1u << 2)) return 4;
    if (availability & (1u << 0)) return 3;
    return 0;
}

int SchemeOf(Compression c) {
    switch (c) {
        case Compression::Cp4:
            return tb_CP4;
        case Compression::Cp3:
            return tb_CP3;
        case Compression::Cp2:
            return tb_CP2;
        case Compression::Cp1:
            return tb_CP1;
        case Compression::Uncompressed:
            return tb_UNCOMPRESSED;
    }
    return tb_CP4;
}

void CloseLocked() {
    if (Opened) {
        tbcache_done();
        tb_done();
    }
    Opened = false;
    if (Paths) Paths = tbpaths_done(Paths);
}

}  // namespace

bool CompiledIn() {
    return true;
}

int Open(const std::vector<std::string>& folders, std::size_t cacheBytes) {
    std::lock_guard guard(TablesLock);
    CloseLocked();
    Paths = tbpaths_init();
    for (const std::string& folder : folders)
        if (!folder.empty()) Paths = tbpaths_add(Paths, folder.c_str());
    if (!Paths) return 0;
    // The library reads one compression at a time: the one the folders' tables say.
    OpenScheme = SchemeOf(ChooseTables(InspectFolders(folders)).compression);
    tb_restart(0, OpenScheme, Paths);
    Opened = true;
    if (cacheBytes >= 32) tbcache_init(cacheBytes, 0);
    AnyTable = tb_availability() != 0;
    return MenOf(tb_availability());
}

void CloseFiles() {
    std::lock_guard guard(TablesLock);
    // Restarting with the same folders and compression closes every file and keeps the cache.
    if (Opened && AnyTable) tb_restart(0, OpenScheme, Paths);
}

void Close() {
    std::lock_guard guard(TablesLock);
    CloseLocked();
}

bool Probe(int side, int enPassant, const unsigned* whiteSquares, const unsigned* blackSquares,
           const unsigned char* whitePieces, const unsigned char* blackPieces,
           std::int32_t& result) {
    std::lock_guard guard(TablesLock);
    if (!Opened) return false;
    unsigned info = 0, plies = 0;
    if (!tb_probe_hard(unsigned(side), enPassant ? unsigned(enPassant) : unsigned(tb_NOSQUARE),
                       tb_NOCASTLE, whiteSquares, blackSquares, whitePieces, blackPieces, &info,
                       &plies))
        return false;
    switch (info) {
        case tb_DRAW:
            result = 0;
            return true;
        case tb_WMATE:
        case tb_BMATE: {
            const bool sideToMoveWins = (info == tb_WMATE) == (side == 0);
            // A loss counts the mated position as its last move, so that the node's own mate
            // step (one move per level) lands on the search's mated score.
            result = sideToMoveWins ? std::int32_t((plies + 1) / 2) : -std::int32_t(plies / 2 + 1);
            return true;
        }
        default:  // forbidden or unknown
            return false;
    }
}

}  // namespace zuva::tablebases::gaviota
