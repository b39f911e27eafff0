#include "FreeDictEntry.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// "/ˈhaʊs/", or "//ˈseɪvəɹi//" as the English-Japanese dictionary writes
// its pronunciations, several in a row.
const QRegularExpression &pronunciation()
{
    static const QRegularExpression re(QStringLiteral(" (?://[^/]*//|/[^/]*/)(?=$|[ ,<])"));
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

// "2. text", or "2." alone on its line when the sense's text follows on
// the next lines.
const QRegularExpression &senseNumber()
{
    static const QRegularExpression re(QStringLiteral("^(\\d+)\\.(?:\\s+(.*))?$"));
    return re;
}

// "猫 2.": the English-Japanese dictionary writes the number of a sense at
// the end of the line before the sense's text.
const QRegularExpression &senseNumberAtLineEnd()
{
    static const QRegularExpression re(QStringLiteral("^(.*\\S)\\s+(\\d+)\\.$"));
    return re;
}

// The usage labels that JMdict writes as notes; none begins another.
const QStringList &jmdictLabels()
{
    static const QStringList labels = {
        QStringLiteral("word usually written using kana alone"),
        QStringLiteral("yojijukugo"),
        QStringLiteral("abbreviation"),
        QStringLiteral("archaism"),
        QStringLiteral("obscure term"),
        QStringLiteral("onomatopoeic or mimetic word"),
        QStringLiteral("colloquialism"),
        QStringLiteral("slang"),
        QStringLiteral("idiomatic expression"),
        QStringLiteral("honorific or respectful (sonkeigo) language"),
        QStringLiteral("derogatory"),
        QStringLiteral("polite (teineigo) language"),
        QStringLiteral("obsolete term"),
        QStringLiteral("sensitive"),
        QStringLiteral("humble (kenjougo) language"),
        QStringLiteral("proverb"),
        QStringLiteral("vulgar expression or word"),
        QStringLiteral("familiar language"),
        QStringLiteral("jocular, humorous term"),
        QStringLiteral("children's language"),
        QStringLiteral("female term or language"),
        QStringLiteral("male term or language"),
        QStringLiteral("manga slang"),
        QStringLiteral("poetical term"),
        QStringLiteral("rare"),
    };
    return labels;
}

// The end of the parenthesised group that opens at `open`, nested groups
// included; -1 when it is not closed.
qsizetype groupEnd(const QString &s, qsizetype open)
{
    int depth = 0;
    for (qsizetype i = open; i < s.size(); ++i) {
        if (s.at(i) == u'(')
            ++depth;
        else if (s.at(i) == u')' && --depth == 0)
            return i + 1;
    }
    return -1;
}

// s without its parenthesised groups (nested ones whole); with leadingOnly,
// only those before its first other text. Unbalanced parentheses leave s
// as it is.
QString withoutParentheses(const QString &s, bool leadingOnly)
{
    QString out;
    for (qsizetype i = 0; i < s.size();) {
        const bool removable = !leadingOnly || out.trimmed().isEmpty();
        if (s.at(i) == u'(' && removable) {
            const qsizetype end = groupEnd(s, i);
            if (end < 0)
                return s;
            i = end;
            continue;
        }
        out += s.at(i++);
    }
    return out;
}

// The gloss that JMdict ran on after a note's usage label and its
// parenthesised detail ("archaism (orig. meaning)to die"): empty when the
// note is only a label, or no label of JMdict's.
QString glossAfterLabel(const QString &note)
{
    for (const QString &label : jmdictLabels()) {
        if (!note.startsWith(label))
            continue;
        qsizetype at = label.size();
        if (QStringView(note).mid(at).startsWith(u" (")) {
            const qsizetype end = groupEnd(note, at + 1);
            at = end < 0 ? note.size() : end;
        }
        return note.mid(at).trimmed();
    }
    return {};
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

std::optional<FreeDictEntry> FreeDictEntry::fromText(const QString &text, Notes notes)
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
    // A headword that is a tag itself ("[sic]") keeps it.
    QString untagged = first;
    untagged.remove(tag());
    if (!simplified(untagged).isEmpty())
        first = untagged;
    QStringList spellings;
    if (spellingList) {
        for (const QString &part : first.split(QLatin1Char(','))) {
            const QString spelling = simplified(withoutParentheses(part, false));
            if (!spelling.isEmpty())
                spellings << spelling;
        }
    } else {
        // A note before the headword ("(word containing irregular kana
        // usage) ..."); parentheses inside it stay ("white cap (anemone) clown").
        spellings << simplified(withoutParentheses(first, true));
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
    int lastNumber = 1;
    // Every sense number opens a sense, wherever it stands; the lines
    // before the entry's first number belong to the first sense, so a
    // first number 1 opens none.
    auto openSense = [&](int number) {
        if (numbered || number != 1) {
            senses << current;
            current.clear();
        }
        numbered = true;
        lastNumber = number;
    };
    auto textFollows = [&](qsizetype line) {
        return std::any_of(lines.begin() + line + 1, lines.end(),
                           [](const QString &l) { return !l.trimmed().isEmpty(); });
    };
    // What stands in for the translation of an entry that has none.
    QStringList examples;
    QStringList noteTexts;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString &raw = lines.at(i);
        const QString line = raw.trimmed();
        if (line.isEmpty())
            continue;
        // An example is indented; a translation at the margin may be quoted
        // ("Die Zauberflöte").
        if (raw.front().isSpace() && line.startsWith(QLatin1Char('"'))) {
            const qsizetype close = line.indexOf(QLatin1Char('"'), 1);
            if (close > 1)
                addIfInflected(line.mid(1, close - 1));
            examples << simplified(line);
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
        if (line.startsWith(QLatin1String("Synonym:")) || line.startsWith(QLatin1String("Synonyms:")))
            continue;
        QString body = line;
        int numberAfter = 0;
        if (line.startsWith(QLatin1String("Note:"))) {
            const QString note = simplified(line.mid(5));
            body = notes == Notes::JMdict ? glossAfterLabel(note) : QString();
            if (body.isEmpty()) {
                noteTexts << note;
                continue;
            }
        } else {
            if (const auto number = senseNumber().match(line); number.hasMatch()) {
                openSense(number.captured(1).toInt());
                body = number.captured(2);
            }
            // A number at the end of a line opens a sense for the lines that
            // follow when it lies between 2 and the number after the last
            // one; one beyond that, or on the entry's last line, ends a
            // sentence ("an atomic number of 73.", "The train leaves at 2.").
            if (const auto end = senseNumberAtLineEnd().match(body); end.hasMatch() && textFollows(i)) {
                const int number = end.captured(2).toInt();
                if (number >= 2 && number <= lastNumber + 1) {
                    body = end.captured(1);
                    numberAfter = number;
                }
            }
        }
        body.remove(braces());
        body = simplified(body);
        if (!body.isEmpty())
            current = current.isEmpty() ? body : current + QLatin1Char(' ') + body;
        if (numberAfter > 0)
            openSense(numberAfter);
    }
    if (!current.isEmpty())
        senses << current;
    senses.removeAll(QString());
    if (senses.isEmpty())
        senses = examples.isEmpty() ? noteTexts : examples;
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
