// The minutes screens: moving from parcel to parcel on the main screen with the
// details screen open beside it, so that every detail grid and bound editor
// follows each move (drawn offscreen).
#include "BenchSupport.h"

#include "minutes/MinutesEntry.h"
#include "minutes/TutanakDetay.h"
#include "minutes/TutanakPage.h"
#include "shell/MainWindow.h"

#include <QApplication>
#include <QMdiSubWindow>


using namespace az;
using namespace azbench;

namespace {

void nextParcel(BenchContext &c, bool details)
{
    WorkCopy copy(c.project);
    data::DataModule dm(c.prompter, c.progress);
    openProject(dm, copy.path);
    // The window comes after the data module, so it is gone before the module closes.
    ui::MainWindow w;
    w.resize(1600, 1000);
    w.show();
    minutes::openMinutesEntry(dm);
    data::RecordSet &p = dm.parsel();
    if (p.isEditing())
        p.post();
    w.addChild(new ui::TutanakPage(dm, w));
    if (details)
        w.addChild(new ui::TutanakDetay(dm, w));
    QApplication::processEvents();
    // Start in the middle of the village and walk on.
    p.moveTo(int(p.count() / 2));
    QApplication::processEvents();
    const int moves = int(std::min<qint64>(1000, p.count() / 2 - 1));
    qint64 owners = 0;
    const double cpuBefore = cpuSeconds();
    const double secs = timed([&] {
        for (int i = 0; i < moves; ++i) {
            p.next();
            QApplication::processEvents();
            owners += dm.set(QStringLiteral("Malik"))->count();
        }
    });
    const double cpu = cpuSeconds() - cpuBefore;
    report(QStringLiteral("%1 (%2 ms/move, cpu %3; %4 owners)")
               .arg(details ? QStringLiteral("minutes-next") : QStringLiteral("minutes-next-main"))
               .arg(secs * 1000.0 / moves, 0, 'f', 1)
               .arg(cpu * 1000.0 / moves, 0, 'f', 1)
               .arg(owners),
           c.parcels, secs, moves);
}

const BenchRegistration registrations[] = {
    BenchRegistration({QStringLiteral("minutes-next"),
                       QStringLiteral("1 000 moves to the next parcel, main and details screens open (every detail grid)"),
                       [](BenchContext &c) { nextParcel(c, true); }, true, true}),
    BenchRegistration({QStringLiteral("minutes-next-main"),
                       QStringLiteral("the same with the main screen alone"),
                       [](BenchContext &c) { nextParcel(c, false); }, true, true}),
};

} // namespace
