// rulework as its containers meet it: loaded at run time, nothing linked.
#include "separator/ComponentRegistry.h"
#include "separator/RuleworkApi.h"
#include "support/GuiApp.h"
#include "support/ScopedEnv.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLibrary>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace rulework {
namespace {

using korvane::testing::ScopedEnv;

// Loads the library by path through QLibrary, with nothing linked, and resolves its four exported
// entry points. The RULEWORK_REGISTRY variable is handled through registry for the fixture's
// lifetime, and tests point it at a file in dir with qputenv.
class RuleworkLibrary : public ::testing::Test {
  protected:
    void SetUp() override {
        // Called before any QWidget is made, since Qt widgets need an application object.
        korvane::testing::GuiApp();
        ASSERT_TRUE(dir.isValid());
        // A failed load stops the test and prints the loader's own error text.
        ASSERT_TRUE(library.load()) << library.errorString().toStdString();
        registerServer = reinterpret_cast<DllServerFn>(library.resolve("DllRegisterServer"));
        unregisterServer = reinterpret_cast<DllServerFn>(library.resolve("DllUnregisterServer"));
        canUnloadNow = reinterpret_cast<DllServerFn>(library.resolve("DllCanUnloadNow"));
        getClassObject =
            reinterpret_cast<DllGetClassObjectFn>(library.resolve("DllGetClassObject"));
        // resolve gives null for a missing symbol, so all four entry points are checked together
        // before any test calls one.
        ASSERT_TRUE(registerServer && unregisterServer && canUnloadNow && getClassObject);
    }

    // A failure is recorded as a non-fatal expectation, and the returned pointer may then be null,
    // so callers check it or use it at their own risk.
    ClassFactory* Factory() {
        void* object = nullptr;
        EXPECT_EQ(getClassObject(LineSeparatorProgId, ClassFactoryIid, &object), hr::S_Ok);
        return static_cast<ClassFactory*>(object);
    }

