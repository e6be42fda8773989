// "Open with options…" driven through its widgets: the way out that a failed
// open offers, the preview following each choice, OK opening with the
// choices and Cancel keeping the records, and the choices kept for the file.

#include "tests/form1/load_fixture.h"
#include "tests/support/printers.h"

#include "form1/import_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace form1 {
namespace {

using testing::LoadFixture;

// Shaped like the data sets that start with a line of their own sizes.
const QByteArray kMetadataFirst = "3,4,malignant,benign\n"
                                  "id,radius,texture,area,class\n"
                                  "1,17.9,10.3,1001,0\n"
                                  "2,20.5,17.7,1326,0\n"
                                  "3,19.6,21.2,1203,1\n";

class ImportDialogTest : public ::testing::Test {
protected:
    ImportDialog* dialog() const { return m_fixture.top().findChild<ImportDialog*>(u"importDialog"_qs); }
    template <typename Widget> Widget* choice(const char* name) const
    {
        auto* widget = dialog()->findChild<Widget*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QStringList previewCaptions() const
    {
        auto* preview = choice<QTableWidget>("preview");
        QStringList captions;
        for (int column = 0; column < preview->columnCount(); ++column)
            captions << preview->horizontalHeaderItem(column)->text();
        return captions;
    }
    int previewRows() const { return choice<QTableWidget>("preview")->rowCount(); }
    QString problem() const { return choice<QLabel>("problem")->text(); }
    void press(QDialogButtonBox::StandardButton which)
    {
        QTest::mouseClick(choice<QDialogButtonBox>("")->button(which), Qt::LeftButton);
        m_fixture.window().waitForLoad();
    }
    void ctrlShiftO()
    {
        QTest::keyClick(m_fixture.text1(), Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
    }

    mutable LoadFixture m_fixture;
};

TEST_F(ImportDialogTest, FailedFileOpensWithTheLinesSkippedThatTheDialogSkips)
{
    const QString path = m_fixture.write(u"data.csv"_qs, kMetadataFirst);
    m_fixture.load(path);
    EXPECT_EQ(m_fixture.error(),
        u"Cannot open data.csv: line 2 has 5 fields, the header has 4 · the first line may not be the header "
        u"· "
        "Ctrl+Shift+O opens it with options"_qs);

    ctrlShiftO();
    ASSERT_NE(dialog(), nullptr) << "Ctrl+Shift+O offers no dialog for the file that failed";
    EXPECT_TRUE(dialog()->windowTitle().contains(u"data.csv"_qs));
    EXPECT_EQ(previewCaptions(), (QStringList { u"3"_qs, u"4"_qs, u"malignant"_qs, u"benign"_qs }));
    EXPECT_EQ(problem(), u"Line 2 has 5 fields, the header has 4 · the first line may not be the header"_qs);

    choice<QSpinBox>("skipLines")->setValue(1);
    EXPECT_EQ(
        previewCaptions(), (QStringList { u"id"_qs, u"radius"_qs, u"texture"_qs, u"area"_qs, u"class"_qs }));
    EXPECT_EQ(previewRows(), 3);
    EXPECT_EQ(problem(), u"No problem in the records read."_qs);

    press(QDialogButtonBox::Ok);
    EXPECT_EQ(m_fixture.error(), QString());
    EXPECT_EQ(m_fixture.captions(),
        (QStringList { u"id"_qs, u"radius"_qs, u"texture"_qs, u"area"_qs, u"class"_qs }));
    EXPECT_EQ(m_fixture.rows().size(), 3u);
    EXPECT_EQ(dialog(), nullptr) << "the dialog stays after OK";

    // The same file again, by Ctrl+O or the command line, is read the same way.
    m_fixture.window().setFileChooser([&](QWidget*) { return path; });
    m_fixture.load(u"/nowhere.csv"_qs);
    QTest::keyClick(m_fixture.text1(), Qt::Key_O, Qt::ControlModifier);
    m_fixture.window().waitForLoad();
    EXPECT_EQ(m_fixture.error(), QString());
    EXPECT_EQ(m_fixture.captions().first(), u"id"_qs);
}

TEST_F(ImportDialogTest, CancelKeepsTheRecordsShown)
{
    const QString path = m_fixture.write(u"k.csv"_qs, "Name;Stadt\nAnna;Oslo\n");
    m_fixture.type(u"an"_qs);
    const std::vector<int> shown = m_fixture.shownRecords();
    QWidget* const grid = m_fixture.grid();
    m_fixture.window().openWithOptions(path);
    ASSERT_NE(dialog(), nullptr);
    choice<QComboBox>("separator")->setCurrentIndex(1); // comma
    EXPECT_EQ(previewCaptions(), QStringList { u"Name;Stadt"_qs });
    press(QDialogButtonBox::Cancel);
    EXPECT_EQ(m_fixture.grid(), grid);
    EXPECT_EQ(m_fixture.shownRecords(), shown);
    EXPECT_EQ(m_fixture.text1()->text(), u"an"_qs);
    QApplication::processEvents();
    EXPECT_EQ(dialog(), nullptr);

    // Nothing was remembered: the file opens as guessed.
    m_fixture.load(path);
    EXPECT_EQ(m_fixture.captions(), (QStringList { u"Name"_qs, u"Stadt"_qs }));
}

TEST_F(ImportDialogTest, ChoicesChangeThePreviewAndStartFromTheGuess)
{
    const QString path = m_fixture.write(u"w.txt"_qs,
        "Name\tWort\nRen\xE9\tStra\xDF"
        "e\n");
    m_fixture.window().openWithOptions(path);
    ASSERT_NE(dialog(), nullptr);
    auto* separator = choice<QComboBox>("separator");
    auto* encoding = choice<QComboBox>("encoding");
    EXPECT_EQ(separator->currentText(), u"Automatic: Tab"_qs);
    EXPECT_EQ(encoding->currentText(), u"Automatic: Windows-1252"_qs);
    EXPECT_EQ(previewCaptions(), (QStringList { u"Name"_qs, u"Wort"_qs }));
    EXPECT_EQ(choice<QTableWidget>("preview")->item(0, 0)->text(), u"René"_qs);

    encoding->setCurrentIndex(encoding->findText(u"UTF-8"_qs));
    EXPECT_EQ(problem(), u"Line 2 is not UTF-8 text · the text may be in another encoding"_qs);
    encoding->setCurrentIndex(encoding->findText(u"ISO-8859-15"_qs));
    EXPECT_EQ(choice<QTableWidget>("preview")->item(0, 1)->text(), u"Straße"_qs);

    separator->setCurrentIndex(separator->findData(-1)); // another character
    EXPECT_FALSE(choice<QDialogButtonBox>("")->button(QDialogButtonBox::Ok)->isEnabled());
    QTest::keyClicks(choice<QLineEdit>("otherSeparator"), u"W"_qs);
    EXPECT_EQ(previewCaptions(), (QStringList { u"Name\t"_qs, u"ort"_qs }));

    choice<QCheckBox>("header")->setChecked(false);
    EXPECT_EQ(previewCaptions(), (QStringList { u"Column 1"_qs, u"Column 2"_qs }));
    EXPECT_EQ(previewRows(), 2);
    press(QDialogButtonBox::Cancel);
}

TEST_F(ImportDialogTest, RowsLongerThanTheHeaderBecomeColumnsWhenAsked)
{
    const QString path = m_fixture.write(u"long.csv"_qs, "a,b\n1,2,3\n4,5\n6,7\n");
    m_fixture.load(path);
    EXPECT_TRUE(
        m_fixture.error().startsWith(u"Cannot open long.csv: line 2 has 3 fields, the header has 2"_qs));
    ctrlShiftO();
    ASSERT_NE(dialog(), nullptr);
    choice<QCheckBox>("longerRows")->setChecked(true);
    EXPECT_EQ(previewCaptions(), (QStringList { u"a"_qs, u"b"_qs, u"Column 3"_qs }));
    press(QDialogButtonBox::Ok);
    EXPECT_EQ(m_fixture.captions(), (QStringList { u"a"_qs, u"b"_qs, u"Column 3"_qs }));
    EXPECT_EQ(m_fixture.rows(),
        (std::vector<QStringList> {
            { u"1"_qs, u"2"_qs, u"3"_qs }, { u"4"_qs, u"5"_qs, u""_qs }, { u"6"_qs, u"7"_qs, u""_qs } }));
    EXPECT_EQ(m_fixture.columnList(), (QStringList { u"a"_qs, u"b"_qs, u"Column 3"_qs }));
}

TEST_F(ImportDialogTest, KeyboardAloneReachesEveryChoiceAndEnterOpens)
{
    const QString path = m_fixture.write(u"k.csv"_qs, "Name;Stadt\nAnna;Oslo\n");
    // No read option opens a missing file: Ctrl+Shift+O asks for one instead.
    m_fixture.load(m_fixture.path(u"missing.csv"_qs));
    EXPECT_EQ(m_fixture.error(), u"Cannot open missing.csv: there is no such file"_qs);
    m_fixture.window().setFileChooser([&](QWidget*) { return path; });
    ctrlShiftO();
    ASSERT_NE(dialog(), nullptr);
    EXPECT_TRUE(dialog()->windowTitle().contains(u"k.csv"_qs)) << dialog()->windowTitle().toStdString();
    QApplication::setActiveWindow(dialog());
    choice<QComboBox>("separator")->setFocus();
    QSet<QString> reached;
    for (int i = 0; i < 20; ++i) {
        QWidget* at = QApplication::focusWidget();
        ASSERT_NE(at, nullptr);
        reached << at->objectName();
        if (!qobject_cast<QAbstractButton*>(at)) {
            EXPECT_FALSE(at->accessibleName().isEmpty()) << at->objectName().toStdString() << " has no name";
        }
        QTest::keyClick(at, Qt::Key_Tab);
    }
    for (const char* name :
        { "separator", "encoding", "skipLines", "commentPrefix", "header", "longerRows", "preview" })
        EXPECT_TRUE(reached.contains(QLatin1String(name))) << name << " cannot be reached by Tab";
    QTest::keyClick(choice<QSpinBox>("skipLines"), Qt::Key_Return);
    m_fixture.window().waitForLoad();
    EXPECT_EQ(m_fixture.captions(), (QStringList { u"Name"_qs, u"Stadt"_qs }));
}

TEST_F(ImportDialogTest, OtherCharacterTakesTheFocusForItsCharacter)
{
    const QString path = m_fixture.write(u"t.txt"_qs, "when:who:what\n15:57:Anna:x\n");
    m_fixture.window().openWithOptions(path);
    ASSERT_NE(dialog(), nullptr);
    QApplication::setActiveWindow(dialog());
    auto* separator = choice<QComboBox>("separator");
    separator->setFocus();
    // The keys a person uses on the closed list: End reaches its last entry, "Other character".
    QTest::keyClick(separator, Qt::Key_End);
    ASSERT_EQ(separator->currentIndex(), separator->count() - 1);
    EXPECT_EQ(QApplication::focusWidget(), choice<QLineEdit>("otherSeparator"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Colon);
    EXPECT_EQ(previewCaptions(), (QStringList { u"when"_qs, u"who"_qs, u"what"_qs }));
    EXPECT_EQ(dialog()->options().separator, ':');
}

TEST_F(ImportDialogTest, PreviewColumnsFitTheirValuesWithinLimitsOnOneLineEach)
{
    const QString longValue(400, u'w');
    const QString path = m_fixture.write(
        u"log.csv"_qs, "t,n,long\n2021-01-04 15:57:51,1," + longValue.toLatin1() + "\n\"two\nlines\",2,x\n");
    m_fixture.window().openWithOptions(path);
    ASSERT_NE(dialog(), nullptr);
    auto* preview = choice<QTableWidget>("preview");
    const QFontMetrics metrics = preview->fontMetrics();
    EXPECT_GE(preview->columnWidth(0), metrics.horizontalAdvance(u"2021-01-04 15:57:51"_qs));
    EXPECT_LT(preview->columnWidth(1), metrics.horizontalAdvance(u"2021-01-04 15:57:51"_qs));
    EXPECT_LT(preview->columnWidth(2), metrics.horizontalAdvance(longValue) / 4)
        << "a long value sets no width";
    EXPECT_FALSE(preview->wordWrap());
    EXPECT_EQ(preview->item(1, 0)->text(), u"two…"_qs);
    EXPECT_EQ(preview->rowHeight(0), preview->rowHeight(1));
    EXPECT_LT(preview->rowHeight(1), 2 * metrics.height());
}

TEST_F(ImportDialogTest, OffersTheEncodingsBeyondWesternEurope)
{
    QStringList offered;
    m_fixture.window().openWithOptions(m_fixture.write(u"s.csv"_qs, "a,b\n"));
    ASSERT_NE(dialog(), nullptr);
    auto* encoding = choice<QComboBox>("encoding");
    for (int i = 0; i < encoding->count(); ++i)
        offered << encoding->itemText(i);
    for (const char* name : { "UTF-8", "Windows-1252", "ISO-8859-15", "UTF-16LE", "UTF-16BE", "EUC-JP",
             "Shift_JIS", "GB18030", "Big5", "EUC-KR", "Windows-1250", "Windows-1251", "KOI8-R" })
        EXPECT_TRUE(offered.contains(QLatin1String(name))) << name;
}

// Enter on Open closes the dialog; its release reaches the filter box, where
// it raises KeyUp as every release does, and the failure stays shown.
TEST_F(ImportDialogTest, EnterLeavesTheFailureItLeadsToShownThroughItsRelease)
{
    const QString path = m_fixture.write(u"bad.csv"_qs, "a,b\n1,2\n3,4,5\n");
    m_fixture.type(u"e"_qs);
    m_fixture.window().openWithOptions(path);
    ASSERT_NE(dialog(), nullptr);
    // A text the box holds without a key of its own: the release's KeyUp filters by it.
    m_fixture.text1()->setText(u"zzz"_qs);
    QTest::keyPress(choice<QSpinBox>("skipLines"), Qt::Key_Return);
    m_fixture.window().waitForLoad();
    const QString failure
        = u"Cannot open bad.csv: line 3 has 3 fields, the header has 2 · Ctrl+Shift+O opens it with options"_qs;
    ASSERT_EQ(m_fixture.error(), failure);
    QTest::keyRelease(m_fixture.text1(), Qt::Key_Return);
    EXPECT_EQ(m_fixture.error(), failure);
    EXPECT_TRUE(m_fixture.rows().empty()) << "the release raised no KeyUp";

    // The next key of the box, once the release is done with, is its own again, and succeeds.
    QCoreApplication::processEvents();
    m_fixture.type(u"a"_qs);
    EXPECT_EQ(m_fixture.error(), QString());
}

TEST_F(ImportDialogTest, OneColumnLoadWithAHintOpensTheDialogOnItsFile)
{
    const QString path = m_fixture.write(u"passwd"_qs, "root:x:0\nbin:x:1\ndaemon:x:2\n");
    m_fixture.load(path);
    ASSERT_TRUE(m_fixture.status().endsWith(u" · the fields seem to be separated by \":\""_qs))
        << m_fixture.status().toStdString();
    m_fixture.window().setFileChooser([](QWidget*) {
        ADD_FAILURE() << "asked for a file";
        return QString();
    });
    ctrlShiftO();
    ASSERT_NE(dialog(), nullptr);
    EXPECT_TRUE(dialog()->windowTitle().contains(u"passwd"_qs));
}

} // namespace
} // namespace form1
