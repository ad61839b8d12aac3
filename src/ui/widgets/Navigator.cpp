#include "widgets/Navigator.h"

#include "base/Prompter.h"
#include "data/RecordSet.h"
#include "data/RowGrowth.h"
#include "db/Db.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QAbstractButton>

namespace az::ui {

Navigator::Navigator(data::RecordSet *set, Prompter &prompter, QWidget *parent)
    : QToolBar(parent), m_set(set), m_prompter(prompter)
{
    setObjectName(set->name() + QStringLiteral("Navigator"));
    setIconSize(QSize(16, 16));
    auto add = [this](const QString &text, const QString &tip, const QString &name, std::function<void()> f) {
        QAction *a = addAction(text);
        a->setToolTip(tip);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, [this, f] { guarded(f); });
        return a;
    };
    m_first = add(QStringLiteral("|◀"), QStringLiteral("İlk kayıt"), QStringLiteral("nbFirst"), [this] { m_set->first(); });
    m_prior = add(QStringLiteral("◀"), QStringLiteral("Önceki kayıt"), QStringLiteral("nbPrior"), [this] { m_set->prior(); });
    m_next = add(QStringLiteral("▶"), QStringLiteral("Sonraki kayıt"), QStringLiteral("nbNext"), [this] { m_set->next(); });
    m_last = add(QStringLiteral("▶|"), QStringLiteral("Son kayıt"), QStringLiteral("nbLast"), [this] { m_set->last(); });
    addSeparator();
    m_insert = add(QStringLiteral("+"), QStringLiteral("Yeni kayıt"), QStringLiteral("nbInsert"), [this] { m_set->insert(); });
    m_delete = add(QStringLiteral("−"), QStringLiteral("Kaydı sil"), QStringLiteral("nbDelete"), [this] {
        if (m_confirmDelete && !m_prompter.askYesNo(QStringLiteral("Kayıt silinsin mi?")))
            return;
        m_set->remove();
    });
    m_post = add(QStringLiteral("✔"), QStringLiteral("Kaydet"), QStringLiteral("nbPost"), [this] { m_set->post(); });
    m_cancel = add(QStringLiteral("✖"), QStringLiteral("Vazgeç"), QStringLiteral("nbCancel"), [this] { m_set->cancel(); });
    connect(set, &data::RecordSet::stateChanged, this, &Navigator::updateButtons);
    connect(set, &data::RecordSet::currentChanged, this, &Navigator::updateButtons);
    connect(set, &data::RecordSet::rowsReset, this, &Navigator::updateButtons);
    updateButtons();
}

void Navigator::guarded(const std::function<void()> &f)
{
    try {
        f();
    } catch (const data::Abort &) {
    } catch (const data::RecordError &e) {
        m_prompter.warn(e.message());
    } catch (const db::DbError &e) {
        m_prompter.warn(e.message());
    }
    updateButtons();
}

void Navigator::updateButtons()
{
    const bool open = m_set->isOpen();
    const bool editing = m_set->isEditing();
    // Only the rows already read are counted: a large query is not counted
    // for the buttons' sake.
    const int shown = open ? data::availableCount(*m_set) : 0;
    const bool more = open && data::hasMoreRows(*m_set);
    const bool any = open && shown > 0;
    const bool ro = m_set->isReadOnly();
    m_first->setEnabled(any && m_set->recNo() > 0);
    m_prior->setEnabled(any && m_set->recNo() > 0);
    m_next->setEnabled(any && (more || m_set->recNo() < shown - 1));
    m_last->setEnabled(any && (more || m_set->recNo() < shown - 1));
    m_insert->setEnabled(open && !ro);
    m_delete->setEnabled(any && !ro);
    m_post->setEnabled(editing);
    m_cancel->setEnabled(editing);
}

EnterAsTab::EnterAsTab(QWidget *form) : QObject(form) { form->installEventFilter(this); }

bool EnterAsTab::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    QWidget *focus = QApplication::focusWidget();
    if (!focus || qobject_cast<QPlainTextEdit *>(focus) || qobject_cast<QTextEdit *>(focus)
        || qobject_cast<QAbstractButton *>(focus))
        return false;
    if (QWidget *next = focus->nextInFocusChain(); next && next != focus)
        next->setFocus(Qt::TabFocusReason);
    return true;
}

} // namespace az::ui
