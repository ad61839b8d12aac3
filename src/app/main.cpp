// arazinota: the desktop program.
//   arazinota [project.tkdb]
//   arazinota --screenshot <out.png> [--screen <ActionName>] [--theme <file.qss>] [project]
//     renders the main window (or the screen an action opens) to a PNG and exits.
#include "base/Clock.h"
#include "shell/MainWindow.h"
#include "shell/Startup.h"
#include "shell/Theme.h"
#include "widgets/MessagePrompter.h"

#include <QApplication>
#include <QLocale>
#include <cstdio>
#include <cstring>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

namespace {

const char kUsage[] =
    "Kullanım: arazinota [proje.tkdb]\n"
    "          arazinota --screenshot <resim.png> [--screen <eylem>] [--theme <dosya.qss>] [proje.tkdb]\n"
    "\n"
    "Proje verilmezse varsayılan proje açılır; verilen proje dosyası\n"
    "yoksa boş bir proje olarak oluşturulur. Toplu işlemler için: arazinota-cli help\n";

} // namespace

int main(int argc, char **argv)
{
    // Asked for help, the program answers on the terminal and starts no window
    // (a "--help" taken for a project name would create a project of that name).
    for (int i = 1; i < argc; ++i)
        if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
            std::fputs(kUsage, stdout);
            return 0;
        }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Arazinota"));
    // Turkish everywhere: number formats, day/month/year dates with '/'.
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    az::clock::setFromEnvironment();

    QStringList args = app.arguments().mid(1);
    QString screenshot, screen, themeName;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--screenshot") && i + 1 < args.size()) {
            screenshot = args[i + 1];
            args.remove(i, 2);
            --i;
        } else if (args[i] == QLatin1String("--screen") && i + 1 < args.size()) {
            screen = args[i + 1];
            args.remove(i, 2);
            --i;
        } else if (args[i] == QLatin1String("--theme") && i + 1 < args.size()) {
            themeName = args[i + 1];
            args.remove(i, 2);
            --i;
        } else if (args[i].startsWith(QLatin1Char('-'))) {
            // Qt has taken its own options by now; what is left is a mistake.
            std::fprintf(stderr, "Bilinmeyen seçenek: %s\n\n%s", qPrintable(args[i]), kUsage);
            return 2;
        }
    }
    // Nobody answers a message box in screenshot mode: texts go to stderr.
    if (!screenshot.isEmpty())
        az::ui::MessagePrompter::setNonInteractive(true);
    az::ui::Program program = az::ui::startProgram(args.value(0), screenshot.isEmpty());
    if (!themeName.isEmpty())
        az::ui::theme::apply(themeName);
    if (!screenshot.isEmpty()) {
        program.window->resize(1280, 800);
        program.window->show();
        // The picture is taken from a timer started before the screen opens: a
        // modal dialog runs its own event loop inside run(), and the timer fires
        // there as well; exit() then ends that loop too.
        bool taken = false;
        int code = 0;
        QTimer::singleShot(300, [&] {
            // A screen that opens as its own window is pictured instead of the main window.
            QWidget *target = program.window.get();
            for (QWidget *top : QApplication::topLevelWidgets())
                if (top != program.window.get() && top->isVisible() && top->isWindow() && !top->inherits("QMenu"))
                    target = top;
            const bool ok = target->grab().save(screenshot);
            taken = true;
            code = ok ? 0 : 1;
            app.exit(code);
        });
        if (!screen.isEmpty())
            program.window->run(screen);
        if (taken)
            return code;
        return app.exec();
    }
    program.window->showMaximized();
    return app.exec();
}
