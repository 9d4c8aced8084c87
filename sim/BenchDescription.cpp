/*
 * Turns a line-based bench description into a BenchDescription. Line ends are made uniform first.
 * Each line is then cut at its first unquoted '#', split into words with double quotes grouping
 * blanks, and handled according to its first word. The first word selects a bench-wide setting, an
 * error-log entry, a self-calibration or factory line handed to its own reader, the scrambled
 * state, channel connections, a fault, or else an instrument. The first problem stops parsing and
 * returns nullopt, with the error prefixed by its line number. Instrument addresses must lie in
 * 1..30 and appear only once in the file.
 */
#include "sim/BenchDescription.h"

#include "core/FileRead.h"

#include "sim/InstrumentRegistry.h"
#include "sim/ScopeFaults.h"

#include <fstream>
#include <limits>
#include <set>
#include <sstream>

namespace korvane::sim {

namespace {

// Splits a line into words; double quotes keep blanks inside a word and are removed.
std::vector<std::string> Words(const std::string& line, bool& unbalanced) {
    // Quotes toggle the quoted state and open a word without being kept: ab"c d"e gives the one
    // word abc de. A lone "" still pushes an empty word, which errlog then rejects.
    std::vector<std::string> words;
    std::string word;
    bool quoted = false, inWord = false;
    for (char c : line) {
        if (c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) words.push_back(word);
    // A quote still open at the end of the line is reported to the caller instead of closing
    // silently.
    unbalanced = quoted;
    return words;
}

// The whole text must be used: "12x" fails even though stol reads 12. An empty or out-of-range
// text throws inside stol and also gives false.
bool ParseInt(const std::string& text, long& value) {
    try {
        size_t used = 0;
        value = std::stol(text, &used);
        return used == text.size();
    } catch (...) {
        return false;
    }
}

// Line ends of every kind (CR LF, LF, CR alone) as line feeds.
std::string LineFeedsOnly(const std::string& text) {
    // "a\r\nb\rc" becomes "a\nb\nc": a CR followed by LF is dropped, and a lone CR becomes LF.
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r')
            out += text[i];
        else if (i + 1 >= text.size() || text[i + 1] != '\n')
            out += '\n';
    }
    return out;
}

// Where the comment of a line begins: the first '#' outside double quotes.
size_t CommentStart(const std::string& line) {
    // The quote state is updated before the '#' test, so in folder "x#y" the '#' stays part of the
    // value.
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"') quoted = !quoted;
        if (line[i] == '#' && !quoted) return i;
    }
    return line.size();
}

// Instrument settings that are words of their own rather than key=value.
bool IsFlag(const std::string& word) {
    // Flags are stored under their own name with an empty value, so their presence is what counts.
    return word == "nolisten" || word == "noeoi";
}

std::string At(int line) {
    return "line " + std::to_string(line) + ": ";
}

} // namespace

// The fallback is returned when the key is absent; a key given as "key=" returns its empty value.
std::string InstrumentSpec::option(const std::string& key, const std::string& fallback) const {
    auto it = options.find(key);
    return it == options.end() ? fallback : it->second;
}

std::string FaultSpec::option(const std::string& key, const std::string& fallback) const {
    auto it = options.find(key);
    return it == options.end() ? fallback : it->second;
}

// Returns the first instrument of that kind; the pointer is into instruments and is valid only
// while that vector is not changed.
const InstrumentSpec* BenchDescription::find(const std::string& kind) const {
    for (const InstrumentSpec& spec : instruments)
        if (spec.kind == kind) return &spec;
    return nullptr;
}

