#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <functional>
#include <future>
#include <memory>

class PageTrees;

// A sealed database file read and unsealed on a worker thread from the
// moment this is made, and the trees of its image walked there
// (PageTrees::walkedAhead), so that VDatabase::Open, given it later, only
// takes the finished image (waiting for the rest) instead of reading the
// file and walking its trees itself. A failure of the reading is raised
// by take, that is by the Open that takes the image, as the same
// VException that Open would raise; a fault of the trees is raised by
// Open where it checks that tree.
//
// Destroying it before the image is taken stops the worker at its next
// chunk, waits for it and frees what it read.
class ImageReadAhead {
public:
    // The unsealed image in a buffer of capacity bytes, allocated so that
    // SQLite can take it over (sqlite3_malloc64), of which size bytes hold
    // the image, with its trees walked ahead. Unless released, those size
    // bytes are wiped and the buffer freed.
    class Image {
    public:
        Image(unsigned char *data, qsizetype size, qsizetype capacity,
              std::shared_ptr<const PageTrees> trees = nullptr);

        qsizetype size() const { return data_ ? data_.get_deleter().size : 0; }
        qsizetype capacity() const { return data_ ? data_.get_deleter().capacity : 0; }
        // The trees of the image; they point into the buffer.
        const std::shared_ptr<const PageTrees> &trees() const { return trees_; }
        // The buffer, now the caller's to free with sqlite3_free. The image
        // drops its trees: a caller that took them (trees()) keeps them no
        // longer than the buffer.
        unsigned char *release();

    private:
        // Wipes the image's bytes and frees the buffer.
        struct Wipe {
            qsizetype size = 0;
            qsizetype capacity = 0;
            void operator()(unsigned char *data) const;
        };
        std::unique_ptr<unsigned char, Wipe> data_;
        // (Declared after the buffer, so that they go first: they point
        // into it.)
        std::shared_ptr<const PageTrees> trees_;
    };

    // Starts reading the file with the key derived from keyText. Without a
    // key text nothing is read (and nothing matches).
    ImageReadAhead(const QString &file, const QString &keyText);
    ~ImageReadAhead();
    ImageReadAhead(const ImageReadAhead &) = delete;
    ImageReadAhead &operator=(const ImageReadAhead &) = delete;

    // Whether this reads the file with the derived key given.
    bool matches(const QString &file, const QByteArray &key) const;
    // Waits until the worker is done (for tests and callers that must
    // know that the file is no longer read).
    void wait() const;
    // The image, once; VException with the reason when the reading failed.
    Image take();

    // The largest database file that is read: several times the largest
    // edition's (some 140 MB).
    static constexpr qint64 kMaxFileBytes = qint64(1) << 30;

    // Reads and unseals the file now, and walks the image's trees ahead;
    // VException with the reason. Only a regular file of at most
    // kMaxFileBytes is read, and before the image's memory is taken its
    // start is checked: the first chunk must unseal into the start of an
    // SQLite database whose size is the file's. The file is read, not
    // mapped: one that another program cuts short or writes over while it
    // is read fails to read (VException), where a mapping would end the
    // program with a signal.
    // goOn, when given, is asked before each chunk is read: false ends the
    // reading (VException "stopped").
    static Image read(const QString &file, const QByteArray &key, const std::function<bool()> &goOn = {});

private:
    QString file_;
    QByteArray key_;
    std::atomic<bool> stop_ = false;
    std::future<Image> reading_;
};
