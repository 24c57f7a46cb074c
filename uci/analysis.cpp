#include "uci/analysis.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <ostream>
#include <string>

#include "platform/platform.h"
#include "uci/game.h"
#include "uci/go.h"
#include "uci/options.h"

namespace zuva::uci {

namespace {

using Clock = std::chrono::steady_clock;

bool ToInt(const std::string& s, int& out, int min, int max) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && out >= min && out <= max;
}

// The options that take a whole number in a range.
struct NumberOption {
    const char* name;
    int AnalysisSettings::*field;
    int min, max;
    const char* what;  // what the value counts, for the error when it is out of range
};
constexpr NumberOption NUMBER_OPTIONS[] = {
    {"--depth", &AnalysisSettings::depth, 1, DEPTH_MAX, "a depth"},
    {"--threads", &AnalysisSettings::threads, 1, platform::MAX_THREADS, "a number"},
    {"--hash", &AnalysisSettings::hashMb, HASH_MIN_MB, HASH_MAX_MB, "megabytes"},
    {"--multipv", &AnalysisSettings::multiPv, 1, MULTI_PV_MAX, "a number"},
};

const NumberOption* FindNumberOption(const std::string& name) {
    for (const NumberOption& o : NUMBER_OPTIONS)
        if (name == o.name) return &o;
    return nullptr;
}

// The command line as it is read: the option at i, and the words after it.
struct Arguments {
    const std::vector<std::string>& words;
    std::string& error;
    std::size_t i = 0;

    // Takes the word after the option into v; false, with the error, when there is none.
    bool Value(std::string& v) {
        if (i + 1 >= words.size()) {
            error = words[i] + " needs a value";
            return false;
        }
        v = words[++i];
        return true;
    }
};

// --moves: the words up to the next option.
void TakeMoves(Arguments& a, AnalysisSettings& out) {
    while (a.i + 1 < a.words.size() && a.words[a.i + 1].rfind("--", 0) != 0)
        out.moves.push_back(a.words[++a.i]);
}

bool TakeTime(Arguments& a, AnalysisSettings& out) {
    std::string v;
    if (!a.Value(v)) return false;
    // A millisecond to about eleven days; far larger values overflow the deadline.
    char* end = nullptr;
    out.seconds = std::strtod(v.c_str(), &end);
    if (v.empty() || *end || !(out.seconds >= 0.001 && out.seconds <= 1e6)) {
        a.error = "--time needs seconds from 0.001 to 1000000, not '" + v + "'";
        return false;
    }
    return true;
}

bool TakeNumber(Arguments& a, const NumberOption& option, AnalysisSettings& out) {
    std::string v;
    if (!a.Value(v) || !ToInt(v, out.*option.field, option.min, option.max)) {
        if (a.error.empty())
            a.error = std::string(option.name) + " needs " + option.what + " from " +
                      std::to_string(option.min) + " to " + std::to_string(option.max);
        return false;
    }
    return true;
}

}  // namespace

bool ParseAnalysisArguments(const std::vector<std::string>& args, AnalysisSettings& out,
                            std::string& error) {
    std::vector<std::string> fen;
    bool timeGiven = false;
    for (Arguments a{args, error}; a.i < args.size(); ++a.i) {
        const std::string& word = args[a.i];
        if (word == "--moves") {
            TakeMoves(a, out);
        } else if (word == "--time") {
            if (!TakeTime(a, out)) return false;
            timeGiven = true;
        } else if (const NumberOption* option = FindNumberOption(word)) {
            if (!TakeNumber(a, *option, out)) return false;
        } else if (word.rfind("--", 0) == 0) {
            error = "unknown option '" + word + "'";
            return false;
        } else {
            fen.push_back(word);
        }
    }
    if (timeGiven && out.depth) {
        error = "give --time or --depth, not both";
        return false;
    }
    for (const std::string& f : fen) {
        if (!out.fen.empty()) out.fen += ' ';
        out.fen += f;
    }
    return true;
}

std::string PawnScore(int value, int kind) {
    char buffer[32];
    if (host::ScoreKindOf(kind) == host::SCORE_MATE) {
        std::snprintf(buffer, sizeof buffer, value > 0 ? "mate %d" : "mated %d",
                      value > 0 ? value : -value);
    } else {
        std::snprintf(buffer, sizeof buffer, "%+.2f", value / 100.0);
    }
    return buffer;
}

std::string ShortCount(std::int64_t n) {
    char buffer[32];
    if (n < 10000)
        std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(n));
    else if (n < 1000000)
        std::snprintf(buffer, sizeof buffer, "%.1fk", n / 1e3);
    else
        std::snprintf(buffer, sizeof buffer, "%.2fM", n / 1e6);
    return buffer;
}

