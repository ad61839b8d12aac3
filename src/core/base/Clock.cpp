#include "base/Clock.h"

#include "base/Format.h"

#include <QtGlobal>

namespace az::clock {

namespace {
QDate g_fixed;
}

QDate today() { return g_fixed.isValid() ? g_fixed : QDate::currentDate(); }

void setToday(const QDate &d) { g_fixed = d; }

bool setFromEnvironment()
{
    const QByteArray v = qgetenv("ARAZINOTA_TODAY");
    if (v.isEmpty())
        return true;
    const QDate d = QDate::fromString(QString::fromLatin1(v), Qt::ISODate);
    if (!d.isValid())
        return false;
    g_fixed = d;
    return true;
}

} // namespace az::clock
