#pragma once

// The real window with files to open: a scratch folder, and readers of what
// the grid shows after a load, through its item view as a screen reader would.

#include "tests/data/scratch_dir.h"
#include "tests/form1/window_fixture.h"

#include "automation/ref_counted.h"

#include <vector>

namespace form1::testing {

class LoadFixture : public WindowFixture {
public:
    LoadFixture();

    /// Writes `bytes` to a file named `name` in the scratch folder; returns its path.
    QString write(const QString& name, const QByteArray& bytes) const { return m_dir.write(name, bytes); }
    [[nodiscard]] QString path(const QString& name) const { return m_dir.path(name); }

    /// Opens `path` and waits until the load has ended.
    void load(const QString& path);

    /// The grid's column captions, left to right.
    [[nodiscard]] QStringList captions() const;
    /// Every row the grid shows, each as its cells' texts.
    [[nodiscard]] std::vector<QStringList> rows() const;
    /// ComboCols' entries.
    [[nodiscard]] QStringList columnList() const;
    [[nodiscard]] QString status() { return window().form().statusText(); }
    [[nodiscard]] QString error() { return window().form().errorText(); }

    /// The live-object count once the sample report has loaded.
    const std::int64_t baseline;

private:
    data::testing::ScratchDir m_dir;
};

} // namespace form1::testing
