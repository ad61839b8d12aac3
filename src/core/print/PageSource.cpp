#include "print/PageSource.h"

#include "base/Progress.h"
#include "print/Render.h"
#include "print/OutputMemory.h"
#include "print/TextMeasure.h"

#include <QFileInfo>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

#include <optional>

namespace az::print {

bool paintSource(const PageSource &source, QPagedPaintDevice &device, int first, int last, QString *error,
                 Progress *progress)
{
    keepFreedMemoryForOutput();
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    const int count = source.pageCount();
    if (count <= 0)
        return fail(QStringLiteral("Yazdırılacak sayfa yok."));
    if (last < 0 || last >= count)
        last = count - 1;
    first = std::clamp(first, 0, last);
    std::optional<ProgressScope> scope;
    if (progress)
        scope.emplace(*progress, QStringLiteral("Sayfalar yazılıyor"), last - first + 1);
    Page page = source.page(first);
    auto layoutOf = [&](const Page &p) {
        QPageLayout layout = p.setup().pageLayout();
        layout.setMode(device.pageLayout().mode());
        return layout;
    };
    device.setPageLayout(layoutOf(page));
    QPainter painter;
    if (!painter.begin(&device))
        return fail(QStringLiteral("Çıktı aygıtı açılamadı."));
    PageSetup current = page.setup();
    for (int i = first; i <= last; ++i) {
        if (i > first) {
            page = source.page(i);
            // Setting the layout costs a little per page; only a change of paper needs it.
            if (!(page.setup() == current)) {
                device.setPageLayout(layoutOf(page));
                current = page.setup();
            }
            if (!device.newPage()) {
                painter.end();
                return fail(QStringLiteral("Yeni sayfa açılamadı."));
            }
        }
        paintPage(painter, page);
        if (scope) {
            scope->step();
            if (scope->cancelled()) {
                painter.end();
                return fail(QStringLiteral("Kullanıcı tarafından durduruldu."));
            }
        }
    }
    if (!painter.end())
        return fail(QStringLiteral("Çıktı tamamlanamadı."));
    source.finished();
    return true;
}

bool writePdf(const PageSource &source, const QString &path, QString *error, Progress *progress)
{
    QPdfWriter writer(path);
    writer.setResolution(int(kMeasureDpi));
    writer.setCreator(QStringLiteral("Arazinota"));
    writer.setTitle(source.title());
    if (!paintSource(source, writer, 0, -1, error, progress))
        return false;
    if (!QFileInfo(path).isFile() || QFileInfo(path).size() == 0) {
        if (error)
            *error = QStringLiteral("PDF dosyası yazılamadı: %1").arg(path);
        return false;
    }
    return true;
}

} // namespace az::print
