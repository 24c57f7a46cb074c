// The Gaviota probing library behind the internal prober. It keeps one global set of tables,
// so one owner (the internal prober) opens and closes it. Probes may come from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zuva::tablebases::gaviota {

// False in builds without the library: the internal prober then finds nothing.
bool CompiledIn();
// Registers the tables of the folders with a cache of cacheBytes (0: none) and returns the
// largest number of men covered: 5, 4, 3 or 0.
int Open(const std::vector<std::string>& folders, std::size_t cacheBytes);
// Closes the open files and opens the same tables again on demand.
void CloseFiles();
void Close();

// Men as square lists (rank-major), kings first, each list ended by 64; pieces 1 pawn ..
// 5 queen, 6 king, the same order. side 0 white to move; enPassant 0 or a capturable square.
// True with result (0 draw, n > 0 mate in n, n < 0 mated, see the probe contract).
bool Probe(int side, int enPassant, const unsigned* whiteSquares, const unsigned* blackSquares,
           const unsigned char* whitePieces, const unsigned char* blackPieces,
           std::int32_t& result);

}  // namespace zuva::tablebases::gaviota
