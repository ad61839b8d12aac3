#pragma once
// The document window ("Dokümanlar"): a browser over the program's HTML
// documents with "Geri" and "İleri". Each call opens a new window.
#include <QMainWindow>

class QTextBrowser;

namespace az::ui {

class DocumentWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit DocumentWindow(const QString &file, QWidget *parent = nullptr);
    QTextBrowser *browser() const { return m_browser; }

private:
    QTextBrowser *m_browser;
};

} // namespace az::ui
