/*
 * Reads the scope's error log over GPIB into an ErrorLogView. Before ReadErrorLog runs,
 * OpenErrorLog and RefreshErrorLog send "HEAD 0" and the password. ReadErrorLog takes the entries
 * in the first "ERRLOG?" answer, then asks "ERRLOG:NEXT?" once per entry until it meets an end
 * entry, an answer without quotes, or a stop from the view. Each entry is flattened to one line
 * before it is added, and the count line follows. ClearErrorLog asks twice before clearing and
 * then rereads the log.
 */
#include "errorlog/ErrorLogReader.h"

#include "bus/GpibSupport.h"
#include "core/NumberText.h"
#include "framework/AppInfo.h"

#include <algorithm>

namespace korvane {

namespace {

// Model names above this number are the older three-digit scopes, whose log ends in an entry
// that begins with "0".
constexpr int LastNumberWithoutEndMarker = 309;

enum class Entry { Add, End };

// An empty entry ends reading for every model; the leading "0" marker ends it only for models
// numbered past LastNumberWithoutEndMarker.
Entry Judge(const std::string& entry, const std::string& scopeModel) {
    if (entry.empty() || IsEndMarker(entry, scopeModel)) return Entry::End;
    return Entry::Add;
}

} // namespace

std::string VerErr() {
    return app_info::VerErr;
}

// Returns the next quoted text from `from` on and moves `from` past its closing quote. For the
// answer "A","B", the first call gives A with from = 3, and the next gives B with from = 7. An
// unclosed quote gives the rest of the answer with closed false and moves `from` to the end, so
// the following call gives nullopt.
std::optional<QuotedString> NextQuotedString(const std::string& answer, std::size_t& from) {
    const std::size_t open = answer.find('"', from);
    if (open == std::string::npos) {
        from = answer.size();
        return std::nullopt;
    }
    const std::size_t close = answer.find('"', open + 1);
    if (close == std::string::npos) {
        from = answer.size();
        return QuotedString{answer.substr(open + 1), false};
    }
    from = close + 1;
    return QuotedString{answer.substr(open + 1, close - open - 1), true};
}

int ModelNumberValue(const std::string& scopeModel) {
    // Names of four characters or fewer give 0, so they never count as end-marker models.
    if (scopeModel.size() <= 4) return 0;
    // The runtime's value of a text: blanks are skipped, the digits read up to the first other
    // character.
    int value = 0;
    // Reads the three characters after the fourth. "ABC 520D" gives 520, and "ABC 52D" gives 52
    // because the letter stops the digits.
    for (char c : scopeModel.substr(4, 3)) {
        if (c == ' ' || c == '\t') continue;
        if (c < '0' || c > '9') break;
        value = value * 10 + (c - '0');
    }
    return value;
}

bool IsEndMarker(const std::string& entry, const std::string& scopeModel) {
    return !entry.empty() && entry[0] == '0' &&
           ModelNumberValue(scopeModel) > LastNumberWithoutEndMarker;
}

// A CR LF pair counts as one break, and every break becomes one blank: "a\r\nb\nc" gives "a b c".
std::string EntryText(const std::string& quoted) {
    std::string text;
    text.reserve(quoted.size());
    for (std::size_t i = 0; i < quoted.size(); ++i) {
        const char c = quoted[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < quoted.size() && quoted[i + 1] == '\n') ++i;
            text += ' ';
        } else {
            text += c;
        }
    }
    return text;
}

std::string CountLine(int entries) {
    // Zero or a negative count gives the NoneFound text. Otherwise 1 gives "1 logged error found."
    // and 3 gives "3 logged errors found.".
    if (entries <= 0) return errlog_text::NoneFound;
    return Str(entries) + " logged " + (entries >= 2 ? "errors" : "error") + " found.";
}

void FindScopeAddress(WorkbenchState& state) {
    // An unclaimed listener's handle is 0, which is never the scope's.
    if (state.ScopeDev == 0) return;
    // Listeners[0] holds the count of listeners. Clamping it to 14 keeps indices 1..14 inside the
    // 15-entry arrays.
    const int count = std::clamp<int>(state.Listeners[0], 0, 14);
    for (int i = 1; i <= count; ++i) {
        // Without a match, CurrentDeviceAddress keeps whatever value it had, which may have been
        // set by the messaging tool.
        if (state.ListenerDevice[i] == state.ScopeDev) {
            state.CurrentDeviceAddress = state.Listeners[i];
            return;
        }
    }
}

std::string ConnectedCaption(const std::string& caption, const std::string& scopeModel,
                             int address) {
    return caption + "   -   Connected to " + scopeModel + " @ GPIB Addr:" + Str(address);
}

void ReadErrorLog(Bench& bench, ErrorLogView& view) {
    const int16_t scope = bench.state.ScopeDev;
    const std::string& model = bench.state.ScopeModel;

    const std::string first = QueryDevice(bench, scope, "ERRLOG?");
    std::size_t at = 0;
    // The first answer may carry several quoted entries; each is added until one judges as the
    // end.
    while (auto quoted = NextQuotedString(first, at)) {
        if (Judge(quoted->text, model) == Entry::End) break;
        view.AddEntry(EntryText(quoted->text));
    }

    // The view's stop is checked before every query, so a stop takes effect between entries and
    // never mid-query.
    while (!view.ReadingStopped()) {
        const std::string answer = QueryDevice(bench, scope, "ERRLOG:NEXT?");
        std::size_t from = 0;
        auto quoted = NextQuotedString(answer, from);
        if (!quoted || Judge(quoted->text, model) == Entry::End) break;
        view.AddEntry(EntryText(quoted->text));
    }

    // The count is the view's whole list, not just this read. OpenErrorLog does not empty the
    // list, while RefreshErrorLog and ClearErrorLog do.
    const int count = view.ListCount();
    view.ShowCount(CountLine(count), count > 0);
}

void UnlockErrorLog(Bench& bench, const std::string& password) {
    // "HEAD 0" is sent before the password, and both go before any log query in Open and Refresh.
    SendCommand(bench, bench.state.ScopeDev, "HEAD 0");
    SendCommand(bench, bench.state.ScopeDev, "PASSWORD " + password);
}

void OpenErrorLog(Bench& bench, ErrorLogView& view, const std::string& caption,
                  const std::string& password, bool refreshEnabled) {
    FindScopeAddress(bench.state);
    view.SetCaption(
        ConnectedCaption(caption, bench.state.ScopeModel, bench.state.CurrentDeviceAddress));
    // With refresh disabled, only the caption is set and the scope is not queried.
    if (!refreshEnabled) return;
    UnlockErrorLog(bench, password);
    ReadErrorLog(bench, view);
}

void RefreshErrorLog(Bench& bench, ErrorLogView& view, const std::string& password) {
    UnlockErrorLog(bench, password);
    view.ClearList();
    ReadErrorLog(bench, view);
}

void ClearErrorLog(Bench& bench, ErrorLogView& view) {
    // A No at either question returns before anything is sent. After "ERRLOG CLEAR" the log is
    // read again, so the view shows what the scope still holds.
    if (bench.op.ShowMessage(errlog_text::ClearQuestion, mb::YesNo, errlog_text::ClearTitle) ==
        mb::IdNo)
        return;
    if (bench.op.ShowMessage(errlog_text::ClearConfirm, mb::YesNo, errlog_text::ClearTitle) ==
        mb::IdNo)
        return;
    SendCommand(bench, bench.state.ScopeDev, "ERRLOG CLEAR");
    view.ClearList();
    ReadErrorLog(bench, view);
}

} // namespace korvane
