/*
 * Keeps one program version's preferences as a map from key to value, loaded from the shared
 * preferences file at construction and saved by write, or on destruction when changed. Loading
 * sets the load status. A missing file is a first run; one that cannot be reached or read makes
 * every later write refused; a damaged one is replaced by its backup copy when that reads,
 * otherwise moved aside for a fresh start. A successful load refreshes the backup copy. Getters
 * convert between stored kinds, while setters check field limits and mark the store changed,
 * sharing one mutex with write.
 */
#include "prefs/TarvexPrefs.h"

#include "platform/core/AtomicFile.h"
#include "platform/core/DataDirectory.h"
#include "platform/core/MacRoman.h"
#include "platform/core/RegularFile.h"
#include "prefs/PrefKeys.h"
#include "prefs/PrefsFileFormat.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Saturates at the Int32 bounds and maps NaN to 0, so the cast never sees an out-of-range double.
// In range, lround rounds half away from zero: 2.5 gives 3 and -2.5 gives -3.
qint32 toInt32(double v)
{
    if (std::isnan(v))
        return 0;
    if (v >= static_cast<double>(std::numeric_limits<qint32>::max()))
        return std::numeric_limits<qint32>::max();
    if (v <= static_cast<double>(std::numeric_limits<qint32>::min()))
        return std::numeric_limits<qint32>::min();
    return static_cast<qint32>(std::lround(v));
}

// Text that does not parse as a number after trimming counts as 0: " 12.5 " gives 12.5 and "abc"
// gives 0.
double textToDouble(const QString &text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok ? v : 0.0;
}

// Real preferences files hold a few kilobytes, and the values of one
// version stay far below a megabyte; anything larger is not one, and is not
// read into memory.
constexpr qint64 kMaxFileBytes = 4 * 1024 * 1024;

// The whole file in the folder, when it is a regular file within the size
// limit.
platform::RegularFileBytes readWholeFile(const platform::HeldFolder &folder, const QString &name)
{
    // Only the TooLarge status gets its message written here; other statuses keep whatever error
    // readRegularFile set.
    platform::RegularFileBytes read = platform::readRegularFile(folder, name, kMaxFileBytes);
    if (read.status == platform::RegularFileBytes::Status::TooLarge)
        read.error = QStringLiteral("the file is larger than %1 bytes, too large for a preferences file")
                         .arg(kMaxFileBytes);
    return read;
}

} // namespace

// Splits the path into its folder and file name, then delegates to the folder constructor.
TarvexPrefs::TarvexPrefs(const QString &filePath, const QString &version)
    : TarvexPrefs(platform::HeldFolder::byPath(QFileInfo(filePath).path()), QFileInfo(filePath).fileName(), version)
{
}

TarvexPrefs::TarvexPrefs(platform::HeldFolder folder, const QString &fileName, const QString &version)
    : version_(version), folder_(std::move(folder)), fileName_(fileName)
{
    // Loading happens in the constructor, so the load status, message and any refusal to write are
    // known as soon as the object exists.
    readFromFile();
}

TarvexPrefs::~TarvexPrefs()
{
    // Unsaved changes are written on destruction; the write result is dropped here.
    if (isChanged())
        writeToFile();
}

QString TarvexPrefs::defaultFilePath(const QString &dictTypeE)
{
    return platform::preferencesFolder() + QStringLiteral("/Tarvex/") + dictTypeE
        + QStringLiteral(" Dict/") + QLatin1String(PrefKeys::kFileName);
}

QString TarvexPrefs::backupPathFor(const QString &filePath)
{
    // The backup sits next to the file under its name plus " 2": "X" gives "X 2".
    return filePath + QStringLiteral(" 2");
}

int TarvexPrefs::lookUp(const QString &name) const
{
    struct stat st {};
    // Returns 0 when the name resolves (following symbolic links), else fstatat's errno. This lets
    // callers tell a missing file (ENOENT) from one that cannot be reached.
    return ::fstatat(folder_.descriptor(), folder_.nameAt(name).constData(), &st, 0) == 0 ? 0 : errno;
}

