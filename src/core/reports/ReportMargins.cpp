/*
 * Describes the settings of each tab of the margins dialog, reads them with their defaults and
 * checks and writes them back. tabKeys fixes the keys and their order per tab; loadTab returns for
 * each key the stored value or its fallback in that order, and saveTab expects values in the same
 * order. saveTab checks the whole list (integers, not negative, font sizes 1 to 72, margins
 * fitting the tab's paper) before writing anything and returns an error text, or an empty string
 * on success. saveFieldFonts writes the four KUTUK keys of one field picked by its index in
 * fieldFontKeys.
 */
#include "reports/ReportMargins.h"

#include "base/Settings.h"

#include <QSizeF>

namespace az::reports {

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

SettingKey margin(const char *section, const char *key, const char *fallback)
{
    // The two flags mark the key as a number rather than a font name and as a margin, which
    // decides how saveTab checks it.
    return {S(section), S(key), S(fallback), false, true};
}

// The smallest paper each tab's margins are used on (the pre-printed large
// register half, the small register half, the A4 title deed), in mm.
QSizeF paperOf(MarginTab tab)
{
    switch (tab) {
    // Width by height in mm. saveTab requires left plus right to stay within width minus 20, and
    // top plus bottom within height minus 20; for SmallRegister that is 250 across and 132 down.
    case MarginTab::LargeRegister: return {350, 500};
    case MarginTab::SmallRegister: return {270, 152};
    default: return {210, 297};
    }
}

// A printed area narrower or lower than this is no page at all.
constexpr int kLeastPrintable = 20;

} // namespace

QList<SettingKey> tabKeys(MarginTab tab)
{
    switch (tab) {
    case MarginTab::LargeRegister:
        // Two groups of four, one per register half, each in the order left, right, top, bottom,
        // which saveTab's check relies on.
        return {margin("BTAPU", "BSOL1", "15"), margin("BTAPU", "BSAG1", "15"), margin("BTAPU", "BUST1", "15"),
                margin("BTAPU", "BALT1", "10"), margin("BTAPU", "BSOL2", "15"), margin("BTAPU", "BSAG2", "15"),
                margin("BTAPU", "BUST2", "15"), margin("BTAPU", "BALT2", "10")};
    case MarginTab::SmallRegister:
        return {margin("KTAPU", "KSOL1", "15"), margin("KTAPU", "KSAG1", "15"), margin("KTAPU", "KUST1", "15"),
                margin("KTAPU", "KALT1", "10"), margin("KTAPU", "KSOL2", "15"), margin("KTAPU", "KSAG2", "15"),
                margin("KTAPU", "KUST2", "15"), margin("KTAPU", "KALT2", "10")};
    case MarginTab::Deed:
        return {margin("STAPU", "SSOL", "25"), margin("STAPU", "SSAG", "25"), margin("STAPU", "SUST", "25"),
                margin("STAPU", "SALT", "25")};
    case MarginTab::FontSizes:
        // The first three are font sizes, checked against 1 to 72; MFONT is a font name, stored as
        // text with an empty value becoming Arial.
        return {{S("TUTANAK"), S("MALIK"), S("8")},
                {S("KUTUK"), S("BKMALIK"), S("9")},
                {S("KUTUK"), S("KKMALIK"), S("7")},
                {S("KUTUK"), S("MFONT"), S("Arial"), true}};
    case MarginTab::FieldFonts:
        // This tab has no keys of its own; its settings go through fieldFontKeys and
        // saveFieldFonts.
        return {};
    }
    return {};
}

QList<FieldFontKeys> fieldFontKeys()
{
    return {
        {S("Sayfa No"), S("BSAYFA"), S("KSAYFA"), S("KSFONT"), S("BSFONT")},
        {S("Pafta"), S("BPAFTA"), S("KPAFTA"), S("KPAFFONT"), S("BPAFFONT")},
        {S("Ada"), S("BSADA"), S("KADA"), S("KAFONT"), S("BAFONT")},
        {S("Parsel"), S("BPARSEL"), S("KPARSEL"), S("KPFONT"), S("BPFONT")},
        {S("Alan"), S("BALAN"), S("KALAN"), S("KALFONT"), S("BALFONT")},
        {S("Nitelik"), S("BNITELIK"), S("KNITELIK"), S("KNITELIKFONT"), S("BNITELIKFONT")},
        {S("Yerleşim"), S("BYER"), S("KYER"), S("KYFONT"), S("BYFONT")},
        {S("Nevi"), S("BNEVI"), S("KNEVI"), S("KNFONT"), S("BNFONT")},
    };
}

