#pragma once
// Filling the placeholders of a text template ("$PARSEL.ADA", "$MALIK.KISI_ID").
//
// A placeholder is searched without regard to letter case from the caret
// onward; the first match is replaced by the value, which takes the character
// formatting of the match's first character, and the caret moves right behind
// the value. Filling all occurrences puts the caret at the start and repeats
// that until no match is left; the value is asked for afresh each time. A
// value that itself contains the placeholder is not searched again, since the
// search goes on behind it.
#include <QString>
#include <QTextCursor>

#include <functional>

class QTextDocument;

namespace az::print {

// Replaces the next occurrence at or after the caret. Returns false when there is none.
bool fillNext(QTextCursor &caret, const QString &placeholder, const QString &value);

// Replaces every occurrence; returns how many were replaced.
int fillAll(QTextDocument &doc, const QString &placeholder, const std::function<QString()> &value);
int fillAll(QTextDocument &doc, const QString &placeholder, const QString &value);

} // namespace az::print