bool TarvexPrefs::exists(const QString &name) const
{
    // Any error other than ENOENT, such as EACCES, counts as existing, so freeName never picks a
    // name it merely cannot look at.
    return lookUp(name) != ENOENT;
}

QString TarvexPrefs::unlockIfLocked(const QString &name) const
{
    const int at = folder_.descriptor();
    const QByteArray path = folder_.nameAt(name);
    struct stat named {};
    // Acts only on a regular file that is not a symbolic link, owned by the effective user and
    // lacking owner write permission. Anything else is left to isWriteProtected and to the write
    // itself.
    if (::fstatat(at, path.constData(), &named, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(named.st_mode)
        || named.st_uid != ::geteuid() || (named.st_mode & S_IWUSR))
        return {};
    // O_NOFOLLOW and O_NONBLOCK keep the open from following a link or blocking on a special file.
    // Read-only access is enough, because fchmod only needs the descriptor.
    const int fd = ::openat(at, path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return {};   // the write's own checks say why it cannot be written
    struct stat opened {};
    QString error;
    // Still the file looked at, once it is open.
    if (::fstat(fd, &opened) == 0 && opened.st_dev == named.st_dev && opened.st_ino == named.st_ino
        && ::fchmod(fd, (opened.st_mode & 0700) | S_IWUSR) != 0)
        error = QString::fromLocal8Bit(std::strerror(errno));
    ::close(fd);
    // Empty both when nothing needed unlocking and when unlocking worked; only a failing fchmod
    // yields text.
    return error;
}

bool TarvexPrefs::isWriteProtected(const QString &name) const
{
    struct stat st {};
    const QByteArray at = folder_.nameAt(name);
    // Protected when the file cannot be stat'ed, lacks owner write permission, or the effective
    // user may not write it (AT_EACCESS checks effective, not real, ids).
    return ::fstatat(folder_.descriptor(), at.constData(), &st, 0) != 0 || !(st.st_mode & S_IWUSR)
        || ::faccessat(folder_.descriptor(), at.constData(), W_OK, AT_EACCESS) != 0;
}

bool TarvexPrefs::renameReplacing(const QString &from, const QString &to) const
{
    // renameat replaces an existing target in one step, so a rename onto a taken name overwrites
    // the file that stood there.
    return ::renameat(folder_.descriptor(), folder_.nameAt(from).constData(), folder_.descriptor(),
                      folder_.nameAt(to).constData())
        == 0;
}

QString TarvexPrefs::freeName(const QString &name) const
{
    if (!exists(name))
        return name;
    // Tries "name 2" through "name 999" in turn; when all are taken, the current millisecond count
    // is used as the suffix.
    for (int n = 2; n < 1000; ++n) {
        const QString candidate = name + QLatin1Char(' ') + QString::number(n);
        if (!exists(candidate))
            return candidate;
    }
    return name + QLatin1Char(' ') + QString::number(QDateTime::currentMSecsSinceEpoch());
}

void TarvexPrefs::readFromFile()
{
    // A load starts from nothing: values, set-aside files and message are cleared before the
    // status is decided.
    read_.clear();
    setAsideFiles_.clear();
    loadMessage_.clear();

    // Only a file that is not there makes a first run: one that cannot be
    // reached (no permission, no descriptor left) keeps its settings.
    const int reached = lookUp(fileName_);
    if (reached == ENOENT) {
        loadStatus_ = PrefsLoadStatus::FirstRun;
        return;
    }
    // A file that exists but cannot be reached keeps its settings: writes are refused so that a
    // save cannot replace them with defaults.
    if (reached != 0) {
        loadStatus_ = PrefsLoadStatus::Unreadable;
        loadMessage_ = QStringLiteral("The preferences file \"%1\" could not be reached: %2")
                           .arg(filePath(), QString::fromLocal8Bit(std::strerror(reached)));
        writeRefused_ = true;
        return;
    }
    const platform::RegularFileBytes file = readWholeFile(folder_, fileName_);
    if (!file.ok()) {
        loadStatus_ = PrefsLoadStatus::Unreadable;
        loadMessage_ = QStringLiteral("The preferences file \"%1\" could not be read: %2")
                           .arg(filePath(), file.error);
        writeRefused_ = true;
        return;
    }
    // Only the version's block and the whole index are parsed; blocks of other versions are not
    // decoded here.
    prefsfile::Block block = prefsfile::readBlock(file.bytes, version_);
    if (block.ok) {
        read_ = std::move(block.values);
        loadStatus_ = PrefsLoadStatus::Loaded;
        // A file that read completely becomes the new backup, so a later damaged file can be
        // restored from it.
        makeBackupCopy(file.bytes);
        return;
    }

    // The file is damaged. Restore the backup when it reads completely.
    const QString damage = block.error;
    const QString backupName = backupPathFor(fileName_);
    const bool hasBackup = exists(backupName);
    if (hasBackup) {
        const platform::RegularFileBytes backup = readWholeFile(folder_, backupName);
        prefsfile::Block restored;
        if (backup.ok())
            restored = prefsfile::readBlock(backup.bytes, version_);
        if (backup.ok() && restored.ok) {
            // The damaged file is kept aside, then the backup takes its name.
            const QString asideName = freeName(fileName_ + QStringLiteral(" damaged"));
            // If the backup cannot take the file's name, the damaged file is renamed back, so the
            // file name does not stay empty.
            const bool movedAside = renameReplacing(fileName_, asideName);
            if (!movedAside || !renameReplacing(backupName, fileName_)) {
                if (movedAside)
                    renameReplacing(asideName, fileName_);
                loadStatus_ = PrefsLoadStatus::Unreadable;
                loadMessage_ = QStringLiteral("The preferences file \"%1\" is damaged (%2) and its "
                                              "backup copy could not be put in its place.")
                                   .arg(filePath(), damage);
                writeRefused_ = true;
                return;
            }
            setAsideFiles_.append(folder_.filePath(asideName));
            // The backup's own name is free after its rename, so a fresh copy of the restored
            // bytes is written there.
            makeBackupCopy(backup.bytes);
            read_ = std::move(restored.values);
            loadStatus_ = PrefsLoadStatus::DamagedRestored;
            loadMessage_ = QStringLiteral("The preferences file \"%1\" was damaged (%2) and was kept as "
                                          "\"%3\"; its backup copy has been restored.")
                               .arg(filePath(), damage, folder_.filePath(asideName));
            return;
        }
    }

    // No good copy: keep the damaged file(s) aside and start afresh.
    const QString asideName = freeName(fileName_ + QStringLiteral(" damaged"));
    // The damaged file must leave its name: compose fails on a damaged index, so every later save
    // would fail. If it cannot be moved, writes are refused instead.
    if (!renameReplacing(fileName_, asideName)) {
        loadStatus_ = PrefsLoadStatus::Unreadable;
        loadMessage_ = QStringLiteral("The preferences file \"%1\" is damaged (%2) and could not "
                                      "be moved aside.")
                           .arg(filePath(), damage);
        writeRefused_ = true;
        return;
    }
    setAsideFiles_.append(folder_.filePath(asideName));
    loadMessage_ = QStringLiteral("The preferences file \"%1\" was damaged (%2) and no good backup "
                                  "copy exists. It was kept as \"%3\"")
                       .arg(filePath(), damage, folder_.filePath(asideName));
    // A backup that did not read is moved aside too, when it can be; a failed move only leaves it
    // out of the message.
    if (hasBackup) {
        const QString asideBackup = freeName(backupName + QStringLiteral(" damaged"));
        if (renameReplacing(backupName, asideBackup)) {
            setAsideFiles_.append(folder_.filePath(asideBackup));
            loadMessage_ += QStringLiteral(", its damaged backup as \"%1\"").arg(folder_.filePath(asideBackup));
        }
    }
    loadMessage_ += QStringLiteral("; the program starts with its default settings.");
    loadStatus_ = PrefsLoadStatus::DamagedStartedFresh;
}

void TarvexPrefs::makeBackupCopy(const QByteArray &bytes)
{
    // A failing copy is not reported: the file itself was read fine. A
    // copy that holds these bytes already is left as it is.
    const QString backupName = backupPathFor(fileName_);
    // The current backup is read first so that an unchanged copy is not rewritten on every start;
    // the result of the atomic write is dropped.
    if (const platform::RegularFileBytes backup = readWholeFile(folder_, backupName); backup.ok() && backup.bytes == bytes)
        return;
    platform::writeFileAtomically(folder_, backupName, bytes, platform::FileAccess::Private);
}

PrefsWriteResult TarvexPrefs::writeToFile()
{
    // With tryUnchanged false, a file whose bytes would not change is not touched at all.
    return write(false);
}

PrefsWriteResult TarvexPrefs::writeBackAtStart()
{
    // At start, even a file whose bytes would not change has to pass tryWritingIn, so a save
    // problem shows up at once.
    return write(true);
}

PrefsWriteResult TarvexPrefs::write(bool tryUnchanged)
{
    // The lock covers the whole write, so setters on other threads wait, and read_ cannot change
    // between checkLimits and compose.
    QMutexLocker lock(&mutex_);
    PrefsWriteResult result;
    // fail fills result and returns a copy of it, so each check can return at once; a success
    // returns result untouched.
    const auto fail = [&result](PrefsWriteStatus status, const QString &message) {
        result.status = status;
        result.message = message;
        return result;
    };

    // A file that could not be read at load is left as it is: writing would replace its unread
    // settings.
    if (writeRefused_)
        return fail(PrefsWriteStatus::FileNotRead,
                    QStringLiteral("The preferences were not saved: the file \"%1\" could not be "
                                   "read at start, and it is left as it is.")
                        .arg(filePath()));
    if (folder_.isGone())
        return fail(PrefsWriteStatus::WriteFailed,
                    QStringLiteral("The preferences were not saved: their folder \"%1\" was removed while "
                                   "the program ran, and the settings of this session are lost.")
                        .arg(folder_.path()));
    // setValue checks keys and String values, but the version name and string-list items are
    // checked only here, and a failure names the value that does not fit.
    const QString tooLong = prefsfile::checkLimits(read_, version_);
    if (!tooLong.isEmpty())
        return fail(PrefsWriteStatus::ValueTooLong,
                    QStringLiteral("The preferences were not saved: %1.").arg(tooLong));

    std::optional<QByteArray> old;
    // The file is looked up again at save time, since it may have been removed or replaced since
    // the load. ENOENT means the file is composed from nothing.
    const int reached = lookUp(fileName_);
    if (reached != 0 && reached != ENOENT)
        return fail(PrefsWriteStatus::WriteFailed,
                    QStringLiteral("The preferences were not saved: the file \"%1\" could not be reached: %2")
                        .arg(filePath(), QString::fromLocal8Bit(std::strerror(reached))));
    if (reached == 0) {
        // A file the user locked is unlocked by the write, for good.
        if (const QString error = unlockIfLocked(fileName_); !error.isEmpty())
            return fail(PrefsWriteStatus::FileReadOnly,
                        QStringLiteral("The preferences were not saved: the write-protected file \"%1\" could "
                                       "not be made writable: %2")
                            .arg(filePath(), error));
        // Checked after the unlock attempt: a file owned by another user, or one the effective
        // user still may not write, stays protected.
        if (isWriteProtected(fileName_))
            return fail(PrefsWriteStatus::FileReadOnly,
                        QStringLiteral("The preferences were not saved: the file \"%1\" is "
                                       "write-protected.")
                            .arg(filePath()));
        // The file on disk is reread rather than reusing the bytes from load, so blocks that other
        // versions wrote since then are carried over by compose.
        platform::RegularFileBytes file = readWholeFile(folder_, fileName_);
        if (!file.ok())
            return fail(PrefsWriteStatus::WriteFailed,
                        QStringLiteral("The preferences were not saved: the file \"%1\" could not "
                                       "be read: %2")
                            .arg(filePath(), file.error));
        old = std::move(file.bytes);
    }

    // compose fails only on a damaged index in the old bytes or on a value that does not fit.
    const prefsfile::Composed composed = old
        ? prefsfile::compose(QByteArrayView(*old), version_, read_)
        : prefsfile::compose(std::nullopt, version_, read_);
    if (!composed.ok)
        return fail(PrefsWriteStatus::FileDamaged,
                    QStringLiteral("The preferences were not saved: %1.").arg(composed.error));

    // A file that holds these bytes already is not written again (the
    // start-up writes back what it has just read); at start, whether it
    // could be is tried all the same.
    if (old && composed.bytes == *old) {
        if (tryUnchanged) {
            if (const QString error = platform::tryWritingIn(folder_, fileName_, composed.bytes); !error.isEmpty())
                return fail(PrefsWriteStatus::WriteFailed,
                            QStringLiteral("The preferences could not be saved to \"%1\": %2").arg(filePath(), error));
        }
        // Nothing needed writing, so the store counts as saved.
        changed_ = false;
        return result;
    }
    // The file is replaced whole with private access. On failure changed_ stays set, so the
    // destructor tries the write again.
    const QString error = platform::writeFileAtomically(folder_, fileName_, composed.bytes, platform::FileAccess::Private);
    if (!error.isEmpty())
        return fail(PrefsWriteStatus::WriteFailed,
                    QStringLiteral("The preferences could not be saved to \"%1\": %2")
                        .arg(filePath(), error));
    changed_ = false;
    return result;
}

std::optional<PrefValue> TarvexPrefs::getVariantValue(const QString &key) const
{
    QMutexLocker lock(&mutex_);
    const auto it = read_.find(key);
    if (it == read_.end())
        return std::nullopt;
    // Returns a copy of the variant. A list value is a shared_ptr, so the copy still points at the
    // stored list.
    return it->second;
}

qint32 TarvexPrefs::getIntValue(const QString &key) const
{
    const auto value = getVariantValue(key);
    if (!value)
        return 0;
    // Double and date seconds go through toInt32, text parses as a number, a bool gives 1 or 0,
    // and lists give 0. For example, the text "3.6" gives 4.
    return std::visit(
        [](const auto &v) -> qint32 {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, qint32>)
                return v;
            else if constexpr (std::is_same_v<T, double>)
                return toInt32(v);
            else if constexpr (std::is_same_v<T, PrefDate>)
                return toInt32(v.totalSeconds());
            else if constexpr (std::is_same_v<T, QString>)
                return toInt32(textToDouble(v));
            else if constexpr (std::is_same_v<T, bool>)
                return v ? 1 : 0;
            else
                return 0;
        },
        *value);
}

QString TarvexPrefs::getStrValue(const QString &key) const
{
    const auto value = getVariantValue(key);
    if (!value)
        return QString();
    return std::visit(
        [](const auto &v) -> QString {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, qint32>)
                return QString::number(v);
            else if constexpr (std::is_same_v<T, double>)
                return QString::number(v, 'g', 15);
            else if constexpr (std::is_same_v<T, PrefDate>) {
                const QDateTime dt = v.toDateTime();
                // An invalid date gives empty text; a valid one is shown in local time.
                return dt.isValid() ? dt.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                                    : QString();
            } else if constexpr (std::is_same_v<T, QString>)
                return v;
            else if constexpr (std::is_same_v<T, bool>)
                return v ? QStringLiteral("True") : QStringLiteral("False");
            else
                return QString();
        },
        *value);
}

