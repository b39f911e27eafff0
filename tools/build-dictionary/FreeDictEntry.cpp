#include "FreeDictEntry.h"

#include <QRegularExpression>

namespace {

const QRegularExpression &pronunciation()
{
    static const QRegularExpression re(QStringLiteral(" /[^/]*/(?=$|[ ,<])"));
    return re;
}

const QRegularExpression &tag()
{
    static const QRegularExpression re(QStringLiteral("\\[[^\\]]*\\]"));
    return re;
}

const QRegularExpression &grammarLabel()
{
    static const QRegularExpression re(QStringLiteral("<[^<>]*>"));
    return re;
}

const QRegularExpression &braces()
{
    static const QRegularExpression re(QStringLiteral("\\{[^{}]*\\}"));
    return re;
}

const QRegularExpression &senseNumber()
{
    static const QRegularExpression re(QStringLiteral("^(\\d+)\\.\\s+(.*)$"));
    return re;
}

QString simplified(QString s)
{
    return s.simplified();
}

int words(const QString &s)
{
    return static_cast<int>(s.split(QLatin1Char(' '), Qt::SkipEmptyParts).size());
}

QString cut(const QString &s, int max)
{
    if (s.size() <= max)
        return s;
    return s.left(max - 1) + QChar(0x2026);
}

} // namespace

int FreeDictEntry::headwordWords() const
{
    return words(headword);
}

std::optional<FreeDictEntry> FreeDictEntry::fromText(const QString &text)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.isEmpty())
        return std::nullopt;

    // The headword line.
    QString first = lines.first();
    QStringList labels;
    auto labelMatches = grammarLabel().globalMatch(first);
    while (labelMatches.hasNext())
        labels << labelMatches.next().captured(0);
    const bool spellingList = first.contains(QLatin1String("/, "));
    first.remove(grammarLabel());
    first.remove(pronunciation());
    first.remove(tag());
    QStringList spellings;
    if (spellingList) {
        for (QString part : first.split(QLatin1Char(','))) {
            part.remove(QRegularExpression(QStringLiteral("\\([^)]*\\)")));
            part = simplified(part);
            if (!part.isEmpty())
                spellings << part;
        }
    } else {
        spellings << simplified(first);
    }
    if (spellings.isEmpty() || spellings.first().isEmpty())
        return std::nullopt;

    FreeDictEntry entry;
    entry.headword = cut(spellings.takeFirst(), kHeadwordMax);
    const QString headLower = entry.headword.toLower();
    const int headWords = entry.headwordWords();
    QStringList keys = spellings;

    // An inflected form: as many words as the headword, the same start.
    auto addIfInflected = [&](const QString &candidate) {
        const QString c = simplified(candidate);
        if (c.isEmpty() || c.compare(entry.headword, Qt::CaseInsensitive) == 0 || words(c) != headWords)
            return;
        const qsizetype stem = std::min<qsizetype>(3, headLower.size());
        if (c.toLower().left(stem) == headLower.left(stem))
            keys << c;
    };

    QStringList senses;
    QString current;
    bool numbered = false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString line = lines.at(i).trimmed();
        if (line.isEmpty())
            continue;
        if (line.startsWith(QLatin1Char('"'))) {
            const qsizetype close = line.indexOf(QLatin1Char('"'), 1);
            if (close > 1)
                addIfInflected(line.mid(1, close - 1));
            continue;
        }
        if (line.startsWith(QLatin1String("see:"))) {
            auto refs = braces().globalMatch(line);
            while (refs.hasNext()) {
                const QString ref = refs.next().captured(0);
                addIfInflected(ref.mid(1, ref.size() - 2));
            }
            continue;
        }
        if (line.startsWith(QLatin1String("Note:")) || line.startsWith(QLatin1String("Synonym")))
            continue;
        QString body = line;
        const auto number = senseNumber().match(line);
        if (number.hasMatch()) {
            // Lines before the first number belong to the first sense.
            if (numbered)
                senses << current;
            if (numbered)
                current.clear();
            numbered = true;
            body = number.captured(2);
        }
        body.remove(braces());
        body = simplified(body);
        if (body.isEmpty())
            continue;
        current = current.isEmpty() ? body : current + QLatin1Char(' ') + body;
    }
    if (!current.isEmpty())
        senses << current;
    senses.removeAll(QString());
    if (senses.isEmpty())
        return std::nullopt;

    const QString headLabels = labels.join(QLatin1Char(' '));
    QString translation;
    for (qsizetype i = 0; i < senses.size(); ++i) {
        QString sense = senses.at(i);
        sense.replace(QLatin1String("; "), QLatin1String(", "));
        if (i == 0 && !headLabels.isEmpty())
            sense = headLabels + QLatin1Char(' ') + sense;
        if (senses.size() > 1)
            sense = QString::number(i + 1) + QLatin1String(". ") + sense;
        const QString joined = translation.isEmpty() ? sense : translation + QLatin1String("; ") + sense;
        if (joined.size() > kTranslationMax) {
            if (translation.isEmpty())
                translation = cut(sense, kTranslationMax);
            break;
        }
        translation = joined;
    }
    entry.translation = translation;

    keys.removeDuplicates();
    QString joinedKeys;
    for (const QString &k : keys) {
        const QString next = joinedKeys.isEmpty() ? k : joinedKeys + QLatin1String(", ") + k;
        if (next.size() > kSearchKeysMax)
            break;
        joinedKeys = next;
    }
    entry.searchKeys = joinedKeys;
    return entry;
}
