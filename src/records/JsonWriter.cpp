/*
 * Builds indented JSON text in one growing string, in the order of the caller's calls, with no
 * tree kept in between. Every key and value first passes through BeforeValue, which writes the
 * comma and the line break indented four spaces per level. After a key, or at the top level, it
 * writes none of these. Open and Close keep depth_ and first_. Key sets afterKey_ so that the
 * value after it stays on the key's line. text() is meant to be read once the outermost Close has
 * run.
 */
#include "records/JsonWriter.h"

#include "core/Cp1252.h"

#include <charconv>
#include <cmath>

namespace korvane {

void JsonWriter::Indent() {
    out_ += '\n';
    // Four spaces per open level: an item at depth 2 starts after a line feed and 8 spaces.
    out_.append(static_cast<size_t>(depth_) * 4, ' ');
}

void JsonWriter::BeforeValue() {
    // The value right after a key gets no comma and no line break; the flag is used up here.
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (depth_ == 0) return;
    if (!first_) out_ += ',';
    first_ = false;
    Indent();
}

void JsonWriter::Open(char bracket) {
    BeforeValue();
    out_ += bracket;
    ++depth_;
    first_ = true;
}

void JsonWriter::Close(char bracket) {
    --depth_;
    // An empty container closes on the same line, so BeginArray then EndArray gives "[]". Setting
    // first_ afterwards makes the parent's next item start with a comma.
    if (!first_) Indent();
    out_ += bracket;
    first_ = false;
}

void JsonWriter::Key(const char* name) {
    BeforeValue();
    out_ += '"';
    // The name is written as given, unescaped, so it must hold no quote, backslash or control
    // byte.
    out_ += name;
    out_ += "\": ";
    afterKey_ = true;
}

void JsonWriter::Escaped(const std::string& text, bool cp1252) {
    static const char* hex = "0123456789abcdef";
    out_ += '"';
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes of 0x80 and above are handled before the switch, so only ASCII reaches the escapes
        // below.
        if (byte >= 0x80) {
            if (cp1252)
                AppendCp1252AsUtf8(out_, byte);
            else
                out_ += c;
            continue;
        }
        switch (c) {
        case '"':
            out_ += "\\\"";
            break;
        case '\\':
            out_ += "\\\\";
            break;
        case '\n':
            out_ += "\\n";
            break;
        case '\r':
            out_ += "\\r";
            break;
        case '\t':
            out_ += "\\t";
            break;
        default:
            if (byte < 0x20) {
                out_ += "\\u00";
                out_ += hex[byte >> 4];
                out_ += hex[byte & 0xF];
            } else {
                out_ += c;
            }
        }
    }
    out_ += '"';
}

void JsonWriter::String(const std::string& cp1252) {
    BeforeValue();
    Escaped(cp1252, true);
}

void JsonWriter::Word(const char* ascii) {
    BeforeValue();
    Escaped(ascii, false);
}

void JsonWriter::Number(double value) {
    BeforeValue();
    if (!std::isfinite(value)) {
        out_ += "null";
        return;
    }
    char text[32];
    // to_chars with no format gives the shortest text that reads back to the same double; 32 bytes
    // leave room for any double.
    const auto result = std::to_chars(text, text + sizeof text, value);
    out_.append(text, result.ptr);
}

void JsonWriter::Bool(bool value) {
    BeforeValue();
    out_ += value ? "true" : "false";
}

void JsonWriter::Null() {
    BeforeValue();
    out_ += "null";
}

void JsonWriter::Quantity(double value, const std::string& unit) {
    // A non-finite quantity becomes a bare null, not an object with a null value.
    if (!std::isfinite(value)) {
        Null();
        return;
    }
    BeforeValue();
    // The object is written inline rather than through Open, so it stays on one line and depth_
    // and first_ are left as they were.
    out_ += "{\"value\": ";
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    out_.append(text, result.ptr);
    out_ += ", \"unit\": ";
    Escaped(unit, false);
    out_ += '}';
}

const std::string& JsonWriter::text() {
    // Adds the line feed only when missing, so calling text() twice does not add a second one.
    if (out_.empty() || out_.back() != '\n') out_ += '\n';
    return out_;
}

} // namespace korvane
