// Ctrl+S on the real window: the shown records, in the shown order, read back
// through the reader, at the sample's size and at 100,000 records; a save
// that fails leaves the file there as it was; the title and the dialogs'
// folder follow the files opened and saved.

#include "tests/form1/load_fixture.h"
#include "tests/support/printers.h"

#include "data/csv_reader.h"
#include "tests/data/collecting_sink.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QMainWindow>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringEncoder>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <string>
#include <sys/mount.h>

#include <gtest/gtest.h>

namespace form1::testing {
namespace {

struct ReadBack {
    QStringList captions;
    std::vector<QStringList> rows;
};

ReadBack readBack(const QString& path)
{
    data::testing::CollectingSink sink;
    data::readCsvFile(path, sink);
    return { sink.m_captions, sink.rows() };
}

QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

void pressCtrlS(LoadFixture& fixture)
{
    QTest::keyClick(fixture.grid(), Qt::Key_S, Qt::ControlModifier);
}

TEST(SaveTest, CtrlSSavesTheShownRecordsInTheShownOrder)
{
    LoadFixture fixture;
    fixture.type(u"e"_qs);
    // Name descending, by two clicks on its header.
    auto* view = qobject_cast<QTableView*>(fixture.grid());
    const QPoint name(view->horizontalHeader()->sectionViewportPosition(0) + 10, 5);
    QTest::mouseClick(view->horizontalHeader()->viewport(), Qt::LeftButton, {}, name);
    QTest::mouseClick(view->horizontalHeader()->viewport(), Qt::LeftButton, {}, name);
    const std::vector<QStringList> shown = fixture.rows();
    ASSERT_EQ(shown.size(), 4u);

    const QString path = fixture.path(u"an.csv"_qs);
    QString askedIn = u"(not asked)"_qs;
    fixture.window().saveCommands().setChooser([&](QWidget*, const QString& folder) {
        askedIn = folder;
        return path;
    });
    pressCtrlS(fixture);
    const ReadBack saved = readBack(path);
    EXPECT_EQ(saved.captions, fixture.captions());
    EXPECT_EQ(saved.rows, shown);
    EXPECT_TRUE(QRegularExpression(u"^4 records saved to an\\.csv in [0-9.]+ m?s · UTF-8 CSV$"_qs)
                    .match(fixture.status())
                    .hasMatch())
        << fixture.status().toStdString();
    EXPECT_TRUE(fixture.error().isEmpty());

    // The next dialog starts where this file went, and so does the open dialog.
    pressCtrlS(fixture);
    EXPECT_EQ(askedIn, QFileInfo(path).absolutePath());

    // A saved file opens again to the same records.
    fixture.load(path);
    EXPECT_EQ(fixture.rows(), shown);
    EXPECT_EQ(fixture.window().form().window()->windowTitle(), u"Form1 — an.csv"_qs);
}

// A file saved over is written in the form it was read in, byte for byte
// where its records are as the writer writes them; under a new name, the
// records go out as UTF-8 CSV, as from any other source.
TEST(SaveTest, SavingOverTheOpenFileWritesItInTheFormItWasRead)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* form;
    };
    const Case cases[] = {
        { "german_spreadsheet", "sep=;\r\nName;Stadt\r\nM\xFCller;K\xF6ln\r\n\"A;B\";\xC4rger\r\n",
            "as it was read: separated by \";\", Windows-1252, CRLF line ends, a \"sep=\" line" },
        { "utf8_bom_tabs_lf",
            "\xEF\xBB\xBF"
            "Name\tAlter\nZo\xC3\xAB\t40\n",
            "as it was read: separated by tabs, UTF-8, LF line ends, a byte order mark" },
        { "utf16le_bom_cr",
            QStringEncoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom)
                .encode(u"A|B\r1|Äb\r"_qs),
            "as it was read: separated by \"|\", UTF-16LE, CR line ends, a byte order mark" },
        { "koi8r", QStringEncoder("KOI8-R").encode(u"Имя,Город\nИван,Москва\nПётр,Санкт-Петербург\n"_qs),
            "as it was read: separated by \",\", KOI8-R, LF line ends" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadFixture fixture;
        const QString path = fixture.write(u"kunden.csv"_qs, c.bytes);
        fixture.load(path);
        ASSERT_EQ(fixture.error(), QString());
        fixture.window().saveCommands().setChooser([&](QWidget*, const QString&) { return path; });
        pressCtrlS(fixture);
        EXPECT_EQ(contentsOf(path), c.bytes);
        EXPECT_TRUE(fixture.status().endsWith(u" · "_qs + QString::fromUtf8(c.form)))
            << fixture.status().toStdString();

        const QString other = fixture.path(u"other.csv"_qs);
        fixture.window().saveCommands().setChooser([&](QWidget*, const QString&) { return other; });
        pressCtrlS(fixture);
        EXPECT_TRUE(fixture.status().endsWith(u" · UTF-8 CSV"_qs)) << fixture.status().toStdString();
        const QByteArray written = contentsOf(other);
        EXPECT_TRUE(
            written.contains("\r\n") && !written.startsWith("sep=") && !written.startsWith("\xEF\xBB\xBF"))
            << written.toStdString();
        EXPECT_EQ(readBack(other).rows, readBack(path).rows);
    }
}

