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
