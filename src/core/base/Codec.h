#pragma once
// Single-byte code pages of the files the office receives from older programs.
// Decoding never fails: a byte without a character becomes U+FFFD.
// Encoding replaces characters the code page lacks with '?'.
#include <QByteArray>
#include <QString>

namespace az::codec {

enum class CodePage { Windows1254, IBM857, Utf8 };

QString decode(const QByteArray &bytes, CodePage cp);
QByteArray encode(const QString &text, CodePage cp);

// True if the bytes are well-formed UTF-8.
bool isValidUtf8(const QByteArray &bytes);

// Parses a code-page name as written in settings ("1254", "windows-1254", "857", "ibm857", "utf-8").
bool parseCodePage(const QString &name, CodePage *out);

} // namespace az::codec
