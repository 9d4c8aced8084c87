/*
 * Adapts the FileChooser interface to Qt's file dialogs and desktop services, with each dialog
 * owned by the parent widget given at construction. Both choosers return paths with native
 * separators, and an empty optional when the operator cancels. QtFilter converts the
 * pipe-separated filter text into Qt's format for both dialogs.
 */
#include "ui/QtFileChooser.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QStringList>
#include <QUrl>

namespace korvane {

QString QtFilter(const std::string& filter) {
    const QStringList parts = QString::fromStdString(filter).split('|');
    QStringList names;
    // Only the even-numbered parts are names: "Text (*.txt)|*.txt|All (*.*)|*.*" becomes "Text
    // (*.txt);;All (*.*)".
    for (qsizetype i = 0; i < parts.size(); i += 2)
        names << parts[i];
    return names.join(";;");
}

std::optional<std::string> QtFileChooser::openFile(const std::string& title,
                                                   const std::string& folder,
                                                   const std::string& filter) {
    const QString file = QFileDialog::getOpenFileName(
        parent_, QString::fromStdString(title), QString::fromStdString(folder), QtFilter(filter));
    if (file.isEmpty()) return std::nullopt;
    return QDir::toNativeSeparators(file).toStdString();
}

std::optional<std::string> QtFileChooser::saveFile(const std::string& title,
                                                   const std::string& folder,
                                                   const std::string& name,
                                                   const std::string& filter) {
    // The start path joins the folder and the proposed name, so the dialog opens in that folder.
    const QString start =
        QDir(QString::fromStdString(folder)).filePath(QString::fromStdString(name));
    QFileDialog dialog(parent_, QString::fromStdString(title), start, QtFilter(filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // "Data" becomes "Data.dat", as the filter's own extension is meant.
    const QStringList parts = QString::fromStdString(filter).split('|');
    // Only the first filter's pattern is used, and only when it starts with "*.": "*.dat" gives
    // the suffix "dat".
    if (parts.size() >= 2 && parts[1].startsWith("*.")) dialog.setDefaultSuffix(parts[1].mid(2));
    dialog.selectFile(QString::fromStdString(name));
    // An accepted dialog with no selected file is treated as a cancel.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    const QString file = dialog.selectedFiles().first();
    return QDir::toNativeSeparators(file).toStdString();
}

void QtFileChooser::openWithShell(const std::string& path) {
    // The path becomes a local file URL; whether the shell opened it is not reported back.
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
}

} // namespace korvane
