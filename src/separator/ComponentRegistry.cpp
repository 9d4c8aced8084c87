/*
 * Keeps a per-user INI file that maps programmatic identifiers to absolute library paths under the
 * Classes group. RegistryFile picks the file; the register, unregister and lookup functions each
 * take that file name, open it through QSettings and act on one key. Writes are synced at once and
 * report the store's status, so the calls need no particular order.
 */
#include "separator/ComponentRegistry.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace rulework {

namespace {

// Identifiers contain points, which an INI key keeps as they are; the group keeps the file
// open to other kinds of entries later.
QString Key(const QString& progId) {
    return "Classes/" + progId;
}

} // namespace

QString RegistryFile() {
    // A set environment variable wins even when its folder does not exist yet; RegisterProgId
    // creates the folder.
    QString file = qEnvironmentVariable("RULEWORK_REGISTRY");
    if (!file.isEmpty()) return file;
    QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (folder.isEmpty()) return {};
    return QDir(folder).filePath("rulework/registry.ini");
}

bool RegisterProgId(const QString& registryFile, const QString& progId,
                    const QString& libraryPath) {
    if (registryFile.isEmpty() || progId.isEmpty() || libraryPath.isEmpty()) return false;
    if (!QDir().mkpath(QFileInfo(registryFile).absolutePath())) return false;
    QSettings registry(registryFile, QSettings::IniFormat);
    // Stored as an absolute path, so a lookup does not depend on the working directory at
    // registration time.
    registry.setValue(Key(progId), QFileInfo(libraryPath).absoluteFilePath());
    registry.sync();
    return registry.status() == QSettings::NoError;
}

bool UnregisterProgId(const QString& registryFile, const QString& progId) {
    if (registryFile.isEmpty() || progId.isEmpty()) return false;
    if (!QFileInfo::exists(registryFile)) return true; // nothing registered, nothing to undo
    QSettings registry(registryFile, QSettings::IniFormat);
    registry.remove(Key(progId));
    registry.sync();
    return registry.status() == QSettings::NoError;
}

QString RegisteredLibrary(const QString& registryFile, const QString& progId) {
    // Any missing argument or file gives the same empty answer as an identifier that was never
    // registered.
    if (registryFile.isEmpty() || progId.isEmpty() || !QFileInfo::exists(registryFile)) return {};
    QSettings registry(registryFile, QSettings::IniFormat);
    if (registry.status() != QSettings::NoError) return {};
    return registry.value(Key(progId)).toString();
}

} // namespace rulework
