#pragma once
// Helpers for GUI tests: find widgets by object name, answer message boxes as
// they appear, and save screens to PNG so that people can look at them.
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace aztest {

template <typename T = QWidget>
T *find(QObject *root, const QString &name)
{
    return root->findChild<T *>(name);
}

// Watches for modal message boxes and clicks the button with the scripted
// caption ("Evet", "Hayır", "Tamam"); records each box's text.
class MessageBoxAnswerer : public QObject {
public:
    explicit MessageBoxAnswerer(QStringList answers = {}, QString fallback = QStringLiteral("Tamam"))
        : m_answers(std::move(answers)), m_fallback(std::move(fallback))
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start();
    }
    QStringList texts;

private:
    void poll()
    {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            auto *box = qobject_cast<QMessageBox *>(top);
            if (!box || !box->isVisible() || m_seen.contains(box))
                continue;
            m_seen.append(box);
            texts << box->text();
            const QString want = m_answers.isEmpty() ? m_fallback : m_answers.takeFirst();
            QAbstractButton *target = nullptr;
            for (QAbstractButton *b : box->buttons())
                if (b->text() == want)
                    target = b;
            for (QAbstractButton *b : box->buttons())
                if (!target && b->text() == QStringLiteral("Hayır"))
                    target = b;  // an unscripted question is answered no
            if (!target && !box->buttons().isEmpty())
                target = box->buttons().first();
            if (target)
                QTimer::singleShot(0, target, &QAbstractButton::click);
            else
                QTimer::singleShot(0, box, &QMessageBox::accept);
        }
    }
    QStringList m_answers;
    QString m_fallback;
    QTimer m_timer;
    QList<QPointer<QMessageBox>> m_seen;
};

// Saves a picture of the widget under <build>/screenshots/<name>.png and returns the path.
inline QString savePng(QWidget *w, const QString &name)
{
    const QString dir = QDir::current().absoluteFilePath(QStringLiteral("screenshots"));
    QDir().mkpath(dir);
    const QString path = QDir(dir).filePath(name + QStringLiteral(".png"));
    w->grab().save(path);
    return path;
}

} // namespace aztest
