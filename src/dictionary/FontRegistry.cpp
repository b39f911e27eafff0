#include "dictionary/FontRegistry.h"

#include "platform/core/AtomicFile.h"
#include "platform/core/RegularFile.h"

#include <QMutexLocker>

#include <algorithm>

namespace {

constexpr int kNumbers = 32768 - FontRegistry::kFirstNumber;

qint16 nextNumber(qint16 id)
{
    return id == 32767 ? FontRegistry::kFirstNumber : qint16(id + 1);
}

} // namespace

FontRegistry &FontRegistry::instance()
{
    // Never destroyed: a lookup numbers its fonts on its thread, which may
    // still run while the process ends by exit().
    static auto *const registry = new FontRegistry;
    return *registry;
}

qint16 FontRegistry::hashNumber(const QString &fontName)
{
    quint32 hash = 2166136261u;
    for (const char c : fontName.toUtf8()) {
        hash ^= quint8(c);
        hash *= 16777619u;
    }
    return qint16(kFirstNumber + int(hash % kNumbers));
}

qint16 FontRegistry::GetFontFamilyID(const QString &fontName)
{
    if (fontName.isEmpty())
        return 0;
    QMutexLocker lock(&mutex_);
    const auto known = ids_.constFind(fontName);
    if (known != ids_.constEnd())
        return *known;

    qint16 id = hashNumber(fontName);
    for (int tries = 0; names_.contains(id); ++tries) {
        if (tries == kNumbers)
            return 0; // every number is taken: the default font
        id = nextNumber(id);
    }
    take(id, fontName);
    writeStorage();
    return id;
}

void FontRegistry::writeStorage() const
{
    if (storageFile_.isEmpty())
        return;
    // The whole file anew, like every file the program keeps: a link in
    // its place is replaced, never followed, and a failure leaves the old
    // file whole; the next new name writes every assignment again.
    QList<qint16> numbers = names_.keys();
    std::sort(numbers.begin(), numbers.end());
    QByteArray contents;
    for (const qint16 id : numbers) {
        const QString name = names_.value(id);
        if (!name.contains(QLatin1Char('\n')) && !name.contains(QLatin1Char('\r')))
            contents += QByteArray::number(id) + '\t' + name.toUtf8() + '\n';
    }
    const QString error = platform::writeFileAtomically(storageFile_, contents, platform::FileAccess::Private);
    if (!error.isEmpty())
        qWarning("The font numbers could not be kept in %s: %s", qPrintable(storageFile_), qPrintable(error));
}

QString FontRegistry::fontName(qint16 id) const
{
    QMutexLocker lock(&mutex_);
    return names_.value(id);
}

bool FontRegistry::take(qint16 id, const QString &name)
{
    if (id < kFirstNumber || name.isEmpty() || names_.contains(id) || ids_.contains(name))
        return false;
    ids_.insert(name, id);
    names_.insert(id, name);
    return true;
}

void FontRegistry::load(const QByteArray &contents)
{
    QMutexLocker lock(&mutex_);
    for (const QByteArray &line : contents.split('\n')) {
        const qsizetype tab = line.indexOf('\t');
        if (tab <= 0)
            continue;
        bool ok = false;
        const int id = line.left(tab).toInt(&ok);
        if (!ok || id < kFirstNumber || id > 32767)
            continue;
        QByteArray nameBytes = line.mid(tab + 1);
        if (nameBytes.endsWith('\r'))
            nameBytes.chop(1);
        const QString name = QString::fromUtf8(nameBytes);
        if (name.contains(QChar::ReplacementCharacter))
            continue;
        take(qint16(id), name);
    }
}

void FontRegistry::setStorageFile(const QString &fileName)
{
    // A list of some font names: a file that is no regular file, or far
    // larger, is neither read nor written to.
    const platform::RegularFileBytes file = platform::readRegularFile(fileName, 1024 * 1024);
    if (file.ok())
        load(file.bytes);
    else if (file.status != platform::RegularFileBytes::Status::Missing)
        return;
    QMutexLocker lock(&mutex_);
    storageFile_ = fileName;
}

void FontRegistry::clear()
{
    QMutexLocker lock(&mutex_);
    ids_.clear();
    names_.clear();
    storageFile_.clear();
}