namespace {

// The position to analyse: the FEN's (the initial one without a FEN), the moves played from it.
bool SetUpGame(const AnalysisSettings& settings, Game& game, std::ostream& err) {
    std::string error;
    if (!settings.fen.empty() && !game.SetFen(settings.fen, error)) {
        err << "zuva analyse: bad FEN: " << error << '\n';
        return false;
    }
    for (const std::string& m : settings.moves) {
        if (!game.Play(m, error)) {
            err << "zuva analyse: bad move '" << m << "': " << error << '\n';
            return false;
        }
    }
    return true;
}

// True once a report of the kind arrived within timeoutMs.
bool WaitForReport(EngineLink& link, Report::Kind kind, int timeoutMs) {
    auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    ReportBatch batch;
    while (Clock::now() < end) {
        if (!link.NextBatch(batch, 50)) continue;
        for (const Report& r : batch)
            if (r.kind == kind) return true;
    }
    return false;
}

// Initialises the module with the hash asked for, then sets its thread count.
bool StartEngine(EngineLink& link, const AnalysisSettings& settings, std::ostream& err) {
    EngineInfo engine = link.Describe();
    link.Init(std::int64_t(settings.hashMb) * 1024);
    if (!WaitForReport(link, Report::Kind::InitDone, 60000)) {
        err << "zuva analyse: the engine did not initialise\n";
        return false;
    }
    if (settings.threads > 0 && !engine.options.empty()) {
        OptionInfo threads = engine.options[0];  // registered first
        threads.value = std::min(settings.threads, threads.maximum);
        link.SetOptions({threads});
    }
    return true;
}

SearchOrder AnalysisOrder(const Game& game, const AnalysisSettings& settings) {
    SearchOrder order;
    game.FillPosition(order);
    order.lines = settings.multiPv;
    order.mode = settings.depth ? host::MODE_DEPTH : host::MODE_INFINITE;
    order.fixedDepth = settings.depth;
    return order;
}

// A search by time is stopped at its deadline; one by depth ends by itself.
Clock::time_point StopTime(const AnalysisSettings& settings) {
    if (settings.depth) return Clock::time_point::max();
    return Clock::now() +
           std::chrono::milliseconds(static_cast<std::int64_t>(settings.seconds * 1000));
}

// A line is printed again only when its moves, depth or score changed.
bool Changed(const ReportLine& line, const ReportLine& printed) {
    return line.moves != printed.moves || line.depth != printed.depth ||
           line.scoreValue != printed.scoreValue;
}

// Prints the lines as they come, each when it changes, and the best move at the end.
class LinePrinter {
  public:
    LinePrinter(const Game& game, int multiPv, std::ostream& out)
        : game_(game), multiPv_(multiPv), out_(out) {}

    void Take(const Report& r) {
        if (r.kind == Report::Kind::Pv && !r.line.moves.empty()) {
            if (Changed(r.line, best_)) Print(r.line, 0);
            best_ = r.line;
        } else if (r.kind == Report::Kind::MultiPv && !r.lines.empty()) {
            TakeList(r.lines);
        }
    }

    void PrintBestMove() const {
        std::vector<std::string> uci = game_.UciLine(best_.moves);
        if (uci.empty()) uci = {game_.LegalMoves().front()};
        std::string san = game_.SanLine(best_.moves);
        out_ << "best move: " << uci[0];
        if (!san.empty()) out_ << " (" << san.substr(0, san.find(' ', san.find(' ') + 1)) << ")";
        if (!best_.moves.empty())
            out_ << ", score " << PawnScore(best_.scoreValue, best_.scoreKind);
        out_ << '\n';
    }

  private:
    // The list comes whole each time; only the entries that changed are printed.
    void TakeList(const std::vector<ReportLine>& lines) {
        int count = std::min<int>(multiPv_, static_cast<int>(lines.size()));
        printed_.resize(std::max<std::size_t>(printed_.size(), count));
        for (int i = 0; i < count; ++i) {
            if (!Changed(lines[i], printed_[i])) continue;
            Print(lines[i], i + 1);
            printed_[i] = lines[i];
        }
        best_ = lines[0];
    }

    void Print(const ReportLine& l, int index) const {
        std::string line = game_.SanLine(l.moves);
        if (line.empty()) return;
        char number[16] = "";
        if (index) std::snprintf(number, sizeof number, "[%d] ", index);
        char head[160];
        std::snprintf(head, sizeof head, "%sdepth %2d/%-2d %9s  %7s nodes  %7s n/s  %6.2f s  ",
                      number, l.depth, l.selectiveDepth,
                      PawnScore(l.scoreValue, l.scoreKind).c_str(), ShortCount(l.nodes).c_str(),
                      ShortCount(l.milliseconds > 0 ? l.nodes * 1000 / l.milliseconds : 0).c_str(),
                      l.milliseconds / 1000.0);
        out_ << head << line << '\n' << std::flush;
    }

    const Game& game_;
    int multiPv_;
    std::ostream& out_;
    ReportLine best_;                  // the best line of the last report
    std::vector<ReportLine> printed_;  // the list's entries as last printed
};

// Prints the search's lines until it ends, stopping it at stopAt.
void FollowSearch(EngineLink& link, Clock::time_point stopAt, LinePrinter& printer) {
    bool stopped = false;
    ReportBatch batch;
    for (;;) {
        if (!stopped && Clock::now() >= stopAt) {
            link.Stop();
            stopped = true;
        }
        if (!link.NextBatch(batch, 20)) continue;
        bool finished = false;
        for (const Report& r : batch) {
            printer.Take(r);
            if (r.kind == Report::Kind::SearchFinished) finished = true;
        }
        if (finished) return;
    }
}

}  // namespace

int RunAnalysis(EngineLink& link, const AnalysisSettings& settings, std::ostream& out,
                std::ostream& err) {
    Game game;
    if (!SetUpGame(settings, game, err)) return 2;
    out << "position " << game.Fen() << '\n';
    if (game.LegalMoves().empty()) {
        out << "no legal move: the game is over\n";
        return 0;
    }
    if (!StartEngine(link, settings, err)) return 1;

    Clock::time_point stopAt = StopTime(settings);
    link.Search(AnalysisOrder(game, settings));
    LinePrinter printer(game, settings.multiPv, out);
    FollowSearch(link, stopAt, printer);
    printer.PrintBestMove();
    link.Shutdown();
    WaitForReport(link, Report::Kind::ShutdownDone, 5000);
    return 0;
}

}  // namespace zuva::uci
