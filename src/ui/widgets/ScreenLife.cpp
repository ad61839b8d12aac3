#include "ScreenLife.h"

#include "data/DataModule.h"
#include "data/RecordSet.h"

#include <QMdiSubWindow>

namespace az::ui {

void closeScreen(QWidget *screen)
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(screen->parentWidget()))
        sub->close();
    else
        screen->close();
}

void closeWithProject(QWidget *screen, data::DataModule &dm, std::function<void()> release)
{
    // The parcel set lives exactly as long as the open project.
    if (data::RecordSet *anchor = dm.find(QStringLiteral("Parsel")))
        QObject::connect(anchor, &QObject::destroyed, screen, [screen, release = std::move(release)] {
            if (release)
                release();
            closeScreen(screen);
        });
}

} // namespace az::ui
