#pragma once

#include <string>

namespace korvane {

// The error log viewer as its bus work sees it: the caption, the entry list (the viewer's only
// data, read back by the print and copy commands) and the count line. The window implements it
// for the person at the bench; tests keep what it is told.
class ErrorLogView {
  public:
    virtual ~ErrorLogView() = default;
    virtual void SetCaption(const std::string& caption) = 0;
    virtual void ClearList() = 0;
    virtual void AddEntry(const std::string& entry) = 0;
    virtual int ListCount() const = 0;
    // The count line; with entries found the clear, print and copy commands are enabled and
    // the Clear Error Log button takes the focus, without them they are disabled.
    virtual void ShowCount(const std::string& countLine, bool entriesFound) = 0;
    // True once the operator has closed the viewer: a reading then ends after its current query.
    virtual bool ReadingStopped() const { return false; }
};

} // namespace korvane
