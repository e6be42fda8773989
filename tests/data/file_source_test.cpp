// Which files are read at all, what the messages say about those that are
// not, and a file that changes while it is read.

#include "tests/data/collecting_sink.h"
#include "tests/data/scratch_dir.h"
#include "tests/support/printers.h"

#include "data/csv_reader.h"
#include "data/file_source.h"
#include "data/read_error.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <functional>

namespace data {
namespace {

using testing::CollectingSink;
using testing::ScratchDir;

QString messageOf(const std::function<void()>& open)
{
    try {
        open();
    } catch (const ReadError& error) {
        return error.message();
    }
    return {};
}

QString openMessage(const QString& path)
{
    return messageOf([&] { FileSource file(path); });
}

// Each kind of file that is not a regular one is refused before any read,
// and opening it waits for nothing: a FIFO with no writer would block open()
// and read() for ever.
TEST(FileSource, RefusesWhatIsNotARegularFileAtOnce)
{
    ScratchDir dir;
    const QByteArray fifo = QFile::encodeName(dir.path(u"f.csv"_qs));
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    const QString socketPath = dir.path(u"s.csv"_qs);
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, QFile::encodeName(socketPath).constData(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    QDir().mkdir(dir.path(u"folder.csv"_qs));
    ASSERT_TRUE(QFile::link(u"nowhere.csv"_qs, dir.path(u"dangling.csv"_qs)));
    ASSERT_TRUE(QFile::link(u"loop2.csv"_qs, dir.path(u"loop1.csv"_qs)));
    ASSERT_TRUE(QFile::link(u"loop1.csv"_qs, dir.path(u"loop2.csv"_qs)));

    const struct {
        const char* name;
        QString path;
        QString message;
    } cases[] = {
        { "fifo", dir.path(u"f.csv"_qs), u"Cannot open f.csv: it is not a regular file"_qs },
        { "socket", socketPath, u"Cannot open s.csv: it is not a regular file"_qs },
        { "device", u"/dev/zero"_qs, u"Cannot open zero: it is not a regular file"_qs },
        { "folder", dir.path(u"folder.csv"_qs), u"Cannot open folder.csv: it is a folder, not a file"_qs },
        { "missing", dir.path(u"missing.csv"_qs), u"Cannot open missing.csv: there is no such file"_qs },
        { "dangling_link", dir.path(u"dangling.csv"_qs),
            u"Cannot open dangling.csv: there is no such file"_qs },
        { "link_loop", dir.path(u"loop1.csv"_qs),
            u"Cannot open loop1.csv: too many levels of symbolic links"_qs },
    };
    for (const auto& c : cases)
        EXPECT_EQ(openMessage(c.path), c.message) << c.name;
    ::close(sock);
    QFile::remove(socketPath);
    QFile::remove(dir.path(u"f.csv"_qs));
}

// A name that is not UTF-8 travels as its bytes and opens; the message
// shows the byte that is no character as U+FFFD.
TEST(FileSource, NameThatIsNotUtf8OpensAndShowsAsAFileManagerShowsIt)
{
    ScratchDir dir;
    const QByteArray native = QFile::encodeName(dir.path({}))
        + "/n\xff"
          "ame.csv";
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "A\nb\n", 4), 4);
    ::close(fd);

    const QString path = decodeFileName(native);
    EXPECT_EQ(encodeFileName(path), native) << "the bytes come back";
    FileSource file(path);
    EXPECT_EQ(file.name(), u"n\uFFFDame.csv"_qs);
    EXPECT_EQ(file.read(100), QByteArray("A\nb\n"));

    const QString missing = decodeFileName(QFile::encodeName(dir.path({})) + "/gone\xe9.csv");
    EXPECT_EQ(openMessage(missing), u"Cannot open gone\uFFFD.csv: there is no such file"_qs);
    // Valid UTF-8 and a lone surrogate's look-alike both survive the trip.
    for (const QByteArray& bytes : { QByteArray("caf\xc3\xa9.csv"), QByteArray("\xed\xb2\x80.csv") })
        EXPECT_EQ(encodeFileName(decodeFileName(bytes)), bytes) << bytes.toHex().constData();
    // The scratch folder would look for the name through Qt's own lossy decoding.
    ::unlink(native.constData());
}

// A sink that changes the file under the reader once the first chunk is read:
// the seam where a writer would strike.
class ChangingSink : public CollectingSink {
public:
    explicit ChangingSink(std::function<void()> change)
        : m_change(std::move(change))
    {
    }
    void advanced(qint64) override
    {
        if (m_change)
            std::exchange(m_change, nullptr)();
    }

private:
    std::function<void()> m_change;
};

QByteArray bigCsv()
{
    QByteArray bytes = "Name,Age\n";
    while (bytes.size() < 3 << 20)
        bytes += "Hollick,40\n";
    return bytes;
}

void setModified(const QString& path, qint64 secondsAgo)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(
        QDateTime::currentDateTime().addSecs(-secondsAgo), QFileDevice::FileModificationTime));
}

TEST(FileSource, FileChangedWhileReadFailsAndSaysSo)
{
    const QByteArray bytes = bigCsv();
    const struct {
        const char* name;
        std::function<void(const QString& path)> change;
    } cases[] = {
        { "truncated", [](const QString& path) { ASSERT_TRUE(QFile::resize(path, 1000)); } },
        { "rewritten_same_size",
            [&](const QString& path) {
                QFile file(path);
                ASSERT_TRUE(file.open(QIODevice::ReadWrite));
                file.write(QByteArray(bytes).replace("Hollick", "Tobinxx"));
                file.close();
                setModified(path, 0);
            } },
        { "grown",
            [](const QString& path) {
                QFile file(path);
                ASSERT_TRUE(file.open(QIODevice::Append));
                file.write("Pendry,33\n");
            } },
    };
    for (const auto& c : cases) {
        ScratchDir dir;
        const QString path = dir.write(u"big.csv"_qs, bytes);
        setModified(path, 3600);
        ChangingSink sink([&] { c.change(path); });
        EXPECT_EQ(messageOf([&] { readCsvFile(path, sink); }),
            u"Cannot open big.csv: the file changed while it was read"_qs)
            << c.name;
    }
}

TEST(FileSource, UnchangedFileReadsToTheEnd)
{
    ScratchDir dir;
    const QByteArray bytes = bigCsv();
    const QString path = dir.write(u"big.csv"_qs, bytes);
    CollectingSink sink;
    readCsvFile(path, sink);
    EXPECT_EQ(qsizetype(sink.rows().size()), bytes.count('\n') - 1);
}

} // namespace
} // namespace data
