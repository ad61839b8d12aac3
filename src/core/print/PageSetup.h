#pragma once
// Paper and margins of a printed page, in millimetres.
//
// A page setup names the page as it is laid out: width and height in the
// reading direction (an A3 landscape sheet is 420 x 297). Custom sizes of the
// old continuous and pre-printed forms (350 x 500, 270 x 152, ...) are just
// other sizes. Margins may carry fractions of a millimetre.
#include <QPageLayout>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace az {
class Settings;
}

namespace az::print {

struct Margins {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;

    friend bool operator==(const Margins &, const Margins &) = default;
};

enum class Orientation { Portrait, Landscape };

struct PageSetup {
    QSizeF sizeMm{210, 297}; // width x height as laid out
    Margins margins;

    static PageSetup a4(Orientation o = Orientation::Portrait, Margins m = {});
    static PageSetup a3(Orientation o = Orientation::Portrait, Margins m = {});
    static PageSetup custom(double widthMm, double heightMm, Margins m = {});

    Orientation orientation() const
    {
        return sizeMm.width() > sizeMm.height() ? Orientation::Landscape : Orientation::Portrait;
    }
    // The area inside the margins, in page coordinates (origin at the paper's corner).
    QRectF printableRectMm() const;
    QSizeF printableSizeMm() const { return printableRectMm().size(); }

    // The layout handed to a paged device: the paper in portrait terms plus an
    // orientation, and zero device margins (our own margins are applied when
    // painting, so every device places items at the same spot).
    QPageLayout pageLayout() const;

    // "A4 portrait", "A3 landscape" or "350x500 mm".
    QString describe() const;

    friend bool operator==(const PageSetup &, const PageSetup &) = default;
};

// Reads four margins (whole or fractional millimetres) from a settings section.
// Missing keys give the settings' built-in default, or fallback where the key has none.
Margins marginsFromSettings(const Settings &settings, const QString &section, const QString &leftKey,
                            const QString &topKey, const QString &rightKey, const QString &bottomKey,
                            double fallback = 0);

} // namespace az::print
