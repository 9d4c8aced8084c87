#pragma once

#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>

class QWidget;

namespace korvane {

// Everything the update check reaches outside the program. The defaults come from the
// settings; tests hand in a loopback server, a folder of their own and a short time limit.
struct UpdateCheckSetup {
    QUrl versionList;
    bool versionListAccepted = true; // false: the address is not one we fetch
    QUrl homePage;
    QString localCopy; // the downloaded version list
    QString title;     // the program's title, as the version list names it
    QString version;   // the program's version text
    std::chrono::milliseconds timeLimit{30000};
    // The shell's "open"; its errors are not checked.
    std::function<void(const QUrl&)> openUrl;
};

UpdateCheckSetup DefaultUpdateCheckSetup();

// Downloads the version list to the local copy, reads it and tells the operator what it found
// through parent's message box; Yes to a question opens the home page.
void CheckForUpdate(QWidget* parent, const UpdateCheckSetup& setup);

// The shell's "open" of an address, as the program uses it.
void OpenWithShell(const QUrl& url);

} // namespace korvane
