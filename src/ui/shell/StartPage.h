#pragma once
// The start page: drawn in the background of the main window's MDI area
// (never an MDI child, so it cannot be closed or lost behind others; working
// screens cover it). It shows the open project's name and place, the work
// area's progress (status::readStatus) as bars and numbers with a link to the
// screen behind each figure, and the last ten projects with "Proje Aç" and
// "Yeni Proje". It reads the figures again after every step of the project
// (a post, a bulk operation, an undo) and on every open.
#include "status/ProjectStatus.h"

#include <QFrame>

class QGridLayout;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QTimer;

namespace az::ui {

class MainWindow;

// Which screen shows the rows behind a figure: the main window's action of
// that name. A link stays disabled while its action has no handler (the
// screen does not exist yet) and comes alive when some screen provides it.
struct FigureLink {
    const char *figure;   // status::key::...
    const char *action;   // MainWindow action name
    const char *caption;  // the link's text
};
const QList<FigureLink> &figureLinks();

class StartPage : public QFrame {
    Q_OBJECT
public:
    explicit StartPage(MainWindow &window);

    // Reads the figures and the recent projects now. The over-limit count
    // follows from a connection of its own on a pool thread (see readStatus).
    void refresh();
    const status::ProjectStatus &shown() const { return m_status; }
    QListWidget *recentList() const { return m_recent; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void scheduleRefresh();
    void fillFigures();
    void fillKinds(QGridLayout *grid, const QList<status::KindCount> &kinds, qint64 parcels);
    void fillRecent();
    void openRecent(QListWidgetItem *item);
    void countOverLimitAside(const QString &path, bool ownerBased);
    void overLimitCounted(quint64 generation, qint64 count);
    void followViewport();

    MainWindow &m_window;
    status::ProjectStatus m_status;
    QLabel *m_title;
    QLabel *m_place;
    QGridLayout *m_figures;
    QGridLayout *m_determinations;
    QGridLayout *m_acquisitions;
    QListWidget *m_recent;
    QTimer *m_refreshTimer;
    quint64 m_generation = 0;  // the refresh a late over-limit count belongs to
};

// Creates the start page on the main window and keeps the recent-projects list.
void registerStartPage(MainWindow &w);

} // namespace az::ui
