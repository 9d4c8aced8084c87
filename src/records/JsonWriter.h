#pragma once

#include <string>

namespace korvane {

// Writes indented JSON straight into a text, in the order the caller gives: the record of a
// run is rewritten after every test, so it must cost next to nothing beside the run. Texts
// come in the program's code page (Windows-1252) and go out as escaped UTF-8; numbers in
// their shortest form that reads back to the same double; a number that is none is null.
class JsonWriter {
  public:
    // A record of a full sequence is some 100 kB: room for it from the start.
    JsonWriter() { out_.reserve(128 * 1024); }

    // Opens an object or array as a member value (after Key) or as an item of an array.
    void BeginObject() { Open('{'); }
    void EndObject() { Close('}'); }
    void BeginArray() { Open('['); }
    void EndArray() { Close(']'); }
    // The next member of the open object.
    void Key(const char* name);
    void String(const std::string& cp1252);
    // ASCII text of the program's own (names, units, words of the schema).
    void Word(const char* ascii);
    void Number(double value);
    void Bool(bool value);
    void Null();
    // A value on one line: {"value": 0.002, "unit": "V/div"}.
    void Quantity(double value, const std::string& unit);

    // The document, ended by a line feed.
    const std::string& text();

  private:
    void Open(char bracket);
    void Close(char bracket);
    void BeforeValue();
    void Indent();
    // The text in quotes, escaped; bytes of 0x80 and above converted from the code page when
    // cp1252, else taken as UTF-8 already.
    void Escaped(const std::string& text, bool cp1252);

    std::string out_;
    int depth_ = 0;
    bool first_ = true;     // nothing yet in the open object or array
    bool afterKey_ = false; // a key waits for its value
};

} // namespace korvane
