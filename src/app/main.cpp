// arazinota: the desktop program.
#include "base/Clock.h"
#include "shell/MainWindow.h"

#include <QApplication>
#include <QLocale>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Arazinota"));
    QApplication::setApplicationDisplayName(QStringLiteral("Arazinota"));
    // Turkish everywhere: number formats, day/month/year dates with '/'.
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    az::clock::setFromEnvironment();

    az::ui::MainWindow w;
    w.showMaximized();
    return app.exec();
}
