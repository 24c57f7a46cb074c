// `zuva analyse`: a readable analysis of one position for people, through the module.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "uci/engine_link.h"

namespace zuva::uci {

struct AnalysisSettings {
    std::string fen;                 // empty: the initial position
    std::vector<std::string> moves;  // played from it, long algebraic notation
    double seconds = 3.0;            // used when depth is 0
    int depth = 0;
    int threads = 0;  // 0: the module's default
    int hashMb = 64;
    int multiPv = 1;
};

// Parses the command line after "analyse"; false with error on bad input.
bool ParseAnalysisArguments(const std::vector<std::string>& args, AnalysisSettings& out,
                            std::string& error);

// "+0.35", "-1.20", "mate 3", "mated 2".
std::string PawnScore(int value, int kind);
// "1234", "12.3k", "4.56M".
std::string ShortCount(std::int64_t n);

// Runs the analysis; one line per new best line, the best move last. Returns the exit status.
int RunAnalysis(EngineLink& link, const AnalysisSettings& settings, std::ostream& out,
                std::ostream& err);

}  // namespace zuva::uci
