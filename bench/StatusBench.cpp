// The start page's figures: the one read of every progress figure (what
// "durum" and the page run), and the page's refresh with its widgets (what the
// user waits for after opening a project or after a step).
#include "BenchSupport.h"

#include "data/DataModule.h"
#include "shell/MainWindow.h"
#include "shell/StartPage.h"
#include "shell/Startup.h"
#include "status/ProjectStatus.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>

#include <stdexcept>

using namespace az;
using namespace azbench;

namespace {

void readOp(BenchContext &c)
{
    WorkCopy copy(c.project);
    data::DataModule dm(c.prompter, c.progress);
    openProject(dm, copy.path);
    status::ProjectStatus st;
    const double secs = timed([&] { st = status::readStatus(dm.db(), true); });
    report(QStringLiteral("status read (%1 figures)").arg(st.figures.size()), c.parcels, secs,
           st.count(QStringLiteral("parsel")));
    const double page = timed([&] { st = status::readStatus(dm.db(), true, false); });
    report(QStringLiteral("status read without the over-limit count (the start page's read)"), c.parcels, page,
           st.count(QStringLiteral("parsel")));
}

void pageOp(BenchContext &c)
{
    WorkCopy copy(c.project);
    ui::Program program = ui::startProgram(copy.path);
    program.window->resize(1280, 800);
    program.window->show();
    auto *page = program.window->findChild<ui::StartPage *>(QStringLiteral("BaslangicSayfasi"));
    if (!page)
        throw std::runtime_error("başlangıç sayfası yok");
    // From the window shown to the page filled and painted: the first read
    // runs once the window is on the screen.
    const double first = timed([&] {
        QElapsedTimer limit;
        limit.start();
        while (!page->findChild<QLabel *>(QStringLiteral("deger_parsel")) && limit.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        page->grab();
    });
    if (!page->findChild<QLabel *>(QStringLiteral("deger_parsel")))
        throw std::runtime_error("başlangıç sayfası dolmadı");
    report(QStringLiteral("gui start page first shown after the window"), c.parcels, first, c.parcels);
    // What start-up left queued (the page's first read, the over-limit count
    // aside) runs before the clock starts, so the line times one refresh.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    const double secs = timed([&] {
        page->refresh();
        QCoreApplication::processEvents();  // laid out
        page->grab();                        // and painted
    });
    report(QStringLiteral("gui start page refresh and paint"), c.parcels, secs, c.parcels);
}

BenchOp pageEntry()
{
    BenchOp op{QStringLiteral("gui-start-page"), QStringLiteral("the start page read again and painted"), pageOp};
    op.widgets = true;
    return op;
}

const BenchRegistration regs[] = {
    BenchRegistration(BenchOp{QStringLiteral("status-read"), QStringLiteral("every progress figure in one read"),
                              readOp}),
    BenchRegistration(pageEntry()),
};

} // namespace
