// The program's screens under a widget application (offscreen when there is no
// display): start-up to the main window's first paint, and each existing
// screen from its action to its first complete paint. Every line runs in its
// own process on a copy of the project, so its peak memory is its own.
#include "BenchSupport.h"

#include "shell/MainWindow.h"
#include "shell/Startup.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QThreadPool>

#include <stdexcept>

using namespace az;
using namespace azbench;

namespace {

// Counts the paint events a widget receives.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget *w) { w->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// Processes events until the widget has been painted (at most ten seconds).
void waitForPaint(QWidget *w)
{
    PaintWatch watch(w);
    w->update();
    QElapsedTimer t;
    t.start();
    while (watch.paints == 0 && t.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    if (watch.paints == 0)
        w->grab();  // a widget the platform never exposes is painted into a pixmap instead
}

void startOp(BenchContext &c)
{
    WorkCopy copy(c.project);
    ui::Program program;
    const double secs = timed([&] {
        program = ui::startProgram(copy.path);
        program.window->resize(1280, 800);
        program.window->show();
        waitForPaint(program.window.get());
    });
    report(QStringLiteral("gui start to first paint"), c.parcels, secs, c.parcels);
}

// The window an action opened: a new top-level window, else the active MDI child.
QWidget *openedWindow(ui::MainWindow &w, const QList<QWidget *> &before)
{
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top != &w && top->isVisible() && top->isWindow() && !top->inherits("QMenu") && !before.contains(top))
            return top;
    if (auto *mdi = w.findChild<QMdiArea *>())
        if (QMdiSubWindow *sub = mdi->activeSubWindow())
            return sub;
    return nullptr;
}

void screenOp(BenchContext &c, const QString &action, const QString &caption)
{
    WorkCopy copy(c.project);
    ui::Program program = ui::startProgram(copy.path);
    program.window->resize(1280, 800);
    program.window->show();
    waitForPaint(program.window.get());
    // The start page counts the holdings over the limit on a second
    // connection in the background; that work is start-up's, not the
    // screen's, and would share the processor with it (and its time would
    // count in the processor seconds of the line).
    QThreadPool::globalInstance()->waitForDone();
    QApplication::processEvents();
    const QList<QWidget *> before = QApplication::topLevelWidgets();
    QPointer<QWidget> opened;
    const double secs = timed([&] {
        program.window->run(action);
        opened = openedWindow(*program.window, before);
        if (!opened)
            throw std::runtime_error("ekran açılmadı");
        waitForPaint(opened);
    });
    report(QStringLiteral("gui %1 (%2)").arg(caption, action), c.parcels, secs, c.parcels);
    if (opened)
        opened->close();
}

BenchOp screen(const char *action, const char *caption)
{
    const QString a = QString::fromUtf8(action), cap = QString::fromUtf8(caption);
    BenchOp op{QStringLiteral("gui-") + a, QStringLiteral("opens \"%1\" and waits for its first paint").arg(cap),
               [a, cap](BenchContext &c) { screenOp(c, a, cap); }};
    op.widgets = true;
    return op;
}

BenchOp startOpEntry()
{
    BenchOp op{QStringLiteral("gui-start"), QStringLiteral("start-up on the project to the main window's first paint"),
               startOp};
    op.widgets = true;
    return op;
}

const BenchRegistration regs[] = {
    BenchRegistration(startOpEntry()),
    BenchRegistration(screen("SabitGir", "Sabit Girişi")),
    BenchRegistration(screen("KdsSabit", "Kadastro Sabitleri")),
    BenchRegistration(screen("KisiGirRv", "Kişi Bilgileri, seçici yenilenir")),
    BenchRegistration(screen("ParselList", "Parsel Bilgileri")),
    BenchRegistration(screen("Yerlesim", "Yerleşim")),
    BenchRegistration(screen("Nitelik", "Nitelik")),
    BenchRegistration(screen("Sokak", "Sokak/Mevki")),
    BenchRegistration(screen("PayGir", "Pay")),
    BenchRegistration(screen("Harc", "Harç")),
    BenchRegistration(screen("YAKINLIK", "Yakınlık")),
};

} // namespace
