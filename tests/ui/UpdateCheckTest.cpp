/*
 * Exercises CheckForUpdate against a loopback HTTP server, file URLs and unreachable addresses,
 * and the About window's button that starts it. The fixture fills an UpdateCheckSetup with a home
 * page, a local copy path, title, version and time limit, and replaces openUrl with a recorder.
 * Check points the setup at a version list, runs the check, and answers its box by clicking the
 * visible button with the given text, returning the box's title, prompt and button captions. The
 * prompts cover a newer version, the latest version, lists without a usable entry and downloads
 * that failed.
 */
#include "framework/AppInfo.h"
#include "support/BoxDriver.h"
#include "support/LoopbackHttpServer.h"
#include "support/ScopedEnv.h"
#include "ui/CheckForUpdate.h"
#include "ui/frmAbout.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvane {
namespace {

using testing::BoxDriver;
using testing::Click;
using testing::LoopbackHttpServer;

// What one box showed: title, prompt, and the captions of its visible buttons from Button(0)
// upward.
struct Box {
    std::string title, prompt;
    std::vector<std::string> buttons;
};

class UpdateCheck : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        setup.homePage = QUrl("https://korvane.example/pv/");
        // The local copy goes in a vbTemp subfolder the test does not create; the first test finds
        // the list written there.
        setup.localCopy = dir.filePath("vbTemp") + "/versions.txt";
        setup.title = app_info::Title;
        setup.version = "3.6";
        setup.timeLimit = std::chrono::seconds(20); // never reached by a server that answers
        // Opened URLs are recorded, not opened.
        setup.openUrl = [this](const QUrl& url) { opened.push_back(url.toString()); };
    }

    // Runs the check, answers its one box with `answer` and returns what the box showed.
    Box Check(const QUrl& list, const char* answer = "No") {
        setup.versionList = list;
        Box seen;
        BoxDriver driver([&](MessBox& box) {
            seen.title = box.windowTitle().toStdString();
            seen.prompt = box.findChild<QLabel*>("Label_Msg")->text().toStdString();
            // Buttons are scanned in index order, so a Yes/No box lists No before Yes. An answer
            // that no visible button carries fails the test.
            QPushButton* pick = nullptr;
            for (int i = 0; i < 3; ++i)
                if (box.Button(i)->isVisible()) {
                    seen.buttons.push_back(box.Button(i)->text().toStdString());
                    if (box.Button(i)->text() == answer) pick = box.Button(i);
                }
            ASSERT_NE(pick, nullptr) << answer;
            Click(pick);
        });
        CheckForUpdate(&window, setup);
        EXPECT_EQ(driver.opened, 1);
        return seen;
    }

    QApplication& app = testing::GuiApp();
    QTemporaryDir dir;
    QWidget window;
    UpdateCheckSetup setup;
    std::vector<QString> opened;
};

const std::string Question = "\n\nGoto the Program Homepage for info ?";
const std::vector<std::string> YesNo = {"No", "Yes"};

TEST_F(UpdateCheck, ANewerVersionOnTheServerIsOfferedAndYesOpensTheHomePage) {
    // The list holds Name:version lines; the other tool's 9.9 does not count, and the program's
    // 3.7 is newer than the running 3.6.
    LoopbackHttpServer server("Other Tool:9.9\r\n" + QByteArray(app_info::Title) + ":3.7\r\n");
    Box box = Check(server.url(), "Yes");
    EXPECT_EQ(box.title, " Current Version: 3.6");
    EXPECT_EQ(box.prompt, "A newer version  ( 3.7 )  is available." + Question);
    EXPECT_EQ(box.buttons, YesNo);
    EXPECT_EQ(opened, std::vector<QString>{"https://korvane.example/pv/"});
    EXPECT_EQ(server.requests, 1);
    // The list was kept as the local copy.
    QFile copy(setup.localCopy);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_TRUE(copy.readAll().contains(":3.7"));
}

TEST_F(UpdateCheck, TheLatestVersionIsToldWithOKAndNothingMore) {
    // The server's 3.7 is checked against a running 3.7 and a running 3.8: both are told they are
    // the latest, and OK opens nothing.
    for (const char* version : {"3.7", "3.8"}) {
        setup.version = version;
        LoopbackHttpServer server("korvane /b/c  performance ver & adj:3.7");
        Box box = Check(server.url(), "OK");
        EXPECT_EQ(box.prompt, "This is the latest version.") << version;
        EXPECT_EQ(box.title, std::string(" Current Version: ") + version);
        EXPECT_EQ(box.buttons, std::vector<std::string>{"OK"});
    }
    EXPECT_TRUE(opened.empty());
}

