// regrulework: registers a component library in the per-user registry, or removes it, by
// calling the library's own DllRegisterServer or DllUnregisterServer (what regsvr32 does where
// the platform has a component runtime).
//
//     regrulework [-u] [LIBRARY]
//
// Without LIBRARY it takes the rulework library beside itself.
#include "separator/RuleworkApi.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    bool unregister = args.removeAll("-u") > 0;
    if (args.size() > 1 || (!args.isEmpty() && args.front().startsWith('-'))) {
        std::fprintf(stderr, "Usage: regrulework [-u] [LIBRARY]\n");
        return 64;
    }
    QString path =
        args.isEmpty() ? QDir(app.applicationDirPath()).filePath("rulework") : args.front();
    QLibrary library(path);
    if (!library.load()) {
        std::fprintf(stderr, "regrulework: %s\n", qPrintable(library.errorString()));
        return 1;
    }
    const char* entry = unregister ? "DllUnregisterServer" : "DllRegisterServer";
    auto server = reinterpret_cast<DllServerFn>(library.resolve(entry));
    if (!server) {
        std::fprintf(stderr, "regrulework: %s has no %s\n", qPrintable(library.fileName()), entry);
        return 1;
    }
    std::int32_t rc = server();
    if (rc != rulework::hr::S_Ok) {
        std::fprintf(stderr, "regrulework: %s failed (0x%08x)\n", entry, static_cast<unsigned>(rc));
        return 1;
    }
    std::printf("%s: %s succeeded\n", qPrintable(library.fileName()), entry);
    return 0;
}
