#pragma once
// The main window's progress panel (PnlSayac with the label SycLbl and the
// gauge Sayac): shown in the middle of the window while a long operation runs.
// It repaints at most a few times a second, so a 50 000-row run is not slowed
// down by drawing.
#include "base/Progress.h"

#include <QElapsedTimer>
#include <QFrame>

class QLabel;
class QProgressBar;

namespace az::ui {

class ProgressPanel : public QFrame, public Progress {
    Q_OBJECT
public:
    explicit ProgressPanel(QWidget *parent);
    void start(const QString &label, int max) override;
    void step() override;
    void finish() override;

    QLabel *label() const { return m_label; }
    QProgressBar *gauge() const { return m_gauge; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void centre();
    void repaintNow();
    QLabel *m_label;
    QProgressBar *m_gauge;
    QElapsedTimer m_sinceRepaint;
    int m_value = 0;
};

} // namespace az::ui
