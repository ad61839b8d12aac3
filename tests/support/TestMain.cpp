// Test entry point: a Qt application object exists for the whole run, so that
// fonts, locales, codecs and (in the GUI suite) widgets behave as in the program.
#include <gtest/gtest.h>

#include <QDir>

#ifdef ARAZINOTA_TEST_WIDGETS
#include <QApplication>
using TestApp = QApplication;
#else
#include <QGuiApplication>
using TestApp = QGuiApplication;
#endif

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                     : qgetenv("QT_QPA_PLATFORM"));
    // A UTF-8 locale whatever the machine's, for the run and the programs it starts
    // (Turkish file names, messages on standard error). Set here rather than as a
    // test property: the discovered tests' property list keeps only one variable.
    if (qgetenv("LC_ALL").isEmpty())
        qputenv("LC_ALL", QByteArrayLiteral("C.UTF-8"));
    TestApp app(argc, argv);
    // The run's own settings file (beside the test programs), inherited by the
    // programs the tests start: projects the tests open must not become the
    // recent projects of whoever starts the program from the same build.
    if (qgetenv("ARAZINOTA_SETTINGS").isEmpty())
        qputenv("ARAZINOTA_SETTINGS", QDir(QCoreApplication::applicationDirPath())
                                          .filePath(QStringLiteral("Arazinota-test.ini"))
                                          .toLocal8Bit());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
