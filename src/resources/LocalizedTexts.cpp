/*
 * Looks up localized texts: a language file from the data directory's locales folder, parsed once
 * into a catalogue, overrides the compiled-in table key by key. currentCatalogue loads the
 * catalogue lazily under State's mutex and hands out a shared pointer to it. A reader therefore
 * keeps the catalogue it got even while setInterfaceLanguage or reloadLocalizedTexts drops it, and
 * the next read loads afresh. Lookups try the catalogue first and fall back to the sorted built-in
 * table.
 */
#include "resources/LocalizedTexts.h"

#include "platform/core/DataDirectory.h"
#include "platform/core/RegularFile.h"
#include "resources/LocaleFile.h"

#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QtDebug>

#include <algorithm>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>

namespace resources {

namespace {

struct Catalogue {
    QString language;                 // empty: built-in texts only
    QHash<QString, QString> values;   // localized values by key
    QStringList problems;
};

struct State {
    std::mutex mutex;
    QString chosenLanguage;           // empty: the system's languages
    std::shared_ptr<const Catalogue> catalogue;
};

State &state()
{
    // A function-local static is initialised once, on first use, and its initialisation is
    // thread-safe.
    static State s;
    return s;
}

QStringList candidateLanguages(const QString &chosen)
{
    QStringList names;
    // Example: the system list ("de-DE", "en-US") gives "de_DE", "de", "en_US", "en", tried in
    // that order.
    const QStringList wanted = chosen.isEmpty() ? QLocale::system().uiLanguages() : QStringList{chosen};
    for (QString name : wanted) {
        name.replace(QLatin1Char('-'), QLatin1Char('_'));
        // Only plain language tags name files: no path can be smuggled in.
        static const auto isTagChar = [](QChar c) {
            return (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
                || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
                || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('_');
        };
        // A name with any other character is dropped entirely rather than trimmed.
        if (name.isEmpty() || !std::all_of(name.begin(), name.end(), isTagChar))
            continue;
        if (!names.contains(name))
            names << name;
        // The base is the part before the first underscore; a name without an underscore is its
        // own base and is not added twice.
        const QString base = name.section(QLatin1Char('_'), 0, 0);
        if (!names.contains(base))
            names << base;
    }
    return names;
}

// A language file holds some hundred short texts (the English table is
// 11 KB); a file larger than this is not one.
constexpr qint64 kMaxLanguageFileBytes = 1024 * 1024;

// Reads one language file into the catalogue; false, with the problem
// noted, when the file cannot be used.
bool loadLanguageFile(const QString &fileName, Catalogue &catalogue)
{
    // The read is given kMaxLanguageFileBytes as its limit. A failed read adds no value to the
    // catalogue, and the caller moves on to the next language.
    const platform::RegularFileBytes file = platform::readRegularFile(fileName, kMaxLanguageFileBytes);
    if (!file.ok()) {
        catalogue.problems << QStringLiteral("%1: cannot be read: %2").arg(fileName, file.error);
        return false;
    }
    const auto parsed = parseLocaleFile(std::string_view(file.bytes.constData(), static_cast<size_t>(file.bytes.size())));
    // Parse errors are only noted; the entries that did parse are still used, and the file counts
    // as loaded.
    for (const auto &error : parsed.errors) {
        catalogue.problems << QStringLiteral("%1:%2: %3")
                                  .arg(fileName)
                                  .arg(error.line)
                                  .arg(QString::fromStdString(error.message));
    }
    if (parsed.moreErrors > 0)
        catalogue.problems << QStringLiteral("%1: %2 more errors").arg(fileName).arg(parsed.moreErrors);
    for (const auto &entry : parsed.entries) {
        // The first value given for a key counts, as in the built-in table.
        const QString key = QString::fromStdString(entry.key);
        // Of duplicate keys, the first entry in the file wins and later ones are dropped without a
        // report.
        if (!catalogue.values.contains(key))
            catalogue.values.insert(key, QString::fromUtf8(entry.value.data(), static_cast<qsizetype>(entry.value.size())));
    }
    return true;
}

// Never throws: a language file that cannot be used leaves the built-in
// texts in place.
std::shared_ptr<const Catalogue> loadCatalogue(const QString &chosen)
{
    auto catalogue = std::make_shared<Catalogue>();
    const QString folder = platform::dataDirectory() + QStringLiteral("/locales/");
    // Candidates are tried in order. The first file that exists and reads is the only one used,
    // and later candidates are never opened.
    for (const QString &language : candidateLanguages(chosen)) {
        const QString fileName = folder + language + QStringLiteral(".txt");
        if (!QFileInfo::exists(fileName))
            continue;
        bool loaded = false;
        try {
            loaded = loadLanguageFile(fileName, *catalogue);
        } catch (const std::exception &e) {
            // An exception may strike partway through the insertions, so the partial values are
            // cleared before the next candidate is tried.
            catalogue->values.clear();
            catalogue->problems << QStringLiteral("%1: cannot be read: %2").arg(fileName, QString::fromLocal8Bit(e.what()));
        }
        if (!loaded)
            continue;
        // language stays empty when no file loads, so interfaceLanguage then reports that only
        // built-in texts are in use.
        catalogue->language = language;
        break;
    }
    // Problems are logged once per load, including those of files that failed before one
    // succeeded.
    for (const QString &problem : catalogue->problems)
        qWarning().noquote() << "Localized texts:" << problem;
    return catalogue;
}

std::shared_ptr<const Catalogue> currentCatalogue()
{
    State &s = state();
    std::lock_guard lock(s.mutex);
    // The load runs under the lock, so concurrent first readers wait, and the files are read once
    // after each reset.
    if (!s.catalogue)
        s.catalogue = loadCatalogue(s.chosenLanguage);
    return s.catalogue;
}

const BuiltinText *findBuiltin(QStringView key)
{
    const QByteArray utf8 = key.toUtf8();
    const auto table = builtinTexts();
    // The comparison by strcmp on UTF-8 bytes requires builtinTexts to be sorted in that byte
    // order.
    const auto it = std::lower_bound(table.begin(), table.end(), utf8, [](const BuiltinText &e, const QByteArray &k) {
        return std::strcmp(e.key, k.constData()) < 0;
    });
    // lower_bound yields the first entry not below the key, which is a hit only when it is equal
    // to the key.
    if (it != table.end() && utf8 == it->key)
        return &*it;
    return nullptr;
}

QString valueOf(const BuiltinText &entry)
{
    // The stored size is used rather than a terminator, so every byte counted by size is
    // converted.
    return QString::fromUtf8(entry.value, static_cast<qsizetype>(entry.size));
}

} // namespace

QString localizedText(const BuiltinText &entry)
{
    const auto catalogue = currentCatalogue();
    // An empty catalogue saves building a QString key on each lookup of a built-in entry.
    if (!catalogue->values.isEmpty()) {
        const auto it = catalogue->values.constFind(QString::fromUtf8(entry.key));
        if (it != catalogue->values.constEnd())
            return *it;
    }
    return valueOf(entry);
}

// A key unknown to both the language file and the built-in table gives the empty text.
QString localizedText(QStringView key)
{
    const auto catalogue = currentCatalogue();
    const auto it = catalogue->values.constFind(key.toString());
    if (it != catalogue->values.constEnd())
        return *it;
    return builtinText(key);
}

QString builtinText(QStringView key)
{
    const BuiltinText *entry = findBuiltin(key);
    return entry ? valueOf(*entry) : QString();
}

void setInterfaceLanguage(const QString &language)
{
    State &s = state();
    std::lock_guard lock(s.mutex);
    // Only the shared reference is dropped; readers that hold the old catalogue keep it until they
    // release it.
    s.chosenLanguage = language;
    s.catalogue.reset();
}

QString interfaceLanguage()
{
    return currentCatalogue()->language;
}

void reloadLocalizedTexts()
{
    State &s = state();
    std::lock_guard lock(s.mutex);
    // Unlike setInterfaceLanguage, this keeps the chosen language as it was.
    s.catalogue.reset();
}

QStringList localizedTextProblems()
{
    // Asking for the problems loads the catalogue if none is loaded.
    return currentCatalogue()->problems;
}

} // namespace resources

namespace Locales {

QString lookup(const QString &key, const QString &builtin)
{
    // Unlike localizedText, the fallback here is the caller's text, not the built-in table's.
    const auto catalogue = resources::currentCatalogue();
    const auto it = catalogue->values.constFind(key);
    return it != catalogue->values.constEnd() ? *it : builtin;
}

} // namespace Locales