std::optional<BenchDescription> ParseBenchDescription(const std::string& text, std::string& error) {
    BenchDescription bench;
    // Addresses already used by earlier instrument lines, for the duplicate check.
    std::set<int> taken;
    std::istringstream in(LineFeedsOnly(text));
    std::string raw;
    int lineNo = 0;
    // lineNo counts every line, blank or comment only included, so the numbers in errors match the
    // file.
    while (std::getline(in, raw)) {
        ++lineNo;
        raw.resize(CommentStart(raw));
        bool unbalanced = false;
        std::vector<std::string> words = Words(raw, unbalanced);
        if (unbalanced) {
            error = At(lineNo) + "unbalanced quote";
            return std::nullopt;
        }
        // Blank and comment-only lines produce no words and are skipped.
        if (words.empty()) continue;
        const std::string& head = words[0];

        // Each of these four takes exactly one value; a later line of the same kind overwrites an
        // earlier one.
        if (head == "noise" || head == "seed" || head == "folder" || head == "strict") {
            if (words.size() != 2) {
                error = At(lineNo) + "'" + head + "' takes one value";
                return std::nullopt;
            }
            long value = 0;
            if (head == "folder") {
                bench.benchFolder = words[1];
            } else if (head == "noise" || head == "strict") {
                // on and 1 mean true, off and 0 mean false; anything else is an error.
                if (words[1] != "on" && words[1] != "off" && words[1] != "0" && words[1] != "1") {
                    error = At(lineNo) + head + " is on or off";
                    return std::nullopt;
                }
                (head == "noise" ? bench.noise : bench.strict) =
                    words[1] == "on" || words[1] == "1";
            } else if (!ParseInt(words[1], value) || value < 0 ||
                       static_cast<unsigned long>(value) > std::numeric_limits<unsigned>::max()) {
                // Reached for a seed that is not a whole number, is negative, or does not fit in
                // unsigned; the negative check runs before the cast, so the cast cannot wrap.
                error = At(lineNo) + "seed is a whole number from 0 to " +
                        std::to_string(std::numeric_limits<unsigned>::max());
                return std::nullopt;
            } else {
                bench.seed = static_cast<unsigned>(value);
            }
            continue;
        }

        if (head == "errlog") {
            // The empty quoted string is how the scope ends its log, never an entry.
            if (words.size() != 2 || words[1].empty()) {
                // An empty entry is rejected, since an empty string marks the end of the scope's
                // log.
                error = At(lineNo) + "errlog takes one entry, quoted when it has blanks";
                return std::nullopt;
            }
            bench.errorLog.push_back(words[1]);
            continue;
        }

        if (head == "selfcal") {
            // The words after the head go to ReadSelfCalLine, and a non-empty string it returns is
            // the problem to report.
            std::string problem = ReadSelfCalLine({words.begin() + 1, words.end()}, bench.selfCal);
            if (!problem.empty()) {
                error = At(lineNo) + problem;
                return std::nullopt;
            }
            continue;
        }

        if (head == "factory") {
            std::string problem = ReadFactoryLine({words.begin() + 1, words.end()}, bench.factory);
            if (!problem.empty()) {
                error = At(lineNo) + problem;
                return std::nullopt;
            }
            continue;
        }

        if (head == "state") {
            // scrambled is the only value state accepts.
            if (words.size() != 2 || words[1] != "scrambled") {
                error = At(lineNo) + "state takes 'scrambled'";
                return std::nullopt;
            }
            bench.scrambled = true;
            continue;
        }

        if (head == "connected") {
            if (words.size() < 2) {
                error = At(lineNo) + "connected needs CHn=calibrator";
                return std::nullopt;
            }
            for (size_t i = 1; i < words.size(); ++i) {
                const std::string& w = words[i];
                // The size check comes first, so w[3] and substr(4) are within the word; for
                // CH2=calibrator, w[2] - '0' gives channel 2.
                if (w.size() < 5 || w.compare(0, 2, "CH") != 0 || w[2] < '1' || w[2] > '4' ||
                    w[3] != '=' || w.substr(4) != "calibrator") {
                    error = At(lineNo) + "expected CH1..CH4=calibrator, found '" + w + "'";
                    return std::nullopt;
                }
                bench.connections.emplace_back(w[2] - '0', w.substr(4));
            }
            continue;
        }

        if (head == "fault") {
            FaultSpec fault;
            // The line number is kept with the fault so later checks can point back to it.
            fault.line = lineNo;
            for (size_t i = 1; i < words.size(); ++i) {
                size_t eq = words[i].find('=');
                // eq == 0 rejects a word that starts with '=', since the key would be empty; an
                // empty value after '=' is allowed. A repeated key keeps the last value.
                if (eq == std::string::npos || eq == 0) {
                    error = At(lineNo) + "expected key=value, found '" + words[i] + "'";
                    return std::nullopt;
                }
                fault.options[words[i].substr(0, eq)] = words[i].substr(eq + 1);
            }
            std::string problem = CheckFaultSpec(fault);
            if (!problem.empty()) {
                error = At(lineNo) + problem;
                return std::nullopt;
            }
            bench.faults.push_back(std::move(fault));
            continue;
        }

        // Any head not handled above must be a known instrument kind.
        if (!IsInstrumentKind(head)) {
            error = At(lineNo) + "unknown instrument kind '" + head + "'";
            return std::nullopt;
        }
        InstrumentSpec spec;
        spec.kind = head;
        spec.line = lineNo;
        for (size_t i = 1; i < words.size(); ++i) {
            if (IsFlag(words[i])) {
                spec.options[words[i]] = "";
                continue;
            }
            size_t eq = words[i].find('=');
            if (eq == std::string::npos || eq == 0) {
                error = At(lineNo) + "expected key=value, found '" + words[i] + "'";
                return std::nullopt;
            }
            spec.options[words[i].substr(0, eq)] = words[i].substr(eq + 1);
        }
        long address = 0;
        // A missing address reads as the empty fallback, which ParseInt rejects, so address is
        // required.
        if (!ParseInt(spec.option("address"), address) || address < 1 || address > 30) {
            error = At(lineNo) + head + " needs address=1..30";
            return std::nullopt;
        }
        spec.address = static_cast<int>(address);
        // insert reports false when the address is already in the set, so the second line using an
        // address is the one rejected.
        if (!taken.insert(spec.address).second) {
            error = At(lineNo) + "address " + std::to_string(address) + " is taken twice";
            return std::nullopt;
        }
        // The kind-specific check runs only once the address is known to be valid and unique.
        std::string problem = CheckInstrumentSpec(spec);
        if (!problem.empty()) {
            error = At(lineNo) + problem;
            return std::nullopt;
        }
        bench.instruments.push_back(std::move(spec));
    }
    return bench;
}

std::optional<BenchDescription> LoadBenchDescription(const std::string& path, std::string& error) {
    std::string text;
    // The FileRead code is turned into readable text after "it ".
    if (FileRead read = ReadWholeFile(path, text); read != FileRead::Ok) {
        error = "cannot read the bench file " + path + ": it " + FileReadProblem(read);
        return std::nullopt;
    }
    auto bench = ParseBenchDescription(text, error);
    if (!bench) error = path + ", " + error;
    return bench;
}

// Built once on the first call. The folder value is quoted so that blanks in the source directory
// path survive word splitting.
const std::string& DefaultBenchText() {
    // The full automatic bench: every programmable source, both switch units and the bench
    // files shipped with the sources, so that auto mode is offered.
    static const std::string text = std::string(R"(# The built-in simulated bench.
scope address=1 model=3054B firmware=3.41
calibrator address=4
attenuator address=9
generator address=10 model=SME03
timemark address=11 model=CG5011
switch address=12 model=SI5020
switch address=13 model=SI5020
folder ")") + KORVANE_SOURCE_DIR + R"(/data/bench"
noise on
seed 1
)";
    return text;
}

} // namespace korvane::sim
