/*
 * Both readers share one parser that splits off a leading sign and builds the digits into an
 * unsigned 64-bit magnitude, refusing any text that would overflow it. Each public reader then
 * checks that magnitude against its own type's range.
 */
#include "model/DecimalText.h"

#include <limits>

namespace {

struct SignedMagnitude {
    bool negative = false;
    quint64 magnitude = 0;
};

std::optional<SignedMagnitude> parse(QStringView text)
{
    SignedMagnitude result;
    if (!text.isEmpty() && (text.front() == u'+' || text.front() == u'-')) {
        result.negative = text.front() == u'-';
        text = text.mid(1);
    }
    if (text.isEmpty())
        return std::nullopt;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const auto digit = static_cast<quint64>(c.unicode() - u'0');
        // Checked before the multiply so the sum never wraps: at magnitude 1844674407370955161 the
        // digit 5 still fits the quint64 maximum, while 6 is refused.
        if (result.magnitude > (std::numeric_limits<quint64>::max() - digit) / 10)
            return std::nullopt;
        result.magnitude = result.magnitude * 10 + digit;
    }
    return result;
}

} // namespace

std::optional<qint64> DecimalText::toInt64(QStringView text)
{
    const auto parsed = parse(text);
    if (!parsed)
        return std::nullopt;
    constexpr auto maxPositive = static_cast<quint64>(std::numeric_limits<qint64>::max());
    if (!parsed->negative) {
        if (parsed->magnitude > maxPositive)
            return std::nullopt;
        return static_cast<qint64>(parsed->magnitude);
    }
    // The negative side reaches one further than the positive side: "-9223372036854775808" is
    // maxPositive + 1, which cannot be negated as a qint64, so min() is returned directly.
    if (parsed->magnitude > maxPositive + 1)
        return std::nullopt;
    if (parsed->magnitude == maxPositive + 1)
        return std::numeric_limits<qint64>::min();
    return -static_cast<qint64>(parsed->magnitude);
}

std::optional<quint64> DecimalText::toUInt64(QStringView text)
{
    const auto parsed = parse(text);
    // A minus sign is allowed only on zero, so "-0" reads as 0 while "-1" fails.
    if (!parsed || (parsed->negative && parsed->magnitude != 0))
        return std::nullopt;
    return parsed->magnitude;
}