TEST(SaveTest, AHundredThousandGeneratedRecords)
{
    LoadFixture fixture;
    fixture.window().generateRecords(100000);
    fixture.window().waitForLoad();
    EXPECT_EQ(fixture.window().form().window()->windowTitle(), u"Form1 — 100,000 generated records"_qs);
    const std::vector<QStringList> shown = fixture.rows();
    const QString path = fixture.path(u"many.tsv"_qs);
    ASSERT_TRUE(fixture.window().saveCommands().save(path));
    const ReadBack saved = readBack(path);
    EXPECT_EQ(saved.captions, fixture.captions());
    ASSERT_EQ(saved.rows.size(), 100000u);
    EXPECT_EQ(saved.rows, shown);
    EXPECT_TRUE(contentsOf(path).contains('\t'));
    EXPECT_TRUE(fixture.status().startsWith(u"100,000 records saved to many.tsv in "_qs))
        << fixture.status().toStdString();
}

// What a folder the user may not write to, or a full disk, does to a save:
// the writes fail. The suite runs as root, so the failure comes through the
// file the save writes to.
class RefusingSaveFile : public QSaveFile {
public:
    using QSaveFile::QSaveFile;

protected:
    qint64 writeData(const char*, qint64) override
    {
        setErrorString(u"Permission denied"_qs);
        return -1;
    }
};

TEST(SaveTest, AFailedSaveLeavesTheFileAsItWasAndSaysSo)
{
    LoadFixture fixture;
    const QByteArray old = "Name\nkept\n";
    const QString path = fixture.write(u"an.csv"_qs, old);
    fixture.window().saveCommands().setFileMaker(
        [](const QString& target) { return std::make_unique<RefusingSaveFile>(target); });
    const QString before = fixture.status();
    EXPECT_FALSE(fixture.window().saveCommands().save(path));
    EXPECT_EQ(contentsOf(path), old);
    EXPECT_EQ(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files), QStringList { u"an.csv"_qs })
        << "no temporary file left behind";
    EXPECT_EQ(fixture.error(), u"Cannot save an.csv: Permission denied; no file was changed"_qs);
    EXPECT_EQ(fixture.status(), before);

    // A folder that is not there fails on opening, the same way.
    fixture.window().saveCommands().setFileMaker(
        [](const QString& target) { return std::make_unique<QSaveFile>(target); });
    EXPECT_FALSE(fixture.window().saveCommands().save(fixture.path(u"missing/an.csv"_qs)));
    EXPECT_TRUE(fixture.error().startsWith(u"Cannot save an.csv: "_qs)) << fixture.error().toStdString();
}

// A long save shows its progress, and Esc on it stops the save with the old
// file as it was. The progress is told to show at once; events are handled
// only while it shows, so the Esc posted here reaches it, and only it.
TEST(SaveTest, EscOnASavesProgressCancelsIt)
{
    LoadFixture fixture;
    fixture.window().generateRecords(100000);
    fixture.window().waitForLoad();
    const QByteArray old = "Name\nkept\n";
    const QString path = fixture.write(u"keep.csv"_qs, old);
    SaveCommands& saves = fixture.window().saveCommands();
    saves.setProgressAfter(std::chrono::milliseconds(0));
    QString shown;
    QTimer::singleShot(0, [&] {
        auto* progress = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(progress, nullptr) << "no progress shows while the save runs";
        shown = progress->labelText();
        QTest::keyClick(progress, Qt::Key_Escape);
    });
    EXPECT_FALSE(saves.save(path));
    EXPECT_EQ(shown, u"Saving keep.csv…"_qs);
    EXPECT_EQ(contentsOf(path), old);
    EXPECT_EQ(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files), QStringList { u"keep.csv"_qs });
    EXPECT_EQ(fixture.status(), u"Saving keep.csv was cancelled; no file was changed"_qs);
    EXPECT_TRUE(fixture.error().isEmpty());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // Without a cancel the same save writes every record.
    EXPECT_TRUE(saves.save(path));
    EXPECT_EQ(readBack(path).rows.size(), 100000u);
}

