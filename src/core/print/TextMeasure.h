#pragma once
// Fonts and text measurement for the report layer.
//
// The forms name Windows fonts (Times New Roman, Arial, Arial Narrow, Courier
// New, Tahoma, ...). installFontSubstitutions() maps each of them on a free
// font with the same character widths where one exists (the Liberation
// family; DejaVu Sans for Tahoma, which has no metric twin), so that texts
// break where the old forms broke them. fontFor() installs the table on first
// use; nothing else needs to call it.
//
// Widths and heights are measured with QFontMetricsF at 1200 dpi, the
// resolution the PDF output uses, and given in millimetres. The painter draws
// the lines computed here, so line breaks are the same on every device.
#include "print/Page.h"

#include <QFont>
#include <QList>
#include <QString>

namespace az::print {

inline constexpr double kMeasureDpi = 1200;

void installFontSubstitutions();

// The free font a form's font name is drawn with ("" if the name needs no substitute).
QString substituteFamily(const QString &formFamily);

QFont fontFor(const TextStyle &style);

struct TextLine {
    QString text;
    double widthMm = 0;
    bool paragraphEnd = false; // last line of its paragraph (never justified)
};

struct TextBlock {
    QList<TextLine> lines;
    double lineHeightMm = 0;
    double ascentMm = 0;
    double heightMm() const { return lines.size() * lineHeightMm; }
};

// Breaks text into lines: at '\n' always, and with wrap at blanks so that no
// line is wider than widthMm (a word wider than the box is broken inside).
TextBlock layoutText(const QString &text, const TextStyle &style, double widthMm, bool wrap);

double textWidthMm(const QString &text, const TextStyle &style);
double lineHeightMm(const TextStyle &style);
// Height of the text laid out in a box widthMm wide.
double textHeightMm(const QString &text, const TextStyle &style, double widthMm, bool wrap = true);

// A raised, smaller text placed right after the base item's text (the "2" of
// "m2"); the base item's alignment decides where its text ends.
TextItem superscriptAfter(const TextItem &base, const QString &superscript, double scale = 0.6);

} // namespace az::print
