#include "shell/DocumentWindow.h"

#include <QFileInfo>
#include <QTextBrowser>
#include <QToolBar>
#include <QUrl>

namespace az::ui {

DocumentWindow::DocumentWindow(const QString &file, QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("FrmDoc"));
    setWindowTitle(QStringLiteral("Dokümanlar"));
    setAttribute(Qt::WA_DeleteOnClose);
    m_browser = new QTextBrowser(this);
    m_browser->setOpenExternalLinks(true);
    setCentralWidget(m_browser);
    QToolBar *bar = addToolBar(QStringLiteral("Gezinti"));
    bar->setMovable(false);
    QAction *back = bar->addAction(QStringLiteral("Geri"), m_browser, &QTextBrowser::backward);
    back->setObjectName(QStringLiteral("Geri"));
    QAction *forward = bar->addAction(QStringLiteral("İleri"), m_browser, &QTextBrowser::forward);
    forward->setObjectName(QStringLiteral("Ileri"));
    back->setEnabled(false);
    forward->setEnabled(false);
    connect(m_browser, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);
    if (QFileInfo(file).isFile()) {
        m_browser->setSearchPaths({QFileInfo(file).absolutePath()});
        m_browser->setSource(QUrl::fromLocalFile(file));
    } else {
        m_browser->setHtml(QStringLiteral("<h3>Belge bulunamadı</h3><p>%1</p>").arg(file.toHtmlEscaped()));
    }
    resize(900, 700);
}

} // namespace az::ui