// A disk that fills part-way through a save, as the kernel has it: the
// write that meets the end of the room is cut short without an error, and
// only the next one fails, with errno saying why and Qt saying nothing.
class FillingSaveFile : public QSaveFile {
public:
    FillingSaveFile(const QString& path, qint64 room, int error)
        : QSaveFile(path)
        , m_room(room)
        , m_error(error)
    {
    }

protected:
    qint64 writeData(const char* data, qint64 size) override
    {
        if (m_room == 0) {
            setErrorString(u"Unknown error"_qs);
            errno = m_error;
            return -1;
        }
        const qint64 taken = QSaveFile::writeData(data, std::min(size, m_room));
        m_room -= taken;
        return taken;
    }

private:
    qint64 m_room;
    int m_error;
};

struct FullDiskCase {
    const char* name;
    int error;
    const char16_t* reason;
};

class FullDiskTest : public ::testing::TestWithParam<FullDiskCase> { };

TEST_P(FullDiskTest, AFailedWriteNamesTheSystemsReason)
{
    LoadFixture fixture;
    fixture.window().generateRecords(20000);
    fixture.window().waitForLoad();
    const QByteArray old = "Name\nkept\n";
    const QString path = fixture.write(u"keep.csv"_qs, old);
    const int error = GetParam().error;
    fixture.window().saveCommands().setFileMaker(
        [error](const QString& target) { return std::make_unique<FillingSaveFile>(target, 4096, error); });
    EXPECT_FALSE(fixture.window().saveCommands().save(path));
    EXPECT_EQ(contentsOf(path), old);
    EXPECT_EQ(fixture.error(),
        u"Cannot save keep.csv: "_qs + QString::fromUtf16(GetParam().reason) + u"; no file was changed"_qs);
}

INSTANTIATE_TEST_SUITE_P(Reasons, FullDiskTest,
    ::testing::Values(FullDiskCase { "no_space", ENOSPC, u"there is no space left on the device" },
        FullDiskCase { "quota", EDQUOT, u"the disk quota is exceeded" },
        FullDiskCase { "too_large", EFBIG, u"the file would be too large for the file system" },
        FullDiskCase { "other", ENOLINK, u"link has been severed" }),
    [](const auto& info) { return std::string(info.param.name); });

// A 64 KB tmpfs mounted on a folder while the test lives, where the suite
// may mount one: a file system that a few writes fill, holding keep.csv.
class TinyFileSystemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(folder));
        if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, "size=64k") != 0)
            GTEST_SKIP() << "no tmpfs can be mounted here: " << std::strerror(errno);
        m_mounted = true;
        path = fixture.write(u"tiny/keep.csv"_qs, old);
    }
    void TearDown() override
    {
        if (m_mounted)
            ::umount(QFile::encodeName(folder).constData());
    }

    LoadFixture fixture;
    const QString folder = fixture.path(u"tiny"_qs);
    const QByteArray old = "Name\nkept\n";
    QString path;

private:
    bool m_mounted = false;
};

// The same on a real file system that is full.
TEST_F(TinyFileSystemTest, ASaveOntoAFullFileSystemSaysItIsFull)
{
    fixture.window().generateRecords(20000);
    fixture.window().waitForLoad();
    EXPECT_FALSE(fixture.window().saveCommands().save(path));
    EXPECT_EQ(contentsOf(path), old);
    EXPECT_EQ(fixture.error(),
        u"Cannot save keep.csv: there is no space left on the device; no file was changed"_qs);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList { u"keep.csv"_qs });
}

// The sample's few records fit in the file's write buffer, so no write fails
// while they are written: the full disk shows only when the buffer is
// flushed, and that must fail the save too, not replace the old file with an
// empty one.
TEST_F(TinyFileSystemTest, ASaveSmallerThanItsBufferOntoAFullFileSystemKeepsTheOldFile)
{
    QFile filler(folder + u"/filler"_qs);
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    const QByteArray block(4096, 'x');
    while (filler.write(block) == block.size()) { }
    filler.close();
    EXPECT_FALSE(fixture.window().saveCommands().save(path));
    EXPECT_EQ(contentsOf(path), old);
    EXPECT_EQ(fixture.error(),
        u"Cannot save keep.csv: there is no space left on the device; no file was changed"_qs);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), (QStringList { u"filler"_qs, u"keep.csv"_qs }));
}

} // namespace
} // namespace form1::testing