QStringList loadTab(const Settings &settings, MarginTab tab)
{
    QStringList out;
    for (const SettingKey &k : tabKeys(tab))
        out << (settings.contains(k.section, k.key) ? settings.value(k.section, k.key) : k.fallback);
    return out;
}

QString saveTab(Settings &settings, MarginTab tab, const QStringList &values)
{
    const QList<SettingKey> keys = tabKeys(tab);
    // A list of the wrong length is refused before anything is parsed or written.
    if (values.size() != keys.size())
        return S("Ayar sayısı bu sekmenin ayarlarıyla uyuşmuyor.");
    QList<int> numbers;
    for (int i = 0; i < keys.size(); ++i) {
        if (keys[i].isFont) {
            // A font name takes a placeholder 0 so that numbers stays aligned index for index with
            // keys.
            numbers << 0;
            continue;
        }
        bool ok = false;
        const int v = values[i].trimmed().toInt(&ok);
        if (!ok)
            return S("\"%1\" bir tam sayı değil (%2).").arg(values[i].trimmed(), keys[i].key);
        if (v < 0)
            return S("%1 eksi olamaz.").arg(keys[i].key);
        // Numbers that are not margins are font sizes; margins only have to be non-negative.
        if (!keys[i].isMargin && (v < 1 || v > 72))
            return S("%1 için harf boyutu 1 ile 72 arasında olmalı.").arg(keys[i].key);
        numbers << v;
    }
    // Margins in groups of four: left, right, top, bottom.
    const QSizeF paper = paperOf(tab);
    // Groups are checked only while a group starts with a margin key, so the font-size tab skips
    // this check. Example: a small-register half with 15, 15, 15 and 10 gives 30 across and 25
    // down, both within 250 and 132.
    for (int g = 0; g + 3 < keys.size() && keys[g].isMargin; g += 4) {
        const int across = numbers[g] + numbers[g + 1];
        const int down = numbers[g + 2] + numbers[g + 3];
        if (across > paper.width() - kLeastPrintable || down > paper.height() - kLeastPrintable)
            return S("Kenar boşlukları kağıdın dışına taşıyor (%1 + %2 yatayda, %3 + %4 dikeyde; kağıt %5 x %6 mm).")
                .arg(keys[g].key, keys[g + 1].key, keys[g + 2].key, keys[g + 3].key)
                .arg(paper.width())
                .arg(paper.height());
    }
    // Writing begins only after every check has passed; numbers are written back in normal form,
    // so " 015" is stored as "15". A failed write stops at that key, with the keys before it
    // already written.
    for (int i = 0; i < keys.size(); ++i) {
        const QString value = keys[i].isFont ? (values[i].trimmed().isEmpty() ? S("Arial") : values[i].trimmed())
                                             : QString::number(numbers[i]);
        if (!settings.setValue(keys[i].section, keys[i].key, value))
            return S("Ayar dosyası yazılamadı: %1").arg(settings.path());
    }
    return {};
}

QString saveFieldFonts(Settings &settings, int field, int largeSize, int smallSize, const QString &largeFont,
                       const QString &smallFont)
{
    const QList<FieldFontKeys> fields = fieldFontKeys();
    if (field < 0 || field >= fields.size())
        return {};
    if (largeSize < 1 || largeSize > 72 || smallSize < 1 || smallSize > 72)
        return S("Harf boyutu 1 ile 72 arasında olmalı.");
    const FieldFontKeys &f = fields[field];
    const QString section = S("KUTUK");
    auto font = [](const QString &name) { return name.trimmed().isEmpty() ? S("Arial") : name.trimmed(); };
    // The && chain stops at the first failed write, in this order, leaving the later keys
    // unwritten.
    const bool ok = settings.setValue(section, f.largeSize, largeSize) && settings.setValue(section, f.smallSize, smallSize)
                    && settings.setValue(section, f.smallFont, font(smallFont))
                    && settings.setValue(section, f.largeFont, font(largeFont));
    return ok ? QString() : S("Ayar dosyası yazılamadı: %1").arg(settings.path());
}

} // namespace az::reports
