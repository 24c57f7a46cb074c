/*
 * Walks one report record over its raw bytes and collects a text for each departure from the
 * expected layout. ReportLayoutFaults wraps the buffer in a Span, Next cuts length-prefixed
 * records out of it while advancing a cursor, and Record picks the checks by tag. Line and List
 * pass their nested records back to Record, so a report made of several lines is checked by
 * recursion. Faults collect in one vector held by reference instead of ending the check at the
 * first one.
 */
#include "hostlink/report_check.h"

#include <cstdio>

#include "hostlink/reports.h"

namespace zuva::hostlink {

namespace {

// Text beyond 255 characters is cut. Fault joins the location on outside this buffer, so a long
// nested path stays whole.
std::string Format(const char* fmt, auto... args) {
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, fmt, args...);
    return buffer;
}

// One record inside the bytes: [begin, end) covers the length word and what it counts.
struct Span {
    const std::uint8_t* begin = nullptr;
    const std::uint8_t* end = nullptr;
    std::size_t size() const { return std::size_t(end - begin); }
};

// Little-endian, read byte by byte, so p needs no alignment: 10 01 00 00 in hex gives 272.
std::uint32_t Word(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

std::uint64_t Wide(const std::uint8_t* p) {
    return std::uint64_t(Word(p)) | std::uint64_t(Word(p + 4)) << 32;
}

class Checker {
  public:
    Checker(bool boundsAsked, std::vector<std::string>& faults)
        : boundsAsked_(boundsAsked), faults_(faults) {}

    // The record at `at` inside `outer`, or an empty span (and a fault) when it does not fit.
    Span Next(const Span& outer, const std::uint8_t*& at, const std::string& where) {
        // The least a record takes is its length word and one word of content. This test also
        // keeps the subtraction below from wrapping.
        if (outer.end - at < 8) {
            Fault(where, "missing");
            return {};
        }
        const std::uint32_t length = Word(at);
        // The length word does not count itself: with 20 bytes left, 16 is the largest length
        // accepted, and the span then covers all 20.
        if (length < 4 || length > std::size_t(outer.end - at) - 4) {
            Fault(where, Format("length %u does not fit", length));
            return {};
        }
        Span s{at, at + 4 + length};
        // The cursor moves only on success, so after a fault the next call looks at the same bytes
        // again.
        at = s.end;
        return s;
    }

    // A wantTag of 0 accepts any tag, while nested calls pass the one their position demands. A
    // wrong tag ends the check of that record, as its body would be measured against the wrong
    // layout.
    void Record(const Span& r, const std::string& where, std::int32_t wantTag = 0) {
        if (r.size() < 8) return;
        const std::int32_t tag = std::int32_t(Word(r.begin + 4));
        if (wantTag && tag != wantTag) return Fault(where, Format("tag %d, not %d", tag, wantTag));
        const std::uint8_t* body = r.begin + 8;
        // Equals the record's own length word: the tag counts, the length word does not. A status
        // record's 12 is thus the tag and two more words.
        const std::size_t length = r.size() - 4;
        auto sized = [&](std::size_t want) {
            if (length == want) return true;
            Fault(where, Format("length %zu, not %zu", length, want));
            return false;
        };
        switch (tag) {
            case host::REPORT_STATUS:
                sized(12);
                break;
            case host::SIGNAL_INIT_DONE:
            case host::SIGNAL_EXIT_DONE:
            case host::SIGNAL_MEMORY_DONE:
            case host::SIGNAL_SEARCH_STARTED:
            case host::SIGNAL_SEARCH_FINISHED:
                sized(4);
                break;
            case host::REPORT_DEPTH:  // depth, 0, selective depth
                // The length is settled before the body is touched, because in a shorter record
                // these offsets would lie past its end.
                if (sized(16)) Zero32(body + 4, where, "depth record's second word");
                break;
            case host::REPORT_CURRENT_MOVE:  // move number, move count, move
                if (sized(16)) Move(body + 8, where);
                break;
            case host::REPORT_COUNT:  // nodes, 0, tablebase hits, 0 (64-bit each)
                if (sized(36)) {
                    Zero64(body + 8, where, "count record's second value");
                    Zero64(body + 24, where, "count record's fourth value");
                }
                break;
            case host::REPORT_SCORE:  // value, kind, extra
                if (sized(16)) Score(Word(body + 8), where);
                break;
            case host::REPORT_TIME:  // milliseconds, 0
                if (sized(12)) Zero32(body + 4, where, "time record's second word");
                break;
            case host::REPORT_CURRENT_LINE:
            case host::REPORT_LINE:
                Line(r, where);
                break;
            case host::REPORT_MULTI_LINE:
            case host::REPORT_ROOT_MOVES:
                List(r, where);
                break;
            case host::REPORT_STATISTICS:
                sized(4 + 0x18000);
                break;
            default:
                Fault(where, Format("unknown tag %d", tag));
        }
    }

  private:
    void Fault(const std::string& where, const std::string& what) {
        faults_.push_back(where + ": " + what);
    }
    void Zero32(const std::uint8_t* p, const std::string& where, const char* name) {
        if (Word(p)) Fault(where, Format("%s is %u, not 0", name, Word(p)));
    }
    void Zero64(const std::uint8_t* p, const std::string& where, const char* name) {
        if (Wide(p))
            Fault(where,
                  Format("%s is %llu, not 0", name, static_cast<unsigned long long>(Wide(p))));
    }
    // A reported move: from, to, a zero flag byte, the promotion piece.
    void Move(const std::uint8_t* p, const std::string& where) {
        // Only the flag byte is judged; the squares and the promotion piece pass with any value.
        if (p[2]) Fault(where, Format("move %u-%u has flag byte %u, not 0", p[0], p[1], p[2]));
    }
    void Score(std::uint32_t extra, const std::string& where) {
        // Bound marks count as faults unless the caller says they were asked for; an exact score
        // passes either way.
        if (extra == host::SCORE_EXACT || (boundsAsked_ && (extra == host::SCORE_LOWER_BOUND ||
                                                            extra == host::SCORE_UPPER_BOUND)))
            return;
        Fault(where, Format("score record's extra word is %u, not 0", extra));
    }

    // Moves as a word list, then the time, score, depth and count records.
    void Line(const Span& r, const std::string& where) {
        const std::uint8_t* at = r.begin + 8;
        const Span moves = Next(r, at, where + ": moves");
        if (moves.size() >= 8) {
            const std::uint32_t count = Word(moves.begin + 4);
            // Dividing the room avoids the overflow that multiplying a huge count by 4 could
            // cause. A 16-byte list has room for (16 - 8) / 4 = 2 moves.
            if (count > (moves.size() - 8) / 4)
                Fault(where, Format("%u moves in a list of %zu bytes", count, moves.size()));
            else
                for (std::uint32_t i = 0; i < count; ++i) Move(moves.begin + 8 + 4 * i, where);
        }
        // The order here is the order of the records in the bytes; Next is called once per row.
        static const std::pair<std::int32_t, const char*> PARTS[] = {
            {host::REPORT_TIME, "time record"},
            {host::REPORT_SCORE, "score record"},
            {host::REPORT_DEPTH, "depth record"},
            {host::REPORT_COUNT, "count record"}};
        // Stays true only while each part was found. After a failed part the cursor stands still,
        // and leftover bytes would merely repeat that fault.
        bool whole = moves.begin != nullptr;
        for (const auto& [tag, name] : PARTS) {
            const Span part = Next(r, at, where + ": " + name);
            if (part.begin) Record(part, where + ": " + name, tag);
            whole = whole && part.begin;
        }
        if (whole && at < r.end) Fault(where, "bytes after the count record");
    }

    // The entry count, the entries (each a REPORT_LINE), the depth and count records.
    void List(const Span& r, const std::string& where) {
        if (r.size() < 12) return Fault(where, "no entry count");
        const std::uint32_t entries = Word(r.begin + 8);
        const std::uint8_t* at = r.begin + 12;
        // Stopping at the end of the bytes keeps a huge count from looping on. If the count says 3
        // but two lines came, the depth record is taken as entry 3 and reported for its tag.
        for (std::uint32_t i = 0; i < entries && at < r.end; ++i) {
            const std::string name = where + Format(" entry %u", i + 1);
            const Span entry = Next(r, at, name);
            // Without this entry's length the start of the next record is unknown, so the rest of
            // the list is given up.
            if (!entry.begin) return;
            Record(entry, name, host::REPORT_LINE);
        }
        const Span depth = Next(r, at, where + ": depth record");
        if (depth.begin) Record(depth, where + ": depth record", host::REPORT_DEPTH);
        const Span count = Next(r, at, where + ": count record");
        if (count.begin) Record(count, where + ": count record", host::REPORT_COUNT);
        if (count.begin && at < r.end) Fault(where, "bytes after the count record");
    }

    bool boundsAsked_;
    // Owned by the caller, and must outlive the checker.
    std::vector<std::string>& faults_;
};

}  // namespace

std::vector<std::string> ReportLayoutFaults(const std::vector<std::uint8_t>& record,
                                            bool boundsAsked) {
    std::vector<std::string> faults;
    Checker check(boundsAsked, faults);
    const Span all{record.data(), record.data() + record.size()};
    const std::uint8_t* at = all.begin;
    const Span r = check.Next(all, at, "record");
    if (!r.begin) return faults;
    // Surplus bytes are noted, but the record itself is still checked.
    if (r.end != all.end) faults.push_back("record: bytes after its end");
    check.Record(r, ReportKindName(std::int32_t(Word(r.begin + 4))));
    return faults;
}

}  // namespace zuva::hostlink
