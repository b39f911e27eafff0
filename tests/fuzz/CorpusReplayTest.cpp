// Every file of every fuzz target's corpus, fed to the target's entry
// function as the fuzzer feeds it: the inputs of past faults stay tests in
// every build. A target that finds a fault traps, which fails its test.
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#define FUZZ_TARGET(name) extern "C" int name##_entry(const uint8_t *data, size_t size);
#include "FuzzTargets.h"
#undef FUZZ_TARGET

namespace {

struct Target {
    const char *name; // fuzz_NAME; its corpus is NAME/corpus
    int (*entry)(const uint8_t *, size_t);
};

const Target kTargets[] = {
#define FUZZ_TARGET(name) {#name, name##_entry},
#include "FuzzTargets.h"
#undef FUZZ_TARGET
};

QString corpusFolder(const Target &target)
{
    return QStringLiteral(TEST_DATA_DIR "/%1/corpus").arg(QString::fromLatin1(target.name).mid(5));
}

struct CorpusFile {
    const Target *target;
    QString path;
    std::string name; // target and file, for the test's name
};

void PrintTo(const CorpusFile &file, std::ostream *os)
{
    *os << file.path.toStdString();
}

std::vector<CorpusFile> corpusFiles()
{
    std::vector<CorpusFile> files;
    for (const Target &target : kTargets) {
        const QDir folder(corpusFolder(target));
        for (const QString &file : folder.entryList(QDir::Files, QDir::Name)) {
            std::string name = std::string(target.name + 5) + "_" + file.toStdString();
            for (char &c : name) {
                if (!std::isalnum(static_cast<unsigned char>(c)))
                    c = '_';
            }
            files.push_back({&target, folder.filePath(file), name});
        }
    }
    return files;
}

struct FileName {
    std::string operator()(const testing::TestParamInfo<CorpusFile> &info) const { return info.param.name; }
};

class Corpus : public testing::TestWithParam<CorpusFile> {};

} // namespace

TEST_P(Corpus, TheTargetTakesTheFile)
{
    QFile file(GetParam().path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << GetParam().path.toStdString();
    const QByteArray bytes = file.readAll();
    EXPECT_EQ(GetParam().target->entry(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size())), 0);
}

INSTANTIATE_TEST_SUITE_P(Files, Corpus, testing::ValuesIn(corpusFiles()), FileName());

TEST(Corpora, EveryTargetHasACorpus)
{
    for (const Target &target : kTargets)
        EXPECT_FALSE(QDir(corpusFolder(target)).entryList(QDir::Files).isEmpty()) << target.name;
}
