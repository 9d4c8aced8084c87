/*
 * The PASSWord command sets an unlocked flag that ERRLOG?, ERRLOG:NEXT? and ERRLOG CLEAR each
 * check through serviceUnlocked before touching the log. ERRLOG? answers the first block of
 * entries and leaves the read position at the end of that block. ERRLOG:NEXT? then hands out one
 * entry per query from that position. Both queries answer through errorLogAnswer, which gives out
 * scripted replies first and counts down the number of answers left.
 */
#include "sim/SimScope.h"

#include <algorithm>

// The error log of the simulated oscilloscope and the service password that guards it.

namespace korvane::sim {

namespace {

std::string Quoted(const std::string& entry) {
    return "\"" + entry + "\"";
}

// The password may come as a word or as a quoted string.
std::string Unquoted(const std::string& text) {
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        return text.substr(1, text.size() - 2);
    return text;
}

} // namespace

bool SimScope::serviceUnlocked() {
    if (!errorLog_.unlocked) commandError();
    return errorLog_.unlocked;
}

void SimScope::errorLogAnswer(const std::string& header, const std::string& value) {
    ScopeErrorLog& log = errorLog_;
    // A count of zero sets silent before answering, and a positive count drops by one per answer.
    // A negative count is never changed and never sets silent.
    if (log.answersLeft == 0) silent = true;
    if (log.answersLeft > 0) --log.answersLeft;
    // Scripted replies take the place of the real value, each used once in the order queued.
    if (!log.scriptedAnswers.empty()) {
        reply(log.scriptedAnswers.front());
        log.scriptedAnswers.pop_front();
        return;
    }
    answer(header, value);
}

void SimScope::addErrorLogCommands() {
    CommandSet& c = commands_;
    c.add("PASSWord", [this](const Command& cmd) {
        const std::string word = ToUpper(Unquoted(cmd.argument));
        // The match ignores case and surrounding quotes; an empty word never unlocks, and any
        // failed attempt locks the log again.
        errorLog_.unlocked = !word.empty() && word == ToUpper(errorLog_.password);
        if (!errorLog_.unlocked) commandError();
    });
    c.add("ERRLOG?", [this](const Command&) {
        if (!serviceUnlocked()) return;
        ScopeErrorLog& log = errorLog_;
        // With fewer entries than a block, next ends at the entry count, so a following NEXT?
        // answers an empty quoted string.
        log.next = std::min(ScopeErrorLog::BlockSize, log.entries.size());
        std::string block;
        for (std::size_t i = 0; i < log.next; ++i)
            block += (i ? "," : "") + Quoted(log.entries[i]);
        errorLogAnswer(":ERRLOG", block.empty() ? Quoted("") : block);
    });
    c.add("ERRLOG:NEXT?", [this](const Command&) {
        if (!serviceUnlocked()) return;
        ScopeErrorLog& log = errorLog_;
        std::string entry;
        // Past the last entry, next stays where it is and the answer is an empty quoted string.
        if (log.next < log.entries.size()) entry = log.entries[log.next++];
        errorLogAnswer(":ERRLOG:NEXT", Quoted(entry));
    });
    c.add("ERRLOG", [this](const Command& cmd) {
        // Any argument other than CLEAR, in any case, is a command error even while the log is
        // unlocked.
        if (ToUpper(cmd.argument) != "CLEAR") return commandError();
        if (!serviceUnlocked()) return;
        errorLog_.entries.clear();
        errorLog_.next = 0;
    });
}

} // namespace korvane::sim
