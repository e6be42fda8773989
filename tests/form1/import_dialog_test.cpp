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

} // namespace
} // namespace form1
