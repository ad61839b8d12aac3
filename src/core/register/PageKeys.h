#pragma once
// Keys of the further pages of a parcel (large register) or of a large page
// (small register). The key of page s is read from the decimal digits of the
// first page's key followed by the digits of s − 1, plus an offset: 50000 in
// the large register (parcel 123: 51231, 51232, …; parcel 7, page 11: 50710),
// 1000000 in the small one (large page 51231, second small page: 1512311).
//
// Such a number can meet a real parcel id, one of the fixed page numbers
// (66666, 88888, 99999, 999999) or a key given earlier in the same register,
// and a page would then print another parcel's owners or rights. A key that
// would clash, or that no longer fits in 64 bits, takes instead the next free
// number above every id and key in use.
#include <QSet>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace az::kutuk {

inline constexpr qint64 kLargeContinuationOffset = 50000;
inline constexpr qint64 kSmallContinuationOffset = 1000000;

// The key as the old numbering builds it; nullopt when it does not fit in 64 bits.
// The readers of surveying data also use the scheme with digits between the
// two numbers and no offset (infix "00": parcel 15, page 2 → 15001).
std::optional<qint64> naturalContinuationKey(qint64 firstKey, qint64 index, qint64 offset,
                                             const QString &infix = {});

class ContinuationKeys {
public:
    explicit ContinuationKeys(qint64 offset, QString infix = {}) : m_offset(offset), m_infix(std::move(infix)) {}

    // A number that a continuation key must not take (parcel ids, page keys).
    void reserve(qint64 key);
    // Called for every key the register will ask for, before the first key(),
    // so that a replacement key lies above all of them and never meets a later one.
    void expect(qint64 firstKey, qint64 index);

    // The key of page index + 1 of the page whose key is firstKey (index ≥ 1).
    qint64 key(qint64 firstKey, qint64 index);

    // Keys that had to be moved off their natural number.
    int moved() const { return m_moved; }

private:
    qint64 m_offset;
    QString m_infix;
    QSet<qint64> m_used;
    qint64 m_highest = 0;
    int m_moved = 0;
};

} // namespace az::kutuk
