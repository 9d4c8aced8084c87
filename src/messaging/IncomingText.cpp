/*
 * Produces the texts of the incoming message window. These are a size estimate for a reply, the
 * reply itself as 50-character lines behind a two-digit address, the fixed help text, a cleaned
 * identification answer and the byte count label. ReplyEstimate and ReplyLines share the
 * 50-character width and the six extra characters per line: four for "NN: " and two for CR LF.
 */
#include "messaging/IncomingText.h"

#include "core/NumberText.h"
#include "core/Text.h"

#include <algorithm>
#include <cstdio>

namespace korvane {

long ReplyEstimate(long n) {
    long lines = n / 50;
    const long rest = n % 50;
    // Rounds n/50 half to even. For n = 75, lines is 1 and rest is 25 with lines odd, so lines
    // becomes 2 and the result is 75 + 6*3 = 93. For n = 125, lines stays 2 and the result is 125
    // + 18 = 143. For n = 0 the result is 6.
    if (rest > 25 || (rest == 25 && lines % 2 == 1)) ++lines;
    return n + 6 * (lines + 1);
}

std::string ReplyLines(int address, const std::string& reply) {
    char prefix[8];
    // Taking address % 100 keeps the prefix at two digits, so "05: " and its terminator fit in the
    // eight bytes.
    std::snprintf(prefix, sizeof prefix, "%02d: ", address % 100);
    std::string out;
    // Room for the text plus one six-character prefix and line end per started line.
    out.reserve(reply.size() + (reply.size() / 50 + 1) * 6);
    // A piece shorter than 50 is the last, so the loop stops there. A reply of exactly 100
    // characters ends when at reaches its size, with two lines and no empty third. An empty reply
    // gives nothing, although ReplyEstimate still counts one line for it.
    for (size_t at = 0; at < reply.size(); at += 50) {
        const std::string piece = reply.substr(at, 50);
        out += prefix + piece + "\r\n";
        if (piece.size() < 50) break;
    }
    return out;
}

const std::string& HelpText() {
    // Joined once on the first call; the returned reference stays valid for the program's life.
    static const std::string text = [] {
        const char* lines[] = {
            "",
            "*** Buswright Help ***",
            "",
            "*With this program you can communicate manually with",
            " devices on the GPIB bus in a simple way. Click on",
            " an address button to select a device. Type your",
            " message in the Outgoing Message box or select from",
            " the drop down list. Click on Send or hit <Enter> to",
            " send the message.",
            "",
            "*Outgoing message: Each new sent message is stored in",
            " the drop down list of the Outgoing Message box. This",
            " list can be saved to either startup.gmg which is",
            " automatically loaded at program start and is located",
            " in the AppData folder or to an alternate file which",
            " can be loaded manually. Nothing is automatically",
            " saved. Use the Message Lists menu to save. The *.gmg",
            " files can be edited with a text editor like Notepad.",
            "",
            "*Query: If the message ends with either one or two",
            " question marks a response from the selected device",
            " is expected. With one question mark the message is",
            " sent as typed and with two it is sent without any",
            " question marks at all. The response is displayed in",
            " the Incoming Message box.",
            "",
            "*Files: Data can be sent between a device and a file",
            " in either direction. Use File menu to select.",
            "",
            "*Syntax checking: Double click on a selected address",
            " button to enable or select from the File menu.",
            " Active Syntax Checking is indicated by blue text in",
            " the Address button.",
            "",
            "*** End Help *** Click Clear to continue ***",
        };
        std::string all;
        // Every entry, the empty ones included, gets CR LF, so the text opens with a blank line.
        for (const char* line : lines)
            all += std::string(line) + "\r\n";
        return all;
    }();
    return text;
}

std::string CleanIdReply(const std::string& raw) {
    // Line ends are removed anywhere, inside the text too. The second trim takes blanks left at an
    // end once the line ends beside them are gone.
    std::string text = TrimBlanks(raw);
    text.erase(
        std::remove_if(text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r'; }),
        text.end());
    return TrimBlanks(text);
}

std::string ByteCountText(long count) {
    // One blank is appended after the number text.
    return Str(static_cast<long long>(count)) + " ";
}

} // namespace korvane
