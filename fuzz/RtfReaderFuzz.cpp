// Fuzz target for the RTF reader: any bytes must read without a crash, a hang
// or a sanitizer report, and what was read must survive writing and reading
// again unchanged (text and paragraphs).
#include "print/Rtf.h"

#include <QGuiApplication>
#include <QTextDocument>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication *app = new QGuiApplication(*argc, *argv);
    (void)app;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    QTextDocument doc;
    az::print::readRtf(input, &doc);
    const QString plain = az::print::rtfToPlainText(input);
    (void)plain;

    QTextDocument again;
    az::print::readRtf(az::print::writeRtf(doc), &again);
    if (again.toRawText() != doc.toRawText())
        std::abort();
    return 0;
}