    QTemporaryDir dir;
    ScopedEnv registry{"RULEWORK_REGISTRY", nullptr};
    QLibrary library{RULEWORK_LIBRARY};
    DllServerFn registerServer = nullptr, unregisterServer = nullptr, canUnloadNow = nullptr;
    DllGetClassObjectFn getClassObject = nullptr;
};

// The path runs through "sub", which does not exist yet, so registering must create the directory.
// The file stays after unregistering, and only the entry goes.
TEST_F(RuleworkLibrary, RegistrationWritesAndRemovesTheIdentifierAndThePath) {
    const QString file = dir.filePath("sub/registry.ini");
    qputenv("RULEWORK_REGISTRY", file.toUtf8());
    EXPECT_EQ(RegisteredLibrary(file, LineSeparatorProgId), "");
    EXPECT_EQ(registerServer(), hr::S_Ok);
    EXPECT_EQ(RegisteredLibrary(file, LineSeparatorProgId),
              QFileInfo(RULEWORK_LIBRARY).absoluteFilePath());
    EXPECT_EQ(unregisterServer(), hr::S_Ok);
    EXPECT_EQ(RegisteredLibrary(file, LineSeparatorProgId), "");
    EXPECT_TRUE(QFileInfo::exists(file));
    // Unregistering what is not registered is no fault.
    EXPECT_EQ(unregisterServer(), hr::S_Ok);
}

TEST_F(RuleworkLibrary, RegistrationThatCannotBeWrittenFails) {
    // An ordinary file named "file" stands where the directory would have to be. The registry path
    // below can therefore never be created, and registration returns SelfRegClass.
    QFile blocker(dir.filePath("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    qputenv("RULEWORK_REGISTRY", dir.filePath("file/registry.ini").toUtf8());
    EXPECT_EQ(registerServer(), hr::SelfRegClass);
}

TEST_F(RuleworkLibrary, ClassObjectOnlyForItsClassAndInterface) {
    // The non-null start value shows that an unknown class clears the out pointer rather than
    // leaving it unchanged.
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(getClassObject("RuleworkProject.Other", ClassFactoryIid, &object),
              hr::ClassNotAvailable);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(getClassObject(LineSeparatorProgId, "rulework.ClassFactory.0", &object),
              hr::E_NoInterface);
    // Null ids count as an unknown class, while a null out pointer is the only case that gives
    // E_Pointer.
    EXPECT_EQ(getClassObject(nullptr, nullptr, &object), hr::ClassNotAvailable);
    EXPECT_EQ(getClassObject(LineSeparatorProgId, ClassFactoryIid, nullptr), hr::E_Pointer);
}

// canUnloadNow returns S_False while a control lives or the server is locked, and S_Ok otherwise.
// The control is owned by its QWidget parent, so deleting the parent is what lets the count fall.
TEST_F(RuleworkLibrary, TheLibraryStaysWhileInstancesLiveOrTheServerIsLocked) {
    ClassFactory* factory = Factory();
    ASSERT_NE(factory, nullptr);
    EXPECT_EQ(canUnloadNow(), hr::S_Ok);
    auto parent = std::make_unique<QWidget>();
    SeparatorControl* control = factory->CreateInstance(parent.get());
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->Widget()->parent(), parent.get());
    EXPECT_EQ(canUnloadNow(), hr::S_False);
    parent.reset(); // the instance goes with its parent
    EXPECT_EQ(canUnloadNow(), hr::S_Ok);
    factory->LockServer(true);
    EXPECT_EQ(canUnloadNow(), hr::S_False);
    factory->LockServer(false);
    EXPECT_EQ(canUnloadNow(), hr::S_Ok);
}

// What the control shows, compared pixel by pixel in 8-bit colours.
QImage Shot(QWidget* w) {
    // The widget is shown first so that grab renders its current state.
    w->show();
    return w->grab().toImage();
}

TEST_F(RuleworkLibrary, TheControlDrawsTwoEtchedLinesWhereItsDirectionPutsThem) {
    QWidget parent;
    parent.resize(400, 300);
    SeparatorControl* control = Factory()->CreateInstance(&parent);
    ASSERT_NE(control, nullptr);
    QWidget* w = control->Widget();
    // At 15 twips per pixel, 2000 / 15 is 133 after truncation and 255 / 15 is 17.
    EXPECT_EQ(w->size(), QSize(133, 17)); // 2000 x 255 twips
    EXPECT_EQ(w->metaObject()->className(), std::string("rulework::LineSeparator"));

    const QColor face = w->palette().color(QPalette::Window);
    const QColor shadow = w->palette().color(QPalette::Dark);
    const QColor light = w->palette().color(QPalette::Base);
    // If the shadow and light colours were equal, the row checks below could not tell the two
    // lines apart.
    ASSERT_NE(shadow, light);
    parent.show();
    QImage h = Shot(w);
    // H/2 = 127.5 twips is row 8, the second line 20 twips lower is row 9.
    EXPECT_EQ(h.pixel(60, 8), shadow.rgb());
    EXPECT_EQ(h.pixel(60, 9), light.rgb());
    EXPECT_EQ(h.pixel(60, 3), face.rgb());
    EXPECT_EQ(h.pixel(60, 14), face.rgb());

    control->SetDirection(Vertical);
    EXPECT_EQ(control->Direction(), Vertical);
    EXPECT_EQ(w->size(), QSize(17, 133));
    QImage v = Shot(w);
    // In the vertical direction the same lines move to columns 8 and 9.
    EXPECT_EQ(v.pixel(8, 60), shadow.rgb());
    EXPECT_EQ(v.pixel(9, 60), light.rgb());
    EXPECT_EQ(v.pixel(3, 60), face.rgb());

    // A container's size moves the lines to its middle.
    w->resize(60, 200);
    QImage wide = Shot(w);
    EXPECT_EQ(wide.pixel(30, 150), shadow.rgb());
    EXPECT_EQ(wide.pixel(31, 150), light.rgb());

    // 5 is no known direction. It is stored and read back, but the widget keeps the size the
    // resize gave it.
    control->SetDirection(5);
    EXPECT_EQ(control->Direction(), 5);
    EXPECT_EQ(w->size(), QSize(60, 200));

    ASSERT_EQ(control->SetBackColor(0x000000FF), hr::S_Ok); // red as 0x00BBGGRR
    EXPECT_EQ(control->BackColor(), 0x000000FFu);
    EXPECT_EQ(Shot(w).pixel(5, 5), qRgb(255, 0, 0));
    // The value is refused and the earlier colour stays.
    EXPECT_EQ(control->SetBackColor(0x7F000000), hr::InvalidPropertyValue);
    EXPECT_EQ(control->BackColor(), 0x000000FFu);
}

// Removing A.B leaves the other id in place, and an empty file name makes registration fail. A
// file of random bytes or a missing file gives an empty result rather than an error.
TEST(ComponentRegistry, LooksUpWhatWasRegisteredAndSurvivesAForeignFile) {
    QTemporaryDir dir;
    const QString file = dir.filePath("registry.ini");
    EXPECT_TRUE(RegisterProgId(file, "A.B", "/x/liba.so"));
    EXPECT_TRUE(RegisterProgId(file, "RuleworkProject.LineSeparator", "/y/librulework.so"));
    EXPECT_EQ(RegisteredLibrary(file, "A.B"), "/x/liba.so");
    EXPECT_EQ(RegisteredLibrary(file, "RuleworkProject.LineSeparator"), "/y/librulework.so");
    EXPECT_TRUE(UnregisterProgId(file, "A.B"));
    EXPECT_EQ(RegisteredLibrary(file, "A.B"), "");
    EXPECT_EQ(RegisteredLibrary(file, "RuleworkProject.LineSeparator"), "/y/librulework.so");
    EXPECT_FALSE(RegisterProgId("", "A.B", "/x"));

    QFile garbage(dir.filePath("garbage.ini"));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write(QByteArray("\x00\xff[[[=\n\x01", 9));
    garbage.close();
    EXPECT_EQ(RegisteredLibrary(garbage.fileName(), "RuleworkProject.LineSeparator"), "");
    EXPECT_EQ(RegisteredLibrary(dir.filePath("missing.ini"), "A.B"), "");
}

} // namespace
} // namespace rulework
