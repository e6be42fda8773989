#pragma once

// Form1 on the real grid, shown offscreen, driven as a person would: keys into
// Text1, clicks on the buttons, choices in ComboCols. What the grid shows is
// read from its item view, the way a screen reader would.

#include "form1/form1.h"
#include "forms/class_registry.h"
#include "tests/support/sample_records.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <memory>
#include <vector>

namespace form1::testing {

using testsupport::kSampleNames;
using testsupport::kSampleRecords;

/// Registers the real grid under its class name.
void registerReportGrid(forms::ClassRegistry& registry);

class WindowFixture {
public:
    WindowFixture();
    ~WindowFixture();

    [[nodiscard]] Form1& window() { return *m_window; }
    /// The window's top-level widget, under which every control's widget lives.
    [[nodiscard]] QWidget& top() const;
    [[nodiscard]] QLineEdit* text1() const;
    [[nodiscard]] QComboBox* comboCols() const;
    [[nodiscard]] QRadioButton* option1(int index) const;
    [[nodiscard]] QPushButton* command1() const;
    [[nodiscard]] QAbstractItemView* grid() const;

    /// The Name of every row the grid shows, top to bottom.
    [[nodiscard]] QStringList shownNames() const;
    /// The record numbers (1-based) of the rows shown.
    [[nodiscard]] std::vector<int> shownRecords() const;

    void type(const QString& text);
    void key(Qt::Key key);
    void clickOption(int index);
    void select(int entry);
    void paste(const QString& text);
    void reset();

private:
    forms::ClassRegistry m_registry;
    std::unique_ptr<Form1> m_window;
};

} // namespace form1::testing
