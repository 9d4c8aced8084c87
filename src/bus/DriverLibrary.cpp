#include "bus/DriverLibrary.h"

#include <QLibrary>
#include <QStringList>

namespace korvane {

namespace {

// Where the driver libraries live on each platform, in the order they are tried.
QStringList Candidates() {
#ifdef _WIN32
    return {"gpib-32", "ni4882"};
#else
    return {"gpib", "ni4882", "nigpib"};
#endif
}

} // namespace

std::unique_ptr<GpibDriver> LoadDriverLibrary(std::string& why) {
    QStringList found;
    for (const QString& name : Candidates()) {
        QLibrary library(name);
        if (library.load()) {
            found << library.fileName();
            library.unload();
        }
    }
    if (found.isEmpty()) {
        why = "No GPIB driver library is available on this computer (looked for " +
              Candidates().join(", ").toStdString() + ").";
    } else {
        why = "A GPIB driver library was found (" + found.join(", ").toStdString() +
              "), but this version of korvane cannot use it yet.";
    }
    return nullptr;
}

} // namespace korvane