TEST_F(UpdateCheck, ListsWithoutUsableDataAskWhetherToVisitTheHomePage) {
    QByteArray binary;
    // Fills 5000 bytes; 31 is odd, so every 256 consecutive values of i give all 256 byte values.
    for (int i = 0; i < 5000; ++i)
        binary += static_cast<char>((i * 31 + 7) & 0xFF);
    struct Case {
        const char* name;
        QByteArray body;
        int status;
        std::string prompt;
    };
    const QByteArray title = app_info::Title;
    // A list over 3 MiB (3 << 20 is 3,145,728 bytes) is reported as a failed download, like a 404,
    // even though it ends with a valid entry.
    const Case cases[] = {
        {"empty list", "", 200, "Data for this program not found."},
        {"binary list", binary, 200, "Data for this program not found."},
        {"no entry for us", "Other Tool:9.9,Another:1.2\r\n", 200,
         "Data for this program not found."},
        {"entry without a number", title + ":\r\n", 200, "Data for this program not found."},
        {"title alone", title + "\r\n", 200, "Data for this program not found."},
        {"huge list", QByteArray(3 << 20, 'x') + "," + title + ":9.9", 200,
         "Web Datafile not found."},
        {"not on the server", "gone", 404, "Web Datafile not found."},
    };
    for (const Case& c : cases) {
        LoopbackHttpServer server(c.body, c.status);
        opened.clear();
        Box box = Check(server.url(), "Yes");
        EXPECT_EQ(box.prompt, c.prompt + Question) << c.name;
        EXPECT_EQ(box.buttons, YesNo) << c.name;
        EXPECT_EQ(opened, std::vector<QString>{"https://korvane.example/pv/"}) << c.name;
    }
}

TEST_F(UpdateCheck, NoServerAHungServerOrARefusedAddressAreADownloadThatFailed) {
    Box box = Check(testing::DeadLoopbackUrl(), "No");
    EXPECT_EQ(box.prompt, "Web Datafile not found." + Question);
    EXPECT_TRUE(opened.empty()); // No opens nothing

    // The time limit runs out at once: the test waits for no real limit.
    LoopbackHttpServer hung("never sent", 200, LoopbackHttpServer::Mode::Hang);
    // A zero limit ends the wait at once against a server that never answers.
    setup.timeLimit = std::chrono::milliseconds(0);
    box = Check(hung.url(), "Yes");
    EXPECT_EQ(box.prompt, "Web Datafile not found." + Question);
    EXPECT_EQ(opened.size(), 1u);

    // An address the settings named but we do not fetch never reaches the network.
    LoopbackHttpServer server(QByteArray(app_info::Title) + ":9.9");
    setup.timeLimit = std::chrono::seconds(20);
    // With the address not accepted, the server counts no request.
    setup.versionListAccepted = false;
    box = Check(server.url(), "No");
    EXPECT_EQ(box.prompt, "Web Datafile not found." + Question);
    EXPECT_EQ(server.requests, 0);
}

TEST_F(UpdateCheck, ACopyThatCannotBeWrittenIsADownloadedFileNotFound) {
    // The local copy's place is taken by a folder: the download arrives but cannot be kept.
    QDir().mkpath(setup.localCopy + "/blocked");
    LoopbackHttpServer server(QByteArray(app_info::Title) + ":9.9");
    Box box = Check(server.url(), "No");
    EXPECT_EQ(box.prompt, "Downloaded Datafile not foud." + Question);
}

TEST_F(UpdateCheck, AFileAddressIsReadLikeAWebOne) {
    QFile list(dir.filePath("list.txt"));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    // The entry is wrapped in double quotes and is still read as version 4.0.
    list.write("\"" + QByteArray(app_info::Title) + ":4.0\"\r\n");
    list.close();
    Box box = Check(QUrl::fromLocalFile(list.fileName()), "No");
    EXPECT_EQ(box.prompt, "A newer version  ( 4.0 )  is available." + Question);
    // A missing file gives the same prompt as a failed web download.
    box = Check(QUrl::fromLocalFile(dir.filePath("missing.txt")), "No");
    EXPECT_EQ(box.prompt, "Web Datafile not found." + Question);
}

TEST_F(UpdateCheck, TheAboutWindowsButtonRunsTheCheck) {
    LoopbackHttpServer server(QByteArray(app_info::Title) + ":3.7");
    setup.versionList = server.url();
    // The registry is pointed at an ini file inside the temporary folder for the length of the
    // test.
    testing::ScopedEnv registry("RULEWORK_REGISTRY", qPrintable(dir.filePath("registry.ini")));
    frmAbout about(nullptr, AboutSetup{QFileInfo(RULEWORK_LIBRARY).absolutePath(), setup});
    about.show();
    std::string prompt;
    BoxDriver driver([&](MessBox& box) {
        prompt = box.findChild<QLabel*>("Label_Msg")->text().toStdString();
        Click(box.Button(1)); // Yes
    });
    auto* button = about.findChild<QPushButton*>("Command_CheckUpdate_en");
    ASSERT_NE(button, nullptr);
    // The & makes U the button's shortcut letter.
    EXPECT_EQ(button->text(), "Check for &Update");
    Click(button);
    EXPECT_EQ(prompt, "A newer version  ( 3.7 )  is available." + Question);
    EXPECT_EQ(opened, std::vector<QString>{"https://korvane.example/pv/"});
    // The button is enabled again once the check has returned.
    EXPECT_TRUE(button->isEnabled());
}

} // namespace
} // namespace korvane
