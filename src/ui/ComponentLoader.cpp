#include "ui/ComponentLoader.h"

#include "separator/ComponentRegistry.h"

#include <QDir>
#include <QLibrary>
#include <QStringList>

namespace korvane {

rulework::SeparatorControl* CreateSeparatorControl(const QString& progId, QWidget* parent,
                                                   const QString& fallbackFolder, QString* error) {
    QStringList candidates;
    QString registered = rulework::RegisteredLibrary(rulework::RegistryFile(), progId);
    if (!registered.isEmpty()) candidates << registered;
    // A registration that points at a library since moved or deleted does not leave the
    // window without its control while a copy sits beside the executable.
    if (!fallbackFolder.isEmpty()) candidates << QDir(fallbackFolder).filePath("rulework");
    QStringList reasons;
    for (const QString& path : candidates) {
        // Never unloaded: the instances' code stays in use for as long as the process runs.
        QLibrary library(path);
        if (!library.load()) {
            reasons << library.errorString();
            continue;
        }
        auto getClassObject =
            reinterpret_cast<DllGetClassObjectFn>(library.resolve("DllGetClassObject"));
        if (!getClassObject) {
            reasons << path + ": no DllGetClassObject";
            continue;
        }
        void* object = nullptr;
        const QByteArray id = progId.toUtf8();
        std::int32_t rc = getClassObject(id.constData(), rulework::ClassFactoryIid, &object);
        if (rc != rulework::hr::S_Ok || !object) {
            reasons << QString("%1: class %2 not available (0x%3)")
                           .arg(path, progId)
                           .arg(static_cast<quint32>(rc), 8, 16, QChar('0'));
            continue;
        }
        auto* factory = static_cast<rulework::ClassFactory*>(object);
        if (rulework::SeparatorControl* control = factory->CreateInstance(parent)) return control;
        reasons << path + ": no instance";
    }
    if (error)
        *error =
            reasons.isEmpty() ? QString("%1 is not registered").arg(progId) : reasons.join("; ");
    return nullptr;
}

} // namespace korvane
