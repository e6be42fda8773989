// The window's own open and save dialogs, answered as a person would: the
// open dialog lists the files the reader takes by their names, and a name
// typed without an ending is saved under the ending of the chosen type, so
// that the open dialog lists the file again.

#include "tests/form1/load_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QKeySequence>
#include <QMimeDatabase>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace form1::testing {
namespace {

// Calls `answer` with the dialog the next shortcut opens, once it is shown;
// while `waiting` lives. A shortcut that opens nothing leaves it waiting, so
// each test looks until its `waiting` goes, and no later test's dialog is
// answered by it.
void answerNextDialog(QObject& waiting, std::function<void(QFileDialog&)> answer)
{
    QTimer::singleShot(0, &waiting, [&waiting, answer = std::move(answer)] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return answerNextDialog(waiting, answer);
        answer(*dialog);
    });
}

bool listsByDefault(const QFileDialog& dialog, const QString& name)
{
    // "Records (*.csv *.tsv)": the patterns are the words in brackets.
    const QString first = dialog.nameFilters().first();
    const qsizetype open = first.indexOf(u'(');
    const QStringList patterns = first.mid(open + 1, first.indexOf(u')') - open - 1).split(u' ');
    return QDir::match(patterns, name);
}

TEST(FileDialogsTest, OpenListsEveryNameTheReaderKnows)
{
    LoadFixture fixture;
    QObject waiting;
    bool opened = false;
    QStringList unlisted;
    answerNextDialog(waiting, [&](QFileDialog& dialog) {
        opened = true;
        for (const QString& name :
            { u"people.csv"_qs, u"people.tsv"_qs, u"zone.tab"_qs, u"export.txt"_qs, u"PEOPLE.CSV"_qs })
            if (!listsByDefault(dialog, name))
                unlisted << name;
        dialog.reject();
    });
    QTest::keyClick(fixture.text1(), Qt::Key_O, Qt::ControlModifier);
    // The dialog is modal, so Ctrl+O returns only once it has been answered.
    EXPECT_TRUE(opened) << "Ctrl+O opened no file dialog";
    EXPECT_TRUE(unlisted.isEmpty()) << unlisted.join(u", "_qs).toStdString();
}

TEST(FileDialogsTest, SaveAddsTheEndingOfTheChosenType)
{
    struct Case {
        const char* filter;
        const char* typed;
        const char* saved;
    };
    for (const Case& given : { Case { "CSV", "shown", "shown.csv" }, Case { "TSV", "shown", "shown.tsv" },
             Case { "CSV", "shown.txt", "shown.txt" } }) {
        LoadFixture fixture;
        QObject waiting;
        answerNextDialog(waiting, [&](QFileDialog& dialog) {
            // The type is chosen from its list by keys, as a person chooses it.
            auto* types = dialog.findChild<QComboBox*>(u"fileTypeCombo"_qs);
            ASSERT_NE(types, nullptr);
            while (!types->currentText().startsWith(QLatin1String(given.filter))
                && types->currentIndex() + 1 < types->count())
                QTest::keyClick(types, Qt::Key_Down);
            dialog.selectFile(fixture.path(QString::fromLatin1(given.typed)));
            QMetaObject::invokeMethod(&dialog, "accept");
        });
        QTest::keyClick(fixture.grid(), Qt::Key_S, Qt::ControlModifier);
        EXPECT_TRUE(QFileInfo::exists(fixture.path(QString::fromLatin1(given.saved))))
            << given.filter << " " << given.typed << ": " << fixture.status().toStdString();
    }
}

// Both dialogs tell a file's type by its name and never read it: a file in
// /proc may never answer a read, and the dialog lists on the GUI thread. A
// name with no ending is what makes Qt's own provider read the file: here one
// whose first bytes are a PDF's, which only a read can tell.
TEST(FileDialogsTest, TheDialogsTellTypesByNameWithoutReadingTheFiles)
{
    for (const Qt::Key key : { Qt::Key_O, Qt::Key_S }) {
        LoadFixture fixture;
        const QFileInfo disguised(fixture.write(u"records"_qs, "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n"));
        const QMimeDatabase types;
        const QString byContent = types.mimeTypeForFile(disguised).comment();
        const QString byName = types.mimeTypeForFile(disguised, QMimeDatabase::MatchExtension).comment();
        ASSERT_NE(byContent, byName);
        QObject waiting;
        QString told;
        answerNextDialog(waiting, [&](QFileDialog& dialog) {
            if (dialog.iconProvider()) {
                told = dialog.iconProvider()->type(disguised);
                // And an icon to show, the generic one, which needs no read either.
                EXPECT_FALSE(dialog.iconProvider()->icon(disguised).isNull());
            }
            dialog.reject();
        });
        QTest::keyClick(fixture.grid(), key, Qt::ControlModifier);
        EXPECT_EQ(told, byName) << "Ctrl+" << QKeySequence(key).toString().toStdString();
    }
}

// Enter pressed in a dialog closes it, and its release reaches the filter box
// below: that is no key of the box, and the dialog's outcome stays told.
TEST(FileDialogsTest, EnterThatClosesADialogLeavesItsOutcomeShown)
{
    LoadFixture fixture;
    const QString saved = fixture.path(u"an.csv"_qs);
    fixture.window().saveCommands().setChooser([&](QWidget*, const QString&) { return saved; });
    // The release of Ctrl+S goes to the dialog, which the chooser here stands for.
    QTest::keyPress(fixture.text1(), Qt::Key_S, Qt::ControlModifier);
    QTest::keyRelease(fixture.text1(), Qt::Key_Return);
    EXPECT_TRUE(fixture.status().startsWith(u"6 records saved to an.csv"_qs))
        << fixture.status().toStdString();

    const QString path = fixture.write(u"k.csv"_qs, "Name;Stadt\nAnna;Oslo\n");
    fixture.window().openWithOptions(path);
    QWidget* dialog = QApplication::activeModalWidget();
    ASSERT_NE(dialog, nullptr);
    QTest::keyPress(dialog, Qt::Key_Return);
    // A small file has loaded before a finger comes off the key.
    fixture.window().waitForLoad();
    QTest::keyRelease(fixture.text1(), Qt::Key_Return);
    EXPECT_TRUE(fixture.status().startsWith(u"1 record loaded from k.csv"_qs))
        << fixture.status().toStdString();

    // The next key of the box is its own again.
    fixture.type(u"o"_qs);
    EXPECT_TRUE(fixture.status().contains(u"Grid FilterText \"o\""_qs)) << fixture.status().toStdString();
}

} // namespace
} // namespace form1::testing
