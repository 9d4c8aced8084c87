#include "ui/AboutForms.h"

#include "core/Operator.h"
#include "framework/AppInfo.h"
#include "ui/MessBox.h"

namespace korvane {

// A plain box with the tool's version until the about windows take its place.
void ShowBwAbout(QWidget* parent) {
    ShowMessage(parent, std::string("Buswright\n\nVersion ") + app_info::VerBW,
                mb::OK + mb::Information, "About Buswright");
}

} // namespace korvane
