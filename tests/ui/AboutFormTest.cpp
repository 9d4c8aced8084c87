/*
 * Tests the main about window and the two embedded about windows. Each test of the AboutForm
 * fixture gets its own temporary folder, a registry file inside it named through
 * RULEWORK_REGISTRY, and an AboutSetup whose openUrl records links instead of opening them. The
 * form looks for its separator control first through a registration and then in the setup's
 * component folder. The tests cover a registration made by the library's own entry point, no
 * registration or one pointing at a removed library with the library in the folder, and no library
 * at all, where the window still opens. The last tests open the about window from the workbench
 * menu and check that the embedded windows hide Update and send mail questions to a message box.
 */
#include "framework/AboutText.h"
#include "framework/AppInfo.h"
#include "separator/ComponentRegistry.h"
#include "support/BoxDriver.h"
#include "support/ScopedEnv.h"
#include "ui/EmbeddedAboutForm.h"
#include "ui/GuiWorkbench.h"
#include "ui/frmAbout.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QLibrary>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace korvane {
namespace {

using testing::BoxDriver;
using testing::Click;
using testing::PressKey;
using testing::ScopedEnv;

class AboutForm : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // Records each URL rather than opening it, so the mail label's click can be compared as a
        // single mailto string below.
        setup.update.openUrl = [this](const QUrl& url) { opened.push_back(url.toString()); };
        setup.update.version = "3.6";
    }
    // Returns a "<missing name>" marker instead of dereferencing null, so a label that is absent
    // fails the comparison with a readable value.
    QString Label(QWidget& w, const char* name) {
        auto* label = w.findChild<QLabel*>(name);
        return label ? label->text() : "<missing " + QString(name) + ">";
    }

    QApplication& app = testing::GuiApp();
    // Declared before registry, whose initializer reads a path inside this folder; members are
    // built in declaration order, so swapping the two would take the path from an unbuilt folder.
    QTemporaryDir dir;
    // Every test keeps its registrations in a file of its own.
    ScopedEnv registry{"RULEWORK_REGISTRY", qPrintable(dir.filePath("registry.ini"))};
    AboutSetup setup;
    std::vector<QString> opened;
    // The folder of the library file named by RULEWORK_LIBRARY; tests that use it as
    // componentFolder let the form load the separator from there without a registration.
    const QString libraryFolder = QFileInfo(RULEWORK_LIBRARY).absolutePath();
};

TEST_F(AboutForm, ShowsTheProgramsTextsAndButtons) {
    setup.componentFolder = libraryFolder;
    frmAbout about(nullptr, setup);
    EXPECT_EQ(about.windowTitle(), "About Korvane /B/C  Performance Ver & Adj");
    EXPECT_EQ(Label(about, "Label_VersionDate"),
              QString("Version: %1,   Date: Feb 2025").arg(AppVersion().c_str()));
    EXPECT_EQ(Label(about, "Label_Description"), QString::fromLatin1(DescriptionText().c_str()));
    EXPECT_EQ(Label(about, "Label_Disclaimer"), QString::fromLatin1(DisclaimerText().c_str()));
    EXPECT_EQ(Label(about, "lblEmail"), about_text::MakerMail);
    EXPECT_NE(about.findChild<QLabel*>("picIcon"), nullptr);
    auto* close = about.findChild<QPushButton*>("Command_Close");
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->text(), "&Close");
    EXPECT_EQ(about.findChild<QPushButton*>("Command_CheckUpdate_en")->text(), "Check for &Update");

    about.show();
    // The click goes through setup.update.openUrl, so exactly one URL is recorded: the mailto
    // address with the subject added as a query.
    Click(about.findChild<QLabel*>("lblEmail"));
    EXPECT_EQ(opened, std::vector<QString>{"mailto:" + QString(about_text::MakerMail) +
                                           "?subject=Korvane PVA"});
    // Close both hides the dialog and ends it as Accepted.
    Click(close);
    EXPECT_FALSE(about.isVisible());
    EXPECT_EQ(about.result(), QDialog::Accepted);
}

TEST_F(AboutForm, TheSeparatorComesFromTheRegisteredLibrary) {
    // Registered through the library's own entry point, and nothing beside the executable.
    QLibrary library(RULEWORK_LIBRARY);
    // Loading the library and calling DllRegisterServer writes the registration into this test's
    // own registry file, not into one shared by other tests.
    ASSERT_TRUE(library.load());
    auto registerServer = reinterpret_cast<DllServerFn>(library.resolve("DllRegisterServer"));
    ASSERT_NE(registerServer, nullptr);
    ASSERT_EQ(registerServer(), rulework::hr::S_Ok);
    // A folder that does not exist, so only the registration can supply the separator.
    setup.componentFolder = dir.filePath("no-library-here");
    frmAbout about(nullptr, setup);
    ASSERT_NE(about.LineSeparator1(), nullptr);
    QWidget* line = about.LineSeparator1()->Widget();
    EXPECT_EQ(line->objectName(), "LineSeparator1");
    EXPECT_STREQ(line->metaObject()->className(), "rulework::LineSeparator");
    EXPECT_EQ(line->parent(), &about);
    // The window's design data is all defaults: a horizontal line of the standard height,
    // stretched across the window.
    EXPECT_TRUE(about.LineSeparator1Design().values().empty());
    // Checked after show(), so the sizes are the ones the layout gave the line inside the dialog.
    EXPECT_EQ(about.LineSeparator1()->Direction(), rulework::Horizontal);
    about.show();
    EXPECT_EQ(line->height(), 17);
    EXPECT_GT(line->width(), 300);
}

