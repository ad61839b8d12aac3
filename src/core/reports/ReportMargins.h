#pragma once
// The keys of the report settings screen "Rapor Kenar Ayarları ": which tab
// writes which keys of which section, with the value shown when a key is
// missing. Each tab's "Kaydet" writes its own keys only, exactly as the
// register, deed and minutes prints read them; a margin that leaves no room
// on its paper is refused with a message and nothing is written.
#include <QList>
#include <QString>

namespace az {
class Settings;
}

namespace az::reports {

enum class MarginTab { LargeRegister, SmallRegister, Deed, FontSizes, FieldFonts };

struct SettingKey {
    QString section;
    QString key;
    QString fallback;   // shown when the key is missing
    bool isFont = false;
    bool isMargin = false;
};

// The keys a tab shows and writes, in screen order: for the two register tabs
// left half (…1: Sol, Sağ, Üst, Alt) then right half (…2); the deed tab Sol,
// Sağ, Üst, Alt; the sizes tab MALIK, BKMALIK, KKMALIK, MFONT.
QList<SettingKey> tabKeys(MarginTab tab);

// The eight fields of "Harf Boyutları(2)" and their four keys: large size,
// small size, small font, large font.
struct FieldFontKeys {
    QString caption;
    QString largeSize, smallSize, smallFont, largeFont;
};
QList<FieldFontKeys> fieldFontKeys();

// Values of a tab's keys as the screen shows them (missing key: the fallback).
QStringList loadTab(const Settings &settings, MarginTab tab);

// Checks and writes a tab's values (in tabKeys order). Returns "" when
// written, else the Turkish message and nothing is written.
QString saveTab(Settings &settings, MarginTab tab, const QStringList &values);

// "Harf Boyutları(2)": writes the four keys of the field at index (0..7);
// index < 0 (nothing ticked) writes nothing and returns "". An empty font
// writes "Arial".
QString saveFieldFonts(Settings &settings, int field, int largeSize, int smallSize, const QString &largeFont,
                       const QString &smallFont);

} // namespace az::reports
