#include "resources/LocalizedTexts.h"

#include "platform/core/DataDirectory.h"
#include "resources/LocaleFile.h"

#include <QFile>
#include <QHash>
#include <QLocale>
#include <QtDebug>

#include <algorithm>
#include <cstring>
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
    static State s;
    return s;
}

QStringList candidateLanguages(const QString &chosen)
{
    QStringList names;
    const QStringList wanted = chosen.isEmpty() ? QLocale::system().uiLanguages() : QStringList{chosen};
    for (QString name : wanted) {
        name.replace(QLatin1Char('-'), QLatin1Char('_'));
        // Only plain language tags name files: no path can be smuggled in.
        static const auto isTagChar = [](QChar c) {
            return (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
                || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
                || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('_');
        };
        if (name.isEmpty() || !std::all_of(name.begin(), name.end(), isTagChar))
            continue;
        if (!names.contains(name))
            names << name;
        const QString base = name.section(QLatin1Char('_'), 0, 0);
        if (!names.contains(base))
            names << base;
    }
    return names;
}

std::shared_ptr<const Catalogue> loadCatalogue(const QString &chosen)
{
    auto catalogue = std::make_shared<Catalogue>();
    const QString folder = platform::dataDirectory() + QStringLiteral("/locales/");
    for (const QString &language : candidateLanguages(chosen)) {
        QFile file(folder + language + QStringLiteral(".txt"));
        if (!file.exists())
            continue;
        if (!file.open(QIODevice::ReadOnly)) {
            catalogue->problems << QStringLiteral("%1: cannot be read").arg(file.fileName());
            continue;
        }
        const QByteArray bytes = file.readAll();
        const auto parsed = parseLocaleFile(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
        for (const auto &error : parsed.errors) {
            catalogue->problems << QStringLiteral("%1:%2: %3")
                                       .arg(file.fileName())
                                       .arg(error.line)
                                       .arg(QString::fromStdString(error.message));
        }
        for (const auto &entry : parsed.entries) {
            // The first value given for a key counts, as in the built-in table.
            const QString key = QString::fromStdString(entry.key);
            if (!catalogue->values.contains(key))
                catalogue->values.insert(key, QString::fromUtf8(entry.value.data(), static_cast<qsizetype>(entry.value.size())));
        }
        catalogue->language = language;
        break;
    }
    for (const QString &problem : catalogue->problems)
        qWarning().noquote() << "Localized texts:" << problem;
    return catalogue;
}

std::shared_ptr<const Catalogue> currentCatalogue()
{
    State &s = state();
    std::lock_guard lock(s.mutex);
    if (!s.catalogue)
        s.catalogue = loadCatalogue(s.chosenLanguage);
    return s.catalogue;
}

const BuiltinText *findBuiltin(QStringView key)
{
    const QByteArray utf8 = key.toUtf8();
    const auto table = builtinTexts();
    const auto it = std::lower_bound(table.begin(), table.end(), utf8, [](const BuiltinText &e, const QByteArray &k) {
        return std::strcmp(e.key, k.constData()) < 0;
    });
    if (it != table.end() && utf8 == it->key)
        return &*it;
    return nullptr;
}

QString valueOf(const BuiltinText &entry)
{
    return QString::fromUtf8(entry.value, static_cast<qsizetype>(entry.size));
}

} // namespace

QString localizedText(const BuiltinText &entry)
{
    const auto catalogue = currentCatalogue();
    if (!catalogue->values.isEmpty()) {
        const auto it = catalogue->values.constFind(QString::fromUtf8(entry.key));
        if (it != catalogue->values.constEnd())
            return *it;
    }
    return valueOf(entry);
}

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
    s.catalogue.reset();
}

QStringList localizedTextProblems()
{
    return currentCatalogue()->problems;
}

} // namespace resources

namespace Locales {

QString lookup(const QString &key, const QString &builtin)
{
    const auto catalogue = resources::currentCatalogue();
    const auto it = catalogue->values.constFind(key);
    return it != catalogue->values.constEnd() ? *it : builtin;
}

} // namespace Locales
