#include "print/Placeholders.h"

#include <QTextDocument>

namespace az::print {

bool fillNext(QTextCursor &caret, const QString &placeholder, const QString &value)
{
    if (placeholder.isEmpty() || caret.isNull())
        return false;
    QTextDocument *doc = caret.document();
    // No FindCaseSensitively: "$parsel.ada" matches "$PARSEL.ADA".
    QTextCursor match = doc->find(placeholder, caret.position());
    if (match.isNull())
        return false;
    // The format of the match's first character (a cursor reports the format
    // of the character before it).
    QTextCursor first(doc);
    first.setPosition(match.selectionStart() + 1);
    const QTextCharFormat fmt = first.charFormat();
    match.beginEditBlock();
    match.insertText(value, fmt);
    match.endEditBlock();
    caret.setPosition(match.position());
    return true;
}

int fillAll(QTextDocument &doc, const QString &placeholder, const std::function<QString()> &value)
{
    QTextCursor caret(&doc);
    caret.setPosition(0);
    int count = 0;
    while (!doc.find(placeholder, caret.position()).isNull()) {
        if (!fillNext(caret, placeholder, value()))
            break;
        ++count;
    }
    return count;
}

int fillAll(QTextDocument &doc, const QString &placeholder, const QString &value)
{
    return fillAll(doc, placeholder, [&value] { return value; });
}

} // namespace az::print