bool TarvexPrefs::getBoolValue(const QString &key) const
{
    const auto value = getVariantValue(key);
    if (!value)
        return false;
    return std::visit(
        [](const auto &v) -> bool {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, qint32>)
                return v != 0;
            else if constexpr (std::is_same_v<T, double>)
                return !std::isnan(v) && v != 0.0;
            else if constexpr (std::is_same_v<T, QString>)
                return v.trimmed().compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0
                    || textToDouble(v) != 0.0;
            else if constexpr (std::is_same_v<T, bool>)
                return v;
            else
                return false;
        },
        *value);
}

double TarvexPrefs::getDblValue(const QString &key) const
{
    const auto value = getVariantValue(key);
    if (!value)
        return 0.0;
    return std::visit(
        [](const auto &v) -> double {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, qint32>)
                return v;
            else if constexpr (std::is_same_v<T, double>)
                return v;
            else if constexpr (std::is_same_v<T, PrefDate>)
                return v.totalSeconds();
            else if constexpr (std::is_same_v<T, QString>)
                return textToDouble(v);
            else if constexpr (std::is_same_v<T, bool>)
                return v ? 1.0 : 0.0;
            else
                return 0.0;
        },
        *value);
}

PrefDate TarvexPrefs::getDateValue(const QString &key) const
{
    const auto value = getVariantValue(key);
    if (value) {
        if (const auto *date = std::get_if<PrefDate>(&*value))
            return *date;
        if (const auto *i = std::get_if<qint32>(&*value))
            return PrefDate(*i);
        if (const auto *d = std::get_if<double>(&*value))
            return PrefDate(*d);
    }
    // A missing key, or one holding text, a bool or a list, yields the current time rather than a
    // zero date. Settings::lastUpdateCheck reads the variant itself for this reason.
    return PrefDate::now();
}

