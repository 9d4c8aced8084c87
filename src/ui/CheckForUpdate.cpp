/*
 * The update check runs in three steps on the caller's thread. FetchVersionList downloads the list
 * into the local copy, Judge reads that copy back and hands it to JudgeVersionList, and
 * CheckForUpdate shows the verdict and may open the home page. Everything outside the program
 * comes through UpdateCheckSetup, so DefaultUpdateCheckSetup's addresses and shell can be
 * replaced.
 */
#include "ui/CheckForUpdate.h"

#include "core/Latin1.h"
#include "core/Operator.h"
#include "framework/AppInfo.h"
#include "framework/UpdateCheck.h"
#include "ui/MessBox.h"
#include "ui/VersionListDownload.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>

namespace korvane {

void OpenWithShell(const QUrl& url) {
    QDesktopServices::openUrl(url);
}

UpdateCheckSetup DefaultUpdateCheckSetup() {
    UpdateAddresses addresses = ReadUpdateAddresses();
    UpdateCheckSetup setup;
    setup.versionList = QUrl(QString::fromStdString(addresses.versionList));
    setup.versionListAccepted = addresses.versionListAccepted;
    setup.homePage = QUrl(QString::fromStdString(addresses.homePage));
    setup.localCopy = QString::fromStdString(VersionListCopy());
    setup.title = QString::fromLatin1(app_info::Title);
    setup.version = QString::fromStdString(AppVersion());
    setup.openUrl = OpenWithShell;
    return setup;
}

namespace {

// Step 1: the local folder, then the download into the local copy. A copy left from an earlier
// check goes first, so that a copy that cannot be written is not read in its place.
bool FetchVersionList(const UpdateCheckSetup& setup) {
    // Without a local path nothing is fetched, and the verdict is DownloadFailed.
    if (setup.localCopy.isEmpty()) return false;
    QDir().mkpath(QFileInfo(setup.localCopy).absolutePath());
    // Removed before the address is checked, so even a refused address leaves no old copy to be
    // read.
    QFile::remove(setup.localCopy);
    if (!setup.versionListAccepted || !setup.versionList.isValid()) return false;
    QByteArray data;
    // A wait cursor covers the blocking download and is restored as soon as the download returns.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    bool fetched = DownloadSmallFile(setup.versionList, setup.timeLimit, MaxVersionListBytes, data);
    QGuiApplication::restoreOverrideCursor();
    if (!fetched) return false;
    QSaveFile copy(setup.localCopy);
    // A copy that cannot be written still returns true; because the old copy is gone, Judge then
    // reports LocalCopyMissing.
    if (copy.open(QIODevice::WriteOnly)) {
        copy.write(data);
        copy.commit();
    }
    return true;
}

UpdateVerdict Judge(const UpdateCheckSetup& setup, bool fetched) {
    if (!fetched) return {UpdateOutcome::DownloadFailed, ""};
    QFile copy(setup.localCopy);
    if (!copy.exists() || !copy.open(QIODevice::ReadOnly))
        return {UpdateOutcome::LocalCopyMissing, ""};
    // No more than MaxVersionListBytes is read, however large the file is.
    QByteArray text = copy.read(MaxVersionListBytes);
    return JudgeVersionList(std::string_view(text.constData(), static_cast<size_t>(text.size())),
                            setup.title.toLatin1().toStdString(), setup.version.toStdString());
}

} // namespace

void CheckForUpdate(QWidget* parent, const UpdateCheckSetup& setup) {
    bool fetched = FetchVersionList(setup);
    UpdateVerdict verdict = Judge(setup, fetched);
    int code = UpdateMessageCode(verdict);
    int answer = ShowMessage(parent, Utf8ToLatin1(UpdateMessage(verdict)), code,
                             UpdateMessageTitle(setup.version.toStdString()));
    // Only a Yes/No box can open the home page, and any answer other than No opens it.
    if (code == mb::YesNo && answer != mb::IdNo && setup.openUrl) setup.openUrl(setup.homePage);
}

} // namespace korvane
