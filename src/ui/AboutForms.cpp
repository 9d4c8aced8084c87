#include "ui/AboutForms.h"

#include "core/Operator.h"
#include "errorlog/ErrorLogReader.h"
#include "ui/MessBox.h"

namespace korvane {

void ShowErrAbout(QWidget* parent) {
    // The short form: the viewer's name and version in the program's message box.
    ShowMessage(parent, "Embedded Error Log Viewer\n\nVersion: " + VerErr(),
                mb::OK + mb::Information, "About embedded Error Log Viewer");
}

} // namespace korvane
