/*
 * Converts result lines to and from their log form. CompressLine first codes runs of blanks as
 * code 1 plus a count character. It then replaces each token text, in table order, with its code.
 * ExpandLine undoes both in a single left-to-right pass. Since tokens are replaced after the blank
 * runs, a count character could merge with the text after it into a token, so CompressBlanks
 * shortens the last run when that would happen.
 */
#include "core/LineCodec.h"

#include <algorithm>
#include <array>

namespace korvane {

namespace {

constexpr char RunCode = 1;
constexpr int CountOffset = 30;
constexpr int MinRun = 3;
// The largest count whose character still fits in a byte: 225 + 30 = 255.
constexpr int MaxRun = 255 - CountOffset;

struct Token {
    char code;
    const char* text;
};

// In the order the writer replaces them.
constexpr std::array<Token, 10> Tokens = {{
    {2, "VERTICAL SCALE"},
    {3, " - "},
    {4, "MEASURED"},
    {5, " mV"},
    {6, " \xB5V"},
    {7, "div"},
    {8, " MHz"},
    {14, "LIMIT"},
    {15, "PASS"},
    {16, "FAIL"},
}};

bool StartsToken(const std::string& line, size_t pos) {
    return std::any_of(Tokens.begin(), Tokens.end(), [&](const Token& t) {
        return line.compare(pos, std::char_traits<char>::length(t.text), t.text) == 0;
    });
}

const char* TokenText(char code) {
    for (const Token& t : Tokens)
        if (t.code == code) return t.text;
    return nullptr;
}

std::string CompressBlanks(const std::string& line) {
    std::string out;
    out.reserve(line.size());
    for (size_t i = 0; i < line.size();) {
        if (line[i] != ' ') {
            out += line[i++];
            continue;
        }
        size_t end = line.find_first_not_of(' ', i);
        if (end == std::string::npos) end = line.size();
        // Example: 500 blanks give runs of 225, 225 and 50; a remainder of 1 or 2 stays as plain
        // blanks.
        int left = static_cast<int>(end - i);
        while (left >= MinRun) {
            int run = std::min(left, MaxRun);
            // The count character is followed by the rest of the line: it must not complete a
            // text that a later step would replace (a run of 50 before "ASS" would read "PASS").
            bool last = run == left;
            std::string probe(1, static_cast<char>(run + CountOffset));
            // For a run of 40 the count is 'F' (40 + 30 = 70); before "AIL" the run becomes 39 and
            // one plain blank follows. Sixteen characters cover the longest text, "VERTICAL SCALE"
            // at 14.
            if (last && StartsToken(probe + line.substr(end, 16), 0)) --run;
            out += RunCode;
            out += static_cast<char>(run + CountOffset);
            left -= run;
        }
        out.append(static_cast<size_t>(left), ' ');
        i = end;
    }
    return out;
}

} // namespace

std::string CompressLine(const std::string& line) {
    std::string out = CompressBlanks(line);
    for (const Token& t : Tokens) {
        const std::string text = t.text;
        std::string next;
        next.reserve(out.size());
        size_t from = 0;
        // Matches are taken left to right without overlap, each search starting past the previous
        // match.
        for (size_t at; (at = out.find(text, from)) != std::string::npos; from = at + text.size()) {
            next.append(out, from, at - from);
            next += t.code;
        }
        next.append(out, from, std::string::npos);
        out.swap(next);
    }
    return out;
}

std::string ExpandLine(const std::string& line) {
    std::string out;
    out.reserve(line.size() * 2);
    for (size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (c == RunCode) {
            int count =
                i + 1 < line.size() ? static_cast<unsigned char>(line[i + 1]) - CountOffset : 0;
            if (count >= MinRun) {
                out.append(static_cast<size_t>(count), ' ');
                ++i;
            } else {
                out += c;
            }
        } else if (const char* text = TokenText(c)) {
            out += text;
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace korvane
