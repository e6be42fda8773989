#pragma once

// A scratch folder for files a test opens, removed with the test.
//
//   ScratchDir dir;
//   const QString path = dir.write(u"people.csv"_s, "Name\nAnna\n");

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace data::testing {

class ScratchDir {
public:
    /// Writes `bytes` to a file named `name` in the folder; returns its path.
    QString write(const QString& name, const QByteArray& bytes) const
    {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << file.fileName().toStdString();
        file.write(bytes);
        return file.fileName();
    }
    [[nodiscard]] QString path(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};

} // namespace data::testing
