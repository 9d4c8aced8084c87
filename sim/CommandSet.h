#pragma once

// How a command declares its arguments, so that the set checks them before its handler runs:
//
//   c.add("CH<n>:SCAle", {Arg::Number(1e-3, 10)}, handler);          one number, 1 mV to 10 V
//   c.add("CH<n>:BANdwidth", {Arg::Keyword({"TWEnty", "FULl"})}, handler); short or long form
//   c.add("SELect:CH<n>", {Arg::Switch()}, handler);                  ON, OFF or a number
//   c.add("ACQuire:NUMAVg", {Arg::Integer(2, 512)}, handler);         a whole number
//   c.add("CLOSE", {Arg::Rest()}, handler);                           the rest, unchecked
//   c.add("*RST", {}, handler);                                       no argument at all
//   c.add("*IDN?", handler);                                          queries take none
//
// A message that breaks the header grammar, names an unknown header, or gives a command too
// few, too many or the wrong kind of arguments never reaches a handler: the set reports a
// CommandError to its error handler, which the instrument turns into its event queue entry and
// the bus trace's "sim-error" line. The handler reads the checked values with cmd.number(i),
// cmd.word(i) and cmd.on(i). What the rules cannot express (a channel the model lacks, a range
// that depends on another setting) the handler refuses with cmd.fail(code, why); the setting
// then stays as it was. A set command registered without rules gets its argument text
// unchecked, and its handler must refuse what it cannot take.

#include <functional>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

namespace korvane::sim {

// The event codes of a refused command, as the scope's event queue reports them; the
// 100s are command errors (CME), the 200s execution errors (EXE).
namespace event {
inline constexpr int CommandError = 100, SyntaxError = 102, DataTypeError = 104,
                     ParameterNotAllowed = 108, MissingParameter = 109, UndefinedHeader = 113,
                     SuffixOutOfRange = 114, ExecutionError = 200, SettingsConflict = 221,
                     DataOutOfRange = 222, IllegalValue = 224;
// The event code's standard text ("Undefined header").
const char* Text(int code);
} // namespace event

// A command an instrument refused: its event code, what was wrong, and the command as received.
struct CommandError {
    int code = event::CommandError;
    std::string reason;
    std::string command;

    // "113 Undefined header: FOO 1" (the reason follows the code's text when it adds to it).
    std::string message() const;
};

// One argument rule of a command.
class Arg {
  public:
    enum class Kind { Number, Integer, Keyword, Switch, Text, Rest };

    static Arg Number(double low = -std::numeric_limits<double>::max(),
                      double high = std::numeric_limits<double>::max());
    static Arg Integer(long low, long high);
    // Keywords written like header nodes: "ONEfifty" takes ONE, ONEF, ..., ONEFIFTY.
    static Arg Keyword(std::initializer_list<const char*> keywords);
    static Arg Switch();
    static Arg Text();
    // Every argument from here on, any number of them (none included), unchecked.
    static Arg Rest();
    // The argument may be left out.
    Arg optional() const;

    Kind kind() const { return kind_; }
    bool isOptional() const { return optional_; }
    double low() const { return low_; }
    double high() const { return high_; }
    const std::vector<std::string>& keywords() const { return keywords_; }

  private:
    Kind kind_ = Kind::Text;
    bool optional_ = false;
    double low_ = 0, high_ = 0;
    std::vector<std::string> keywords_;
};

using Args = std::vector<Arg>;

class CommandSet;

// One command of a message, matched against a registered header pattern.
struct Command {
    std::string header;            // as received, upper case, without a leading ':'
    std::vector<int> suffixes;     // the numbers of the pattern's <n> nodes, in order
    std::string argument;          // everything after the header, blanks trimmed
    std::vector<std::string> args; // the argument split at commas, each trimmed
    bool query = false;

    // The checked values of argument i (by its rule): a number, a keyword's long form in
    // upper case, a switch.
    double number(size_t i = 0) const;
    const std::string& word(size_t i = 0) const;
    bool on(size_t i = 0) const;
    // The command as received, for error messages.
    std::string text() const;
    // Refuses the command: it is reported as an error, and the handler should change nothing.
    void fail(int code, const std::string& reason = {}) const;

    struct Value {
        double number = 0;
        std::string word;
        bool on = false;
    };
    std::vector<Value> values;
    CommandSet* set = nullptr;
};

// The header grammar shared by the programmable instruments: nodes separated by ':', each
// matched in its short form (the pattern's upper-case letters) or its long form, any case;
// '<n>' stands for a number; '?' ends a query. A message may chain commands with ';'; a
// command without a leading ':' that is unknown at the root is tried under the previous
// command's path, as the instruments allow for "ACQ:MOD AVE;NUMAV 16".
class CommandSet {
  public:
    using Handler = std::function<void(const Command&)>;
    using ErrorHandler = std::function<void(const CommandError&)>;

    void add(const std::string& pattern, Args rules, Handler handler);
    // Without rules: a query takes no argument; a set command's argument is left to its
    // handler.
    void add(const std::string& pattern, Handler handler);
    // Runs every command of the message; returns false when one was refused.
    bool execute(const std::string& message);
    // Where refused commands are reported.
    void onError(ErrorHandler handler) { error_ = std::move(handler); }
    // Also told the header of every undefined one.
    void onUnknown(std::function<void(const std::string&)> handler) {
        unknown_ = std::move(handler);
    }
    // Refuses the command whose handler is running (for handlers that have no Command at
    // hand); outside a handler it reports a plain command error.
    void failRunning(int code, const std::string& reason = {});
    void report(const CommandError& error);

  private:
    struct Node {
        std::string shortForm;
        std::string longForm;
        bool numbered = false;
    };
    struct Entry {
        std::vector<Node> nodes;
        bool query = false;
        bool checked = false;
        Args rules;
        Handler handler;
    };
    enum class Match { None, Done, Refused };
    Match dispatch(const std::string& header, const std::string& argument);
    bool checkArguments(const Entry& entry, Command& command);
    static bool MatchNode(const Node& node, const std::string& token, std::vector<int>& suffixes);

    std::vector<Entry> entries_;
    ErrorHandler error_;
    std::function<void(const std::string&)> unknown_;
    const Command* running_ = nullptr;
    bool refused_ = false;
};

// Splits at the separator outside double quotes.
std::vector<std::string> SplitOutsideQuotes(const std::string& text, char separator);
std::string Trim(const std::string& text);
std::string ToUpper(std::string text);

} // namespace korvane::sim
