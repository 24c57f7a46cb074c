// A stand-in for the outside tablebase library: the six exports, answering from a fixed table,
// and a log of the calls (file named by ZUVA_FAKE_TB_LOG) that the tests read back.
// Built twice; MISSING_NEW_GAME leaves out "TBNewGame".
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

int ReadyPolls = 0;
int NewGames = 0;

void Note(const char* event) {
    const char* file = std::getenv("ZUVA_FAKE_TB_LOG");
    if (!file) return;
    if (FILE* f = std::fopen(file, "a")) {
        std::fprintf(f, "%s\n", event);
        std::fclose(f);
    }
}

struct UnloadNote {
    ~UnloadNote() { Note("unload"); }
} UnloadNote;

}  // namespace

EXPORT void TBInit() {
    Note("init");
}
EXPORT void TBExit() {
    Note("exit");
}
// Ready on the third poll, so that the engine has to wait for it.
EXPORT int TBIsReady() {
    Note("ready?");
    return ++ReadyPolls >= 3;
}
// Three men at first; five once a new game was announced.
EXPORT int TBMaxPiece() {
    return NewGames ? 5 : 3;
}
#ifndef MISSING_NEW_GAME
EXPORT void TBNewGame() {
    ++NewGames;
    Note("newgame");
}
#endif

// The fixed table: king and queen against king with the white king on a1 and white to move:
// mate in 4; with black to move: mated, -2. Everything else is unknown.
EXPORT int TBProbeList(const std::int32_t* counts, const std::int32_t* white,
                       const std::int32_t* black, std::int32_t side, std::int32_t enPassant,
                       std::int32_t* result) {
    (void)black;
    (void)enPassant;
    int men = 0;
    for (int i = 0; i < 10; ++i) men += counts[i];
    if (men != 1 || counts[4] != 1 || white[0] != 0) return 0;
    *result = side == 0 ? 4 : -2;
    return 1;
}
