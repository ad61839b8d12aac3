#pragma once
// The one painter of the report layer: draws pages on any QPainter, whatever
// the device (PDF writer, printer, preview image). Pages are painted one at a
// time, so a document of a thousand pages costs only what is shown or written.
#include "print/Page.h"

#include <QImage>
#include <QString>

class QPainter;
class QPagedPaintDevice;

namespace az::print {

// Paints the page with its paper corner at the painter's origin, at the
// resolution of the painter's device.
void paintPage(QPainter &painter, const Page &page);
// Same at a given resolution (dots per inch of the painter's coordinates).
void paintPage(QPainter &painter, const Page &page, double dpiX, double dpiY);

// The whole page (paper, white background) as an image at dpi.
QImage renderPage(const Page &page, double dpi);

// Paints pages first..last (0-based, inclusive; last < 0: to the end) on a
// paged device, setting each page's paper and orientation. The device gets
// zero margins: the pages carry their own. Returns false with a reason when
// the device cannot be painted on.
bool paintDocument(const Document &doc, QPagedPaintDevice &device, int first = 0, int last = -1,
                   QString *error = nullptr);

// Writes the document as a PDF file (fonts embedded, 1200 dpi).
bool writePdf(const Document &doc, const QString &path, QString *error = nullptr);

} // namespace az::print
