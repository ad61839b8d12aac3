#pragma once
// Rich Text Format reading and writing for the text templates and the
// commission texts.
//
// The reader builds a QTextDocument from RTF: groups, control words and
// symbols, paragraphs, line breaks and tabs, fonts and sizes, bold, italic,
// underline, colours, super- and subscript, alignment, indents, tab stops,
// bullets and numbered paragraphs. Bytes written as \'hh are decoded with the
// code page of the current font's \fcharset (162 is Turkish, Windows-1254) or,
// for fonts without one, the document's \ansicpg; \uN characters skip their
// \ucN fallback characters. Destinations it does not show (font and colour
// tables aside: pictures, objects, \bin data, document information, style
// sheets, headers and footers, field instructions and every \* group it does
// not know) are skipped; a field's result is kept.
//
// Input is untrusted: groups nested deeper than kMaxRtfDepth are skipped,
// input larger than kMaxRtfBytes is refused, nothing outside the bytes is
// ever fetched, and truncated or garbage input ends the read where the bytes
// end without failing.
//
// The writer produces \ansi\ansicpg1254 RTF with a font table in
// \fcharset162, Turkish and other Windows-1254 letters as \'hh and everything
// else as \uN? — RTF that word processors read.
#include <QByteArray>
#include <QString>

class QTextDocument;

namespace az::print {

inline constexpr int kMaxRtfDepth = 128;
inline constexpr qsizetype kMaxRtfBytes = 64 * 1024 * 1024;

struct RtfReadReport {
    bool isRtf = false;        // the bytes start with {\rtf
    bool truncated = false;    // the bytes ended inside an open group
    bool depthLimited = false; // groups beyond kMaxRtfDepth were skipped
    bool tooLarge = false;     // refused: larger than kMaxRtfBytes
};

// Replaces the document's content with the RTF text. Bytes that are not RTF
// are shown as plain text (UTF-8 when valid, else Windows-1254), as a rich-text
// editor would show them.
RtfReadReport readRtf(const QByteArray &rtf, QTextDocument *doc);

// The text of an RTF document: paragraphs and line breaks as '\n', tabs as '\t'.
QString rtfToPlainText(const QByteArray &rtf);

QByteArray writeRtf(const QTextDocument &doc);

} // namespace az::print
