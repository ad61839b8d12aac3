#include "print/PageSetup.h"

#include "base/Settings.h"

#include <QMarginsF>
#include <QPageSize>
#include <cmath>

namespace az::print {

PageSetup PageSetup::a4(Orientation o, Margins m)
{
    return o == Orientation::Portrait ? PageSetup{{210, 297}, m} : PageSetup{{297, 210}, m};
}

PageSetup PageSetup::a3(Orientation o, Margins m)
{
    return o == Orientation::Portrait ? PageSetup{{297, 420}, m} : PageSetup{{420, 297}, m};
}

PageSetup PageSetup::custom(double widthMm, double heightMm, Margins m)
{
    return PageSetup{{widthMm, heightMm}, m};
}

QRectF PageSetup::printableRectMm() const
{
    const double w = std::max(0.0, sizeMm.width() - margins.left - margins.right);
    const double h = std::max(0.0, sizeMm.height() - margins.top - margins.bottom);
    return QRectF(margins.left, margins.top, w, h);
}

QPageLayout PageSetup::pageLayout() const
{
    const bool landscape = orientation() == Orientation::Landscape;
    const QSizeF portrait = landscape ? sizeMm.transposed() : sizeMm;
    // FuzzyMatch turns 210x297 into the named A4 size, so printers see a known paper.
    const QPageSize size(portrait, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
    return QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

QString PageSetup::describe() const
{
    const bool landscape = orientation() == Orientation::Landscape;
    const QSizeF portrait = landscape ? sizeMm.transposed() : sizeMm;
    auto near = [&](double w, double h) {
        return std::abs(portrait.width() - w) < 0.01 && std::abs(portrait.height() - h) < 0.01;
    };
    const QString turn = landscape ? QStringLiteral(" landscape") : QStringLiteral(" portrait");
    if (near(210, 297))
        return QStringLiteral("A4") + turn;
    if (near(297, 420))
        return QStringLiteral("A3") + turn;
    return QStringLiteral("%1x%2 mm").arg(sizeMm.width()).arg(sizeMm.height());
}

Margins marginsFromSettings(const Settings &settings, const QString &section, const QString &leftKey,
                            const QString &topKey, const QString &rightKey, const QString &bottomKey,
                            double fallback)
{
    auto read = [&](const QString &key) {
        const QString text = settings.value(section, key).trimmed();
        if (text.isEmpty())
            return fallback;
        bool ok = false;
        double v = QString(text).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        return ok && std::isfinite(v) && v >= 0 ? v : fallback;
    };
    return Margins{read(leftKey), read(topKey), read(rightKey), read(bottomKey)};
}

} // namespace az::print
