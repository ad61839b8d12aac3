#include "register/PageKeys.h"

#include "register/RegisterPages.h"

#include <limits>
#include <stdexcept>

namespace az::kutuk {

std::optional<qint64> naturalContinuationKey(qint64 firstKey, qint64 index, qint64 offset, const QString &infix)
{
    if (firstKey < 0 || index < 0)
        return std::nullopt;
    bool ok = false;
    const qint64 joined = (QString::number(firstKey) + infix + QString::number(index)).toLongLong(&ok);
    if (!ok || joined > std::numeric_limits<qint64>::max() - offset)
        return std::nullopt;
    return joined + offset;
}

void ContinuationKeys::reserve(qint64 key)
{
    m_used.insert(key);
    m_highest = std::max(m_highest, key);
}

void ContinuationKeys::expect(qint64 firstKey, qint64 index)
{
    // A natural key that is one of the fixed page numbers is never given out.
    if (const auto k = naturalContinuationKey(firstKey, index, m_offset, m_infix); k && !isSentinel(*k))
        m_highest = std::max(m_highest, *k);
}

qint64 ContinuationKeys::key(qint64 firstKey, qint64 index)
{
    const auto natural = naturalContinuationKey(firstKey, index, m_offset, m_infix);
    qint64 k;
    if (natural && !m_used.contains(*natural) && !isSentinel(*natural)) {
        k = *natural;
    } else {
        do {
            if (m_highest == std::numeric_limits<qint64>::max())
                throw std::overflow_error("Kütükte verilecek boş sayfa anahtarı kalmadı.");
            k = ++m_highest;
        } while (m_used.contains(k) || isSentinel(k));
        ++m_moved;
    }
    m_used.insert(k);
    m_highest = std::max(m_highest, k);
    return k;
}

} // namespace az::kutuk
