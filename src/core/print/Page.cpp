#include "print/Page.h"

namespace az::print {

namespace {

QString num(double v)
{
    // Fixed two decimals with a dot: dumps are for tests and must not depend on the locale.
    if (std::abs(v) < 0.005)
        v = 0;
    return QString::number(v, 'f', 2);
}

QString quoted(const QString &s)
{
    QString out;
    out.reserve(s.size() + 2);
    out += QLatin1Char('"');
    for (QChar c : s) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\'), out += c;
        else if (c == QLatin1Char('\n') || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            out += QStringLiteral("\\n");
        else if (c == QLatin1Char('\t'))
            out += QStringLiteral("\\t");
        else
            out += c;
    }
    out += QLatin1Char('"');
    return out;
}

QString boxText(const QRectF &r)
{
    return QStringLiteral("x=%1 y=%2 w=%3 h=%4").arg(num(r.x()), num(r.y()), num(r.width()), num(r.height()));
}

const char *alignName(HAlign a)
{
    switch (a) {
    case HAlign::Left: return "left";
    case HAlign::Center: return "center";
    case HAlign::Right: return "right";
    case HAlign::Justify: return "justify";
    }
    return "left";
}

const char *penName(PenStyle s)
{
    switch (s) {
    case PenStyle::Solid: return "solid";
    case PenStyle::Dotted: return "dotted";
    case PenStyle::Dashed: return "dashed";
    }
    return "solid";
}

QString dumpItem(const Item &item)
{
    if (const auto *t = std::get_if<TextItem>(&item)) {
        QString flags;
        if (t->style.bold)
            flags += QStringLiteral(" B");
        if (t->style.italic)
            flags += QStringLiteral(" I");
        if (t->style.underline)
            flags += QStringLiteral(" U");
        QString line = QStringLiteral("text %1 font=%2 %3pt%4 align=%5")
                           .arg(boxText(t->box), quoted(t->style.family), QString::number(t->style.pointSize),
                                flags, QLatin1String(alignName(t->align)));
        if (t->valign == VAlign::Center)
            line += QStringLiteral(" valign=center");
        else if (t->valign == VAlign::Bottom)
            line += QStringLiteral(" valign=bottom");
        if (t->wrap)
            line += QStringLiteral(" wrap");
        if (!t->clip)
            line += QStringLiteral(" noclip");
        if (t->rotation != 0)
            line += QStringLiteral(" rot=") + QString::number(t->rotation);
        if (t->style.color != QColor(Qt::black))
            line += QStringLiteral(" color=") + t->style.color.name();
        return line + QLatin1Char(' ') + quoted(t->text);
    }
    if (const auto *l = std::get_if<LineItem>(&item)) {
        return QStringLiteral("line %1,%2 -> %3,%4 w=%5 %6")
            .arg(num(l->from.x()), num(l->from.y()), num(l->to.x()), num(l->to.y()), num(l->width),
                 QLatin1String(penName(l->style)));
    }
    if (const auto *r = std::get_if<RectItem>(&item)) {
        QString line = QStringLiteral("rect %1").arg(boxText(r->box));
        if (r->lineWidth >= 0)
            line += QStringLiteral(" border=") + num(r->lineWidth);
        if (r->fill.isValid())
            line += QStringLiteral(" fill=") + r->fill.name();
        return line;
    }
    const auto &img = std::get<ImageItem>(item);
    return QStringLiteral("image %1 px=%2x%3").arg(boxText(img.box)).arg(img.image.width()).arg(img.image.height());
}

} // namespace

Item translated(const Item &item, double dx, double dy)
{
    Item out = item;
    const QPointF d(dx, dy);
    std::visit(
        [&](auto &it) {
            using T = std::decay_t<decltype(it)>;
            if constexpr (std::is_same_v<T, LineItem>) {
                it.from += d;
                it.to += d;
            } else {
                it.box.translate(d);
            }
        },
        out);
    return out;
}

QList<const TextItem *> Page::texts() const
{
    QList<const TextItem *> out;
    for (const Item &it : m_items)
        if (const auto *t = std::get_if<TextItem>(&it))
            out.append(t);
    return out;
}

const TextItem *Page::findText(const QString &text) const
{
    for (const Item &it : m_items)
        if (const auto *t = std::get_if<TextItem>(&it); t && t->text == text)
            return t;
    return nullptr;
}

QString Page::plainText() const
{
    QStringList parts;
    for (const TextItem *t : texts())
        parts << t->text;
    return parts.join(QLatin1Char('\n'));
}

QString Page::dump() const
{
    QString out = QStringLiteral("page %1 margins=%2/%3/%4/%5")
                      .arg(m_setup.describe(), num(m_setup.margins.left), num(m_setup.margins.top),
                           num(m_setup.margins.right), num(m_setup.margins.bottom));
    if (m_side == Side::Front)
        out += QStringLiteral(" front");
    else if (m_side == Side::Back)
        out += QStringLiteral(" back");
    out += QLatin1Char('\n');
    for (const Item &it : m_items)
        out += dumpItem(it) + QLatin1Char('\n');
    return out;
}

QString Document::dump() const
{
    QString out;
    for (int i = 0; i < pages.size(); ++i)
        out += QStringLiteral("# %1/%2\n").arg(i + 1).arg(pages.size()) + pages[i].dump();
    return out;
}

namespace {

// Splits pages into sheets: a front page with the back page right after it is one sheet.
QList<QList<Page>> sheetsOf(const QList<Page> &pages)
{
    QList<QList<Page>> sheets;
    for (int i = 0; i < pages.size(); ++i) {
        if (pages[i].side() == Side::Front && i + 1 < pages.size() && pages[i + 1].side() == Side::Back) {
            sheets.append({pages[i], pages[i + 1]});
            ++i;
        } else {
            sheets.append({pages[i]});
        }
    }
    return sheets;
}

} // namespace

QList<Page> expandCopies(const QList<Page> &pages, int copies, bool collate)
{
    if (copies <= 1)
        return pages;
    QList<Page> out;
    out.reserve(pages.size() * copies);
    if (collate) {
        for (int c = 0; c < copies; ++c)
            out += pages;
        return out;
    }
    for (const QList<Page> &sheet : sheetsOf(pages))
        for (int c = 0; c < copies; ++c)
            out += sheet;
    return out;
}

QList<Page> pairFrontBack(const QList<Page> &fronts, const QList<Page> &backs)
{
    QList<Page> out;
    const qsizetype n = std::max(fronts.size(), backs.size());
    for (qsizetype i = 0; i < n; ++i) {
        Page front = i < fronts.size() ? fronts[i] : Page(backs[i].setup());
        Page back = i < backs.size() ? backs[i] : Page(front.setup());
        front.setSide(Side::Front);
        back.setSide(Side::Back);
        out.append(front);
        out.append(back);
    }
    return out;
}

} // namespace az::print
