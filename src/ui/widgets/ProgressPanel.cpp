#include "widgets/ProgressPanel.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace az::ui {

ProgressPanel::ProgressPanel(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("PnlSayac"));
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Raised);
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    m_label = new QLabel(QStringLiteral("Askı Bilgileri Düzenlenirken Lütfen Bekleyiniz"), this);
    m_label->setObjectName(QStringLiteral("SycLbl"));
    m_label->setAlignment(Qt::AlignCenter);
    QFont f = m_label->font();
    f.setBold(true);
    m_label->setFont(f);
    m_gauge = new QProgressBar(this);
    m_gauge->setObjectName(QStringLiteral("Sayac"));
    layout->addWidget(m_label);
    layout->addWidget(m_gauge);
    setFixedSize(460, 90);
    hide();
    if (parent)
        parent->installEventFilter(this);
}

bool ProgressPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        centre();
    return QFrame::eventFilter(watched, event);
}

void ProgressPanel::centre()
{
    if (QWidget *p = parentWidget())
        move((p->width() - width()) / 2, (p->height() - height()) / 2);
}

void ProgressPanel::start(const QString &label, int max)
{
    m_label->setText(label);
    m_value = 0;
    m_gauge->setRange(0, std::max(1, max - 1));
    m_gauge->setValue(0);
    centre();
    show();
    raise();
    repaintNow();
}

void ProgressPanel::step()
{
    ++m_value;
    m_gauge->setValue(std::min(m_value, m_gauge->maximum()));
    if (m_sinceRepaint.elapsed() >= 100)
        repaintNow();
}

void ProgressPanel::finish()
{
    hide();
    if (QWidget *p = parentWidget())
        p->update();
}

void ProgressPanel::repaintNow()
{
    m_sinceRepaint.restart();
    repaint();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace az::ui
