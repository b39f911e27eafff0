/*
 * Reads the versions file as raw bytes by plain tag search. findPair finds the first opening tag
 * of a name and the next closing tag after it. sectionOfLanguage applies findPair twice, first for
 * the edition section and then for the language section inside it, and item takes one value from
 * that. readUpdateRecord collects the four values the check needs, text decodes a value, and
 * parseVersion and isNewerVersion compare version numbers. The views returned point into the
 * caller's buffer, which must outlive them.
 */
#include "updatecheck/VersionsFile.h"

#include "platform/core/MacRoman.h"

#include <QStringDecoder>

namespace versionsfile {

namespace {

QByteArray openTag(QByteArrayView name)
{
    // The char-plus-QByteArray operator gives, for example, "<infotext>" for the name "infotext".
    return '<' + name.toByteArray() + '>';
}

QByteArray closeTag(QByteArrayView name)
{
    return "</" + name.toByteArray() + '>';
}

// The inside of the first "<name>...</name>" at or after from, and where
// the search for the next one goes on; none when no closed pair follows.
struct Found {
    QByteArrayView inside;
    qsizetype next = 0;
};

std::optional<Found> findPair(QByteArrayView text, QByteArrayView name, qsizetype from)
{
    const QByteArray open = openTag(name);
    // Tags match byte for byte; no spaces or attributes are allowed inside the brackets.
    const qsizetype start = text.indexOf(open, from);
    if (start < 0)
        return std::nullopt;
    const qsizetype inside = start + open.size();
    const QByteArray close = closeTag(name);
    // The closing tag is searched from just past the opening tag, so a nested section of the same
    // name is not matched. For "<a><a>x</a></a>", the inside found is "<a>x".
    const qsizetype end = text.indexOf(close, inside);
    if (end < 0)
        return std::nullopt;
    // next lies just past the closing tag, so the following search cannot find this same pair
    // again.
    return Found{text.sliced(inside, end - inside), end + close.size()};
}

// The inside of the language section in a section of the edition: the
// first that holds one, or only the first section of the edition.
enum class Sections { Any, First };

std::optional<QByteArrayView> sectionOfLanguage(QByteArrayView file, const QString &productTag,
                                                const QString &language, Sections sections)
{
    // Only the names are lowered, not the file, so the tags in the file must be lower case to
    // match.
    const QByteArray edition = productTag.toLower().toUtf8();
    const QByteArray lang = language.toLower().toUtf8();
    if (edition.isEmpty() || lang.isEmpty())
        return std::nullopt;
    qsizetype from = 0;
    // Each turn of the loop takes the next edition section; with Sections::First only the first
    // one is ever examined, which is what readUpdateRecord asks for.
    while (const std::optional<Found> section = findPair(file, edition, from)) {
        // The language is searched only inside this edition section's slice, so a language tag
        // later in the file cannot match here.
        if (const std::optional<Found> inLanguage = findPair(section->inside, lang, 0))
            return inLanguage->inside;
        if (sections == Sections::First)
            break;
        from = section->next;
    }
    return std::nullopt;
}

} // namespace

std::optional<QByteArrayView> languageSection(QByteArrayView file, const QString &productTag,
                                              const QString &language)
{
    return sectionOfLanguage(file, productTag, language, Sections::Any);
}

std::optional<QByteArray> item(QByteArrayView section, QByteArrayView name)
{
    const std::optional<Found> found = findPair(section, name, 0);
    if (!found)
        return std::nullopt;
    QByteArray value = found->inside.toByteArray();
    // Every TAB is removed, even inside the text, while spaces and line breaks stay: "\t902\n"
    // becomes "902\n".
    value.replace('\t', QByteArrayView());
    return value;
}

std::optional<UpdateRecord> readUpdateRecord(QByteArrayView file, const QString &productTag,
                                             const QString &language)
{
    const std::optional<QByteArrayView> section = sectionOfLanguage(file, productTag, language, Sections::First);
    if (!section)
        return std::nullopt;
    std::optional<QByteArray> lastversion = item(*section, "lastversion");
    std::optional<QByteArray> downloadurl = item(*section, "downloadurl");
    std::optional<QByteArray> titletext = item(*section, "titletext");
    std::optional<QByteArray> infotext = item(*section, "infotext");
    // One missing item rejects the whole record; an item that is present but empty is accepted.
    if (!lastversion || !downloadurl || !titletext || !infotext)
        return std::nullopt;
    return UpdateRecord{*lastversion, *downloadurl, *titletext, *infotext};
}

QString text(QByteArrayView value)
{
    // Stateless decoding makes each call independent, and hasError then tells whether any byte
    // sequence was invalid UTF-8.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8.decode(value);
    // Any invalid UTF-8 switches the whole value to MacRoman; a value of ASCII bytes only decodes
    // the same either way.
    return utf8.hasError() ? macroman::toUnicode(value) : decoded;
}

std::optional<quint64> parseVersion(QByteArrayView version)
{
    version = version.trimmed();
    // At most 18 digits keeps the number below 10^18, well under the quint64 limit of about 1.8 ×
    // 10^19, so the loop cannot overflow.
    if (version.isEmpty() || version.size() > 18)
        return std::nullopt;
    quint64 number = 0;
    for (const char c : version) {
        // Signs, dots and inner spaces are all rejected: "1.2" and "+5" both give none.
        if (c < '0' || c > '9')
            return std::nullopt;
        number = number * 10 + static_cast<quint64>(c - '0');
    }
    return number;
}

std::optional<bool> isNewerVersion(QByteArrayView latest, QByteArrayView running)
{
    const std::optional<quint64> a = parseVersion(latest);
    const std::optional<quint64> b = parseVersion(running);
    if (!a || !b)
        return std::nullopt;
    // The comparison is numeric, so leading zeros do not count: "0902" is not newer than "902".
    return *a > *b;
}

} // namespace versionsfile
