#pragma once

#include <functional>
#include <string>
#include <vector>

namespace korvane::sim {

// One command of a message, matched against a registered header pattern.
struct Command {
    std::string header;            // as received, upper case, without a leading ':'
    std::vector<int> suffixes;     // the numbers of the pattern's <n> nodes, in order
    std::string argument;          // everything after the header, blanks trimmed
    std::vector<std::string> args; // the argument split at commas, each trimmed
    bool query = false;
};

// The header grammar shared by the programmable instruments: nodes separated by ':', each
// matched in its short form (the pattern's upper-case letters) or its long form, any case;
// '<n>' stands for a number; '?' ends a query. A message may chain commands with ';'; a
// command without a leading ':' that is unknown at the root is tried under the previous
// command's path, as the instruments allow for "ACQ:MOD AVE;NUMAV 16".
class CommandSet {
  public:
    using Handler = std::function<void(const Command&)>;

    void add(const std::string& pattern, Handler handler);
    // Runs every command of the message; returns false when one was not understood (the
    // unknown handler, when set, gets its header).
    bool execute(const std::string& message);
    void onUnknown(std::function<void(const std::string&)> handler) {
        unknown_ = std::move(handler);
    }

  private:
    struct Node {
        std::string shortForm;
        std::string longForm;
        bool numbered = false;
    };
    struct Entry {
        std::vector<Node> nodes;
        bool query = false;
        Handler handler;
    };
    bool dispatch(const std::string& header, const std::string& argument);
    static bool MatchNode(const Node& node, const std::string& token, std::vector<int>& suffixes);

    std::vector<Entry> entries_;
    std::function<void(const std::string&)> unknown_;
};

// Splits at the separator outside double quotes.
std::vector<std::string> SplitOutsideQuotes(const std::string& text, char separator);
std::string Trim(const std::string& text);
std::string ToUpper(std::string text);

} // namespace korvane::sim