TEST_F(AboutForm, WithoutARegistrationTheLibraryBesideTheExecutableServes) {
    setup.componentFolder = libraryFolder;
    frmAbout about(nullptr, setup);
    ASSERT_NE(about.LineSeparator1(), nullptr);
    EXPECT_EQ(about.LineSeparator1()->Widget()->objectName(), "LineSeparator1");

    // A registration left pointing at a library since removed falls back the same way.
    ASSERT_TRUE(rulework::RegisterProgId(rulework::RegistryFile(), rulework::LineSeparatorProgId,
                                         dir.filePath("gone/librulework.so")));
    frmAbout again(nullptr, setup);
    EXPECT_NE(again.LineSeparator1(), nullptr);
}

// With neither a registration nor a library in the folder, LineSeparator1 stays null and a plain
// widget found by its object name takes the line's place; Escape still closes the window.
TEST_F(AboutForm, WithoutAnyLibraryTheWindowStillOpensWithAPlainLine) {
    setup.componentFolder = dir.filePath("nothing");
    frmAbout about(nullptr, setup);
    EXPECT_EQ(about.LineSeparator1(), nullptr);
    EXPECT_NE(about.findChild<QWidget*>("LineSeparatorStandIn"), nullptr);
    about.show();
    PressKey(about.findChild<QPushButton*>("Command_Close"), Qt::Key_Escape);
    EXPECT_FALSE(about.isVisible());
}

TEST_F(AboutForm, TheAboutMenuOpensTheMainAboutWindowModally) {
    GuiWorkbench workbench{CommandLine{}};
    workbench.form().setMenusEnabled(true);
    QString seen;
    bool modal = false;
    // The menu command runs the modal dialog in its own event loop, so this zero-delay timer fires
    // inside that loop; it reads the title and modality and clicks Close, which lets trigger()
    // below return.
    QTimer::singleShot(0, [&] {
        auto* about = qobject_cast<frmAbout*>(QApplication::activeModalWidget());
        ASSERT_NE(about, nullptr);
        seen = about->windowTitle();
        modal = about->isModal();
        Click(about->findChild<QPushButton*>("Command_Close"));
    });
    workbench.form().item("Ab")->trigger();
    EXPECT_EQ(seen, "About Korvane /B/C  Performance Ver & Adj");
    EXPECT_TRUE(modal);
}

TEST_F(AboutForm, EmbeddedWindowsOfferNoUpdateAndPointMailToTheMainWindow) {
    struct Case {
        std::function<std::unique_ptr<EmbeddedAboutForm>()> make;
        const char* name;
        const char* caption;
        const char* credit;
    };
    // Each case builds its form only when run, so one form exists at a time and is destroyed at
    // the end of its iteration.
    const Case cases[] = {
        {[] { return std::make_unique<errAboutForm>(); }, "errAboutForm",
         "About embedded Error Log Viewer", about_text::ErrCredit},
        {[] { return std::make_unique<bwAboutForm>(); }, "bwAboutForm", "About embedded Buswright",
         about_text::BwCredit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<EmbeddedAboutForm> form = c.make();
        form->show();
        EXPECT_EQ(form->objectName(), c.name);
        EXPECT_EQ(form->windowTitle(), c.caption);
        // The credit text is followed by two line feeds in the label.
        EXPECT_EQ(Label(*form, "Label_About"), QString(c.credit) + "\n\n");
        EXPECT_EQ(Label(*form, "Label_eMail"), about_text::MakerMail);
        auto* update = form->findChild<QPushButton*>("Command_CheckUpdate");
        ASSERT_NE(update, nullptr);
        EXPECT_FALSE(update->isVisible());
        auto* ok = form->findChild<QPushButton*>("Command_OK");
        ASSERT_NE(ok, nullptr);
        EXPECT_EQ(ok->text(), "Close");

        std::string prompt, title;
        {
            // The block bounds the driver's life, so it answers only the box opened by this click,
            // with its first button, and the checks after it see the recorded prompt and title.
            BoxDriver driver([&](MessBox& box) {
                prompt = box.findChild<QLabel*>("Label_Msg")->text().toStdString();
                title = box.windowTitle().toStdString();
                Click(box.Button(0));
            });
            Click(form->findChild<QLabel*>("Label_eMail"));
            EXPECT_EQ(driver.opened, 1);
        }
        EXPECT_EQ(prompt, "Use mail function on the About form of the main program instead.");
        EXPECT_EQ(title, " Email  <Info>");
        // Answering the box leaves the about form itself open.
        EXPECT_TRUE(form->isVisible());

        // Escape on the (only visible) button closes the window.
        PressKey(ok, Qt::Key_Escape);
        EXPECT_FALSE(form->isVisible());
    }
}

} // namespace
} // namespace korvane