std::shared_ptr<PrefsIntArray> TarvexPrefs::getIntArrValue(const QString &key) const
{
    const auto value = getVariantValue(key);
    if (value) {
        if (const auto *list = std::get_if<std::shared_ptr<PrefsIntArray>>(&*value))
            return *list;
    }
    // A missing key or another kind gives a fresh empty list that is not stored, so changes made
    // to it are lost.
    return std::make_shared<PrefsIntArray>();
}

std::shared_ptr<PrefStringArray> TarvexPrefs::getStringArrValue(const QString &key) const
{
    const auto value = getVariantValue(key);
    if (value) {
        if (const auto *list = std::get_if<std::shared_ptr<PrefStringArray>>(&*value))
            return *list;
    }
    return std::make_shared<PrefStringArray>();
}

bool TarvexPrefs::setValue(const QString &key, const PrefValue &value)
{
    // Key length is counted in MacRoman bytes, as the file stores it; a key that does not fit is
    // refused before anything changes.
    if (macroman::encodedLength(key) > prefsfile::kMaxNameBytes)
        return false;
    if (const auto *text = std::get_if<QString>(&value)) {
        if (macroman::encodedLength(*text) > prefsfile::kMaxStringBytes)
            return false;
    } else if (key == QLatin1String(PrefKeys::kMainWDTextFont)) {
        return false; // the font is always stored by its name
    }
    // A null list pointer is refused, so every list stored in the map points at an object.
    if (const auto *ints = std::get_if<std::shared_ptr<PrefsIntArray>>(&value); ints && !*ints)
        return false;
    if (const auto *texts = std::get_if<std::shared_ptr<PrefStringArray>>(&value); texts && !*texts)
        return false;
    QMutexLocker lock(&mutex_);
    // insert_or_assign replaces a value of any kind under the same key. changed_ is set even when
    // the new value equals the old one.
    read_.insert_or_assign(key, value);
    changed_ = true;
    return true;
}

void TarvexPrefs::removeValue(const QString &key)
{
    QMutexLocker lock(&mutex_);
    // Erasing a key that is not there still marks the store changed; write then finds the composed
    // bytes unchanged and leaves the file alone.
    read_.erase(key);
    changed_ = true;
}

void TarvexPrefs::removeAllValues()
{
    QMutexLocker lock(&mutex_);
    read_.clear();
    changed_ = true;
}

bool TarvexPrefs::isEmpty() const
{
    QMutexLocker lock(&mutex_);
    return read_.empty();
}

QStringList TarvexPrefs::keys() const
{
    QMutexLocker lock(&mutex_);
    QStringList result;
    // std::map keeps its keys sorted, so the list comes back in QString order.
    for (const auto &entry : read_)
        result.append(entry.first);
    return result;
}

bool TarvexPrefs::isChanged() const
{
    QMutexLocker lock(&mutex_);
    return changed_;
}
